#pragma once
// The Sales Mentor window: one knowledge-base topic at a time, a history of the topics
// visited, and links to parents, sub-topics and related topics. Modal; made for one showing.
#include "mentor/MentorPage.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class Tdm;
class Tdm_Mentor;

class TFrmMentor : public QDialog {
    Q_OBJECT
public:
    // Connects to the knowledge base and fills the placeholders from the main data module
    // and the main window's current contact.
    explicit TFrmMentor(Tdm &dm, QWidget *parent = nullptr);
    ~TFrmMentor() override;

    // Builds and shows the page of the topic, then runs the window modally. When the
    // knowledge base cannot be read the error is shown and the window does not open.
    void ShowTopic(int topic);
    // Builds and shows the page without running the window; false when the knowledge base
    // could not be read (the error has been shown and the page stays as it was).
    bool LoadTopic(int topic);

    const MentorHistory &history() const { return m_history; }
    const PlaceholderTable &placeholders() const { return m_placeholders; }

private:
    struct Widgets {
        QTextBrowser *html_top = nullptr;
        QLabel *lbl_history = nullptr;
        QComboBox *cb_history = nullptr;
        QPushButton *btn_close = nullptr;
    };
    Widgets ui;

    void linkClicked(const QUrl &url);
    void historyChosen(int index);

    std::unique_ptr<Tdm_Mentor> dm_Mentor;
    PlaceholderTable m_placeholders;
    MentorHistory m_history;
};

// Opens the Sales Mentor modally on a topic, over the data module the start-up opened, and
// frees it when it closes.
void ShowMentor(int topicId, QWidget *parent);

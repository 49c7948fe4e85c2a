#pragma once
// The " Personal Info " tab: the personal profile of contact 1 or contact 2 of the current
// contact, one section or all, with a button to edit it.
#include "app/MainView.h"
#include <QWidget>

class Tdm;
class TPrefs;
class QButtonGroup;
class QPushButton;
class QRadioButton;
class QTextBrowser;

class TPersonalInfoTab : public QWidget, public MainView {
    Q_OBJECT
public:
    // prefs: what the contact editor it opens shows.
    TPersonalInfoTab(Tdm &data, TPrefs &prefs, QWidget *parent = nullptr);

    void contactChanged(int contactId, bool force) override;
    void Refresh();
    void ShowSection(int section);  // 0 all ... 7 Personality
    int section() const { return m_section; }
    void EditClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Tdm &m_dm;
    TPrefs &m_prefs;
    struct Widgets {
        QRadioButton *rb_contact1 = nullptr;
        QRadioButton *rb_contact2 = nullptr;
        QButtonGroup *sectionButtons = nullptr;  // ids 0 ... 7
        QTextBrowser *HTML_Personal = nullptr;
        QPushButton *btn_EditPersonal = nullptr;
    };
    Widgets ui;

    int m_contact = 0;
    int m_section = 1;  // Biographical at start-up
};

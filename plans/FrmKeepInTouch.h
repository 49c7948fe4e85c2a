#pragma once
// "Keep in Touch": how often to reach the current contact, and every contact due a call
// (none open with her, the last one older than her days), each scheduled with one click.
#include <QDialog>

class Tdm;
class INavigation;

class TFrmKeepInTouch : public QDialog {
    Q_OBJECT
public:
    // contactId: the contact whose days the window sets (0: none).
    TFrmKeepInTouch(Tdm &db, int contactId, INavigation *navigation, QWidget *parent = nullptr);
    ~TFrmKeepInTouch() override;

private:
    void loadDue();
    void setDays();
    void schedule();

    struct Widgets;
    Widgets *ui;
    Tdm &m_db;
    int m_contactId;
    INavigation *m_navigation;
};

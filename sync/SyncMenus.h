#pragma once
// The phone sync's menu item, File > "Phone Sync..." (after the other items of File, Exit
// last), its status-bar text, and the sync run by the program's timer.
#include <QObject>

class QAction;
class QMainWindow;
class PhoneSyncController;

class TSyncMenus : public QObject {
    Q_OBJECT
public:
    explicit TSyncMenus(QMainWindow *window);
    QAction *MPhoneSync = nullptr;
    PhoneSyncController &controller() { return *m_controller; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow *m_window;
    PhoneSyncController *m_controller;
    bool m_closing = false;
};

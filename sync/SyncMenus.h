#pragma once
// The phone sync's menu item, File > "Phone Sync..." (after the other items of File, Exit
// last), its status-bar text, and the sync run by the program's timer.
#include <QObject>

class INavigation;
class Tdm;
class TPrefs;
class QAction;
class QMainWindow;
class PhoneSyncController;

class TSyncMenus : public QObject {
    Q_OBJECT
public:
    // navigation shows the contacts again after a run that changed some.
    TSyncMenus(Tdm &dm, TPrefs &prefs, QMainWindow *window, INavigation *navigation);
    QAction *MPhoneSync = nullptr;
    PhoneSyncController &controller() { return *m_controller; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tdm &m_dm;
    QMainWindow *m_window;
    INavigation *m_navigation;
    PhoneSyncController *m_controller;
    bool m_closing = false;
};

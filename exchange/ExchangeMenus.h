#pragma once
// The menu items of the exchange windows, added after the items already in their menus
// (in File above Exit): File > "Export Contacts to vCard...", "Export Calendar...";
// Groups > "Find Duplicates...".
// Also owns the calendar file kept up to date while its preference is on. The menus are
// built before the start-up opens the database; each item hands the data module and the
// preferences to its window when chosen.
#include <QObject>

class INavigation;
class QAction;
class QMainWindow;
class TCalendarSync;
class Tdm;
class TPrefs;

class TExchangeMenus : public QObject {
    Q_OBJECT
public:
    // window's menu bar must hold the menus named "MFile" and "MGroups".
    TExchangeMenus(Tdm &data, TPrefs &prefs, QMainWindow *window, INavigation *navigation);

    QAction *MExportVCard = nullptr;
    QAction *MExportCalendar = nullptr;
    QAction *MFindDuplicates = nullptr;
    TCalendarSync *calendarSync() const { return m_sync; }

private:
    Tdm &m_dm;
    TPrefs &m_prefs;
    QMainWindow *m_window;
    INavigation *m_navigation;
    TCalendarSync *m_sync;
};

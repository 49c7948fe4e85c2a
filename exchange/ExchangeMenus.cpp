/*
 * Adds the exchange items to the main window's menus and runs a modal window when one is chosen.
 * The constructor does all the wiring; each window is built on the stack of its handler, so it
 * starts afresh at every click. The calendar sync is created here too and gets its preferences
 * from the event loop and again from the calendar export window's callback.
 */
#include "exchange/ExchangeMenus.h"
#include "exchange/CalendarSync.h"
#include "data/DataModuleUnit.h"
#include "exchange/FrmDuplicates.h"
#include "exchange/FrmExportCalendar.h"
#include "exchange/FrmExportVCard.h"
#include "app/GlobalsUnit.h"
#include "app/MenuPlacement.h"
#include "app/Navigation.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

// The sync gets a function rather than a connection, because the database may not be open yet: a
// call yields null while Connected() is false.
TExchangeMenus::TExchangeMenus(Tdm &data, TPrefs &prefs, QMainWindow *window, INavigation *navigation)
    : QObject(window), m_dm(data), m_prefs(prefs), m_window(window), m_navigation(navigation),
      m_sync(new TCalendarSync(
          [&data]() -> const Connection * { return data.Connected() ? &data.AdsConnection1 : nullptr; }, this))
{
    // Their items follow each menu's own; in File they stay above Exit.
    auto item = [this](const char *menuName, QAction *&action, const char *name, const QString &text) {
        // A missing menu leaves the action null, which is why the connections below test for it.
        if (QMenu *menu = NamedMenu(m_window->menuBar(), QLatin1String(menuName)))
            action = AddFeatureItem(menu, text, QLatin1String(name));
    };
    if (QMenu *file = NamedMenu(m_window->menuBar(), QStringLiteral("MFile")))
        AddFeatureSeparator(file);
    item("MFile", MExportVCard, "MExportVCard", QStringLiteral("Export Contacts to vCard..."));
    item("MFile", MExportCalendar, "MExportCalendar", QStringLiteral("Export Calendar..."));
    item("MGroups", MFindDuplicates, "MFindDuplicates", QStringLiteral("Find Duplicates..."));

    if (MExportVCard)
        connect(MExportVCard, &QAction::triggered, this, [this] {
            TFrmExportVCard window(m_dm, m_navigation->currentContactId(), m_navigation->currentGroupId(), m_window);
            window.exec();
        });
    if (MExportCalendar)
        connect(MExportCalendar, &QAction::triggered, this, [this] {
            TFrmExportCalendar window(
                m_dm, m_prefs, [this] { m_sync->applyPreferences(m_prefs); }, m_window);
            window.exec();
        });
    if (MFindDuplicates)
        connect(MFindDuplicates, &QAction::triggered, this, [this] {
            TFrmDuplicates window(m_dm, m_navigation, m_window);
            window.exec();
        });
    // The preferences are read once the start-up has loaded them.
    QTimer::singleShot(0, m_sync, [this] { m_sync->applyPreferences(m_prefs); });
}

/*
 * Adds the follow-up plan items to the main window's menus and opens the matching dialog when one
 * is chosen. The same object is installed as the handler for new and deleted orders and for
 * greetings, so other code reaches it through OrderPlans() and GreetingSender() until it is
 * destroyed. A new order starts the plan named by the preference, and a deleted one may stop its
 * runs. The data module is asked for at each use, and nothing happens while there is none.
 */
#include "plans/PlansMenus.h"

#include "app/GlobalsUnit.h"
#include "app/MenuPlacement.h"
#include "app/Navigation.h"
#include "app/Prefs.h"
#include "app/UserInteraction.h"
#include "data/DataModuleUnit.h"
#include "plans/FrmFollowUpPlans.h"
#include "plans/FrmKeepInTouch.h"
#include "plans/FrmParties.h"
#include "plans/FrmSendGreeting.h"
#include "plans/FrmStartPlan.h"
#include "plans/PlanSchedule.h"

#include <QApplication>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Gives null when the window has no menu of that name, which is why each action is tested before
// it is connected.
QAction *addItem(QMainWindow *window, const char *menuName, const char *name, const QString &text)
{
    QMenu *menu = NamedMenu(window->menuBar(), QLatin1String(menuName));
    return menu ? AddFeatureItem(menu, text, QLatin1String(name)) : nullptr;
}

}  // namespace

TPlansMenus::TPlansMenus(QMainWindow *window, INavigation *navigation, std::function<Tdm *()> db)
    : QObject(window), m_window(window), m_navigation(navigation), m_db(std::move(db))
{
    // The plans' own group of items, set off from those before it.
    if (QMenu *file = NamedMenu(window->menuBar(), QStringLiteral("MFile")))
        AddFeatureSeparator(file);
    // The calls stand in the order the items are to have in the menu, because each one adds its
    // item after those before it.
    QAction *start = addItem(window, "MFile", "MStartPlan", QStringLiteral("Start a Plan..."));
    QAction *plans = addItem(window, "MFile", "MFollowUpPlans", QStringLiteral("Follow-up Plans..."));
    QAction *greeting = addItem(window, "MFile", "MSendGreeting", QStringLiteral("Send Greeting..."));
    QAction *touch = addItem(window, "MFile", "MKeepInTouch", QStringLiteral("Keep in Touch..."));
    QAction *parties = addItem(window, "MFile", "MParties", QStringLiteral("Parties..."));
    QAction *group = addItem(window, "MGroups", "MStartGroupPlan", QStringLiteral("Start a Plan for This Group..."));
    if (start)
        connect(start, &QAction::triggered, this, [this] {
            // Fetched when the item is chosen rather than kept from the constructor, because the
            // data module may not exist yet when the menus are built.
            Tdm *db = m_db();
            if (!db)
                return;
            const int id = m_navigation->currentContactId();
            if (id <= 0) {
                Ui().message(QStringLiteral("Please choose a contact first."));
                return;
            }
            TFrmStartPlan dialog(*db, {id}, db->GetContactName(id), m_window);
            dialog.exec();
            // The contact is loaded again however the dialog was closed, so the main window shows
            // any activities added to it.
            m_navigation->LoadContact(true);
        });
    if (plans)
        connect(plans, &QAction::triggered, this, [this] {
            Tdm *db = m_db();
            if (!db)
                return;
            TFrmFollowUpPlans dialog(*db, m_window);
            dialog.exec();
        });
    if (group)
        connect(group, &QAction::triggered, this, [this] {
            Tdm *db = m_db();
            if (!db)
                return;
            const int groupId = m_navigation->currentGroupId();
            IdList members;
            db->GetGroupContacts(groupId, members);
            QVector<int> ids;
            ids.reserve(members.size());
            // The second part of each pair is the contact's id; the dialog needs the ids alone.
            for (const auto &m : std::as_const(members))
                ids.append(m.second);
            TFrmStartPlan dialog(*db, ids, QStringLiteral("the group %1").arg(db->GetGroupName(groupId)), m_window);
            dialog.exec();
            m_navigation->LoadContact(true);
        });
    if (greeting)
        connect(greeting, &QAction::triggered, this, [this] {
            const int id = m_navigation->currentContactId();
            if (id <= 0) {
                Ui().message(QStringLiteral("Please choose a contact first."));
                return;
            }
            sendGreeting(id, 0, QDate());
        });
    if (touch)
        connect(touch, &QAction::triggered, this, [this] {
            Tdm *db = m_db();
            if (!db)
                return;
            TFrmKeepInTouch dialog(*db, m_navigation->currentContactId(), m_navigation, m_window);
            dialog.exec();
            m_navigation->LoadContact(true);
        });
    if (parties)
        connect(parties, &QAction::triggered, this, [this] {
            Tdm *db = m_db();
            if (!db)
                return;
            TFrmParties dialog(*db, m_navigation, m_window);
            dialog.exec();
            m_navigation->LoadContact(true);
        });
    // From here on the order and greeting code can call this object, so the destructor has to take
    // it out again.
    setOrderPlans(this);
    setGreetingSender(this);
}

TPlansMenus::~TPlansMenus()
{
    // Cleared only while this object is still the installed one. If another has been installed
    // since, its registration must stay.
    if (OrderPlans() == this)
        setOrderPlans(nullptr);
    if (GreetingSender() == this)
        setGreetingSender(nullptr);
}

void TPlansMenus::orderCreated(int orderId, int contactId, const QDate &orderDate)
{
    // Without preferences the choice is empty, which means the same as no plan: the order is left
    // alone.
    const QString choice = Prefs ? Prefs->Get(QLatin1String(kOrderPlanPref)) : QString();
    Tdm *db = m_db();
    if (choice.isEmpty() || !db)
        return;
    // The order is already saved at this point, so a database error is only reported and is not
    // passed on to the caller.
    try {
        const QVector<Plan> plans = LoadPlans(*db);
        Plan plan;
        if (choice == QLatin1String(kOrderPlanAsk)) {
            QStringList names{QStringLiteral("No plan")};
            for (const Plan &p : plans)
                names << p.name;
            bool ok = false;
            const QString name =
                QInputDialog::getItem(QApplication::activeWindow(), QStringLiteral("Start a Plan"),
                                      QStringLiteral("Start a follow-up plan for this order?"), names, 0, false, &ok);
            // The list begins with "No plan", so a plan's place is one less than its row: row 2 is
            // plans.at(1), and row 0 gives -1, which starts nothing.
            const qsizetype i = names.indexOf(name) - 1;
            if (!ok || i < 0)
                return;
            plan = plans.at(i);
        } else {
            // The preference holds the id as text, so the ids are compared as text. When none
            // matches, plan keeps the id 0 it was made with, and that is the test for a missing
            // plan below.
            for (const Plan &p : plans)
                if (QString::number(p.id) == choice)
                    plan = p;
            if (plan.id == 0)
                return;  // the plan was removed since
        }
        const PlanStart start = StartPlan(*db, plan, {contactId}, orderId, orderDate);
        // A plan set in the preferences starts without a message unless some steps had already
        // passed and were moved to today. When the user was asked, the result is always told.
        if (start.today > 0 || choice == QLatin1String(kOrderPlanAsk))
            Ui().message(QStringLiteral("%1: %2").arg(plan.name, PlanStartText(start)));
    } catch (const DbError &e) {
        Ui().error(QStringLiteral("The order was saved, but its follow-up plan could not be started.\n") + e.text());
    }
}

// Offers to stop the runs this order started. Any answer but Yes leaves them as they are, and
// since nothing is returned, the answer cannot hold back the deletion.
void TPlansMenus::orderDeleting(int orderId)
{
    Tdm *db = m_db();
    if (!db)
        return;
    try {
        const QVector<int> runs = OrderPlanRuns(*db, orderId);
        if (runs.isEmpty())
            return;
        if (Ui().confirm(QStringLiteral("This order started a follow-up plan that is still running. Stop the plan "
                                        "and remove its open activities?"))
            != UserInteraction::Yes)
            return;
        for (int run : runs)
            StopPlanRun(*db, run);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
}

// Serves both the menu item, which passes occasion 0 and a null date, and callers that come
// through GreetingSender().
void TPlansMenus::sendGreeting(int contactId, int occasion, const QDate &on)
{
    Tdm *db = m_db();
    if (!db)
        return;
    TFrmSendGreeting dialog(*db, contactId, occasion, on, m_window);
    dialog.exec();
    m_navigation->LoadContact(true);
}

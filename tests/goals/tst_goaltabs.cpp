// The goal pages of the right-hand pane: which pages show, the daily figures through the
// week, the Add cells, the weekly marks, the money row, the window modes, the chart, and
// the Goal Wizard from the first activation and from the Goals page.
#include "app/AdvGrid.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "goals/FrmGoalWizardUnit.h"
#include "app/GlobalsUnit.h"
#include "goals/GoalTabs.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {
// The clock has to be set first, because InitAppState takes the pace from its day. A test that
// wants the day to change while the program keeps running calls Clock::setNow alone, which leaves
// the pace as it was.
void startOn(const QDate &day)
{
    Clock::setNow(QDateTime(day, QTime(9, 0)));
    InitAppState();  // the pace is the start-up day's
}
}  // namespace

// Each test stores preferences and rows, lets TGoalTabs fill its pages through ShowGoalTabs or
// windowActivated, and then reads the grids, which it finds by object name. Edits go through the
// grid's model and clicks through the real buttons, so the page's own handlers do the writing. The
// figures expected depend on the day, since the share of a weekly goal that is due grows from 20 %
// on Monday to 100 % on Friday.
class TestGoalTabs : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // On the heap so that its address stays fixed for a whole test: both the global Prefs and
    // TGoalTabs refer to this one object.
    std::unique_ptr<TPrefs> prefs;
    std::unique_ptr<QTabWidget> pane;
    // Owned by the pane once added as tabs. The pointers are stale after cleanup until init sets
    // them again.
    QWidget *ts_daily = nullptr, *ts_weekly = nullptr, *ts_goals = nullptr;
    TGoalTabs *goals = nullptr;

    // Adding the view to the layout makes it a child of the page, so it shows and hides with its
    // tab and is deleted with it.
    void place(QWidget *page, QWidget *view)
    {
        auto *l = new QVBoxLayout(page);
        l->addWidget(view);
    }
    // Appends raw Key=Value lines without looking for an earlier entry of the same key. To change
    // a preference that is already there, use prefs->Set.
    void setPrefs(std::initializer_list<const char *> lines)
    {
        for (const char *l : lines)
            prefs->lines << QString::fromLatin1(l);
    }
    // Columns of the activity grid: 0 name, 1 still due today, 2 done today as scheduled, 3
    // unscheduled today (the Add cell), 4 both together. The indicator grid has no scheduled
    // column, so its Add cell is column 2.
    TAdvGrid *dailyA() { return child<TAdvGrid>(goals->daily, "asg_DailyA"); }
    TAdvGrid *dailyI() { return child<TAdvGrid>(goals->daily, "asg_DailyI"); }
    TAdvGrid *dailyR() { return child<TAdvGrid>(goals->daily, "asg_DailyR"); }
    // Columns of the weekly grids: 0 name, 1 done this week, 2 target, 3 percent of the target, 4
    // the mark, which is an image and has no text to compare.
    TAdvGrid *weeklyA() { return child<TAdvGrid>(goals->weekly, "asg_weeklyA"); }
    TAdvGrid *weeklyR() { return child<TAdvGrid>(goals->weekly, "asg_weeklyR"); }
    // Mind the order of arguments: cells() takes the column first, while index() of the model
    // takes the row first.
    QStringList row(TAdvGrid *g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out << g->cells(c, r);
        return out;
    }
    bool tabShown(QWidget *page) { return pane->isTabVisible(pane->indexOf(page)); }
    // Runs action when the next modal dialog is up.
    static void whenModal(std::function<void(QWidget *)> action)
    {
        // Call this before the step that opens the dialog. A modal dialog holds up the calling
        // code, but its own event loop still runs timers, and that is where the action gets its
        // turn.
        QTimer::singleShot(0, qApp, [action] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                // No dialog yet, for example while a test is still waiting for its window to
                // appear: try again on the next turn of the event loop.
                whenModal(action);
                return;
            }
            action(modal);
        });
    }
    // Planned and done on the same day. Contact 0 makes an unscheduled activity, any other contact
    // a scheduled one. The id must be unused in the current test.
    void completed(int id, int contact, int type, const QDate &day)
    {
        t->exec(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, donedate) "
                               "VALUES (%1, %2, %3, 1, '%4', '%4')")
                    .arg(id)
                    .arg(contact)
                    .arg(type)
                    .arg(day.toString(Qt::ISODate)));
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        prefs = std::make_unique<TPrefs>();
        // Code that reads the global must see the same preferences as TGoalTabs, which gets this
        // object by reference below.
        Prefs = prefs.get();
        // Otherwise the first activation would open the Goal Wizard in every test and wait for
        // somebody to close it.
        FirstRun = false;
        startOn(QDate(2026, 3, 10));  // a Tuesday
        // Ids given out by the program start above 1000 and cannot collide with the small ids the
        // tests insert by hand.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Owner'), (2, 'Lee');"
                               "UPDATE lastvalues SET lastvalue = 1000 WHERE tablename = 'tickle'"));
        pane = std::make_unique<QTabWidget>();
        ts_daily = new QWidget;
        ts_weekly = new QWidget;
        ts_goals = new QWidget;
        // The first tab added becomes the current one, so a test starts with none of the goal
        // pages in front, and page positions must be looked up with indexOf.
        pane->addTab(new QWidget, QStringLiteral("Reminders"));
        pane->addTab(ts_daily, QStringLiteral("Daily Goals"));
        pane->addTab(ts_weekly, QStringLiteral("Weekly Summary"));
        pane->addTab(ts_goals, QStringLiteral("Goals"));
        goals = new TGoalTabs(t->dm, *prefs, pane.get(), pane.get());
        place(ts_daily, goals->daily);
        place(ts_weekly, goals->weekly);
        place(ts_goals, goals->goals);
    }
    // The widgets go first, as they refer to the preferences and the database. The global pointer
    // is cleared before init replaces the object it points to.
    void cleanup()
    {
        pane.reset();
        Prefs = nullptr;
        t.reset();
    }

    void pagesFollowGoalsSet()
    {
        // With no preferences at all only the Goals page with its link to the wizard is offered.
        goals->windowActivated();
        QVERIFY(!tabShown(ts_daily) && !tabShown(ts_weekly) && tabShown(ts_goals));
        QCOMPARE(child<QLabel>(goals->goals, "lbl_RunGoalWizard")->text(),
                 QStringLiteral("Click here to run the Goal Wizard."));
        setPrefs({"GoalsSet=Yes", "UsePhoneCalls=Yes", "PhoneGoal=60", "UseOtherA1=Yes",
                  "OtherActivity1Name=Tom's visits", "UseNewProspects=Yes", "TotalRevenue=Yes", "RevenueGoal=1000"});
        // The second activation must notice the new preferences and swap the pages: the two pages
        // with figures appear and the Goals page goes.
        goals->windowActivated();
        QVERIFY(tabShown(ts_daily) && tabShown(ts_weekly) && !tabShown(ts_goals));
        QCOMPARE(dailyA()->dataRowCount(), 2);
        QCOMPARE(dailyA()->cells(0, 1), QStringLiteral("Tom's visits"));
        QCOMPARE(weeklyA()->cells(2, 0), QStringLiteral("60"));
        QCOMPARE(dailyI()->cells(0, 0), QStringLiteral("New Prospects"));
        // The target appears as it was entered, with a currency sign but no cents; sums of orders
        // show two decimals.
        QCOMPARE(weeklyR()->cells(2, 0), QStringLiteral("$1000"));
        QCOMPARE(dailyA()->cellHint(3, 0), QStringLiteral("Select to Add Unscheduled Activity"));
        // The activation also brought the goal flags and names into the tables.
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM tickle_type WHERE id = 9 AND isGoal = 1")),
                 QStringList{"Tom's visits"});
    }

    // An activation fills the pages again only when something they show may have changed.
    // A sentinel in the weekly total tells whether it did.
    void activationRefreshesAfterAChangeOnly_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("weeklyTotal");
        QTest::addColumn<QString>("due");
        QTest::newRow("nothing changed") << "none"
                                         << "sentinel"
                                         << "24";
        QTest::newRow("a call completed by this program") << "own"
                                                          << "1"
                                                          << "23";
        QTest::newRow("a call committed by another connection") << "other"
                                                                << "1"
                                                                << "23";
        QTest::newRow("a preference changed") << "prefs"
                                              << "0"
                                              << "12";
        QTest::newRow("the next day") << "day"
                                      << "0"
                                      << "24";
    }
    // 40 % of 60 calls are due on Tuesday, hence 24. One call done leaves 23, and a target of 30
    // gives 12. On the next day the figure remains 24, because the pace is still that of the
    // start-up day.
    void activationRefreshesAfterAChangeOnly()
    {
        QFETCH(QString, change);
        QFETCH(QString, weeklyTotal);
        QFETCH(QString, due);
        setPrefs({"GoalsSet=Yes", "UsePhoneCalls=Yes", "PhoneGoal=60"});
        goals->windowActivated();
        QCOMPARE(dailyA()->cells(1, 0), QStringLiteral("24"));
        // No refresh could produce this text. If it is still there after the second activation,
        // the page was not filled again; if a number stands there, it was.
        weeklyA()->setCells(1, 0, QStringLiteral("sentinel"));
        const QString insert =
            QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, donedate) "
                           "VALUES (1, 2, 1, 1, '2026-03-10', '2026-03-10')");
        if (change == QLatin1String("own")) {
            t->exec(insert);
        } else if (change == QLatin1String("other")) {
            // A second connection to the same database file: the program did not make this write
            // itself and has to notice it from outside.
            Connection other;
            other.open(t->program.databasePath());
            other.run(insert);
        } else if (change == QLatin1String("prefs")) {
            // Even without any change in the database the page is out of date, as its figures
            // depend on the preferences too.
            prefs->Set(QStringLiteral("PhoneGoal"), QStringLiteral("30"));
        } else if (change == QLatin1String("day")) {
            Clock::setNow(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));  // the pace stays the start-up day's
        }
        goals->windowActivated();
        QCOMPARE(weeklyA()->cells(1, 0), weeklyTotal);
        QCOMPARE(dailyA()->cells(1, 0), due);
    }

    void dueTodayThroughTheWeek_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("doneOn");  // one call completed earlier
        QTest::addColumn<QString>("due");
        // Goal to date for a target of 60: 12 on Sunday and Monday, 24 on Tuesday, 36, 48, and 60
        // on Friday and Saturday. A call done in the same week takes one off, so Wednesday gives
        // 36 - 1 = 35. The Saturday row has its call in the week before and keeps the full 60.
        QTest::newRow("sunday") << QDate(2026, 3, 8) << QDate() << "12";
        QTest::newRow("monday") << QDate(2026, 3, 9) << QDate() << "12";
        QTest::newRow("tuesday") << QDate(2026, 3, 10) << QDate(2026, 3, 8) << "23";
        QTest::newRow("wednesday") << QDate(2026, 3, 11) << QDate(2026, 3, 9) << "35";
        QTest::newRow("thursday") << QDate(2026, 3, 12) << QDate() << "48";
        QTest::newRow("friday") << QDate(2026, 3, 13) << QDate(2026, 3, 12) << "59";
        QTest::newRow("saturday") << QDate(2026, 3, 14) << QDate(2026, 3, 7) << "60";
        // 1 January 2027 is a Friday: a call of Wednesday 30 December is last year's week.
        QTest::newRow("friday after the year end") << QDate(2027, 1, 1) << QDate(2026, 12, 30) << "60";
        // Still the same week as the 30th: 80 % of 60 is 48, less one call. One day later that
        // call no longer counts.
        QTest::newRow("thursday before the year end") << QDate(2026, 12, 31) << QDate(2026, 12, 30) << "47";
    }
    void dueTodayThroughTheWeek()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, doneOn);
        QFETCH(QString, due);
        // Replaces the Tuesday set by init. It must come before the pages are filled, since both
        // the week and the pace depend on it.
        startOn(today);
        setPrefs({"GoalsSet=Yes", "UsePhoneCalls=Yes", "PhoneGoal=60"});
        if (doneOn.isValid())
            completed(1, 2, 1, doneOn);
        goals->ShowGoalTabs();
        QCOMPARE(dailyA()->cells(1, 0), due);
        // An invalid doneOn means that nothing was completed. Otherwise the call shows only if
        // both days lie in one week: 30 December and 1 January do not, so the total is 0.
        QCOMPARE(weeklyA()->cells(1, 0), doneOn.isValid() && Goals::WeekOf(today) == Goals::WeekOf(doneOn)
                                             ? QStringLiteral("1")
                                             : QStringLiteral("0"));
    }

    // Monday's share is 20 % of 60 = 12. Four calls and the note make 5, which leaves 7 due and
    // puts 5 under scheduled and under the total.
    void mondayCallsFromTheTickler()
    {
        startOn(QDate(2026, 3, 9));
        setPrefs({"GoalsSet=Yes", "UsePhoneCalls=Yes", "PhoneGoal=60"});
        goals->ShowGoalTabs();
        QCOMPARE(row(dailyA(), 0), (QStringList{"Phone Calls", "12", "0", "0", "0"}));
        for (int i = 1; i <= 4; ++i)
            completed(i, 2, 1, Clock::today());
        // A note of type Phone written today counts like a completed call.
        t->exec(
            QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) "
                           "VALUES (5, 2, 1, 1, 1, '2026-03-09', '2026-03-09')"));
        // The rows were written by SQL without the page taking part, so it has to be asked to read
        // them again.
        child<QPushButton>(goals->daily, "bb_RefreshDailyGoals")->click();
        QCOMPARE(row(dailyA(), 0), (QStringList{"Phone Calls", "7", "5", "0", "5"}));
    }

    // A target of 0 counts as 1. On Tuesday that would be 0.4 and round to 0, but a goal still
    // untouched this week asks for at least 1.
    void targetOfZeroStillAsksForOne()
    {
        setPrefs({"GoalsSet=Yes", "UseReferrals=Yes", "ReferralsGoal=0", "UseFaceContacts=Yes", "FaceGoal=2"});
        completed(1, 2, 3, QDate(2026, 3, 9));
        goals->ShowGoalTabs();
        QCOMPARE(dailyA()->cells(0, 0), QStringLiteral("Face Contacts"));
        QCOMPARE(dailyA()->cells(1, 0), QStringLiteral("0"));  // Tuesday: round(0.8) = 1, one done
        QCOMPARE(dailyA()->cells(1, 1), QStringLiteral("1"));
    }

    void activityAddCell()
    {
        setPrefs({"GoalsSet=Yes", "UsePhoneCalls=Yes", "PhoneGoal=60", "UseReferrals=Yes", "ReferralsGoal=5"});
        goals->ShowGoalTabs();
        // 40 % of 5 referrals.
        QCOMPARE(dailyA()->cells(1, 1), QStringLiteral("2"));
        // Row 1, column 3: the same cell that cells(3, 1) reads.
        dailyA()->model()->setData(dailyA()->model()->index(1, 3),
                                   QStringLiteral("3"));  // as the spin editor commits it
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE contact_id = 0 AND tickletype_id = 12")),
                 QStringList{"3"});
        // The three are stored as activities of type 12 without a contact. Due stops at 0 instead
        // of going to 2 - 3 = -1.
        QCOMPARE(row(dailyA(), 1), (QStringList{"Referrals", "0", "0", "3", "3"}));
        // The cell holds the day's number, not an amount to add: going from 3 to 1 removes two of
        // the rows just written.
        dailyA()->model()->setData(dailyA()->model()->index(1, 3), QStringLiteral("1"));
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE contact_id = 0 AND tickletype_id = 12")),
                 QStringList{"1"});
        QCOMPARE(row(dailyA(), 1), (QStringList{"Referrals", "1", "0", "1", "1"}));
        // The weekly page follows the edit at once, without a refresh or an activation in between.
        QCOMPARE(weeklyA()->cells(1, 1), QStringLiteral("1"));
        // Something that is not a whole number changes nothing.
        dailyA()->model()->setData(dailyA()->model()->index(1, 3), QStringLiteral("two"));
        // The cell returns to the stored figure, so the grid and the database still agree after a
        // rejected entry.
        QCOMPARE(dailyA()->cells(3, 1), QStringLiteral("1"));
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE contact_id = 0")), QStringList{"1"});
        // The spin box stops at 0 and 1000.
        QCOMPARE(dailyA()->columnRange(3), qMakePair(0, 1000));
    }

    void indicatorAddCellWritesTheLedger()
    {
        setPrefs({"GoalsSet=Yes", "UseNewCustomers=Yes", "NewCustomersGoal=10"});
        t->exec(QStringLiteral("INSERT INTO productivity (indicator_id, date, amount) VALUES (1, '2026-03-09', 2)"));
        goals->ShowGoalTabs();
        // 40 % of 10 is 4, less the 2 entered on Monday.
        QCOMPARE(row(dailyI(), 0), (QStringList{"New Customers", "2", "0", "0"}));
        dailyI()->model()->setData(dailyI()->model()->index(0, 2), QStringLiteral("5"));
        // The second value replaces the first on screen, but the ledger gets the difference 2 - 5
        // = -3 as an entry of its own. Today's sum is then 2, the week's 4, and nothing is due.
        dailyI()->model()->setData(dailyI()->model()->index(0, 2), QStringLiteral("2"));
        QCOMPARE(t->rows(QStringLiteral("SELECT amount FROM productivity WHERE date = '2026-03-10' ORDER BY id")),
                 (QStringList{"5", "-3"}));
        QCOMPARE(row(dailyI(), 0), (QStringList{"New Customers", "0", "2", "2"}));
        // A day below zero takes back what an earlier day counted too much.
        dailyI()->model()->setData(dailyI()->model()->index(0, 2), QStringLiteral("-1"));
        // From 2 to -1 writes another -3. The day stands at -1 and the week at 2 - 1 = 1. Unlike
        // the activity cell, this one accepts values below 0.
        QCOMPARE(child<TAdvGrid>(goals->weekly, "asg_weeklyI")->cells(1, 0), QStringLiteral("1"));
        QCOMPARE(dailyI()->cells(2, 0), QStringLiteral("-1"));
    }

    // The percentage is measured against the whole target, the mark against the goal to date. With
    // a target of 10 that is 4 on Tuesday, so 4 done is 40 % but green, 3 and 2 (progress 75 and
    // 50) are yellow and 1 (progress 25) is red.
    void weeklyMarksAtTheirBoundaries_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("done");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("flag");  // 0 red, 1 yellow, 2 green
        // Tuesday: the goal to date is 40 % of the target, truncated, at least 1.
        QTest::newRow("40 % on tuesday is green") << "10" << 4 << "40 %" << 2;
        QTest::newRow("progress 75 is yellow") << "10" << 3 << "30 %" << 1;
        QTest::newRow("progress 50 is yellow") << "10" << 2 << "20 %" << 1;
        QTest::newRow("progress 25 is red") << "10" << 1 << "10 %" << 0;
        // 40 % of 1 is cut to 0 and raised to 1, which also keeps the progress from being divided
        // by zero.
        QTest::newRow("empty target counts as 1") << "" << 1 << "100 %" << 2;
        // 0.8 is cut to 0 and raised to 1: one done is only half of the week's target, yet all
        // that Tuesday asks for.
        QTest::newRow("target 2: goal to date 1") << "2" << 1 << "50 %" << 2;
    }
    void weeklyMarksAtTheirBoundaries()
    {
        QFETCH(QString, target);
        QFETCH(int, done);
        QFETCH(QString, percent);
        QFETCH(int, flag);
        setPrefs({"GoalsSet=Yes", "UseProductMailings=Yes"});
        prefs->Set(QStringLiteral("ProductMailingsGoal"), target);
        // Done on Monday, so they count for the week and not for today. Type 7 is the product
        // mailings.
        for (int i = 0; i < done; ++i)
            completed(i + 1, 0, 7, QDate(2026, 3, 9));
        goals->windowActivated();
        pane->setCurrentWidget(ts_weekly);
        QCOMPARE(weeklyA()->cells(3, 0), percent);
        QCOMPARE(weeklyA()->cellImage(4, 0), flag);
    }

    void moneyRow()
    {
        startOn(QDate(2026, 3, 11));  // Wednesday: 60 %
        // The rate matters: with TotalRevenue "No" and no rate the goal would fall back to total
        // revenue, and the row would have another name.
        setPrefs({"GoalsSet=Yes", "TotalRevenue=No", "CommissionRate=20", "RevenueGoal=1000"});
        t->exec(QStringLiteral("INSERT INTO orders (id, date, total) VALUES (1, '2026-03-09', 200), "
                               "(2, '2026-03-11', 100), (3, '2026-03-07', 999)"));
        pane->setCurrentWidget(ts_weekly);
        goals->windowActivated();
        QCOMPARE(row(dailyR(), 0), (QStringList{"Personal Income", "$300.00", "$100.00", "$100.00"}));
        // 200 + 100 of 1000 is 30 %; the order of 7 March belongs to last week. Only four columns
        // are compared because the fifth holds the mark.
        QCOMPARE(row(weeklyR(), 0).mid(0, 4), (QStringList{"Personal Income", "$300.00", "$1000", "30 %"}));
        // Yellow: 300 is half of the 600 due by Wednesday.
        QCOMPARE(weeklyR()->cellImage(4, 0), 1);
        // A money goal that is not a number: no division, 0 % and red.
        prefs->Set(QStringLiteral("RevenueGoal"), QStringLiteral("lots"));
        goals->windowActivated();
        QCOMPARE(weeklyR()->cells(3, 0), QStringLiteral("0 %"));
        QCOMPARE(weeklyR()->cellImage(4, 0), 0);
    }

    void windowModes()
    {
        setPrefs({"GoalsSet=Yes", "UsePhoneCalls=Yes", "PhoneGoal=60"});
        goals->ShowGoalTabs();
        QCOMPARE(child<TGoalPanel>(goals->daily, "pnl_DailyA")->maximumHeight(), 209);
        // Titles are counted without the name column: title 0 stands over grid column 1.
        QCOMPARE(child<TGoalPanel>(goals->daily, "pnl_DailyA")->titleText(0), QStringLiteral("  Due\nToday"));
        QCOMPARE(dailyA()->columnWidth(4), 62);  // fewer than 8 rows
        // Announced on the daily page only, yet the panels of the weekly page must grow along with
        // it.
        goals->daily->largeScreenChanged(true);
        for (QWidget *p : {static_cast<QWidget *>(child<TGoalPanel>(goals->daily, "pnl_DailyA")),
                           static_cast<QWidget *>(child<TGoalPanel>(goals->daily, "pnl_DailyI")),
                           static_cast<QWidget *>(child<TGoalPanel>(goals->weekly, "pnl_weeklyA")),
                           static_cast<QWidget *>(child<TGoalPanel>(goals->weekly, "pnl_weeklyI"))})
            QCOMPARE(p->maximumHeight(), 275);
        QCOMPARE(child<TGoalPanel>(goals->daily, "pnl_DailyA")->titleText(0), QStringLiteral("Due Today"));
        QCOMPARE(child<TGoalPanel>(goals->weekly, "pnl_weeklyA")->titleText(3),
                 QStringLiteral("How am\nI doing?"));  // two lines in its 80 pixels
        QCOMPARE(dailyA()->columnWidth(0), 125);
        // Going back must restore the heights and the two-line titles, not only stop further
        // growth.
        goals->daily->largeScreenChanged(false);
        QCOMPARE(child<TGoalPanel>(goals->daily, "pnl_DailyA")->maximumHeight(), 209);
        QCOMPARE(child<TGoalPanel>(goals->weekly, "pnl_weeklyA")->titleText(2), QStringLiteral(" %\nGoal"));
    }

    void chartOfTheLastTwelveWeeks()
    {
        // With a target of 4, the single call in the first and in the last week shows as 25 %.
        setPrefs({"GoalsSet=Yes", "UsePhoneCalls=Yes", "PhoneGoal=4", "TotalRevenue=Yes", "RevenueGoal=100"});
        completed(1, 2, 1, QDate(2026, 3, 10));
        // Twelve weeks back, counting the week cut by the year end as two: 28 to 31 December.
        completed(2, 2, 1, QDate(2025, 12, 29));
        // The Saturday just before the first week shown. If the week cut by New Year counted as
        // one, twelve weeks would reach back to 21 December and take this call in.
        completed(3, 2, 1, QDate(2025, 12, 27));  // not shown
        goals->ShowGoalTabs();
        // The same button switches both ways: the first click brings the chart, the second one
        // below returns to the grids at index 0.
        child<QPushButton>(goals->weekly, "bb_WeeklyChart")->click();
        QCOMPARE(child<QStackedWidget>(goals->weekly, "stack_weekly")->currentWidget(),
                 child<TWeeklyChart>(goals->weekly, "chart_weekly"));
        const Goals::WeeklyHistory &h = child<TWeeklyChart>(goals->weekly, "chart_weekly")->history();
        QCOMPARE(h.weeks.size(), 12);
        QCOMPARE(h.series.size(), 2);
        QCOMPARE(h.series[0].percents().first(), 25);
        QCOMPARE(h.series[0].percents().last(), 25);
        QCOMPARE(h.series[1].name, QStringLiteral("Total Revenue"));
        child<QPushButton>(goals->weekly, "bb_WeeklyChart")->click();
        QCOMPARE(child<QStackedWidget>(goals->weekly, "stack_weekly")->currentIndex(), 0);
    }

    // FirstRun is used up by the first activation, even when the wizard is cancelled.
    void goalWizardOnceAfterTheFirstRun()
    {
        FirstRun = true;
        int shown = 0;
        // Set up before the activation, because nothing after it would run while the wizard is
        // open.
        whenModal([&shown](QWidget *modal) {
            auto *w = qobject_cast<TFrmGoalWizard *>(modal);
            QVERIFY(w);
            ++shown;
            child<QPushButton>(w, "bb_cancel")->click();
        });
        goals->windowActivated();
        QVERIFY(!FirstRun);
        // Lets the event loop run, so a wizard that opens only after windowActivated has returned
        // is counted too.
        QTRY_COMPARE(shown, 1);
        goals->windowActivated();
        // Gives a second wizard the time to open if one had been queued; the count must stay at 1.
        QTest::qWait(20);
        QCOMPARE(shown, 1);
        QVERIFY(!tabShown(ts_daily));
    }

    // Accepts what the wizard proposes on each of its pages, and so checks the whole way from the
    // link through the preferences to the flags and grids.
    void wizardFromTheGoalsPage()
    {
        goals->windowActivated();
        whenModal([](QWidget *modal) {
            auto *w = qobject_cast<TFrmGoalWizard *>(modal);
            QVERIFY(w);
            // Goes on until the last page disables Next, so the test does not depend on the number
            // of pages.
            while (child<QPushButton>(w, "bb_next")->isEnabled())
                child<QPushButton>(w, "bb_next")->click();
            child<QPushButton>(w, "bb_finished")->click();
        });
        pane->setCurrentWidget(ts_goals);
        // The label has to be on screen before it can take a real mouse click.
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        // The wizard opens and closes within this click; the pages must have changed by the time
        // it returns, as the checks follow without waiting.
        QTest::mouseClick(child<QLabel>(goals->goals, "lbl_RunGoalWizard"), Qt::LeftButton);
        QVERIFY(tabShown(ts_daily) && !tabShown(ts_goals));
        QCOMPARE(dailyA()->dataRowCount(), 6);
        QCOMPARE(dailyA()->cells(1, 0), QStringLiteral("24"));  // 60 calls, Tuesday
        // As many flagged types as rows in the daily grid: the tables and the page agree.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle_type WHERE isGoal = 1")), QStringList{"6"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM indicators WHERE isGoal = 1")), QStringList{"5"});
    }
};

// Widgets need a full QApplication, hence not the guiless main used for the store tests.
QTEST_MAIN(TestGoalTabs)
#include "tst_goaltabs.moc"

// The goal operations on the database: goal flags, activity counts, unscheduled activities,
// the productivity ledger, sales sums and the weekly history.
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "goals/GoalStore.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"

#include <QTest>

using namespace Goals;

namespace {
// Only the date matters to the day and week reads tested here; 10:00 is a fixed time well away
// from midnight. A test that moves the clock need not put it back, since init builds a new DmTest,
// which starts on 10 March again.
void setToday(const QDate &d) { Clock::setNow(QDateTime(d, QTime(10, 0))); }
}  // namespace

// Each test writes rows with plain SQL through t->exec, calls the goal functions on t->dm and
// compares their results, or the rows they leave behind, with figures worked out by hand. Ids in
// the SQL are chosen by the test, and contact_id 0 marks an activity that belongs to no contact.
class TestGoalStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // Passed to ApplyGoalFlags, which may also write to it: the commission rate test reads a
    // changed value back from here.
    TPrefs prefs;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what an earlier one stored.
    void init()
    {
        t = std::make_unique<DmTest>();  // today is Tuesday 2026-03-10
        // The member outlives a single test, so it has to be emptied by hand; otherwise goals
        // ticked by one test would still be ticked in the next.
        prefs = TPrefs();
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Owner'), (2, 'Lee')"));
    }
    // Destroys the old database before init builds the next one. With the assignment in init
    // alone, the new DmTest would be built while the old one still existed.
    void cleanup() { t.reset(); }

    void noGoalsClearsEveryFlag()
    {
        // Every flag starts at 1, so a sum of 0 can only come from ApplyGoalFlags having cleared
        // them.
        t->exec(QStringLiteral("UPDATE tickle_type SET isGoal = 1; UPDATE indicators SET isGoal = 1"));
        // A ticked goal without GoalsSet=Yes: the tick alone must not raise a flag.
        prefs.Set(QStringLiteral("UsePhoneCalls"), QStringLiteral("Yes"));
        ApplyGoalFlags(t->dm, prefs);
        QCOMPARE(t->rows(QStringLiteral("SELECT SUM(isGoal) FROM tickle_type")), QStringList{"0"});
        QCOMPARE(t->rows(QStringLiteral("SELECT SUM(isGoal) FROM indicators")), QStringList{"0"});
    }

    void flagsAndNamesFollowThePreferences()
    {
        // Both kinds of quote, because a name pasted into SQL text would end the string early. It
        // must reach the table unchanged.
        const QString name = QStringLiteral("Tom's \"open house\"");
        for (const char *key :
             {"GoalsSet", "UsePhoneCalls", "UseReferrals", "UseOtherA2", "UseSalesClosed", "UseOtherI4"})
            prefs.Set(QLatin1String(key), QStringLiteral("Yes"));
        // Works together with the flag set by hand on type 3 below: an unticked goal must lose a
        // flag it already had, not merely fail to gain one.
        prefs.Set(QStringLiteral("UseFaceContacts"), QStringLiteral("No"));
        prefs.Set(QStringLiteral("OtherActivity2Name"), name);
        prefs.Set(QStringLiteral("OtherIndicator4Name"), QStringLiteral("Talks"));
        prefs.Set(QStringLiteral("OtherIndicator1Name"), QStringLiteral("Kept even when unticked"));
        t->exec(QStringLiteral("UPDATE tickle_type SET isGoal = 1 WHERE id = 3"));
        ApplyGoalFlags(t->dm, prefs);
        // Phone calls are type 1, the second free activity type 10 and referrals type 12. Type 3,
        // flagged beforehand, is gone.
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM tickle_type WHERE isGoal = 1 ORDER BY id")),
                 (QStringList{"1", "10", "12"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM tickle_type WHERE id = 10")), QStringList{name});
        // A built-in type keeps the name stored in its table; only the free entries take theirs
        // from the preferences.
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM tickle_type WHERE id = 1")), QStringList{"Phone"});
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM indicators WHERE isGoal = 1 ORDER BY id")),
                 (QStringList{"3", "8"}));
        // Indicator 5 gets its name although it is not ticked and so is missing from the flagged
        // ids 3 and 8. Names and flags are written independently.
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM indicators WHERE id IN (5, 8) ORDER BY id")),
                 (QStringList{"Kept even when unticked", "Talks"}));
    }

    void personalIncomeWithoutRateFallsBackToRevenue_data()
    {
        QTest::addColumn<QString>("totalRevenue");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("after");
        QTest::newRow("income without rate") << "No"
                                             << ""
                                             << "Yes";
        QTest::newRow("income with rate") << "No"
                                          << "20"
                                          << "No";
        QTest::newRow("revenue") << "Yes"
                                 << ""
                                 << "Yes";
    }
    // Personal income needs a commission rate. With TotalRevenue "No" and an empty rate,
    // ApplyGoalFlags switches the preference itself to "Yes"; with a rate of 20 the "No" stays.
    void personalIncomeWithoutRateFallsBackToRevenue()
    {
        QFETCH(QString, totalRevenue);
        QFETCH(QString, rate);
        QFETCH(QString, after);
        prefs.Set(QStringLiteral("GoalsSet"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("TotalRevenue"), totalRevenue);
        prefs.Set(QStringLiteral("CommissionRate"), rate);
        ApplyGoalFlags(t->dm, prefs);
        QCOMPARE(prefs.Get(QStringLiteral("TotalRevenue")), after);
    }

    void countsOfCompletedActivities()
    {
        // Today is Tuesday 2026-03-10; the week runs from Sunday 8 to Saturday 14 March.
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) VALUES "
            "(1, 2, 1, 1, 0, '2026-03-09', '2026-03-10'),"    // scheduled, done today
            "(2, 2, 1, 1, 1, '2026-03-10', '2026-03-10'),"    // priority note of type Phone, today
            "(3, 0, 1, 1, 0, '2026-03-10', '2026-03-10'),"    // unscheduled today
            "(4, 2, 1, 1, 0, '2026-03-08', '2026-03-08'),"    // Sunday: this week, not today
            "(5, 0, 1, 1, 0, '2026-03-07', '2026-03-07'),"    // last Saturday
            "(6, 2, 1, 0, 0, '2026-03-10', NULL),"            // open
            "(7, 2, 3, 1, 0, '2026-03-10', '2026-03-10'),"    // another type
            "(8, 2, 1, 1, 0, '2026-03-14', '2026-03-14')"));  // Saturday, later this week
        // Rows 1 and 2. Row 1 was planned for the 9th but done on the 10th, so donedate decides
        // and not date.
        QCOMPARE(t->dm.CountDoneTodayScheduled(1), 2);
        QCOMPARE(t->dm.CountDoneTodayUnscheduled(1), 1);
        // Rows 1, 2, 3, 4 and 8. The week reaches to its Saturday and not just to today, so row 8
        // counts; row 5 belongs to the week before and row 6 is still open.
        QCOMPARE(t->dm.CountDoneThisWeek(1), 5);
        QCOMPARE(t->dm.CountDoneThisWeek(3), 1);
        QCOMPARE(t->dm.CountDoneThisWeek(5), 0);
    }

    // The grouped read of the Daily Goals page gives what the single counts and sums give.
    void dayFiguresMatchTheSingleReads()
    {
        // Beyond the rows of the previous test this has a contact that is NULL instead of 0, a
        // negative ledger amount and entries dated after today, the cases where a grouped query
        // could easily part from the single ones.
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) VALUES "
            "(1, 2, 1, 1, 0, '2026-03-09', '2026-03-10'), (2, 2, 1, 1, 1, '2026-03-10', '2026-03-10'),"
            "(3, 0, 1, 1, 0, '2026-03-10', '2026-03-10'), (4, 2, 1, 1, 0, '2026-03-08', '2026-03-08'),"
            "(5, 0, 1, 1, 0, '2026-03-07', '2026-03-07'), (6, 2, 1, 0, 0, '2026-03-10', NULL),"
            "(7, 2, 3, 1, 0, '2026-03-10', '2026-03-10'), (8, 0, 3, 1, 0, '2026-03-14', '2026-03-14'),"
            "(9, NULL, 1, 1, 0, '2026-03-10', '2026-03-10'), (10, 0, 12, 1, 0, '2026-03-10', '2026-03-10');"
            "INSERT INTO productivity (indicator_id, date, amount) VALUES "
            "(2, '2026-03-08', 4), (2, '2026-03-07', 9), (1, '2026-03-10', 6), (2, '2026-03-10', -3), (0, "
            "'2026-03-14', 2);"
            "INSERT INTO orders (id, date, total) VALUES "
            "(1, '2026-03-10', 0.1), (2, '2026-03-10', 0.2), (3, '2026-03-09', 1234.56), (4, '2026-03-07', 99)"));
        const DayFigures f = LoadDayFigures(t->dm);
        // Type 5 has no rows at all, so value() returns a default entry, which must equal the
        // zeros of the single counts. Indicator 7 below does the same for the ledger.
        for (int type : {1, 3, 5, 12}) {
            const ActivityCounts c = f.activities.value(type);
            QCOMPARE(c.doneThisWeek, t->dm.CountDoneThisWeek(type));
            QCOMPARE(c.doneTodayScheduled, t->dm.CountDoneTodayScheduled(type));
            QCOMPARE(c.doneTodayUnscheduled, t->dm.CountDoneTodayUnscheduled(type));
        }
        // A fixed number as well, so that both reads going wrong in the same way would still show:
        // rows 1, 2, 3, 4 and 9, the last one with the NULL contact.
        QCOMPARE(f.activities.value(1).doneThisWeek, 5);
        for (int indicator : {0, 1, 2, 7}) {
            QCOMPARE(f.indicators.value(indicator).thisWeek, SumProductivityThisWeek(t->dm, indicator));
            QCOMPARE(f.indicators.value(indicator).today, SumProductivityToday(t->dm, indicator));
        }
        QCOMPARE(f.salesWeekCents, SalesThisWeek(t->dm));
        QCOMPARE(f.salesTodayCents, SalesToday(t->dm));
        QCOMPARE(f.salesTodayCents, 30);
    }

    // A week that crosses New Year is cut in two: 27 to 31 December and 1 to 2 January. Uncut,
    // both dates below would give 2 activities, a ledger sum of 5 and 5725 cents.
    void weekStopsAtTheYearEnd()
    {
        // 31 December 2026 is a Thursday, 1 January 2027 a Friday.
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, donedate) VALUES "
            "(1, 2, 1, 1, '2026-12-31', '2026-12-31'), (2, 2, 1, 1, '2027-01-01', '2027-01-01');"
            "INSERT INTO productivity (indicator_id, date, amount) VALUES (0, '2026-12-31', 4), (0, '2027-01-01', 1);"
            "INSERT INTO orders (id, date, total) VALUES (1, '2026-12-31', 50), (2, '2027-01-01', 7.25)"));
        // The January rows are already stored, so the December reads must stop at the 31st by
        // themselves.
        setToday(QDate(2026, 12, 31));
        QCOMPARE(t->dm.CountDoneThisWeek(1), 1);
        QCOMPARE(SumProductivityThisWeek(t->dm, 0), 4);
        QCOMPARE(SalesThisWeek(t->dm), 5000);
        setToday(QDate(2027, 1, 2));
        QCOMPARE(t->dm.CountDoneThisWeek(1), 1);
        QCOMPARE(SumProductivityThisWeek(t->dm, 0), 1);
        QCOMPARE(SalesThisWeek(t->dm), 725);
        // The order of 1 January belongs to this week but not to this day.
        QCOMPARE(SalesToday(t->dm), 0);
    }

    void adjustUnscheduled_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("left");
        QTest::newRow("add three") << QList<int>{3} << 3;
        QTest::newRow("three, then back to one") << QList<int>{3, -2} << 1;
        // Three rows are added, then five are asked to go: the removal stops at 0 and does not
        // spill over to rows of another day or contact.
        QTest::newRow("removing more than exist leaves none") << QList<int>{3, -5} << 0;
        QTest::newRow("removing from none") << QList<int>{-1} << 0;
    }
    void adjustUnscheduled()
    {
        QFETCH(QList<int>, deltas);
        // The last statement of this block moves the id counter to 3, past the rows inserted by
        // hand, so that new rows get higher ids and the query at the end can find them with id >
        // 3.
        QFETCH(int, left);
        // Rows that an adjustment must not touch: another type, another day, a contact's.
        t->exec(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, donedate) VALUES "
                               "(1, 0, 3, 1, '2026-03-10', '2026-03-10'), (2, 0, 1, 1, '2026-03-09', '2026-03-09'),"
                               "(3, 2, 1, 1, '2026-03-10', '2026-03-10');"
                               "UPDATE lastvalues SET lastvalue = 3 WHERE tablename = 'tickle'"));
        for (int delta : deltas)
            t->dm.AdjustUnscheduled(1, delta);
        QCOMPARE(t->dm.CountDoneTodayUnscheduled(1), left);
        QCOMPARE(t->dm.CountDoneTodayUnscheduled(3), 1);
        QCOMPARE(t->dm.CountDoneTodayScheduled(1), 1);
        // The 2 are the rows of type 1 that were there before: one done on the 9th, one with a
        // contact.
        QCOMPARE(t->dm.CountDoneThisWeek(1), left + 2);
        // New rows: counted activities without a contact, written today, never priority.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE id > 3 AND contact_id = 0 "
                                        "AND completed = 1 AND priority = 0 AND date = '2026-03-10'")),
                 QStringList{QString::number(left)});
    }

    // The ledger only grows: a correction is a further entry with a negative amount, and the sums
    // add up whatever is there.
    void productivityLedger()
    {
        t->exec(QStringLiteral("INSERT INTO productivity (indicator_id, date, amount) VALUES "
                               "(2, '2026-03-08', 4), (2, '2026-03-07', 9), (1, '2026-03-10', 6)"));
        AddProductivity(t->dm, 2, 5);
        AddProductivity(t->dm, 2, -3);
        QCOMPARE(SumProductivityToday(t->dm, 2), 2);
        // 4 from Sunday plus today's 5 - 3. The 9 of last Saturday and the 6 of indicator 1 stay
        // out.
        QCOMPARE(SumProductivityThisWeek(t->dm, 2), 6);
        QCOMPARE(SumProductivityToday(t->dm, 7), 0);
        // Both entries remain as separate rows in the order of writing, not merged into a single
        // 2.
        QCOMPARE(t->rows(QStringLiteral("SELECT amount, date FROM productivity WHERE indicator_id = 2 "
                                        "AND date = '2026-03-10' ORDER BY id")),
                 (QStringList{"5|2026-03-10", "-3|2026-03-10"}));
    }

    // 0.1 + 0.2 is not exactly 0.3 in binary floating point, so the sums are compared as whole
    // cents: 30 today, and 30 + 123456 = 123486 for the week.
    void salesAreExactInCents()
    {
        t->exec(QStringLiteral("INSERT INTO orders (id, date, total) VALUES "
                               "(1, '2026-03-10', 0.1), (2, '2026-03-10', 0.2), (3, '2026-03-09', 1234.56),"
                               "(4, '2026-03-07', 99)"));
        QCOMPARE(SalesToday(t->dm), 30);
        QCOMPARE(SalesThisWeek(t->dm), 123486);
    }

    // A read from a missing table gives 0, so a page can still be filled. A write must throw
    // instead, or the caller would take the amount as stored.
    void readsFailSoftly()
    {
        t->exec(QStringLiteral("DROP TABLE productivity; DROP TABLE orders"));
        QCOMPARE(SumProductivityThisWeek(t->dm, 0), 0);
        QCOMPARE(SalesToday(t->dm), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, AddProductivity(t->dm, 0, 1));
    }

    // GoalsSet is not set here: the series follow the single goal preferences alone. Week totals
    // of money are in cents, while RevenueGoal is in whole currency units.
    void weeklyHistory()
    {
        prefs.Set(QStringLiteral("UsePhoneCalls"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("PhoneGoal"), QStringLiteral("10"));
        prefs.Set(QStringLiteral("UseNewProspects"), QStringLiteral("Yes"));  // no target: 1
        prefs.Set(QStringLiteral("TotalRevenue"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("RevenueGoal"), QStringLiteral("200"));
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, donedate) VALUES "
            "(1, 2, 1, 1, '2026-03-10', '2026-03-10'), (2, 0, 1, 1, '2026-03-01', '2026-03-01'),"
            "(3, 2, 1, 1, '2026-03-07', '2026-03-07'), (4, 2, 1, 1, '2025-12-01', '2025-12-01');"
            "INSERT INTO productivity (indicator_id, date, amount) VALUES (0, '2026-03-09', 3), (0, '2026-03-10', -1);"
            "INSERT INTO orders (id, date, total) VALUES (1, '2026-02-26', 50), (2, '2026-03-11', 300)"));
        // Three weeks ending with the current one: 22 to 28 February, 1 to 7 March and 8 to 14
        // March. The call of December lies before them.
        const WeeklyHistory h = LoadWeeklyHistory(t->dm, prefs, 3);
        QCOMPARE(h.weeks.size(), 3);
        QCOMPARE(h.weeks.first().first, QDate(2026, 2, 22));
        QCOMPARE(h.weeks.last().last, QDate(2026, 3, 14));
        QCOMPARE(h.series.size(), 3);
        QCOMPARE(h.series[0].name, QStringLiteral("Phone Calls"));
        // The calls of Sunday 1 and Saturday 7 March fall in the same week, which checks both its
        // ends; 2 of 10 gives 20 %.
        QCOMPARE(h.series[0].totals, (QVector<qint64>{0, 2, 1}));
        QCOMPARE(h.series[0].percents(), (QVector<qint64>{0, 20, 10}));
        QCOMPARE(h.series[1].totals, (QVector<qint64>{0, 0, 2}));
        // 3 - 1 = 2 against the missing target, taken as 1, gives 200 %: percentages are not
        // capped at 100.
        QCOMPARE(h.series[1].percents(), (QVector<qint64>{0, 0, 200}));
        QCOMPARE(h.series[2].name, QStringLiteral("Total Revenue"));
        QCOMPARE(h.series[2].totals, (QVector<qint64>{5000, 0, 30000}));
        // 50 of 200 is 25 %, 300 of 200 is 150 %. The order of 11 March counts although today is
        // the 10th.
        QCOMPARE(h.series[2].percents(), (QVector<qint64>{25, 0, 150}));
    }
};

// Runs on a QCoreApplication without a display; a test that creates widgets cannot go in this
// class.
QTEST_GUILESS_MAIN(TestGoalStore)
#include "tst_goalstore.moc"

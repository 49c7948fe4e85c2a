// Starting and stopping follow-up plans on the database: activities written as ordinary open
// activities linked to their run, passed days on today, stopping removes the run's open
// activities and nothing else, a deleted contact takes its runs along, the reorder plan
// follows the items' due days, and the keys handed out never meet the ordinary ones.
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "plans/PlanSchedule.h"
#include "tests/support/TestHarness.h"

#include <QTest>

namespace {

// The plan has no key yet, so a test that starts it first puts the result of SavePlan into
// plan.id. The steps fall 2 and 14 days after the start, and only the second has a time of day.
Plan twoStepPlan()
{
    Plan plan;
    plan.name = QStringLiteral("Two calls");
    plan.steps = {{0, 0, 2, 1, QStringLiteral("first call"), false, QTime()},
                  {0, 0, 14, 3, QStringLiteral("visit"), true, QTime(15, 30)}};
    return plan;
}

}  // namespace

// Each test gets a new database with three contacts and the four preset plans, so the keys of runs
// and activities start at 1 and can be written out in the expected rows. rows() returns one string
// per row, with bars between the columns.
class TestPlanStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();  // today is 2026-03-10
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Adams'), (2, 'Brown'), (3, 'Cole')"));
    }
    void cleanup() { t.reset(); }

    void presetsComeWithTheDatabase()
    {
        const QVector<Plan> plans = LoadPlans(t->dm);
        QCOMPARE(plans.size(), 4);
        // The list does not follow the keys: the reorder plan comes last here, yet its key is 2,
        // the one handed to StartReorderRuns further down.
        QCOMPARE(plans.at(0).name, QStringLiteral("2+2+2 after a sale"));
        QCOMPARE(plans.at(0).steps.size(), 3);
        QCOMPARE(plans.at(0).steps.at(2).days, 60);
        QCOMPARE(plans.at(0).steps.at(2).typeId, 1);
        QCOMPARE(plans.at(2).name, QStringLiteral("Party follow-up"));
        QCOMPARE(plans.at(2).steps.first().days, 2);
        QCOMPARE(plans.at(3).kind, int(PlanReorder));
        // A new plan's keys follow the presets'.
        QCOMPARE(SavePlan(t->dm, twoStepPlan()), 5);
    }

    void startWritesLinkedOpenActivitiesOnceEachContact()
    {
        Plan plan = twoStepPlan();
        plan.id = SavePlan(t->dm, plan);
        // The ordinary key counter has handed out 5 already; a duplicate and a missing contact.
        t->exec(QStringLiteral("UPDATE lastvalues SET lastvalue = 5 WHERE tablename = 'tickle'"));
        // Contact 2 is named twice and gets one run, and 99 is passed over. The steps fall on 3
        // and 15 March.
        const PlanStart start = StartPlan(t->dm, plan, {2, 1, 2, 99}, 0, QDate(2026, 3, 1));
        QCOMPARE(start.runs, 2);
        // Two contacts with two steps each.
        QCOMPARE(start.activities, 4);
        QCOMPARE(start.today, 2);  // 3 March has passed: on today, 10 March
        // The joins leave out any activity without a link to a run, so four rows mean four linked
        // activities. A link shares its activity's key. Keys continue from 6 and go step by step,
        // with the contacts in the order given: both first calls, then both visits. The run's
        // started day is today, not the 1 March asked for.
        QCOMPARE(t->rows(QStringLiteral(
                     "SELECT t.id, t.contact_id, t.tickletype_id, t.completed, t.date, t.note, t.useTime, "
                     "IFNULL(t.time, '-'), r.contact_id, r.started FROM tickle t JOIN planactivities a ON a.id = t.id "
                     "JOIN planruns r ON r.id = a.run_id ORDER BY t.id")),
                 (QStringList{"6|2|1|0|2026-03-10|first call|0|-|2|2026-03-10",
                              "7|1|1|0|2026-03-10|first call|0|-|1|2026-03-10",
                              "8|2|3|0|2026-03-15|visit|1|15:30:00|2|2026-03-10",
                              "9|1|3|0|2026-03-15|visit|1|15:30:00|1|2026-03-10"}));
        // Keys 6 to 9 are used up, and the ordinary counter must know it, or the next activity
        // entered by hand would meet one of them.
        QCOMPARE(t->dm.NextValue(QStringLiteral("tickle")), 10);
        // The tickler's kept counts saw them as any other open activity.
        QCOMPARE(t->rows(QStringLiteral("SELECT day, n FROM duecounts ORDER BY day")),
                 (QStringList{"2026-03-10|2", "2026-03-15|2"}));
    }

    void aPlanWithoutStepsWritesNothing()
    {
        Plan plan;
        plan.name = QStringLiteral("Empty");
        plan.id = SavePlan(t->dm, plan);
        // The plan is read back from the database, so this also covers a saved plan that has no
        // steps.
        const PlanStart start = StartPlan(t->dm, LoadPlan(t->dm, plan.id), {1}, 0, Clock::today());
        QCOMPARE(start.activities, 0);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM planruns")), QStringList{"0"});
    }

    void stopRemovesOnlyTheRunsOpenActivities()
    {
        Plan plan = twoStepPlan();
        plan.id = SavePlan(t->dm, plan);
        StartPlan(t->dm, plan, {1}, 0, Clock::today());  // run 1: activities 1, 2
        StartPlan(t->dm, plan, {1}, 0, Clock::today());  // run 2: activities 3, 4
        // Two rows must survive the stop: a completed activity of run 1 and an open one of the
        // same contact that belongs to no run.
        t->exec(QStringLiteral("UPDATE tickle SET completed = 1, donedate = '2026-03-10' WHERE id = 1;"
                               "INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, note) VALUES "
                               "(50, 1, 1, 0, '2026-03-12', 'by hand')"));
        const QVector<PlanRunRow> runs = LoadContactPlanRuns(t->dm, 1);
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(0).open, 1);
        QCOMPARE(runs.at(0).done, 1);
        // The result is the number of open activities removed, here activity 2 alone.
        QCOMPARE(StopPlanRun(t->dm, runs.at(0).id), 1);
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM tickle ORDER BY id")), (QStringList{"1", "3", "4", "50"}));
        // The link of the removed activity goes with it, while the completed one stays linked to
        // run 1.
        QCOMPARE(t->rows(QStringLiteral("SELECT id, run_id FROM planactivities ORDER BY id")),
                 (QStringList{"1|1", "3|2", "4|2"}));
        // Run 1 has nothing open any more and drops out of the list, although its completed
        // activity is still linked.
        QCOMPARE(LoadContactPlanRuns(t->dm, 1).size(), 1);
        QCOMPARE(StopPlanRun(t->dm, runs.at(0).id), 0);  // stopping again changes nothing
    }

    void aDeletedContactTakesItsRunsAlong()
    {
        Plan plan = twoStepPlan();
        plan.id = SavePlan(t->dm, plan);
        StartPlan(t->dm, plan, {1, 2}, 0, Clock::today());
        t->dm.DeleteContactData(1);
        QCOMPARE(t->rows(QStringLiteral("SELECT DISTINCT contact_id FROM planruns")), QStringList{"2"});
        // This count goes through the runs and the next one does not. Both being 2 shows that no
        // link is left behind without its run.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM planactivities a JOIN planruns r ON r.id = a.run_id "
                                        "WHERE r.contact_id = 2")),
                 QStringList{"2"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM planactivities")), QStringList{"2"});
    }

    void orderRunsAreFoundForTheOrderOnly()
    {
        Plan plan = twoStepPlan();
        plan.id = SavePlan(t->dm, plan);
        // The fourth argument is the order the run belongs to, and 0 means none.
        StartPlan(t->dm, plan, {1}, 7, Clock::today());
        StartPlan(t->dm, plan, {1}, 0, Clock::today());
        QCOMPARE(OrderPlanRuns(t->dm, 7), QVector<int>{1});
        // 0 stands for no order, so it must not find run 2, which was started with 0.
        QCOMPARE(OrderPlanRuns(t->dm, 0), QVector<int>());
        StopPlanRun(t->dm, 1);
        // Once stopped, a run is no longer reported for its order.
        QCOMPARE(OrderPlanRuns(t->dm, 7), QVector<int>());
    }

    // The due day is the order's date plus the item's turn rate. Lotion of 29 January plus 90 days
    // is 29 April. Soap of 1 March plus 30 days is 31 March, and buying two of them does not
    // lengthen the time.
    void reorderFollowsEachItemsDueDay_data()
    {
        QTest::addColumn<int>("orderId");
        QTest::addColumn<QStringList>("activities");
        // Soap turns every 30 days, the lotion every 90, the brush has no turn rate.
        QTest::newRow("every item due of the contact")
            << 0
            << QStringList{"1|2026-03-10|Reorder: Soap", "1|2026-04-29|Reorder: Lotion", "2|2026-03-31|Reorder: Soap"};
        // Order 10 also holds the brush, which gives no reminder, and the lotion is left out
        // because it belongs to order 11.
        QTest::newRow("the items of one order") << 10 << QStringList{"1|2026-03-10|Reorder: Soap"};
    }
    void reorderFollowsEachItemsDueDay()
    {
        QFETCH(int, orderId);
        QFETCH(QStringList, activities);
        t->exec(QStringLiteral(
            "INSERT INTO item (id, name, turnrate) VALUES (1, 'Soap', 30), (2, 'Lotion', 90), (3, 'Brush', 0);"
            "INSERT INTO orders (id, contact_id, date) VALUES (10, 1, '2026-01-15'), (11, 1, '2026-01-29'), "
            "(12, 2, '2026-03-01');"
            "INSERT INTO order_item (order_id, item_id, qty) VALUES (10, 1, 1), (10, 3, 1), (11, 2, 1), (12, 1, 2)"));
        PlanStep step;
        // The step's note goes in front of the item's name: "Reorder: " and "Soap" make "Reorder:
        // Soap".
        step.note = QStringLiteral("Reorder: ");
        const PlanStart start = StartReorderRuns(t->dm, 2, {1, 2, 3}, orderId, step, Clock::today());
        // The join also asks that the run and the activity name the same contact, so a mix-up
        // between contacts would lose rows.
        QCOMPARE(t->rows(QStringLiteral("SELECT t.contact_id, t.date, t.note FROM tickle t JOIN planactivities a ON "
                                        "a.id = t.id JOIN planruns r ON r.id = a.run_id AND r.contact_id = "
                                        "t.contact_id ORDER BY t.contact_id, t.date")),
                 activities);
        QCOMPARE(start.activities, int(activities.size()));
        QCOMPARE(start.today, 1);  // Soap of 15 January was due 14 February
        // Contact 3 bought nothing: no run for her.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM planruns WHERE contact_id = 3")), QStringList{"0"});
    }

    void hostileNotesAndNamesStayText()
    {
        Plan plan;
        // Spliced into a statement, this name would end the string literal and begin a new
        // command. Reading it back unchanged, with the tickle table still there and three people
        // left, shows that it was stored as a value.
        plan.name = QStringLiteral("x'); DROP TABLE tickle; --");
        plan.steps = {{0, 0, 1, 1, QStringLiteral("Call O'Brien \"now\"; DELETE FROM people"), false, QTime()}};
        plan.id = SavePlan(t->dm, plan);
        StartPlan(t->dm, plan, {3}, 0, Clock::today());
        QCOMPARE(LoadPlan(t->dm, plan.id).name, plan.name);
        QCOMPARE(t->rows(QStringLiteral("SELECT note FROM tickle")), QStringList{plan.steps.first().note});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM people")), QStringList{"3"});
    }
};

QTEST_GUILESS_MAIN(TestPlanStore)
#include "tst_planstore.moc"

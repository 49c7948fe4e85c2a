// The days a plan's steps fall on: months first, then days, across month ends, leap days and
// the turn of the year.
#include "plans/PlanSchedule.h"

#include <QTest>

// Checks the arithmetic that turns a step's months and days into a date, then a whole plan
// scheduled from one start day, and last the sentence that reports a start. StepDay is tried on
// single dates, ScheduleSteps on a plan of two steps that must keep their order and details. The
// functions work on values alone, so no database is needed.
class TestPlanSchedule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepDay_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("2 days across a month end") << QDate(2026, 4, 30) << 0 << 2 << QDate(2026, 5, 2);
        QTest::newRow("14 days across the year end") << QDate(2026, 12, 25) << 0 << 14 << QDate(2027, 1, 8);
        // 16 days are left in January and February has 29, which makes 45; the other 15 lead to 15
        // March. In a common year February gives one day less, so the next row ends on 16 March.
        QTest::newRow("60 days through a leap February") << QDate(2028, 1, 15) << 0 << 60 << QDate(2028, 3, 15);
        QTest::newRow("60 days through a common February") << QDate(2027, 1, 15) << 0 << 60 << QDate(2027, 3, 16);
        QTest::newRow("28 February plus a day in a leap year") << QDate(2028, 2, 28) << 0 << 1 << QDate(2028, 2, 29);
        // A day the target month does not have becomes that month's last day.
        QTest::newRow("a month after 31 January, leap year") << QDate(2028, 1, 31) << 1 << 0 << QDate(2028, 2, 29);
        QTest::newRow("a month after 31 January, common year") << QDate(2027, 1, 31) << 1 << 0 << QDate(2027, 2, 28);
        QTest::newRow("a month after 31 March is 30 April") << QDate(2026, 3, 31) << 1 << 0 << QDate(2026, 4, 30);
        QTest::newRow("a year after a leap day") << QDate(2028, 2, 29) << 12 << 0 << QDate(2029, 2, 28);
        // The 48 months are counted in one go from the start. Going year by year would fall to 28
        // February after the first year and stay there.
        QTest::newRow("four years after a leap day") << QDate(2028, 2, 29) << 48 << 0 << QDate(2032, 2, 29);
        // 31 January plus a month is 28 February, and the day after that is 1 March.
        QTest::newRow("months first, then days") << QDate(2027, 1, 31) << 1 << 1 << QDate(2027, 3, 1);
        QTest::newRow("a month and a day from 30 December") << QDate(2026, 12, 30) << 1 << 1 << QDate(2027, 1, 31);
        QTest::newRow("the start itself") << QDate(2026, 3, 10) << 0 << 0 << QDate(2026, 3, 10);
    }
    void stepDay()
    {
        QFETCH(QDate, start);
        QFETCH(int, months);
        QFETCH(int, days);
        QFETCH(QDate, expected);
        QCOMPARE(StepDay(start, months, days), expected);
    }

    void stepsKeepTheirOrderTypeNoteAndTime()
    {
        Plan plan;
        // After the leading 0 come months, days, activity type, note, whether a time is used, and
        // the time.
        plan.steps = {{0, 0, 2, 1, QStringLiteral("thanks"), false, QTime()},
                      {0, 2, 0, 3, QStringLiteral("visit"), true, QTime(15, 30)}};
        const QVector<PlanActivity> a = ScheduleSteps(plan, QDate(2026, 12, 31));
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.at(0).date, QDate(2027, 1, 2));
        // Each step counts from the start day, not from the step before: 31 December plus two
        // months is cut to 28 February, whereas counting from 2 January would give 2 March.
        QCOMPARE(a.at(1).date, QDate(2027, 2, 28));
        QCOMPARE(a.at(1).typeId, 3);
        QCOMPARE(a.at(1).note, QStringLiteral("visit"));
        QVERIFY(a.at(1).useTime);
        QCOMPARE(a.at(1).time, QTime(15, 30));
    }

    void startTextSaysWhatFellOnToday_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("activities");
        QTest::addColumn<int>("today");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0 << 0 << 0 << "No activities were scheduled.";
        // With nothing moved to today the second sentence is left out.
        QTest::newRow("one") << 1 << 1 << 0 << "1 activity scheduled for 1 contact.";
        // The two sentences choose singular or plural separately: three activities, but one that
        // "was due".
        QTest::newRow("one passed") << 1 << 3 << 1
                                    << "3 activities scheduled for 1 contact. 1 of them was due before today and is "
                                       "scheduled for today.";
        QTest::newRow("a group") << 200 << 600 << 400
                                 << "600 activities scheduled for 200 contacts. 400 of them were due before today "
                                    "and are scheduled for today.";
    }
    void startTextSaysWhatFellOnToday()
    {
        QFETCH(int, runs);
        QFETCH(int, activities);
        QFETCH(int, today);
        QFETCH(QString, text);
        // The values are given as runs, activities and today; the text speaks of the runs as
        // contacts.
        QCOMPARE(PlanStartText({runs, activities, today}), text);
    }
};

QTEST_GUILESS_MAIN(TestPlanSchedule)
#include "tst_planschedule.moc"

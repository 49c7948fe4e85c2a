// The goal arithmetic without a database: weeks, pace, due today, weekly marks, money,
// the wizard's input rules and the rows the preferences ask for.
#include "goals/GoalRules.h"
#include "app/Prefs.h"

#include <QTest>

using namespace Goals;

// The slots share no state. Qt Test pairs a slot with the one of the same name plus _data and runs
// it once for each row, so a new case is normally a new row; the column names there must match the
// QFETCH names.
class TestGoalRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void weekOf_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // 2026-03-10 is a Tuesday.
        QTest::newRow("mid-week") << QDate(2026, 3, 10) << QDate(2026, 3, 8) << QDate(2026, 3, 14);
        // Sunday and Saturday are the inclusive ends of the same period, so a day on either edge
        // must give the same result as the Tuesday between them.
        QTest::newRow("sunday starts") << QDate(2026, 3, 8) << QDate(2026, 3, 8) << QDate(2026, 3, 14);
        QTest::newRow("saturday ends") << QDate(2026, 3, 14) << QDate(2026, 3, 8) << QDate(2026, 3, 14);
        // 31 December 2026 is a Thursday: its week stops at the year's end, the next begins
        // on 1 January.
        QTest::newRow("last days of a year") << QDate(2026, 12, 31) << QDate(2026, 12, 27) << QDate(2026, 12, 31);
        // The calendar week from 27 December 2026 to 2 January 2027 is split into a period of five
        // days and one of two. 2 January is a Saturday and ends the short second part.
        QTest::newRow("first days of a year") << QDate(2027, 1, 2) << QDate(2027, 1, 1) << QDate(2027, 1, 2);
        // 1 January 2023 was a Sunday: no cut.
        QTest::newRow("year starting on sunday") << QDate(2023, 1, 1) << QDate(2023, 1, 1) << QDate(2023, 1, 7);
    }
    void weekOf()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // The parentheses around the Period are needed: the preprocessor does not group by braces,
        // so the comma inside would otherwise count as another macro argument.
        QCOMPARE(WeekOf(day), (Period{first, last}));
    }

    void weeksUpToSplitTheYearEnd()
    {
        // The list runs from oldest to newest and ends with the full week of the given day, here
        // up to 9 January although the day is the 6th. The two parts of the cut week count as
        // separate entries, so three periods cover 14 days, not 21.
        const QVector<Period> weeks = WeeksUpTo(QDate(2027, 1, 6), 3);
        QCOMPARE(weeks, (QVector<Period>{{QDate(2026, 12, 27), QDate(2026, 12, 31)},
                                         {QDate(2027, 1, 1), QDate(2027, 1, 2)},
                                         {QDate(2027, 1, 3), QDate(2027, 1, 9)}}));
    }

    // The pace is 20 % on Sunday and Monday, then 40, 60, 80 and 100 % from Tuesday to Friday, and
    // stays at 100 on Saturday. The amount due is that share of the target, rounded to a whole
    // number, less what is done, and not below zero.
    void dueToday_data()
    {
        QTest::addColumn<int>("dayOfWeek");  // 1 = Sunday
        QTest::addColumn<qint64>("target");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("due");
        QTest::newRow("sunday 60") << 1 << qint64(60) << qint64(0) << qint64(12);
        QTest::newRow("monday 60") << 2 << qint64(60) << qint64(0) << qint64(12);
        // 20 % of 60 is 12, and the 5 already done leave 7.
        QTest::newRow("monday 60, 5 done") << 2 << qint64(60) << qint64(5) << qint64(7);
        QTest::newRow("tuesday 60") << 3 << qint64(60) << qint64(0) << qint64(24);
        QTest::newRow("wednesday 60") << 4 << qint64(60) << qint64(0) << qint64(36);
        QTest::newRow("thursday 60") << 5 << qint64(60) << qint64(0) << qint64(48);
        QTest::newRow("friday 60") << 6 << qint64(60) << qint64(0) << qint64(60);
        QTest::newRow("saturday 60") << 7 << qint64(60) << qint64(0) << qint64(60);
        // The share is rounded before the done count is subtracted: 0.8 becomes 1, and 1 less 1 is
        // 0.
        QTest::newRow("tuesday 2, one done: rounds 0.8 up to 1") << 3 << qint64(2) << qint64(1) << qint64(0);
        QTest::newRow("monday 3: 0.6 rounds to 1") << 2 << qint64(3) << qint64(0) << qint64(1);
        // With the row above this fixes rounding to the nearest number: 0.6 goes up to 1, while
        // 1.4 goes down to 1. Rounding up throughout would give 2 here.
        QTest::newRow("monday 7: 1.4 rounds to 1") << 2 << qint64(7) << qint64(0) << qint64(1);
        QTest::newRow("target 0 still asks for 1") << 4 << qint64(0) << qint64(0) << qint64(1);
        QTest::newRow("target 0, one done") << 4 << qint64(0) << qint64(1) << qint64(0);
        // The share is 2 and 9 are done; the difference of -7 is shown as 0.
        QTest::newRow("ahead of pace is never negative") << 2 << qint64(10) << qint64(9) << qint64(0);
    }
    void dueToday()
    {
        QFETCH(int, dayOfWeek);
        QFETCH(qint64, target);
        QFETCH(qint64, done);
        QFETCH(qint64, due);
        // DueToday takes a percentage, not a day, so the weekday goes through PacePercent first.
        // The rows thus test both functions together.
        QCOMPARE(DueToday(target, PacePercent(dayOfWeek), done), due);
    }

    // The same rule in cents, with the pace given directly as a percentage. The share is rounded
    // to a cent and not to a whole currency unit.
    void dueTodayCents_data()
    {
        QTest::addColumn<int>("pace");
        QTest::addColumn<qint64>("goal");
        QTest::addColumn<qint64>("week");
        QTest::addColumn<qint64>("due");
        // 60 % of 100000 cents is 60000, less 30000 sold leaves 30000.
        QTest::newRow("wednesday 1000, 300 sold") << 60 << qint64(100000) << qint64(30000) << qint64(30000);
        QTest::newRow("not rounded to whole units") << 20 << qint64(1250) << qint64(0) << qint64(250);
        // 40 % of 1234567 is 493826.8 cents, rounded to 493827.
        QTest::newRow("share in cents") << 40 << qint64(1234567) << qint64(0) << qint64(493827);
        // The minimum of 100 cents applies to the share and not to the goal: a goal raised to 100
        // would give 60 at this pace.
        QTest::newRow("goal 0 asks for one unit") << 60 << qint64(0) << qint64(0) << qint64(100);
        QTest::newRow("ahead") << 60 << qint64(100000) << qint64(90000) << qint64(0);
        // The full pace must return the largest goal unchanged, so the multiplication by the
        // percentage must stay within 64 bits.
        QTest::newRow("largest goal") << 100 << kMaxAmountCents << qint64(0) << kMaxAmountCents;
    }
    void dueTodayCents()
    {
        QFETCH(int, pace);
        QFETCH(qint64, goal);
        QFETCH(qint64, week);
        QFETCH(qint64, due);
        QCOMPARE(DueTodayCents(goal, pace, week), due);
    }

    // Two figures are tested. The percentage compares the total with the whole week's goal; the
    // mark compares it with the goal to date, which is the goal times the pace. Progress up to 35
    // is red, 36 to 75 yellow, and from 76 green.
    void weeklyCount_data()
    {
        QTest::addColumn<int>("pace");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("mark");
        // The marks are stored as int, the type of the mark column, and the test converts the
        // result in the same way.
        const int red = int(Mark::Red), yellow = int(Mark::Yellow), green = int(Mark::Green);
        // Tuesday (40 %), target 10: the goal to date is 4.
        QTest::newRow("40 % on tuesday is green") << 40 << "10"
                                                  << "4"
                                                  << "40 %" << green;
        // The goal to date is 40, and 30 of 40 is 75, the last yellow value. The percentage shown
        // is still 30, measured against the full goal of 100.
        QTest::newRow("progress 75 is yellow") << 40 << "100"
                                               << "30"
                                               << "30 %" << yellow;
        // At full pace the goal to date equals the goal, so 19 of 25 gives 76 for both figures,
        // the first green value.
        QTest::newRow("progress 76 is green") << 100 << "25"
                                              << "19"
                                              << "76 %" << green;
        QTest::newRow("progress 36 is yellow") << 100 << "25"
                                               << "9"
                                               << "36 %" << yellow;
        // 7 of 20 is 35, the last red value; the row above, with 9 of 25, gives 36 and is the
        // first yellow one.
        QTest::newRow("progress 35 is red") << 100 << "20"
                                            << "7"
                                            << "35 %" << red;
        QTest::newRow("nothing done") << 60 << "5"
                                      << "0"
                                      << "0 %" << red;
        // 20 % of 3 is 0.6, which truncates to 0 and is raised to 1 so that it can be a divisor.
        // One done is then 100 % of the goal to date and green, though a third of the week's goal.
        // DueToday rounds its share instead.
        QTest::newRow("goal to date truncated, at least 1") << 20 << "3"
                                                            << "1"
                                                            << "33 %" << green;
        QTest::newRow("empty goal counts as 1") << 100 << ""
                                                << "2"
                                                << "200 %" << green;
        QTest::newRow("empty total counts as 0") << 100 << "4"
                                                 << ""
                                                 << "0 %" << red;
        QTest::newRow("goal 0 counts as 1") << 100 << "0"
                                            << "1"
                                            << "100 %" << green;
        // Text that is not a whole number gives 0 % and red, whichever of the two inputs it is in.
        // An empty text is not treated this way: it counts as 1 for the goal and 0 for the total.
        QTest::newRow("letters give 0 % and red") << 100 << "ab"
                                                  << "9"
                                                  << "0 %" << red;
        QTest::newRow("a fraction gives 0 % and red") << 100 << "4"
                                                      << "1.5"
                                                      << "0 %" << red;
        // A negative total is calculated as it stands and not raised to 0: -2 of 4 is -50 %.
        QTest::newRow("negative total") << 100 << "4"
                                        << "-2"
                                        << "-50 %" << red;
    }
    void weeklyCount()
    {
        QFETCH(int, pace);
        QFETCH(QString, goal);
        QFETCH(QString, total);
        QFETCH(QString, percent);
        QFETCH(int, mark);
        const WeeklyFigure f = WeeklyCount(goal, total, pace);
        QCOMPARE(f.percentText(), percent);
        QCOMPARE(int(f.mark), mark);
    }

    // The percent column is sales against the whole goal; progress is sales against the goal to
    // date. The first row has 30000 of 100000, which is 30, and 30000 of 60000, which is 50.
    void weeklyMoney_data()
    {
        QTest::addColumn<int>("pace");
        QTest::addColumn<qint64>("goal");
        QTest::addColumn<qint64>("sales");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<qint64>("progress");
        QTest::newRow("wednesday 1000, 300 sold") << 60 << qint64(100000) << qint64(30000) << qint64(30) << qint64(50);
        // 20 % of 1250 is 250 cents, and 300 of 250 is 120. Cutting the goal to date to whole
        // units would leave 200 and give 150.
        QTest::newRow("goal to date not truncated") << 20 << qint64(1250) << qint64(300) << qint64(24) << qint64(120);
        QTest::newRow("goal to date of 7.40") << 40 << qint64(1850) << qint64(555) << qint64(30) << qint64(75);
        // The goal to date is 100 cents even at a pace of 60; 60 % of a one-unit goal would be 60
        // cents and give a progress above 400.
        QTest::newRow("no goal counts as one unit") << 60 << qint64(0) << qint64(250) << qint64(250) << qint64(250);
        // The goal to date is a fifth of the goal, so progress is 500. The intermediate products
        // must hold the largest amount times a percentage without overflow.
        QTest::newRow("largest goal, largest sales")
            << 20 << kMaxAmountCents << kMaxAmountCents << qint64(100) << qint64(500);
    }
    void weeklyMoney()
    {
        QFETCH(int, pace);
        QFETCH(qint64, goal);
        QFETCH(qint64, sales);
        QFETCH(qint64, percent);
        QFETCH(qint64, progress);
        const WeeklyFigure f = WeeklyMoney(goal, sales, pace);
        QCOMPARE(f.percent, percent);
        QCOMPARE(f.progress, progress);
        // The mark is checked against MarkFor so that the limits are not repeated here;
        // weeklyCount fixes them with rows on both sides of each.
        QCOMPARE(f.mark, MarkFor(progress));
    }

    void money_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole") << "1000" << true << qint64(100000);
        QTest::newRow("two decimals") << "1250.50" << true << qint64(125050);
        QTest::newRow("one decimal") << "1250.5" << true << qint64(125050);
        // 0.125 is 12.5 cents, and the half cent is rounded up to 13.
        QTest::newRow("third decimal rounds") << "0.125" << true << qint64(13);
        QTest::newRow("leading dot") << ".75" << true << qint64(75);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
        // ParseMoney refuses a sign, while the amount box of the wizard drops it and keeps the
        // digits.
        QTest::newRow("sign") << "-5" << false << qint64(0);
        QTest::newRow("exponent") << "1e12" << false << qint64(0);
    }
    void money()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, cents);
        qint64 value = 0;
        QCOMPARE(ParseMoney(text, &value), ok);
        // The parsed value is compared on success alone; the cents in the refused rows are
        // placeholders for the column.
        if (ok)
            QCOMPARE(value, cents);
    }

    void moneyText()
    {
        QCOMPARE(MoneyText(0), QStringLiteral("$0.00"));
        QCOMPARE(MoneyText(30000), QStringLiteral("$300.00"));
        QCOMPARE(MoneyText(123456789), QStringLiteral("$1,234,567.89"));
        // A negative amount is shown in parentheses, without a minus sign.
        QCOMPARE(MoneyText(-505), QStringLiteral("($5.05)"));
    }

    // The three boxes clean differently. The target box replaces bad input with 0 and gives no
    // beep. The amount and rate boxes beep when they had to change the text; input they accept
    // comes back as typed, so 300 is not turned into 300.00.
    void wizardBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("beep");
        QTest::newRow("target letters") << "target"
                                        << "12a"
                                        << "0" << false;
        QTest::newRow("target negative") << "target"
                                         << "-5"
                                         << "0" << false;
        // An empty box stays empty and is not turned into 0, unlike letters or a negative number.
        QTest::newRow("target empty stays") << "target"
                                            << ""
                                            << "" << false;
        QTest::newRow("target digits") << "target"
                                       << "60"
                                       << "60" << false;
        // The currency sign and the thousands comma are removed and the decimals kept. The text
        // changed, so there is a beep.
        QTest::newRow("amount with symbols") << "amount"
                                             << "$1,250.50"
                                             << "1250.50" << true;
        QTest::newRow("amount plain") << "amount"
                                      << "300"
                                      << "300" << false;
        QTest::newRow("amount empty") << "amount"
                                      << ""
                                      << "" << false;
        QTest::newRow("amount negative loses its sign") << "amount"
                                                        << "-40"
                                                        << "40" << true;
        // Here no character can simply be dropped to leave a number, so the whole entry becomes 0.
        QTest::newRow("amount not a number") << "amount"
                                             << "1.2.3"
                                             << "0" << true;
        // The upper limit itself is accepted without a beep; the next row, above it, is cut back
        // to the limit with one.
        QTest::newRow("amount of a trillion") << "amount"
                                              << "1000000000000"
                                              << "1000000000000" << false;
        QTest::newRow("amount above a trillion") << "amount"
                                                 << "99999999999999999"
                                                 << "1000000000000" << true;
        // A rate above 100 is cut to 100 with a beep, however far above it is.
        QTest::newRow("rate 150") << "rate"
                                  << "150"
                                  << "100" << true;
        QTest::newRow("rate 250") << "rate"
                                  << "250"
                                  << "100" << true;
        QTest::newRow("rate 0") << "rate"
                                << "0"
                                << "0" << false;
        QTest::newRow("rate 12.5") << "rate"
                                   << "12.5"
                                   << "12.5" << false;
        QTest::newRow("rate negative") << "rate"
                                       << "-20"
                                       << "20" << true;
    }
    void wizardBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(bool, beep);
        // CleanTarget has no beep argument, so for the target rows this stays false, as their beep
        // column expects.
        bool beeped = false;
        // A box name other than target or amount goes to CleanRate.
        if (box == QLatin1String("target"))
            QCOMPARE(CleanTarget(typed), result);
        else if (box == QLatin1String("amount"))
            QCOMPARE(CleanAmount(typed, &beeped), result);
        else
            QCOMPARE(CleanRate(typed, &beeped), result);
        QCOMPARE(beeped, beep);
    }

    void itemsFollowThePreferences()
    {
        TPrefs prefs;
        prefs.Set(QStringLiteral("UseFaceContacts"), QStringLiteral("Yes"));
        // The lower-case value must not switch the row on: Phone Calls is missing from the
        // expected list below.
        prefs.Set(QStringLiteral("UsePhoneCalls"), QStringLiteral("yes"));  // flags compare exactly
        prefs.Set(QStringLiteral("UseReferrals"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("UseParties"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("UseOtherA2"), QStringLiteral("Yes"));
        // A custom activity takes its name and target from the preferences. The apostrophe must
        // come through unchanged.
        prefs.Set(QStringLiteral("OtherActivity2Name"), QStringLiteral("Tom's visits"));
        prefs.Set(QStringLiteral("OtherActivity2Goal"), QStringLiteral("4"));
        prefs.Set(QStringLiteral("UseNewProspects"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("UseNewAssociates"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("UseSalesClosed"), QStringLiteral("Yes"));
        prefs.Set(QStringLiteral("SalesClosed"), QStringLiteral("7"));
        QStringList acts;
        // Name, id and target are joined into one string so that a single comparison covers
        // content and order. Items without a target in the preferences end in an empty part, as in
        // Referrals/12/.
        for (const GoalItem &i : ActivityItems(prefs))
            acts << QStringLiteral("%1/%2/%3").arg(i.name).arg(i.id).arg(i.target);
        // The expected order is alphabetical by name, not by id: 3, 6, 12, 10. The custom activity
        // is sorted in among the built-in ones by its own name.
        QCOMPARE(acts, (QStringList{"Face Contacts/3/", "Product Parties/6/", "Referrals/12/", "Tom's visits/10/4"}));
        QStringList inds;
        for (const GoalItem &i : IndicatorItems(prefs))
            inds << QStringLiteral("%1/%2/%3").arg(i.name).arg(i.id).arg(i.target);
        // Also by name, although the ids run 2, 0, 3. An id of 0 is a valid indicator here and
        // must not be taken for a missing one.
        QCOMPARE(inds, (QStringList{"New Associates/2/", "New Prospects/0/", "Sales Closed/3/7"}));
        QCOMPARE(ResultsName(prefs), QStringLiteral("Personal Income"));
        // Personal Income is the result name while this flag is unset; setting it changes the name
        // on the next call with the same preferences object.
        prefs.Set(QStringLiteral("TotalRevenue"), QStringLiteral("Yes"));
        QCOMPARE(ResultsName(prefs), QStringLiteral("Total Revenue"));
    }
};

// The guiless main creates a core application without a window system, so this test can run where
// there is no display.
QTEST_GUILESS_MAIN(TestGoalRules)
#include "tst_goalrules.moc"

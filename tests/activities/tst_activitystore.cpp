// The activity store: calendar rules, the tickler and contact lists, the texts, counts,
// unscheduled activities, birthdays and anniversaries, and deadlines.
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "data/OccasionDays.h"
#include "data/TickleListPages.h"
#include "tests/support/TestHarness.h"

#include <QTest>

namespace {
// A local date and time, 09:00 unless a test needs an edge such as midnight or one second past it.
QDateTime at(int y, int m, int d, int h = 9, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
// Keeps the order of the rows, so comparing the joined text checks the sorting as well as which
// rows are there. An empty list gives an empty string.
QString ids(const QVector<TickleRow> &rows)
{
    QStringList out;
    for (const TickleRow &r : rows)
        out << QString::number(r.id);
    return out.join(QLatin1Char(','));
}
// The indexes 0 .. n - 1 read forwards, backwards, and from the middle out.
QVector<QVector<int>> readingOrders(int n)
{
    QVector<QVector<int>> orders(3);
    for (int i = 0; i < n; ++i) {
        orders[0] << i;
        orders[1] << n - 1 - i;
        // Starts in the middle and wraps round to the front: n = 5 gives 2, 3, 4, 0, 1, so one
        // step jumps from the last row back to the first. With n = 0 the loop does not run and
        // there is no division by zero.
        orders[2] << (n / 2 + i) % n;
    }
    return orders;
}
}  // namespace

// Runs the activity queries of the data module against a small database filled by each test, and
// compares texts, ids or whole rows. Tests that depend on another day than the usual one move the
// clock before they load, since the loading calls take no date. The two paged readers are checked
// against the plain full lists, which serve as the reference.
class TestActivityStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // Contacts 2 (Adams, Ann) and 3 (Brown, Bob); the clock stands at Tuesday 2026-03-10 09:00.
    void contacts()
    {
        // Al's last name is left empty on purpose: occasionNamesAndGifts expects him to be listed
        // under Ann's. Bob has no second person.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname, c2_fname, c2_lname) VALUES "
                               "(2, 'Adams', 'Ann', 'Al', ''), (3, 'Brown', 'Bob', '', '')"));
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row, so each starts
    // with its own DmTest and ids such as 20 can be used again in another test.
    void init() { t = std::make_unique<DmTest>(); }
    void cleanup() { t.reset(); }

    void weeksAndMonths_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("weekFrom");
        QTest::addColumn<QDate>("weekTo");
        QTest::addColumn<QDate>("monthTo");
        // A week runs from Sunday to Saturday, so the first two rows test both ends of the same
        // week, 8 to 14 March.
        QTest::newRow("Sunday starts the week")
            << QDate(2026, 3, 8) << QDate(2026, 3, 8) << QDate(2026, 3, 14) << QDate(2026, 3, 31);
        QTest::newRow("Saturday ends it")
            << QDate(2026, 3, 14) << QDate(2026, 3, 8) << QDate(2026, 3, 14) << QDate(2026, 3, 31);
        // 31 December 2026 is a Thursday. The full week would run to Saturday 2 January, but it
        // stops with the year; the next row holds the other part, 1 and 2 January.
        QTest::newRow("31 December: cut at the year")
            << QDate(2026, 12, 31) << QDate(2026, 12, 27) << QDate(2026, 12, 31) << QDate(2026, 12, 31);
        QTest::newRow("1 January: cut at the year")
            << QDate(2027, 1, 1) << QDate(2027, 1, 1) << QDate(2027, 1, 2) << QDate(2027, 1, 31);
        // Only the turn of the year cuts a week. This one runs on from February into March, while
        // the month ends on the leap day.
        QTest::newRow("29 February") << QDate(2028, 2, 29) << QDate(2028, 2, 27) << QDate(2028, 3, 4)
                                     << QDate(2028, 2, 29);
    }
    void weeksAndMonths()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, weekFrom);
        QFETCH(QDate, weekTo);
        QFETCH(QDate, monthTo);
        QCOMPARE(WeekOf(day).from, weekFrom);
        QCOMPARE(WeekOf(day).to, weekTo);
        // The first day needs no data column, because a month starts on the 1st whatever the day
        // asked for.
        QCOMPARE(MonthOf(day).from, QDate(day.year(), day.month(), 1));
        QCOMPARE(MonthOf(day).to, monthTo);
    }

    void status_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("status");
        const QDate due(2026, 3, 10);
        // All rows use the due date 10 March, and the age counts from the midnight that begins it.
        // Through 23:59 of that day the status is 3, from 11 March 00:00 (one day) it is 4, and 17
        // March 00:00 (exactly seven days) is still 4. One second more gives 5.
        QTest::newRow("due today") << QDateTime(due, QTime(23, 59)) << 3;
        QTest::newRow("due tomorrow") << at(2026, 3, 9) << 3;
        QTest::newRow("one day at midnight") << at(2026, 3, 11, 0) << 4;
        QTest::newRow("seven days at midnight") << at(2026, 3, 17, 0) << 4;
        QTest::newRow("seven days and a second") << at(2026, 3, 17, 0, 0, 1) << 5;
    }
    void status()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, status);
        QCOMPARE(TickleStatus(QDate(2026, 3, 10), now), status);
    }

    void texts()
    {
        QCOMPARE(FirstNoteLine(QStringLiteral("  first line\r\nsecond ")), QStringLiteral("first line"));
        // A note is plain text: markup and quotation marks come back as they were typed.
        QCOMPARE(FirstNoteLine(QStringLiteral("<b>\"quoted\"</b>")), QStringLiteral("<b>\"quoted\"</b>"));
        QCOMPARE(DaysLeft(QDate(2026, 3, 11), QDate(2026, 3, 10)), 1);
        // The due date comes first and today second, so an overdue date gives a negative number: 3
        // March seen from 10 March is -7.
        QCOMPARE(DaysLeft(QDate(2026, 3, 3), QDate(2026, 3, 10)), -7);
    }

    // The first line of a note: trimmed, then cut at its first line break of either kind.
    void firstNoteLine_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("first");
        QTest::newRow("one line") << QStringLiteral("call back") << QStringLiteral("call back");
        QTest::newRow("line feed alone") << QStringLiteral("a\nb") << QStringLiteral("a");
        // The earliest break of either kind ends the line. Looking for the line feed first would
        // give \"a\" and \"b\" together.
        QTest::newRow("carriage return alone") << QStringLiteral("a\rb\nc") << QStringLiteral("a");
        // Trimming has to come before the cut. Cutting first would stop at the leading break and
        // give an empty line.
        QTest::newRow("breaks before the text") << QStringLiteral("\r\n\n  text\r\nmore") << QStringLiteral("text");
        // The trim works on the whole note and not on the line cut from it, so the blank before
        // the break stays, as do the two blanks between the words.
        QTest::newRow("blank inside the first line")
            << QStringLiteral("two  words \nx") << QStringLiteral("two  words ");
        QTest::newRow("only blanks and breaks") << QStringLiteral(" \r\n\t ") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void firstNoteLine()
    {
        QFETCH(QString, note);
        QFETCH(QString, first);
        QCOMPARE(FirstNoteLine(note), first);
    }

    void nextAndLastContact()
    {
        contacts();
        // A contact without activities gets a fixed text from both calls, not an empty string.
        QCOMPARE(t->dm.GetNextContact(2), QStringLiteral("No Activities Scheduled"));
        QCOMPARE(t->dm.GetLastContact(2), QStringLiteral("No Activities on File"));
        // An unscheduled activity belongs to no contact and never gives either text.
        t->dm.AdjustUnscheduled(1, 1);
        // Rows 10 and 11 are open and differ in useTime: row 10 has a time that must not be shown.
        // Rows 12 and 13 are completed. Row 12 was done a day later than row 13 but has the lower
        // id, so only sorting by donedate gives the expected last contact.
        t->exec(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                               "donedate, useTime, time) VALUES "
                               "(10, 2, 1, 0, 0, '2026-03-10', NULL, 0, '08:00:00'),"
                               "(11, 3, 3, 0, 0, '2026-03-09', NULL, 1, '14:30:00'),"
                               "(12, 2, 2, 1, 1, '2026-03-01', '2026-03-05', 0, NULL),"
                               "(13, 2, 4, 1, 0, '2026-02-01', '2026-03-04', 0, NULL)"));
        // Unscheduled activities are stored under contact 0, so asking for that contact must not
        // turn one up.
        QCOMPARE(t->dm.GetNextContact(0), QStringLiteral("No Activities Scheduled"));
        // Due today: not "Originally due"; the time of a row that is not time-sensitive is left out.
        QCOMPARE(t->dm.GetNextContact(2), QStringLiteral("03/10/2026 - Phone"));
        // Due yesterday, time-sensitive.
        QCOMPARE(t->dm.GetNextContact(3), QStringLiteral("Today (Originally due 03/09/2026 ")
                                              + LongTimeText(QTime(14, 30)) + QStringLiteral(") - Face to Face"));
        // The expected text above is built with LongTimeText too, so this checks separately that
        // the helper does show the minutes.
        QVERIFY(LongTimeText(QTime(14, 30)).contains(QStringLiteral("30")));
        // The latest completion, priority notes included.
        QCOMPARE(t->dm.GetLastContact(2), QStringLiteral("03/05/2026 - Email"));
    }

    void tickleListByView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // Rows: 20 due last month, 21 due today, 22 due Saturday this week, 23 due next week,
        // 24 due next month, 25 a note written today, 26 completed yesterday, 27 a priority
        // note today, 28 an unscheduled activity today, 29 of a deleted contact.
        QTest::newRow("All") << int(ViewAll) << at(2026, 3, 10) << "20,21,25,22,23,24";
        QTest::newRow("Today") << int(ViewToday) << at(2026, 3, 10) << "20,21,25";
        // The week ends on Saturday 14 March, so row 22 is the last one in and row 23, due on
        // Sunday the 15th, is out. In the month view row 23 comes in, and row 24, due 1 April,
        // stays out.
        QTest::newRow("This Week") << int(ViewThisWeek) << at(2026, 3, 10) << "20,21,25,22";
        QTest::newRow("This Month") << int(ViewThisMonth) << at(2026, 3, 10) << "20,21,25,22,23";
        // Next day: the note of the 10th is no longer listed.
        QTest::newRow("Today, a day later") << int(ViewToday) << at(2026, 3, 11) << "20,21";
    }
    void tickleListByView()
    {
        QFETCH(int, view);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        contacts();
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) VALUES "
            "(20, 2, 1, 0, 0, '2026-02-10', NULL), (21, 3, 2, 0, 0, '2026-03-10', NULL),"
            "(22, 2, 3, 0, 0, '2026-03-14', NULL), (23, 3, 1, 0, 0, '2026-03-15', NULL),"
            "(24, 2, 1, 0, 0, '2026-04-01', NULL), (25, 3, 8, 1, 0, '2026-03-10', '2026-03-10'),"
            "(26, 2, 1, 1, 0, '2026-03-09', '2026-03-09'), (27, 2, 8, 1, 1, '2026-03-10', '2026-03-10'),"
            "(28, 0, 1, 1, 0, '2026-03-10', '2026-03-10'), (29, 99, 1, 0, 0, '2026-03-01', NULL)"));
        // The clock must be set before the load, which takes its idea of today from there.
        Clock::setNow(now);
        const QVector<TickleRow> rows = t->dm.LoadTickleList(view);
        QCOMPARE(ids(rows), expected);
        // Row 20 leads every expected list, so these checks of the joined name and type hold for
        // each data row.
        const TickleRow &first = rows.first();
        QCOMPARE(first.lastName, QStringLiteral("Adams"));
        QCOMPARE(first.firstName, QStringLiteral("Ann"));
        QCOMPARE(first.typeName, QStringLiteral("Phone"));
        QCOMPARE(first.contactId, 2);
        QVERIFY(!first.completed);
        // Row 25 is the only completed row that a view lists; where it is absent, all rows must be
        // open.
        for (const TickleRow &r : rows)
            QCOMPARE(r.completed, r.id == 25);
    }

    // The tickler reads its activities a stretch of due dates at a time, in any order of
    // rows; what it reads must be the full list, row for row. With and without an activity
    // of a deleted contact or of an unknown type (which must never be counted).
    void tickleRowsReadByDueDateEqualTheFullList_data()
    {
        QTest::addColumn<bool>("orphans");
        QTest::newRow("every contact and type exists") << false;
        QTest::newRow("a deleted contact and an unknown type") << true;
    }
    void tickleRowsReadByDueDateEqualTheFullList()
    {
        QFETCH(bool, orphans);
        contacts();
        // 200 open rows over 40 days around today, a due date held by more rows than a page,
        // rows without a date or with one no calendar has, today's completed rows (one of an
        // old due date), a priority row and yesterday's completion.
        t->exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) "
            "SELECT 100 + i, 2 + i % 2, 1 + i % 7, 0, 0, date('2026-02-20', '+' || (i % 40) || ' days'), NULL FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90) "
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) "
            "SELECT 400 + i, 3, 2, 0, 0, '2026-03-10', NULL FROM n;"
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) VALUES "
            "(20, 2, 1, 0, 0, NULL, NULL), (21, 3, 1, 0, 0, '', NULL), (22, 2, 1, 0, 0, '2026-02-30', NULL),"
            "(23, 2, 8, 1, 0, '2026-03-10', '2026-03-10'), (24, 3, 1, 1, 0, '2025-12-01', '2026-03-10'),"
            "(25, 2, 8, 1, 1, '2026-03-10', '2026-03-10'), (26, 2, 1, 1, 0, '2026-03-09', '2026-03-09'),"
            "(27, 2, 1, 0, 1, '2026-03-05', NULL)"));
        // Contact 99 and type 77 do not exist. Row 32 is a completed row of the missing contact,
        // so both kinds of row are covered.
        if (orphans)
            t->exec(
                QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date) VALUES "
                               "(30, 99, 1, 0, 0, '2026-03-01'), (31, 2, 77, 0, 0, '2026-03-02'),"
                               "(32, 99, 1, 1, 0, '2026-03-10')"));
        // Confirms that the data row really set up its case, before the lists are compared.
        QCOMPARE(t->dm.HasOrphanActivities(), orphans);
        // Packs the compared columns of a row into one string, so a difference in a name, type or
        // date shows up and not only a wrong id.
        auto text = [](const TickleRow &r) {
            return QStringLiteral("%1 %2 %3, %4 %5 %6 %7 %8")
                .arg(r.id)
                .arg(r.completed)
                .arg(r.lastName, r.firstName, r.date.toString(Qt::ISODate))
                .arg(r.typeId)
                .arg(r.typeName)
                .arg(r.contactId);
        };
        for (int view : {int(ViewToday), int(ViewThisWeek), int(ViewThisMonth), int(ViewAll)}) {
            QStringList full;
            for (const TickleRow &r : t->dm.LoadTickleList(view))
                full << text(r);
            const int n = int(full.size());
            // Guards against a list too short to test reading in stretches. Even the Today view
            // has at least 185 rows: 19 due dates with five rows each up to 10 March, and the 90
            // that share that date.
            QVERIFY(n > 64);
            for (const QVector<int> &order : readingOrders(n)) {
                // A new reader for every order, so nothing read in one order can help or hide a
                // mistake in the next.
                TickleListPages pages(t->dm, view, Clock::today());
                QCOMPARE(pages.count(), n);
                QStringList paged(n);
                for (int i : order) {
                    const TickleRow *r = pages.at(i);
                    QVERIFY(r);
                    // Stored under its own index, so the finished list is the same for every
                    // reading order. The row is turned into text at once and no pointer is kept
                    // across calls.
                    paged[i] = text(*r);
                }
                QCOMPARE(paged, full);
            }
        }
    }

    void contactListsAndNotes()
    {
        contacts();
        // Rows 30 and 31 share a due date, and the later id has the earlier time, so the expected
        // 31 before 30 comes from the time. Row 33 is a priority note, row 34 was completed on an
        // earlier day and row 35 belongs to Brown: none of them may be among Ann's activities.
        t->exec(
            QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, "
                           "note, attach, time) "
                           "VALUES (30, 2, 1, 0, 0, '2026-03-12', NULL, ' call back' || char(13) || char(10) || 'about "
                           "the order', '', '10:00:00'),"
                           "(31, 2, 2, 0, 0, '2026-03-12', NULL, '', '', '09:00:00'),"
                           "(32, 2, 8, 1, 0, '2026-03-10', '2026-03-10', 'written today', '/tmp/a file ü.txt', NULL),"
                           "(33, 2, 8, 1, 1, '2026-03-10', '2026-03-10', 'priority today', '/tmp/p.txt', NULL),"
                           "(34, 2, 1, 1, 0, '2026-03-01', '2026-03-02', 'older', '', NULL),"
                           "(35, 3, 1, 0, 0, '2026-03-12', NULL, '', '', NULL)"));
        const QVector<ContactActivityRow> acts = t->dm.LoadContactActivities(2);
        QStringList got;
        for (const auto &a : acts)
            got << QString::number(a.id);
        // Open ones by date then time, and today's completed non-priority row.
        QCOMPARE(got.join(QLatin1Char(',')), QStringLiteral("32,31,30"));
        // The last row is 30, whose stored note has a leading blank and a two-character line
        // break.
        QCOMPARE(FirstNoteLine(acts.last().note), QStringLiteral("call back"));

        const QVector<NoteRow> priority = t->dm.LoadPriorityNotes(2);
        QCOMPARE(priority.size(), 1);
        QCOMPARE(priority[0].id, 33);
        const QVector<NoteRow> notes = t->dm.LoadAccountNotes(2);
        // Account notes are the completed rows that are not priority notes, here 32 and 34. Open
        // rows 30 and 31 are left out.
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].id, 32);  // latest first
        QCOMPARE(notes[0].typeName, QStringLiteral("Other - See Notes"));
        QCOMPARE(notes[0].attach, QStringLiteral("/tmp/a file ü.txt"));
        QCOMPARE(t->dm.GetTickleAttachment(32), QStringLiteral("/tmp/a file ü.txt"));
        // An id that does not exist gives an empty path and no error.
        QCOMPARE(t->dm.GetTickleAttachment(999), QString());

        // Takes all of the contact's rows, whether open, completed or priority, and leaves Brown's
        // row 35 alone.
        t->dm.DeleteContactTickles(2);
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM tickle ORDER BY id")), QStringList{"35"});
    }

    void counts()
    {
        // Wednesday 2026-12-30: the week is cut at the turn of the year.
        Clock::setNow(at(2026, 12, 30));
        // The week is 27 to 31 December. For type 1 it counts rows 40, 41 and 42, so priority rows
        // and rows of contact 0 count too. Row 43 is a day too early, row 44 is open and row 45
        // has another type.
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, donedate) VALUES "
            "(40, 2, 1, 1, 0, '2026-12-27'), (41, 2, 1, 1, 1, '2026-12-30'), (42, 0, 1, 1, 0, '2026-12-30'),"
            "(43, 2, 1, 1, 0, '2026-12-26'), (44, 2, 1, 0, 0, NULL), (45, 2, 2, 1, 0, '2026-12-30')"));
        QCOMPARE(t->dm.CountDoneThisWeek(1), 3);
        // Today's two rows of type 1 are split by contact: row 41 has one and is scheduled, row 42
        // has contact 0 and is unscheduled.
        QCOMPARE(t->dm.CountDoneTodayScheduled(1), 1);
        QCOMPARE(t->dm.CountDoneTodayUnscheduled(1), 1);
        t->exec(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, donedate) VALUES "
                               "(46, 2, 1, 1, '2027-01-01')"));
        Clock::setNow(at(2027, 1, 1));
        // The week is now 1 and 2 January, so only row 46 is counted, although rows 41 and 42 were
        // done just two days before.
        QCOMPARE(t->dm.CountDoneThisWeek(1), 1);  // 31 December and 1 January never share a week
    }

    void adjustUnscheduled_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("left");
        QTest::newRow("add two") << 2 << 5;
        QTest::newRow("remove two of three") << -2 << 1;
        // Asking for more than there are stops at zero: 3 - 5 leaves 0 and does not fail.
        QTest::newRow("remove more than exist") << -5 << 0;
    }
    void adjustUnscheduled()
    {
        QFETCH(int, delta);
        QFETCH(int, left);
        // Starts from an empty table, so this call makes the three rows that delta then adds to or
        // takes from.
        t->dm.AdjustUnscheduled(5, 3);
        // Yesterday's and another type's rows are never touched.
        t->exec(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, donedate) VALUES "
                               "(900, 0, 5, 1, '2026-03-09'), (901, 0, 6, 1, '2026-03-10')"));
        // With delta -5 more rows are asked for than exist, which is when a removal that ignored
        // the type or the day would reach rows 900 and 901.
        t->dm.AdjustUnscheduled(5, delta);
        QCOMPARE(t->dm.CountDoneTodayUnscheduled(5), left);
        QCOMPARE(t->dm.CountDoneTodayUnscheduled(6), 1);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE donedate = '2026-03-09'")),
                 QStringList{"1"});
        // DISTINCT folds the rows into one line if all are alike: contact 0, completed, no
        // priority, dated today. With none left the query gives no line at all.
        QCOMPARE(t->rows(QStringLiteral("SELECT DISTINCT contact_id, completed, priority, date FROM tickle "
                                        "WHERE tickletype_id = 5 AND donedate = '2026-03-10'")),
                 left ? QStringList{"0|1|0|2026-03-10"} : QStringList());
        // No unscheduled activity shows in the tickler, not even in its widest view.
        QVERIFY(t->dm.LoadTickleList(ViewAll).isEmpty());
    }

    void occasions_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");  // kind:contact:date
        // The 2 stands for the contact record, so Ann's and Al's birthdays both read B:2 and only
        // the date tells them apart.
        QTest::newRow("Today") << int(ViewToday) << at(2026, 3, 10) << "B:2:2026-03-10";
        QTest::newRow("This Week") << int(ViewThisWeek) << at(2026, 3, 10) << "B:2:2026-03-10,A:2:2026-03-12";
        // 2027 has no 29 February, so Bob's birthday is listed on the 28th. The row for 1 March
        // checks that it is not moved forward or listed twice.
        QTest::newRow("29 February on the 28th") << int(ViewToday) << at(2027, 2, 28) << "B:3:2027-02-28";
        QTest::newRow("29 February in a leap year") << int(ViewThisMonth) << at(2028, 2, 1) << "B:3:2028-02-29";
        QTest::newRow("not on 1 March") << int(ViewToday) << at(2027, 3, 1) << "";
        // From 1 December 2026 the list looks a year ahead and gives each occasion once, at its
        // next date. Al's birthday, 30 November, was the day before, so it comes last, in 2027.
        QTest::newRow("All crosses the year")
            << int(ViewAll) << at(2026, 12, 1) << "B:3:2027-02-28,B:2:2027-03-10,A:2:2027-03-12,B:2:2027-11-30";
    }
    void occasions()
    {
        QFETCH(int, view);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        contacts();
        // Ann's birthday 10 March, the couple's anniversary 12 March on both profiles (listed
        // once), Bob born 29 February, Al's birthday 30 November.
        t->exec(QStringLiteral(
            "INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary, gift_idea_birthday, "
            "gift_idea_anniversary) VALUES "
            "(1, 2, 1, '1970-03-10', '1995-03-12', 'Roses', ''), (2, 2, 0, '1968-11-30', '1995-03-12', '', 'Dinner'),"
            "(3, 3, 1, '1980-02-29', NULL, 'Book', ''), (4, 3, 0, NULL, '', '', '')"));
        Clock::setNow(now);
        QStringList got;
        for (const OccasionRow &o : t->dm.LoadOccasions(view))
            got << QStringLiteral("%1:%2:%3")
                       .arg(o.kind == OccasionRow::Birthday ? "B" : "A")
                       .arg(o.contactId)
                       .arg(o.date.toString(Qt::ISODate));
        QCOMPARE(got.join(QLatin1Char(',')), expected);
    }

    void occasionNamesAndGifts()
    {
        contacts();
        // Only the second profile has a gift idea for the anniversary. The couple's two equal
        // dates must become one row, and that row must carry the idea that is not empty.
        t->exec(QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary, "
                               "gift_idea_anniversary) VALUES (1, 2, 1, NULL, '1995-03-10', ''),"
                               "(2, 2, 0, '1968-03-10', '1995-03-10', 'Dinner')"));
        const QVector<OccasionRow> rows = t->dm.LoadOccasions(ViewToday);
        QCOMPARE(rows.size(), 2);
        // The order of the two rows is not tested here, so each is recognised by its kind.
        for (const OccasionRow &o : rows) {
            if (o.kind == OccasionRow::Birthday) {
                // Contact 2's person, whose last name is that of contact 1 when empty.
                QCOMPARE(o.firstName, QStringLiteral("Al"));
                QCOMPARE(o.lastName, QStringLiteral("Adams"));
            } else {
                QCOMPARE(o.giftIdea, QStringLiteral("Dinner"));
            }
        }
        // Computed only: nothing is written to the activity table.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle")), QStringList{"0"});
    }

    // The tickler reads occasions a day at a time, in any order of rows; what it reads must
    // be the full list, row for row.
    void occasionsReadByDayEqualTheFullList_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("orphans");
        // Profiles whose contact is gone (1), or that name no contact at all (2): the days are
        // counted from the profiles. Without (0), from the counts the triggers keep.
        for (int orphans : {1, 0, 2}) {
            // The suffix keeps the row names apart, since each of the four dates is used once for
            // every kind of orphan.
            const char *kind = orphans == 1 ? "" : orphans == 0 ? ", kept counts" : ", profile of no contact";
            QTest::addRow("end of December%s", kind) << at(2026, 12, 30) << orphans;
            QTest::addRow("28 February, no leap day%s", kind) << at(2027, 2, 28) << orphans;
            QTest::addRow("February of a leap year%s", kind) << at(2028, 2, 26) << orphans;
            QTest::addRow("1 January%s", kind) << at(2027, 1, 1) << orphans;
        }
    }
    void occasionsReadByDayEqualTheFullList()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, orphans);
        // Two contacts share a last name that differs only in case, so the order of their rows
        // depends on how the sort treats case and what it uses to break a tie. Both the full list
        // and the day reader must decide it alike.
        t->exec(
            QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname, c2_lname, c2_fname) VALUES "
                           "(2, 'adams', 'Ann', '', 'Al'), (3, 'Brown', 'Bob', 'Cole', 'Cy'),"
                           "(4, 'Adams', 'Abe', '', ''), (5, 'Zorn', 'Zoe', '', 'Zed'), (6, 'Best', 'Bea', '', '')"));
        // Around the turn of the year and 29 February; couples whose profiles hold the same
        // anniversary, or the 28th and the 29th; names that tie without regard to case;
        // dates that exist in no calendar; a profile whose contact is gone.
        t->exec(QStringLiteral(
            "INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary, gift_idea_birthday, "
            "gift_idea_anniversary) VALUES "
            "(1, 2, 1, '1970-12-31', '1990-01-01', 'Roses', ''), (2, 2, 0, '1968-12-31', '1990-01-01', '', 'Dinner'),"
            "(3, 3, 1, '1980-02-29', '2000-02-29', '', 'Trip'), (4, 3, 0, '1981-02-28', '2000-02-28', 'Book', ''),"
            "(5, 4, 1, '1970-12-31', '1999-02-29', '', ''), (6, 4, 0, '1975-01-01', NULL, '', ''),"
            "(7, 5, 1, '1990-02-28', '', '', ''), (8, 5, 0, '1991-03-01', '2001-02-28', '', ''),"
            "(9, 6, 1, '2001-02-29', '1990-13-01', '', ''), (10, 6, 0, '0000-01-01', '1990-04-31', '', ''),"
            "(11, 99, 1, '1970-12-31', '1990-01-01', '', ''), (12, 6, 0, '1970-01-01 00:00', 'junk', '', ''),"
            "(13, 4, 0, '1972-02-28', '1999-02-28', 'Cake', '')"));
        // Row 11 is inserted and then deleted, so with orphans 0 the check for orphan profiles has
        // to turn false again after a delete. With orphans 2 a profile with a null contact takes
        // its place.
        if (orphans != 1)
            t->exec(QStringLiteral("DELETE FROM people_x WHERE id = 11"));
        if (orphans == 2)
            t->exec(QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary) VALUES "
                                   "(14, NULL, 1, '1970-12-31', '1990-01-01')"));
        QCOMPARE(t->dm.HasOrphanProfiles(), orphans != 0);
        Clock::setNow(now);
        // Includes the gift idea, so a couple's shared anniversary that took its idea from the
        // wrong profile would show as a difference.
        auto text = [](const OccasionRow &o) {
            return QStringLiteral("%1 %2 %3, %4 %5 [%6]")
                .arg(o.kind == OccasionRow::Birthday ? "B" : "A")
                .arg(o.contactId)
                .arg(o.lastName, o.firstName, o.date.toString(Qt::ISODate), o.giftIdea);
        };
        for (int view : {int(ViewToday), int(ViewThisWeek), int(ViewThisMonth), int(ViewAll)}) {
            QStringList full;
            for (const OccasionRow &o : t->dm.LoadOccasions(view))
                full << text(o);
            const int n = int(full.size());
            // Some views may have no occasions on some of these dates. The orders are then empty,
            // and the reader only has to report a count of 0.
            for (const QVector<int> &order : readingOrders(n)) {
                OccasionDays days(t->dm, view, Clock::today());
                // Checked before the count, so a failed read shows as such and not as a wrong
                // number of rows.
                QVERIFY(days.ok());
                QCOMPARE(days.count(), n);
                QStringList paged(n);
                for (int i : order) {
                    const OccasionRow *o = days.at(i);
                    QVERIFY(o);
                    paged[i] = text(*o);
                }
                QCOMPARE(paged, full);
                int first = 0;
                for (const OccasionDays::Day &d : days.days()) {
                    // The days must follow one another without gap or overlap: with 3 rows on the
                    // first day and 2 on the second, first is 0, then 3, then 5. A day without
                    // rows would point at another day's row and fail the date check below.
                    QCOMPARE(d.first, first);
                    QCOMPARE(days.at(d.first)->date, d.date);
                    first += d.count;
                }
            }
            // Only the widest view is sure to have enough rows for the comparison to mean
            // something, so the size is checked there alone.
            if (view == ViewAll)
                QVERIFY(n > 8);
        }
    }

    void deadlines()
    {
        // State 3 is finished. The purge may take only row 1, finished and dated before today; row
        // 2 is dated today, row 3 lies ahead, and row 4 is old but still open.
        t->exec(QStringLiteral("INSERT INTO deadline (id, dstatus_id, date, description) VALUES "
                               "(1, 3, '2026-03-09', 'finished yesterday'), (2, 3, '2026-03-10', 'finished today'),"
                               "(3, 3, '2026-04-01', 'finished future'), (4, 1, '2001-01-01', 'old open'),"
                               "(5, 2, '2026-03-01', 'in progress'), (6, 9, '2026-03-02', 'unknown state')"));
        t->dm.PurgeFinishedDeadlines();
        QStringList got;
        for (const DeadlineRow &d : t->dm.LoadDeadlines())
            got << QStringLiteral("%1 %2").arg(d.id).arg(d.stateName);
        // Sorted by state first and then by date, so the finished rows come last. Row 6 has a
        // state that does not exist and is not listed.
        QCOMPARE(got, (QStringList{"4 Not Started", "5 In Progress", "2 Finished", "3 Finished"}));
        // Six rows less the purged one. Row 6 is still in the table although the list leaves it
        // out.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM deadline")), QStringList{"5"});
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestActivityStore)
#include "tst_activitystore.moc"

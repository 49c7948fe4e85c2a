// The counts the tickler reads instead of counting the database at each view (birthdays and
// anniversaries by day, profiles and open activities without a contact, open activities by
// due date): kept by the database's triggers, they must equal a fresh count after every kind
// of write, whoever makes it, and equal what the refill statements count.
#include "data/DataModuleUnit.h"
#include "import/DmImportUnit.h"
#include "data/Engine.h"
#include "import/ImportUndo.h"
#include "tests/support/TestHarness.h"
#include "data/TicklerCounts.h"
#include "tests/support/WriteCases.h"

#include <QSqlQuery>
#include <QtTest>
#include <map>
#include <memory>
#include <set>

namespace {

// Month and day of a stored date that is a day of the calendar ("yyyy-MM-dd" and anything
// after it), else empty.
QString monthDay(const QVariant &stored)
{
    const QString text = stored.toString();
    // The pattern is anchored at the start only, so '1990-03-11T00:00:00' passes and its first ten
    // characters are read, while 'soon' is turned away here.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    if (!form.match(text).hasMatch())
        return {};
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // The right form is not enough: '1975-02-29' matches the pattern but is no day of the calendar
    // and gives an empty text, as does any date in year 0, such as '0000-01-01'.
    return d.isValid() && d.year() != 0 ? d.toString(QStringLiteral("MM-dd")) : QString();
}

// kind/day -> count, plus the two orphan counts, as one text for readable failures.
QString describe(const std::map<QString, qint64> &counts)
{
    // Counts of zero are left out, so a counter row that has fallen to 0 reads the same as no row
    // at all. The map is ordered by key, so equal counts always give equal texts.
    QStringList parts;
    for (const auto &[key, n] : counts)
        if (n != 0)
            parts << QStringLiteral("%1=%2").arg(key).arg(n);
    return parts.join(QLatin1Char(' '));
}

// The key of a due date's count; the activities without a date have one of their own.
QString dueKey(const QVariant &date)
{
    // The quotes keep an empty text apart from a missing date: '' gives "due ''" and NULL gives
    // "due (none)". The date is used as stored, without the calendar check that monthDay makes.
    return QStringLiteral("due ")
           + (date.isNull() ? QStringLiteral("(none)") : QLatin1Char('\'') + date.toString() + QLatin1Char('\''));
}

// Reads the three count tables as they stand into one map, under the same keys that recounted()
// builds, so that the two can be compared as texts.
std::map<QString, qint64> kept(const Connection &conn)
{
    std::map<QString, qint64> out;
    QSqlQuery q = conn.run(QStringLiteral("SELECT kind, day, people FROM occasioncounts"));
    // Adding rather than assigning means that two rows with the same key show their sum.
    while (q.next())
        out[q.value(0).toString() + QLatin1Char('/') + q.value(1).toString()] += q.value(2).toLongLong();
    QSqlQuery o = conn.run(QStringLiteral("SELECT kind, n FROM orphancounts"));
    while (o.next())
        out[QStringLiteral("orphan ") + o.value(0).toString()] += o.value(1).toLongLong();
    QSqlQuery d = conn.run(QStringLiteral("SELECT day, n FROM duecounts"));
    while (d.next())
        out[dueKey(d.value(0))] += d.value(1).toLongLong();
    return out;
}

// Counted afresh by this test, from the rows themselves.
std::map<QString, qint64> recounted(const Connection &conn)
{
    // Whether a contact or type exists is looked up in these sets, so the rows are judged here in
    // C++ and not by a join in SQL.
    std::set<qint64> contacts, types;
    for (auto [sql, ids] :
         {std::pair{"SELECT id FROM people", &contacts}, std::pair{"SELECT id FROM tickle_type", &types}}) {
        QSqlQuery q = conn.run(QLatin1String(sql));
        while (q.next())
            ids->insert(q.value(0).toLongLong());
    }
    std::map<QString, qint64> out;
    std::set<std::pair<QString, qint64>> anniversaries;  // day and contact: a couple counts once
    qint64 orphanProfiles = 0, orphanActivities = 0;
    QSqlQuery p = conn.run(QStringLiteral("SELECT people_id, birthdate, anniversary FROM people_x"));
    while (p.next()) {
        // NULL has to be tested by itself, because toLongLong() turns it into 0, which would then
        // be looked up as an id.
        const bool owned = !p.value(0).isNull() && contacts.count(p.value(0).toLongLong());
        orphanProfiles += owned ? 0 : 1;
        // Birthdays count for each profile, with or without a contact: profiles 20 and 21 make
        // "0/03-10" 2, and profile 25 counts on 04-04 although it is also an orphan.
        const QString birthday = monthDay(p.value(1)), anniversary = monthDay(p.value(2));
        if (!birthday.isEmpty())
            ++out[QStringLiteral("0/") + birthday];
        // An anniversary needs a contact id, but not one that exists. The year plays no part: a
        // second profile of the same contact on the same month and day finds its pair already in
        // the set and adds nothing, so contact 2 makes "1/06-01" 1.
        if (!anniversary.isEmpty() && !p.value(0).isNull()
            && anniversaries.insert({anniversary, p.value(0).toLongLong()}).second)
            ++out[QStringLiteral("1/") + anniversary];
    }
    // The condition passes over completed activities and also those where completed is NULL.
    QSqlQuery t =
        conn.run(QStringLiteral("SELECT contact_id, tickletype_id, priority, date FROM tickle WHERE completed = 0"));
    while (t.next()) {
        // The reasons are joined by "or", so an activity that lacks both its contact and its type
        // still counts once.
        if (t.value(0).isNull() || !contacts.count(t.value(0).toLongLong()) || t.value(1).isNull()
            || !types.count(t.value(1).toLongLong()))
            ++orphanActivities;
        // Only priority 0 counts by due date, and NULL is not 0. The contact and type do not
        // matter here, so an orphan activity can be in both counts.
        if (!t.value(2).isNull() && t.value(2).toLongLong() == 0)
            ++out[dueKey(t.value(3))];
    }
    out[QStringLiteral("orphan profiles")] = orphanProfiles;
    out[QStringLiteral("orphan activities")] = orphanActivities;
    return out;
}

// What the refill statements count, in a transaction that is then rolled back.
std::map<QString, qint64> refilled(Connection &conn)
{
    // The return value is built by kept() before the guard goes out of scope, so it holds the
    // refilled counts, while the tables go back to what the triggers had kept.
    TransactionGuard guard(conn);
    for (const QString &statement : splitSqlScript(OccasionCountsRefill() + QLatin1Char('\n') + OrphanCountsRefill()
                                                   + QLatin1Char('\n') + DueCountsRefill()))
        conn.run(statement);
    return kept(conn);
}

// How a run of two imported contacts goes: kept row by row or counted once at its end (as a
// large run is), undone afterwards, or failing before its second contact.
enum class Import { Kept, CountedOnce, Undone, CountedOnceUndone, CountedOnceFails };

// Opens a store of its own on the test folder's data, so the writes come from outside the caller's
// Tdm. A failed check in here returns from this function only.
void importTwo(const QString &folder, Import how)
{
    const QList<StagedContact> two = {{{"c1_lname", "Imported1"}}, {{"c1_lname", "Imported2"}}};
    TdmImport store(folder + QStringLiteral("data/five.add"));
    // A run that is not undone gives its contacts the ids 98 and 99: a profile and an open
    // activity of 98 then have their contact (and the run can no longer be undone).
    if (how != Import::Undone && how != Import::CountedOnceUndone)
        store.AdsConnection1.run(QStringLiteral("UPDATE lastvalues SET lastvalue = 97 WHERE tablename = 'people'"));
    // The threshold equals the number of contacts staged, which makes even this small run count
    // once at its end.
    if (how == Import::CountedOnce || how == Import::CountedOnceUndone || how == Import::CountedOnceFails)
        store.countsAsideFrom = 2;
    if (how == Import::CountedOnceFails) {
        // The first contact has been dealt with by then, so the failure falls inside a run that
        // has set the counting aside.
        store.failBeforeContact = 2;
        QVERIFY_THROWS_EXCEPTION(DbError, ImportStaged(store, folder, two));
        // The triggers are back: a later write is counted.
        store.AdsConnection1.run(
            QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary) "
                           "VALUES (90, 97, 1, '1977-05-05', '2002-05-06')"));
        return;
    }
    // The group number identifies this run, both for the undo and for finding its contacts in
    // importlog.
    const int group = ImportStaged(store, folder, two);
    if (how == Import::Undone || how == Import::CountedOnceUndone) {
        QCOMPARE(UndoImport(store.AdsConnection1, group), 2);
        return;
    }
    // The imported profiles get dates, as the contact editor would give them (a contact
    // changed since its import is no longer undone).
    store.AdsConnection1.run(QStringLiteral("UPDATE people_x SET birthdate = '1970-03-10', anniversary = '1999-03-11' "
                                            "WHERE people_id IN (SELECT contact_id FROM importlog WHERE group_id = ?)"),
                             {group});
}

// Each case starts from the rows that init() writes, so cases may reuse ids and dates. Those with
// several steps also compare part of the way, where a later step could hide an error by cancelling
// it.
const WriteCase kCases[] = {
    {"profiles added",
     [](Tdm &db, const QString &) {
         // The new couple raises "0/03-10" from 2 to 4, but adds only 1 to "1/07-04".
         RunSql(db, "INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary) VALUES "
                    "(30, 6, 1, '1980-03-10', '2001-07-04'), (31, 6, 0, '1981-03-10', '2001-07-04')");
     }},
    {"birthday moved, made impossible, emptied",
     [](Tdm &db, const QString &) {
         RunSql(db, "UPDATE people_x SET birthdate = '1975-12-31' WHERE id = 20");
         // 1975 is no leap year, so profile 21 leaves the birthday counts altogether. With profile
         // 20 moved just before, "0/03-10" goes from 2 to 1 to 0.
         RunSql(db, "UPDATE people_x SET birthdate = '1975-02-29' WHERE id = 21");
         RunSql(db, "UPDATE people_x SET birthdate = '' WHERE id = 22");
     }},
    {"couple's anniversary moved in one statement",
     [](Tdm &db, const QString &) {
         // Triggers run row by row, so between the two rows the couple stands on both days. At the
         // end "1/06-01" must be 0 and "1/08-08" 1, not 2.
         RunSql(db, "UPDATE people_x SET anniversary = '1990-08-08' WHERE people_id = 2");
     }},
    {"one of a couple's anniversaries moved",
     [](Tdm &db, const QString &) { RunSql(db, "UPDATE people_x SET anniversary = '1990-08-08' WHERE id = 21"); }},
    {"couple on 28 and 29 February",
     [](Tdm &db, const QString &) {
         // 1992 is a leap year, so both days are real. The one contact then counts on each of
         // them, and "1/06-01" must last until the second profile has left it.
         RunSql(db, "UPDATE people_x SET anniversary = '1992-02-29' WHERE id = 20");
         RunSql(db, "UPDATE people_x SET anniversary = '1993-02-28' WHERE id = 21");
     }},
    {"profile moved to another contact",
     [](Tdm &db, const QString &) { RunSql(db, "UPDATE people_x SET people_id = 3 WHERE id = 21"); }},
    {"profile renumbered with its dates",
     [](Tdm &db, const QString &) {
         // The birthday moves from 03-11 to 01-01 while the anniversary on 03-11 stays, and must
         // still count once under the new id.
         RunSql(db, "UPDATE people_x SET id = 40, birthdate = '1960-01-01' WHERE id = 23");
     }},
    {"profile renumbered alone",
     [](Tdm &db, const QString &) { RunSql(db, "UPDATE people_x SET id = 41 WHERE id = 21"); }},
    {"one of a couple's profiles deleted",
     [](Tdm &db, const QString &) { RunSql(db, "DELETE FROM people_x WHERE id = 20"); }},
    {"contact deleted without its rows, then added back",
     [](Tdm &db, const QString &) {
         // Profiles 20 and 21 stay behind and become orphans, until the contact returns under the
         // same id.
         RunSql(db, "DELETE FROM people WHERE id = 2");
         QCOMPARE(describe(kept(db.AdsConnection1)), describe(recounted(db.AdsConnection1)));
         RunSql(db, "INSERT INTO people (id, c1_lname) VALUES (2, 'Back')");
     }},
    {"contact renumbered", [](Tdm &db, const QString &) { RunSql(db, "UPDATE people SET id = 50 WHERE id = 3"); }},
    {"contact deleted by the program",
     [](Tdm &db, const QString &) {
         db.DeleteContactData(3);
         RunSql(db, "DELETE FROM people_x WHERE people_id = 3");
         RunSql(db, "DELETE FROM people WHERE id = 3");
     }},
    {"activities without contact or type, then mended",
     [](Tdm &db, const QString &) {
         // Four of the five are orphans: 70 and 73 for their contact, 71 for its type, and 72 for
         // both but counted once. 74 is completed and does not count.
         RunSql(db,
                "INSERT INTO tickle (id, contact_id, tickletype_id, completed) VALUES (70, 99, 1, 0), (71, 2, 99, 0), "
                "(72, 99, 99, 0), (73, NULL, 1, 0), (74, 99, 1, 1)");
         QCOMPARE(describe(kept(db.AdsConnection1)), describe(recounted(db.AdsConnection1)));
         RunSql(db, "UPDATE tickle SET contact_id = 2 WHERE id = 70");
         RunSql(db, "UPDATE tickle SET completed = 1 WHERE id = 71");
         // Reopening 74, whose contact 99 does not exist, makes it an orphan only now. Of these
         // five, 73 and 74 are left at the end.
         RunSql(db, "UPDATE tickle SET completed = 0 WHERE id = 74");
         RunSql(db, "DELETE FROM tickle WHERE id = 72");
     }},
    {"type deleted, renumbered, added back",
     [](Tdm &db, const QString &) {
         // Activity 60 loses its type and becomes an orphan. 63 has the same type but was one
         // already for its contact, so it must not be counted again.
         RunSql(db, "DELETE FROM tickle_type WHERE id = 1");
         QCOMPARE(describe(kept(db.AdsConnection1)), describe(recounted(db.AdsConnection1)));
         // One statement mends and breaks: activity 60 has a type 1 again, while 61 loses type 2.
         // The total stays the same until type 2 is added back.
         RunSql(db, "UPDATE tickle_type SET id = 1 WHERE id = 2");
         QCOMPARE(describe(kept(db.AdsConnection1)), describe(recounted(db.AdsConnection1)));
         RunSql(db, "INSERT INTO tickle_type (id, name) VALUES (2, 'Email')");
     }},
    {"activities due, moved, prioritised, completed, renumbered",
     [](Tdm &db, const QString &) {
         // Only 80, 81 and 83 count at first: 82 has priority 1 and 84 has NULL for completed.
         // That is one more on 2026-04-01 and two more without a date.
         RunSql(db, "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date) VALUES "
                    "(80, 2, 1, 0, 0, '2026-04-01'), (81, 2, 1, 0, 0, NULL), (82, 3, 1, 0, 1, '2026-04-01'), "
                    "(83, 3, 1, 0, 0, NULL), (84, 3, 1, NULL, 0, '2026-04-01')");
         QCOMPARE(describe(kept(db.AdsConnection1)), describe(recounted(db.AdsConnection1)));
         // After these updates and the deletion of 81, activities 80 to 84 leave two on 2026-04-01
         // (82 and 84), one on 2026-04-02, one on 2026-03-01 and none without a date.
         RunSql(db, "UPDATE tickle SET date = '2026-04-02' WHERE id = 80");
         RunSql(db, "UPDATE tickle SET priority = 0 WHERE id = 82");
         RunSql(db, "UPDATE tickle SET date = '2026-03-01' WHERE id = 83");
         RunSql(db, "UPDATE tickle SET completed = 1 WHERE id = 61");
         // The activity was completed, so its old date was not counted and must not be counted
         // down when the date goes in the same statement.
         RunSql(db, "UPDATE tickle SET completed = 0, date = NULL WHERE id = 62");
         RunSql(db, "UPDATE tickle SET completed = 0 WHERE id = 84");
         RunSql(db, "DELETE FROM tickle WHERE id = 81");
         // A new id and note change nothing that is counted, so every count must stay as it was.
         RunSql(db, "UPDATE tickle SET id = 90, note = 'x' WHERE id = 60");
     }},
    {"activity moved to another contact and type",
     [](Tdm &db, const QString &) {
         // The missing contact alone makes it an orphan, while its due date does not change.
         RunSql(db, "UPDATE tickle SET contact_id = 99, tickletype_id = 3 WHERE id = 60");
     }},
    {"write rolled back",
     RolledBack(Statements({"DELETE FROM people WHERE id = 2", "UPDATE people_x SET anniversary = '2000-01-01'",
                            "INSERT INTO tickle (id, contact_id, tickletype_id, completed) VALUES (75, 99, 1, 0)"}))},
    {"another connection's write", OnAnotherConnection({"UPDATE people_x SET birthdate = '1950-06-06' WHERE id = 22",
                                                        "DELETE FROM people WHERE id = 4"})},
    {"import", [](Tdm &, const QString &folder) { importTwo(folder, Import::Kept); }},
    {"import undone", [](Tdm &, const QString &folder) { importTwo(folder, Import::Undone); }},
    {"import counted once at its end", [](Tdm &, const QString &folder) { importTwo(folder, Import::CountedOnce); }},
    {"import counted once, undone", [](Tdm &, const QString &folder) { importTwo(folder, Import::CountedOnceUndone); }},
    {"import counted once, failing", [](Tdm &, const QString &folder) { importTwo(folder, Import::CountedOnceFails); }},
    {"restore",
     RestoredAfter(Statements({"DELETE FROM people WHERE id = 2", "UPDATE people_x SET anniversary = '2000-01-01'"}))},
    {"all tables emptied", AllTablesEmptied()},
};

}  // namespace

class TestTicklerCounts : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each data row, so every write gets a fresh database. The
        // last values of 100 written below lie above all ids used here, so new ids do not meet
        // them unless importTwo() lowers the value.
        t = std::make_unique<DmTest>();
        // Contact 2 a couple sharing an anniversary, 3 with a 29 February birthday, 4 and 5
        // alone, 6 without profiles yet; one profile already without a contact, and open and
        // completed activities.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_lname) VALUES (2, 'Adams'), (3, 'Brown'), (4, 'Cole'), (5, 'Dean'), (6, "
            "'Eton');"
            "INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary) VALUES "
            "(20, 2, 1, '1970-03-10', '1995-06-01'), (21, 2, 0, '1971-03-10', '1995-06-01'),"
            "(22, 3, 1, '1988-02-29', NULL), (23, 4, 1, '1990-03-11T00:00:00', '2010-03-11'),"
            "(24, 5, 1, 'soon', '0000-01-01'), (25, 98, 1, '1966-04-04', '1999-09-09');"
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, date) VALUES "
            "(60, 2, 1, 0, '2026-03-01'), (61, 3, 2, 0, '2026-03-10'), (62, 4, 1, 1, '2026-03-10'),"
            "(63, 98, 1, 0, '2026-03-12');"
            "INSERT OR REPLACE INTO lastvalues (tablename, lastvalue) VALUES ('people', 100), ('people_x', 100), "
            "('tickle', 100)"));
    }
    void cleanup() { t.reset(); }

    void keptCountsEqualARecount_data() { AddWriteRows(kCases); }
    void keptCountsEqualARecount()
    {
        // The data row carries an index into kCases, not the case itself.
        QFETCH(int, write);
        Connection &conn = t->dm.AdsConnection1;
        // The first check compares the triggers with this test's own count, the second with the
        // refill statements. refilled() undoes its work, so the order in which the two sides of
        // the second comparison are evaluated does not matter.
        CheckAroundWrite(
            kCases[write], *t, [&] { QCOMPARE(describe(kept(conn)), describe(recounted(conn))); },
            [&] { QCOMPARE(describe(kept(conn)), describe(refilled(conn))); });
    }
};

// No widgets are used, so an application object without a GUI is enough. The moc file has to be
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestTicklerCounts)
#include "tst_ticklercounts.moc"

// The letter counts the contact browser reads when a group is loaded: kept by the database
// for each group, they must equal a fresh count of the group's list names after every kind
// of write, whoever makes it.
#include "mainwindow/ContactBrowser.h"
#include "data/DataModuleUnit.h"
#include "data/DerivedTables.h"
#include "data/Engine.h"
#include "tests/mainwindow/SeedContacts.h"
#include "tests/support/TestHarness.h"
#include "data/TextFold.h"
#include "tests/support/WriteCases.h"

#include <QtTest>
#include <memory>

namespace {

// Letter counts ([0] no letter A-Z, [1] A ... [26] Z) and the number of contacts.
struct Tally {
    // The braces zero every slot, which recounted relies on because it only increments.
    std::array<int, 27> letters{};
    int size = 0;
    // Size is compared as well as the letters, so a list that is too long or too short fails even
    // when the 27 counts agree.
    bool operator==(const Tally &o) const { return letters == o.letters && size == o.size; }
};

// Puts a tally into one line for failure messages, leaving out letters with no contacts. Three
// contacts, one under no letter and two under B, read "3 [-:1 B:2]": slot 0 prints as a dash, and
// slot 2 gives 'A' + 2 - 1 = 'B'.
QString describe(const Tally &t)
{
    QStringList parts;
    for (int i = 0; i < 27; ++i)
        if (t.letters[i] != 0)
            parts << QStringLiteral("%1:%2").arg(i ? QChar(u'A' + i - 1) : QChar(u'-')).arg(t.letters[i]);
    return QStringLiteral("%1 [%2]").arg(t.size).arg(parts.join(QLatin1Char(' ')));
}

// What the browser reads when it loads the group.
Tally kept(Tdm &db, int group)
{
    // A new browser for each call, so nothing from an earlier load can carry over into the counts.
    ContactBrowser browser;
    browser.load(db, group);
    return {browser.letterCounts(), browser.size()};
}

// The group counted afresh: its whole list, each list name for the letter it begins with.
Tally recounted(Tdm &db, int group)
{
    IdList list;
    db.GetGroupContacts(group, list);
    Tally t;
    // The letter number indexes the array unchecked, so it has to stay within 0 to 26.
    for (const auto &entry : list)
        ++t.letters[BaseLetterNumber(entry.first)];
    t.size = int(list.size());
    return t;
}

// Two contacts for the import cases, which share this list and differ only in the flag passed to
// Imported.
const QList<StagedContact> kImported = {{{"c1_fname", "Ann"}, {"c1_lname", "Quill"}},
                                        {{"c1_fname", "Bo"}, {"c1_lname", "Baker"}}};

// Each row pairs a label with a write that takes the database and the program folder. Both tests
// run the whole table, so a new kind of write added here is checked against the recount and
// against the refill. The ids refer to the contacts seeded in init.
const WriteCase kCases[] = {
    {"contact added",
     [](Tdm &db, const QString &) {
         db.AdsConnection1.run(
             QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (20, 'Pia', 'Quinn')"));
         // Contact 20 joins groups 0 and 1 but not 2, so the counts of one group must stay as they
         // were.
         db.AddGroupMember(20, 0);
         db.AddGroupMember(20, 1);
     }},
    {"contact deleted", [](Tdm &db, const QString &) { db.DeleteContactData(5); }},
    {"contact renamed to another letter",
     [](Tdm &db, const QString &) {
         db.AdsConnection1.run(QStringLiteral("UPDATE people SET c1_lname = 'Zimmer' WHERE id = 2"));
     }},
    {"couple whose list name now begins with the second person",
     [](Tdm &db, const QString &) {
         // Contact 4 is seeded as Young in groups 0 and 2. With both first-person names blank,
         // only the second person's are left to form the list name.
         db.AdsConnection1.run(QStringLiteral(
             "UPDATE people SET c1_lname = '', c1_fname = '', c2_lname = 'Moss', c2_fname = 'Kate' WHERE id = 4"));
     }},
    {"renamed to no letter and back",
     [](Tdm &db, const QString &) {
         db.AdsConnection1.run(QStringLiteral("UPDATE people SET c1_lname = '42nd Street' WHERE id = 3"));
         ContactBrowser().load(db, 1);  // the letter is computed in between
         // Without the load above, this rename could overwrite the digit name before its letter
         // was ever counted, and the case would test nothing but a change of case from the seeded
         // "brown".
         db.AdsConnection1.run(QStringLiteral("UPDATE people SET c1_lname = 'Brown' WHERE id = 3"));
     }},
    {"membership added", [](Tdm &db, const QString &) { db.AddGroupMember(8, 2); }},
    {"membership removed", [](Tdm &db, const QString &) { db.DelGroupMember(3, 1); }},
    {"contact entered twice", [](Tdm &db, const QString &) { db.AddGroupMember(2, 1); }},
    {"one of two entries removed",
     [](Tdm &db, const QString &) {
         // The seed already has contact 2 in group 1, so this makes a second row. The load counts
         // both, and MAX(id) then deletes just the later one.
         db.AddGroupMember(2, 1);
         ContactBrowser().load(db, 1);
         db.AdsConnection1.run(QStringLiteral("DELETE FROM groupmembers WHERE id = (SELECT MAX(id) FROM groupmembers "
                                              "WHERE group_id = 1 AND contact_id = 2)"));
     }},
    {"duplicates removed",
     [](Tdm &db, const QString &) {
         db.AddGroupMember(2, 1);
         db.AddGroupMember(2, 1);
         ContactBrowser().load(db, 1);
         db.RemoveDuplicateMemberships();
     }},
    {"entered twice, then renamed",
     [](Tdm &db, const QString &) {
         // Contact 5 is already in all three groups, so group 2 now holds it twice and a single
         // rename has to correct two entries there and one in each other group.
         db.AddGroupMember(5, 2);
         ContactBrowser().load(db, 2);
         db.AdsConnection1.run(QStringLiteral("UPDATE people SET c1_lname = 'Nash' WHERE id = 5"));
     }},
    {"membership moved to another group",
     [](Tdm &db, const QString &) {
         // One UPDATE takes contact 3 out of group 1 and into group 2, so two groups' counts
         // change without any row being inserted or deleted.
         db.AdsConnection1.run(
             QStringLiteral("UPDATE groupmembers SET group_id = 2 WHERE contact_id = 3 AND group_id = 1"));
     }},
    {"membership moved to another contact",
     [](Tdm &db, const QString &) {
         // Group 1 keeps its size here; only the letter changes, from Baker's to Zorn's.
         db.AdsConnection1.run(
             QStringLiteral("UPDATE groupmembers SET contact_id = 8 WHERE contact_id = 2 AND group_id = 1"));
     }},
    {"membership copied with its stored letter",
     [](Tdm &db, const QString &) {
         // The new row is for contact 8, Zorn, but arrives with the sortkey and letter of contact
         // 2, Baker.
         db.AdsConnection1.run(
             QStringLiteral("INSERT INTO groupmembers (group_id, contact_id, sortkey, letter) "
                            "SELECT 2, 8, sortkey, letter FROM groupmembers WHERE contact_id = 2 AND group_id = 0"));
     }},
    {"group deleted", [](Tdm &db, const QString &) { db.DeleteGroup(1); }},
    {"write rolled back", RolledBack([](Tdm &db, const QString &) {
         db.DeleteContactData(2);
         db.AdsConnection1.run(QStringLiteral("UPDATE people SET c1_lname = 'Xu' WHERE id = 3"));
         ContactBrowser().load(db, 0);  // counted inside the transaction, then rolled back
     })},
    {"another connection's write",
     OnAnotherConnection({"UPDATE people SET c1_lname = 'Ames' WHERE id = 8",
                          "INSERT INTO people (id, c1_lname) VALUES (21, 'Young')",
                          "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 21), (2, 21)",
                          "DELETE FROM groupmembers WHERE contact_id = 7"})},
    {"import", Imported(kImported, false)},
    {"import undone", Imported(kImported, true)},
    {"restore",
     [](Tdm &db, const QString &folder) {
         db.AddGroupMember(2, 1);  // the script holds a duplicate, which the restore removes
         // RestoredAfter returns a write, which is called at once with this case's database and
         // folder. The duplicate has to be added before that call.
         RestoredAfter([](Tdm &db, const QString &) {
             db.DeleteContactData(2);
             db.AdsConnection1.run(QStringLiteral("UPDATE people SET c1_lname = 'Xu' WHERE id = 3"));
             ContactBrowser().load(db, 0);
         })(db, folder);
     }},
    {"all tables emptied", AllTablesEmptied()},
};

}  // namespace

// Runs every write case through two checks: the kept counts against a recount, and the triggers'
// table against a bulk refill.
class TestLetterCounts : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    // Qt Test calls this before every data row, so each write starts from the same contacts and no
    // case sees the changes of another.
    void init()
    {
        t = std::make_unique<DmTest>();
        // Contacts 1 and 8 take the default group 0 only. The last names include a lower-case, an
        // accented and a digit-first one, and two that share a letter: group 1 holds Baker, brown,
        // Adams and 9 Lives.
        SeedContacts(t->program.databasePath(), {{1, QStringLiteral("Owen"), QStringLiteral("Owner")},
                                                 {2, QStringLiteral("Ann"), QStringLiteral("Baker"), 0, {0, 1}},
                                                 {3, QStringLiteral("Bea"), QStringLiteral("brown"), 0, {0, 1}},
                                                 {4, QStringLiteral("Cy"), QStringLiteral("Young"), 0, {0, 2}},
                                                 {5, QStringLiteral("Al"), QStringLiteral("Adams"), 0, {0, 1, 2}},
                                                 {6, QStringLiteral("Eve"), QStringLiteral("Élan"), 0, {0, 2}},
                                                 {7, QStringLiteral("Liv"), QStringLiteral("9 Lives"), 0, {0, 1}},
                                                 {8, QStringLiteral("Zed"), QStringLiteral("Zorn")}});
    }
    void cleanup() { t.reset(); }

    void keptCountsEqualARecount_data() { AddWriteRows(kCases); }
    void keptCountsEqualARecount()
    {
        // The fetched value is an index into kCases.
        QFETCH(int, write);
        // Every group is read once before the write, so that the write changes counts that
        // are already kept.
        CheckAroundWrite(kCases[write], *t, [this] {
            IdList groups;
            t->dm.GetGroups(groups);
            // GetGroups no longer lists a group once it is deleted, so without this loop counts
            // left behind for group 1 would go unnoticed.
            for (int g : {0, 1, 2})
                if (std::none_of(groups.begin(), groups.end(), [g](const auto &e) { return e.second == g; }))
                    groups.append({QString(), g});  // a deleted group reads as empty
            for (const auto &g : std::as_const(groups))
                QVERIFY2(kept(t->dm, g.second) == recounted(t->dm, g.second),
                         qPrintable(QStringLiteral("group %1: kept %2, recounted %3")
                                        .arg(g.second)
                                        .arg(describe(kept(t->dm, g.second)), describe(recounted(t->dm, g.second)))));
        });
    }

    // A bulk load (the restore) lets the triggers rest and derives the counts with one
    // grouped statement instead: after every kind of write, that statement gives the table
    // the triggers kept.
    void refillEqualsWhatTheTriggersKept_data() { keptCountsEqualARecount_data(); }
    void refillEqualsWhatTheTriggersKept()
    {
        QFETCH(int, write);
        IdList groups;
        t->dm.GetGroups(groups);
        // Loads every group first, so that the write has to change existing counts; the returned
        // tallies are not needed.
        for (const auto &g : std::as_const(groups))
            kept(t->dm, g.second);
        kCases[write].write(t->dm, t->program.folder());
        // A failed check inside the write returns only from that helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // The ids are written out so that group 1 is loaded even after the case that deletes it.
        for (int g : {0, 1, 2})
            kept(t->dm, g);  // computes the keys the write left pending; the triggers count them

        // Leaving out zero rows makes a letter whose count fell to nothing equal to one with no
        // row at all. The fixed order is needed because the rows are compared as lists.
        const QString counts =
            QStringLiteral("SELECT group_id, letter, members FROM groupletters WHERE members <> 0 ORDER BY 1, 2");
        // Must be read before the refill, which rewrites the same table.
        const QStringList byTriggers = SqlRows(t->dm.AdsConnection1, counts);
        const auto derived = std::find_if(DerivedTables().begin(), DerivedTables().end(), [](const DerivedTable &d) {
            return QLatin1String(d.table) == "groupletters";
        });
        // Checked before the iterator is dereferenced in the refill.
        QVERIFY(derived != DerivedTables().end());
        RefillDerivedTable(t->dm.AdsConnection1, *derived);
        QCOMPARE(SqlRows(t->dm.AdsConnection1, counts), byTriggers);
    }
};

// The GUI-less main runs without a display. The moc include below is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestLetterCounts)
#include "tst_lettercounts.moc"

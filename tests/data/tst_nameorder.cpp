// The stored order of group memberships: the same order as the NAMEORDER collation, kept
// right by every kind of write, and filled in when an older database is upgraded.
#include "data/DataModuleUnit.h"
#include "data/NameForms.h"
#include "data/NameOrder.h"
#include "tests/support/TestHarness.h"
#include "data/TextFold.h"

#include <QTest>

namespace {

// The members of a group as the collation orders them, each contact once.
const QString kReference =
    QStringLiteral("SELECT id FROM people WHERE id IN (SELECT contact_id FROM groupmembers WHERE group_id = %1) "
                   "ORDER BY c1_lname COLLATE NAMEORDER, c1_fname COLLATE NAMEORDER, id");

// Gives the ids as text, in list order, so that they compare directly with the rows of kReference.
// Repeated entries are kept: a contact listed twice makes the comparison fail, since the reference
// has each contact once.
QStringList listedIds(Tdm &dm, int group)
{
    IdList list;
    dm.GetGroupContacts(group, list);
    QStringList ids;
    for (const auto &entry : list)
        ids << QString::number(entry.second);
    return ids;
}

}  // namespace

// Compares the order and letters stored in groupmembers with what the NAMEORDER collation and the
// name functions give when worked out afresh. Most tests write people and memberships through
// plain SQL, past Tdm, then list the group with GetGroupContacts, which must show the right order
// whatever was written. The two upgrade tests instead take a current database back to an older
// state, connect a Tdm to it and look at the tables. Each test and each data row starts with a new
// DmTest.
class TestNameOrder : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // Ids are the positions in the list counted from 1, so this can run once per database. Values
    // are bound rather than pasted into the SQL, which lets NULL, apostrophes and an embedded NUL
    // reach the table unchanged.
    void addPeople(const QList<QPair<QVariant, QVariant>> &names, int group)
    {
        for (int i = 0; i < names.size(); ++i) {
            t->dm.AdsConnection1.run(QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname) VALUES (?, ?, ?)"),
                                     {i + 1, names[i].first, names[i].second});
            t->dm.AdsConnection1.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (?, ?)"),
                                     {group, i + 1});
        }
    }

private Q_SLOTS:
    void init() { t = std::make_unique<DmTest>(); }
    void cleanup() { t.reset(); }

    // Case, accents, strokes, prefixes, NULL and empty names, characters beyond the first
    // 65,536 (which the collation compares as UTF-16 units, below U+E000 ... U+FFFF), an
    // embedded NUL, and ties broken by the first name and then the id.
    void keysOrderAsTheCollation()
    {
        // A null variant of string type is bound as SQL NULL, while "" is stored as an empty
        // string. The list needs both, in either name column.
        const QVariant null{QMetaType(QMetaType::QString)};
        const auto v = [](const char8_t *text) { return QVariant(QString(text)); };
        // No expected order is written down; the collation, through kReference, is the judge.
        // Entries 1 and 2 differ only in case, so their ids decide between them, while entry 3
        // comes before both because its first name is Al. A name added here needs no other change.
        const QList<QPair<QVariant, QVariant>> names = {
            {"smith", "Sam"},
            {"Smith", "sam"},
            {"SMITH", "Al"},
            {"Smithe", "B"},
            {"Smit", "Z"},
            {v(u8"Élodie"), "x"},
            {"Elodie", "x"},
            {"elodie", "X"},
            {"Eaton", ""},
            {v(u8"Łukasz"), "a"},
            {"Lukasz", "b"},
            {v(u8"Ödön"), ""},
            {"Oz", ""},
            {v(u8"ß"), ""},
            {"ss", ""},
            {"st", ""},
            {v(u8"王"), ""},
            {v(u8"Дмитрий"), ""},
            {"'O'Brien", ""},
            {"9 Lives", ""},
            {"", "Empty"},
            {null, "Null"},
            {null, null},
            {"", null},
            {v(u8"Zoe\u0308"), "decomposed"},
            {v(u8"Zo\u00EB"), "composed"},
            {v(u8"\U0001D49C"), "non-BMP"},
            {v(u8"\uFF21"), "fullwidth"},
            {QString::fromUtf16(u"a\0b", 3), "nul"},
            {"a", "nul"},
            {"ab", ""},
            {"Ab", ""},
            {"a b", ""},
            {"a_b", ""},
            {"a-b", ""},
            {"A", ""},
        };
        addPeople(names, 1);
        QCOMPARE(listedIds(t->dm, 1), t->rows(kReference.arg(1)));
    }

    // The key written from plain ASCII bytes is the key NameSortKey makes of the same names;
    // a name beyond ASCII is left to NameSortKey.
    void asciiKeysAreTheNameKeys_data()
    {
        QTest::addColumn<QByteArray>("last");  // a null QByteArray: a NULL name
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("ascii");
        QTest::newRow("mixed case") << QByteArray("McDonald-SMITH") << QByteArray("Amy") << true;
        // Holds the characters just outside A to Z and a to z, so a case fold whose range is off
        // by one would give another key.
        QTest::newRow("next to the letters") << QByteArray("@AZ[`az{\x7f") << QByteArray("09") << true;
        QTest::newRow("trailing blanks kept") << QByteArray("Smith  ") << QByteArray(" Al ") << true;
        QTest::newRow("empty names") << QByteArray("") << QByteArray("") << true;
        QTest::newRow("NULL last name") << QByteArray() << QByteArray("Cy") << true;
        QTest::newRow("NULL first name") << QByteArray("Lane") << QByteArray() << true;
        QTest::newRow("both NULL") << QByteArray() << QByteArray() << true;
        // The lengths are given because the constructor would otherwise stop at the first NUL and
        // the case would test a shorter name.
        QTest::newRow("embedded NUL") << QByteArray("a\0b", 3) << QByteArray("\0", 1) << true;
        QTest::newRow("accent in the last name") << QByteArray("Zo\xC3\xAB") << QByteArray("B") << false;
        QTest::newRow("accent in the first name") << QByteArray("Vale") << QByteArray("\xC3\x89va") << false;
    }
    void asciiKeysAreTheNameKeys()
    {
        QFETCH(QByteArray, last);
        QFETCH(QByteArray, first);
        QFETCH(bool, ascii);
        // Keeps a null QByteArray apart from an empty one, as the call below does by passing
        // nullptr: NULL and empty names go to both functions as different inputs.
        const auto value = [](const QByteArray &name) {
            return name.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromUtf8(name));
        };
        // A marker that shows whether the key was written. For a name beyond ASCII the function
        // must return false and leave the key alone, so that a caller can turn to NameSortKey; on
        // success it must replace the old content, not append to it.
        QByteArray key("untouched");
        QCOMPARE(NameSortKeyOfAscii(last.isNull() ? nullptr : last.constData(), int(last.size()),
                                    first.isNull() ? nullptr : first.constData(), int(first.size()), key),
                 ascii);
        QCOMPARE(key, ascii ? NameSortKey(value(last), value(first)) : QByteArray("untouched"));
    }

    void writesKeepTheOrder_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("last name changed") << "UPDATE people SET c1_lname = 'Zulu' WHERE id = 1";
        QTest::newRow("first name changed") << "UPDATE people SET c1_fname = 'Aaron' WHERE id = 3";
        // Position and letter part here: the empty names of the first person decide where the
        // contact sorts, but its list name, and so its letter, comes from Quinn.
        QTest::newRow("contact 2 changed, letter follows the list name")
            << "UPDATE people SET c1_lname = '', c1_fname = '', c2_lname = 'Quinn', c2_fname = 'Q' WHERE id = 2";
        QTest::newRow("contact renumbered") << "UPDATE people SET id = 40 WHERE id = 2";
        QTest::newRow("contact deleted") << "DELETE FROM people WHERE id = 4";
        // The membership exists before its contact does, so there is no name to make its key from
        // until the second insert.
        QTest::newRow("missing contact added")
            << "INSERT INTO groupmembers (group_id, contact_id) VALUES (1, 50); "
               "INSERT INTO people (id, c1_lname, c1_fname) VALUES (50, 'Aardvark', 'A')";
        // Contact 5 starts outside the group. The row keeps its id and changes only its contact,
        // so the key made for Baker must give way to one for Moss.
        QTest::newRow("membership moved to another contact")
            << "UPDATE groupmembers SET contact_id = 5 WHERE contact_id = 1";
        // The new row arrives with a key and letter already filled in, but they are Baker's and
        // the row is for Moss. A stored key in an inserted row must not be taken as valid.
        QTest::newRow("membership copied with its stored key")
            << "INSERT INTO groupmembers (group_id, contact_id, sortkey, letter) "
               "SELECT 1, 5, sortkey, letter FROM groupmembers WHERE contact_id = 1";
        QTest::newRow("contact entered twice") << "INSERT INTO groupmembers (group_id, contact_id) VALUES (1, 3)";
    }
    void writesKeepTheOrder()
    {
        QFETCH(QString, write);
        // The group starts as Adams, Baker, brown, Young, which is ids 4, 1, 2, 3; Moss is a
        // contact but no member yet.
        addPeople({{"Baker", "Ann"}, {"brown", "Bea"}, {"Young", "Cy"}, {"Adams", "Al"}}, 1);
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname) VALUES (5, 'Moss', 'Kate')"));
        QCOMPARE(listedIds(t->dm, 1), t->rows(kReference.arg(1)));  // the keys are computed now

        // The listing above has to come first. Were the keys still pending at this point, they
        // would all be computed after the write, and a write that fails to mark a stale key would
        // go unnoticed.
        t->exec(write);
        QCOMPARE(listedIds(t->dm, 1), t->rows(kReference.arg(1)));
        // Each membership's letter is that of its contact's list name.
        IdList list;
        t->dm.GetGroupContacts(1, list);
        // DISTINCT gives one row only if all memberships of the contact agree, so a contact
        // entered twice must have the same letter in both rows.
        for (const auto &[name, id] : list)
            QCOMPARE(t->rows(QStringLiteral("SELECT DISTINCT letter FROM groupmembers WHERE contact_id = %1").arg(id)),
                     QStringList{QString::number(BaseLetterNumber(name))});
    }

    // The names of the list are the list names of the name forms, whichever way a row's
    // bytes are read: plain ASCII, other text, a second person with the same or another last
    // name, trailing blanks, NULL and empty names, and stored bytes that are not UTF-8.
    void listNamesAreTheListNameForms_data()
    {
        QTest::addColumn<QString>("names");  // c1_lname, c1_fname, c2_lname, c2_fname as SQL
        QTest::newRow("one person") << "'Baker', 'Ann', NULL, NULL";
        QTest::newRow("trailing blanks") << "'Baker  ', 'Ann ', '   ', ' '";
        QTest::newRow("couple, one last name") << "'Baker', 'Ann', 'Baker ', 'Bob'";
        QTest::newRow("couple, two last names") << "'Baker', 'Ann', 'Cole', 'Bob'";
        QTest::newRow("last names in other case") << "'Baker', 'Ann', 'baker', 'Bob'";
        QTest::newRow("second person's first name only") << "'Baker', 'Ann', NULL, 'Bob'";
        QTest::newRow("second person's last name only") << "'Baker', 'Ann', 'Baker', NULL";
        QTest::newRow("no names") << "NULL, NULL, NULL, NULL";
        QTest::newRow("empty names") << "'', '', '', ''";
        QTest::newRow("leading and inner blanks") << "' de la Cruz', ' Ana  Maria', NULL, NULL";
        QTest::newRow("accents, same last name") << "'Müller', 'Jürgen', 'Müller', 'Zoë'";
        QTest::newRow("accents, two last names") << "'Müller', 'Jürgen', 'Öz', 'Zoë'";
        QTest::newRow("one accented name among ASCII") << "'Baker', 'Ann', 'Baker', 'Zoë'";
        // The casts store raw bytes as text, which a bound QString could not do. The list must
        // read such bytes as Qt does when the test fetches the row.
        QTest::newRow("bytes that are not UTF-8")
            << "CAST(x'42ff20' AS TEXT), 'Ann', CAST(x'42fe' AS TEXT), CAST(x'c3' AS TEXT)";
        QTest::newRow("a number stored in a name") << "42, 7.5, 42, 'Bob'";
    }
    void listNamesAreTheListNameForms()
    {
        QFETCH(QString, names);
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname, c2_lname, c2_fname) VALUES (7, %1); "
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (1, 7)")
                    .arg(names));
        // The expected name is built from the row as Qt reads it back, not from the SQL text, so
        // numbers and bytes that are not UTF-8 are converted as in ordinary use. First names are
        // selected before last names to suit the order of the ContactNames fields, the reverse of
        // the insert.
        QSqlQuery q = t->dm.AdsConnection1.run(
            QStringLiteral("SELECT c1_fname, c1_lname, c2_fname, c2_lname FROM people WHERE id = 7"));
        QVERIFY(q.next());
        // Only blanks at the end are cut. Those at the start and in the middle, as in ' de la
        // Cruz', stay part of the name.
        const ContactNames n{trimRight(q.value(0).toString()), trimRight(q.value(1).toString()),
                             trimRight(q.value(2).toString()), trimRight(q.value(3).toString())};
        IdList list;
        t->dm.GetGroupContacts(1, list);
        QCOMPARE(list, (IdList{{ListNameOf(n), 7}}));
    }

    // A database of version 4 has neither the columns nor the triggers: connecting adds them
    // and computes every key, so its catalogue is then that of a new database.
    void upgradeFillsTheOrder()
    {
        TestProgram older, reference;
        {
            // The inner block closes this connection before the Tdm below opens the same file.
            Connection c;
            c.open(older.databasePath());
            // Triggers and indexes go before the columns, because SQLite refuses to drop a column
            // that an index or trigger still uses. A new trigger, index or column in the schema
            // has to be taken out here too if version 4 lacked it.
            for (const char *trigger :
                 {"people_name_changed", "people_added", "people_removed", "groupmembers_added", "groupmembers_moved",
                  "groupletters_added", "groupletters_removed", "groupletters_changed"})
                c.run(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
            for (const char *index :
                 {"groupmembers_order", "groupmembers_letter", "groupmembers_pending", "tickle_tickletype_id"})
                c.run(QStringLiteral("DROP INDEX ") + QLatin1String(index));
            c.run(QStringLiteral("DROP TABLE groupletters"));
            c.run(QStringLiteral("ALTER TABLE groupmembers DROP COLUMN sortkey"));
            c.run(QStringLiteral("ALTER TABLE groupmembers DROP COLUMN letter"));
            c.run(QStringLiteral(
                "INSERT INTO people (id, c1_lname, c1_fname) VALUES (1, 'Owner', 'O'), (2, 'Baker', 'B'), "
                "(3, 'adams', 'A')"));
            c.run(QStringLiteral(
                "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1), (0, 2), (0, 3), (0, 9)"));
            // The stored version is what tells Connect to upgrade; without this line the file
            // would pass for a current one that lacks parts of its schema.
            c.run(QStringLiteral("PRAGMA user_version = 4"));
        }
        Tdm module;
        module.Connect(older.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
        // Sorted by key this gives adams with letter 1, Baker with 2 and Owner with 15. Contact 9
        // has no row in people, yet its membership gets a key as well: it sorts last and has
        // letter -1. A key left NULL would be missing from the result.
        QCOMPARE(SqlRows(module.AdsConnection1, QStringLiteral("SELECT contact_id, letter FROM groupmembers "
                                                               "WHERE sortkey IS NOT NULL ORDER BY sortkey")),
                 (QStringList{"3|1", "2|2", "1|15", "9|-1"}));
        const QString catalogue = QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY name");
        Connection ref;
        ref.open(reference.databasePath());
        // Compares types and names, not the SQL text of the objects. The columns of groupmembers
        // are therefore compared separately, including their order.
        QCOMPARE(SqlRows(module.AdsConnection1, catalogue), SqlRows(ref, catalogue));
        QCOMPARE(SqlRows(module.AdsConnection1, QStringLiteral("PRAGMA table_info(groupmembers)")),
                 SqlRows(ref, QStringLiteral("PRAGMA table_info(groupmembers)")));
    }

    // A database of version 5 has its letters computed but no kept counts: connecting counts
    // them (each contact once per group, pending letters and missing contacts not at all),
    // and from then on the triggers keep them.
    void upgradeCountsTheLetters()
    {
        TestProgram older;
        {
            Connection c;
            c.open(older.databasePath());
            c.run(QStringLiteral(
                "INSERT INTO people (id, c1_lname, c1_fname) VALUES (1, 'Owner', 'O'), (2, 'Baker', 'B'), "
                "(3, 'adams', 'A'), (4, 'Bell', 'C')"));
            c.run(QStringLiteral(
                "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1), (0, 2), (0, 3), (0, 4), (0, 9), "
                "(1, 2), (1, 2), (1, 4)"));
            // Computes the letters first, so that the rename of contact 4 from Bell to Ames turns
            // a finished letter into a pending one. The trigger that notices renames must still be
            // in place for this; only the groupletters triggers are dropped below.
            RefreshNameOrder(c);
            c.run(QStringLiteral("UPDATE people SET c1_lname = 'Ames' WHERE id = 4"));  // left pending
            for (const char *trigger : {"groupletters_added", "groupletters_removed", "groupletters_changed"})
                c.run(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
            c.run(QStringLiteral("DROP TABLE groupletters"));
            c.run(QStringLiteral("PRAGMA user_version = 5"));
        }
        Tdm module;
        module.Connect(older.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
        const QString counts = QStringLiteral("SELECT group_id, letter, members FROM groupletters WHERE members <> 0 "
                                              "ORDER BY group_id, letter");
        // Letter 1 of group 0 counts 2, adams and Ames: the pending contact is counted under its
        // new letter by the time Connect returns, not under the B of Bell. Baker is in group 1
        // twice but counts once, and contact 9 appears nowhere. The query filters on members <> 0
        // so that a count below zero would show too.
        QCOMPARE(SqlRows(module.AdsConnection1, counts), (QStringList{"0|1|2", "0|2|1", "0|15|1", "1|1|1", "1|2|1"}));
        // Removes both of Baker's rows in group 1. They counted as one member, so the count must
        // fall from 1 to 0, not to -1, and group 0 keeps its own Baker.
        module.AdsConnection1.run(QStringLiteral("DELETE FROM groupmembers WHERE contact_id = 2 AND group_id = 1"));
        QCOMPARE(SqlRows(module.AdsConnection1, counts), (QStringList{"0|1|2", "0|2|1", "0|15|1", "1|1|1"}));
    }
};

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"

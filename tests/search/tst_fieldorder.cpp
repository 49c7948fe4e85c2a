// The search's stored field order: after every kind of write, whoever makes it, the keys the
// triggers left (computed where pending) equal keys made afresh from the rows themselves, and
// equal what the refill statements leave.
#include "data/DataModuleUnit.h"
#include "data/Engine.h"
#include "data/EngineProbes.h"
#include "import/DmImportUnit.h"
#include "data/FieldOrder.h"
#include "import/ImportUndo.h"
#include "data/NameOrder.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WriteCases.h"

#include <QSqlQuery>
#include <QtTest>
#include <map>
#include <memory>

namespace {

const char *const kFields[] = {"people.\"home_city\"", "people_x.\"hobby1\""};

// field/profile row -> key (hex), as one text for readable failures.
QString describe(const std::map<QString, QByteArray> &keys)
{
    QStringList parts;
    for (const auto &[row, key] : keys)
        parts << row + QLatin1Char('=') + QString::fromLatin1(key.toHex());
    return parts.join(QLatin1Char(' '));
}

// What the table holds once its pending keys are computed.
std::map<QString, QByteArray> kept(Connection &conn)
{
    for (const char *field : kFields)
        RefreshFieldOrder(conn, QLatin1String(field));
    std::map<QString, QByteArray> out;
    QSqlQuery q = conn.run(QStringLiteral("SELECT f.field, k.profile_id, k.sortkey FROM orderkeys k "
                                          "JOIN orderfields f ON f.id = k.field_id"));
    while (q.next())
        out[q.value(0).toString() + QLatin1Char('/') + q.value(1).toString()] = q.value(2).toByteArray();
    return out;
}

// Made afresh by this test: each field of each primary profile row, read through QtSql.
std::map<QString, QByteArray> recounted(const Connection &conn)
{
    std::map<QString, QByteArray> out;
    for (const char *field : kFields) {
        QSqlQuery q = conn.run(QStringLiteral("SELECT people_x.id, %1 FROM people_x LEFT JOIN people ON people.id = "
                                              "people_x.people_id WHERE people_x.isPrimary = 1")
                                   .arg(QLatin1String(field)));
        while (q.next()) {
            const QVariant v = q.value(1);
            QByteArray key;
            if (v.isNull())
                key = QByteArray(1, '\0');
            else if (v.typeId() == QMetaType::QByteArray)
                key = QByteArray(1, '\2') + v.toByteArray();
            else
                key = TextSortKey(v.toString());
            out[QLatin1String(field) + QLatin1Char('/') + q.value(0).toString()] = key;
        }
    }
    return out;
}

// What the refill statements leave, in a transaction that is then rolled back.
std::map<QString, QByteArray> refilled(Connection &conn)
{
    TransactionGuard guard(conn);
    for (const QString &statement : splitSqlScript(FieldOrderRefill()))
        conn.run(statement);
    return kept(conn);
}

const QList<StagedContact> kImported = {{{"c1_lname", "Imported1"}, {"home_city", "Ōsaka1"}},
                                        {{"c1_lname", "Imported2"}, {"home_city", "Ōsaka2"}}};

// The two contacts imported as a large run is: the triggers set aside, and the keys of the
// run's contacts made pending once at its end. The run kept (its first contact taking the id
// of a profile row without a contact, whose key then changes) or undone, or failing before
// its second contact; then another contact changed (the triggers must be back).
enum class LargeRun { Kept, Undone, Fails };
void importLarge(const QString &folder, LargeRun how)
{
    TdmImport store(folder + QStringLiteral("data/five.add"));
    store.countsAsideFrom = 2;
    if (how == LargeRun::Kept)
        store.AdsConnection1.run(QStringLiteral("UPDATE lastvalues SET lastvalue = 97 WHERE tablename = 'people'"));
    if (how == LargeRun::Fails) {
        store.failBeforeContact = 2;
        QVERIFY_THROWS_EXCEPTION(DbError, ImportStaged(store, folder, kImported));
    } else {
        const int group = ImportStaged(store, folder, kImported);
        if (how == LargeRun::Undone)
            QCOMPARE(UndoImport(store.AdsConnection1, group), 2);
    }
    store.AdsConnection1.run(QStringLiteral("UPDATE people SET home_city = 'Lima' WHERE id = 4"));
}

const WriteCase kCases[] = {
    {"profiles added",
     [](Tdm &db, const QString &) {
         RunSql(db,
                "INSERT INTO people_x (id, people_id, isPrimary, hobby1) VALUES (30, 6, 1, 'Golf'), (31, 6, 0, 'Ski')");
     }},
    {"profile value changed, to NULL and to a blob",
     [](Tdm &db, const QString &) {
         RunSql(db, "UPDATE people_x SET hobby1 = 'Échecs' WHERE id = 20");
         RunSql(db, "UPDATE people_x SET hobby1 = NULL WHERE id = 22");
         RunSql(db, "UPDATE people_x SET hobby1 = CAST('Ski' AS BLOB) WHERE id = 23");
     }},
    {"profile made primary, another made secondary",
     [](Tdm &db, const QString &) {
         RunSql(db, "UPDATE people_x SET isPrimary = 1 WHERE id = 21");
         RunSql(db, "UPDATE people_x SET isPrimary = 0 WHERE id = 22");
     }},
    {"profile moved to another contact",
     [](Tdm &db, const QString &) { RunSql(db, "UPDATE people_x SET people_id = 3 WHERE id = 20"); }},
    {"profile renumbered", [](Tdm &db, const QString &) { RunSql(db, "UPDATE people_x SET id = 40 WHERE id = 23"); }},
    {"profile deleted", [](Tdm &db, const QString &) { RunSql(db, "DELETE FROM people_x WHERE id = 20"); }},
    {"contact's city changed",
     [](Tdm &db, const QString &) { RunSql(db, "UPDATE people SET home_city = 'ZÜRICH' WHERE id = 2"); }},
    {"contact deleted without its rows, then added back",
     [](Tdm &db, const QString &) {
         RunSql(db, "DELETE FROM people WHERE id = 2");
         QCOMPARE(describe(kept(db.AdsConnection1)), describe(recounted(db.AdsConnection1)));
         RunSql(db, "INSERT INTO people (id, c1_lname, home_city) VALUES (2, 'Back', 'Oslo')");
     }},
    {"contact renumbered", [](Tdm &db, const QString &) { RunSql(db, "UPDATE people SET id = 50 WHERE id = 3"); }},
    {"contact added for a profile without one",
     [](Tdm &db, const QString &) { RunSql(db, "INSERT INTO people (id, home_city) VALUES (98, 'Lagos')"); }},
    {"contact deleted by the program",
     [](Tdm &db, const QString &) {
         db.DeleteContactData(3);
         RunSql(db, "DELETE FROM people_x WHERE people_id = 3");
         RunSql(db, "DELETE FROM people WHERE id = 3");
     }},
    {"write rolled back",
     RolledBack(Statements({"UPDATE people SET home_city = 'Rome'", "DELETE FROM people_x WHERE id = 22",
                            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (32, 4, 1)"}))},
    {"another connection's write", OnAnotherConnection({"UPDATE people_x SET hobby1 = 'Polo' WHERE id = 24",
                                                        "UPDATE people SET home_city = 'Quito' WHERE id = 4"})},
    {"import", Imported(kImported, false)},
    {"import undone", Imported(kImported, true)},
    {"import as a large run", [](Tdm &, const QString &folder) { importLarge(folder, LargeRun::Kept); }},
    {"import as a large run, undone", [](Tdm &, const QString &folder) { importLarge(folder, LargeRun::Undone); }},
    {"import as a large run, failing", [](Tdm &, const QString &folder) { importLarge(folder, LargeRun::Fails); }},
    {"restore",
     RestoredAfter(Statements({"UPDATE people SET home_city = 'Rome'", "DELETE FROM people_x WHERE id = 22"}))},
    {"all tables emptied", AllTablesEmptied()},
};

}  // namespace

class TestFieldOrder : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        // Contact 2 a couple (its secondary profile not kept), 6 without profiles yet, one
        // profile without a contact; both fields registered with their keys computed.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_lname, home_city) VALUES (2, 'Adams', 'Salem'), (3, 'Brown', 'SALEM'), "
            "(4, 'Cole', NULL), (5, 'Dean', 'Élodie'), (6, 'Eton', '');"
            "INSERT INTO people_x (id, people_id, isPrimary, hobby1) VALUES (20, 2, 1, 'Golf'), (21, 2, 0, 'Chess'), "
            "(22, 3, 1, 'golf'), (23, 4, 1, ''), (24, 5, 1, NULL), (25, 98, 1, 'Ski');"
            "INSERT OR REPLACE INTO lastvalues (tablename, lastvalue) VALUES ('people', 100), ('people_x', 100)"));
        for (const char *field : kFields)
            QVERIFY(RefreshFieldOrder(t->dm.AdsConnection1, QLatin1String(field)) > 0);
    }
    void cleanup() { t.reset(); }

    void keptKeysEqualKeysMadeAfresh_data() { AddWriteRows(kCases); }
    void keptKeysEqualKeysMadeAfresh()
    {
        QFETCH(int, write);
        Connection &conn = t->dm.AdsConnection1;
        CheckAroundWrite(
            kCases[write], *t, [&] { QCOMPARE(describe(kept(conn)), describe(recounted(conn))); },
            [&] { QCOMPARE(describe(kept(conn)), describe(refilled(conn))); });
    }

    // A contact written (added, changed, removed) makes the keys of its own profile rows
    // pending: the engine seeks them by field and profile row, so the write does the same
    // work beside 2,000 computed keys as beside five (it once walked every computed key of
    // the field, at each contact written).
    void aContactWriteSeeksItsOwnKeys_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("fewKeys");
        QTest::addColumn<int>("manyKeys");
        QTest::newRow("added") << "INSERT INTO people (id, c1_lname, home_city) VALUES (%1, 'New', 'Oslo')" << 60 << 61;
        QTest::newRow("changed") << "UPDATE people SET home_city = 'Rome' WHERE id = %1" << 4 << 1500;
        QTest::newRow("removed") << "DELETE FROM people WHERE id = %1" << 5 << 1501;
    }
    void aContactWriteSeeksItsOwnKeys()
    {
        QFETCH(QString, write);
        QFETCH(int, fewKeys);
        QFETCH(int, manyKeys);
        Connection &conn = t->dm.AdsConnection1;
        // The engine's count of the instructions it ran for the statement, its triggers included.
        const auto work = [&conn](const QString &statement) { return EngineStatementSteps(conn, statement); };
        const int few = work(write.arg(fewKeys));
        t->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                               "INSERT INTO people (id, c1_lname, home_city) SELECT i, 'Bulk', 'City ' || i FROM n;"
                               "INSERT INTO people_x (id, people_id, isPrimary, hobby1) "
                               "SELECT id + 10000, id, 1, 'Hobby ' || id FROM people WHERE id >= 1000"));
        for (const char *field : kFields)
            QVERIFY(RefreshFieldOrder(conn, QLatin1String(field)) > 0);
        const int many = work(write.arg(manyKeys));
        QVERIFY2(few > 0 && many > 0 && many < 2 * few, qPrintable(QStringLiteral("%1 against %2").arg(many).arg(few)));
        QCOMPARE(describe(kept(conn)), describe(recounted(conn)));
    }

    // Only columns of the two tables that the engine holds as text are kept in stored order.
    void onlyTextColumnsOfTheContactTables_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("kept");
        QTest::newRow("contact text") << "people.\"home_city\"" << true;
        QTest::newRow("profile text") << "people_x.\"pets\"" << true;
        QTest::newRow("number") << "people.\"sponsor_id\"" << false;
        QTest::newRow("no such column") << "people.\"nothing\"" << false;
        QTest::newRow("another table") << "groups.\"name\"" << false;
        QTest::newRow("not a plain name") << "people.\"home_city\" OR 1" << false;
    }
    void onlyTextColumnsOfTheContactTables()
    {
        QFETCH(QString, column);
        QFETCH(bool, kept);
        QCOMPARE(RefreshFieldOrder(t->dm.AdsConnection1, column) > 0, kept);
    }
};

QTEST_GUILESS_MAIN(TestFieldOrder)
#include "tst_fieldorder.moc"

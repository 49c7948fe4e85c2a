// Key allocation, counter resynchronisation and the seed rows.
#include "data/DataModuleUnit.h"
#include "data/StableIds.h"
#include "tests/support/TestHarness.h"

#include <QTest>

using Rows = QStringList;  // one "col|col|..." text per row, in key order

// Checks how keys are handed out from the lastvalues table, how those counters are brought back in
// step with the rows, and how the fixed lists are reseeded. Each test, and each data row, works on
// its own new DmTest, whose seeded contents serve as the reference. Tests damage the tables
// through plain SQL, call one Tdm operation and read the result back, often through counter().
class TestIdentifiers : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // Returns -1 for a missing row, which keeps it apart from the 0 that an empty table's counter
    // holds. The name is pasted into the SQL, so it must not contain an apostrophe.
    int counter(const QString &table)
    {
        const Rows r = t->rows(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = '%1'").arg(table));
        return r.isEmpty() ? -1 : r.first().toInt();
    }

private Q_SLOTS:
    void init() { t = std::make_unique<DmTest>(); }
    void cleanup() { t.reset(); }

    void nextValue_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("startCounter");  // -1: no counter row
        QTest::addColumn<QList<int>>("allocated");
        // NextValue goes by the counter row alone: without one it starts at 1, although people
        // already has a row 1. Bringing a counter up to existing rows is the work of
        // UpdateLastValues.
        QTest::newRow("no counter row, key 1 already in the table") << "people" << -1 << QList<int>{1, 2};
        QTest::newRow("counter at 41") << "tickle" << 41 << QList<int>{42, 43};
        QTest::newRow("table unknown to the list") << "notes" << -1 << QList<int>{1, 2};
    }
    void nextValue()
    {
        QFETCH(QString, table);
        QFETCH(int, startCounter);
        QFETCH(QList<int>, allocated);
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Owner')"));
        // The new database has its own counter rows. Removing this one makes -1 mean a missing row
        // and keeps the insert below from adding a second row for the same table.
        t->exec(QStringLiteral("DELETE FROM lastvalues WHERE tablename = '%1'").arg(table));
        if (startCounter >= 0)
            t->exec(QStringLiteral("INSERT INTO lastvalues VALUES ('%1', %2)").arg(table).arg(startCounter));
        QList<int> got;
        for (int i = 0; i < allocated.size(); ++i) {
            got << t->dm.NextValue(table);
            if (i == 0)
                QCOMPARE(counter(table), allocated.first());  // the row holds the key handed out
        }
        QCOMPARE(got, allocated);
        QCOMPARE(counter(table), allocated.last());
    }

    void nextValueNeverThrows()
    {
        t->exec(QStringLiteral("DROP TABLE lastvalues"));
        // With the counter table gone the result is 1, the same value a first allocation gives, so
        // a caller cannot tell the two apart.
        QCOMPARE(t->dm.NextValue(QStringLiteral("people")), 1);
    }

    void updateLastValues()
    {
        // The database comes with its counters in step with its rows.
        const Rows seeded = t->rows(QStringLiteral("SELECT tablename, lastvalue FROM lastvalues ORDER BY tablename"));
        t->dm.UpdateLastValues();
        QCOMPARE(t->rows(QStringLiteral("SELECT tablename, lastvalue FROM lastvalues ORDER BY tablename")), seeded);

        // Covers a counter that is too low, one that is too high and one that is missing. The
        // groupmembers rows name no id and get 1 and 2 from the database, hence the counter of 2
        // expected below.
        t->exec(QStringLiteral("INSERT INTO people (id) VALUES (5), (9); INSERT INTO tickle (id) VALUES (3);"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 5), (0, 9);"
                               "UPDATE lastvalues SET lastvalue = 77 WHERE tablename = 'orders';"
                               "DELETE FROM lastvalues WHERE tablename = 'item'"));
        t->dm.UpdateLastValues();
        QCOMPARE(counter(QStringLiteral("people")), 9);
        QCOMPARE(counter(QStringLiteral("tickle")), 3);
        QCOMPARE(counter(QStringLiteral("groupmembers")), 2);
        QCOMPARE(counter(QStringLiteral("orders")), 0);  // empty table
        QCOMPARE(counter(QStringLiteral("item")), 0);    // row created
        // Lowering the counter from 77 to 0 has an effect on allocation: the next order gets key
        // 1, not 78.
        QCOMPARE(t->dm.NextValue(QStringLiteral("orders")), 1);
        QCOMPARE(t->dm.NextValue(QStringLiteral("people")), 10);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM lastvalues")), Rows{"22"});
    }

    // Each seeding operation rewrites its table only when the table is short (or, for the
    // activity types, numbered from 0); the rows it writes are those the database came with.
    void seeds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("types 1-12 with a goal flag are kept")
            << "tickle_type"
            << "UPDATE tickle_type SET isGoal = 1 WHERE id = 3" << false;
        // There are still 12 rows here, so a check of the row count alone would keep them; it is
        // the id 0 that calls for the rewrite.
        QTest::newRow("types numbered 0-11 are replaced") << "tickle_type"
                                                          << "UPDATE tickle_type SET id = id - 1" << true;
        QTest::newRow("11 types are replaced") << "tickle_type"
                                               << "DELETE FROM tickle_type WHERE id = 12" << true;
        QTest::newRow("8 indicators are kept") << "indicators"
                                               << "DELETE FROM indicators WHERE id = 8" << false;
        QTest::newRow("7 indicators are replaced") << "indicators"
                                                   << "DELETE FROM indicators WHERE id >= 7" << true;
        QTest::newRow("3 renamed statuses are kept") << "dstatus"
                                                     << "UPDATE dstatus SET name = 'Done' WHERE id = 3" << false;
        QTest::newRow("2 statuses are replaced") << "dstatus"
                                                 << "DELETE FROM dstatus WHERE id = 2" << true;
    }
    void seeds()
    {
        QFETCH(QString, table);
        QFETCH(QString, setup);
        QFETCH(bool, replaced);
        const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table);
        // Read before setup damages the table, so the expected rows come from the database itself
        // and need no copy in the test. SELECT * makes every column count, including isGoal.
        const Rows seed = t->rows(all);
        t->exec(setup);
        const Rows before = t->rows(all);
        if (table == QLatin1String("tickle_type"))
            t->dm.SeedTickleTypes();
        else if (table == QLatin1String("indicators"))
            t->dm.SeedIndicators();
        else
            t->dm.SeedDeadlineStatus();
        QCOMPARE(t->rows(all), replaced ? seed : before);
        // This must hold for kept tables too. After indicator 8 is deleted the highest id is lower
        // than in the seeded table, and the counter has to follow it down.
        QCOMPARE(counter(table), t->rows(QStringLiteral("SELECT MAX(id) FROM %1").arg(table)).first().toInt());
    }

    void typesNumberedFromZeroMoveUp()
    {
        t->exec(QStringLiteral("UPDATE tickle_type SET id = id - 1;"
                               "INSERT INTO tickle (id, tickletype_id) VALUES (1, 0), (2, 7), (3, 11)"));
        // The types are renumbered first, then the activities that point to them: 0 becomes 1, 7
        // becomes 8 and 11 becomes 12. The inner join below would drop an activity whose type does
        // not exist.
        t->dm.SeedTickleTypes();
        t->dm.ShiftTickleTypes();
        QCOMPARE(
            t->rows(QStringLiteral("SELECT t.id, y.name FROM tickle t JOIN tickle_type y ON y.id = t.tickletype_id "
                                   "ORDER BY t.id")),
            (Rows{"1|Phone", "2|Other - See Notes", "3|Referrals"}));
        // A second shift would turn 12 into 13, which is no type. The repeat has to leave the rows
        // alone, so that the operation can be run again on a database already converted.
        t->dm.ShiftTickleTypes();  // nothing numbered 0 any more
        QCOMPARE(t->rows(QStringLiteral("SELECT tickletype_id FROM tickle ORDER BY id")), (Rows{"1", "8", "12"}));
    }

    // Row identifiers for exported files: stable in one database (also after a reconnect and
    // when the counters are resynchronised), different in another, different by kind and key.
    void stableUids()
    {
        const QUuid ns = UidNamespace(t->dm.AdsConnection1);
        QVERIFY(!ns.isNull());
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM lastvalues WHERE tablename = 'uid namespace'")),
                 Rows{QStringLiteral("1")});
        // The namespace has a row among the counters but belongs to no table, so resynchronising
        // must neither reset nor remove it.
        t->dm.UpdateLastValues();
        QCOMPARE(UidNamespace(t->dm.AdsConnection1), ns);
        const QString contact1 = StableUid(ns, QStringLiteral("contact"), 1);
        QCOMPARE(StableUid(ns, QStringLiteral("contact"), 1), contact1);
        QVERIFY(StableUid(ns, QStringLiteral("contact"), 2) != contact1);
        QVERIFY(StableUid(ns, QStringLiteral("activity"), 1) != contact1);

        // A second database beside the first: the same kind and key must give another identifier
        // there, because the namespace differs.
        DmTest other;
        const QUuid otherNs = UidNamespace(other.dm.AdsConnection1);
        QVERIFY(otherNs != ns);
        QVERIFY(StableUid(otherNs, QStringLiteral("contact"), 1) != contact1);
    }
};

QTEST_GUILESS_MAIN(TestIdentifiers)
#include "tst_identifiers.moc"

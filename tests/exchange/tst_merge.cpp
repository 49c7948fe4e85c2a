// Duplicate search and merge: the keys that pair contacts, the merge moving every row to
// the kept contact in one transaction, undoing it exactly, and refusing to undo once
// something changed.
#include "exchange/ContactMerge.h"
#include "data/DataModuleUnit.h"
#include "data/DerivedTables.h"
#include "exchange/Duplicates.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/TestHarness.h"

#include <QtTest>
#include <memory>
#include <stdexcept>

class TestMerge : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    Connection &conn() { return t->dm.AdsConnection1; }

    // Every row of every table a merge touches.
    QStringList snapshot()
    {
        QStringList all;
        for (const char *table : {"people", "people_x", "tickle", "orders", "order_item", "groupmembers", "mergelog"})
            all += t->rows(QStringLiteral("SELECT '%1', * FROM %1 ORDER BY id").arg(QLatin1String(table)));
        return all;
    }

    // Ann (2) and her newer record as a couple (3), each with activities, orders, groups and
    // sponsor links; 4 is 3's sponsor, 5 is sponsored by 3, 6 by 2.
    void fillPair()
    {
        t->exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (5, 'Fair')"));
        AddContact(conn(), 2,
                   Map({{"c1_fname", "Ann"},
                        {"c1_lname", "Lee"},
                        {"home_email", "ann@x.org"},
                        {"home_phone", "555 0100"},
                        {"home_city", "Oslo"},
                        {"work1_company_name", "Old Co"}}),
                   Map({{"birthdate", "1980-02-29"}, {"hobby1", "Chess"}}), {}, 1);
        AddContact(conn(), 3,
                   Map({{"c1_fname", "Ann"},
                        {"c1_lname", "Lee"},
                        {"c2_fname", "Bo"},
                        {"c2_lname", "Lee"},
                        {"home_email", "ANN@x.org "},
                        {"home_zip", "0150"},
                        {"work1_company_name", "New Co"},
                        {"work2_company_name", "Acme"},
                        {"sponsor_id", 4}}),
                   Map({{"hobby1", ""}, {"hobby2", "Sailing"}}), Map({{"birthdate", "1979-01-02"}, {"pets", "Rex"}}),
                   1);
        t->exec(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (5, 3)"));
        AddContact(conn(), 4, Map({{"c1_fname", "Spo"}, {"c1_lname", "Nsor"}}));
        AddContact(conn(), 5, Map({{"c1_fname", "Rec"}, {"c1_lname", "Ruit"}, {"sponsor_id", 3}}));
        AddContact(conn(), 6, Map({{"c1_fname", "Oth"}, {"c1_lname", "Er"}, {"sponsor_id", 2}}));
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, date, note) VALUES (1, 2, 1, '2026-03-12', 'call'),"
            " (2, 3, 1, '2026-03-13', 'visit'), (3, 3, 0, '2026-03-01', 'account note');"
            "INSERT INTO orders (id, contact_id, date, total) VALUES (1, 3, '2026-02-01', 12.5);"
            "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (1, 1, 2, 6.25, 1)"));
    }

private Q_SLOTS:
    void init() { t = std::make_unique<DmTest>(); }
    void cleanup() { t.reset(); }

    void foldedKeys_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case, blanks, diacritics")
            << QString::fromUtf8("  Zoë-Ann ") << QStringLiteral("ZOEANN") << true;
        QTest::newRow("other letters") << QString::fromUtf8("Łukasz") << QStringLiteral("Lukas") << false;
        QTest::newRow("non-Latin kept") << QString::fromUtf8("東京") << QString::fromUtf8("東京") << true;
    }
    void foldedKeys()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(FoldKey(a) == FoldKey(b), same);
        QVERIFY(!FoldKey(a).isEmpty());
    }

    // Pairs by e-mail, phone digits and folded name, most telling first; short phone numbers
    // and keys shared by crowds pair nobody; one pair per two contacts.
    void findsPairsMostLikelyFirst()
    {
        AddContact(conn(), 2, Map({{"c1_fname", "Ann"}, {"c1_lname", "Lee"}, {"home_email", "ann@x.org"}}));
        AddContact(conn(), 3, Map({{"c1_fname", "ann"}, {"c1_lname", " LEE"}, {"work1_email", " Ann@X.org"}}));
        AddContact(conn(), 4,
                   Map({{"c1_fname", QString::fromUtf8("Zoë")},
                        {"c1_lname", "Roe"},
                        {"home_phone", "(555) 010-2030"},
                        {"work1_phone", "12345"}}));
        AddContact(
            conn(), 5,
            Map({{"c1_fname", "Bo"}, {"c1_lname", "Fox"}, {"home_mobile", "555.010.2030"}, {"work2_phone", "12345"}}));
        AddContact(conn(), 6, Map({{"c1_fname", "Zoe"}, {"c1_lname", "roe"}}));
        AddContact(conn(), 7, Map({{"c1_fname", "Cy"}, {"c1_lname", "Nox"}, {"c2_fname", "Ann"}, {"c2_lname", "Lee"}}));
        for (int id = 10; id < 10 + kMaxSharedKey + 1; ++id)  // a crowd sharing a placeholder address
            AddContact(conn(), id, Map({{"c1_lname", QStringLiteral("P%1").arg(id)}, {"home_email", "none@none"}}));
        QStringList found;
        for (const DuplicatePair &p : FindDuplicates(conn()))
            found.append(QStringLiteral("%1-%2 %3 (%4)")
                             .arg(p.keep)
                             .arg(p.other)
                             .arg(p.reasons.join(QLatin1Char('+')))
                             .arg(p.otherName));
        QCOMPARE(found,
                 (QStringList{"2-3 Same e-mail+Same name ( LEE, ann)", "4-5 Same phone (Fox, Bo)",
                              "2-7 Same name (Nox, Cy)", "3-7 Same name (Nox, Cy)", "4-6 Same name (roe, Zoe)"}));
        // A shorter list holds the most likely ones and tells how many there are.
        qint64 all = 0;
        const QVector<DuplicatePair> top = FindDuplicates(conn(), 2, &all);
        QCOMPARE(all, 5);
        QCOMPARE(top.size(), 2);
        QCOMPARE(top.at(1).other, 5);
    }

    // A merge with the defaults: the non-empty value, of two the kept contact's; the couple's
    // second person and every row of both are kept; then the undo restores all of it exactly.
    void mergeKeepsEverythingAndUndoRestoresIt()
    {
        fillPair();
        const QStringList before = snapshot();
        QSet<QString> takeOther;
        for (const MergeField &f : MergeFields(conn(), 2, 3))
            if (f.takeOther)
                takeOther.insert(f.column);
        QCOMPARE(takeOther, (QSet<QString>{"c2_fname", "c2_lname", "home_zip", "work2_company_name", "sponsor_id"}));
        const int log = MergeContacts(conn(), 2, 3, takeOther);

        QCOMPARE(t->rows(QStringLiteral(
                     "SELECT c1_fname, c2_fname, home_email, home_phone, home_city, home_zip, work1_company_name, "
                     "work2_company_name, sponsor_id FROM people WHERE id IN (2, 3)")),
                 QStringList{"Ann|Bo|ann@x.org|555 0100|Oslo|0150|Old Co|Acme|4"});
        QCOMPARE(t->rows(QStringLiteral("SELECT id, isPrimary, birthdate, hobby1, hobby2, pets FROM people_x WHERE "
                                        "people_id IN (2, 3) ORDER BY id")),
                 (QStringList{"20|1|1980-02-29|Chess|Sailing|", "21|0|1979-01-02|||Rex"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT id, contact_id FROM tickle ORDER BY id")),
                 (QStringList{"1|2", "2|2", "3|2"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id FROM orders")), QStringList{"2"});
        QCOMPARE(
            t->rows(QStringLiteral("SELECT group_id FROM groupmembers WHERE contact_id IN (2, 3) ORDER BY group_id")),
            (QStringList{"0", "1", "5"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT id, sponsor_id FROM people WHERE id IN (5, 6) ORDER BY id")),
                 (QStringList{"5|2", "6|2"}));
        QCOMPARE(MergeLog(conn()).size(), 1);

        // Showing the merged contact's profile adds a blank row; that does not block the undo.
        t->exec(QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary) VALUES (99, 2, 0)"));
        QCOMPARE(UndoMergeRefusal(conn(), log), QString());
        t->exec(QStringLiteral("DELETE FROM people_x WHERE id = 99"));
        UndoMerge(conn(), log);
        QCOMPARE(snapshot(), before);
    }

    // Where both records hold a value the kept record's is the default (the owner's above
    // all: an imported copy never replaces the owner's e-mail); the other's fills only what
    // the kept record lacks.
    void defaultsKeepTheKeptRecord_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("keepEmail");
        QTest::addColumn<QString>("otherEmail");
        QTest::addColumn<bool>("takeOther");
        QTest::newRow("owner and an imported copy") << 1 << "me@own.org"
                                                    << "me@old.org" << false;
        QTest::newRow("two customers") << 2 << "ann@x.org"
                                       << "ann@y.org" << false;
        QTest::newRow("kept record has none") << 2 << ""
                                              << "ann@y.org" << true;
        QTest::newRow("other has none") << 1 << "me@own.org"
                                        << "" << false;
    }
    void defaultsKeepTheKeptRecord()
    {
        QFETCH(int, keep);
        QFETCH(QString, keepEmail);
        QFETCH(QString, otherEmail);
        QFETCH(bool, takeOther);
        AddContact(conn(), keep, Map({{"c1_fname", "Ann"}, {"c1_lname", "Lee"}, {"home_email", keepEmail}}));
        AddContact(conn(), 9, Map({{"c1_fname", "Ann"}, {"c1_lname", "Lee"}, {"home_email", otherEmail}}));
        const QVector<MergeField> fields = MergeFields(conn(), keep, 9);
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields.first().column, QStringLiteral("home_email"));
        QCOMPARE(fields.first().takeOther, takeOther);
    }

    // A pair found carries what tells its records apart: e-mail, first phone, city and the
    // import that added a record.
    void pairsTellTheirRecordsApart()
    {
        t->exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (7, 'Imported 01/05/2027')"));
        AddContact(conn(), 2,
                   Map({{"c1_fname", "John"},
                        {"c1_lname", "Doe"},
                        {"home_email", "john@x.org"},
                        {"home_phone", "555 0100"},
                        {"home_city", "Oslo"}}));
        AddContact(conn(), 3,
                   Map({{"c1_fname", "John"}, {"c1_lname", "Doe"}, {"home_mobile", "555 0101"}, {"home_city", "oslo"}}),
                   {}, {}, 7);
        t->exec(QStringLiteral("INSERT INTO importlog (group_id, contact_id) VALUES (7, 3)"));
        const QVector<DuplicatePair> pairs = FindDuplicates(conn());
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(DuplicateDifferences(pairs.first()),
                 QStringLiteral("E-mail: john@x.org | none; Phone: 555 0100 (Home) | 555 0101 (Cell); "
                                "Added by: typed in | import \"Imported 01/05/2027\""));
    }

    // The merge and its undo move orders with the last-purchase triggers set aside: each
    // contact's last purchases come out as the triggers keep them, and the triggers are back.
    void lastPurchasesFollowTheMovedOrders()
    {
        fillPair();
        t->exec(QStringLiteral(
            "INSERT INTO item (id, name, sku, turnrate) VALUES (1, 'Soap', 'S', 30), (2, 'Tea', 'T', 0);"
            "INSERT INTO orders (id, contact_id, date, total) VALUES (2, 2, '2026-03-01', 5), (3, 3, '2026-04-01', 5),"
            " (4, 3, NULL, 5);"
            "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (2, 1, 1, 5, 1), (2, 2, 1, 5, 2),"
            " (3, 2, 1, 5, 1), (4, 1, 1, 5, 1)"));
        const QString rows = QStringLiteral("SELECT * FROM lastpurchases ORDER BY contact_id, item_id");
        const QString triggers = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
        const QStringList before = t->rows(rows), kept = t->rows(triggers);
        auto derived = [&] {
            TransactionGuard guard(conn());
            for (const DerivedTable &d : DerivedTables())
                if (QLatin1String(d.table) == QLatin1String("lastpurchases"))
                    RefillDerivedTable(conn(), d);
            const QStringList fresh = t->rows(rows);
            return fresh;  // rolled back: the table stays as the merge left it
        };
        const int log = MergeContacts(conn(), 2, 3, {});
        const QStringList merged = t->rows(rows);
        QCOMPARE(merged, (QStringList{"2|1|2026-03-01|2026-03-31", "2|2|2026-04-01|"}));
        QCOMPARE(derived(), merged);
        QCOMPARE(t->rows(triggers), kept);
        UndoMerge(conn(), log);
        QCOMPARE(t->rows(rows), before);
        QCOMPARE(t->rows(triggers), kept);
    }

    // Once the merged contact or a moved row changed, the undo is refused and changes nothing.
    void undoRefusedAfterAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("contact edited") << "UPDATE people SET home_city = 'Bergen' WHERE id = 2";
        QTest::newRow("profile filled in") << "UPDATE people_x SET pets = 'Cat' WHERE id = 20";
        QTest::newRow("moved activity deleted") << "DELETE FROM tickle WHERE id = 2";
        QTest::newRow("moved order given to another") << "UPDATE orders SET contact_id = 6 WHERE id = 1";
        QTest::newRow("contact deleted") << "DELETE FROM people WHERE id = 2";
    }
    void undoRefusedAfterAChange()
    {
        QFETCH(QString, change);
        fillPair();
        const int log = MergeContacts(conn(), 2, 3, {});
        t->exec(change);
        const QStringList after = snapshot();
        QVERIFY(!UndoMergeRefusal(conn(), log).isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, UndoMerge(conn(), log));
        QCOMPARE(snapshot(), after);
    }

    // The owner is merged into, never away; a merge that fails half-way leaves nothing.
    void ownerAndFailedMerge()
    {
        AddContact(conn(), 1, Map({{"c1_fname", "Me"}, {"c1_lname", "Owner"}}));
        fillPair();
        QVERIFY(!MergeRefusal(conn(), 2, 1).isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MergeContacts(conn(), 2, 1, {}));
        QCOMPARE(MergeRefusal(conn(), 1, 2), QString());
        QVERIFY(!MergeRefusal(conn(), 2, 2).isEmpty());

        const QStringList before = snapshot();
        t->exec(QStringLiteral("ALTER TABLE mergelog RENAME TO mergelog_gone"));
        QVERIFY_THROWS_EXCEPTION(DbError, MergeContacts(conn(), 2, 3, {QStringLiteral("c2_fname")}));
        t->exec(QStringLiteral("ALTER TABLE mergelog_gone RENAME TO mergelog"));
        QCOMPARE(snapshot(), before);
    }
};

QTEST_MAIN(TestMerge)
#include "tst_merge.moc"

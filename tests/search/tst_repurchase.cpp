// The due-to-repurchase and item-buyers searches read each contact's last purchase of each
// item from a table kept by the database's triggers. After every kind of write, whoever makes
// it, their results must equal what reading every order line gives (the rows, their values
// and, for the due search, their order), and the kept table must equal what its refill
// derives.
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "data/Engine.h"
#include "data/LastPurchases.h"
#include "transactions/OrderStore.h"
#include "search/SearchStore.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WriteCases.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

// The search as a grouping of every order line: the last purchase of each contact and item,
// its days overdue as of the day, most overdue first.
const char *const kGrouped =
    "SELECT people.id, item.name, MAX(orders.date) AS last, "
    "CAST(julianday(?) - julianday(date(MAX(orders.date), '+' || item.turnrate || ' days')) AS INTEGER) AS overdue "
    "FROM people JOIN orders ON orders.contact_id = people.id JOIN order_item ON order_item.order_id = orders.id "
    "JOIN item ON item.id = order_item.item_id "
    "WHERE EXISTS (SELECT 1 FROM groupmembers WHERE group_id = ? AND contact_id = people.id) "
    "AND item.turnrate > 0 AND (? = 0 OR item.id = ?) AND orders.date IS NOT NULL "
    "GROUP BY people.id, item.id HAVING overdue > 0 "
    "ORDER BY overdue DESC, people.c1_lname, people.c1_fname, item.name, people.id, item.id";

struct Query {
    int group;
    int item;
    QDate before;
};
const Query kQueries[] = {
    {0, 0, QDate(2026, 3, 10)}, {0, 0, QDate(2026, 4, 20)}, {0, 0, QDate(2031, 1, 1)}, {0, 1, QDate(2026, 4, 20)},
    {0, 3, QDate(2031, 1, 1)},  {1, 0, QDate(2031, 1, 1)},  {1, 1, QDate(2031, 1, 1)},
};

// The item-buyers search: a contact that bought the item on an order dated after today minus
// the days, once each, in no set order.
const char *const kBuyers = "SELECT DISTINCT people.id FROM people JOIN orders ON orders.contact_id = people.id "
                            "JOIN order_item ON order_item.order_id = orders.id "
                            "WHERE EXISTS (SELECT 1 FROM groupmembers WHERE group_id = ? AND contact_id = people.id) "
                            "AND order_item.item_id = ? AND orders.date > ? ORDER BY people.id";
struct BuyersQuery {
    int group;
    int item;
    int days;
};
const BuyersQuery kBuyersQueries[] = {{0, 1, 30}, {0, 1, 365}, {0, 6, 60}, {1, 3, 365}, {0, 8, 365}};

QString buyersLine(const BuyersQuery &q, QStringList ids)
{
    ids.sort();
    return QStringLiteral("buyers of %1 in %2 days, group %3: %4")
        .arg(q.item)
        .arg(q.days)
        .arg(q.group)
        .arg(ids.join(QLatin1Char(' ')));
}

// contact|item|last purchase|days overdue, one line per row, for each query in turn; then
// the buyers of items.
QStringList searched()
{
    QStringList out;
    for (const BuyersQuery &q : kBuyersQueries) {
        SearchResult r;
        if (!SearchItemBuyers(q.group, q.item, q.days, r))
            return {QStringLiteral("search failed")};
        QStringList ids;
        for (int id : std::as_const(r.ids))
            ids << QString::number(id);
        out << buyersLine(q, ids);
    }
    for (const Query &q : kQueries) {
        SearchResult r;
        if (!SearchDueToRepurchase(q.group, q.item, q.before, r))
            return {QStringLiteral("search failed")};
        out << QStringLiteral("-- group %1 item %2 before %3").arg(q.group).arg(q.item).arg(q.before.toString());
        for (const QStringList &row : std::as_const(r.rows))
            out << QStringList{row[0], row[8], row[9], row[10]}.join(QLatin1Char('|'));
    }
    return out;
}

QStringList grouped(const Connection &conn)
{
    QStringList out;
    for (const BuyersQuery &q : kBuyersQueries) {
        QSqlQuery rows = conn.run(QLatin1String(kBuyers), {q.group, q.item, dateToDb(Clock::today().addDays(-q.days))});
        QStringList ids;
        while (rows.next())
            ids << rows.value(0).toString();
        out << buyersLine(q, ids);
    }
    for (const Query &q : kQueries) {
        out << QStringLiteral("-- group %1 item %2 before %3").arg(q.group).arg(q.item).arg(q.before.toString());
        QSqlQuery rows = conn.run(QLatin1String(kGrouped), {dateToDb(q.before), q.group, q.item, q.item});
        while (rows.next())
            out << QStringList{rows.value(0).toString(), rows.value(1).toString(), dateText(rows.value(2)),
                               rows.value(3).toString()}
                       .join(QLatin1Char('|'));
    }
    return out;
}

const char *const kKept = "SELECT contact_id, item_id, lastdate, dueday FROM lastpurchases ORDER BY 1, 2";

// What the refill derives, in a transaction that is then rolled back.
QStringList refilled(Connection &conn)
{
    TransactionGuard guard(conn);
    for (const QString &statement : splitSqlScript(LastPurchasesRefill()))
        conn.run(statement);
    return SqlRows(conn, QLatin1String(kKept));
}

OrderLine line(int n, int item)
{
    OrderLine l;
    l.line = n;
    l.itemId = item;
    l.qty = 10000;
    l.price = 100;
    return l;
}

const WriteCase kCases[] = {
    {"new order saved by the editor",
     [](Tdm &, const QString &) {
         SaveOrder({20, 3, QDate(2026, 3, 1), QStringLiteral("n"), 0, 0, 0, 200}, {line(1, 1), line(2, 3)});
     }},
    {"order edited: contact, date and lines changed",
     [](Tdm &, const QString &) {
         SaveOrder({2, 4, QDate(2025, 12, 1), QStringLiteral("b"), 0, 0, 0, 100}, {line(1, 6)});
     }},
    {"order deleted by the program", [](Tdm &, const QString &) { DeleteOrder(1); }},
    {"the later purchase's line deleted, then another line moved",
     [](Tdm &db, const QString &) {
         RunSql(db, "DELETE FROM order_item WHERE order_id = 1 AND item_id = 1");
         RunSql(db, "UPDATE order_item SET order_id = 1, item_id = 6 WHERE order_id = 3 AND item_id = 3");
     }},
    {"order undated, dated again, renumbered",
     [](Tdm &db, const QString &) {
         RunSql(db, "UPDATE orders SET date = NULL WHERE id = 1");
         QCOMPARE(searched(), grouped(db.AdsConnection1));
         RunSql(db, "UPDATE orders SET date = '2026-01-20' WHERE id = 1");
         RunSql(db, "UPDATE orders SET id = 40 WHERE id = 3");
     }},
    {"lines written before their order",
     [](Tdm &db, const QString &) {
         RunSql(db, "INSERT INTO order_item (order_id, item_id) VALUES (30, 1), (30, 6), (30, 6)");
         QCOMPARE(searched(), grouped(db.AdsConnection1));
         RunSql(db, "INSERT INTO orders (id, contact_id, date) VALUES (30, 5, '2026-02-27')");
     }},
    {"turn rates changed, to none and back",
     [](Tdm &db, const QString &) {
         RunSql(db, "UPDATE item SET turnrate = 45 WHERE id = 1");
         RunSql(db, "UPDATE item SET turnrate = 0 WHERE id = 3");
         RunSql(db, "UPDATE item SET turnrate = 12 WHERE id = 2");
         RunSql(db, "UPDATE item SET turnrate = NULL WHERE id = 6");
         QCOMPARE(searched(), grouped(db.AdsConnection1));
         RunSql(db, "UPDATE item SET turnrate = 3 WHERE id = 6");
     }},
    {"item deleted, added back, renumbered",
     [](Tdm &db, const QString &) {
         RunSql(db, "DELETE FROM item WHERE id = 1");
         QCOMPARE(searched(), grouped(db.AdsConnection1));
         RunSql(db, "INSERT INTO item (id, name, turnrate) VALUES (1, 'Soap', 20), (9, 'Gum', 5)");
         QCOMPARE(searched(), grouped(db.AdsConnection1));
         RunSql(db, "UPDATE item SET id = 7 WHERE id = 3");
     }},
    {"contact added for orders that had none",
     [](Tdm &db, const QString &) {
         RunSql(db, "INSERT INTO people (id, c1_fname, c1_lname) VALUES (9, 'Ida', 'Abel')");
         RunSql(db, "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 9)");
     }},
    {"contact deleted by the program", [](Tdm &db, const QString &) { db.DeleteContactData(2); }},
    {"write rolled back", RolledBack(Statements({"DELETE FROM orders WHERE id = 1", "UPDATE item SET turnrate = 1",
                                                 "INSERT INTO order_item (order_id, item_id) VALUES (4, 3)"}))},
    {"another connection's write", OnAnotherConnection({"UPDATE orders SET date = '2026-03-09' WHERE id = 2",
                                                        "DELETE FROM order_item WHERE order_id = 5"})},
    {"restore",
     RestoredAfter(Statements({"DELETE FROM order_item WHERE order_id IN (1, 2)", "UPDATE item SET turnrate = 2"}))},
    {"all tables emptied", AllTablesEmptied()},
};

}  // namespace

class TestRepurchase : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        // Contacts 2 and 3 share a last name and 4 a first name with 2 (the ties after the
        // days overdue); 5 is not in group 1; orders 6 and 7 belong to no contact yet (9).
        // Items: Soap 30 days, Brush none, Tea 10, Salt below 0, Oil unset, Wax 7; line
        // items 8 (not in the catalogue) and NULL. Order 8 has no date, order 9 a date with a
        // time, order 10 one that is no date.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (2, 'Amy', 'Smith'), (3, 'Bea', 'Smith'), "
            "(4, 'Amy', 'Jones'), (5, 'Cy', 'Young');"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 2), (0, 3), (0, 4), (0, 5), (1, 2), (1, 3), "
            "(1, 4);"
            "INSERT INTO item (id, name, turnrate) VALUES (1, 'Soap', 30), (2, 'Brush', 0), (3, 'Tea', 10), "
            "(4, 'Salt', -5), (5, 'Oil', NULL), (6, 'Wax', 7);"
            "INSERT INTO orders (id, contact_id, date) VALUES (1, 2, '2026-02-08'), (2, 2, '2026-01-05'), "
            "(3, 3, '2026-02-08'), (4, 4, '2026-02-18'), (5, 5, '2026-01-29'), (6, 9, '2026-01-01'), "
            "(7, 9, '2026-02-01'), (8, 3, NULL), (9, 4, '2026-02-28 10:30'), (10, 5, 'soon'), (11, 3, '2025-11-30');"
            "INSERT INTO order_item (order_id, item_id) VALUES (1, 1), (1, 3), (2, 1), (2, 6), (3, 1), (3, 3), "
            "(4, 6), (4, 1), (5, 3), (5, 2), (5, 4), (5, 5), (6, 1), (7, 1), (8, 1), (8, 6), (9, 3), (10, 6), "
            "(11, 6), (2, 8), (3, NULL);"
            "INSERT OR REPLACE INTO lastvalues (tablename, lastvalue) VALUES ('orders', 100), ('item', 100)"));
    }
    void cleanup() { t.reset(); }

    void searchEqualsTheGroupedOrderLines_data() { AddWriteRows(kCases); }
    void searchEqualsTheGroupedOrderLines()
    {
        QFETCH(int, write);
        Connection &conn = t->dm.AdsConnection1;
        CheckAroundWrite(
            kCases[write], *t, [&] { QCOMPARE(searched(), grouped(conn)); },
            [&] { QCOMPARE(SqlRows(conn, QLatin1String(kKept)), refilled(conn)); });
    }

    // The due search's rows come from the due-day index in due order, the engine sorting
    // only the right part of the order (names and item) per run of equal due days; the
    // buyers come from the item's last purchases since the day. Nothing groups or sorts
    // every row before the first.
    void searchesReadTheirIndexes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("index");
        QTest::newRow("due, any item") << 0 << true << "lastpurchases_due";
        QTest::newRow("due, one item") << 3 << true << "lastpurchases_item_due";
        QTest::newRow("buyers of an item") << 3 << false << "lastpurchases_item_last";
    }
    void searchesReadTheirIndexes()
    {
        QFETCH(int, item);
        QFETCH(bool, due);
        QFETCH(QString, index);
        const SearchStatement s =
            due ? DueToRepurchaseStatement(0, item, QDate(2026, 3, 10)) : ItemBuyersStatement(0, item, 30);
        QSqlQuery q = t->dm.AdsConnection1.run(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params);
        QStringList plan;
        while (q.next())
            plan << q.value(3).toString();
        const QString text = plan.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("INDEX ") + index), qPrintable(text));
        QCOMPARE(text.contains(QLatin1String("RIGHT PART OF ORDER BY")), due);
        QVERIFY2(!text.contains(QLatin1String("GROUP BY")) && !text.contains(QLatin1String("B-TREE FOR ORDER BY"))
                     && !text.contains(QLatin1String("DISTINCT")),
                 qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestRepurchase)
#include "tst_repurchase.moc"

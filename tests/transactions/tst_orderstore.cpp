// Orders, lines and the catalogue in the database.
#include "transactions/OrderStore.h"
#include "tests/support/TestHarness.h"

#include <QTest>

// Checks the order store against real tables, mostly by saving through it and reading the rows
// back with plain SQL, or by inserting with SQL and reading through the store. The fixture in t is
// rebuilt around each test with one contact and three items, so ids and counts can be written out
// literally. Money travels as whole cents and quantities multiplied by kQtyScale, while the tables
// hold plain decimals, so 625 is expected back as 6.25.
class TestOrderStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // Takes the quantity in whole units and the price in cents: line(1, 1, 2, 300) is two of item
    // 1 at 3.00, stored as 1|1|2|3. The name stays unset.
    static OrderLine line(int row, int item, qint64 qty, Cents price)
    {
        OrderLine l;
        l.line = row;
        l.itemId = item;
        l.qty = qty * kQtyScale;
        l.price = price;
        return l;
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        // Names, SKUs and descriptions each sort into a different order than the ids, and mixed
        // case shows whether sorting ignores it: by bytes, Brush would come before apple. The NULL
        // price of item 2 is needed by the price list and by the default price check.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (5, 'Ann', 'Lee');"
                               "INSERT INTO item (id, name, sku, description, defaultprice, turnrate) VALUES "
                               "(1, 'soap', 'S-1', 'Bar soap', 2.5, 30), (2, 'Brush', 'B-2', 'apple brush', NULL, 0),"
                               "(3, 'apple', 'A-3', 'Zest', 1, 0)"));
    }
    // Ends the old fixture before init() builds the next; the assignment there alone would
    // construct the new one while the old still lived.
    void cleanup() { t.reset(); }

    void itemLists()
    {
        IdList names, skus, prices, descs;
        LoadItemLists(names, skus, prices, descs);
        QCOMPARE(names, (IdList{{"", 0}, {"apple", 3}, {"Brush", 2}, {"soap", 1}}));
        QCOMPARE(skus, (IdList{{"", 0}, {"A-3", 3}, {"B-2", 2}, {"S-1", 1}}));
        QCOMPARE(descs, (IdList{{"", 0}, {"apple brush", 2}, {"Bar soap", 1}, {"Zest", 3}}));
        // The NULL price becomes an empty text that keeps its id 2, so it differs from the leading
        // blank entry only by the id.
        QCOMPARE(prices, (IdList{{"", 0}, {"2.50", 1}, {"", 2}, {"1.00", 3}}));  // table order
        // The result is the id, not the position: soap stands at index 3 but has id 1.
        QCOMPARE(FindInList(names, QStringLiteral("SOAP")), 1);
        QCOMPARE(FindInList(names, QStringLiteral("")), 0);
        QCOMPARE(TextOfId(skus, 2), QStringLiteral("B-2"));
    }

    void saveAndReopen()
    {
        QVERIFY(!HasOrders());
        OrderHeader o;
        o.id = t->dm.NextValue(QStringLiteral("orders"));
        o.contactId = 5;
        o.date = QDate(2026, 3, 1);
        o.invoice = QStringLiteral("  A-100 'x'  ");
        // The total is stored as given, not worked out: the lines come to 10.00, and with tax,
        // shipping and discount to 11.25, yet 101.25 is expected back.
        o.tax = 625;
        o.shipping = 500;
        o.discount = -1000;
        o.total = 10125;
        // Rows 1 and 3 filled, the same item twice: the last row's price is its default.
        SaveOrder(o, {line(1, 1, 2, 300), line(3, 1, 1, 400), line(4, 2, 1, 0)});
        QCOMPARE(
            t->rows(QStringLiteral("SELECT contact_id, date, invoice, tax, shipping, discount, total FROM orders")),
            QStringList{"5|2026-03-01|A-100 'x'|6.25|5|-10|101.25"});
        QCOMPARE(t->rows(QStringLiteral("SELECT line, item_id, qty, price FROM order_item ORDER BY line")),
                 (QStringList{"1|1|2|3", "3|1|1|4", "4|2|1|0"}));
        // Item 1 takes 4 from row 3, not 3 from row 1, and a line price of zero replaces the NULL
        // of item 2.
        QCOMPARE(t->rows(QStringLiteral("SELECT defaultprice FROM item WHERE id IN (1, 2) ORDER BY id")),
                 (QStringList{"4", "0"}));

        OrderHeader back;
        QVERIFY(ReadOrder(o.id, back));
        QCOMPARE(back.invoice, QStringLiteral("A-100 'x'"));
        QCOMPARE(back.discount, Cents(-1000));
        QCOMPARE(back.total, Cents(10125));
        const QVector<OrderLine> lines = ReadOrderLines(o.id);
        QCOMPARE(lines.size(), 3);
        // Row numbers keep their gaps, so the second line read is row 3. Its name comes from the
        // catalogue, as line() sets none.
        QCOMPARE(lines[1].line, 3);
        QCOMPARE(lines[1].name, QStringLiteral("soap"));
        QCOMPARE(lines[1].price, Cents(400));
        QCOMPARE(CountOrderItems(o.id), 3);

        // Saving again replaces the lines and updates the same row.
        back.invoice = QStringLiteral("A-101");
        SaveOrder(back, {line(2, 3, 5, 100)});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*), invoice FROM orders")), QStringList{"1|A-101"});
        QCOMPARE(t->rows(QStringLiteral("SELECT line, item_id FROM order_item")), QStringList{"2|3"});
        QCOMPARE(CountOrders(), 1);
        QVERIFY(HasOrders());
    }

    void linesOfMissingItemsAreNotShown()
    {
        // Written with SQL because SaveOrder() refuses items that are not in the catalogue.
        t->exec(QStringLiteral("INSERT INTO orders (id, contact_id, invoice) VALUES (9, 5, 'I');"
                               "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES "
                               "(9, 77, 1, 1, 1), (9, 0, 1, 1, 2), (9, 2, 1, 1, 3)"));
        const QVector<OrderLine> lines = ReadOrderLines(9);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].itemId, 2);
        // The count takes in the two lines that ReadOrderLines() leaves out, so the two results
        // may differ for one order.
        QCOMPARE(CountOrderItems(9), 3);
    }

    void refusedSaveWritesNothing()
    {
        OrderHeader o;
        o.id = 20;
        o.contactId = 5;
        o.date = QDate(2026, 3, 1);
        o.invoice = QStringLiteral("B-1");
        SaveOrder(o, {line(1, 1, 1, 100)});
        // An item deleted meanwhile: the whole save is refused, the stored order stays as it was.
        t->exec(QStringLiteral("DELETE FROM item WHERE id = 2"));
        o.invoice = QStringLiteral("B-2");
        try {
            SaveOrder(o, {line(1, 3, 1, 700), line(2, 2, 1, 100)});
            QFAIL("no error");
        } catch (const OrderError &e) {
            QVERIFY(e.text().startsWith(QStringLiteral("The item on line 2 is no longer in the catalogue.")));
        }
        o.invoice = QStringLiteral("   ");
        QVERIFY_THROWS_EXCEPTION(OrderError, SaveOrder(o, {}));
        QCOMPARE(t->rows(QStringLiteral("SELECT invoice FROM orders")), QStringList{"B-1"});
        QCOMPARE(t->rows(QStringLiteral("SELECT line, item_id, price FROM order_item")), QStringList{"1|1|1"});
        QCOMPARE(t->rows(QStringLiteral("SELECT defaultprice FROM item WHERE id = 3")), QStringList{"1"});
    }

    void deleteOrder()
    {
        // Both orders hold the same item, so a delete that matched more than the order id would
        // also take the line of order 10.
        t->exec(QStringLiteral("INSERT INTO orders (id, contact_id, invoice) VALUES (9, 5, 'I'), (10, 5, 'J');"
                               "INSERT INTO order_item (order_id, item_id, line) VALUES (9, 1, 1), (10, 1, 1)"));
        DeleteOrder(9);
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM orders")), QStringList{"10"});
        QCOMPARE(t->rows(QStringLiteral("SELECT order_id FROM order_item")), QStringList{"10"});
        QVERIFY(HasOrders());
        DeleteOrder(10);
        QVERIFY(!HasOrders());
    }

    void contactOrdersNewestFirst()
    {
        // The older order comes first in the table and has no lines, so the test also shows that
        // sorting is by date and that an order without lines is still listed. Order 3 belongs to
        // another contact and must not appear.
        t->exec(QStringLiteral(
            "INSERT INTO orders (id, contact_id, date, invoice, total) VALUES "
            "(1, 5, '2026-01-05', 'old', 10), (2, 5, '2026-03-01', 'new', 1234.5), (3, 6, '2026-02-01', 'other', 1);"
            "INSERT INTO order_item (order_id, item_id, line) VALUES (2, 1, 1), (2, 2, 2)"));
        QVector<OrderSummary> orders;
        QVERIFY(ReadContactOrders(5, orders));
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders[0].invoice, QStringLiteral("new"));
        QCOMPARE(orders[0].items, 2);
        QCOMPARE(orders[0].total, Cents(123450));
        QCOMPARE(orders[1].date, QDate(2026, 1, 5));
    }

    void insertItemWithEmptyPrice()
    {
        // Without this, NextValue() could hand out an id that one of the seeded items already has.
        t->dm.UpdateLastValues();  // the fixture's items were written directly
        ItemRecord item;
        item.id = t->dm.NextValue(QStringLiteral("item"));
        item.name = QStringLiteral("Lotion ");
        item.sku = QStringLiteral("L-1");
        item.description = QStringLiteral("Hand lotion");
        // Price and turn rate were never set, and must arrive as NULL and not as 0. The name loses
        // its trailing blank.
        InsertItem(item);
        QCOMPARE(t->rows(QStringLiteral("SELECT name, defaultprice IS NULL, turnrate IS NULL FROM item WHERE id = %1")
                             .arg(item.id)),
                 QStringList{"Lotion|1|1"});
    }
};

QTEST_GUILESS_MAIN(TestOrderStore)
#include "tst_orderstore.moc"

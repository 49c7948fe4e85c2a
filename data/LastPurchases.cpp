#include "data/LastPurchases.h"

#include <QStringList>
#include <cstring>

namespace {

// The contacts and items whose rows a write may have changed, as SQL lists ("(a, b)" or
// "(SELECT ...)"): every row of a contact of the one list and an item of the other is
// derived again from the orders, the same way the refill derives the whole table. The
// contact's orders are found through their contact index and their lines through the order
// index; the unary "+" keeps the engine off the item index, which would read every line of
// the item.
QString refreshPairs(const QString &contacts, const QString &items)
{
    return QStringLiteral(
               "DELETE FROM lastpurchases WHERE contact_id IN %1 AND item_id IN %2; "
               "INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, %3 FROM "
               "(SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o JOIN order_item oi "
               "ON oi.order_id = o.id WHERE o.contact_id IN %1 AND +oi.item_id IN %2 AND o.date IS NOT NULL "
               "GROUP BY o.contact_id, oi.item_id);")
        .arg(contacts, items, DueDayExpr(QStringLiteral("m"), QStringLiteral("i")));
}

QString itemsOfOrders(const QString &orders)
{
    return QStringLiteral("(SELECT item_id FROM order_item WHERE order_id IN %1)").arg(orders);
}

QString contactsOfOrders(const QString &orders)
{
    return QStringLiteral("(SELECT contact_id FROM orders WHERE id IN %1)").arg(orders);
}

QString hasLines(const QString &orders)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM order_item WHERE order_id IN %1)").arg(orders);
}

// The due day of every row of the items, from the item's current turn rate (NULL once the
// item is gone).
QString redue(const QString &items)
{
    return QStringLiteral("UPDATE lastpurchases SET dueday = %1 WHERE item_id IN %2;")
        .arg(DueDayExpr(QStringLiteral("lastpurchases.lastdate"), QStringLiteral("lastpurchases.item_id")), items);
}

// The due-to-repurchase search reads the rows in due order from the first two (any item, one
// item), stopping at its first screenful; the item-buyers search reads an item's buyers
// since a day from the third.
const char *const kIndexes[] = {
    "lastpurchases_due ON lastpurchases (dueday) WHERE dueday IS NOT NULL",
    "lastpurchases_item_due ON lastpurchases (item_id, dueday)",
    "lastpurchases_item_last ON lastpurchases (item_id, lastdate)",
};

QString createIndexes()
{
    QString sql;
    for (const char *index : kIndexes)
        sql += QStringLiteral("CREATE INDEX IF NOT EXISTS ") + QLatin1String(index) + QStringLiteral(";\n");
    return sql;
}

QString trigger(const QString &name, const QString &event, const QString &when, const QString &body)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 %2%3 BEGIN %4 END;")
        .arg(name, event, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when, body);
}

}  // namespace

QString DueDayExpr(const QString &lastDate, const QString &itemId)
{
    return QStringLiteral("(SELECT CASE WHEN t.turnrate > 0 THEN date(%1, '+' || t.turnrate || ' days') END "
                          "FROM item t WHERE t.id = %2)")
        .arg(lastDate, itemId);
}

QStringList LastPurchasesTriggers()
{
    return {QStringLiteral("lastpurchases_line_added"),    QStringLiteral("lastpurchases_line_removed"),
            QStringLiteral("lastpurchases_line_changed"),  QStringLiteral("lastpurchases_order_added"),
            QStringLiteral("lastpurchases_order_removed"), QStringLiteral("lastpurchases_order_changed"),
            QStringLiteral("lastpurchases_item_added"),    QStringLiteral("lastpurchases_item_removed"),
            QStringLiteral("lastpurchases_item_changed")};
}

QString LastPurchasesSchema()
{
    const QStringList names = LastPurchasesTriggers();
    QStringList s;
    s << QStringLiteral(
        "CREATE TABLE IF NOT EXISTS lastpurchases (contact_id INTEGER NOT NULL, item_id INTEGER NOT NULL, "
        "lastdate TEXT NOT NULL, dueday TEXT, PRIMARY KEY (contact_id, item_id)) WITHOUT ROWID;")
      << createIndexes().trimmed()
      // A new line only moves its contact's last purchase of the item later (or adds it).
      << trigger(names[0], QStringLiteral("AFTER INSERT ON order_item"), QString(),
                 QStringLiteral("INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) "
                                "SELECT o.contact_id, new.item_id, o.date, %1 FROM orders o WHERE o.id = new.order_id "
                                "AND o.contact_id IS NOT NULL AND o.date IS NOT NULL AND new.item_id IS NOT NULL "
                                "ON CONFLICT (contact_id, item_id) DO UPDATE SET lastdate = excluded.lastdate, "
                                "dueday = excluded.dueday WHERE excluded.lastdate > lastpurchases.lastdate;")
                     .arg(DueDayExpr(QStringLiteral("o.date"), QStringLiteral("new.item_id"))))
      << trigger(names[1], QStringLiteral("AFTER DELETE ON order_item"), QString(),
                 refreshPairs(contactsOfOrders(QStringLiteral("(old.order_id)")), QStringLiteral("(old.item_id)")))
      << trigger(names[2], QStringLiteral("AFTER UPDATE OF order_id, item_id ON order_item"),
                 QStringLiteral("old.order_id IS NOT new.order_id OR old.item_id IS NOT new.item_id"),
                 refreshPairs(contactsOfOrders(QStringLiteral("(old.order_id, new.order_id)")),
                              QStringLiteral("(old.item_id, new.item_id)")))
      // An order counts through its lines: one without lines changes nothing.
      << trigger(names[3], QStringLiteral("AFTER INSERT ON orders"), hasLines(QStringLiteral("(new.id)")),
                 refreshPairs(QStringLiteral("(new.contact_id)"), itemsOfOrders(QStringLiteral("(new.id)"))))
      << trigger(names[4], QStringLiteral("AFTER DELETE ON orders"), hasLines(QStringLiteral("(old.id)")),
                 refreshPairs(QStringLiteral("(old.contact_id)"), itemsOfOrders(QStringLiteral("(old.id)"))))
      << trigger(names[5], QStringLiteral("AFTER UPDATE OF id, contact_id, date ON orders"),
                 QStringLiteral("(old.id IS NOT new.id OR old.contact_id IS NOT new.contact_id OR old.date IS NOT "
                                "new.date) AND ")
                     + hasLines(QStringLiteral("(old.id, new.id)")),
                 refreshPairs(QStringLiteral("(old.contact_id, new.contact_id)"),
                              itemsOfOrders(QStringLiteral("(old.id, new.id)"))))
      // An item's turn rate sets the due day of each of its rows.
      << trigger(names[6], QStringLiteral("AFTER INSERT ON item"), QString(), redue(QStringLiteral("(new.id)")))
      << trigger(names[7], QStringLiteral("AFTER DELETE ON item"), QString(), redue(QStringLiteral("(old.id)")))
      << trigger(names[8], QStringLiteral("AFTER UPDATE OF id, turnrate ON item"),
                 QStringLiteral("old.id IS NOT new.id OR old.turnrate IS NOT new.turnrate"),
                 redue(QStringLiteral("(old.id, new.id)")));
    return s.join(QLatin1Char('\n'));
}

QString LastPurchasesRefill()
{
    // The lines in file order, each order found by its key, grouped once (the "+" keeps the
    // engine on that plan); the indexes are made again after the rows are in, which costs a
    // fraction of keeping them row by row.
    QString sql = QStringLiteral("DELETE FROM lastpurchases;\n");
    for (const char *index : kIndexes)
        sql += QStringLiteral("DROP INDEX IF EXISTS ")
               + QLatin1String(index, qsizetype(std::strchr(index, ' ') - index)) + QStringLiteral(";\n");
    return sql
           + QStringLiteral(
                 "INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, %1 FROM "
                 "(SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o JOIN order_item oi "
                 "ON oi.order_id = o.id WHERE o.date IS NOT NULL AND +o.contact_id IS NOT NULL AND "
                 "+oi.item_id IS NOT NULL GROUP BY o.contact_id, oi.item_id);\n")
                 .arg(DueDayExpr(QStringLiteral("m"), QStringLiteral("i")))
           + createIndexes();
}

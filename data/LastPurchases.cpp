#include "data/LastPurchases.h"

#include <QStringList>
#include <cstring>

namespace {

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
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS lastpurchases (contact_id INTEGER NOT NULL, item_id INTEGER NOT NULL, "
               "lastdate TEXT NOT NULL, dueday TEXT, PRIMARY KEY (contact_id, item_id)) WITHOUT ROWID;\n")
           + createIndexes().trimmed();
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

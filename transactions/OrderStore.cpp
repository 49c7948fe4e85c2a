/*
 * Reads and writes orders, their lines and catalogue items with SQL on one shared connection.
 * Reads go through readRows, which turns a DbError into false; of its callers here only
 * ReadContactOrders passes that on, the others then look as if there were no rows. Writes let
 * DbError reach the caller. Saving and deleting an order touch several rows, so each runs inside a
 * TransactionGuard and commits as its last step.
 */
#include "transactions/OrderStore.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {

// Goes through the global dm on each call, so dm must be set up before any function here is used.
Connection &conn() { return dm->AdsConnection1; }

// Runs a read; false on an engine error.
template <typename F>
bool readRows(const QString &sql, const QVector<QVariant> &params, F &&row)
{
    try {
        QSqlQuery q = conn().run(sql, params);
        while (q.next())
            row(q);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// Returns 0 both for a real zero and for a failed read, so CountOrders and HasOrders cannot tell
// an empty table from a database error.
int readInt(const QString &sql, const QVector<QVariant> &params)
{
    int n = 0;
    readRows(sql, params, [&n](QSqlQuery &q) { n = q.value(0).toInt(); });
    return n;
}

QString text(const QSqlQuery &q, int i) { return trimRight(q.value(i).toString()); }

// An absent amount is bound as a null of type double, so the column receives NULL and not 0.
QVariant optionalMoney(const std::optional<Cents> &c)
{
    return c ? QVariant(CentsToDb(*c)) : QVariant(QMetaType(QMetaType::Double));
}

// The list must already hold its empty entry: begin() + 1 is not valid on an empty list.
void sortCaseBlind(IdList &list)
{
    // The empty entry stays first; equal texts keep the table's order.
    std::stable_sort(list.begin() + 1, list.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
}

}  // namespace

// Fills four lists of text and item id. Names, SKUs and descriptions are sorted separately while
// prices stay in id order, so the same position in two lists is not the same item; only the id
// links them.
void LoadItemLists(IdList &names, IdList &skus, IdList &prices, IdList &descriptions)
{
    // Each list starts with an empty text under id 0, which stands for no item chosen.
    IdList n{{QString(), 0}}, s{{QString(), 0}}, p{{QString(), 0}}, d{{QString(), 0}};
    readRows(QStringLiteral("SELECT id, name, sku, description, defaultprice FROM item ORDER BY id"), {},
             [&](QSqlQuery &q) {
                 const int id = q.value(0).toInt();
                 n.append({text(q, 1), id});
                 s.append({text(q, 2), id});
                 d.append({text(q, 3), id});
                 p.append({PlainMoneyText(q.value(4)), id});
             });
    sortCaseBlind(n);
    sortCaseBlind(s);
    sortCaseBlind(d);
    // The results are appended, so lists that are not empty on entry keep their old entries and
    // gain a second set.
    names += n;
    skus += s;
    prices += p;
    descriptions += d;
}

// Returns 0 when nothing matches, and skips the id 0 entry so that it is never taken for an item.
// If several items share a text, the first in the list wins, which in the sorted lists is the
// lowest id.
int FindInList(const IdList &list, const QString &text)
{
    for (const auto &e : list)
        if (e.second != 0 && QString::compare(e.first, text, Qt::CaseInsensitive) == 0)
            return e.second;
    return 0;
}

// Id 0 finds the empty first entry, so no item and an unknown id both give an empty text.
QString TextOfId(const IdList &list, int id)
{
    for (const auto &e : list)
        if (e.second == id)
            return e.first;
    return QString();
}

// Opens no transaction of its own; SaveOrder and DeleteOrder call it inside theirs.
void DeleteOrderItems(int orderId)
{
    conn().run(QStringLiteral("DELETE FROM order_item WHERE order_id = ?"), {orderId});
}

int CountOrderItems(int orderId)
{
    return readInt(QStringLiteral("SELECT COUNT(*) FROM order_item WHERE order_id = ?"), {orderId});
}

int CountOrders() { return readInt(QStringLiteral("SELECT COUNT(*) FROM orders"), {}); }

// EXISTS can stop at the first row, where a count would have to go through them all.
bool HasOrders() { return readInt(QStringLiteral("SELECT EXISTS (SELECT 1 FROM orders)"), {}) != 0; }

// order is written only when the row is found; on false it still holds what the caller passed in.
bool ReadOrder(int orderId, OrderHeader &order)
{
    bool found = false;
    readRows(QStringLiteral("SELECT id, contact_id, date, invoice, tax, shipping, discount, total FROM orders "
                            "WHERE id = ?"),
             {orderId}, [&](QSqlQuery &q) {
                 order.id = q.value(0).toInt();
                 order.contactId = q.value(1).toInt();
                 order.date = dateFromDb(q.value(2));
                 order.invoice = text(q, 3);
                 order.tax = CentsFromDb(q.value(4));
                 order.shipping = CentsFromDb(q.value(5));
                 order.discount = CentsFromDb(q.value(6));
                 order.total = CentsFromDb(q.value(7));
                 found = true;
             });
    return found;
}

QVector<OrderLine> ReadOrderLines(int orderId)
{
    QVector<OrderLine> lines;
    // Quantity and price come from the order line, but name, SKU and description are the
    // catalogue's current ones. The join returns only lines whose item still exists, and oi.id
    // settles the order of lines with equal numbers.
    readRows(QStringLiteral("SELECT oi.line, oi.item_id, oi.qty, oi.price, i.name, i.sku, i.description "
                            "FROM order_item oi JOIN item i ON i.id = oi.item_id "
                            "WHERE oi.order_id = ? ORDER BY oi.line, oi.id"),
             {orderId}, [&](QSqlQuery &q) {
                 OrderLine l;
                 l.line = q.value(0).toInt();
                 l.itemId = q.value(1).toInt();
                 l.qty = QtyFromDb(q.value(2));
                 l.price = CentsFromDb(q.value(3));
                 l.name = text(q, 4);
                 l.sku = text(q, 5);
                 l.description = text(q, 6);
                 lines.append(l);
             });
    return lines;
}

// Collects into a local list and hands it over only on success, so after a failed read the caller
// still has its previous orders, and false is distinct from a contact without orders.
bool ReadContactOrders(int contactId, QVector<OrderSummary> &orders)
{
    QVector<OrderSummary> result;
    const bool ok = readRows(QStringLiteral("SELECT o.id, o.date, o.invoice, o.total, "
                                            "(SELECT COUNT(*) FROM order_item oi WHERE oi.order_id = o.id) "
                                            "FROM orders o WHERE o.contact_id = ? ORDER BY o.date DESC, o.id DESC"),
                             {contactId}, [&](QSqlQuery &q) {
                                 OrderSummary s;
                                 s.id = q.value(0).toInt();
                                 s.date = dateFromDb(q.value(1));
                                 s.invoice = text(q, 2);
                                 s.total = CentsFromDb(q.value(3));
                                 s.items = q.value(4).toInt();
                                 result.append(s);
                             });
    if (ok)
        orders = result;
    return ok;
}

// Stores header and lines as one unit. It throws OrderError for a blank invoice or a vanished item
// and lets DbError through; any throw leaves before commit().
void SaveOrder(const OrderHeader &order, const QVector<OrderLine> &lines)
{
    if (order.invoice.trimmed().isEmpty())
        throw OrderError(QStringLiteral("Invoice cannot be blank"));
    TransactionGuard guard(conn());
    // All items are checked before the first write, and the message names the line to correct.
    for (const OrderLine &l : lines) {
        QSqlQuery q = conn().run(QStringLiteral("SELECT 1 FROM item WHERE id = ?"), {l.itemId});
        if (!q.next())
            throw OrderError(QStringLiteral("The item on line %1 is no longer in the catalogue.").arg(l.line)
                             + QLatin1Char('\n') + QStringLiteral("Choose the item again, then save the order."));
    }
    // The id comes last because it is the final placeholder in both statements below: the WHERE of
    // the UPDATE and the last column of the INSERT.
    const QVector<QVariant> values{
        order.contactId,           dateToDb(order.date),      order.invoice.trimmed(), CentsToDb(order.tax),
        CentsToDb(order.shipping), CentsToDb(order.discount), CentsToDb(order.total),  order.id};
    QSqlQuery updated = conn().run(QStringLiteral("UPDATE orders SET contact_id = ?, date = ?, invoice = ?, tax = ?, "
                                                  "shipping = ?, discount = ?, total = ? WHERE id = ?"),
                                   values);
    // No row updated means the order is new, so it is inserted under the id it already carries.
    if (updated.numRowsAffected() == 0)
        conn().run(QStringLiteral("INSERT INTO orders (contact_id, date, invoice, tax, shipping, discount, total, id) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    // The lines are replaced as a whole, so lines removed or renumbered in the editor need no
    // comparison with the stored ones.
    DeleteOrderItems(order.id);
    for (const OrderLine &l : lines) {
        conn().run(
            QStringLiteral("INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (?, ?, ?, ?, ?)"),
            {order.id, l.itemId, QtyToDb(l.qty), CentsToDb(l.price), l.line});
        // The price charged becomes the item's default for later orders. If an item is on two
        // lines, at 4.00 and then 5.00, the later line wins and 5.00 remains.
        conn().run(QStringLiteral("UPDATE item SET defaultprice = ? WHERE id = ?"), {CentsToDb(l.price), l.itemId});
    }
    guard.commit();
}

void DeleteOrder(int orderId)
{
    TransactionGuard guard(conn());
    // Lines go before their order, so at no point do lines refer to an order row that is gone.
    DeleteOrderItems(orderId);
    conn().run(QStringLiteral("DELETE FROM orders WHERE id = ?"), {orderId});
    guard.commit();
}

// The caller supplies the id; none is generated here. A DbError goes up to the item dialog, which
// shows it and stays open.
void InsertItem(const ItemRecord &item)
{
    conn().run(QStringLiteral("INSERT INTO item (id, name, sku, description, defaultprice, turnrate) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {item.id, trimRight(item.name), trimRight(item.sku), trimRight(item.description),
                optionalMoney(item.defaultPrice),
                item.turnRate ? QVariant(*item.turnRate) : QVariant(QMetaType(QMetaType::Int))});
}

#pragma once
// Orders, their lines and the item catalogue in the main database. Reads return their empty
// result on engine errors; writes throw DbError (or OrderError) and change nothing then:
// an order and its lines are written in one transaction.
#include "data/DataModuleUnit.h"
#include "transactions/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

// A save refused before anything was written (for example a line whose item is gone).
class OrderError : public std::runtime_error {
public:
    explicit OrderError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

struct OrderHeader {
    int id = 0;
    int contactId = 0;
    QDate date;
    QString invoice;
    Cents tax = 0, shipping = 0, discount = 0, total = 0;
};

struct OrderLine {
    int line = 0;  // the editor row it was on (1 to 14, more in an order stored with more lines)
    int itemId = 0;
    qint64 qty = 0;  // ten-thousandths
    Cents price = 0;
    QString name, sku, description;  // read with the line; not written
};

// One row of a contact's order list.
struct OrderSummary {
    int id = 0;
    QDate date;
    QString invoice;
    int items = 0;
    Cents total = 0;
};

struct ItemRecord {
    int id = 0;
    QString name, sku, description;
    std::optional<Cents> defaultPrice;  // none: left empty
    std::optional<int> turnRate;        // none: left empty
};

// The catalogue lists: one empty entry tagged 0, then one entry per item. Names, SKUs and
// descriptions are sorted without regard to case (equal texts keep the table's order);
// default prices follow the table's order, each as plain text ("" when empty).
void LoadItemLists(IdList &names, IdList &skus, IdList &prices, IdList &descriptions);
// The id of the first entry whose text equals text without regard to case; 0 when none.
int FindInList(const IdList &list, const QString &text);
// The text of the first entry tagged id; empty when none.
QString TextOfId(const IdList &list, int id);

void DeleteOrderItems(int orderId);
int CountOrderItems(int orderId);
int CountOrders();
// Whether any order is stored: one row read, where CountOrders counts them all.
bool HasOrders();

bool ReadOrder(int orderId, OrderHeader &order);
// The lines of an order whose items still exist, by line number, with their item texts.
QVector<OrderLine> ReadOrderLines(int orderId);
// The contact's orders, newest first; false (list untouched) when the query fails.
bool ReadContactOrders(int contactId, QVector<OrderSummary> &orders);

// Writes the order row (inserted or updated) and replaces its lines, and sets the default
// price of each line's item to the line's price (the last line of an item wins), all in one
// transaction. Refuses with OrderError, writing nothing, when the invoice is blank or a line
// names an item that no longer exists.
void SaveOrder(const OrderHeader &order, const QVector<OrderLine> &lines);
// Removes the order and its lines in one transaction.
void DeleteOrder(int orderId);

// Inserts a catalogue item (its id allocated beforehand with NextValue("item")).
void InsertItem(const ItemRecord &item);

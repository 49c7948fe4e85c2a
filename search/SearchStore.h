#pragma once
// The searches of the search window: contacts by the text of one field, by their order
// totals, by an item bought lately, and contacts due to buy an item again. Each statement is
// made of fixed pieces; what the user typed is always a bound value.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

struct SearchField {
    int id = 0;
    QString displayName;
    QString column;   // "people"."c1_lname": checked against the schema, safe to place in SQL
};

struct SearchResult {
    QStringList headers;
    QVector<QStringList> rows;   // column 0 holds the contact id
    QVector<int> ids;            // the contact of each row
};

// The searchable rows of fieldmap in table order, keeping only those that name a column of
// people or people_x that exists (the rows come with the database and a restore may change them).
QVector<SearchField> LoadSearchFields();

// A LIKE pattern that finds text anywhere, with %, _ and \ taken literally (ESCAPE '\').
QString ContainsPattern(const QString &text);

// Members of the group with a primary profile row whose field contains text (any case);
// an empty text finds every non-null value. Ordered by orderColumn. False when it fails.
bool SearchContacts(int groupId, const SearchField &field, const QString &text, const SearchField &orderBy,
                    bool descending, SearchResult &result);

enum class AmountKind { Total, Average, Count };
// Members of the group with orders whose total, average or count is strictly greater (or
// less) than the number; the ninth column holds the amount. False when it fails (also when
// number is empty or not a number).
bool SearchTotals(int groupId, AmountKind kind, bool greater, const QString &number, SearchResult &result);
// Members of the group who bought the item on an order dated after today minus days.
bool SearchItemBuyers(int groupId, int itemId, int days, SearchResult &result);
// Members of the group whose last purchase of an item (itemId, or 0 for every item with a
// turn rate) plus the item's turn rate falls before the day: item, last purchase date and
// days overdue as of that day, most overdue first.
bool SearchDueToRepurchase(int groupId, int itemId, const QDate &before, SearchResult &result);

// Amounts of the totals search as shown: "$" and two decimals.
QString DollarText(const QString &amount);

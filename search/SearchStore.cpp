#include "search/SearchStore.h"

#include "data/DataModuleUnit.h"
#include "app/Clock.h"
#include "data/FieldOrder.h"
#include "data/NameOrder.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

const char *const kAddressColumns =
    "people.id, people.c1_fname, people.c1_lname, people.home_addr1, people.home_addr2, "
    "people.home_city, people.home_state, people.home_zip";
// The numbers the "Phone" column (8) is shown from: the first of home, cell and work.
const char *const kPhoneColumns = ", people.home_phone, people.home_mobile, people.work1_phone";
// Rows of the table a paged search orders by, read in its first page: about a screenful of
// results at once (later pages grow, see SearchCursor).
constexpr int kMembershipPage = 128;
constexpr int kOrderPage = 256;
// Memberships per page of the rest of a name-ordered search, read in contact order.
constexpr int kMembershipScanPage = 1024;
// Membership looked up per row through the (group, contact) index: the first rows come with no
// list of the whole group built before them.
const char *const kInGroup = "EXISTS (SELECT 1 FROM groupmembers WHERE group_id = ? AND contact_id = people.id)";

QStringList addressHeaders()
{
    return {QString(),
            QStringLiteral("First Name"),
            QStringLiteral("Last Name"),
            QStringLiteral("Address 1"),
            QStringLiteral("Address 2"),
            QStringLiteral("City"),
            QStringLiteral("State"),
            QStringLiteral("Zip")};
}

// Reads a whole statement into result.
bool run(const SearchStatement &statement, SearchResult &result)
{
    SearchCursor cursor;
    if (cursor.start(statement, result) && cursor.readAll(result))
        return true;
    result.rows.clear();
    result.ids.clear();
    return false;
}

QHash<QString, QString> columnsOf(const QString &table)
{
    QHash<QString, QString> cols;
    try {
        QSqlQuery q = dm->AdsConnection1.run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            cols.insert(q.value(1).toString().toLower(), q.value(1).toString());
    } catch (const DbError &) {
    }
    return cols;
}

}  // namespace

QVector<SearchField> LoadSearchFields()
{
    QVector<SearchField> fields;
    const QHash<QString, QString> people = columnsOf(QStringLiteral("people"));
    const QHash<QString, QString> peopleX = columnsOf(QStringLiteral("people_x"));
    try {
        QSqlQuery q = dm->AdsConnection1.run(QStringLiteral(
            "SELECT id, displayname, fieldname, tablename FROM fieldmap WHERE isSearchable = 1 ORDER BY id"));
        while (q.next()) {
            const QString table = q.value(3).toString().trimmed().toLower();
            const QString name = q.value(2).toString().trimmed().toLower();
            const QHash<QString, QString> *cols = table == QLatin1String("people")     ? &people
                                                  : table == QLatin1String("people_x") ? &peopleX
                                                                                       : nullptr;
            if (!cols || !cols->contains(name))
                continue;  // not a column we know: never placed into a statement
            SearchField f;
            f.id = q.value(0).toInt();
            f.displayName = trimRight(q.value(1).toString());
            f.column = table + QStringLiteral(".\"") + cols->value(name) + QLatin1Char('"');
            fields << f;
        }
    } catch (const DbError &) {
    }
    return fields;
}

QString ContainsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool ContactSearchStatement(int groupId, const SearchField &field, const QString &text, const SearchField &orderBy,
                            bool descending, SearchStatement &statement)
{
    if (field.column.isEmpty() || orderBy.column.isEmpty())
        return false;
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    const QString match = QStringLiteral("FOLDCASE(") + field.column + QStringLiteral(") LIKE FOLDCASE(?) ESCAPE '\\'");
    statement = {};
    statement.headers = addressHeaders() << QStringLiteral("Phone");
    if (orderBy.column.compare(QLatin1String("people.\"c1_lname\""), Qt::CaseInsensitive) == 0) {
        // Ordered by last name: the group's memberships hold their contact's name key (last
        // name, then first name, in the collation's order), so the rows come in that order
        // from the membership index as they are found, with no sort of the whole group.
        try {
            RefreshNameOrder(dm->AdsConnection1);
        } catch (const DbError &) {
            return false;
        }
        // Read a page of memberships at a time: a text found only far down the order does not
        // hold one step for the whole group.
        statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) + QLatin1String(kPhoneColumns)
                        + QStringLiteral(", groupmembers.id FROM groupmembers "
                                         "JOIN people ON people.id = groupmembers.contact_id "
                                         "JOIN people_x ON people_x.people_id = people.id AND people_x.isPrimary = 1 "
                                         "WHERE groupmembers.group_id = ? AND {range} AND ")
                        + match + QStringLiteral(" ORDER BY groupmembers.sortkey") + direction
                        + QStringLiteral(", groupmembers.contact_id") + direction;
        statement.membershipColumn = 11;
        statement.pageRows = kMembershipPage;
        statement.key = QStringLiteral("(groupmembers.sortkey, groupmembers.contact_id)");
        statement.keyDescending = descending;
        statement.rangeParam = 1;
        statement.pageEndSql = QStringLiteral("SELECT sortkey, contact_id FROM groupmembers WHERE group_id = ? AND "
                                              "{range} ORDER BY sortkey")
                               + direction + QStringLiteral(", contact_id") + direction
                               + QStringLiteral(" LIMIT 1 OFFSET {offset}");
        statement.pageEndKey = QStringLiteral("(sortkey, contact_id)");
        statement.pageEndParams = {groupId};
        // After the first page: the memberships in contact order (each contact's row read
        // in file order, not at random), the rows sorted by name key once all are read. The
        // key is made from the names as each row is found: the (group, contact) index holds
        // the membership and its contact, and reading the stored key would read the
        // membership's own row too, for every membership of the group.
        auto rest = std::make_shared<SearchStatement>();
        rest->headers = statement.headers;
        rest->sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) + QLatin1String(kPhoneColumns)
                    + QStringLiteral(", groupmembers.id "
                                     "FROM groupmembers INDEXED BY groupmembers_group_contact "
                                     "JOIN people ON people.id = groupmembers.contact_id "
                                     "JOIN people_x ON people_x.people_id = people.id AND people_x.isPrimary = 1 "
                                     "WHERE groupmembers.group_id = ? AND {range} AND ")
                    + match;
        rest->params = {groupId, ContainsPattern(text)};
        rest->membershipColumn = 11;
        rest->lastNameColumn = 2;
        rest->firstNameColumn = 1;
        rest->sortDescending = descending;
        rest->afterKey = statement.key;
        rest->pageRows = kMembershipScanPage;
        rest->key = QStringLiteral("(groupmembers.contact_id)");
        rest->rangeParam = 1;
        rest->pageEndSql = QStringLiteral("SELECT contact_id FROM groupmembers WHERE group_id = ? AND {range} "
                                          "ORDER BY contact_id LIMIT 1 OFFSET {offset}");
        rest->pageEndKey = QStringLiteral("(contact_id)");
        rest->pageEndParams = {groupId};
        statement.rest = rest;
    } else if (int fieldId = -1; [&] {
                   try {
                       fieldId = RefreshFieldOrder(dm->AdsConnection1, orderBy.column);
                   } catch (const DbError &) {
                       return false;
                   }
                   return fieldId >= 0;
               }()) {
        // Ordered by another field kept in stored order: each primary profile row holds the
        // sort key of that field (FieldOrder.h), so the rows come in the field's order from the
        // key index as they are found. Rows of equal keys come in profile row order in both
        // directions, as a sort of the profile rows read in their own order leaves them.
        const QString field = QString::number(fieldId);
        statement.sql =
            QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) + QLatin1String(kPhoneColumns)
            + QStringLiteral(", orderkeys.profile_id FROM orderkeys "
                             "CROSS JOIN people_x ON people_x.id = orderkeys.profile_id AND people_x.isPrimary = 1 "
                             "CROSS JOIN people ON people.id = people_x.people_id "
                             "WHERE orderkeys.field_id = ")
            + field + QStringLiteral(" AND {range} AND ") + QLatin1String(kInGroup) + QStringLiteral(" AND ") + match
            + QStringLiteral(" ORDER BY orderkeys.sortkey") + direction + QStringLiteral(", orderkeys.profile_id");
        statement.tieColumn = 11;
        statement.pageRows = kMembershipPage;
        statement.key = QStringLiteral("(orderkeys.sortkey, orderkeys.profile_id)");
        statement.keyDescending = descending;
        statement.keyTieAscending = true;
        statement.rangeParam = 0;
        statement.pageEndSql = QStringLiteral("SELECT sortkey, profile_id FROM orderkeys WHERE field_id = ") + field
                               + QStringLiteral(" AND {range} ORDER BY sortkey") + direction
                               + QStringLiteral(", profile_id LIMIT 1 OFFSET {offset}");
        statement.pageEndKey = QStringLiteral("(sortkey, profile_id)");
        // After the first screen: the profile rows in their own order (each row read in file
        // order, not at random), the rows sorted by key once all are read.
        auto rest = std::make_shared<SearchStatement>();
        rest->headers = statement.headers;
        rest->sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) + QLatin1String(kPhoneColumns)
                    + QStringLiteral(", people_x.id, orderkeys.sortkey FROM people_x "
                                     "CROSS JOIN people ON people.id = people_x.people_id "
                                     "CROSS JOIN orderkeys ON orderkeys.field_id = ")
                    + field
                    + QStringLiteral(" AND orderkeys.profile_id = people_x.id "
                                     "WHERE people_x.isPrimary = 1 AND {after} AND {range} AND ")
                    + QLatin1String(kInGroup) + QStringLiteral(" AND ") + match;
        rest->params = {groupId, ContainsPattern(text)};
        rest->tieColumn = 11;
        rest->sortColumn = 12;
        rest->sortDescending = descending;
        rest->afterKey = QStringLiteral("(orderkeys.sortkey, people_x.id)");
        rest->keyTieAscending = true;
        rest->afterParam = 0;
        rest->pageRows = kMembershipScanPage;
        rest->key = QStringLiteral("(people_x.id)");
        rest->rangeParam = 0;
        rest->pageEndSql = QStringLiteral("SELECT id FROM people_x WHERE {range} ORDER BY id LIMIT 1 OFFSET {offset}");
        rest->pageEndKey = QStringLiteral("(id)");
        statement.rest = rest;
    } else {
        statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) + QLatin1String(kPhoneColumns)
                        + QStringLiteral(" FROM people JOIN people_x ON people_x.people_id = people.id "
                                         "AND people_x.isPrimary = 1 WHERE ")
                        + QLatin1String(kInGroup) + QStringLiteral(" AND ") + match + QStringLiteral(" ORDER BY ")
                        + orderBy.column + QStringLiteral(" COLLATE NAMEORDER") + direction;
    }
    statement.params = {groupId, ContainsPattern(text)};
    statement.shownColumn = {8, CellForm::Phone};
    if (statement.rest)
        statement.rest->shownColumn = statement.shownColumn;
    return true;
}

bool SearchContacts(int groupId, const SearchField &field, const QString &text, const SearchField &orderBy,
                    bool descending, SearchResult &result)
{
    SearchStatement statement;
    if (!ContactSearchStatement(groupId, field, text, orderBy, descending, statement))
        return false;
    return run(statement, result);
}

bool TotalsSearchStatement(int groupId, AmountKind kind, bool greater, const QString &number,
                           SearchStatement &statement)
{
    bool ok = false;
    const double limit = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(limit))
        return false;
    const char *amount = kind == AmountKind::Total     ? "ROUND(SUM(total), 2)"
                         : kind == AmountKind::Average ? "ROUND(AVG(total), 2)"
                                                       : "COUNT(*)";
    // The average is compared exactly, not as shown: totals are whole cents, so "average
    // greater than the limit" is "sum of cents × 100 greater than the limit in hundredths of
    // a cent × count", all in integers. (10, 10 and 10.01 average 10.0033: greater than 10.)
    const QString test = kind == AmountKind::Average
                             ? QStringLiteral("SUM(CAST(ROUND(total * 100) AS INTEGER)) * 100 ")
                                   + (greater ? QStringLiteral("> ") : QStringLiteral("< "))
                                   + QStringLiteral("? * COUNT(*)")
                             : QStringLiteral("amount ") + (greater ? QStringLiteral("> ?") : QStringLiteral("< ?"));
    // (A limit beyond any order total is held at ±10^13, where it still compares the same.)
    const double heldLimit = std::clamp(limit, -1e13, 1e13);
    const QVariant bound =
        kind == AmountKind::Average ? QVariant(qint64(std::llround(heldLimit * 10000.0))) : QVariant(limit);
    // The amounts are made per contact in contact order from the orders' (contact, total)
    // index, and a contact's address and membership are read only once its amount qualifies:
    // the rows come in contact order as they are found, with nothing gathered first (CROSS
    // JOIN keeps the amounts the outer loop).
    statement = {};
    statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns)
                    + QStringLiteral(", amounts.amount FROM (SELECT contact_id, ") + QLatin1String(amount)
                    + QStringLiteral(" AS amount FROM orders WHERE {range} GROUP BY contact_id HAVING ") + test
                    + QStringLiteral(") AS amounts CROSS JOIN people ON people.id = amounts.contact_id WHERE EXISTS "
                                     "(SELECT 1 FROM groupmembers WHERE group_id = ? AND contact_id = people.id)");
    statement.params = {bound, groupId};
    // A page of orders at a time (whole contacts: a page ends at a contact's last order), so
    // that few qualifying contacts do not hold one step for the whole table.
    statement.pageRows = kOrderPage;
    statement.key = QStringLiteral("(contact_id)");
    statement.rangeParam = 0;
    statement.pageEndSql =
        QStringLiteral("SELECT contact_id FROM orders WHERE {range} ORDER BY contact_id LIMIT 1 OFFSET {offset}");
    statement.pageEndKey = statement.key;
    statement.headers = addressHeaders() << (kind == AmountKind::Total     ? QStringLiteral("Total")
                                             : kind == AmountKind::Average ? QStringLiteral("Average")
                                                                           : QStringLiteral("Count"));
    if (kind != AmountKind::Count)
        statement.shownColumn = {8, CellForm::Money};
    return true;
}

bool SearchTotals(int groupId, AmountKind kind, bool greater, const QString &number, SearchResult &result)
{
    SearchStatement statement;
    if (!TotalsSearchStatement(groupId, kind, greater, number, statement)) {
        result.rows.clear();
        result.ids.clear();
        return false;
    }
    return run(statement, result);
}

SearchStatement ItemBuyersStatement(int groupId, int itemId, int days)
{
    // A contact bought the item on an order dated after the day exactly when its last
    // purchase of the item (kept by triggers in lastpurchases, LastPurchases.h) is: the
    // item's buyers since the day come from the (item, last date) index, once each, and the
    // first screenful reads no more rows than it shows.
    SearchStatement statement;
    statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns)
                    + QStringLiteral(" FROM lastpurchases JOIN people ON people.id = lastpurchases.contact_id "
                                     "WHERE lastpurchases.item_id = ? AND lastpurchases.lastdate > ? AND ")
                    + QLatin1String(kInGroup);
    statement.params = {itemId, dateToDb(Clock::today().addDays(-days)), groupId};
    statement.headers = addressHeaders();
    return statement;
}

bool SearchItemBuyers(int groupId, int itemId, int days, SearchResult &result)
{
    return run(ItemBuyersStatement(groupId, itemId, days), result);
}

SearchStatement DueToRepurchaseStatement(int groupId, int itemId, const QDate &before)
{
    // Each contact's last purchase of each item and its due day are kept by triggers
    // (lastpurchases, LastPurchases.h): the rows come from the due-day index, earliest due
    // (most overdue) first, and the engine sorts only each run of rows due on the same day by
    // name and item, so the first screenful comes without grouping every order line first.
    // Days overdue is the whole number of days from the due day to the day asked for.
    const bool oneItem = itemId != 0;
    SearchStatement statement;
    statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns)
                    + QStringLiteral(", item.name, lastpurchases.lastdate, "
                                     "CAST(julianday(?) - julianday(lastpurchases.dueday) AS INTEGER) AS overdue "
                                     "FROM lastpurchases JOIN people ON people.id = lastpurchases.contact_id "
                                     "JOIN item ON item.id = lastpurchases.item_id WHERE lastpurchases.dueday < ? AND ")
                    + (oneItem ? QStringLiteral("lastpurchases.item_id = ? AND ") : QString())
                    + QStringLiteral("item.turnrate > 0 AND ") + QLatin1String(kInGroup)
                    + QStringLiteral(" ORDER BY lastpurchases.dueday, people.c1_lname, people.c1_fname, item.name, "
                                     "lastpurchases.contact_id, lastpurchases.item_id");
    const QString day = dateToDb(before);
    statement.params = {day, day};
    if (oneItem)
        statement.params << itemId;
    statement.params << groupId;
    statement.headers = addressHeaders() << QStringLiteral("Item") << QStringLiteral("Last Purchase")
                                         << QStringLiteral("Days Overdue");
    statement.shownColumn = {9, CellForm::Date};
    return statement;
}

bool SearchDueToRepurchase(int groupId, int itemId, const QDate &before, SearchResult &result)
{
    return run(DueToRepurchaseStatement(groupId, itemId, before), result);
}

QString DollarText(const QString &amount)
{
    bool ok = false;
    const double v = amount.toDouble(&ok);
    return DollarText(ok ? v : 0.0);
}

QString DollarText(double amount)
{
    const qint64 cents = std::isfinite(amount) ? std::llround(amount * 100.0) : 0;
    const qint64 a = cents < 0 ? -cents : cents;
    const qint64 rest = a % 100;
    QString text = QStringLiteral("$");
    if (cents < 0)
        text += QLatin1Char('-');
    text += QString::number(a / 100);
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + rest / 10));
    text += QLatin1Char(char('0' + rest % 10));
    return text;
}

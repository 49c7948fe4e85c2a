#include "SearchStore.h"

#include "DataModuleUnit.h"
#include "Clock.h"
#include "NameOrder.h"

#include <QElapsedTimer>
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
// Rows of the table a paged search orders by, read in its first page: about a screenful of
// results at once. Later pages grow to kPageGrowth times that, each still a few milliseconds.
constexpr int kMembershipPage = 128;
constexpr int kOrderPage = 256;
constexpr int kPageGrowth = 8;
// Memberships per page of the rest of a name-ordered search, read in contact order.
constexpr int kMembershipScanPage = 1024;
const char *const kInGroup = "people.id IN (SELECT contact_id FROM groupmembers WHERE group_id = ?)";

QStringList addressHeaders()
{
    return {QString(), QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Address 1"),
            QStringLiteral("Address 2"), QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip")};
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
        QSqlQuery q = dm->AdsConnection1.run(
            QStringLiteral("SELECT id, displayname, fieldname, tablename FROM fieldmap WHERE isSearchable = 1 ORDER BY id"));
        while (q.next()) {
            const QString table = q.value(3).toString().trimmed().toLower();
            const QString name = q.value(2).toString().trimmed().toLower();
            const QHash<QString, QString> *cols = table == QLatin1String("people")     ? &people
                                                  : table == QLatin1String("people_x") ? &peopleX
                                                                                       : nullptr;
            if (!cols || !cols->contains(name))
                continue;   // not a column we know: never placed into a statement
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
        statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) +
                        QStringLiteral(", people.home_phone, groupmembers.id FROM groupmembers "
                                       "JOIN people ON people.id = groupmembers.contact_id "
                                       "JOIN people_x ON people_x.people_id = people.id AND people_x.isPrimary = 1 "
                                       "WHERE groupmembers.group_id = ? AND {range} AND ") +
                        match + QStringLiteral(" ORDER BY groupmembers.sortkey") + direction +
                        QStringLiteral(", groupmembers.contact_id") + direction;
        statement.membershipColumn = 9;
        statement.pageRows = kMembershipPage;
        statement.key = QStringLiteral("(groupmembers.sortkey, groupmembers.contact_id)");
        statement.keyDescending = descending;
        statement.rangeParam = 1;
        statement.pageEndSql = QStringLiteral("SELECT sortkey, contact_id FROM groupmembers WHERE group_id = ? AND "
                                              "{range} ORDER BY sortkey") +
                               direction + QStringLiteral(", contact_id") + direction +
                               QStringLiteral(" LIMIT 1 OFFSET {offset}");
        statement.pageEndKey = QStringLiteral("(sortkey, contact_id)");
        statement.pageEndParams = {groupId};
        // After the first page: the memberships in contact order (each contact's row read
        // in file order, not at random), the rows sorted by name key once all are read.
        auto rest = std::make_shared<SearchStatement>();
        rest->headers = statement.headers;
        rest->sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) +
                    QStringLiteral(", people.home_phone, groupmembers.id, groupmembers.sortkey "
                                   "FROM groupmembers INDEXED BY groupmembers_group_contact "
                                   "JOIN people ON people.id = groupmembers.contact_id "
                                   "JOIN people_x ON people_x.people_id = people.id AND people_x.isPrimary = 1 "
                                   "WHERE groupmembers.group_id = ? AND {after} AND {range} AND ") +
                    match;
        rest->params = {groupId, ContainsPattern(text)};
        rest->membershipColumn = 9;
        rest->sortColumn = 10;
        rest->sortDescending = descending;
        rest->afterKey = statement.key;
        rest->afterParam = 1;
        rest->pageRows = kMembershipScanPage;
        rest->key = QStringLiteral("(groupmembers.contact_id)");
        rest->rangeParam = 1;
        rest->pageEndSql = QStringLiteral("SELECT contact_id FROM groupmembers WHERE group_id = ? AND {range} "
                                          "ORDER BY contact_id LIMIT 1 OFFSET {offset}");
        rest->pageEndKey = QStringLiteral("(contact_id)");
        rest->pageEndParams = {groupId};
        statement.rest = rest;
    } else {
        statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) +
                        QStringLiteral(", people.home_phone FROM people JOIN people_x ON people_x.people_id = people.id "
                                       "AND people_x.isPrimary = 1 WHERE ") +
                        QLatin1String(kInGroup) + QStringLiteral(" AND ") + match + QStringLiteral(" ORDER BY ") +
                        orderBy.column + QStringLiteral(" COLLATE NAMEORDER") + direction;
    }
    statement.params = {groupId, ContainsPattern(text)};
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
                             ? QStringLiteral("SUM(CAST(ROUND(total * 100) AS INTEGER)) * 100 ") +
                                   (greater ? QStringLiteral("> ") : QStringLiteral("< ")) +
                                   QStringLiteral("? * COUNT(*)")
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
    statement.sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) +
                    QStringLiteral(", amounts.amount FROM (SELECT contact_id, ") + QLatin1String(amount) +
                    QStringLiteral(" AS amount FROM orders WHERE {range} GROUP BY contact_id HAVING ") + test +
                    QStringLiteral(") AS amounts CROSS JOIN people ON people.id = amounts.contact_id WHERE EXISTS "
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
    statement.headers = addressHeaders()
                        << (kind == AmountKind::Total     ? QStringLiteral("Total")
                            : kind == AmountKind::Average ? QStringLiteral("Average")
                                                          : QStringLiteral("Count"));
    statement.shown = [kind](int c, const QVariant &v) {
        if (c == 8 && kind != AmountKind::Count)
            return DollarText(v.toString());
        return trimRight(v.toString());
    };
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
    SearchStatement statement;
    statement.sql = QStringLiteral("SELECT DISTINCT ") + QLatin1String(kAddressColumns) +
                    QStringLiteral(" FROM people JOIN orders ON orders.contact_id = people.id "
                                   "JOIN order_item ON order_item.order_id = orders.id WHERE ") +
                    QLatin1String(kInGroup) + QStringLiteral(" AND order_item.item_id = ? AND orders.date > ?");
    statement.params = {groupId, itemId, dateToDb(Clock::today().addDays(-days))};
    statement.headers = addressHeaders();
    return statement;
}

bool SearchItemBuyers(int groupId, int itemId, int days, SearchResult &result)
{
    return run(ItemBuyersStatement(groupId, itemId, days), result);
}

SearchStatement DueToRepurchaseStatement(int groupId, int itemId, const QDate &before)
{
    SearchStatement statement;
    statement.sql =
        QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) +
        QStringLiteral(", item.name, MAX(orders.date) AS last, "
                       "CAST(julianday(?) - julianday(date(MAX(orders.date), '+' || item.turnrate || ' days')) AS INTEGER) "
                       "AS overdue FROM people JOIN orders ON orders.contact_id = people.id "
                       "JOIN order_item ON order_item.order_id = orders.id JOIN item ON item.id = order_item.item_id "
                       "WHERE ") +
        QLatin1String(kInGroup) +
        QStringLiteral(" AND item.turnrate > 0 AND (? = 0 OR item.id = ?) AND orders.date IS NOT NULL "
                       "GROUP BY people.id, item.id HAVING overdue > 0 "
                       "ORDER BY overdue DESC, people.c1_lname, people.c1_fname, item.name");
    statement.params = {dateToDb(before), groupId, itemId, itemId};
    statement.headers = addressHeaders() << QStringLiteral("Item") << QStringLiteral("Last Purchase")
                                         << QStringLiteral("Days Overdue");
    statement.shown = [](int c, const QVariant &v) { return c == 9 ? dateText(v) : trimRight(v.toString()); };
    return statement;
}

bool SearchDueToRepurchase(int groupId, int itemId, const QDate &before, SearchResult &result)
{
    return run(DueToRepurchaseStatement(groupId, itemId, before), result);
}

namespace {

// The condition that a key lies after the given values in the order (descending or not), or
// up to and with them; "?" for each value.
QString keyCondition(const QString &key, int values, bool descending, bool after)
{
    QStringList marks;
    for (int i = 0; i < values; ++i)
        marks << QStringLiteral("?");
    const char *op = after ? (descending ? " < " : " > ") : (descending ? " >= " : " <= ");
    return key + QLatin1String(op) + QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

void SearchCursor::openPage()
{
    const SearchStatement &s = m_statement;
    if (s.pageRows <= 0) {
        // All in one: no condition on the key.
        m_query = dm->AdsConnection1.run(QString(s.sql).replace(QLatin1String("{range}"), QLatin1String("1")), s.params);
        m_lastPage = true;
        m_pageOpen = true;
        return;
    }
    // Where this page ends: the key of its last row, or nothing when fewer rows are left.
    m_end.clear();
    {
        const QString after = m_after.isEmpty() ? QStringLiteral("1")
                                                : keyCondition(s.pageEndKey, int(m_after.size()), s.keyDescending, true);
        QString sql = s.pageEndSql;
        // The first page small (the first screen), the later ones larger (fewer statements).
        const int rows = s.pageRows * std::min(1 << std::min(m_pages, 30), kPageGrowth);
        sql.replace(QLatin1String("{range}"), after).replace(QLatin1String("{offset}"), QString::number(rows - 1));
        QSqlQuery q = dm->AdsConnection1.run(sql, s.pageEndParams + m_after);
        if (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                m_end << q.value(c);
    }
    QStringList range;
    if (!m_after.isEmpty())
        range << keyCondition(s.key, int(m_after.size()), s.keyDescending, true);
    if (!m_end.isEmpty())
        range << keyCondition(s.key, int(m_end.size()), s.keyDescending, false);
    QString sql = s.sql;
    sql.replace(QLatin1String("{range}"), range.isEmpty() ? QStringLiteral("1") : range.join(QStringLiteral(" AND ")));
    QVector<QVariant> params = s.params.mid(0, s.rangeParam);
    params << m_after << m_end << s.params.mid(s.rangeParam);
    m_query = dm->AdsConnection1.run(sql, params);
    m_lastPage = m_end.isEmpty();
    m_pageOpen = true;
    ++m_pages;
}

bool SearchCursor::start(const SearchStatement &statement, SearchResult &result)
{
    cancel();
    result = {};
    result.headers = statement.headers;
    m_statement = statement;
    m_after.clear();
    m_end.clear();
    m_pages = 0;
    m_gathered.clear();
    m_streamRows = 0;
    m_read = 0;
    m_lastContact = -1;
    m_lastMembership = QVariant();
    try {
        openPage();
    } catch (const DbError &) {
        cancel();
        return false;
    }
    m_columns = m_query.record().count();
    if (m_statement.membershipColumn >= 0)
        m_columns = std::min(m_columns, m_statement.membershipColumn);
    m_open = true;
    return true;
}

bool SearchCursor::read(SearchResult &result, int maxRows, qint64 budgetNs, bool wholePages)
{
    QElapsedTimer clock;
    clock.start();
    int taken = 0;
    while (m_open) {
        // Stop when enough rows are read or the time is up; with wholePages, a paged
        // statement only between pages.
        if (!wholePages || m_statement.pageRows <= 0 || !m_pageOpen) {
            if ((maxRows >= 0 && taken >= maxRows) || (budgetNs > 0 && clock.nsecsElapsed() >= budgetNs))
                break;
        }
        if (!m_pageOpen) {
            try {
                if (m_statement.rest && !wholePages && m_read >= m_streamRows)
                    turnToRest();
                openPage();
            } catch (const DbError &) {
                cancel();
                return false;
            }
        }
        if (!m_query.next()) {
            if (m_query.lastError().isValid()) {
                cancel();
                return false;
            }
            if (m_lastPage) {
                if (m_statement.sortColumn >= 0)
                    emitGathered(result);
                cancel();
                return true;
            }
            m_after = m_end;
            m_pageOpen = false;
            m_query = QSqlQuery();
            continue;
        }
        const int id = m_query.value(0).toInt();
        const bool gathering = m_statement.sortColumn >= 0;
        const QVariant membership =
            m_statement.membershipColumn >= 0 ? m_query.value(m_statement.membershipColumn) : QVariant();
        if (!gathering && m_statement.membershipColumn >= 0 && repeatedContact(id, membership))
            continue;
        QStringList row;
        row.reserve(m_columns);
        for (int c = 0; c < m_columns; ++c) {
            const QVariant v = m_query.value(c);
            row << (m_statement.shown ? m_statement.shown(c, v) : trimRight(v.toString()));
        }
        if (gathering) {
            m_gathered.append({m_query.value(m_statement.sortColumn).toByteArray(), id, membership, row});
            continue;
        }
        result.ids << id;
        result.rows << row;
        ++taken;
        ++m_read;
    }
    return true;
}

bool SearchCursor::repeatedContact(int id, const QVariant &membership)
{
    const bool repeated = id == m_lastContact && membership != m_lastMembership;
    if (id != m_lastContact)
        m_lastMembership = membership;
    m_lastContact = id;
    return repeated;
}

void SearchCursor::turnToRest()
{
    // The rest's own statement, with the condition that its rows lie after the last page.
    SearchStatement rest = *m_statement.rest;
    QString after = QStringLiteral("1");
    if (!m_after.isEmpty()) {
        after = keyCondition(rest.afterKey, int(m_after.size()), rest.sortDescending, true);
        QVector<QVariant> params = rest.params.mid(0, rest.afterParam);
        params << m_after << rest.params.mid(rest.afterParam);
        rest.params = params;
        if (rest.rangeParam >= rest.afterParam)
            rest.rangeParam += int(m_after.size());
    }
    rest.sql.replace(QLatin1String("{after}"), after);
    m_statement = rest;
    m_after.clear();
    m_end.clear();
    m_pages = 0;
    m_gathered.clear();
}

void SearchCursor::emitGathered(SearchResult &result)
{
    const bool descending = m_statement.sortDescending;
    std::sort(m_gathered.begin(), m_gathered.end(), [descending](const Gathered &a, const Gathered &b) {
        if (a.key != b.key)
            return descending ? b.key < a.key : a.key < b.key;
        if (a.id != b.id)
            return descending ? b.id < a.id : a.id < b.id;
        return a.membership.toLongLong() < b.membership.toLongLong();
    });
    for (Gathered &g : m_gathered) {
        if (m_statement.membershipColumn >= 0 && repeatedContact(g.id, g.membership))
            continue;
        result.ids << g.id;
        result.rows << std::move(g.row);
    }
    m_gathered.clear();
}

void SearchCursor::cancel()
{
    m_query = QSqlQuery();
    m_open = false;
    m_pageOpen = false;
    m_gathered.clear();
}

QString DollarText(const QString &amount)
{
    bool ok = false;
    const double v = amount.toDouble(&ok);
    const qint64 cents = ok && std::isfinite(v) ? std::llround(v * 100.0) : 0;
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("$") + (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

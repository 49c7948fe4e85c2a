#include "SearchStore.h"

#include "DataModuleUnit.h"
#include "Clock.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

const char *const kAddressColumns =
    "people.id, people.c1_fname, people.c1_lname, people.home_addr1, people.home_addr2, "
    "people.home_city, people.home_state, people.home_zip";
const char *const kInGroup = "people.id IN (SELECT contact_id FROM groupmembers WHERE group_id = ?)";

QStringList addressHeaders()
{
    return {QString(), QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Address 1"),
            QStringLiteral("Address 2"), QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip")};
}

// Runs a search statement; rows as texts (trailing blanks removed), the first column the id.
bool run(const QString &sql, const QVector<QVariant> &params, SearchResult &result,
         const std::function<QString(int, const QVariant &)> &shown = {})
{
    result.rows.clear();
    result.ids.clear();
    try {
        QSqlQuery q = dm->AdsConnection1.run(sql, params);
        const int n = q.record().count();
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < n; ++c)
                row << (shown ? shown(c, q.value(c)) : trimRight(q.value(c).toString()));
            result.ids << q.value(0).toInt();
            result.rows << row;
        }
        return true;
    } catch (const DbError &) {
        result.rows.clear();
        result.ids.clear();
        return false;
    }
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

bool SearchContacts(int groupId, const SearchField &field, const QString &text, const SearchField &orderBy,
                    bool descending, SearchResult &result)
{
    if (field.column.isEmpty() || orderBy.column.isEmpty())
        return false;
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) +
                        QStringLiteral(", people.home_phone FROM people JOIN people_x ON people_x.people_id = people.id "
                                       "AND people_x.isPrimary = 1 WHERE ") +
                        QLatin1String(kInGroup) + QStringLiteral(" AND FOLDCASE(") + field.column +
                        QStringLiteral(") LIKE FOLDCASE(?) ESCAPE '\\' ORDER BY ") + orderBy.column +
                        QStringLiteral(" COLLATE NAMEORDER") + (descending ? QStringLiteral(" DESC") : QString());
    if (!run(sql, {groupId, ContainsPattern(text)}, result))
        return false;
    result.headers = addressHeaders() << QStringLiteral("Phone");
    return true;
}

bool SearchTotals(int groupId, AmountKind kind, bool greater, const QString &number, SearchResult &result)
{
    bool ok = false;
    const double limit = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(limit)) {
        result.rows.clear();
        result.ids.clear();
        return false;
    }
    const char *amount = kind == AmountKind::Total     ? "ROUND(SUM(orders.total), 2)"
                         : kind == AmountKind::Average ? "ROUND(AVG(orders.total), 2)"
                                                       : "COUNT(*)";
    // The average is compared exactly, not as shown: totals are whole cents, so "average
    // greater than the limit" is "sum of cents × 100 greater than the limit in hundredths of
    // a cent × count", all in integers. (10, 10 and 10.01 average 10.0033: greater than 10.)
    const QString test = kind == AmountKind::Average
                             ? QStringLiteral("SUM(CAST(ROUND(orders.total * 100) AS INTEGER)) * 100 ") +
                                   (greater ? QStringLiteral("> ") : QStringLiteral("< ")) +
                                   QStringLiteral("? * COUNT(*)")
                             : QStringLiteral("amount ") + (greater ? QStringLiteral("> ?") : QStringLiteral("< ?"));
    // (A limit beyond any order total is held at ±10^13, where it still compares the same.)
    const double heldLimit = std::clamp(limit, -1e13, 1e13);
    const QVariant bound =
        kind == AmountKind::Average ? QVariant(qint64(std::llround(heldLimit * 10000.0))) : QVariant(limit);
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(kAddressColumns) + QStringLiteral(", ") +
                        QLatin1String(amount) +
                        QStringLiteral(" AS amount FROM people JOIN orders ON orders.contact_id = people.id WHERE ") +
                        QLatin1String(kInGroup) + QStringLiteral(" GROUP BY people.id HAVING ") + test;
    if (!run(sql, {groupId, bound}, result, [kind](int c, const QVariant &v) {
            if (c == 8 && kind != AmountKind::Count)
                return DollarText(v.toString());
            return trimRight(v.toString());
        }))
        return false;
    result.headers = addressHeaders()
                     << (kind == AmountKind::Total     ? QStringLiteral("Total")
                         : kind == AmountKind::Average ? QStringLiteral("Average")
                                                       : QStringLiteral("Count"));
    return true;
}

bool SearchItemBuyers(int groupId, int itemId, int days, SearchResult &result)
{
    const QString sql = QStringLiteral("SELECT DISTINCT ") + QLatin1String(kAddressColumns) +
                        QStringLiteral(" FROM people JOIN orders ON orders.contact_id = people.id "
                                       "JOIN order_item ON order_item.order_id = orders.id WHERE ") +
                        QLatin1String(kInGroup) + QStringLiteral(" AND order_item.item_id = ? AND orders.date > ?");
    if (!run(sql, {groupId, itemId, dateToDb(Clock::today().addDays(-days))}, result))
        return false;
    result.headers = addressHeaders();
    return true;
}

bool SearchDueToRepurchase(int groupId, int itemId, const QDate &before, SearchResult &result)
{
    const QString sql =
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
    const QString day = dateToDb(before);
    if (!run(sql, {day, groupId, itemId, itemId}, result, [](int c, const QVariant &v) {
            return c == 9 ? dateText(v) : trimRight(v.toString());
        }))
        return false;
    result.headers = addressHeaders() << QStringLiteral("Item") << QStringLiteral("Last Purchase")
                                      << QStringLiteral("Days Overdue");
    return true;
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

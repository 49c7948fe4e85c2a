/*
 * Works out which columns of a table a backup holds and what kind of value each one stores, and
 * checks the digits and times found in scripts. Column names and declared types are read from the
 * live schema, and columnKind turns each pair into a Kind. The restore accepts whatever
 * tableColumns returns, while backupColumns narrows that same list for writing. Apart from the
 * fixed lookup tables, built on first use, nothing is kept between calls.
 */
#include "backup/ScriptColumns.h"

#include "data/Engine.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>

namespace BackupDetail {

Kind columnKind(const QString &table, const QString &column, const QString &declType)
{
    // Keys must be lower case, since the lookup lowers both names. A date column left out would
    // count as text, and the restore would then store "3/7/2024" as written instead of as
    // "2024-03-07".
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("people_x.isprimary"), Kind::Logical},
        {QStringLiteral("people_x.birthdate"), Kind::Date},
        {QStringLiteral("people_x.anniversary"), Kind::Date},
        {QStringLiteral("tickle.completed"), Kind::Logical},
        {QStringLiteral("tickle.priority"), Kind::Logical},
        {QStringLiteral("tickle.usetime"), Kind::Logical},
        {QStringLiteral("tickle.date"), Kind::Date},
        {QStringLiteral("tickle.donedate"), Kind::Date},
        {QStringLiteral("tickle.note"), Kind::Memo},
        {QStringLiteral("tickle.time"), Kind::Time},
        {QStringLiteral("tickle_type.istickle"), Kind::Logical},
        {QStringLiteral("tickle_type.isgoal"), Kind::Logical},
        {QStringLiteral("deadline.date"), Kind::Date},
        {QStringLiteral("deadline.note"), Kind::Memo},
        {QStringLiteral("orders.date"), Kind::Date},
        {QStringLiteral("indicators.isgoal"), Kind::Logical},
        {QStringLiteral("productivity.date"), Kind::Date},
    };
    const auto it = kinds.constFind(table.toLower() + QLatin1Char('.') + column.toLower());
    if (it != kinds.constEnd())
        return *it;
    const QString t = declType.toUpper();
    // A part of the declared type is enough: "BIGINT" gives Integer, "NUMERIC" gives Number, and
    // an empty or unknown type falls through to Text.
    if (t.contains(QLatin1String("INT")))
        return Kind::Integer;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DOUB")))
        return Kind::Number;
    return Kind::Text;
}

namespace {

// The tables whose backup names its columns; the others write every column but memos.
const QHash<QString, QStringList> &listedColumns()
{
    static const QHash<QString, QStringList> lists = {
        {QStringLiteral("tickle"),
         {QStringLiteral("id"), QStringLiteral("contact_id"), QStringLiteral("tickletype_id"),
          QStringLiteral("completed"), QStringLiteral("priority"), QStringLiteral("date"), QStringLiteral("donedate"),
          QStringLiteral("note"), QStringLiteral("attach"), QStringLiteral("time"), QStringLiteral("usetime")}},
        {QStringLiteral("deadline"),
         {QStringLiteral("id"), QStringLiteral("dstatus_id"), QStringLiteral("date"), QStringLiteral("description"),
          QStringLiteral("note")}},
        {QStringLiteral("groupmembers"), {QStringLiteral("group_id"), QStringLiteral("contact_id")}},
        {QStringLiteral("productivity"),
         {QStringLiteral("indicator_id"), QStringLiteral("date"), QStringLiteral("amount")}},
        {QStringLiteral("order_item"),
         {QStringLiteral("order_id"), QStringLiteral("item_id"), QStringLiteral("qty"), QStringLiteral("price"),
          QStringLiteral("line")}},
    };
    return lists;
}

}  // namespace

QVector<Column> tableColumns(const Connection &conn, const QString &table)
{
    QVector<Column> columns;
    // The table name comes from our own list.
    QSqlQuery q = conn.run(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    while (q.next()) {
        // In a table_info row, field 1 is the column's name and field 2 its declared type.
        const QString name = q.value(1).toString();
        columns.append({name, columnKind(table, name, q.value(2).toString())});
    }
    return columns;
}

QVector<Column> backupColumns(const Connection &conn, const QString &table)
{
    const QVector<Column> all = tableColumns(conn, table);
    const auto listed = listedColumns().constFind(table.toLower());
    QVector<Column> out;
    for (const Column &c : all) {
        // A listed table goes by its list alone, so tickle.note is written although it is a memo.
        // A listed name the table lacks is simply passed over.
        if (listed != listedColumns().constEnd() ? listed->contains(c.name.toLower()) : c.kind != Kind::Memo)
            out.append(c);
    }
    return out;
}

// The caller keeps the range inside s and n at nine or less, as neither bounds nor overflow are
// checked. A sign or blank gives -1 too.
int digitsAt(QByteArrayView s, qsizetype from, qsizetype n)
{
    if (n <= 0)
        return -1;
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        // "47" goes 4, then 4 * 10 + 7 = 47.
        v = v * 10 + (c - '0');
    }
    return v;
}

bool isTimeOfDay(QByteArrayView s)
{
    // The size is tested first, so that the fixed positions below exist.
    if (s.size() != 8 || s[2] != ':' || s[5] != ':')
        return false;
    const int h = digitsAt(s, 0, 2), m = digitsAt(s, 3, 2), sec = digitsAt(s, 6, 2);
    // The digits alone would let "24:00:00" through; QTime refuses it.
    return h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec);
}

}  // namespace BackupDetail

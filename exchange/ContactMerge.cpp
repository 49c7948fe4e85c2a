/*
 * Merges one contact into another and can take the merge back. MergeFields lists the differing
 * columns with a default choice, and MergeContacts applies the caller's choice, redirects the rows
 * that refer to the other contact and deletes it. Before changing anything it takes JSON snapshots
 * of both contacts, then adds the ids of the moved rows and stores everything in mergelog with a
 * fingerprint of the result. UndoMerge compares the present data with that log entry and, if
 * nothing relevant has changed, puts the snapshots and the links back. Each of the two operations
 * runs inside one transaction.
 */
#include "exchange/ContactMerge.h"
#include "app/Clock.h"
#include "data/DerivedTables.h"
#include "data/Engine.h"
#include "data/LastPurchases.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <stdexcept>

namespace {

// Null, a numeric zero and text made only of spaces count as no value. The text "0" does count as
// a value, because only the numeric types are compared with zero.
bool IsEmptyValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return v.toDouble() == 0;
    default: return v.toString().trimmed().isEmpty();
    }
}

// Two empty values are equal whatever their form, so NULL against 0 or "" is no difference.
// Otherwise the text is compared without trailing spaces: "Main St " equals "Main St", while a
// leading space still makes a difference.
bool SameValue(const QVariant &a, const QVariant &b)
{
    if (IsEmptyValue(a) && IsEmptyValue(b))
        return true;
    return a.isNull() == b.isNull() && trimRight(a.toString()) == trimRight(b.toString());
}

// Whether the other contact's value replaces the kept one by default: only where the kept
// contact has none. Where both hold a value the kept contact's stays: the owner is always the
// one kept, and no record carries the time of its last change to prefer the newer value by.
bool TakeOtherByDefault(const QVariant &keep, const QVariant &other)
{
    if (IsEmptyValue(other) || SameValue(keep, other))
        return false;
    return IsEmptyValue(keep);
}

// Turns the current row into an object keyed by column name. SQL NULL becomes JSON null, so that
// writing the row back restores NULL and not an empty string or a zero.
QJsonObject RowObject(const QSqlQuery &q)
{
    const QSqlRecord r = q.record();
    QJsonObject o;
    for (int i = 0; i < r.count(); ++i)
        o.insert(r.fieldName(i),
                 q.value(i).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue::fromVariant(q.value(i)));
    return o;
}

QJsonArray Rows(const Connection &conn, const QString &sql, const QVector<QVariant> &params)
{
    QJsonArray rows;
    QSqlQuery q = conn.run(sql, params);
    while (q.next())
        rows.append(RowObject(q));
    return rows;
}

// An empty object means that no row has this id.
QJsonObject Row(const Connection &conn, const QString &table, int id)
{
    const QJsonArray rows = Rows(conn, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
    return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
}

QJsonArray Ids(const Connection &conn, const QString &sql, const QVector<QVariant> &params)
{
    QJsonArray ids;
    QSqlQuery q = conn.run(sql, params);
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

// "1,2,3" for an IN list of our own numbers.
QString IdList(const QJsonArray &ids)
{
    QStringList parts;
    for (const QJsonValue &v : ids)
        parts.append(QString::number(v.toInteger()));
    return parts.join(QLatin1Char(','));
}

// Names, marks and values are filled in the same pass, so each value meets its own column.
// QJsonObject iterates in key order, not table order, which is why the columns are named in the
// statement. The row's id is inserted as well, which lets an undo bring rows back under their old
// numbers.
void InsertRow(Connection &conn, const QString &table, const QJsonObject &row)
{
    QStringList columns, marks;
    QVector<QVariant> values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns.append(it.key());
        marks.append(QStringLiteral("?"));
        values.append(it.value().toVariant());
    }
    conn.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
}

void UpdateRow(Connection &conn, const QString &table, int id, const QJsonObject &values)
{
    // An empty SET list would not be valid SQL, and callers do pass an empty object when no field
    // is to change.
    if (values.isEmpty())
        return;
    QStringList sets;
    QVector<QVariant> params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        sets.append(it.key() + QStringLiteral(" = ?"));
        params.append(it.value().toVariant());
    }
    // The id goes last because its mark follows those of the SET list: for columns a and b the
    // statement reads "SET a = ?,b = ? WHERE id = ?".
    params.append(id);
    conn.run(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(QLatin1Char(','))), params);
}

// The row's id, its owner and its primary flag are ignored, since even a profile nobody has filled
// in carries them.
bool IsBlankProfile(const QJsonObject &row)
{
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QString c = it.key().toLower();
        if (c != QLatin1String("id") && c != QLatin1String("people_id") && c != QLatin1String("isprimary")
            && !IsEmptyValue(it.value().toVariant()))
            return false;
    }
    return true;
}

// What a merge left of the kept contact: its people row and its profile rows that hold
// something (a blank profile row appears whenever a profile is first shown, and changes
// nothing).
QString KeptFingerprint(const Connection &conn, int keepId)
{
    // The hash covers the exact JSON text, so the order has to be repeatable: the people row
    // first, then the profiles by id, each object with its keys sorted. The merge stores this
    // value and the undo computes it again in the same way.
    QJsonArray parts;
    parts.append(Row(conn, QStringLiteral("people"), keepId));
    for (const QJsonValue &v :
         Rows(conn, QStringLiteral("SELECT * FROM people_x WHERE people_id = ? ORDER BY id"), {keepId}))
        if (!IsBlankProfile(v.toObject()))
            parts.append(v);
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(parts).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
            .toHex());
}

// Gives the last name, a comma and the first name, or the last name alone when there is no first
// name.
QString ListName(const QJsonObject &person)
{
    const QString first = trimRight(person.value(QStringLiteral("c1_fname")).toString());
    const QString last = trimRight(person.value(QStringLiteral("c1_lname")).toString());
    return first.isEmpty() ? last : last + QStringLiteral(", ") + first;
}

// Returns the first column of the first row, or 0 when the query gives no row.
int Count(const Connection &conn, const QString &sql, const QVector<QVariant> &params = {})
{
    QSqlQuery q = conn.run(sql, params);
    return q.next() ? q.value(0).toInt() : 0;
}

bool Exists(const Connection &conn, int id)
{
    return Count(conn, QStringLiteral("SELECT COUNT(*) FROM people WHERE id = ?"), {id}) > 0;
}

// Runs move, which gives orders of one of two contacts to the other, with the triggers that
// keep the last purchases set aside (row by row they would read every order of both contacts
// for each order moved), then derives the two contacts' last purchases afresh in one grouped
// statement and puts the triggers back: the rows they would have kept, in time linear in the
// orders moved.
template <typename Move>
void MovingOrders(Connection &conn, int a, int b, Move &&move)
{
    // The triggers stay set aside until putBack below, so the rows for both contacts have to be
    // complete before that call.
    DerivedTablesSuspended suspended(conn, {QStringLiteral("lastpurchases")});
    move();
    // Both contacts are cleared and derived again, because a move takes purchases from one and
    // gives them to the other. That makes the same function work for the merge and for its undo,
    // whichever way the orders go.
    conn.run(QStringLiteral("DELETE FROM lastpurchases WHERE contact_id IN (?, ?)"), {a, b});
    // Gives one row per contact and item with the latest order date. If both contacts had bought
    // the same item, the kept one ends up with a single row holding the later date. Orders without
    // a date and lines without an item contribute nothing.
    conn.run(QStringLiteral("INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, %1 FROM "
                            "(SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o "
                            "JOIN order_item oi ON oi.order_id = o.id WHERE o.contact_id IN (?, ?) "
                            "AND o.date IS NOT NULL AND oi.item_id IS NOT NULL GROUP BY o.contact_id, oi.item_id)")
                 .arg(DueDayExpr(QStringLiteral("m"), QStringLiteral("i"))),
             {a, b});
    suspended.putBack();
}

}  // namespace

// Lists only the columns in which the two people rows really differ, each with both values and the
// default choice for the caller to show or override. Throws when either row is gone.
QVector<MergeField> MergeFields(const Connection &conn, int keepId, int otherId)
{
    QSqlQuery keep = conn.run(QStringLiteral("SELECT * FROM people WHERE id = ?"), {keepId});
    QSqlQuery other = conn.run(QStringLiteral("SELECT * FROM people WHERE id = ?"), {otherId});
    if (!keep.next() || !other.next())
        throw DbError(QStringLiteral("The contact no longer exists."));
    QVector<MergeField> fields;
    const QSqlRecord r = keep.record();
    for (int i = 0; i < r.count(); ++i) {
        const QString column = r.fieldName(i);
        if (column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        // The kept value is read by position, since i runs over that record; the other one is
        // looked up by column name.
        const QVariant a = keep.value(i), b = other.value(column);
        if (SameValue(a, b))
            continue;
        MergeField f{column, a, b, TakeOtherByDefault(a, b)};
        // A contact cannot be its own sponsor.
        if (column.compare(QLatin1String("sponsor_id"), Qt::CaseInsensitive) == 0 && b.toInt() == keepId)
            f.takeOther = false;
        fields.append(f);
    }
    return fields;
}

// The comparisons of the ids come before the queries for existence. An empty string means the
// merge may go ahead.
QString MergeRefusal(const Connection &conn, int keepId, int otherId)
{
    if (keepId == otherId)
        return QStringLiteral("Choose two different contacts to merge.");
    if (otherId == 1)
        return QStringLiteral("Your own record (the owner's) can only be merged into, never away.");
    if (!Exists(conn, keepId) || !Exists(conn, otherId))
        return QStringLiteral("One of the two contacts no longer exists.");
    return {};
}

// takeOther holds the names of the people columns whose value comes from the other contact; a
// column not named keeps its value. Returns the id of the log entry, which UndoMerge takes. Throws
// invalid_argument with the refusal's sentence before anything is written.
int MergeContacts(Connection &conn, int keepId, int otherId, const QSet<QString> &takeOther)
{
    const QString refusal = MergeRefusal(conn, keepId, otherId);
    if (!refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());

    TransactionGuard guard(conn);
    QJsonObject log;
    // The snapshots must be read before the first update, since the undo restores both contacts
    // from them.
    const QJsonObject keepRow = Row(conn, QStringLiteral("people"), keepId);
    const QJsonObject otherRow = Row(conn, QStringLiteral("people"), otherId);
    log.insert(QStringLiteral("keep"), keepRow);
    log.insert(QStringLiteral("other"), otherRow);
    const QString profilesOf = QStringLiteral("SELECT * FROM people_x WHERE people_id = ? ORDER BY id");
    const QJsonArray keepProfiles = Rows(conn, profilesOf, {keepId});
    const QJsonArray otherProfiles = Rows(conn, profilesOf, {otherId});
    log.insert(QStringLiteral("keepProfiles"), keepProfiles);
    log.insert(QStringLiteral("otherProfiles"), otherProfiles);

    // The people row: the chosen columns from the other contact.
    QJsonObject changes;
    // Names are matched exactly as the database spells them, which is how MergeFields reports
    // them. The id is left out even if it was asked for, as the kept contact retains its number.
    for (auto it = otherRow.begin(); it != otherRow.end(); ++it)
        if (it.key().compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && takeOther.contains(it.key()))
            changes.insert(it.key(), it.value());
    UpdateRow(conn, QStringLiteral("people"), keepId, changes);

    // The profiles, person by person: a profile only the other contact has moves over; of
    // two, each field takes the default choice.
    for (const int primary : {1, 0}) {
        // The rows are sorted by id, so if several have the same flag the one with the lowest id
        // is used. An empty object means there is none.
        auto firstOf = [primary](const QJsonArray &rows) {
            for (const QJsonValue &v : rows)
                if ((v.toObject().value(QStringLiteral("isPrimary")).toInteger() != 0) == (primary != 0))
                    return v.toObject();
            return QJsonObject();
        };
        const QJsonObject mine = firstOf(keepProfiles), theirs = firstOf(otherProfiles);
        if (theirs.isEmpty())
            continue;
        const int theirId = int(theirs.value(QStringLiteral("id")).toInteger());
        if (mine.isEmpty()) {
            // The row keeps its own id and changes only its owner, so the delete after the loop
            // does not reach it.
            conn.run(QStringLiteral("UPDATE people_x SET people_id = ? WHERE id = ?"), {keepId, theirId});
            continue;
        }
        QJsonObject take;
        for (auto it = theirs.begin(); it != theirs.end(); ++it) {
            const QString c = it.key().toLower();
            if (c == QLatin1String("id") || c == QLatin1String("people_id") || c == QLatin1String("isprimary"))
                continue;
            // An empty field of the kept profile is filled from the other one; where both hold a
            // value, the kept one stays. takeOther has no say here, as it covers the people row
            // only.
            if (TakeOtherByDefault(mine.value(it.key()).toVariant(), it.value().toVariant()))
                take.insert(it.key(), it.value());
        }
        UpdateRow(conn, QStringLiteral("people_x"), int(mine.value(QStringLiteral("id")).toInteger()), take);
    }
    // Removes the other contact's profiles that were not moved over, including those whose fields
    // were just copied. Their full rows are already in the log.
    conn.run(QStringLiteral("DELETE FROM people_x WHERE people_id = ?"), {otherId});

    // Everything that pointed to the other contact.
    const QJsonArray tickles = Ids(conn, QStringLiteral("SELECT id FROM tickle WHERE contact_id = ?"), {otherId});
    conn.run(QStringLiteral("UPDATE tickle SET contact_id = ? WHERE contact_id = ?"), {keepId, otherId});
    const QJsonArray orders = Ids(conn, QStringLiteral("SELECT id FROM orders WHERE contact_id = ?"), {otherId});
    if (!orders.isEmpty())
        MovingOrders(conn, keepId, otherId, [&] {
            conn.run(QStringLiteral("UPDATE orders SET contact_id = ? WHERE contact_id = ?"), {keepId, otherId});
        });
    // Selects the groups the second contact also belongs to. If the kept contact is in groups 1
    // and 2 and the other in 2 and 3, the row for 2 is dropped and the one for 3 moves, so nobody
    // is in a group twice.
    const QString shared = QStringLiteral("group_id IN (SELECT group_id FROM groupmembers WHERE contact_id = ?)");
    // Dropped rows are logged whole and not just by id, since the undo has to insert them again.
    const QJsonArray dropped =
        Rows(conn, QStringLiteral("SELECT * FROM groupmembers WHERE contact_id = ? AND ") + shared, {otherId, keepId});
    conn.run(QStringLiteral("DELETE FROM groupmembers WHERE contact_id = ? AND ") + shared, {otherId, keepId});
    // Read after the delete, so the list holds only the memberships that really move.
    const QJsonArray members = Ids(conn, QStringLiteral("SELECT id FROM groupmembers WHERE contact_id = ?"), {otherId});
    conn.run(QStringLiteral("UPDATE groupmembers SET contact_id = ? WHERE contact_id = ?"), {keepId, otherId});
    const QJsonArray sponsored =
        Ids(conn, QStringLiteral("SELECT id FROM people WHERE sponsor_id = ? AND id <> ?"), {otherId, keepId});
    // The kept contact is left out, or it would become its own sponsor when the other contact had
    // sponsored it.
    conn.run(QStringLiteral("UPDATE people SET sponsor_id = ? WHERE sponsor_id = ? AND id <> ?"),
             {keepId, otherId, keepId});
    // Neither the other contact nor the kept one itself can sponsor the kept contact.
    conn.run(QStringLiteral("UPDATE people SET sponsor_id = 0 WHERE id = ? AND sponsor_id IN (?, ?)"),
             {keepId, keepId, otherId});
    // Comes after the links have been redirected, so the moved rows do not point to a missing
    // contact in between.
    conn.run(QStringLiteral("DELETE FROM people WHERE id = ?"), {otherId});

    log.insert(QStringLiteral("tickle"), tickles);
    log.insert(QStringLiteral("orders"), orders);
    log.insert(QStringLiteral("membersMoved"), members);
    log.insert(QStringLiteral("membersDropped"), dropped);
    log.insert(QStringLiteral("sponsored"), sponsored);

    // The names come from the snapshots and so show both contacts as they were before the merge.
    // The fingerprint is computed here, after the last change to the kept contact, and therefore
    // describes the merged state.
    conn.run(QStringLiteral(
                 "INSERT INTO mergelog (kept_id, removed_id, merged_on, kept_name, removed_name, data, fingerprint) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {keepId, otherId, dateToDb(Clock::today()), ListName(keepRow), ListName(otherRow),
              QString::fromUtf8(QJsonDocument(log).toJson(QJsonDocument::Compact)), KeptFingerprint(conn, keepId)});
    // Has to follow the insert into mergelog directly: another insert on this connection would
    // change the number it returns.
    QSqlQuery id = conn.run(QStringLiteral("SELECT last_insert_rowid()"));
    const int logId = id.next() ? id.value(0).toInt() : 0;
    guard.commit();
    return logId;
}

// The highest id comes first, so the latest merge heads the list.
QVector<MergeLogEntry> MergeLog(const Connection &conn)
{
    QVector<MergeLogEntry> entries;
    QSqlQuery q =
        conn.run(QStringLiteral("SELECT id, kept_id, removed_id, kept_name, removed_name, merged_on FROM mergelog "
                                "ORDER BY id DESC"));
    while (q.next())
        entries.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                        q.value(4).toString(), dateFromDb(q.value(5))});
    return entries;
}

namespace {

// One mergelog row as the undo needs it. data holds the object built by MergeContacts, under the
// same keys: the snapshots, the id lists and the dropped memberships.
struct LoggedMerge {
    int keepId = 0, otherId = 0;
    QString fingerprint;
    QJsonObject data;
};

// Returns false, leaving m as it was, when the log has no such entry.
bool ReadLog(const Connection &conn, int logId, LoggedMerge &m)
{
    QSqlQuery q =
        conn.run(QStringLiteral("SELECT kept_id, removed_id, fingerprint, data FROM mergelog WHERE id = ?"), {logId});
    if (!q.next())
        return false;
    m.keepId = q.value(0).toInt();
    m.otherId = q.value(1).toInt();
    m.fingerprint = q.value(2).toString();
    m.data = QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
    return true;
}

// Shared by UndoMergeRefusal, which only asks, and UndoMerge, which asks again before it writes.
// An empty string means the undo can go ahead.
QString Refusal(const Connection &conn, const LoggedMerge &m)
{
    if (!Exists(conn, m.keepId))
        return QStringLiteral("The merged contact has been deleted since, so the merge cannot be undone.");
    // The undo inserts the removed contact under its former number, so that number must still be
    // free.
    if (Exists(conn, m.otherId))
        return QStringLiteral(
            "A contact with the merged-away contact's number exists again, so the merge cannot be undone.");
    // The undo overwrites the whole people row and replaces the profiles, so an edit made since
    // the merge would be lost. One changed field, or a profile filled in later, gives a different
    // hash.
    if (KeptFingerprint(conn, m.keepId) != m.fingerprint)
        return QStringLiteral("The merged contact has changed since the merge, so the merge cannot be undone.");
    // Every moved row must still belong to the kept contact.
    const struct {
        const char *key, *sql;
    } moved[] = {
        {"tickle", "SELECT COUNT(*) FROM tickle WHERE contact_id = ? AND id IN (%1)"},
        {"orders", "SELECT COUNT(*) FROM orders WHERE contact_id = ? AND id IN (%1)"},
        {"membersMoved", "SELECT COUNT(*) FROM groupmembers WHERE contact_id = ? AND id IN (%1)"},
    };
    for (const auto &m2 : moved) {
        const QJsonArray ids = m.data.value(QLatin1String(m2.key)).toArray();
        // The count drops when a row was deleted or given to another contact: with three logged
        // activities and one deleted since, 2 differs from 3 and the undo is refused. Rows added
        // to the kept contact later are not in the list and do not matter; they stay with it.
        if (!ids.isEmpty() && Count(conn, QString::fromLatin1(m2.sql).arg(IdList(ids)), {m.keepId}) != ids.size())
            return QStringLiteral("An activity, order or group membership of the merged contacts has changed since the "
                                  "merge, so the merge cannot be undone.");
    }
    return {};
}

}  // namespace

QString UndoMergeRefusal(const Connection &conn, int logId)
{
    LoggedMerge m;
    if (!ReadLog(conn, logId, m))
        return QStringLiteral("This merge is no longer in the log.");
    return Refusal(conn, m);
}

// Throws invalid_argument when the entry is gone or the undo is refused, in both cases before any
// change.
void UndoMerge(Connection &conn, int logId)
{
    // Opened before the checks, so that checking and restoring belong to the same transaction.
    TransactionGuard guard(conn);
    LoggedMerge m;
    if (!ReadLog(conn, logId, m))
        throw std::invalid_argument("This merge is no longer in the log.");
    const QString refusal = Refusal(conn, m);
    if (!refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());

    // The id serves as the WHERE key in UpdateRow and is not a column to set. Every other column
    // returns to its value before the merge, including the sponsor.
    QJsonObject keep = m.data.value(QStringLiteral("keep")).toObject();
    keep.remove(QStringLiteral("id"));
    UpdateRow(conn, QStringLiteral("people"), m.keepId, keep);
    // The snapshot still has its id, so the contact returns under the number that the logged links
    // refer to.
    InsertRow(conn, QStringLiteral("people"), m.data.value(QStringLiteral("other")).toObject());
    // The present profiles go first: they may include one moved over from the other contact, whose
    // id the inserts below use again. Blank profiles added since the merge disappear here as well.
    conn.run(QStringLiteral("DELETE FROM people_x WHERE people_id = ?"), {m.keepId});
    for (const char *key : {"keepProfiles", "otherProfiles"})
        for (const QJsonValue &row : m.data.value(QLatin1String(key)).toArray())
            InsertRow(conn, QStringLiteral("people_x"), row.toObject());

    // Gives the logged rows back to the other contact by id, so those the kept contact had before
    // the merge stay where they are. An empty list runs no statement.
    auto moveBack = [&](const char *key, const char *table) {
        const QJsonArray ids = m.data.value(QLatin1String(key)).toArray();
        if (!ids.isEmpty())
            conn.run(
                QStringLiteral("UPDATE %1 SET contact_id = ? WHERE id IN (%2)").arg(QLatin1String(table), IdList(ids)),
                {m.otherId});
    };
    moveBack("tickle", "tickle");
    // The check spares setting the triggers aside and deriving both contacts' purchases again when
    // the merge moved no orders.
    if (!m.data.value(QStringLiteral("orders")).toArray().isEmpty())
        MovingOrders(conn, m.keepId, m.otherId, [&] { moveBack("orders", "orders"); });
    moveBack("membersMoved", "groupmembers");
    for (const QJsonValue &row : m.data.value(QStringLiteral("membersDropped")).toArray())
        InsertRow(conn, QStringLiteral("groupmembers"), row.toObject());
    // Refusal does not check sponsors. Instead the update below requires the kept contact to be
    // the sponsor still, so a person who was given a different sponsor since the merge keeps that
    // one.
    const QJsonArray sponsored = m.data.value(QStringLiteral("sponsored")).toArray();
    if (!sponsored.isEmpty())
        conn.run(QStringLiteral("UPDATE people SET sponsor_id = ? WHERE sponsor_id = ? AND id IN (%1)")
                     .arg(IdList(sponsored)),
                 {m.otherId, m.keepId});
    // Removed in the same transaction as the restore, so a merge cannot be undone twice.
    conn.run(QStringLiteral("DELETE FROM mergelog WHERE id = ?"), {logId});
    guard.commit();
}

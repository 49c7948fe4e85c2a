#include "import/ImportUndo.h"
#include "data/Engine.h"
#include "data/EngineRows.h"
#include "app/UserInteraction.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>

namespace {

// Adds the current row to the hash, each value as the text the Qt driver's value would give
// (QVariant::toString, as UTF-8), so fingerprints logged by earlier builds match. The rows are
// read straight through the engine: a run of many thousand contacts is fingerprinted without
// a QVariant for every value.
void addRow(QCryptographicHash &hash, const EngineRows &rows)
{
    const int n = rows.columns();
    for (int i = 0; i < n; ++i) {
        switch (rows.type(i)) {
        case EngineRows::Null: hash.addData(QByteArrayView("\x01N")); break;
        case EngineRows::Integer: hash.addData(QByteArray::number(rows.integer(i))); break;
        case EngineRows::Float: hash.addData(QVariant(rows.real(i)).toString().toUtf8()); break;
        case EngineRows::Blob: {
            const QByteArrayView bytes = rows.blob(i);
            hash.addData(QString::fromUtf8(bytes.data(), bytes.size()).toUtf8());
            break;
        }
        default: {
            // Text: plain ASCII is hashed as stored; anything else takes the driver's way
            // through UTF-16, which also decides what becomes of malformed bytes.
            const QByteArrayView bytes = rows.text(i);
            if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                hash.addData(bytes);
            else
                hash.addData(rows.text16(i).toUtf8());
            break;
        }
        }
        hash.addData(QByteArrayView("\x00", 1));
    }
    hash.addData(QByteArrayView("\x02"));
}

// Fingerprints of the people rows `people` yields (ordered by id), each hashed together with
// the rows of `profiles` (ordered by people_id, then id) that belong to it. Profile rows of
// no listed contact are passed over.
QList<QPair<int, QString>> Fingerprints(EngineRows &people, EngineRows &profiles)
{
    const int idColumn = people.column("id");
    const int ownerColumn = profiles.column("people_id");
    QList<QPair<int, QString>> result;
    bool profile = profiles.next();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (people.next()) {
        const int id = int(people.integer(idColumn));
        hash.reset();
        addRow(hash, people);
        while (profile && profiles.integer(ownerColumn) < id)
            profile = profiles.next();
        while (profile && profiles.integer(ownerColumn) == id) {
            addRow(hash, profiles);
            profile = profiles.next();
        }
        result.append({id, QString::fromLatin1(hash.resultView().toByteArray().toHex())});
    }
    return result;
}

int Count(const Connection &conn, const QString &sql, int id)
{
    QSqlQuery q = conn.run(sql, {id});
    return q.next() ? q.value(0).toInt() : 0;
}

// The contacts a run logged under a group, as a condition on a contact id column.
QString LoggedUnder(const char *column)
{
    return QLatin1String(column) + QStringLiteral(" IN (SELECT contact_id FROM importlog WHERE group_id = ?)");
}

}  // namespace

QList<QPair<int, QString>> ContactFingerprints(const Connection &conn, int first, int last)
{
    EngineRows people(conn, QStringLiteral("SELECT * FROM people WHERE id BETWEEN ? AND ? ORDER BY id"), {first, last});
    EngineRows profiles(conn,
                        QStringLiteral("SELECT * FROM people_x WHERE people_id BETWEEN ? AND ? ORDER BY people_id, id"),
                        {first, last});
    return Fingerprints(people, profiles);
}

bool CanUndoImport(const Connection &conn, int groupId)
{
    if (groupId <= 0 || !conn.hasTable(QStringLiteral("importlog")))
        return false;
    // Set-wise checks over the whole run: a run of many thousand contacts is judged in a
    // handful of statements.
    const int logged =
        Count(conn, QStringLiteral("SELECT COUNT(DISTINCT contact_id) FROM importlog WHERE group_id = ?"), groupId);
    if (logged == 0)
        return false;
    if (Count(conn, QStringLiteral("SELECT COUNT(*) FROM people WHERE ") + LoggedUnder("id"), groupId) != logged)
        return false;  // one of them was deleted
    // Activities or notes, orders, or the sponsor of someone since.
    for (const QString &used :
         {QStringLiteral("SELECT EXISTS (SELECT 1 FROM tickle WHERE ") + LoggedUnder("contact_id"),
          QStringLiteral("SELECT EXISTS (SELECT 1 FROM orders WHERE ") + LoggedUnder("contact_id"),
          QStringLiteral("SELECT EXISTS (SELECT 1 FROM people WHERE ") + LoggedUnder("sponsor_id")})
        if (Count(conn, used + QLatin1Char(')'), groupId))
            return false;
    {
        QSqlQuery q =
            conn.run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM groupmembers WHERE group_id NOT IN (0, ?) AND ")
                         + LoggedUnder("contact_id") + QLatin1Char(')'),
                     {groupId, groupId});
        if (q.next() && q.value(0).toInt())
            return false;  // put in another group since
    }
    QHash<int, QString> expected;
    {
        QSqlQuery q =
            conn.run(QStringLiteral("SELECT contact_id, fingerprint FROM importlog WHERE group_id = ?"), {groupId});
        while (q.next())
            expected.insert(q.value(0).toInt(), q.value(1).toString());
    }
    EngineRows people(
        conn, QStringLiteral("SELECT * FROM people WHERE ") + LoggedUnder("id") + QStringLiteral(" ORDER BY id"),
        {groupId});
    EngineRows profiles(conn,
                        QStringLiteral("SELECT * FROM people_x WHERE ") + LoggedUnder("people_id")
                            + QStringLiteral(" ORDER BY people_id, id"),
                        {groupId});
    const auto now = Fingerprints(people, profiles);
    for (const auto &[id, fingerprint] : now)
        if (expected.value(id) != fingerprint)
            return false;
    return true;
}

int UndoImport(Connection &conn, int groupId)
{
    TransactionGuard guard(conn);
    if (!CanUndoImport(conn, groupId))
        return 0;
    const int removed =
        Count(conn, QStringLiteral("SELECT COUNT(DISTINCT contact_id) FROM importlog WHERE group_id = ?"), groupId);
    conn.run(QStringLiteral("DELETE FROM people_x WHERE ") + LoggedUnder("people_id"), {groupId});
    conn.run(QStringLiteral("DELETE FROM groupmembers WHERE ") + LoggedUnder("contact_id"), {groupId});
    conn.run(QStringLiteral("DELETE FROM people WHERE ") + LoggedUnder("id"), {groupId});
    conn.run(QStringLiteral("DELETE FROM groupmembers WHERE group_id = ?"), {groupId});
    conn.run(QStringLiteral("DELETE FROM groups WHERE id = ?"), {groupId});
    conn.run(QStringLiteral("DELETE FROM importlog WHERE group_id = ?"), {groupId});
    guard.commit();
    return removed;
}

bool ConfirmUndoImport(Connection &conn, int groupId)
{
    try {
        if (!CanUndoImport(conn, groupId))
            return false;
        QString name;
        {
            QSqlQuery q = conn.run(QStringLiteral("SELECT name FROM groups WHERE id = ?"), {groupId});
            if (q.next())
                name = trimRight(q.value(0).toString());
        }
        const int n = Count(conn, QStringLiteral("SELECT COUNT(*) FROM importlog WHERE group_id = ?"), groupId);
        const QString what = n == 1 ? QStringLiteral("Its contact") : QStringLiteral("Its %1 contacts").arg(n);
        if (Ui().confirm(
                QStringLiteral("Undo the import that made the group \"%1\"?\n\n%2 and the group will be removed. "
                               "Nothing else is changed.")
                    .arg(name, what))
            != UserInteraction::Yes)
            return false;
        return UndoImport(conn, groupId) > 0;
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
}

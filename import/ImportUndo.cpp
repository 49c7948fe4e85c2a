#include "ImportUndo.h"
#include "Engine.h"
#include "UserInteraction.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <QHash>

namespace {

void AddRow(QCryptographicHash &hash, const QSqlQuery &q, int columns)
{
    for (int i = 0; i < columns; ++i) {
        const QVariant v = q.value(i);
        hash.addData(v.isNull() ? QByteArray("\x01N") : v.toString().toUtf8());
        hash.addData(QByteArray("\x00", 1));
    }
    hash.addData(QByteArray("\x02"));
}

// Fingerprints of the people rows `people` yields (ordered by id), each hashed together with
// the rows of `profiles` (ordered by people_id, then id) that belong to it. Profile rows of
// no listed contact are passed over.
QList<QPair<int, QString>> Fingerprints(QSqlQuery people, QSqlQuery profiles)
{
    const int peopleColumns = people.record().count();
    const int idColumn = people.record().indexOf(QStringLiteral("id"));
    const int profileColumns = profiles.record().count();
    const int ownerColumn = profiles.record().indexOf(QStringLiteral("people_id"));
    QList<QPair<int, QString>> result;
    bool profile = profiles.next();
    while (people.next()) {
        const int id = people.value(idColumn).toInt();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        AddRow(hash, people, peopleColumns);
        while (profile && profiles.value(ownerColumn).toInt() < id)
            profile = profiles.next();
        while (profile && profiles.value(ownerColumn).toInt() == id) {
            AddRow(hash, profiles, profileColumns);
            profile = profiles.next();
        }
        result.append({id, QString::fromLatin1(hash.result().toHex())});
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
    return Fingerprints(conn.run(QStringLiteral("SELECT * FROM people WHERE id BETWEEN ? AND ? ORDER BY id"), {first, last}),
                        conn.run(QStringLiteral("SELECT * FROM people_x WHERE people_id BETWEEN ? AND ? ORDER BY people_id, id"),
                                 {first, last}));
}

bool CanUndoImport(const Connection &conn, int groupId)
{
    if (groupId <= 0 || !conn.hasTable(QStringLiteral("importlog")))
        return false;
    // Set-wise checks over the whole run: a run of many thousand contacts is judged in a
    // handful of statements.
    const int logged = Count(conn, QStringLiteral("SELECT COUNT(DISTINCT contact_id) FROM importlog WHERE group_id = ?"), groupId);
    if (logged == 0)
        return false;
    if (Count(conn, QStringLiteral("SELECT COUNT(*) FROM people WHERE ") + LoggedUnder("id"), groupId) != logged)
        return false;  // one of them was deleted
    // Activities or notes, orders, or the sponsor of someone since.
    for (const QString &used : {QStringLiteral("SELECT EXISTS (SELECT 1 FROM tickle WHERE ") + LoggedUnder("contact_id"),
                                QStringLiteral("SELECT EXISTS (SELECT 1 FROM orders WHERE ") + LoggedUnder("contact_id"),
                                QStringLiteral("SELECT EXISTS (SELECT 1 FROM people WHERE ") + LoggedUnder("sponsor_id")})
        if (Count(conn, used + QLatin1Char(')'), groupId))
            return false;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM groupmembers WHERE group_id NOT IN (0, ?) AND ")
                                   + LoggedUnder("contact_id") + QLatin1Char(')'),
                               {groupId, groupId});
        if (q.next() && q.value(0).toInt())
            return false;  // put in another group since
    }
    QHash<int, QString> expected;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT contact_id, fingerprint FROM importlog WHERE group_id = ?"), {groupId});
        while (q.next())
            expected.insert(q.value(0).toInt(), q.value(1).toString());
    }
    const auto now = Fingerprints(
        conn.run(QStringLiteral("SELECT * FROM people WHERE ") + LoggedUnder("id") + QStringLiteral(" ORDER BY id"), {groupId}),
        conn.run(QStringLiteral("SELECT * FROM people_x WHERE ") + LoggedUnder("people_id") + QStringLiteral(" ORDER BY people_id, id"),
                 {groupId}));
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
    const int removed = Count(conn, QStringLiteral("SELECT COUNT(DISTINCT contact_id) FROM importlog WHERE group_id = ?"), groupId);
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
        if (Ui().confirm(QStringLiteral("Undo the import that made the group \"%1\"?\n\n%2 and the group will be removed. "
                                        "Nothing else is changed.")
                             .arg(name, what)) != UserInteraction::Yes)
            return false;
        return UndoImport(conn, groupId) > 0;
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
}

#include "ImportUndo.h"
#include "Engine.h"
#include "UserInteraction.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <QSet>

namespace {

void AddRows(QCryptographicHash &hash, QSqlQuery q)
{
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            hash.addData(v.isNull() ? QByteArray("\x01N") : v.toString().toUtf8());
            hash.addData(QByteArray("\x00", 1));
        }
        hash.addData(QByteArray("\x02"));
    }
}

int Count(const Connection &conn, const QString &sql, int id)
{
    QSqlQuery q = conn.run(sql, {id});
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace

QString ContactFingerprint(const Connection &conn, int contactId)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    AddRows(hash, conn.run(QStringLiteral("SELECT * FROM people WHERE id = ?"), {contactId}));
    AddRows(hash, conn.run(QStringLiteral("SELECT * FROM people_x WHERE people_id = ? ORDER BY id"), {contactId}));
    return QString::fromLatin1(hash.result().toHex());
}

bool CanUndoImport(const Connection &conn, int groupId)
{
    if (groupId <= 0 || !conn.hasTable(QStringLiteral("importlog")))
        return false;
    QList<QPair<int, QString>> logged;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT contact_id, fingerprint FROM importlog WHERE group_id = ?"), {groupId});
        while (q.next())
            logged.append({q.value(0).toInt(), q.value(1).toString()});
    }
    if (logged.isEmpty())
        return false;
    for (const auto &[id, fingerprint] : logged) {
        if (Count(conn, QStringLiteral("SELECT COUNT(*) FROM people WHERE id = ?"), id) != 1)
            return false;
        if (ContactFingerprint(conn, id) != fingerprint)
            return false;
        if (Count(conn, QStringLiteral("SELECT COUNT(*) FROM tickle WHERE contact_id = ?"), id) ||
            Count(conn, QStringLiteral("SELECT COUNT(*) FROM orders WHERE contact_id = ?"), id) ||
            Count(conn, QStringLiteral("SELECT COUNT(*) FROM people WHERE sponsor_id = ?"), id))
            return false;
        QSqlQuery q = conn.run(QStringLiteral("SELECT group_id FROM groupmembers WHERE contact_id = ?"), {id});
        while (q.next()) {
            const int g = q.value(0).toInt();
            if (g != 0 && g != groupId)
                return false;
        }
    }
    return true;
}

int UndoImport(Connection &conn, int groupId)
{
    TransactionGuard guard(conn);
    if (!CanUndoImport(conn, groupId))
        return 0;
    QList<int> ids;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT contact_id FROM importlog WHERE group_id = ?"), {groupId});
        while (q.next())
            ids.append(q.value(0).toInt());
    }
    for (int id : ids) {
        conn.run(QStringLiteral("DELETE FROM people_x WHERE people_id = ?"), {id});
        conn.run(QStringLiteral("DELETE FROM groupmembers WHERE contact_id = ?"), {id});
        conn.run(QStringLiteral("DELETE FROM people WHERE id = ?"), {id});
    }
    conn.run(QStringLiteral("DELETE FROM groupmembers WHERE group_id = ?"), {groupId});
    conn.run(QStringLiteral("DELETE FROM groups WHERE id = ?"), {groupId});
    conn.run(QStringLiteral("DELETE FROM importlog WHERE group_id = ?"), {groupId});
    guard.commit();
    return int(ids.size());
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

/*
 * Turns a scope into an SQL condition on people p plus its bound parameter, and counts the rows
 * that meet it.
 */
#include "exchange/ContactScope.h"
#include "data/Engine.h"

#include <QSqlQuery>

QString ContactScope::condition(QVector<QVariant> &params) const
{
    if (kind == OneContact) {
        params.append(id);
        return QStringLiteral("p.id = ?");
    }
    // No parameter is bound here, so contacts without any group membership are covered too.
    if (id == 0)
        return QStringLiteral("1 = 1");
    params.append(id);
    return QStringLiteral("p.id IN (SELECT contact_id FROM groupmembers WHERE group_id = ?)");
}

qint64 CountContacts(const Connection &conn, const ContactScope &scope)
{
    QVector<QVariant> params;
    const QString where = scope.condition(params);
    QSqlQuery q = conn.run(QStringLiteral("SELECT COUNT(*) FROM people p WHERE ") + where, params);
    return q.next() ? q.value(0).toLongLong() : 0;
}

/*
 * Derives repeatable identifiers by hashing names into UUIDs. A random seed stored once per
 * database gives the namespace, and StableUid hashes a row's kind and key into it.
 */
#include "data/StableIds.h"

#include "data/Engine.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

// Changing the base text would change every identifier already handed out.
QUuid NamespaceOf(qint64 seed)
{
    static const QUuid base = QUuid::createUuidV5(QUuid(), QStringLiteral("vantorel database"));
    return QUuid::createUuidV5(base, QString::number(seed));
}

}  // namespace

QUuid UidNamespace(Connection &conn)
{
    const QString name = QString::fromLatin1(kUidNamespaceName);
    const auto read = [&]() -> qint64 {
        QSqlQuery q = conn.run(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = ?"), {name});
        return q.next() ? q.value(0).toLongLong() : 0;
    };
    // Read first without a transaction, since the seed is normally there.
    qint64 seed = read();
    if (seed == 0) {
        TransactionGuard guard(conn);
        seed = read();  // another connection may have drawn it meanwhile
        if (seed == 0) {
            // 62 random bits, never 0 (0 is "not drawn yet").
            seed = qint64(QRandomGenerator::system()->generate64() >> 2) | 1;
            conn.run(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES (?, ?)"), {name, seed});
        }
        guard.commit();
    }
    return NamespaceOf(seed);
}

QString StableUid(const QUuid &ns, const QString &kind, qint64 key)
{
    // The hashed name looks like "contact:12", so equal keys of different kinds stay apart.
    return QUuid::createUuidV5(ns, kind + QLatin1Char(':') + QString::number(key)).toString(QUuid::WithoutBraces);
}

#pragma once
// Identifiers of contacts and activities for the files and servers they are sent to (vCard
// and iCalendar UIDs, sync resources). They stay the same for a row across exports and
// syncs, and differ between databases: each is made from a namespace drawn at random once
// per database and the row's own key. The namespace is kept in the identifier table under
// kUidNamespaceName, so a backup and its restore carry it.
#include <QString>
#include <QUuid>

class Connection;

inline constexpr char kUidNamespaceName[] = "uid namespace";

// The database's namespace, drawn and stored (in its own transaction) on first use.
// Throws DbError when it can be neither read nor stored.
QUuid UidNamespace(Connection &conn);

// The identifier of a row in a namespace: kind names the sort of row ("contact",
// "activity", "birthday" ...), key its key within that kind.
QString StableUid(const QUuid &ns, const QString &kind, qint64 key);

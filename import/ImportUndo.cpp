#include "import/ImportUndo.h"
#include "data/Engine.h"
#include "data/EngineAccess.h"
#include "app/UserInteraction.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <sqlite3.h>

namespace {

// A result read straight through the engine's interface: a run of many thousand contacts is
// fingerprinted without a QVariant for every value.
class EngineRows {
public:
    EngineRows(const Connection &conn, const QString &sql, std::initializer_list<qint64> params)
        : m_db(engineHandle(conn))
    {
        if (!m_db)
            throw DbError(QStringLiteral("The database is not open."), sql);
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt.stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
        int i = 0;
        for (const qint64 p : params)
            sqlite3_bind_int64(m_stmt.stmt, ++i, p);
        m_sql = sql;
    }
    bool next()
    {
        const int rc = sqlite3_step(m_stmt.stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql);
        return false;
    }
    int columns() const { return sqlite3_column_count(m_stmt.stmt); }
    int column(const char *name) const
    {
        for (int i = 0; i < columns(); ++i)
            if (qstricmp(sqlite3_column_name(m_stmt.stmt, i), name) == 0)
                return i;
        return -1;
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt.stmt, col); }

    // Adds the current row to the hash, each value as the text the Qt driver's value would
    // give (QVariant::toString, as UTF-8), so fingerprints logged by earlier builds match.
    void addRow(QCryptographicHash &hash) const
    {
        sqlite3_stmt *st = m_stmt.stmt;
        const int n = columns();
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: hash.addData(QByteArrayView("\x01N")); break;
            case SQLITE_INTEGER: hash.addData(QByteArray::number(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: hash.addData(QVariant(sqlite3_column_double(st, i)).toString().toUtf8()); break;
            case SQLITE_BLOB: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(st, i));
                hash.addData(QString::fromUtf8(bytes, sqlite3_column_bytes(st, i)).toUtf8());
                break;
            }
            default: {
                // Text: plain ASCII is hashed as stored; anything else takes the driver's
                // way through UTF-16, which also decides what becomes of malformed bytes.
                const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                const int size = sqlite3_column_bytes(st, i);
                if (std::all_of(bytes, bytes + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                    hash.addData(QByteArrayView(bytes, size));
                } else {
                    const auto *wide = static_cast<const char16_t *>(sqlite3_column_text16(st, i));
                    hash.addData(QString::fromUtf16(wide, sqlite3_column_bytes16(st, i) / 2).toUtf8());
                }
                break;
            }
            }
            hash.addData(QByteArrayView("\x00", 1));
        }
        hash.addData(QByteArrayView("\x02"));
    }

private:
    sqlite3 *m_db;
    EngineStatement m_stmt;
    QString m_sql;
};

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
        people.addRow(hash);
        while (profile && profiles.integer(ownerColumn) < id)
            profile = profiles.next();
        while (profile && profiles.integer(ownerColumn) == id) {
            profiles.addRow(hash);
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

#include "data/FieldOrder.h"

#include "data/Engine.h"
#include "data/EngineAccess.h"
#include "data/NameOrder.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <limits>
#include <sqlite3.h>

namespace {

// Keys computed per statement: read a batch of rows, then write it.
constexpr int kBatch = 4096;

// The declared type of a column as SQLite gives it affinity: text affinity when it names
// CHAR, CLOB or TEXT and not INT.
bool textAffinity(const QString &declared)
{
    const QString type = declared.toUpper();
    return !type.contains(QLatin1String("INT"))
           && (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
               || type.contains(QLatin1String("TEXT")));
}

void check(sqlite3 *db, int rc, const char *sql)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(sql));
}

}  // namespace

QString FieldOrderSchema()
{
    QStringList s;
    s << QStringLiteral("CREATE TABLE IF NOT EXISTS orderfields (id INTEGER PRIMARY KEY, field TEXT NOT NULL UNIQUE);")
      << QStringLiteral("CREATE TABLE IF NOT EXISTS orderkeys (field_id INTEGER NOT NULL, profile_id INTEGER NOT NULL, "
                        "sortkey BLOB, PRIMARY KEY (field_id, profile_id)) WITHOUT ROWID;")
      << QStringLiteral("CREATE INDEX IF NOT EXISTS orderkeys_order ON orderkeys (field_id, sortkey, profile_id);")
      << QStringLiteral("CREATE INDEX IF NOT EXISTS orderkeys_pending ON orderkeys (field_id, profile_id) "
                        "WHERE sortkey IS NULL;");
    return s.join(QLatin1Char('\n'));
}

QString FieldOrderRefill() { return QStringLiteral("DELETE FROM orderkeys;\nDELETE FROM orderfields;"); }

QString FieldOrderPendingFor(const QString &contacts)
{
    return QStringLiteral("INSERT OR REPLACE INTO orderkeys (field_id, profile_id, sortkey) SELECT f.id, x.id, NULL "
                          "FROM orderfields f JOIN people_x x ON x.isPrimary = 1 AND x.people_id IN (")
           + contacts + QLatin1Char(')');
}

QByteArray ValueSortKey(int engineType, const char *bytes, int size)
{
    switch (engineType) {
    case SQLITE_NULL: return QByteArray(1, '\0');
    case SQLITE_BLOB: {
        QByteArray key(1, '\2');
        key.append(bytes, size);
        return key;
    }
    default: return TextSortKey(QString::fromUtf8(bytes, size));
    }
}

int RefreshFieldOrder(Connection &conn, const QString &column)
{
    // Only a column of the two tables, named as the search names it, is ever placed into a
    // statement, and only one the engine holds as text (NULL, text or blob).
    static const QRegularExpression form(QStringLiteral("^(people|people_x)\\.\"([A-Za-z0-9_]+)\"$"));
    const QRegularExpressionMatch m = form.match(column);
    if (!m.hasMatch())
        return -1;
    bool known = false;
    {
        QSqlQuery q = conn.run(QStringLiteral("PRAGMA table_info(%1)").arg(m.captured(1)));
        while (q.next())
            if (q.value(1).toString() == m.captured(2))
                known = textAffinity(q.value(2).toString());
    }
    if (!known)
        return -1;

    sqlite3 *db = engineHandle(conn);
    if (!db)
        throw DbError(QStringLiteral("The database is not open."));
    TransactionGuard guard(conn);
    int fieldId = -1;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT id FROM orderfields WHERE field = ?"), {column});
        if (q.next())
            fieldId = q.value(0).toInt();
    }
    // A new field gets the keys of every primary profile row at once, read in row order.
    const bool registering = fieldId < 0;
    if (registering) {
        conn.run(QStringLiteral("INSERT INTO orderfields (field) VALUES (?)"), {column});
        QSqlQuery q = conn.run(QStringLiteral("SELECT id FROM orderfields WHERE field = ?"), {column});
        if (!q.next())
            throw DbError(QStringLiteral("The field order could not be registered."));
        fieldId = q.value(0).toInt();
    }

    // Computes the key of each row a statement reads (profile row, value), a batch at a time,
    // and writes it; until the statement reads no more rows. ?1 is the field, ?2 (if any)
    // the last profile row written.
    const auto computeKeys = [&](const QString &selectText, const char *writeText) {
        const QByteArray select = selectText.toUtf8();
        EngineStatement read, write;
        check(db, sqlite3_prepare_v2(db, select.constData(), int(select.size()), &read.stmt, nullptr),
              select.constData());
        check(db, sqlite3_prepare_v2(db, writeText, -1, &write.stmt, nullptr), writeText);
        check(db, sqlite3_bind_int64(write.stmt, 2, fieldId), writeText);
        qint64 last = std::numeric_limits<qint64>::min();
        for (;;) {
            check(db, sqlite3_bind_int64(read.stmt, 1, fieldId), select.constData());
            if (sqlite3_bind_parameter_count(read.stmt) >= 2)
                check(db, sqlite3_bind_int64(read.stmt, 2, last), select.constData());
            QVector<QPair<qint64, QByteArray>> batch;
            int rc;
            while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
                const int type = sqlite3_column_type(read.stmt, 1);
                const char *bytes = type == SQLITE_BLOB
                                        ? static_cast<const char *>(sqlite3_column_blob(read.stmt, 1))
                                        : reinterpret_cast<const char *>(sqlite3_column_text(read.stmt, 1));
                batch.append({sqlite3_column_int64(read.stmt, 0),
                              ValueSortKey(type, bytes, sqlite3_column_bytes(read.stmt, 1))});
            }
            check(db, rc, select.constData());
            sqlite3_reset(read.stmt);
            if (batch.isEmpty())
                return;
            for (const auto &[profile, key] : std::as_const(batch)) {
                sqlite3_bind_blob(write.stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
                sqlite3_bind_int64(write.stmt, 3, profile);
                check(db, sqlite3_step(write.stmt), writeText);
                sqlite3_reset(write.stmt);
            }
            last = batch.constLast().first;
        }
    };
    // A profile row or contact that is gone gives the key of NULL: never shown, never pending.
    if (registering)
        computeKeys(QStringLiteral("SELECT people_x.id, ") + column
                        + QStringLiteral(" FROM people_x LEFT JOIN people ON people.id = people_x.people_id "
                                         "WHERE ?1 = ?1 AND people_x.id > ?2 AND people_x.isPrimary = 1 "
                                         "ORDER BY people_x.id LIMIT %1")
                              .arg(kBatch),
                    "INSERT OR REPLACE INTO orderkeys (sortkey, field_id, profile_id) VALUES (?1, ?2, ?3)");
    computeKeys(QStringLiteral("SELECT k.profile_id, ") + column
                    + QStringLiteral(" FROM orderkeys k INDEXED BY orderkeys_pending LEFT JOIN people_x ON "
                                     "people_x.id = k.profile_id LEFT JOIN people ON people.id = people_x.people_id "
                                     "WHERE k.field_id = ?1 AND k.sortkey IS NULL LIMIT %1")
                          .arg(kBatch),
                "UPDATE orderkeys SET sortkey = ?1 WHERE field_id = ?2 AND profile_id = ?3");
    guard.commit();
    return fieldId;
}

#include "NameOrder.h"

#include "Engine.h"
#include "EngineAccess.h"
#include "NameForms.h"
#include "TextFold.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// One name's UTF-16 code units, big-endian, so that memcmp orders them as QString::compare
// does. A NUL unit is written 00 00 00 01 and the end of the text 00 00 00 00: the end
// sorts before any unit, as a shorter text sorts before a longer one that begins with it.
void appendUnits(QByteArray &key, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0) {
            key.append("\0\0\0\1", 4);
        } else {
            key.append(char(u >> 8));
            key.append(char(u & 0xFF));
        }
    }
    key.append("\0\0\0\0", 4);
}

// One column of the order: NULL before any text, then the collation's two steps (the text
// folded for sorting, then its case folded) as CompareNames takes them.
void appendName(QByteArray &key, const QVariant &name)
{
    if (name.isNull()) {
        key.append('\0');
        return;
    }
    const QString text = name.toString();
    key.append('\1');
    appendUnits(key, FoldForSorting(text));
    appendUnits(key, FoldCase(text));
}

}  // namespace

const char *const kGroupContactsSql =
    "SELECT DISTINCT g.sortkey, g.contact_id, p.c1_lname, p.c1_fname, p.c2_lname, p.c2_fname "
    "FROM groupmembers g JOIN people p ON p.id = g.contact_id "
    "WHERE g.group_id = ? AND +g.letter >= 0 ORDER BY g.sortkey, g.contact_id";

QByteArray NameSortKey(const QVariant &lastName, const QVariant &firstName)
{
    QByteArray key;
    appendName(key, lastName);
    appendName(key, firstName);
    return key;
}

QByteArray TextSortKey(const QString &text)
{
    QByteArray key;
    appendName(key, QVariant(text.isNull() ? QString(QLatin1String("")) : text));
    return key;
}

int RefreshNameOrder(Connection &conn)
{
    struct Pending {
        qint64 membership;
        QByteArray key;
        int letter;
    };
    int done = 0;
    TransactionGuard guard(conn);
    for (;;) {
        // Read a batch, then write it: the writes take the rows out of the pending index.
        QVector<Pending> batch;
        {
            QSqlQuery q = conn.run(QStringLiteral(
                "SELECT g.id, p.id, p.c1_lname, p.c1_fname, p.c2_lname, p.c2_fname "
                "FROM groupmembers g LEFT JOIN people p ON p.id = g.contact_id WHERE g.sortkey IS NULL LIMIT 4096"));
            while (q.next()) {
                if (q.value(1).isNull()) {
                    batch.append({q.value(0).toLongLong(), QByteArray(1, '\xFF'), kNoContactLetter});
                    continue;
                }
                const ContactNames n{trimRight(q.value(3).toString()), trimRight(q.value(2).toString()),
                                     trimRight(q.value(5).toString()), trimRight(q.value(4).toString())};
                batch.append({q.value(0).toLongLong(), NameSortKey(q.value(2), q.value(3)),
                              BaseLetterNumber(ListNameOf(n))});
            }
        }
        if (batch.isEmpty())
            break;
        QSqlQuery update(conn.db());
        if (!update.prepare(QStringLiteral("UPDATE groupmembers SET sortkey = ?, letter = ? WHERE id = ?")))
            throw DbError(update.lastError().text());
        for (const Pending &p : std::as_const(batch)) {
            update.bindValue(0, p.key);
            update.bindValue(1, p.letter);
            update.bindValue(2, p.membership);
            if (!update.exec())
                throw DbError(update.lastError().text());
        }
        done += int(batch.size());
    }
    guard.commit();
    return done;
}

QVector<QPair<QString, int>> ReadGroupList(Connection &conn, int groupId)
{
    sqlite3 *db = engineHandle(conn);
    if (!db)
        throw DbError(QStringLiteral("The database is not open."));
    EngineStatement select;
    if (sqlite3_prepare_v2(db, kGroupContactsSql, -1, &select.stmt, nullptr) != SQLITE_OK ||
        sqlite3_bind_int64(select.stmt, 1, groupId) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromLatin1(kGroupContactsSql));
    const auto text = [&](int column) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(select.stmt, column));
        return trimRight(QString::fromUtf8(p, sqlite3_column_bytes(select.stmt, column)));
    };
    QVector<QPair<QString, int>> list;
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        const ContactNames n{text(3), text(2), text(5), text(4)};
        list.append({ListNameOf(n), int(sqlite3_column_int64(select.stmt, 1))});
    }
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromLatin1(kGroupContactsSql));
    return list;
}

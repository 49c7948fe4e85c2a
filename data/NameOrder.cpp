#include "data/NameOrder.h"

#include "data/Engine.h"
#include "data/EngineAccess.h"
#include "data/NameForms.h"
#include "data/TextFold.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>
#include <string_view>

namespace {

// Whether every byte is plain ASCII (below 0x80).
bool isAscii(std::string_view bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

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

bool NameSortKeyOfAscii(const char *last, int lastBytes, const char *first, int firstBytes, QByteArray &key)
{
    const auto ascii = [](const char *p, int n) { return !p || isAscii({p, std::size_t(n)}); };
    if (!ascii(last, lastBytes) || !ascii(first, firstBytes))
        return false;
    // For plain ASCII both of appendName's steps are the text in small letters (only A-Z
    // change), each unit two bytes, a NUL four, each step ended by four zero bytes.
    const auto size = [](const char *p, int n) {
        return p ? 1 + 2 * (2 * n + 2 * int(std::count(p, p + n, '\0')) + 4) : 1;
    };
    key.resize(size(last, lastBytes) + size(first, firstBytes));
    char *out = key.data();
    const auto put = [&out](const char *p, int n) {
        if (!p) {
            *out++ = '\0';
            return;
        }
        *out++ = '\1';
        for (int step = 0; step < 2; ++step) {
            for (int i = 0; i < n; ++i) {
                const char c = p[i];
                *out++ = '\0';
                if (c == '\0') {
                    *out++ = '\0';
                    *out++ = '\0';
                    *out++ = '\1';
                } else {
                    *out++ = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
                }
            }
            for (int i = 0; i < 4; ++i)
                *out++ = '\0';
        }
    };
    put(last, lastBytes);
    put(first, firstBytes);
    return true;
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
                batch.append(
                    {q.value(0).toLongLong(), NameSortKey(q.value(2), q.value(3)), BaseLetterNumber(ListNameOf(n))});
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

namespace {

// A name column's stored UTF-8 bytes without trailing blanks (a NULL as no bytes). A blank
// byte is never part of a longer UTF-8 sequence, so this is trimRight of the decoded text.
std::string_view trimmedBytes(sqlite3_stmt *stmt, int column)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    std::size_t n = p ? std::size_t(sqlite3_column_bytes(stmt, column)) : 0;
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return {p, n};
}

}  // namespace

QVector<QPair<QString, int>> ReadGroupList(Connection &conn, int groupId)
{
    sqlite3 *db = engineHandle(conn);
    if (!db)
        throw DbError(QStringLiteral("The database is not open."));
    EngineStatement select;
    if (sqlite3_prepare_v2(db, kGroupContactsSql, -1, &select.stmt, nullptr) != SQLITE_OK
        || sqlite3_bind_int64(select.stmt, 1, groupId) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromLatin1(kGroupContactsSql));
    const auto text = [&](std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); };
    QVector<QPair<QString, int>> list;
    // The list name of a contact whose names are plain ASCII is written straight from the
    // stored bytes into a string of its final length, as ListNameOf writes it: "Last, First",
    // then " & First" or " & Last, First" for a second person. Any other name goes through
    // ListNameOf.
    const auto put = [](QChar *&out, std::string_view bytes) {
        for (const char c : bytes)
            *out++ = QLatin1Char(c);
    };
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        const int id = int(sqlite3_column_int64(select.stmt, 1));
        const std::string_view l1 = trimmedBytes(select.stmt, 2), f1 = trimmedBytes(select.stmt, 3),
                               l2 = trimmedBytes(select.stmt, 4), f2 = trimmedBytes(select.stmt, 5);
        if (!isAscii(l1) || !isAscii(f1) || !isAscii(l2) || !isAscii(f2)) {
            list.append({ListNameOf(ContactNames{text(f1), text(l1), text(f2), text(l2)}), id});
            continue;
        }
        const bool second = !l2.empty(), secondLast = second && l2 != l1;
        QString name(
            qsizetype(l1.size() + 2 + f1.size() + (second ? 3 + f2.size() : 0) + (secondLast ? l2.size() + 2 : 0)),
            Qt::Uninitialized);
        QChar *out = name.data();
        put(out, l1);
        put(out, ", ");
        put(out, f1);
        if (second) {
            put(out, " & ");
            if (secondLast) {
                put(out, l2);
                put(out, ", ");
            }
            put(out, f2);
        }
        list.append({std::move(name), id});
    }
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromLatin1(kGroupContactsSql));
    return list;
}

#include "NameOrder.h"

#include "Engine.h"
#include "NameForms.h"
#include "TextFold.h"

#include <QSqlError>
#include <QSqlQuery>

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

QByteArray NameSortKey(const QVariant &lastName, const QVariant &firstName)
{
    QByteArray key;
    appendName(key, lastName);
    appendName(key, firstName);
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

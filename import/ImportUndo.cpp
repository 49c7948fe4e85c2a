#include "import/ImportUndo.h"
#include "data/Engine.h"
#include "data/EngineRows.h"
#include "app/UserInteraction.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>

namespace {

// Adds the current row to the hash, each value as the text the Qt driver's value would give
// (QVariant::toString, as UTF-8), so fingerprints logged by earlier builds match. The rows are
// read straight through the engine: a run of many thousand contacts is fingerprinted without
// a QVariant for every value.
void addRow(QCryptographicHash &hash, const EngineRows &rows)
{
    const int n = rows.columns();
    for (int i = 0; i < n; ++i) {
        switch (rows.type(i)) {
        case EngineRows::Null: hash.addData(QByteArrayView("\x01N")); break;
        case EngineRows::Integer: hash.addData(QByteArray::number(rows.integer(i))); break;
        case EngineRows::Float: hash.addData(QVariant(rows.real(i)).toString().toUtf8()); break;
        case EngineRows::Blob: {
            const QByteArrayView bytes = rows.blob(i);
            hash.addData(QString::fromUtf8(bytes.data(), bytes.size()).toUtf8());
            break;
        }
        default: {
            // Text: plain ASCII is hashed as stored; anything else takes the driver's way
            // through UTF-16, which also decides what becomes of malformed bytes.
            const QByteArrayView bytes = rows.text(i);
            if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                hash.addData(bytes);
            else
                hash.addData(rows.text16(i).toUtf8());
            break;
        }
        }
        hash.addData(QByteArrayView("\x00", 1));
    }
    hash.addData(QByteArrayView("\x02"));
}

// Fingerprints of the people rows `people` yields (ordered by id), each hashed together with
// the rows of `profiles` (ordered by people_id, then id) and then of `notes` (activities and
// notes, ordered by contact_id, then id) that belong to it. Rows of no listed contact are
// passed over. A contact without activities hashes as builds that hashed no activities did.
QList<QPair<int, QString>> Fingerprints(EngineRows &people, EngineRows &profiles, EngineRows &notes)
{
    const int idColumn = people.column("id");
    QList<QPair<int, QString>> result;
    struct Owned {
        EngineRows &rows;
        int owner;
        bool more;
    } owned[] = {{profiles, profiles.column("people_id"), profiles.next()},
                 {notes, notes.column("contact_id"), notes.next()}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (people.next()) {
        const int id = int(people.integer(idColumn));
        hash.reset();
        addRow(hash, people);
        for (Owned &o : owned) {
            while (o.more && o.rows.integer(o.owner) < id)
                o.more = o.rows.next();
            while (o.more && o.rows.integer(o.owner) == id) {
                addRow(hash, o.rows);
                o.more = o.rows.next();
            }
        }
        result.append({id, QString::fromLatin1(hash.resultView().toByteArray().toHex())});
    }
    return result;
}

// The name of a contact for a message.
QString contactName(const Connection &conn, int id)
{
    QSqlQuery q = conn.run(QStringLiteral("SELECT c1_fname, c1_lname FROM people WHERE id = ?"), {id});
    if (!q.next())
        return QStringLiteral("contact %1").arg(id);
    const QString name =
        (q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed()).trimmed();
    return name.isEmpty() ? QStringLiteral("contact %1").arg(id) : name;
}

// Runs a statement with one parameter and gives the number in its first column, or 0 when no row
// comes back. The EXISTS queries use it too, where 1 means found.
int Count(const Connection &conn, const QString &sql, int id)
{
    QSqlQuery q = conn.run(sql, {id});
    return q.next() ? q.value(0).toInt() : 0;
}

// The contacts a run logged under a group, as a condition on a contact id column.
QString LoggedUnder(const char *column)
{
    // The column name goes into the SQL as it stands, so pass literals. The condition brings one
    // question mark, to be bound to the group id.
    return QLatin1String(column) + QStringLiteral(" IN (SELECT contact_id FROM importlog WHERE group_id = ?)");
}

}  // namespace

QList<QPair<int, QString>> ContactFingerprints(const Connection &conn, int first, int last)
{
    EngineRows people(conn, QStringLiteral("SELECT * FROM people WHERE id BETWEEN ? AND ? ORDER BY id"), {first, last});
    EngineRows profiles(conn,
                        QStringLiteral("SELECT * FROM people_x WHERE people_id BETWEEN ? AND ? ORDER BY people_id, id"),
                        {first, last});
    EngineRows notes(conn,
                     QStringLiteral("SELECT * FROM tickle WHERE contact_id BETWEEN ? AND ? ORDER BY contact_id, id"),
                     {first, last});
    return Fingerprints(people, profiles, notes);
}

ImportUndoCheck CheckUndoImport(const Connection &conn, int groupId)
{
    ImportUndoCheck check;
    if (groupId <= 0 || !conn.hasTable(QStringLiteral("importlog")))
        return check;
    // Set-wise checks over the whole run: a run of many thousand contacts is judged in a
    // handful of statements.
    const int logged =
        Count(conn, QStringLiteral("SELECT COUNT(DISTINCT contact_id) FROM importlog WHERE group_id = ?"), groupId);
    if (logged == 0)
        return check;
    check.fromImport = true;
    const int left = Count(conn, QStringLiteral("SELECT COUNT(*) FROM people WHERE ") + LoggedUnder("id"), groupId);
    if (left != logged) {
        check.refusal =
            QStringLiteral("%1 of the %2 contacts it added were deleted since.").arg(logged - left).arg(logged);
        return check;
    }
    // The first contact of the run that is in use since, and how.
    const QPair<QString, QString> uses[] = {
        {QStringLiteral("SELECT contact_id FROM orders WHERE ") + LoggedUnder("contact_id"),
         QStringLiteral("%1 has orders since it was imported.")},
        {QStringLiteral("SELECT id FROM people WHERE ") + LoggedUnder("sponsor_id"),
         QStringLiteral("%1 is the sponsor of a contact since it was imported.")}};
    for (const auto &[sql, text] : uses) {
        QSqlQuery q = conn.run(sql + QStringLiteral(" LIMIT 1"), {groupId});
        if (q.next()) {
            int id = q.value(0).toInt();
            if (text.contains(QLatin1String("sponsor"))) {
                QSqlQuery s = conn.run(QStringLiteral("SELECT sponsor_id FROM people WHERE id = ?"), {id});
                if (s.next())
                    id = s.value(0).toInt();
            }
            check.refusal = text.arg(contactName(conn, id));
            return check;
        }
    }
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT m.contact_id, g.name FROM groupmembers m LEFT JOIN groups g ON "
                                              "g.id = m.group_id WHERE m.group_id NOT IN (0, ?) AND ")
                                   + LoggedUnder("m.contact_id") + QStringLiteral(" LIMIT 1"),
                               {groupId, groupId});
        if (q.next()) {
            check.refusal = QStringLiteral("%1 was put in the group \"%2\" since it was imported.")
                                .arg(contactName(conn, q.value(0).toInt()), q.value(1).toString().trimmed());
            return check;
        }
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
    EngineRows notes(conn,
                     QStringLiteral("SELECT * FROM tickle WHERE ") + LoggedUnder("contact_id")
                         + QStringLiteral(" ORDER BY contact_id, id"),
                     {groupId});
    const auto now = Fingerprints(people, profiles, notes);
    for (const auto &[id, fingerprint] : now)
        if (expected.value(id) != fingerprint) {
            check.refusal = QStringLiteral("%1 was changed, or given activities or notes, since it was imported.")
                                .arg(contactName(conn, id));
            return check;
        }
    return check;
}

bool CanUndoImport(const Connection &conn, int groupId)
{
    const ImportUndoCheck check = CheckUndoImport(conn, groupId);
    return check.fromImport && check.refusal.isEmpty();
}

int UndoImport(Connection &conn, int groupId)
{
    TransactionGuard guard(conn);
    if (!CanUndoImport(conn, groupId))
        return 0;
    const int removed =
        Count(conn, QStringLiteral("SELECT COUNT(DISTINCT contact_id) FROM importlog WHERE group_id = ?"), groupId);
    conn.run(QStringLiteral("DELETE FROM tickle WHERE ") + LoggedUnder("contact_id"), {groupId});  // its notes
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
        if (Ui().confirmDestructive(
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

/*
 * Reads and writes what the phone sync needs: contacts as flat maps of field name to text, the
 * server items linked to them, and the conflicts noted between the two sides. The field tables at
 * the top drive the queries, the updates and the hash alike, so their order and names tie
 * everything together. applyRemote brings a server change in and deleteLocal takes a contact out,
 * each in one transaction with the item's row. swapBack writes a conflict's other value through
 * the same writeFields that applyRemote uses.
 */
#include "data/SyncStore.h"

#include "data/Engine.h"
#include "data/FieldLimits.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlQuery>

namespace {

// The order counts: read selects the columns in it and FieldsHash hashes in it. Adding, removing
// or moving a name changes the hash of every contact, so hashes already stored in syncitems would
// no longer match.
const char *const kPeopleFields[] = {
    "c1_fname",    "c1_mname",   "c1_lname",     "c2_fname",           "c2_mname",     "c2_lname",    "business_name",
    "home_addr1",  "home_addr2", "home_city",    "home_state",         "home_zip",     "home_phone",  "home_fax",
    "home_mobile", "home_email", "home_website", "work1_company_name", "work1_addr1",  "work1_addr2", "work1_city",
    "work1_state", "work1_zip",  "work1_phone",  "work1_fax",          "work1_mobile", "work1_email", "work1_website",
};
// Read from both profile rows of a contact; the prefixes x1_ (primary) and x2_ keep the two apart
// in the field map.
const char *const kProfileFields[] = {"birthdate", "anniversary", "present_work_title"};

// Tells writeFields which columns take NULL instead of an empty string.
bool isDate(const QString &column)
{
    return column == QLatin1String("birthdate") || column == QLatin1String("anniversary");
}

// Values as the cards carry them: no trailing blanks, every line break "\n".
QString normalized(const QVariant &v)
{
    QString s = trimRight(v.toString());
    // The pair must go first: replacing lone "\r" before it would turn "a\r\nb" into two line
    // breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// UTC in a fixed ISO form, so the noted times do not shift with the machine's time zone.
QString nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

}  // namespace

SyncStore::SyncStore(Connection &conn) : m_conn(conn) {}

// The one list of valid field names: 28 people columns, then three for each profile row, 34 in
// all. swapBack also checks stored names against it.
const QStringList &SyncStore::FieldNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const char *f : kPeopleFields)
            n.append(QLatin1String(f));
        for (const char *x : {"x1_", "x2_"})
            for (const char *f : kProfileFields)
                n.append(QLatin1String(x) + QLatin1String(f));
        return n;
    }();
    return names;
}

QVector<SyncContactRow> SyncStore::readContacts(int groupId)
{
    // Group 0 stands for every contact and reads people directly, without looking at memberships.
    if (groupId == 0)
        return read(QString(), {});
    // Using IN and not a join returns a contact once even if the group lists it twice.
    return read(QStringLiteral(" WHERE p.id IN (SELECT contact_id FROM groupmembers WHERE group_id = ?)"), {groupId});
}

// Gives a default-constructed row when there is no such contact.
SyncContactRow SyncStore::readContact(int id)
{
    const QVector<SyncContactRow> rows = read(QStringLiteral(" WHERE p.id = ?"), {id});
    return rows.isEmpty() ? SyncContactRow() : rows.first();
}

QString SyncStore::FieldsHash(const SyncFields &fields)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &name : FieldNames()) {
        const QByteArray v = fields.value(name).toUtf8();
        // The length in front of each value marks where it ends: "ab" then "c" feeds in "2:ab1:c",
        // while "a" then "bc" feeds in "1:a2:bc". A field missing from the map counts as an empty
        // one.
        h.addData(QByteArray::number(v.size()) + ':');
        h.addData(v);
    }
    return QString::fromLatin1(h.result().toHex());
}

// The text of where is put into the statement as it stands, so values belong in params, as both
// callers do.
QVector<SyncContactRow> SyncStore::read(const QString &where, const QVector<QVariant> &params)
{
    // These two columns come before the fields, which is the offset of 2 used when the rows are
    // read.
    QString sql = QStringLiteral("SELECT p.id, s.changed");
    for (const char *f : kPeopleFields)
        sql += QStringLiteral(", p.") + QLatin1String(f);
    for (const char *x : {"x1", "x2"})
        for (const char *f : kProfileFields)
            sql += QStringLiteral(", %1.%2").arg(QLatin1String(x), QLatin1String(f));
    // The left joins keep contacts that have no change time or profile row; their missing values
    // read as empty text. Taking MIN(id) joins at most one profile row per side, so duplicate
    // profile rows cannot repeat a contact.
    sql += QStringLiteral(
        " FROM people p LEFT JOIN syncstamps s ON s.contact_id = p.id "
        "LEFT JOIN people_x x1 ON x1.id = (SELECT MIN(id) FROM people_x WHERE people_id = p.id AND isPrimary = 1) "
        "LEFT JOIN people_x x2 ON x2.id = (SELECT MIN(id) FROM people_x WHERE people_id = p.id AND isPrimary = 0)");
    sql += where + QStringLiteral(" ORDER BY p.id");
    QVector<SyncContactRow> rows;
    QSqlQuery q = m_conn.run(sql, params);
    const QStringList &names = FieldNames();
    while (q.next()) {
        SyncContactRow r;
        r.id = q.value(0).toInt();
        r.stamp = q.value(1).toString();
        // Works only while the select list follows FieldNames: x1_birthdate is name 28 and so
        // result column 30.
        for (int i = 0; i < names.size(); ++i)
            r.fields.insert(names[i], normalized(q.value(2 + i)));
        rows.append(r);
    }
    return rows;
}

bool SyncStore::contactExists(int id)
{
    QSqlQuery q = m_conn.run(QStringLiteral("SELECT 1 FROM people WHERE id = ?"), {id});
    return q.next();
}

// Gets the book's id by its exact URL and adds the book when it is new. The inner block ends the
// first query before the insert runs.
int SyncStore::bookId(const QString &url)
{
    {
        QSqlQuery q = m_conn.run(QStringLiteral("SELECT id FROM syncbooks WHERE url = ?"), {url});
        if (q.next())
            return q.value(0).toInt();
    }
    m_conn.run(QStringLiteral("INSERT INTO syncbooks (url) VALUES (?)"), {url});
    QSqlQuery q = m_conn.run(QStringLiteral("SELECT id FROM syncbooks WHERE url = ?"), {url});
    return q.next() ? q.value(0).toInt() : 0;
}

// An unknown book and one without a token both give an empty string.
QString SyncStore::syncToken(int bookId)
{
    QSqlQuery q = m_conn.run(QStringLiteral("SELECT synctoken FROM syncbooks WHERE id = ?"), {bookId});
    return q.next() ? q.value(0).toString() : QString();
}

void SyncStore::setSyncToken(int bookId, const QString &token)
{
    m_conn.run(QStringLiteral("UPDATE syncbooks SET synctoken = ? WHERE id = ?"), {token, bookId});
}

// Keyed by href, which the table's primary key makes unique within a book, so no entry overwrites
// another.
QHash<QString, SyncItemRow> SyncStore::items(int bookId)
{
    QHash<QString, SyncItemRow> out;
    QSqlQuery q = m_conn.run(
        QStringLiteral("SELECT href, contact_id, etag, card, fieldhash FROM syncitems WHERE book_id = ?"), {bookId});
    while (q.next()) {
        SyncItemRow r{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()};
        out.insert(r.href, r);
    }
    return out;
}

// An existing row has all four of its other columns replaced, so the caller must pass a complete
// item and not just what changed.
void SyncStore::saveItem(int bookId, const SyncItemRow &item)
{
    m_conn.run(QStringLiteral("INSERT INTO syncitems (book_id, href, contact_id, etag, card, fieldhash) "
                              "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (book_id, href) DO UPDATE SET "
                              "contact_id = excluded.contact_id, etag = excluded.etag, card = excluded.card, "
                              "fieldhash = excluded.fieldhash"),
               {bookId, item.href, item.contactId, item.etag, item.card, item.fieldHash});
}

// The table name goes into the SQL unbound, so it must be a fixed name from the code. applyRemote
// calls this with its own guard already open.
int SyncStore::nextValue(const QString &table)
{
    // One UPDATE increments the counter, as the data module's own hand-out does, so the two
    // connections never hand out one key twice; never below a key already in the table.
    TransactionGuard guard(m_conn);
    // With the counter at 10 and a highest id of 14, this stores 15; with the counter at 20 it
    // stores 21.
    const QSqlQuery update = m_conn.run(
        QStringLiteral("UPDATE lastvalues SET lastvalue = MAX(lastvalue, (SELECT COALESCE(MAX(id), 0) FROM %1)) + 1 "
                       "WHERE tablename = ?")
            .arg(table),
        {table});
    // No row was updated, so the table has no counter yet. One is started at the highest id plus
    // 1, and as that value is stored as handed out, the next call gives the one after it.
    if (update.numRowsAffected() == 0) {
        QSqlQuery max = m_conn.run(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM ") + table);
        const int v = max.next() ? max.value(0).toInt() : 1;
        m_conn.run(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES (?, ?)"), {table, v});
        guard.commit();
        return v;
    }
    QSqlQuery read = m_conn.run(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = ?"), {table});
    const int v = read.next() ? read.value(0).toInt() : 1;
    guard.commit();
    return v;
}

// A field absent from the map leaves its column untouched, while one present but empty clears it.
// It opens no transaction for the whole; applyRemote and swapBack call it inside theirs.
void SyncStore::writeFields(int contactId, const SyncFields &fields)
{
    QStringList sets;
    QVector<QVariant> params;
    for (const char *f : kPeopleFields) {
        const QString name = QLatin1String(f);
        if (!fields.contains(name))
            continue;
        // Column names come from the table above and never from the map's keys, so an unknown key
        // is ignored and cannot reach the statement.
        sets.append(name + QStringLiteral(" = ?"));
        // A card may carry more than a field holds: cut as the import cuts.
        params.append(trimRight(fields.value(name).left(FieldLimits::kMaxTextChars)));
    }
    // With no people field given, the statement would have an empty SET list, which is not valid
    // SQL.
    if (!sets.isEmpty()) {
        params.append(contactId);
        m_conn.run(QStringLiteral("UPDATE people SET ") + sets.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE id = ?"),
                   params);
    }
    for (int primary : {1, 0}) {
        const QString prefix = primary ? QStringLiteral("x1_") : QStringLiteral("x2_");
        QStringList xs;
        QVector<QVariant> xp;
        for (const char *f : kProfileFields) {
            const QString col = QLatin1String(f);
            if (!fields.contains(prefix + col))
                continue;
            // Cut before trimming, so that blanks left at the end by the cut go as well.
            const QString v = trimRight(fields.value(prefix + col).left(FieldLimits::kMaxTextChars));
            xs.append(col + QStringLiteral(" = ?"));
            // A cleared date is stored as NULL; normalized reads that back as empty text, so the
            // comparison and the hash see no difference.
            xp.append(isDate(col) && v.isEmpty() ? QVariant() : QVariant(v));
        }
        // Leaves before the row is looked up, so a person without profile fields in the map does
        // not get an empty profile row.
        if (xs.isEmpty())
            continue;
        int rowId = 0;
        {
            // The same choice of row as in read, so what is written here is what read returns. MIN
            // over no rows gives one NULL, which becomes 0 and leads to the insert below.
            QSqlQuery q =
                m_conn.run(QStringLiteral("SELECT MIN(id) FROM people_x WHERE people_id = ? AND isPrimary = ?"),
                           {contactId, primary});
            rowId = q.next() ? q.value(0).toInt() : 0;
        }
        if (rowId == 0) {
            rowId = nextValue(QStringLiteral("people_x"));
            m_conn.run(QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary) VALUES (?, ?, ?)"),
                       {rowId, contactId, primary});
        }
        // Goes last because the id is the final placeholder, after the SET list.
        xp.append(rowId);
        m_conn.run(QStringLiteral("UPDATE people_x SET ") + xs.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE id = ?"),
                   xp);
    }
}

// Takes the item by value because it fills in the contact id and the hash before saving it. The
// contact id is returned so that the caller learns the key of a new contact.
int SyncStore::applyRemote(int bookId, SyncItemRow item, const SyncFields &fields, int groupId,
                           const QVector<SyncConflictRow> &conflicts)
{
    TransactionGuard guard(m_conn);
    // An item with no contact yet makes a new one. It joins group 0 and also the given group,
    // unless that is 0 itself, which would add the same membership twice.
    if (item.contactId == 0) {
        item.contactId = nextValue(QStringLiteral("people"));
        m_conn.run(QStringLiteral("INSERT INTO people (id) VALUES (?)"), {item.contactId});
        QVector<int> groups{0};
        if (groupId != 0)
            groups.append(groupId);
        for (int g : groups)
            m_conn.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (?, ?)"),
                       {g, item.contactId});
    }
    // Only what differs is written, so that the contact's change time stays when nothing did.
    const SyncFields now = readContact(item.contactId).fields;
    SyncFields changed;
    // A contact just inserted reads as all empty, so for it only the fields that carry text are
    // written.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (now.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    if (!changed.isEmpty())
        writeFields(item.contactId, changed);
    // The id comes from the item and not from the conflict, since a new contact's key was only
    // drawn above.
    for (const SyncConflictRow &c : conflicts)
        addConflict(item.contactId, c.field, c.kept, c.other, c.lostSide);
    // The hash of the fields as stored (trailing blanks trimmed, line breaks as read back).
    item.fieldHash = FieldsHash(readContact(item.contactId).fields);
    saveItem(bookId, item);
    // Contact, conflicts and item are committed together, so an item is never stored as linked to
    // a contact whose changes were lost.
    guard.commit();
    return item.contactId;
}

// Removes the contact with the rows that refer to it, and the item's row, in one transaction.
void SyncStore::deleteLocal(int bookId, const QString &href, int contactId)
{
    TransactionGuard guard(m_conn);
    // Order items must go before the orders, because they are found through them. Contacts
    // sponsored by this one stay and only lose the reference. Each statement has exactly one
    // placeholder, the contact id.
    for (const char *sql :
         {"DELETE FROM groupmembers WHERE contact_id = ?", "DELETE FROM tickle WHERE contact_id = ?",
          "DELETE FROM order_item WHERE order_id IN (SELECT id FROM orders WHERE contact_id = ?)",
          "DELETE FROM orders WHERE contact_id = ?", "UPDATE people SET sponsor_id = 0 WHERE sponsor_id = ?",
          "DELETE FROM people_x WHERE people_id = ?", "DELETE FROM people WHERE id = ?",
          "DELETE FROM syncconflicts WHERE contact_id = ?"})
        m_conn.run(QLatin1String(sql), {contactId});
    removeItem(bookId, href);
    guard.commit();
}

// Forgets the link only; the contact itself stays.
void SyncStore::removeItem(int bookId, const QString &href)
{
    m_conn.run(QStringLiteral("DELETE FROM syncitems WHERE book_id = ? AND href = ?"), {bookId, href});
}

void SyncStore::addConflict(int contactId, const QString &field, const QString &kept, const QString &other,
                            const QString &lostSide)
{
    m_conn.run(QStringLiteral("INSERT INTO syncconflicts (contact_id, field, kept, other, lost_side, noted) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {contactId, field, kept, other, lostSide, nowText()});
}

// The select order must match the member order of SyncConflictRow, which is filled by position.
// The left join keeps conflicts whose contact is gone, with ", " as the name in place of "Doe,
// Jane".
QVector<SyncConflictRow> SyncStore::conflicts()
{
    QVector<SyncConflictRow> out;
    QSqlQuery q = m_conn.run(QStringLiteral(
        "SELECT c.id, c.contact_id, COALESCE(p.c1_lname, '') || ', ' || COALESCE(p.c1_fname, ''), c.field, c.kept, "
        "c.other, c.lost_side, c.noted FROM syncconflicts c LEFT JOIN people p ON p.id = c.contact_id ORDER BY c.id"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()});
    return out;
}

void SyncStore::swapBack(int conflictId)
{
    TransactionGuard guard(m_conn);
    QSqlQuery q =
        m_conn.run(QStringLiteral("SELECT contact_id, field, other FROM syncconflicts WHERE id = ?"), {conflictId});
    // A conflict that is missing or names a field no longer in FieldNames writes nothing, but is
    // still dropped below.
    if (q.next() && FieldNames().contains(q.value(1).toString())) {
        const int contact = q.value(0).toInt();
        const QString field = q.value(1).toString(), other = q.value(2).toString();
        // Ends the read before the update; the values needed have been copied out by then.
        q.finish();
        // A map of one field, so the contact's other columns stay as they are.
        writeFields(contact, {{field, other}});
    }
    // The value being replaced is not noted anywhere, so a swap cannot be swapped back again.
    dropConflict(conflictId);
    guard.commit();
}

void SyncStore::dropConflict(int conflictId)
{
    m_conn.run(QStringLiteral("DELETE FROM syncconflicts WHERE id = ?"), {conflictId});
}

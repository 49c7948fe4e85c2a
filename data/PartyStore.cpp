/*
 * Reads and writes parties, their guests and the links that tie orders to a party, each function
 * running its SQL on the connection of the Tdm it is given. Loads of whole parties go through one
 * shared SELECT and one row reader, with the caller adding the condition and the order. The guest
 * list and the order links are rows of their own, so they are changed apart from the party and
 * have to be deleted with it. When a contact is to be deleted, HostessRefusal tells whether a
 * party still names it as hostess, and DeleteContactPartyRows clears its other traces.
 */
#include "data/PartyStore.h"

#include "data/DataModuleUnit.h"
#include "data/Engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <cmath>

namespace {

// partyOf reads these columns by position, so a change here must be made there too. The LEFT JOIN
// keeps a party whose hostess is not in people; the joined name is then NULL, which IFNULL turns
// into an empty text. Conditions added by callers use the aliases y and h.
const QString kPartyColumns =
    QStringLiteral("SELECT y.id, y.name, y.date, y.time, y.place, y.hostess_id, y.bookedat_id, "
                   "IFNULL(RTRIM(h.c1_lname) || ', ' || RTRIM(h.c1_fname), '') FROM parties y "
                   "LEFT JOIN people h ON h.id = y.hostess_id ");

Party partyOf(const QSqlQuery &q)
{
    Party p;
    p.id = q.value(0).toInt();
    p.name = q.value(1).toString();
    p.date = dateFromDb(q.value(2));
    // A NULL time becomes an invalid QTime, the mark for a party without a time.
    p.time = q.value(3).isNull() ? QTime() : QTime::fromString(q.value(3).toString(), Qt::ISODate);
    p.place = q.value(4).toString();
    p.hostessId = q.value(5).toInt();
    p.bookedAtId = q.value(6).toInt();
    p.hostessName = q.value(7).toString();
    return p;
}

// The where text is appended as it stands and may be just an ORDER BY. Values belong in params, in
// the order of the question marks.
QVector<Party> parties(Tdm &db, const QString &where, const QVector<QVariant> &params)
{
    QVector<Party> rows;
    QSqlQuery q = db.AdsConnection1.run(kPartyColumns + where, params);
    while (q.next())
        rows.append(partyOf(q));
    return rows;
}

}  // namespace

// Parties on the same day follow by falling id, so the order is the same at each load.
QVector<Party> LoadParties(Tdm &db) { return parties(db, QStringLiteral("ORDER BY y.date DESC, y.id DESC"), {}); }

Party LoadParty(Tdm &db, int partyId)
{
    const QVector<Party> rows = parties(db, QStringLiteral("WHERE y.id = ?"), {partyId});
    return rows.isEmpty() ? Party() : rows.first();
}

// An id of 0 inserts under a new key, any other id updates that row. The hostess's name is not
// written, since it is read from people.
int SaveParty(Tdm &db, const Party &p)
{
    int id = p.id;
    // The id is left out here and appended last, where both statements expect it, so one list
    // serves the INSERT and the UPDATE.
    const QVector<QVariant> values = {
        p.name,  dateToDb(p.date), p.time.isValid() ? QVariant(timeToDb(p.time)) : QVariant(),
        p.place, p.hostessId,      p.bookedAtId};
    if (id == 0) {
        id = db.NextValue(QStringLiteral("parties"));
        db.AdsConnection1.run(
            QStringLiteral("INSERT INTO parties (name, date, time, place, hostess_id, bookedat_id, id) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            QVector<QVariant>(values) << id);
    } else {
        db.AdsConnection1.run(
            QStringLiteral("UPDATE parties SET name = ?, date = ?, time = ?, place = ?, hostess_id = ?, "
                           "bookedat_id = ? WHERE id = ?"),
            QVector<QVariant>(values) << id);
    }
    return id;
}

// The three deletes share a transaction, so guests or order links cannot be lost while the party
// stays. Parties booked at this one keep its id in bookedat_id.
void DeleteParty(Tdm &db, int partyId)
{
    TransactionGuard guard(db.AdsConnection1);
    db.AdsConnection1.run(QStringLiteral("DELETE FROM partyguests WHERE party_id = ?"), {partyId});
    db.AdsConnection1.run(QStringLiteral("DELETE FROM partyorders WHERE party_id = ?"), {partyId});
    db.AdsConnection1.run(QStringLiteral("DELETE FROM parties WHERE id = ?"), {partyId});
    guard.commit();
}

// The inner join leaves out a guest row whose contact is no longer in people.
QVector<PartyGuest> LoadPartyGuests(Tdm &db, int partyId)
{
    QVector<PartyGuest> rows;
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT p.id, RTRIM(p.c1_lname) || ', ' || RTRIM(p.c1_fname) FROM partyguests g JOIN people p "
                       "ON p.id = g.contact_id WHERE g.party_id = ? "
                       "ORDER BY p.c1_lname COLLATE NOCASE, p.c1_fname COLLATE NOCASE, p.id"),
        {partyId});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

// Repeated ids, unknown contacts and present guests are skipped: for 7, 7, 9 with 9 already a
// guest, one row is added and 1 returned.
int AddPartyGuests(Tdm &db, int partyId, const QVector<int> &contactIds)
{
    QJsonArray ids;
    for (int id : contactIds)
        ids.append(id);
    Connection &conn = db.AdsConnection1;
    TransactionGuard guard(conn);
    // This condition must match that of the INSERT below. The count decides how many keys are
    // reserved, and a difference would leave gaps or run past the reserved range.
    QSqlQuery count = conn.run(QStringLiteral("SELECT COUNT(DISTINCT j.value) FROM json_each(?) j WHERE j.value IN "
                                              "(SELECT id FROM people) AND j.value NOT IN (SELECT contact_id FROM "
                                              "partyguests WHERE party_id = ?)"),
                               {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)), partyId});
    const int n = count.next() ? count.value(0).toInt() : 0;
    // Ends the read before the same connection goes on to write.
    count.finish();
    if (n > 0) {
        // Makes sure that the counter row exists, as the UPDATE after it would otherwise change
        // nothing.
        conn.run(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES ('partyguests', 0) "
                                "ON CONFLICT (tablename) DO NOTHING"));
        // The counter first catches up with the largest id in use, then moves on by n. With
        // lastvalue 10, largest id 12 and n = 3 it becomes 15, and the INSERT gives out 15 - 3 + 1
        // to 15, that is 13 to 15. A contact given twice takes the place of its first mention (MIN
        // of the key).
        conn.run(QStringLiteral("UPDATE lastvalues SET lastvalue = MAX(lastvalue, (SELECT IFNULL(MAX(id), 0) FROM "
                                "partyguests)) + ? WHERE tablename = 'partyguests'"),
                 {n});
        // The new guests take the keys just handed out, in the order given.
        conn.run(QStringLiteral(
                     "INSERT INTO partyguests (id, party_id, contact_id) SELECT (SELECT lastvalue FROM lastvalues "
                     "WHERE tablename = 'partyguests') - ? + ROW_NUMBER() OVER (ORDER BY MIN(j.key)), ?, j.value "
                     "FROM json_each(?) j WHERE j.value IN (SELECT id FROM people) AND j.value NOT IN (SELECT "
                     "contact_id FROM partyguests WHERE party_id = ?) GROUP BY j.value"),
                 {n, partyId, QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)), partyId});
    }
    guard.commit();
    return n;
}

// Orders of this contact already linked to the party stay linked.
void RemovePartyGuest(Tdm &db, int partyId, int contactId)
{
    db.AdsConnection1.run(QStringLiteral("DELETE FROM partyguests WHERE party_id = ? AND contact_id = ?"),
                          {partyId, contactId});
}

// The last OR keeps an order already linked to this party in the list even when its contact is no
// longer a guest or the hostess, so that it can still be unlinked. An order linked to another
// party shows that party's id.
QVector<PartyOrder> LoadPartyOrderChoices(Tdm &db, int partyId)
{
    QVector<PartyOrder> rows;
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT o.id, o.date, RTRIM(p.c1_lname) || ', ' || RTRIM(p.c1_fname), o.invoice, o.total, "
                       "IFNULL(po.party_id, 0), o.contact_id FROM orders o JOIN people p ON p.id = o.contact_id "
                       "LEFT JOIN partyorders po ON po.id = o.id "
                       "WHERE o.contact_id IN (SELECT contact_id FROM partyguests WHERE party_id = ? "
                       "UNION SELECT hostess_id FROM parties WHERE id = ?) OR po.party_id = ? "
                       "ORDER BY o.date DESC, o.id DESC"),
        {partyId, partyId, partyId});
    // The total is rounded, not cut: 19.99 * 100 may come out just under 1999 and would otherwise
    // lose a cent.
    while (q.next())
        rows.append({q.value(0).toInt(), dateFromDb(q.value(1)), q.value(6).toInt(), q.value(2).toString(),
                     q.value(3).toString(), qint64(std::llround(q.value(4).toDouble() * 100)), q.value(5).toInt()});
    return rows;
}

// The order's id is the key of the link, so linking an order that already belongs to another party
// moves it.
void SetOrderParty(Tdm &db, int orderId, int partyId)
{
    if (partyId == 0)
        db.AdsConnection1.run(QStringLiteral("DELETE FROM partyorders WHERE id = ?"), {orderId});
    else
        db.AdsConnection1.run(QStringLiteral("INSERT INTO partyorders (id, party_id) VALUES (?, ?) "
                                             "ON CONFLICT (id) DO UPDATE SET party_id = excluded.party_id"),
                              {orderId, partyId});
}

// Oldest first, the reverse of LoadParties.
QVector<Party> LoadPartyBookings(Tdm &db, int partyId)
{
    return parties(db, QStringLiteral("WHERE y.bookedat_id = ? ORDER BY y.date, y.id"), {partyId});
}

// Only the earliest party is fetched, as one is enough to refuse.
QString HostessRefusal(Tdm &db, int contactId)
{
    const QVector<Party> hosted =
        parties(db, QStringLiteral("WHERE y.hostess_id = ? ORDER BY y.date, y.id LIMIT 1"), {contactId});
    if (hosted.isEmpty())
        return QString();
    const Party &p = hosted.first();
    // Both texts go into one arg call, so a "%2" within the party's name is not taken for a
    // placeholder.
    return QStringLiteral("This contact is the hostess of the party \"%1\" on %2. Delete the party or give it another "
                          "hostess first.")
        .arg(p.name, QLocale().toString(p.date, QLocale::ShortFormat));
}

// Must run while the contact's orders still exist, because the links are found through them.
// Parties the contact hosts are not touched.
void DeleteContactPartyRows(Tdm &db, int contactId)
{
    db.AdsConnection1.run(QStringLiteral("DELETE FROM partyguests WHERE contact_id = ?"), {contactId});
    db.AdsConnection1.run(
        QStringLiteral("DELETE FROM partyorders WHERE id IN (SELECT id FROM orders WHERE contact_id = ?)"),
        {contactId});
}

/*
 * Every function runs its statements straight on the shared connection and keeps nothing between
 * calls. The wished interval lives in keepintouch, one row per contact under the contact's own id,
 * while the date of the last contact is worked out from tickle each time the due list is read.
 * Scheduling a call and recording a greeting both go through insertActivity, so the new row alone
 * changes the next due list.
 */
#include "data/ContactCare.h"

#include "data/DataModuleUnit.h"
#include "data/Engine.h"
#include "data/NameForms.h"

#include <QSqlQuery>

namespace {

QString text(const QSqlQuery &q, int i) { return q.value(i).toString().trimmed(); }

// The id is drawn from the tickle counter before the insert. Priority is fixed at 0, the value
// LoadKeepInTouchDue counts, and donedate stays NULL while the activity is open.
int insertActivity(Tdm &db, int contactId, int typeId, bool completed, const QDate &day, const QString &note)
{
    const int id = db.NextValue(QStringLiteral("tickle"));
    db.AdsConnection1.run(
        QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                       "donedate, note, attach, useTime) VALUES (?, ?, ?, ?, 0, ?, ?, ?, '', 0)"),
        {id, contactId, typeId, completed ? 1 : 0, dateToDb(day), completed ? QVariant(dateToDb(day)) : QVariant(),
         note});
    return id;
}

}  // namespace

int KeepInTouchDays(Tdm &db, int contactId)
{
    QSqlQuery q = db.AdsConnection1.run(QStringLiteral("SELECT days FROM keepintouch WHERE id = ?"), {contactId});
    return q.next() ? q.value(0).toInt() : 0;
}

void SetKeepInTouch(Tdm &db, int contactId, int days)
{
    // No row means no interval, so zero or less deletes it. Otherwise the upsert keeps one row per
    // contact: setting 30 and then 60 leaves 60.
    if (days <= 0)
        db.AdsConnection1.run(QStringLiteral("DELETE FROM keepintouch WHERE id = ?"), {contactId});
    else
        db.AdsConnection1.run(QStringLiteral("INSERT INTO keepintouch (id, days) VALUES (?, ?) "
                                             "ON CONFLICT (id) DO UPDATE SET days = excluded.days"),
                              {contactId, days});
}

QVector<KeepInTouchRow> LoadKeepInTouchDue(Tdm &db, const QDate &today)
{
    // The LEFT JOIN keeps contacts without activities; their SUM is NULL, which IFNULL turns into
    // 0 open ones. The date test is strict: with 30 days and today 2024-03-31 the limit is
    // 2024-03-01, so a contact last reached that day is not due, but one reached on 2024-02-29 is.
    QVector<KeepInTouchRow> rows;
    // One pass over the activities of the contacts kept in touch, through the contact index.
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT k.id, p.c1_lname, p.c1_fname, k.days, "
                       "MAX(CASE WHEN t.completed = 1 AND t.priority = 0 THEN t.donedate END) AS last "
                       "FROM keepintouch k JOIN people p ON p.id = k.id LEFT JOIN tickle t ON t.contact_id = k.id "
                       "WHERE k.days > 0 GROUP BY k.id "
                       "HAVING IFNULL(SUM(t.completed = 0 AND t.priority = 0), 0) = 0 "
                       "AND (last IS NULL OR last < date(?, '-' || k.days || ' days')) "
                       "ORDER BY last IS NOT NULL, last, p.c1_lname COLLATE NOCASE, p.c1_fname COLLATE NOCASE, k.id"),
        {dateToDb(today)});
    while (q.next())
        rows.append({q.value(0).toInt(), text(q, 1), text(q, 2), q.value(3).toInt(), dateFromDb(q.value(4))});
    return rows;
}

int ScheduleKeepInTouchCall(Tdm &db, int contactId, const QDate &day)
{
    return insertActivity(db, contactId, 1, false, day, QStringLiteral("Keep in touch"));
}

QVector<GreetingTemplate> LoadGreetingTemplates(Tdm &db)
{
    QVector<GreetingTemplate> templates;
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT id, occasion, name, subject, body FROM greetings ORDER BY occasion, name, id"));
    while (q.next())
        templates.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString()});
    return templates;
}

GreetingPerson LoadGreetingPerson(Tdm &db, int contactId)
{
    GreetingPerson person;
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT p.c1_fname, p.c1_lname, p.c2_fname, p.c2_lname, p.home_email, p.work1_email, "
                       "p.home_mobile, p.work1_mobile, p.home_phone, p.work1_phone, "
                       "(SELECT x.anniversary FROM people_x x WHERE x.people_id = p.id AND x.isPrimary = 1) "
                       "FROM people p WHERE p.id = ?"),
        {contactId});
    if (!q.next())
        return person;
    person.contactId = contactId;
    const ContactNames names{text(q, 0), text(q, 1), text(q, 2), text(q, 3)};
    person.firstNames = FirstNamesOf(names.c1_fname, names.c2_fname);
    person.fullName = FullNameOf(names);
    // The home value wins and work fills in when it is blank. The numbers are positions in the
    // SELECT above, so moving a column there means renumbering here.
    const auto first = [&](int a, int b) { return text(q, a).isEmpty() ? text(q, b) : text(q, a); };
    person.email = first(4, 5);
    person.mobile = first(6, 7);
    person.phone = first(8, 9);
    person.anniversary = dateFromDb(q.value(10));
    return person;
}

// Being completed with priority 0, this row counts as a contact made and restarts the interval in
// LoadKeepInTouchDue.
int RecordGreetingSent(Tdm &db, int contactId, int typeId, const QString &note, const QDate &today)
{
    return insertActivity(db, contactId, typeId, true, today, note);
}

void DeleteContactCareRows(Tdm &db, int contactId)
{
    db.AdsConnection1.run(QStringLiteral("DELETE FROM keepintouch WHERE id = ?"), {contactId});
}

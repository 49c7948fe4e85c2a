#pragma once
// Staying in touch and greetings on the database: how often the user means to reach a
// contact and who is due (counted from the activities, never stored), the greeting
// templates, what a greeting needs of its person and of the owner (contact 1), and the
// completed activity that records a greeting sent. Reads and writes throw DbError.
// Window-free.
#include <QDate>
#include <QString>
#include <QVector>

class Tdm;

// Every how many days the user means to reach the contact; 0 when not set.
int KeepInTouchDays(Tdm &db, int contactId);
void SetKeepInTouch(Tdm &db, int contactId, int days);  // days <= 0 clears it

// A contact due for a call: no open activity with her, and her last completed one (not a
// note) older than her days, or none at all.
struct KeepInTouchRow {
    int contactId = 0;
    QString lastName, firstName;
    int days = 0;
    QDate lastDone;  // invalid when there is none
};
// Longest waiting first (never reached before all others).
QVector<KeepInTouchRow> LoadKeepInTouchDue(Tdm &db, const QDate &today);
// Schedules the call: an open Phone activity on the day, "Keep in touch". Returns its id.
int ScheduleKeepInTouchCall(Tdm &db, int contactId, const QDate &day);

struct GreetingTemplate {
    int id = 0;
    int occasion = 0;  // 1 birthday, 2 anniversary, 0 any
    QString name, subject, body;
};
QVector<GreetingTemplate> LoadGreetingTemplates(Tdm &db);

// What a greeting needs of a contact (and, for contact 1, of the owner).
struct GreetingPerson {
    int contactId = 0;
    QString firstNames, fullName, email, mobile, phone;
    QDate anniversary;  // of the primary profile
};
GreetingPerson LoadGreetingPerson(Tdm &db, int contactId);  // contactId 0 when there is none

// A completed activity of the type, done and due today, with the note.
int RecordGreetingSent(Tdm &db, int contactId, int typeId, const QString &note, const QDate &today);

// The rows of a contact being deleted that the tables above keep (inside the caller's
// transaction).
void DeleteContactCareRows(Tdm &db, int contactId);

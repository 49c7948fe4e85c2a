#pragma once
// The activity store's rows and its calendar rules: which days "today", "this week" and
// "this month" cover, the on-time/late/very-late status of an activity, the days left to
// a deadline, and the birthdays and anniversaries that fall in a period. Window-free; the
// data module's operations (DataModuleUnit.h) use these, and so do the grids.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

class QSqlQuery;

// The views of the tickler: 0 All, 1 Today, 2 This Week, 3 This Month.
enum TickleViewKind { ViewAll = 0, ViewToday = 1, ViewThisWeek = 2, ViewThisMonth = 3 };

// The view the tickler pane shows; read by LoadTickleList. Starts as Today; not stored.
extern int TickleView;

// A closed range of days.
struct DayRange {
    QDate from, to;
    bool contains(const QDate &d) const { return d >= from && d <= to; }
};

// The week of a day, Sunday to Saturday, cut at the turn of the year: the days of the
// same week-of-year number in the same year. 31 December and 1 January are never in the
// same week.
DayRange WeekOf(const QDate &day);
DayRange MonthOf(const QDate &day);

// Status of an activity from its due date: 3 on time (due today or later, or less than a
// day ago), 4 late (1 to 7 days, 7 included), 5 very late. now is the current moment.
int TickleStatus(const QDate &due, const QDateTime &now);
QString TickleStatusHint(int status);  // "On Time", "Late", "Very Late"

// Whole days from today to the day (negative when past).
int DaysLeft(const QDate &day, const QDate &today);

// The "Next Contact" text of an open activity.
QString NextContactText(const QDate &due, bool useTime, const QTime &time, const QString &typeName,
                        const QDateTime &now);
// A time of day in the user's long time form (no time-zone name).
QString LongTimeText(const QTime &time);

// The first line of a note: without leading and trailing blanks, cut before its first
// line break.
QString FirstNoteLine(const QString &note);

// Rows of the tickler grid.
struct TickleRow {
    int id = 0;
    bool completed = false;
    QString lastName, firstName;
    QDate date;
    int typeId = 0;
    QString typeName;
    int contactId = 0;
};

// The select and joins of the tickler's rows (a row of a deleted contact or of an unknown
// type never appears), and the row read from such a select.
QString TickleListColumns();
TickleRow TickleRowFromQuery(const QSqlQuery &q);

// Rows of a contact's activity grid.
struct ContactActivityRow {
    int id = 0;
    bool completed = false;
    QDate date;
    QString typeName;
    QString note;
};

// Rows of the note lists (priority notes leave typeName and attach empty).
struct NoteRow {
    int id = 0;
    QDate doneDate;
    QString typeName;
    QString note;
    QString attach;
};

// Rows of the deadlines list.
struct DeadlineRow {
    int id = 0;
    QString stateName;
    QDate date;
    QString description;
    QString note;
    int state = 0;
};

// A birthday or anniversary of a contact's person in a period: computed from the personal
// profiles, never stored as an activity.
struct OccasionRow {
    enum Kind { Birthday, Anniversary };
    Kind kind = Birthday;
    int contactId = 0;
    QString lastName, firstName;
    QDate date;  // the day it falls on in the period
    QString giftIdea;
};
QString OccasionName(OccasionRow::Kind kind);  // "Birthday", "Anniversary"

// The occasion of a row of (people_id, isPrimary, the date, its gift idea, c1_lname,
// c1_fname, c2_lname, c2_fname) that falls on the day on.
OccasionRow OccasionFromQuery(const QSqlQuery &q, OccasionRow::Kind kind, const QDate &on);

// The day a yearly date (only month and day count) falls on in a year: 29 February falls
// on 28 February in other years.
QDate OccasionInYear(const QDate &date, int year);

// The period whose birthdays and anniversaries a tickler view lists: Today the day, This
// Week and This Month as above, All the coming year (today and the 364 days after it).
DayRange OccasionPeriod(int view, const QDate &today);

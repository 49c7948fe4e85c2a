#pragma once
// The birthdays and anniversaries of a tickler view, read a day at a time. The counts of every
// day come first, from the counts the triggers keep per month and day (TicklerCounts.h); a
// day's rows are read when one of them is first asked for. The rows, their order and their number are those of
// Tdm::LoadOccasions, which reads them all at once. Window-free.
#include "data/TickleStore.h"

#include <QHash>
#include <QString>
#include <QVector>

class Tdm;

// The month and day ("MM-dd") of a stored date in the column, or NULL when the text is no day
// of the calendar (29 February only in leap years, no year 0): the expression of the indexes
// people_x_birthday_day and people_x_anniversary_day. A query names the column the way the
// index does, with the table's alias before it when one is given.
QString OccasionDayExpr(const QString &column, const QString &alias = QString());

class OccasionDays {
public:
    // Counts the occasions of the view's period (see OccasionPeriod). A failed read leaves the
    // list empty with ok() false.
    OccasionDays(Tdm &dm, int view, const QDate &today);

    bool ok() const { return m_ok; }
    int count() const { return m_count; }

    // A day of the period that has occasions, and the index of its first occasion.
    struct Day {
        QDate date;
        int count = 0;
        int first = 0;
    };
    const QVector<Day> &days() const { return m_days; }

    // The occasion at index i (0 <= i < count()); its day is read the first time. Null when
    // the day cannot be read or holds fewer rows than it was counted with (the database
    // changed in between).
    const OccasionRow *at(int i);

private:
    Tdm &m_dm;
    bool m_ok = true;
    bool m_checkOwner = false;  // whether every profile's contact must be looked up
    int m_count = 0;
    QVector<Day> m_days;
    QHash<int, QVector<OccasionRow>> m_read;  // by index into m_days

    QVector<OccasionRow> readDay(const QDate &day);
    // The number of occasions of each date: from the kept counts, or counted from the
    // profiles (with their contacts looked up when m_checkOwner). Throw DbError.
    QVector<int> keptCounts(const QVector<QDate> &dates);
    QVector<int> countDays(const QVector<QDate> &dates);
};

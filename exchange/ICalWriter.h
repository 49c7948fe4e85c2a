#pragma once
// iCalendar export: open activities, open deadlines and the contacts' birthdays and
// anniversaries as VEVENTs. Every event has a UID made from the database's identifier
// namespace and its row (activity, deadline, profile or contact), so exporting again updates
// the same events in a calendar instead of adding copies, and two databases sharing one
// calendar never overwrite each other's events. No windows here.
#include "exchange/ExchangeText.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

class Connection;

struct CalendarOptions {
    bool activities = true;  // open (not completed) activities; notes are not events
    bool deadlines = true;   // deadlines that are not finished
    bool occasions = true;   // birthdays and anniversaries, recurring yearly
    // The period; both invalid means every open activity and deadline and every birthday
    // and anniversary. An occasion is included when it falls in the period in some year.
    QDate from, to;
};

// Writes the calendar to path (replaced only once it is complete). Returns ok with the
// number of events, or the reason the file could not be written (then no file is left).
ExportResult ExportCalendar(Connection &conn, const CalendarOptions &options, const QString &path,
                            const ExchangeProgress &progress = {});

// The calendar as one block of text (for tests).
QByteArray CalendarText(Connection &conn, const CalendarOptions &options);

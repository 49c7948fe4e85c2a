/*
 * Turns activities, deadlines, birthdays and anniversaries from the database into iCalendar text.
 * CalendarBuilder::build writes the header, then runs one query per chosen kind and passes each
 * finished event to a sink, so the same code fills a byte array for CalendarText and a file for
 * ExportCalendar. Each event is counted in step, which also reports progress; a false from there
 * travels back through the kind's method and build to stop the export. A builder is meant for one
 * build, since its counters are not reset.
 */
#include "exchange/ICalWriter.h"
#include "app/Clock.h"
#include "data/Engine.h"
#include "data/NameForms.h"
#include "data/StableIds.h"
#include "data/TickleStore.h"

#include <QSet>
#include <QSqlQuery>

namespace {

QString DateValue(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// A name "First Last" from the stored parts; empty parts left out.
QString PersonName(const QString &first, const QString &last)
{
    // With one part empty, plain joining yields the other without a stray blank: "Ann" and "" give
    // "Ann", and two empty parts give "".
    if (first.isEmpty() || last.isEmpty())
        return first + last;
    return first + QLatin1Char(' ') + last;
}

class CalendarBuilder {
public:
    // options and progress are kept as references, so both must live until build returns. The
    // stamp is taken once and shared by all events of the run; it is converted to UTC because the
    // trailing Z declares it so.
    CalendarBuilder(Connection &conn, const CalendarOptions &options, const ExchangeProgress &progress)
        : m_conn(conn), m_options(options), m_progress(progress), m_ns(UidNamespace(conn)),
          m_stamp(Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")))
    {}

    // Writes every event through sink; false when cancelled.
    template <typename Sink>
    bool build(Sink &&sink)
    {
        QByteArray head("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
        head += FoldedLine("PRODID", QStringLiteral("-//Vantorel//Vantorel//EN"));
        head += "CALSCALE:GREGORIAN\r\n";
        head += FoldedLine("X-WR-CALNAME", QStringLiteral("Vantorel"));
        sink(head);
        // The counting queries run only when somebody listens. The call with 0 allows a cancel
        // before the first event.
        if (m_progress) {
            m_total = countAll();
            if (!m_progress(0, m_total))
                return false;
        }
        if (m_options.activities && !activities(sink))
            return false;
        if (m_options.deadlines && !deadlines(sink))
            return false;
        if (m_options.occasions && !occasions(sink))
            return false;
        // Reached only when nothing was cancelled; a cancelled build leaves the calendar without
        // its closing line. The last progress call is only a report, and its answer is ignored.
        sink(QByteArray("END:VCALENDAR\r\n"));
        if (m_progress)
            m_progress(m_written, m_total);
        return true;
    }

    qint64 written() const { return m_written; }

private:
    Connection &m_conn;
    const CalendarOptions &m_options;
    const ExchangeProgress &m_progress;
    const QUuid m_ns;  // the database's: events of two databases never share a UID
    const QString m_stamp;
    qint64 m_total = 0;
    qint64 m_written = 0;

    // One valid date alone does not make a period; the export is then unlimited.
    bool period() const { return m_options.from.isValid() && m_options.to.isValid(); }
    QString dateCondition(const char *column, QVector<QVariant> &params) const
    {
        // Rows without a date are left out in either case: BETWEEN is not true for NULL, and
        // without a period the test is explicit. BETWEEN includes both end dates, which are
        // appended to params in the order of the placeholders.
        if (!period())
            return QStringLiteral(" AND %1 IS NOT NULL").arg(QLatin1String(column));
        params << dateToDb(m_options.from) << dateToDb(m_options.to);
        return QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(QLatin1String(column));
    }
    QString activitySql(const QString &what, QVector<QVariant> &params) const
    {
        // Both the count and the export use this text with a different column list, so they apply
        // the same conditions. The left joins keep activities that have no type or no contact.
        return QStringLiteral("SELECT %1 FROM tickle t LEFT JOIN tickle_type y ON y.id = t.tickletype_id "
                              "LEFT JOIN people p ON p.id = t.contact_id WHERE t.completed = 0 AND t.priority = 0")
                   .arg(what)
               + dateCondition("t.date", params);
    }
    QString deadlineSql(const QString &what, QVector<QVariant> &params) const
    {
        return QStringLiteral("SELECT %1 FROM deadline d WHERE d.dstatus_id <> 3").arg(what)
               + dateCondition("d.date", params);
    }
    // params is a reference for a reason: countAll fills the vector in the same call that passes
    // it, and a copy could be taken before the dates were added.
    qint64 count(const QString &sql, const QVector<QVariant> &params) const
    {
        QSqlQuery q = m_conn.run(sql, params);
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    qint64 countAll() const
    {
        qint64 n = 0;
        QVector<QVariant> p1, p2;
        if (m_options.activities)
            n += count(activitySql(QStringLiteral("COUNT(*)"), p1), p1);
        if (m_options.deadlines)
            n += count(deadlineSql(QStringLiteral("COUNT(*)"), p2), p2);
        return n;
    }
    bool step()
    {
        // The event has already been handed to the sink when it is counted. Progress is asked at
        // 2000, 4000 and so on, so a cancel takes effect at the next such event; without a
        // progress function the answer is always true.
        ++m_written;
        return !m_progress || m_written % 2000 != 0 || m_progress(m_written, m_total);
    }
    // kind and key name the row the event is made from ("activity", "deadline", "birthday"
    // with their row's id, "anniversary" with the contact's).
    QByteArray begin(const char *kind, qint64 key) const
    {
        // The event is left open: finish or yearly must add END:VEVENT. The kind belongs in the
        // UID because ids from different tables can coincide, such as activity 7 and deadline 7.
        QByteArray out("BEGIN:VEVENT\r\n");
        out += FoldedLine("UID", StableUid(m_ns, QLatin1String(kind), key));
        out += FoldedLine("DTSTAMP", m_stamp);
        return out;
    }
    // Ends an event with its summary and note, hands it to sink and counts it; false when
    // the export is cancelled.
    template <typename Sink>
    bool finish(Sink &sink, QByteArray &out, const QString &summary, const QString &note)
    {
        // Escaping comes before folding because it can lengthen the text, and the folding has to
        // work on the final line. A note of blanks only gives no DESCRIPTION.
        out += FoldedLine("SUMMARY", EscapeText(summary));
        if (!note.trimmed().isEmpty())
            out += FoldedLine("DESCRIPTION", EscapeText(note));
        out += "END:VEVENT\r\n";
        sink(out);
        return step();
    }
    // The calendar's dates have four-digit years: an event on its last day has no end date
    // past it (a start date alone is one day long), and a slot ends at its last second.
    static constexpr int kLastYear = 9999;
    static void allDay(QByteArray &out, const QDate &day)
    {
        out += FoldedLine("DTSTART;VALUE=DATE", DateValue(day));
        // DTEND is exclusive in iCalendar, so an event on 10 May 2024 ends on 20240511.
        if (day.addDays(1).year() <= kLastYear)
            out += FoldedLine("DTEND;VALUE=DATE", DateValue(day.addDays(1)));
    }
    static QDateTime slotEnd(const QDateTime &start)
    {
        // A start at 23:45 normally ends at 00:15 the next day; on 31 December 9999 it ends at
        // 23:59:59 instead.
        const QDateTime end = start.addSecs(30 * 60);
        return end.date().year() <= kLastYear ? end : QDateTime(QDate(kLastYear, 12, 31), QTime(23, 59, 59));
    }

    template <typename Sink>
    bool activities(Sink &sink)
    {
        QVector<QVariant> params;
        QSqlQuery q = m_conn.run(activitySql(QStringLiteral("t.id, t.date, t.useTime, t.time, t.note, y.name, "
                                                            "p.c1_fname, p.c1_lname, p.c2_fname"),
                                             params)
                                     + QStringLiteral(" ORDER BY t.date, t.id"),
                                 params);
        while (q.next()) {
            const QDate day = dateFromDb(q.value(1));
            if (!day.isValid())
                continue;
            QByteArray out = begin("activity", q.value(0).toLongLong());
            const QTime time = timeFromDb(q.value(3));
            // Both the flag and a readable time are needed; an activity flagged as timed whose
            // time is invalid becomes an all-day event.
            if (q.value(2).toInt() != 0 && time.isValid()) {
                // A time-sensitive activity: a half-hour slot at its local (floating) time.
                const QDateTime start(day, time);
                out += FoldedLine("DTSTART", start.toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
                out += FoldedLine("DTEND", slotEnd(start).toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
            } else {
                allDay(out, day);
            }
            // Both first names are combined with the first person's last name. Without a contact
            // the joined columns are NULL and read as empty text, so the summary is the type
            // alone; type "Call" for Ann Lee gives "Call: Ann Lee".
            QString who = FirstNamesOf(trimRight(q.value(6).toString()), trimRight(q.value(8).toString()));
            who = PersonName(who, trimRight(q.value(7).toString()));
            const QString type = trimRight(q.value(5).toString());
            QString summary = type.isEmpty() ? QStringLiteral("Activity") : type;
            if (!who.isEmpty())
                summary += QStringLiteral(": ") + who;
            if (!finish(sink, out, summary, q.value(4).toString()))
                return false;
        }
        return true;
    }

    template <typename Sink>
    bool deadlines(Sink &sink)
    {
        QVector<QVariant> params;
        QSqlQuery q = m_conn.run(deadlineSql(QStringLiteral("d.id, d.date, d.description, d.note"), params)
                                     + QStringLiteral(" ORDER BY d.date, d.id"),
                                 params);
        while (q.next()) {
            const QDate day = dateFromDb(q.value(1));
            if (!day.isValid())
                continue;
            QByteArray out = begin("deadline", q.value(0).toLongLong());
            allDay(out, day);
            if (!finish(sink, out, QStringLiteral("Deadline: ") + trimRight(q.value(2).toString()),
                        q.value(3).toString()))
                return false;
        }
        return true;
    }

    // Whether a yearly date falls in the period in some year.
    bool inPeriod(const QDate &date) const
    {
        if (!period())
            return true;
        // Each year the period touches is tried, because it may cross New Year. For 20 December
        // 2024 to 10 January 2025, a birthday on 5 January misses in 2024 and matches in 2025.
        for (int y = m_options.from.year(); y <= m_options.to.year(); ++y) {
            const QDate on = OccasionInYear(date, y);
            if (on.isValid() && on >= m_options.from && on <= m_options.to)
                return true;
        }
        return false;
    }

    template <typename Sink>
    bool occasions(Sink &sink)
    {
        QSet<int> anniversaryOf;  // a couple's two profiles give one anniversary
        // A row may carry one date or both, so each is tested on its own below. The primary
        // profile sorts first within a contact, so its anniversary is the one used when both
        // profiles have a date that qualifies.
        QSqlQuery q = m_conn.run(QStringLiteral(
            "SELECT x.id, x.people_id, x.isPrimary, x.birthdate, x.anniversary, p.c1_fname, p.c1_lname, "
            "p.c2_fname, p.c2_lname FROM people_x x JOIN people p ON p.id = x.people_id "
            "WHERE x.birthdate IS NOT NULL OR x.anniversary IS NOT NULL ORDER BY x.people_id, x.isPrimary DESC, x.id"));
        while (q.next()) {
            const int contact = q.value(1).toInt();
            const bool primary = q.value(2).toInt() != 0;
            const QString c1First = trimRight(q.value(5).toString()), c1Last = trimRight(q.value(6).toString());
            const QString c2First = trimRight(q.value(7).toString()), c2Last = trimRight(q.value(8).toString());
            // The second person's missing last name is taken from the first: "Bob" with no last
            // name beside "Ann Lee" becomes "Bob Lee".
            const QDate birth = dateFromDb(q.value(3));
            if (birth.isValid() && inPeriod(birth)) {
                const QString name =
                    primary ? PersonName(c1First, c1Last) : PersonName(c2First, c2Last.isEmpty() ? c1Last : c2Last);
                sink(yearly("birthday", q.value(0).toLongLong(), birth, QStringLiteral("Birthday: ") + name));
                if (!step())
                    return false;
            }
            const QDate wedding = dateFromDb(q.value(4));
            if (wedding.isValid() && inPeriod(wedding) && !anniversaryOf.contains(contact)) {
                // Marked only once an event is really made, so a first profile whose date is
                // missing or outside the period does not block the second one's.
                anniversaryOf.insert(contact);
                const QString name = PersonName(FirstNamesOf(c1First, c2First), c1Last);
                sink(yearly("anniversary", contact, wedding, QStringLiteral("Anniversary: ") + name));
                if (!step())
                    return false;
            }
        }
        return true;
    }

    // A yearly all-day event from the stored date on. 29 February recurs on the last day of
    // February, so it falls on 28 February in other years.
    QByteArray yearly(const char *kind, qint64 key, const QDate &date, const QString &summary) const
    {
        QByteArray out = begin(kind, key);
        // The series starts at the stored date and has no end. The period only decides whether it
        // is exported, and does not cut it down to the matching years.
        allDay(out, date);
        if (date.month() == 2 && date.day() == 29)
            out += "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n";
        else
            out += "RRULE:FREQ=YEARLY\r\n";
        out += FoldedLine("SUMMARY", EscapeText(summary));
        // Keeps the day free in calendar programs: a birthday should not show its owner as busy.
        out += "TRANSP:TRANSPARENT\r\n";
        out += "END:VEVENT\r\n";
        return out;
    }
};

}  // namespace

// Returns the whole calendar in memory. The empty progress function means build cannot be
// cancelled, so its result needs no check.
QByteArray CalendarText(Connection &conn, const CalendarOptions &options)
{
    QByteArray out;
    const ExchangeProgress none;
    CalendarBuilder(conn, options, none).build([&out](const QByteArray &lines) { out += lines; });
    return out;
}

ExportResult ExportCalendar(Connection &conn, const CalendarOptions &options, const QString &path,
                            const ExchangeProgress &progress)
{
    // Events go to the file one at a time instead of being collected first. The count is set after
    // a cancel too, and the returned false tells WriteExport that the calendar is incomplete.
    return WriteExport(path, [&](ExportFile &file, qint64 &records) {
        CalendarBuilder builder(conn, options, progress);
        const bool done = builder.build([&file](const QByteArray &lines) { file.write(lines); });
        records = builder.written();
        return done;
    });
}

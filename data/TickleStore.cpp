#include "data/TickleStore.h"

#include "app/Clock.h"
#include "data/DataModuleUnit.h"

#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cstdlib>

int TickleView = ViewToday;

namespace {
// The day of a stored date, as dateFromDb reads it, with the usual "yyyy-MM-dd" text read
// digit by digit: the general parser costs microseconds a row, which a list of thousands of
// rows feels. Anything else goes to dateFromDb.
QDate dayFromDb(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        auto digits = [&s](int from, int count, int *out) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                const char16_t c = s[i].unicode();
                if (c < u'0' || c > u'9')
                    return false;
                n = n * 10 + (c - u'0');
            }
            *out = n;
            return true;
        };
        int y = 0, m = 0, d = 0;
        if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') && digits(0, 4, &y)
            && digits(5, 2, &m) && digits(8, 2, &d))
            return QDate(y, m, d);  // invalid for a day no calendar has, as the parser gives
    }
    return dateFromDb(v);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Calendar rules

DayRange WeekOf(const QDate &day)
{
    // dayOfWeek(): 1 Monday ... 7 Sunday; the week starts on Sunday.
    const int sinceSunday = day.dayOfWeek() % 7;
    QDate from = day.addDays(-sinceSunday);
    QDate to = from.addDays(6);
    const QDate jan1(day.year(), 1, 1), dec31(day.year(), 12, 31);
    if (from < jan1)
        from = jan1;
    if (to > dec31)
        to = dec31;
    return {from, to};
}

DayRange MonthOf(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

int TickleStatus(const QDate &due, const QDateTime &now)
{
    if (!due.isValid())
        return 3;
    const double elapsed = QDateTime(due, QTime(0, 0)).msecsTo(now) / 86400000.0;
    if (elapsed < 1)
        return 3;
    if (elapsed <= 7)
        return 4;
    return 5;
}

QString TickleStatusHint(int status)
{
    switch (status) {
    case 4: return QStringLiteral("Late");
    case 5: return QStringLiteral("Very Late");
    default: return QStringLiteral("On Time");
    }
}

int DaysLeft(const QDate &day, const QDate &today) { return int(today.daysTo(day)); }

QString LongTimeText(const QTime &time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // The long form of some locales names the time zone; a time of day has none.
    format.remove(QLatin1Char('t'));
    return time.toString(format.trimmed());
}

QString NextContactText(const QDate &due, bool useTime, const QTime &time, const QString &typeName,
                        const QDateTime &now)
{
    QString when = due.toString(QStringLiteral("MM/dd/yyyy"));
    if (useTime && time.isValid())
        when += QLatin1Char(' ') + LongTimeText(time);
    if (due.isValid() && QDateTime(due, QTime(0, 0)) < now.addDays(-1))
        return QStringLiteral("Today (Originally due ") + when + QStringLiteral(") - ") + typeName;
    return when + QStringLiteral(" - ") + typeName;
}

QString FirstNoteLine(const QString &note)
{
    const QString t = note.trimmed();
    const auto end = std::find_if(t.cbegin(), t.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    return end == t.cend() ? t : t.left(end - t.cbegin());
}

QString OccasionName(OccasionRow::Kind kind)
{
    return kind == OccasionRow::Birthday ? QStringLiteral("Birthday") : QStringLiteral("Anniversary");
}

QDate OccasionInYear(const QDate &date, int year)
{
    if (!date.isValid())
        return {};
    if (date.month() == 2 && date.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, date.month(), date.day());
}

DayRange OccasionPeriod(int view, const QDate &today)
{
    switch (view) {
    case ViewToday: return {today, today};
    case ViewThisWeek: return WeekOf(today);
    case ViewThisMonth: return MonthOf(today);
    default: return {today, today.addDays(364)};
    }
}

// ---------------------------------------------------------------------------------------
// The tickle table

namespace {

QString day(const QDate &d) { return dateToDb(d); }

const QString kDateForm = QStringLiteral("MM/dd/yyyy");

}  // namespace

QVector<TickleRow> Tdm::LoadTickleList(int view)
{
    const QDate today = Clock::today();
    // Open rows: every view lists what is overdue, so each view is "due on or before" its
    // last day (the week and the month both contain today).
    QString openCondition;
    QVector<QVariant> params;
    switch (view) {
    case ViewToday:
        openCondition = QStringLiteral(" AND t.date <= ?");
        params << day(today);
        break;
    case ViewThisWeek:
        openCondition = QStringLiteral(" AND t.date <= ?");
        params << day(WeekOf(today).to);
        break;
    case ViewThisMonth:
        openCondition = QStringLiteral(" AND t.date <= ?");
        params << day(MonthOf(today).to);
        break;
    default: break;
    }
    params << day(today);
    const QString columns = TickleListColumns();
    // Two selects, each served by its own index (open rows by due date, today's completed
    // rows by completion day), so the cost follows the rows listed, not the table. The
    // second select writes "+t.completed": otherwise SQLite walks the index on (completed,
    // date), which hands it the completed rows already sorted for the ORDER BY but reads
    // the whole history; the index on donedate reads only today's.
    QSqlQuery q =
        AdsConnection1.run(columns + QStringLiteral("WHERE t.completed = 0 AND t.priority = 0") + openCondition
                               + QStringLiteral(" UNION ALL ") + columns
                               + QStringLiteral("WHERE +t.completed = 1 AND t.donedate = ? AND t.priority = 0 "
                                                "ORDER BY 5, 1"),
                           params);
    QVector<TickleRow> rows;
    while (q.next())
        rows.append(TickleRowFromQuery(q));
    return rows;
}

QString TickleListColumns()
{
    return QStringLiteral(
        "SELECT t.id, t.completed, p.c1_lname, p.c1_fname, t.date, t.tickletype_id, y.name, t.contact_id "
        "FROM tickle t JOIN people p ON p.id = t.contact_id JOIN tickle_type y ON y.id = t.tickletype_id ");
}

TickleRow TickleRowFromQuery(const QSqlQuery &q)
{
    TickleRow r;
    r.id = q.value(0).toInt();
    r.completed = q.value(1).toInt() != 0;
    r.lastName = trimRight(q.value(2).toString());
    r.firstName = trimRight(q.value(3).toString());
    r.date = dayFromDb(q.value(4));
    r.typeId = q.value(5).toInt();
    r.typeName = trimRight(q.value(6).toString());
    r.contactId = q.value(7).toInt();
    return r;
}

OccasionRow OccasionFromQuery(const QSqlQuery &q, OccasionRow::Kind kind, const QDate &on)
{
    OccasionRow r;
    r.kind = kind;
    r.contactId = q.value(0).toInt();
    const bool primary = q.value(1).toInt() != 0;
    const QString c1Last = trimRight(q.value(4).toString());
    const QString c2Last = trimRight(q.value(6).toString());
    // The birthday of contact 2's person carries contact 1's last name when it has none.
    if (kind == OccasionRow::Birthday && !primary) {
        r.lastName = c2Last.isEmpty() ? c1Last : c2Last;
        r.firstName = trimRight(q.value(7).toString());
    } else {
        r.lastName = c1Last;
        r.firstName = trimRight(q.value(5).toString());
    }
    r.date = on;
    r.giftIdea = trimRight(q.value(3).toString());
    return r;
}

QVector<ContactActivityRow> Tdm::LoadContactActivities(int contactId)
{
    QSqlQuery q = AdsConnection1.run(
        QStringLiteral("SELECT t.id, t.completed, t.date, y.name, t.note FROM tickle t "
                       "JOIN people p ON p.id = t.contact_id JOIN tickle_type y ON y.id = t.tickletype_id "
                       "WHERE t.contact_id = ? AND t.priority = 0 AND (t.completed = 0 OR t.donedate = ?) "
                       "ORDER BY t.date, t.time, t.id"),
        {contactId, day(Clock::today())});
    QVector<ContactActivityRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt() != 0, dayFromDb(q.value(2)),
                     trimRight(q.value(3).toString()), q.value(4).toString()});
    return rows;
}

// The per-contact reads below write "+t.completed" so that SQLite finds the contact's rows
// through the index on contact_id and sorts those few; otherwise it walks the index on
// (completed, date|donedate) in the wanted order over every contact's rows until it meets
// this contact's, which reads most of a large table for a contact with old activities.
// Of rows on the same day, the last contact is the newest row and the next contact the
// oldest.

QString Tdm::GetLastContact(int contactId)
{
    const QString none = QStringLiteral("No Activities on File");
    if (!Read(dmQuery1,
              QStringLiteral("SELECT t.donedate, y.name FROM tickle t JOIN tickle_type y ON y.id = t.tickletype_id "
                             "WHERE t.contact_id = ? AND +t.completed = 1 ORDER BY t.donedate DESC, t.id DESC LIMIT 1"),
              {contactId})
        || dmQuery1.eof())
        return none;
    return dateText(dmQuery1.value(0)) + QStringLiteral(" - ") + dmQuery1.text(QStringLiteral("name"));
}

QString Tdm::GetNextContact(int contactId)
{
    if (!Read(dmQuery1,
              QStringLiteral("SELECT t.date, t.useTime, t.time, y.name FROM tickle t "
                             "JOIN tickle_type y ON y.id = t.tickletype_id "
                             "WHERE t.contact_id = ? AND +t.completed = 0 ORDER BY t.date, t.id LIMIT 1"),
              {contactId})
        || dmQuery1.eof())
        return QStringLiteral("No Activities Scheduled");
    return NextContactText(dateFromDb(dmQuery1.value(0)), dmQuery1.value(1).toInt() != 0, timeFromDb(dmQuery1.value(2)),
                           dmQuery1.text(QStringLiteral("name")), Clock::now());
}

QVector<NoteRow> Tdm::LoadPriorityNotes(int contactId, bool *ok)
{
    QVector<NoteRow> rows;
    const bool read = Read(dmQuery1,
                           QStringLiteral("SELECT id, donedate, note FROM tickle WHERE contact_id = ? AND priority = 1 "
                                          "ORDER BY donedate DESC, id DESC"),
                           {contactId});
    if (ok)
        *ok = read;
    for (; read && !dmQuery1.eof(); dmQuery1.next())
        rows.append({dmQuery1.integer(QStringLiteral("id")), dateFromDb(dmQuery1.value(1)), QString(),
                     dmQuery1.value(2).toString(), QString()});
    return rows;
}

QVector<NoteRow> Tdm::LoadAccountNotes(int contactId, bool *ok)
{
    QVector<NoteRow> rows;
    const bool read = Read(dmQuery1,
                           QStringLiteral("SELECT t.id, t.donedate, y.name, t.note, t.attach FROM tickle t "
                                          "JOIN tickle_type y ON y.id = t.tickletype_id "
                                          "WHERE t.contact_id = ? AND t.priority = 0 AND +t.completed = 1 "
                                          "ORDER BY t.donedate DESC, t.id DESC"),
                           {contactId});
    if (ok)
        *ok = read;
    for (; read && !dmQuery1.eof(); dmQuery1.next())
        rows.append({dmQuery1.integer(QStringLiteral("id")), dateFromDb(dmQuery1.value(1)),
                     trimRight(dmQuery1.value(2).toString()), dmQuery1.value(3).toString(),
                     trimRight(dmQuery1.value(4).toString())});
    return rows;
}

QString Tdm::GetTickleAttachment(int id)
{
    return ReadText(QStringLiteral("SELECT attach FROM tickle WHERE id = ?"), {id});
}

int Tdm::CountDoneThisWeek(int typeId)
{
    const DayRange week = WeekOf(Clock::today());
    return ReadInt(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE completed = 1 AND tickletype_id = ? "
                                  "AND donedate BETWEEN ? AND ?"),
                   {typeId, day(week.from), day(week.to)});
}

int Tdm::CountDoneTodayScheduled(int typeId)
{
    return ReadInt(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE completed = 1 AND tickletype_id = ? "
                                  "AND donedate = ? AND contact_id > 0"),
                   {typeId, day(Clock::today())});
}

int Tdm::CountDoneTodayUnscheduled(int typeId)
{
    return ReadInt(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE completed = 1 AND tickletype_id = ? "
                                  "AND donedate = ? AND contact_id = 0"),
                   {typeId, day(Clock::today())});
}

void Tdm::AdjustUnscheduled(int typeId, int delta)
{
    TransactionGuard guard(AdsConnection1);
    const QDate today = Clock::today();
    if (delta < 0) {
        int removed = 0;
        try {
            // Today's rows through the index on donedate, not every unscheduled row ever
            // counted through the index on contact_id.
            removed =
                Exec(QStringLiteral("DELETE FROM tickle WHERE +contact_id = 0 AND tickletype_id = ? AND donedate = ?"),
                     {typeId, day(today)});
        } catch (const DbError &) {
            removed = 0;
        }
        delta = removed - std::abs(delta);
    }
    for (int i = 0; i < delta; ++i) {
        AppendTickle();
        dmtTickle.setField(QStringLiteral("contact_id"), 0);
        dmtTickle.setField(QStringLiteral("tickletype_id"), typeId);
        dmtTickle.setField(QStringLiteral("completed"), true);
        dmtTickle.setField(QStringLiteral("date"), today);
        dmtTickle.setField(QStringLiteral("donedate"), today);
        dmtTickle.setField(QStringLiteral("priority"), false);
        dmtTickle.post();
    }
    guard.commit();
}

void Tdm::DeleteContactTickles(int contactId)
{
    Exec(QStringLiteral("DELETE FROM tickle WHERE contact_id = ?"), {contactId});
}

bool Tdm::SelectTickle(int id)
{
    if (dmtTickle.state() == TableCursor::Edit || dmtTickle.state() == TableCursor::Insert)
        dmtTickle.cancel();
    dmtTickle.setFilter(QStringLiteral("id=") + QString::number(id));
    dmtTickle.setFiltered(true);
    return dmtTickle.recordCount() == 1;
}

void Tdm::AppendTickle()
{
    // The cursor narrows to the new row before appending, so the post does not re-read the
    // keys of the whole table; it then sits on the written row.
    const int id = NextValue(QStringLiteral("tickle"));
    SelectTickle(id);
    dmtTickle.append();
    dmtTickle.setField(QStringLiteral("id"), id);
}

QVector<OccasionRow> Tdm::LoadOccasions(int view, bool *ok)
{
    const QDate today = Clock::today();
    const DayRange period = OccasionPeriod(view, today);
    // The period as ranges of "MM-dd" within one year each (the coming year of the All view
    // crosses the turn of the year).
    struct Span {
        QString from, to;
        int year;
    };
    QVector<Span> spans;
    auto md = [](const QDate &d) { return d.toString(QStringLiteral("MM-dd")); };
    if (period.from.year() == period.to.year()) {
        spans.append({md(period.from), md(period.to), period.from.year()});
    } else {
        spans.append({md(period.from), QStringLiteral("12-31"), period.from.year()});
        spans.append({QStringLiteral("01-01"), md(period.to), period.to.year()});
    }
    // 29 February falls on 28 February in other years.
    for (int i = 0, n = spans.size(); i < n; ++i) {
        const Span s = spans[i];
        if (!QDate::isLeapYear(s.year) && s.from <= QLatin1String("02-28") && s.to == QLatin1String("02-28"))
            spans.append({QStringLiteral("02-29"), QStringLiteral("02-29"), s.year});
    }

    QVector<OccasionRow> rows;
    bool read = true;
    QSet<QPair<int, QDate>> anniversaries;  // one anniversary per contact and day
    try {
        for (const char *column : {"birthdate", "anniversary"}) {
            const bool birthday = QLatin1String(column) == QLatin1String("birthdate");
            for (const Span &s : std::as_const(spans)) {
                // The column name is one of the two above; the expression matches the index
                // on the month and day of each column.
                const QString expr = QStringLiteral("substr(x.%1, 6, 5)").arg(QLatin1String(column));
                QSqlQuery q = AdsConnection1.run(
                    QStringLiteral("SELECT x.people_id, x.isPrimary, x.%1, %2, p.c1_lname, p.c1_fname, p.c2_lname, "
                                   "p.c2_fname FROM people_x x JOIN people p ON p.id = x.people_id "
                                   "WHERE %3 BETWEEN ? AND ?")
                        .arg(QLatin1String(column),
                             birthday ? QStringLiteral("x.gift_idea_birthday")
                                      : QStringLiteral("x.gift_idea_anniversary"),
                             expr),
                    {s.from, s.to});
                while (q.next()) {
                    const QDate stored = dayFromDb(q.value(2));
                    const QDate on = OccasionInYear(stored, s.year);
                    if (!on.isValid() || !period.contains(on))
                        continue;
                    const OccasionRow r =
                        OccasionFromQuery(q, birthday ? OccasionRow::Birthday : OccasionRow::Anniversary, on);
                    if (!birthday) {
                        const QPair<int, QDate> key{r.contactId, on};
                        if (anniversaries.contains(key)) {
                            // The couple's second profile: keep a gift idea if the first had none.
                            for (OccasionRow &o : rows)
                                if (o.kind == OccasionRow::Anniversary && o.contactId == r.contactId && o.date == on
                                    && o.giftIdea.isEmpty())
                                    o.giftIdea = r.giftIdea;
                            continue;
                        }
                        anniversaries.insert(key);
                    }
                    rows.append(r);
                }
            }
        }
    } catch (const DbError &) {
        rows.clear();
        read = false;
    }
    if (ok)
        *ok = read;
    std::stable_sort(rows.begin(), rows.end(), [](const OccasionRow &a, const OccasionRow &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return QString::compare(a.lastName, b.lastName, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// ---------------------------------------------------------------------------------------
// Deadlines

QVector<DeadlineRow> Tdm::LoadDeadlines(bool *ok)
{
    QVector<DeadlineRow> rows;
    const bool read = Read(dmQuery1, QStringLiteral("SELECT d.id, s.name, d.date, d.description, d.note, d.dstatus_id "
                                                    "FROM deadline d JOIN dstatus s ON s.id = d.dstatus_id "
                                                    "ORDER BY d.date, d.id"));
    if (ok)
        *ok = read;
    for (; read && !dmQuery1.eof(); dmQuery1.next())
        rows.append({dmQuery1.value(0).toInt(), trimRight(dmQuery1.value(1).toString()), dateFromDb(dmQuery1.value(2)),
                     trimRight(dmQuery1.value(3).toString()), dmQuery1.value(4).toString(), dmQuery1.value(5).toInt()});
    return rows;
}

void Tdm::PurgeFinishedDeadlines()
{
    try {
        Exec(QStringLiteral("DELETE FROM deadline WHERE dstatus_id = 3 AND date < ?"), {day(Clock::today())});
        if (dmTDeadline.isActive())
            dmTDeadline.refresh();
    } catch (const DbError &) {
        // A failed purge leaves the deadlines for the next start.
    }
}

bool Tdm::SelectDeadline(int id)
{
    if (dmTDeadline.state() == TableCursor::Edit || dmTDeadline.state() == TableCursor::Insert)
        dmTDeadline.cancel();
    dmTDeadline.setFilter(QStringLiteral("id=") + QString::number(id));
    dmTDeadline.setFiltered(true);
    return dmTDeadline.recordCount() == 1;
}

void Tdm::AppendDeadline()
{
    const int id = NextValue(QStringLiteral("deadline"));
    SelectDeadline(id);
    dmTDeadline.append();
    dmTDeadline.setField(QStringLiteral("id"), id);
}

#include "data/OccasionDays.h"

#include "data/DataModuleUnit.h"
#include "data/TicklerCounts.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

QString OccasionDayExpr(const QString &column, const QString &alias)
{
    const QString c = alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
    // The text "yyyy-MM-dd…" of a day that exists: months 01 to 12, days 01 up to the month's
    // length, 29 February in years divisible by 4 but not by 100 unless by 400, and no year 0.
    // Only deterministic functions, so that an index may hold it.
    const QString year = QStringLiteral("substr(%1, 1, 4)").arg(c);
    return QStringLiteral("CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' "
                          "AND %2 <> '0000' "
                          "AND substr(%1, 6, 2) BETWEEN '01' AND '12' "
                          "AND substr(%1, 9, 2) BETWEEN '01' AND CASE substr(%1, 6, 2) "
                          "WHEN '02' THEN CASE WHEN %2 % 4 = 0 AND (%2 % 100 <> 0 OR %2 % "
                          "400 = 0) THEN '29' ELSE '28' END "
                          "WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN "
                          "'11' THEN '30' ELSE '31' END "
                          "THEN substr(%1, 6, 5) END")
        .arg(c, year);
}

namespace {
const char *const kColumns[] = {"birthdate", "anniversary"};

QString monthDay(const QDate &d) { return d.toString(QStringLiteral("MM-dd")); }

// 29 February falls on 28 February in other years (OccasionInYear).
bool takesLeapDay(const QDate &d) { return d.month() == 2 && d.day() == 28 && !QDate::isLeapYear(d.year()); }
}  // namespace

bool Tdm::HasOrphanProfiles() { return OrphansMayExist(AdsConnection1, QStringLiteral("profiles")); }

OccasionDays::OccasionDays(Tdm &dm, int view, const QDate &today) : m_dm(dm)
{
    const DayRange period = OccasionPeriod(view, today);
    try {
        QVector<QDate> dates;
        for (QDate d = period.from; d <= period.to; d = d.addDays(1))
            dates.append(d);
        // A profile whose contact is gone is never listed. Such rows do not arise from the
        // program's own deletions, so the counts look contacts up only when some exist.
        m_checkOwner = dm.HasOrphanProfiles();
        const QVector<int> counts = m_checkOwner ? countDays(dates) : keptCounts(dates);
        for (int i = 0; i < dates.size(); ++i) {
            if (counts[i] > 0) {
                m_days.append({dates[i], counts[i], m_count});
                m_count += counts[i];
            }
        }
    } catch (const DbError &) {
        m_ok = false;
        m_days.clear();
        m_count = 0;
    }
}

QVector<int> OccasionDays::keptCounts(const QVector<QDate> &dates)
{
    // The counts the triggers keep for every month and day (occasioncounts), at most 366 per
    // kind, whatever the number of contacts.
    QHash<QString, int> byDay;
    QSqlQuery q = m_dm.AdsConnection1.run(QStringLiteral("SELECT day, SUM(people) FROM occasioncounts WHERE people > 0 "
                                                         "GROUP BY day"));
    while (q.next())
        byDay.insert(q.value(0).toString(), q.value(1).toInt());
    QVector<int> counts(dates.size());
    QVector<QDate> leapDays;
    for (int i = 0; i < dates.size(); ++i) {
        if (takesLeapDay(dates[i]))
            leapDays.append(dates[i]);  // a couple may hold its anniversary on both days
        else
            counts[i] = byDay.value(monthDay(dates[i]));
    }
    if (!leapDays.isEmpty()) {
        const QVector<int> leap = countDays(leapDays);
        for (int i = 0, l = 0; i < dates.size(); ++i)
            if (takesLeapDay(dates[i]))
                counts[i] = leap[l++];
    }
    return counts;
}

QVector<int> OccasionDays::countDays(const QVector<QDate> &dates)
{
    const QString owned = m_checkOwner ? QStringLiteral(" AND EXISTS (SELECT 1 FROM people p "
                                                        "WHERE p.id = people_x.people_id)")
                                       : QString();
    // Each day with its count of birthdays and of anniversaries (one per contact: both
    // profiles of a couple hold it), each counted from its index alone. 28 February also
    // takes the 29th in a year without it (OccasionInYear).
    QStringList values;
    for (int i = 0; i < dates.size(); ++i) {
        // The texts are the program's own digits, written into the statement.
        values << QStringLiteral("(%1, '%2', %3)")
                      .arg(QString::number(i), monthDay(dates[i]),
                           takesLeapDay(dates[i]) ? QStringLiteral("'02-29'") : QStringLiteral("NULL"));
    }
    QSqlQuery q =
        m_dm.AdsConnection1.run(QStringLiteral("WITH d(i, md, leap) AS (VALUES %1) SELECT d.i, "
                                               "(SELECT COUNT(*) FROM people_x WHERE %2 IN (d.md, d.leap)%4), "
                                               "(SELECT COUNT(DISTINCT people_id) FROM people_x WHERE %3 IN "
                                               "(d.md, d.leap)%4) FROM d")
                                    .arg(values.join(QLatin1Char(',')), OccasionDayExpr(QLatin1String(kColumns[0])),
                                         OccasionDayExpr(QLatin1String(kColumns[1])), owned));
    QVector<int> counts(dates.size());
    while (q.next()) {
        const int i = q.value(0).toInt();
        if (i >= 0 && i < counts.size())
            counts[i] = q.value(1).toInt() + q.value(2).toInt();
    }
    return counts;
}

QVector<OccasionRow> OccasionDays::readDay(const QDate &day)
{
    QVector<OccasionRow> rows;
    const QString md = monthDay(day);
    const QString leap = takesLeapDay(day) ? QStringLiteral("02-29") : md;
    QSet<int> anniversaries;  // one anniversary per contact
    for (int kind = 0; kind < 2; ++kind) {
        const bool birthday = kind == 0;
        const QString expr = OccasionDayExpr(QLatin1String(kColumns[kind]), QStringLiteral("x"));
        // In the order of the month-and-day index (month and day, then the profile), as the
        // full list reads them; the 29th after the 28th.
        QSqlQuery q = m_dm.AdsConnection1.run(
            QStringLiteral("SELECT x.people_id, x.isPrimary, NULL, %1, p.c1_lname, "
                           "p.c1_fname, p.c2_lname, p.c2_fname "
                           "FROM people_x x JOIN people p ON p.id = x.people_id "
                           "WHERE %2 IN (?, ?) ORDER BY %2, x.id")
                .arg(birthday ? QStringLiteral("x.gift_idea_birthday") : QStringLiteral("x.gift_idea_anniversary"),
                     expr),
            {md, leap});
        while (q.next()) {
            OccasionRow r = OccasionFromQuery(q, birthday ? OccasionRow::Birthday : OccasionRow::Anniversary, day);
            if (!birthday) {
                if (anniversaries.contains(r.contactId)) {
                    // The couple's second profile: keep a gift idea if the first had none.
                    for (OccasionRow &o : rows)
                        if (o.kind == OccasionRow::Anniversary && o.contactId == r.contactId && o.giftIdea.isEmpty())
                            o.giftIdea = r.giftIdea;
                    continue;
                }
                anniversaries.insert(r.contactId);
            }
            rows.append(r);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const OccasionRow &a, const OccasionRow &b) {
        return QString::compare(a.lastName, b.lastName, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

const OccasionRow *OccasionDays::at(int i)
{
    if (i < 0 || i >= m_count)
        return nullptr;
    // The day holding index i: the last whose first index is not past it.
    const auto it =
        std::upper_bound(m_days.cbegin(), m_days.cend(), i, [](int index, const Day &d) { return index < d.first; });
    const int dayIndex = int(it - m_days.cbegin()) - 1;
    const Day &day = m_days[dayIndex];
    auto read = m_read.find(dayIndex);
    if (read == m_read.end()) {
        QVector<OccasionRow> rows;
        try {
            rows = readDay(day.date);
        } catch (const DbError &) {
            rows.clear();
        }
        read = m_read.insert(dayIndex, rows);
    }
    const int within = i - day.first;
    return within < read->size() ? &read->at(within) : nullptr;
}

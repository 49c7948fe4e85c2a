/*
 * Brings the goal flags of the database in line with the preferences, keeps the productivity
 * ledger and sums up what the goal pages show. Periods start from Clock's date and are bound as
 * parameters in one date form. The reads catch DbError and fall back to zeros, while the writes
 * let it pass to the caller. The day figures and the history use grouped queries and hand the rows
 * out by item id. The history builds its list of weeks first, because the date range and the
 * number of slots per item both come from it.
 */
#include "goals/GoalStore.h"

#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "app/Prefs.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace Goals {

namespace {

const QString kYes = QStringLiteral("Yes");

// The first column of the first row as a whole number; 0 when there is none or the query
// fails.
qint64 readNumber(Tdm &dm, const QString &sql, const QVector<QVariant> &params)
{
    // Running the query and stepping to its row are both inside the try, so a caller cannot tell a
    // failed read from a true sum of 0.
    try {
        QSqlQuery q = dm.AdsConnection1.run(sql, params);
        return q.next() ? q.value(0).toLongLong() : 0;
    } catch (const DbError &) {
        return 0;
    }
}

// The ledger's dates are written through the same conversion as the bounds of the reads, so that =
// and BETWEEN compare values of one form.
QVariant day(const QDate &d) { return dateToDb(d); }

// The week is cut at the turn of the year, so in the first days of January the sums leave out the
// late December days of the same calendar week.
Period thisWeek() { return Goals::WeekOf(Clock::today()); }

// Ties one row of an item table to the preference that switches it on and, for the items the user
// names, to the preference holding the name.
struct FlagRow {
    const char *table;
    int id;
    const char *useKey;
    const char *nameKey;  // null: the name is not the user's
};

// The ids are the key values of the rows in the two tables and must stay equal to them. A
// tickle_type id that is not listed here, such as 2, 4 or 8, is never switched on by the loop
// below, yet it is cleared when no goals are set.
constexpr FlagRow kFlagRows[] = {
    {"tickle_type", 1, "UsePhoneCalls", nullptr},
    {"tickle_type", 3, "UseFaceContacts", nullptr},
    {"tickle_type", 5, "UseProductDeliveries", nullptr},
    {"tickle_type", 6, "UseParties", nullptr},
    {"tickle_type", 7, "UseProductMailings", nullptr},
    {"tickle_type", 9, "UseOtherA1", "OtherActivity1Name"},
    {"tickle_type", 10, "UseOtherA2", "OtherActivity2Name"},
    {"tickle_type", 11, "UseOtherA3", "OtherActivity3Name"},
    {"tickle_type", 12, "UseReferrals", nullptr},
    {"indicators", 0, "UseNewProspects", nullptr},
    {"indicators", 1, "UseNewCustomers", nullptr},
    {"indicators", 2, "UseNewAssociates", nullptr},
    {"indicators", 3, "UseSalesClosed", nullptr},
    {"indicators", 4, "UseContractsSigned", nullptr},
    {"indicators", 5, "UseOtherI1", "OtherIndicator1Name"},
    {"indicators", 6, "UseOtherI2", "OtherIndicator2Name"},
    {"indicators", 7, "UseOtherI3", "OtherIndicator3Name"},
    {"indicators", 8, "UseOtherI4", "OtherIndicator4Name"},
};

}  // namespace

void ApplyGoalFlags(Tdm &dm, TPrefs &prefs)
{
    Connection &conn = dm.AdsConnection1;
    // Runs on every activation of the main window: the statements change only rows that
    // differ, and one transaction keeps it to a single commit.
    TransactionGuard guard(conn);
    if (prefs.Get(QStringLiteral("GoalsSet")) != kYes) {
        // IS NOT also matches a NULL flag, which <> would pass over, so a row that never had a
        // flag ends up with 0 as well.
        conn.run(QStringLiteral("UPDATE indicators SET isGoal = 0 WHERE isGoal IS NOT 0"));
        conn.run(QStringLiteral("UPDATE tickle_type SET isGoal = 0 WHERE isGoal IS NOT 0"));
        // This path leaves before the loop and therefore needs its own commit.
        guard.commit();
        return;
    }
    for (const FlagRow &r : kFlagRows) {
        const int flag = prefs.IsYes(QLatin1String(r.useKey)) ? 1 : 0;
        const QString table = QLatin1String(r.table);
        // The user's name is copied along with the flag, even when it is empty or the item is
        // switched off.
        if (r.nameKey) {
            const QString name = prefs.Get(QLatin1String(r.nameKey));
            // Flag and name are bound twice, first as the new values and then for the comparison
            // that skips an unchanged row. The table name cannot be a bound parameter; it comes
            // from the constant list above.
            conn.run(QStringLiteral("UPDATE %1 SET isGoal = ?, name = ? WHERE id = %2 "
                                    "AND (isGoal IS NOT ? OR name IS NOT ?)")
                         .arg(table)
                         .arg(r.id),
                     {flag, name, flag, name});
        } else {
            conn.run(QStringLiteral("UPDATE %1 SET isGoal = ? WHERE id = %2 AND isGoal IS NOT ?").arg(table).arg(r.id),
                     {flag, flag});
        }
    }
    guard.commit();
    // Reached after the commit, so a failed update leaves the preference as it was. Both
    // conditions must hold: a commission rate that has been entered keeps personal income in
    // force.
    if (prefs.Get(QStringLiteral("TotalRevenue")) == QLatin1String("No")
        && prefs.Get(QStringLiteral("CommissionRate")).isEmpty())
        prefs.Set(QStringLiteral("TotalRevenue"), kYes);
}

// The amounts are signed changes, so the sum may be negative when corrections outweigh the
// entries.
qint64 SumProductivityThisWeek(Tdm &dm, int indicatorId)
{
    const Period week = thisWeek();
    return readNumber(dm,
                      QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM productivity "
                                     "WHERE date BETWEEN ? AND ? AND indicator_id = %1")
                          .arg(indicatorId),
                      {day(week.first), day(week.last)});
}

qint64 SumProductivityToday(Tdm &dm, int indicatorId)
{
    return readNumber(dm,
                      QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM productivity "
                                     "WHERE date = ? AND indicator_id = %1")
                          .arg(indicatorId),
                      {day(Clock::today())});
}

// Adds a row and never alters an earlier one: lowering today's figure from 5 to 3 is stored as -2.
// A DbError goes to the caller.
void AddProductivity(Tdm &dm, int indicatorId, qint64 amount)
{
    dm.AdsConnection1.run(QStringLiteral("INSERT INTO productivity (indicator_id, date, amount) "
                                         "VALUES (%1, ?, ?)")
                              .arg(indicatorId),
                          {day(Clock::today()), amount});
}

namespace {
// Order totals are stored as money with two decimals: summing them as whole cents keeps the
// sum exact.
const char *kCentsSum = "COALESCE(SUM(CAST(ROUND(total * 100) AS INTEGER)), 0)";
}  // namespace

// Each total is rounded before the cast because the cast cuts off decimals: 19.99 * 100 comes out
// just under 1999 in floating point and would otherwise count as 1998 cents.
qint64 SalesThisWeek(Tdm &dm)
{
    const Period week = thisWeek();
    return readNumber(dm,
                      QStringLiteral("SELECT %1 FROM orders WHERE date BETWEEN ? AND ?").arg(QLatin1String(kCentsSum)),
                      {day(week.first), day(week.last)});
}

qint64 SalesToday(Tdm &dm)
{
    return readNumber(dm, QStringLiteral("SELECT %1 FROM orders WHERE date = ?").arg(QLatin1String(kCentsSum)),
                      {day(Clock::today())});
}

DayFigures LoadDayFigures(Tdm &dm)
{
    DayFigures f;
    const Period week = thisWeek();
    const QVariant today = day(Clock::today()), from = day(week.first), to = day(week.last);
    Connection &conn = dm.AdsConnection1;
    // Each query reads the week's rows once through its date index; today lies in the week.
    try {
        // A comparison counts as 1 or 0 inside SUM, so one pass gives the week's count and both
        // counts of today. The parameters follow the order of the question marks: today twice,
        // then the range. A row with a NULL contact_id counts for the week but in neither of
        // today's columns.
        QSqlQuery q =
            conn.run(QStringLiteral("SELECT tickletype_id, COUNT(*), "
                                    "SUM(donedate = ? AND contact_id > 0), SUM(donedate = ? AND contact_id = 0) "
                                    "FROM tickle WHERE completed = 1 AND donedate BETWEEN ? AND ? "
                                    "GROUP BY tickletype_id"),
                     {today, today, from, to});
        while (q.next())
            f.activities.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    } catch (const DbError &) {
    }
    // Each table has its own try, so a failed query leaves its figures at zero without losing the
    // others.
    try {
        // The CASE has no ELSE: other days give NULL, which SUM skips, and COALESCE turns a week
        // with nothing today into 0.
        QSqlQuery q = conn.run(QStringLiteral("SELECT indicator_id, COALESCE(SUM(amount), 0), "
                                              "COALESCE(SUM(CASE WHEN date = ? THEN amount END), 0) "
                                              "FROM productivity WHERE date BETWEEN ? AND ? GROUP BY indicator_id"),
                               {today, from, to});
        while (q.next())
            f.indicators.insert(q.value(0).toInt(), {q.value(1).toLongLong(), q.value(2).toLongLong()});
    } catch (const DbError &) {
    }
    try {
        QSqlQuery q = conn.run(QStringLiteral("SELECT %1, COALESCE(SUM(CASE WHEN date = ? THEN "
                                              "CAST(ROUND(total * 100) AS INTEGER) END), 0) "
                                              "FROM orders WHERE date BETWEEN ? AND ?")
                                   .arg(QLatin1String(kCentsSum)),
                               {today, from, to});
        // Without GROUP BY the query gives one row even when the week has no orders.
        if (q.next()) {
            f.salesWeekCents = q.value(0).toLongLong();
            f.salesTodayCents = q.value(1).toLongLong();
        }
    } catch (const DbError &) {
    }
    return f;
}

QVector<qint64> HistorySeries::percents() const
{
    QVector<qint64> result;
    // The target is raised to 1 here too, since the field is public and a 0 would divide by zero.
    const qint64 t = std::max<qint64>(target, 1);
    // Multiplying before dividing keeps the percentage in whole numbers: 7 of 20 gives 35, 1 of 3
    // gives 33.
    for (qint64 total : totals)
        result.append(total * 100 / t);
    return result;
}

WeeklyHistory LoadWeeklyHistory(Tdm &dm, const TPrefs &prefs, int weeks)
{
    WeeklyHistory history;
    // At least one week is asked for, because first() and last() below need a list that is not
    // empty.
    history.weeks = WeeksUpTo(Clock::today(), std::max(weeks, 1));
    const QVariant from = day(history.weeks.first().first), to = day(history.weeks.last().last);
    // Gives the slot of a date in the list of weeks, or -1 when no week holds it.
    auto weekIndex = [&history](const QDate &d) {
        for (int i = 0; i < history.weeks.size(); ++i)
            if (d >= history.weeks[i].first && d <= history.weeks[i].last)
                return i;
        return -1;
    };
    // (id, date) -> amount, read once per table for the whole range.
    auto grouped = [&](const QString &sql) {
        QHash<int, QVector<qint64>> byId;
        try {
            // Every statement passed in must take exactly two dates and return id, date and amount
            // in that order.
            QSqlQuery q = dm.AdsConnection1.run(sql, {from, to});
            while (q.next()) {
                const int w = weekIndex(dateFromDb(q.value(1)));
                if (w < 0)
                    continue;
                QVector<qint64> &totals = byId[q.value(0).toInt()];
                // An id met for the first time starts with an empty list; resizing gives it one
                // zero per week. For a known id it changes nothing.
                totals.resize(history.weeks.size());
                totals[w] += q.value(2).toLongLong();
            }
        } catch (const DbError &) {
        }
        return byId;
    };
    auto addSeries = [&history](const GoalItem &item, const QHash<int, QVector<qint64>> &byId) {
        HistorySeries s;
        s.name = item.name;
        qint64 target = 0;
        ParseWhole(item.target, &target);
        // An empty or zero target counts as 1, as in the weekly figures.
        s.target = std::max<qint64>(target, 1);
        s.totals = byId.value(item.id);
        // An item without rows gets an empty list from value() and becomes a row of zeros here, so
        // each series is as long as the list of weeks.
        s.totals.resize(history.weeks.size());
        history.series.append(s);
    };

    const QVector<GoalItem> activities = ActivityItems(prefs);
    // With no item tracked, the table is not read at all.
    if (!activities.isEmpty()) {
        const auto counts =
            grouped(QStringLiteral("SELECT tickletype_id, donedate, COUNT(*) FROM tickle WHERE completed = 1 "
                                   "AND donedate BETWEEN ? AND ? GROUP BY tickletype_id, donedate"));
        for (const GoalItem &item : activities)
            addSeries(item, counts);
    }
    const QVector<GoalItem> indicators = IndicatorItems(prefs);
    if (!indicators.isEmpty()) {
        const auto sums = grouped(
            QStringLiteral("SELECT indicator_id, date, SUM(amount) FROM productivity WHERE date BETWEEN ? AND ? "
                           "GROUP BY indicator_id, date"));
        for (const GoalItem &item : indicators)
            addSeries(item, sums);
    }
    // The constant 0 stands in the id column, so that the sales can pass through the same grouping
    // and be fetched as item 0.
    const auto sales = grouped(QStringLiteral("SELECT 0, date, %1 FROM orders WHERE date BETWEEN ? AND ? "
                                              "GROUP BY date")
                                   .arg(QLatin1String(kCentsSum)));
    HistorySeries money;
    money.name = ResultsName(prefs);
    qint64 goal = 0;
    ParseMoney(prefs.Get(QStringLiteral("RevenueGoal")), &goal);
    // Money is in cents, so the smallest goal is 100, one currency unit, where the counts use 1.
    money.target = std::max<qint64>(goal, 100);
    money.totals = sales.value(0);
    money.totals.resize(history.weeks.size());
    history.series.append(money);
    return history;
}

}  // namespace Goals

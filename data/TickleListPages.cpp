#include "data/TickleListPages.h"

#include "data/DataModuleUnit.h"
#include "data/EngineAccess.h"
#include "data/TicklerCounts.h"

#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

namespace {
// Rows are read at least this many at a time (the grid writes rows in chunks of 64).
constexpr int kPage = 64;

const QString kOwned = QStringLiteral(" AND EXISTS (SELECT 1 FROM people p WHERE p.id = t.contact_id)"
                                      " AND EXISTS (SELECT 1 FROM tickle_type y WHERE y.id = t.tickletype_id)");
}  // namespace

bool Tdm::HasOrphanActivities() { return OrphansMayExist(AdsConnection1, QStringLiteral("activities")); }

TickleListPages::TickleListPages(Tdm &dm, int view, const QDate &today) : m_dm(dm), m_view(view), m_today(today)
{
    // An activity of a deleted contact or of an unknown type is never listed. The program
    // deletes a contact's activities with it, so the open rows are counted from their index
    // alone unless such rows exist; today's completed rows are few and always looked up.
    m_owned = dm.HasOrphanActivities() ? kOwned : QString();
    QVector<QVariant> params;
    const QString open = openCondition(&params);
    params << dateToDb(today);
    // Without such rows the open activities' counts are the ones the triggers keep per due
    // date (duecounts): one row a date, however many activities fall on it.
    const QString openCounts =
        m_owned.isEmpty()
            ? QStringLiteral("SELECT day AS date, n FROM duecounts WHERE n > 0%1")
                  .arg(QString(open).replace(QLatin1String("t.date"), QLatin1String("day")))
            : QStringLiteral("SELECT t.date AS date, COUNT(*) AS n FROM tickle t WHERE t.completed = 0 AND "
                             "t.priority = 0%1%2 GROUP BY t.date")
                  .arg(open, m_owned);
    const QString sql = QStringLiteral("SELECT date, SUM(n) FROM (%1 UNION ALL "
                                       "SELECT t.date, COUNT(*) FROM tickle t WHERE +t.completed = 1 AND "
                                       "t.donedate = ? "
                                       "AND t.priority = 0%2 GROUP BY t.date) GROUP BY date ORDER BY date")
                            .arg(openCounts, kOwned);
    // Read through the engine's own interface: a long view has a row per due date, and each
    // row through the driver's cache costs several times what the engine does for it. The
    // keys are the values the driver would give (engineColumnValue), for the rows' reads.
    EngineStatement counts;
    counts.stmt = enginePrepare(dm.AdsConnection1, sql, params);
    int rc;
    while ((rc = sqlite3_step(counts.stmt)) == SQLITE_ROW) {
        Due due;
        due.key = engineColumnValue(counts.stmt, 0, sqlite3_column_type(counts.stmt, 0));
        due.date = due.key.isNull() ? QDate() : dateFromDb(due.key);
        due.first = m_count;
        due.count = int(sqlite3_column_int64(counts.stmt, 1));
        if (due.count <= 0)
            continue;
        m_dues.append(due);
        m_count += due.count;
    }
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(counts.stmt))), sql);
    m_rows.resize(m_count);
    m_read.resize(m_count);
}

QString TickleListPages::openCondition(QVector<QVariant> *params) const
{
    // Every view lists what is overdue, so each view is "due on or before" its last day (the
    // week and the month both contain today).
    switch (m_view) {
    case ViewToday: *params << dateToDb(m_today); break;
    case ViewThisWeek: *params << dateToDb(WeekOf(m_today).to); break;
    case ViewThisMonth: *params << dateToDb(MonthOf(m_today).to); break;
    default: return QString();
    }
    return QStringLiteral(" AND t.date <= ?");
}

const TickleRow *TickleListPages::at(int i)
{
    if (i < 0 || i >= m_count)
        return nullptr;
    if (!m_read[i]) {
        const auto it = std::upper_bound(m_dues.cbegin(), m_dues.cend(), i,
                                         [](int index, const Due &d) { return index < d.first; });
        try {
            readFrom(int(it - m_dues.cbegin()) - 1);
        } catch (const DbError &) {
            return nullptr;
        }
    }
    return m_read[i] ? &m_rows[i] : nullptr;
}

void TickleListPages::readFrom(int dueIndex)
{
    // The due dates from this one on, until a page of rows is covered.
    int last = dueIndex, rows = 0;
    while (last + 1 < m_dues.size() && rows + m_dues[last].count < kPage)
        rows += m_dues[last++].count;
    const Due &from = m_dues[dueIndex];
    const Due &to = m_dues[last];
    QVector<QVariant> range;
    QString within;
    if (!from.key.isNull()) {
        within = QStringLiteral(" AND t.date BETWEEN ? AND ?");
        range << from.key << to.key;
    } else if (last == dueIndex) {
        within = QStringLiteral(" AND t.date IS NULL");
    } else {
        within = QStringLiteral(" AND (t.date IS NULL OR t.date BETWEEN ? AND ?)");
        range << m_dues[dueIndex + 1].key << to.key;
    }
    QVector<QVariant> params;
    const QString open = openCondition(&params);
    params << range << dateToDb(m_today) << range;
    QSqlQuery q =
        m_dm.AdsConnection1.run(TickleListColumns() + QStringLiteral("WHERE t.completed = 0 AND t.priority = 0") + open
                                    + within + QStringLiteral(" UNION ALL ") + TickleListColumns()
                                    + QStringLiteral("WHERE +t.completed = 1 AND t.donedate = ? AND t.priority = 0")
                                    + within + QStringLiteral(" ORDER BY 5, 1"),
                                params);
    const int end = to.first + to.count;
    for (int i = from.first; i < end && q.next(); ++i) {
        m_rows[i] = TickleRowFromQuery(q);
        m_read[i] = true;
    }
}

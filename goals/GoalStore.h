#pragma once
// The goal operations on the main database: the goal flags and "Other" names of the
// activity types and indicators, the counts of completed activities, the productivity
// ledger, the sales sums, and the weekly history behind the Weekly Summary's chart.
//
// Every period is computed from Clock and bound as a date range, so each query reads only
// the rows of one day or one week through the date indexes, however many years the tables
// hold. Reads return 0 when their query fails; writes throw DbError.
#include "data/DataStamp.h"
#include "goals/GoalRules.h"

#include <QHash>
#include <QString>
#include <QVector>

class Tdm;
class TPrefs;

namespace Goals {

// Brings the isGoal flags of tickle_type and indicators, and the names of the "Other"
// items, in line with the preferences; with no goals set every flag is cleared. A money
// goal tracked as personal income without a commission rate falls back to total revenue.
void ApplyGoalFlags(Tdm &dm, TPrefs &prefs);

// The completed-activity counts and the unscheduled activities of today are the activity
// store's (Tdm::CountDoneThisWeek, CountDoneTodayScheduled, CountDoneTodayUnscheduled,
// AdjustUnscheduled).

// The productivity ledger: sums of an indicator's signed changes, and one new change dated
// today.
qint64 SumProductivityThisWeek(Tdm &dm, int indicatorId);
qint64 SumProductivityToday(Tdm &dm, int indicatorId);
void AddProductivity(Tdm &dm, int indicatorId, qint64 amount);

// Order totals, in cents.
qint64 SalesThisWeek(Tdm &dm);
qint64 SalesToday(Tdm &dm);

// Every figure of the Daily Goals page and the weekly totals beside it, read with one
// grouped query per table over this week's dates. Items without rows count 0.
struct ActivityCounts {
    int doneThisWeek = 0;          // completed this week
    int doneTodayScheduled = 0;    // completed today from the tickler (contact_id > 0)
    int doneTodayUnscheduled = 0;  // counted today through the Add cell (contact_id = 0)
};
struct LedgerSums {
    qint64 thisWeek = 0, today = 0;
};
struct DayFigures {
    QHash<int, ActivityCounts> activities;  // by tickle_type id
    QHash<int, LedgerSums> indicators;      // by indicators id
    qint64 salesWeekCents = 0, salesTodayCents = 0;
};
DayFigures LoadDayFigures(Tdm &dm);

// The goal pages are filled again only when this mark of the database has moved.
using ::DataStamp;
using ::ReadDataStamp;

// The weekly history of the tracked items, for the chart beside the weekly figures.
struct HistorySeries {
    QString name;
    qint64 target = 1;       // weekly target (cents for money), at least 1
    QVector<qint64> totals;  // one per week, oldest first
    // Each week's total as a share of the target, in percent (truncated).
    QVector<qint64> percents() const;
};
struct WeeklyHistory {
    QVector<Period> weeks;
    QVector<HistorySeries> series;  // activities, indicators, then money, as in the grids
};
// The last `weeks` weeks up to today, for the items the preferences track.
WeeklyHistory LoadWeeklyHistory(Tdm &dm, const TPrefs &prefs, int weeks = 12);

}  // namespace Goals

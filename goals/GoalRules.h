#pragma once
// The arithmetic of the goals, free of windows and of the database: the weeks the figures
// are counted in, the pace of the week, what is due today, the weekly percentages and their
// marks, the rows the goal grids show, and the input rules of the Goal Wizard's boxes.
// Money is held in integer cents throughout.
#include <QDate>
#include <QString>
#include <QVector>

class TPrefs;

namespace Goals {

// A run of days, both ends included.
struct Period {
    QDate first, last;
    bool operator==(const Period &o) const { return first == o.first && last == o.last; }
};

// The week of a date: Sunday to Saturday, cut at the turn of the year, so that the days of
// one week share their week-of-year number and their year.
Period WeekOf(const QDate &date);
// The `count` weeks up to and including the week of date, oldest first; a week cut by the
// turn of the year counts as two.
QVector<Period> WeeksUpTo(const QDate &date, int count);

// Share of a weekly target, in percent, due by the end of a weekday (1 = Sunday ... 7).
int PacePercent(int dayOfWeekSundayFirst);

// A whole number as the goal cells hold it: optional blanks around, an optional sign, then
// digits only. Empty text is not a number (callers decide what empty means).
bool ParseWhole(const QString &text, qint64 *value);

// What is still due today of an activity or indicator: the target's share for the day
// (rounded to the nearest whole number, never less than 1) less what was done this week,
// never negative.
qint64 DueToday(qint64 weeklyTarget, int pace, qint64 doneThisWeek);
// The same for money, in cents: the share of the goal (at least one currency unit), not
// rounded to whole units, less this week's sales, never negative.
qint64 DueTodayCents(qint64 goalCents, int pace, qint64 weekCents);

enum class Mark { Red, Yellow, Green };
// Green above 75 % of the goal to date, yellow above 35 %, red otherwise.
Mark MarkFor(qint64 progress);

struct WeeklyFigure {
    qint64 percent = 0;   // of the whole week's target, truncated
    qint64 progress = 0;  // of the goal to date, truncated
    Mark mark = Mark::Red;
    QString percentText() const { return QString::number(percent) + QStringLiteral(" %"); }
};
// An activity or indicator row from its Weekly Goal and Weekly Total cells: an empty goal
// counts as 1, an empty total as 0, and a cell that is not a whole number gives 0 % and red.
WeeklyFigure WeeklyCount(const QString &goalCell, const QString &totalCell, int pace);
// The results row: goal and sales in cents (the goal counts as at least one unit).
WeeklyFigure WeeklyMoney(qint64 goalCents, qint64 salesCents, int pace);

// Money text: an amount as typed ("1250.5", "1250.50", "3") to cents; false when it is not
// a plain non-negative decimal number.
bool ParseMoney(const QString &text, qint64 *cents);
// Cents as the goal grids show money: "$1,250.50", negative amounts in parentheses.
QString MoneyText(qint64 cents);

// The largest amount the wizard accepts as a weekly money goal (one trillion).
constexpr qint64 kMaxAmountCents = 100000000000000LL;

// Input rules of the wizard's boxes. Each returns the corrected text and sets *beep when the
// user's text was changed.
// A weekly target box: empty stays empty; anything but digits becomes "0".
QString CleanTarget(const QString &text);
// The amount box when it is left: only digits and "." are kept; what does not then read as
// a number becomes "0"; more than kMaxAmountCents becomes that maximum.
QString CleanAmount(const QString &text, bool *beep);
// The commission rate box when it is left: as the amount, then limited to 0 ... 100.
QString CleanRate(const QString &text, bool *beep);

// One tracked item of the goal grids.
struct GoalItem {
    QString name;       // as the grids show it
    int id = 0;         // tickle_type id of an activity, indicators id of an indicator
    QString targetKey;  // preference holding the weekly target
    QString target;     // its text
};
// The activity rows and the indicator rows, in grid order, of the items whose preference is
// "Yes".
QVector<GoalItem> ActivityItems(const TPrefs &prefs);
QVector<GoalItem> IndicatorItems(const TPrefs &prefs);
// "Total Revenue" or "Personal Income".
QString ResultsName(const TPrefs &prefs);

}  // namespace Goals

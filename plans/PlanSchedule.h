#pragma once
// When a plan's steps fall and how a plan is started: the schedule arithmetic, the text that
// tells the user what was scheduled, and the preference saying which plan a new order starts.
// Window-free.
#include "data/PlanStore.h"

#include <QDate>
#include <QString>
#include <QVector>

// The day a step falls on for a plan started on start: months first (a day past the end of
// a shorter month falls on that month's last day, so 31 January plus a month is the last
// day of February), then days.
QDate StepDay(const QDate &start, int months, int days);

// The activities of a plan of steps started on start (the store puts a day already passed
// on today, and counts it).
QVector<PlanActivity> ScheduleSteps(const Plan &plan, const QDate &start);

// Starts the plan (of either kind) for the contacts, started on start (the order's date for
// an order), in one transaction. Throws DbError.
PlanStart StartPlan(Tdm &db, const Plan &plan, const QVector<int> &contactIds, int orderId, const QDate &start,
                    const PlanProgress &progress = {});

// What a start did, for the message after it: "3 activities scheduled for 1 contact.", and
// when some had passed, "2 of them were due before today and are scheduled for today."
QString PlanStartText(const PlanStart &start);

// The preference naming the plan a new order starts: empty for none, "Ask" to ask each
// time, else the plan's id.
inline constexpr char kOrderPlanPref[] = "OrderPlan";
inline constexpr char kOrderPlanAsk[] = "Ask";

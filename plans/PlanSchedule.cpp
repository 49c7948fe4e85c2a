/*
 * Works out the dates of a plan's steps, starts the plan through the store and words the message
 * about the result. StartPlan sends ordinary plans through ScheduleSteps, while a reorder plan
 * goes to the store with its first step alone.
 */
#include "plans/PlanSchedule.h"

#include "app/Clock.h"

// The order matters: 31 January with one month and two days goes to 28 February first, then to 2
// March in a common year.
QDate StepDay(const QDate &start, int months, int days)
{
    // QDate::addMonths keeps the day, or takes the month's last day when the day is past it.
    return start.addMonths(months).addDays(days);
}

QVector<PlanActivity> ScheduleSteps(const Plan &plan, const QDate &start)
{
    QVector<PlanActivity> activities;
    for (const PlanStep &s : plan.steps) {
        PlanActivity a;
        a.date = StepDay(start, s.months, s.days);
        a.typeId = s.typeId;
        a.note = s.note;
        a.useTime = s.useTime;
        a.time = s.time;
        activities.append(a);
    }
    return activities;
}

PlanStart StartPlan(Tdm &db, const Plan &plan, const QVector<int> &contactIds, int orderId, const QDate &start,
                    const PlanProgress &progress)
{
    const QDate today = Clock::today();
    // A reorder plan is counted from today's date, and start is not used for it. Without steps, a
    // default PlanStart is returned and the store is not called, since first() needs an element.
    if (plan.kind == PlanReorder)
        return plan.steps.isEmpty()
                   ? PlanStart()
                   : StartReorderRuns(db, plan.id, contactIds, orderId, plan.steps.first(), today, progress);
    return StartPlanRuns(db, plan.id, contactIds, orderId, ScheduleSteps(plan, start), progress);
}

QString PlanStartText(const PlanStart &start)
{
    if (start.activities == 0)
        return QStringLiteral("No activities were scheduled.");
    QString text = QStringLiteral("%1 %2 scheduled for %3 %4.")
                       .arg(start.activities)
                       .arg(start.activities == 1 ? QStringLiteral("activity") : QStringLiteral("activities"))
                       .arg(start.runs)
                       .arg(start.runs == 1 ? QStringLiteral("contact") : QStringLiteral("contacts"));
    if (start.today > 0)
        text += QStringLiteral(" %1 of them %2 due before today and %3 scheduled for today.")
                    .arg(start.today)
                    .arg(start.today == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                    .arg(start.today == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    return text;
}

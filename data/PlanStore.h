#pragma once
// The follow-up plans' rows (plans.sql): the plans and their steps, the runs of a plan for a
// contact and the activities each run scheduled. A run's activities are ordinary open
// activities of the contact in tickle, so the tickler, the goals and the contact's tabs see
// them as any other; planactivities links each to its run. Starting writes every run and
// activity with a few set-based statements in one transaction; stopping removes the run's
// open activities and nothing else. Reads throw DbError, as writes do. Window-free.
#include <QDate>
#include <QString>
#include <QTime>
#include <QPair>
#include <QVector>
#include <functional>

class Tdm;

enum PlanKind { PlanOfSteps = 0, PlanReorder = 1 };

struct PlanStep {
    int id = 0;
    int months = 0, days = 0;  // after the plan's start: months first, then days
    int typeId = 1;            // tickle_type
    QString note;
    bool useTime = false;
    QTime time;
    bool operator==(const PlanStep &) const = default;
};

struct Plan {
    int id = 0;  // 0 for a plan not saved yet
    QString name;
    int kind = PlanOfSteps;
    QVector<PlanStep> steps;  // in order; a reorder plan's first step gives type and note
};

// Every plan with its steps, by name.
QVector<Plan> LoadPlans(Tdm &db);
Plan LoadPlan(Tdm &db, int planId);  // id 0 when there is no such plan
// Writes the plan and replaces its steps (a new plan gets its id); returns the id.
int SavePlan(Tdm &db, const Plan &plan);
// Removes the plan and its steps. Its runs keep their activities, which stay in the tickler
// as ordinary activities.
void DeletePlan(Tdm &db, int planId);

// One activity a run schedules: the same for every contact the plan starts for.
struct PlanActivity {
    QDate date;
    int typeId = 1;
    QString note;
    bool useTime = false;
    QTime time;
};

struct PlanStart {
    int runs = 0;        // contacts the plan started for
    int activities = 0;  // activities scheduled
    int today = 0;       // of those, the ones whose day had passed and that fall today
};

// Reports (done, total) as the work goes; total is the number of statements.
using PlanProgress = std::function<void(int, int)>;

// Starts the plan for each contact (each once; ids of no contact are left out) with the
// activities given, in one transaction; orderId names the order that started it (0 none).
// planId may be 0 for an ad hoc plan. Throws DbError (nothing written).
PlanStart StartPlanRuns(Tdm &db, int planId, const QVector<int> &contactIds, int orderId,
                        const QVector<PlanActivity> &activities, const PlanProgress &progress = {});

// Starts a reorder plan for each contact: one activity per item the contact is due to buy
// again (lastpurchases.dueday), when orderId is not 0 only the items of that order and only for
// its contact, on the due day or
// today when that has passed; type and note (followed by the item's name) from the step.
PlanStart StartReorderRuns(Tdm &db, int planId, const QVector<int> &contactIds, int orderId, const PlanStep &step,
                           const QDate &today, const PlanProgress &progress = {});

// A run still going: some of its activities are open.
struct PlanRunRow {
    int id = 0;
    int planId = 0;
    QString planName;  // the plan's name, "(plan removed)" once the plan is gone
    QDate started;
    int orderId = 0;
    int open = 0;  // open activities left
    int done = 0;  // completed ones
};
QVector<PlanRunRow> LoadContactPlanRuns(Tdm &db, int contactId);
// The runs an order started that still have open activities.
QVector<int> OrderPlanRuns(Tdm &db, int orderId);

// Removes the run's open activities (completed ones stay, with their link) and marks it
// stopped; returns how many were removed. One transaction.
int StopPlanRun(Tdm &db, int runId);
// The runs and links of a contact being deleted (inside the caller's transaction; the
// contact's activities are deleted by the caller).
void DeleteContactPlanRuns(Tdm &db, int contactId);

// The tables (plans.sql) and the plans and greetings that come with the program
// (plan_presets.sql), as the upgrade runs them; a new database takes the same two files
// (scripts/make-db.sh, after schema.sql and after seed.sql).
QString PlansSchema();
QString PlanPresets();

// The activity types a step may take (tickle_type rows that are activities), by id.
QVector<QPair<int, QString>> LoadPlanActivityTypes(Tdm &db);

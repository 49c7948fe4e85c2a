/*
 * Stores follow-up plans and turns them into activities, the rows of tickle. Starting a plan
 * writes one planruns row per contact, and for each tickle row a planactivities row with the same
 * id that names its run. The contacts first go into a temporary table that numbers them 1, 2, ...,
 * and keys are reserved in blocks, so that a single statement can write the rows of many contacts
 * as base plus number. The later functions follow those links to list, find, stop or delete runs.
 */
#include "data/PlanStore.h"

#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "data/Engine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace {

// A resource that cannot be opened is reported as a DbError, so callers need handle only one kind
// of failure.
QString resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The follow-up plans' tables are missing from this program."));
    return QString::fromUtf8(file.readAll());
}

// Hands out n consecutive keys of a table at once; returns the key before the first.
int reserveKeys(Connection &conn, const QString &table, int n)
{
    // The UPDATE below needs a row to change, so a table without a counter gets one at 0. Call
    // this within a transaction, so that no other writer moves the counter between the UPDATE and
    // the SELECT.
    conn.run(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES (?, 0) "
                            "ON CONFLICT (tablename) DO NOTHING"),
             {table});
    // A key below the table's largest (a counter behind its rows) is never handed out.
    conn.run(QStringLiteral("UPDATE lastvalues SET lastvalue = MAX(lastvalue, (SELECT IFNULL(MAX(id), 0) FROM %1)) + ? "
                            "WHERE tablename = ?")
                 .arg(table),
             {n, table});
    QSqlQuery q = conn.run(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = ?"), {table});
    // With the counter at 40 and n = 3 it now holds 43 and the result is 40: the caller uses 41 to
    // 43.
    return q.next() ? q.value(0).toInt() - n : 0;
}

// Gives 0 both when there is no row and when the value is NULL.
int readInt(const Connection &conn, const QString &sql, const QVector<QVariant> &params = {})
{
    QSqlQuery q = conn.run(sql, params);
    return q.next() ? q.value(0).toInt() : 0;
}

// Fills temp.plantargets with the contacts, each once, that exist; returns how many.
int loadTargets(Connection &conn, const QVector<int> &contactIds)
{
    // The table lives as long as the connection, so it may be there from an earlier start. UNIQUE
    // on contact_id is what lets INSERT OR IGNORE drop a contact given twice.
    conn.run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS plantargets (n INTEGER PRIMARY KEY, contact_id INTEGER "
                            "NOT NULL UNIQUE)"));
    // Clears rows left by an earlier start; they would join this one and shift the numbering.
    conn.run(QStringLiteral("DELETE FROM temp.plantargets"));
    QJsonArray ids;
    for (int id : contactIds)
        ids.append(id);
    // The ids travel as one bound array; n numbers them 1, 2, ... in the order given.
    conn.run(QStringLiteral("INSERT OR IGNORE INTO temp.plantargets (contact_id) SELECT j.value FROM json_each(?) j "
                            "WHERE j.value IN (SELECT id FROM people) ORDER BY j.key"),
             {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    // The table was empty, so n runs 1, 2, ... without a gap (an ignored row takes no key).
    return readInt(conn, QStringLiteral("SELECT COUNT(*) FROM temp.plantargets"));
}

// Writes one run per target, keys runBase + n.
void writeRuns(Connection &conn, int runBase, int planId, int orderId, const QDate &today)
{
    // The targets must be loaded and numbered without gaps, and as many keys reserved after
    // runBase: with runBase 100 the second target gets run 102. Activities find their run by the
    // same sum.
    conn.run(QStringLiteral("INSERT INTO planruns (id, plan_id, contact_id, order_id, started, stopped) "
                            "SELECT ? + n, ?, contact_id, ?, ?, 0 FROM temp.plantargets"),
             {runBase, planId, orderId, dateToDb(today)});
}

}  // namespace

QString PlansSchema() { return resource(QStringLiteral(":/sql/plans.sql")); }
QString PlanPresets() { return resource(QStringLiteral(":/sql/plan_presets.sql")); }

// Each row of the result is one step with its plan's columns repeated; the loop folds neighbouring
// rows of the same plan into one Plan.
QVector<Plan> LoadPlans(Tdm &db)
{
    QVector<Plan> plans;
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT p.id, p.name, p.kind, s.id, s.months, s.days, s.tickletype_id, s.note, s.useTime, "
                       "s.time FROM plans p LEFT JOIN plansteps s ON s.plan_id = p.id "
                       "ORDER BY p.name COLLATE NOCASE, p.id, s.line, s.id"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        // Comparing with the last plan is enough because the rows are sorted by name and then id,
        // which keeps two plans of the same name apart.
        if (plans.isEmpty() || plans.last().id != id)
            plans.append({id, q.value(1).toString(), q.value(2).toInt(), {}});
        // A plan without steps still yields one row from the LEFT JOIN, with the step's columns
        // NULL. The plan is kept with an empty list.
        if (q.value(3).isNull())
            continue;
        PlanStep s;
        s.id = q.value(3).toInt();
        s.months = q.value(4).toInt();
        s.days = q.value(5).toInt();
        s.typeId = q.value(6).toInt();
        s.note = q.value(7).toString();
        s.useTime = q.value(8).toInt() != 0;
        s.time = q.value(9).isNull() ? QTime() : QTime::fromString(q.value(9).toString(), Qt::ISODate);
        plans.last().steps.append(s);
    }
    return plans;
}

// Reads all plans and picks one; an unknown id gives an empty Plan.
Plan LoadPlan(Tdm &db, int planId)
{
    for (const Plan &p : LoadPlans(db))
        if (p.id == planId)
            return p;
    return {};
}

// The steps are not compared with the stored ones but deleted and written anew, so a step's id
// changes with each save and must not be kept elsewhere.
int SavePlan(Tdm &db, const Plan &plan)
{
    Connection &conn = db.AdsConnection1;
    TransactionGuard guard(conn);
    int id = plan.id;
    if (id == 0) {
        // reserveKeys returns the key before the first, hence the + 1.
        id = reserveKeys(conn, QStringLiteral("plans"), 1) + 1;
        conn.run(QStringLiteral("INSERT INTO plans (id, name, kind) VALUES (?, ?, ?)"), {id, plan.name, plan.kind});
    } else {
        conn.run(QStringLiteral("UPDATE plans SET name = ?, kind = ? WHERE id = ?"), {plan.name, plan.kind, id});
    }
    conn.run(QStringLiteral("DELETE FROM plansteps WHERE plan_id = ?"), {id});
    // The counter does not go back after the delete, so the new steps take fresh keys. A plan
    // without steps reserves none.
    const int base = reserveKeys(conn, QStringLiteral("plansteps"), int(plan.steps.size()));
    for (int i = 0; i < plan.steps.size(); ++i) {
        const PlanStep &s = plan.steps.at(i);
        // The line number, from 1, holds the order of the steps, which LoadPlans sorts by. The
        // time is stored only when it is in use.
        conn.run(QStringLiteral("INSERT INTO plansteps (id, plan_id, line, months, days, tickletype_id, note, useTime, "
                                "time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {base + i + 1, id, i + 1, s.months, s.days, s.typeId, s.note, s.useTime ? 1 : 0,
                  s.useTime ? QVariant(timeToDb(s.time)) : QVariant()});
    }
    guard.commit();
    return id;
}

// Runs already started and their activities stay; LoadContactPlanRuns then shows them as "(plan
// removed)".
void DeletePlan(Tdm &db, int planId)
{
    TransactionGuard guard(db.AdsConnection1);
    db.AdsConnection1.run(QStringLiteral("DELETE FROM plansteps WHERE plan_id = ?"), {planId});
    db.AdsConnection1.run(QStringLiteral("DELETE FROM plans WHERE id = ?"), {planId});
    guard.commit();
}

// Each existing contact gets one run and every activity in the list. With no activities, or no
// contact that exists, nothing is started and the counts stay as PlanStart sets them.
PlanStart StartPlanRuns(Tdm &db, int planId, const QVector<int> &contactIds, int orderId,
                        const QVector<PlanActivity> &activities, const PlanProgress &progress)
{
    PlanStart result;
    if (activities.isEmpty())
        return result;
    Connection &conn = db.AdsConnection1;
    const QDate today = Clock::today();
    TransactionGuard guard(conn);
    // One step for the runs, one per activity and one for the commit: three activities give a
    // total of 5, reported as 0, 1, 2, 3, 4, 5.
    const int total = int(activities.size()) + 2;
    if (progress)
        progress(0, total);
    const int n = loadTargets(conn, contactIds);
    if (n == 0)
        return result;
    const int runBase = reserveKeys(conn, QStringLiteral("planruns"), n);
    // One block for all activities of all contacts, cut into pieces of n in the loop.
    const int tickleBase = reserveKeys(conn, QStringLiteral("tickle"), n * int(activities.size()));
    writeRuns(conn, runBase, planId, orderId, today);
    if (progress)
        progress(1, total);
    for (int i = 0; i < activities.size(); ++i) {
        const PlanActivity &a = activities.at(i);
        // An activity whose date has passed is due today instead.
        const QDate day = qMax(a.date, today);
        // Each activity has its own stretch of n keys. With tickleBase 500 and n = 3 the first
        // takes 501 to 503 and the second, from first = 503, takes 504 to 506.
        const int first = tickleBase + i * n;
        conn.run(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                                "donedate, note, attach, useTime, time) "
                                "SELECT ? + n, contact_id, ?, 0, 0, ?, NULL, ?, '', ?, ? FROM temp.plantargets"),
                 {first, a.typeId, dateToDb(day), a.note, a.useTime ? 1 : 0,
                  a.useTime ? QVariant(timeToDb(a.time)) : QVariant()});
        // Uses the same first and n as the INSERT above, so each link carries the id of its tickle
        // row, and runBase + n is the run of the same contact.
        conn.run(QStringLiteral("INSERT INTO planactivities (id, run_id) SELECT ? + n, ? + n FROM temp.plantargets"),
                 {first, runBase});
        // Counts the activities moved to today, one for each contact; those dated today anyway are
        // not counted.
        if (a.date < today)
            result.today += n;
        if (progress)
            progress(i + 2, total);
    }
    conn.run(QStringLiteral("DELETE FROM temp.plantargets"));
    guard.commit();
    result.runs = n;
    result.activities = n * int(activities.size());
    if (progress)
        progress(total, total);
    return result;
}

// Unlike StartPlanRuns, the activities come from the items each contact is due to buy again: one
// step serves as the pattern, and each due item makes one activity. The caller supplies today.
PlanStart StartReorderRuns(Tdm &db, int planId, const QVector<int> &contactIds, int orderId, const PlanStep &step,
                           const QDate &today, const PlanProgress &progress)
{
    PlanStart result;
    Connection &conn = db.AdsConnection1;
    TransactionGuard guard(conn);
    if (progress)
        progress(0, 3);
    const int n = loadTargets(conn, contactIds);
    if (n == 0)
        return result;
    // The items each target is due to buy again, as the re-purchase search finds them.
    const QString due = QStringLiteral(
        "FROM temp.plantargets t JOIN lastpurchases lp ON lp.contact_id = t.contact_id JOIN item i ON i.id = "
        "lp.item_id WHERE lp.dueday IS NOT NULL AND (? = 0 OR lp.item_id IN (SELECT item_id FROM order_item "
        "WHERE order_id = ?) AND t.contact_id IN (SELECT contact_id FROM orders WHERE id = ?))");
    // Here k numbers the due items through all contacts, while n is the contact's number when the
    // row was written.
    conn.run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS plandue (k INTEGER PRIMARY KEY, n INTEGER, contact_id "
                            "INTEGER, dueday TEXT, name TEXT)"));
    conn.run(QStringLiteral("DELETE FROM temp.plandue"));
    // The order's id fills the three marks in due. With 0 all due items count; otherwise only
    // items of that order count, and only for the contact who placed it. The sort gives each
    // contact's items rising keys by due day.
    conn.run(QStringLiteral("INSERT INTO temp.plandue (n, contact_id, dueday, name) SELECT t.n, t.contact_id, "
                            "lp.dueday, i.name ")
                 + due + QStringLiteral(" ORDER BY t.n, lp.dueday, i.id"),
             {orderId, orderId, orderId});
    const int count = readInt(conn, QStringLiteral("SELECT COUNT(*) FROM temp.plandue"));
    // Only the contacts with an item due get a run.
    conn.run(QStringLiteral("DELETE FROM temp.plantargets WHERE contact_id NOT IN (SELECT contact_id FROM "
                            "temp.plandue)"));
    // Numbered again 1, 2, ... in the same order.
    conn.run(QStringLiteral("UPDATE temp.plantargets SET n = -n"));
    // The numbers were made negative first because n is the primary key, and a new number could
    // meet one still in use. If 1, 3 and 4 are left, they become -1, -3 and -4, and the falling
    // order turns them into 1, 2 and 3. Without this, run keys would go past the block of size
    // runs.
    conn.run(QStringLiteral("UPDATE temp.plantargets SET n = r.k FROM (SELECT contact_id AS c, ROW_NUMBER() OVER "
                            "(ORDER BY n DESC) AS k FROM temp.plantargets) r WHERE r.c = temp.plantargets.contact_id"));
    const int runs = readInt(conn, QStringLiteral("SELECT COUNT(*) FROM temp.plantargets"));
    if (progress)
        progress(1, 3);
    if (count > 0) {
        const int runBase = reserveKeys(conn, QStringLiteral("planruns"), runs);
        // One key per due item, not per contact.
        const int tickleBase = reserveKeys(conn, QStringLiteral("tickle"), count);
        writeRuns(conn, runBase, planId, orderId, today);
        const QString day = dateToDb(today);
        // MAX picks the later of the due day and today. It compares texts, so both must be in the
        // same year-first form. The item's name is joined to the end of the step's note.
        conn.run(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                                "donedate, note, attach, useTime, time) "
                                "SELECT ? + d.k, d.contact_id, ?, 0, 0, "
                                "MAX(d.dueday, ?), NULL, ? || d.name, '', ?, ? FROM temp.plandue d"),
                 {tickleBase, step.typeId, day, step.note, step.useTime ? 1 : 0,
                  step.useTime ? QVariant(timeToDb(step.time)) : QVariant()});
        // The run's number is taken from plantargets, since the n in plandue dates from before the
        // renumbering. If a contact now has n = 2 and the items k = 3 and 4, activities tickleBase
        // + 3 and + 4 both belong to run runBase + 2.
        conn.run(QStringLiteral("INSERT INTO planactivities (id, run_id) SELECT ? + d.k, ? + t.n FROM temp.plandue d "
                                "JOIN temp.plantargets t ON "
                                "t.contact_id = d.contact_id"),
                 {tickleBase, runBase});
        // Counts the items whose due day had passed and was moved to today; it has to run before
        // plandue is emptied.
        result.today = readInt(conn, QStringLiteral("SELECT COUNT(*) FROM temp.plandue WHERE dueday < ?"), {day});
    }
    if (progress)
        progress(2, 3);
    conn.run(QStringLiteral("DELETE FROM temp.plantargets"));
    conn.run(QStringLiteral("DELETE FROM temp.plandue"));
    guard.commit();
    result.runs = count > 0 ? runs : 0;
    result.activities = count;
    if (progress)
        progress(3, 3);
    return result;
}

// Each comparison gives 1 or 0, so the sums are the numbers of open and completed activities. The
// inner joins leave out activities whose tickle row is gone, and a run with none open is not
// listed.
QVector<PlanRunRow> LoadContactPlanRuns(Tdm &db, int contactId)
{
    QVector<PlanRunRow> rows;
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT r.id, r.plan_id, p.name, r.started, r.order_id, "
                       "SUM(t.completed = 0), SUM(t.completed <> 0) FROM planruns r "
                       "JOIN planactivities a ON a.run_id = r.id JOIN tickle t ON t.id = a.id "
                       "LEFT JOIN plans p ON p.id = r.plan_id WHERE r.contact_id = ? AND r.stopped = 0 "
                       "GROUP BY r.id HAVING SUM(t.completed = 0) > 0 ORDER BY r.started, r.id"),
        {contactId});
    while (q.next()) {
        PlanRunRow r;
        r.id = q.value(0).toInt();
        r.planId = q.value(1).toInt();
        // The LEFT JOIN keeps a run whose plan was deleted, with a NULL name.
        r.planName = q.value(2).isNull() ? QStringLiteral("(plan removed)") : q.value(2).toString();
        r.started = dateFromDb(q.value(3));
        r.orderId = q.value(4).toInt();
        r.open = q.value(5).toInt();
        r.done = q.value(6).toInt();
        rows.append(r);
    }
    return rows;
}

// Lists the order's runs that are not stopped and still have an open activity. The early return
// matters: runs started without an order store 0, and a search for 0 would find them all.
QVector<int> OrderPlanRuns(Tdm &db, int orderId)
{
    QVector<int> runs;
    if (orderId == 0)
        return runs;
    QSqlQuery q = db.AdsConnection1.run(
        QStringLiteral("SELECT r.id FROM planruns r WHERE r.order_id = ? AND r.stopped = 0 AND EXISTS (SELECT 1 FROM "
                       "planactivities a JOIN tickle t ON t.id = a.id WHERE a.run_id = r.id AND t.completed = 0) "
                       "ORDER BY r.id"),
        {orderId});
    while (q.next())
        runs.append(q.value(0).toInt());
    return runs;
}

// Completed activities stay with their links as history; only the open ones are removed, and their
// number is returned.
int StopPlanRun(Tdm &db, int runId)
{
    Connection &conn = db.AdsConnection1;
    TransactionGuard guard(conn);
    const QSqlQuery removed = conn.run(
        QStringLiteral(
            "DELETE FROM tickle WHERE id IN (SELECT id FROM planactivities WHERE run_id = ?) AND completed = 0"),
        {runId});
    const int n = removed.numRowsAffected();
    // Has to come after the delete above, which finds the activities through these links. What
    // goes now are the links whose tickle row no longer exists.
    conn.run(QStringLiteral("DELETE FROM planactivities WHERE run_id = ? AND NOT EXISTS (SELECT 1 FROM tickle t "
                            "WHERE t.id = planactivities.id)"),
             {runId});
    conn.run(QStringLiteral("UPDATE planruns SET stopped = 1 WHERE id = ?"), {runId});
    guard.commit();
    return n;
}

// The links go first, as they are found through the contact's runs. The tickle rows are left
// alone, and no transaction is opened here, so both deletes hold together only within the
// caller's.
void DeleteContactPlanRuns(Tdm &db, int contactId)
{
    Connection &conn = db.AdsConnection1;
    conn.run(
        QStringLiteral("DELETE FROM planactivities WHERE run_id IN (SELECT id FROM planruns WHERE contact_id = ?)"),
        {contactId});
    conn.run(QStringLiteral("DELETE FROM planruns WHERE contact_id = ?"), {contactId});
}

QVector<QPair<int, QString>> LoadPlanActivityTypes(Tdm &db)
{
    QVector<QPair<int, QString>> types;
    QSqlQuery q =
        db.AdsConnection1.run(QStringLiteral("SELECT id, name FROM tickle_type WHERE isTickle = 1 ORDER BY id"));
    while (q.next())
        types.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return types;
}

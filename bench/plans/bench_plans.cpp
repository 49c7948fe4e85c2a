// Times starting a follow-up plan for a whole group: 10,000 contacts, the three steps of
// "2+2+2 after a sale" (30,000 activities) and the reorder plan (one activity per item due,
// three items each), on a database that already holds 100,000 plan activities. Prints the
// milliseconds per thousand contacts (the target is under 1,000), then what the tickler's
// "Keep in touch" rows cost each refresh with every contact kept in touch, and the peak
// memory.
//   bench_plans [contacts]
#include "app/Clock.h"
#include "data/ContactCare.h"
#include "data/DataModuleUnit.h"
#include "plans/PlanSchedule.h"
#include "tests/support/TestHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    DmTest t;
    t.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO people (id, c1_lname, c1_fname) SELECT i, 'Name' || i, 'First' || i FROM n;"
               "INSERT INTO item (id, name, turnrate) VALUES (1, 'Soap', 30), (2, 'Lotion', 60), (3, 'Cream', 90);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO orders (id, contact_id, date) SELECT i, i, '2026-02-01' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO order_item (order_id, item_id, qty) SELECT i, k, 1 FROM n, (SELECT 1 AS k UNION ALL "
               "SELECT 2 UNION ALL SELECT 3)")
               .arg(contacts));
    QVector<int> ids;
    for (int i = 1; i <= contacts; ++i)
        ids.append(i);
    const Plan sale = LoadPlan(t.dm, 1), reorder = LoadPlan(t.dm, 2);
    // 100,000 plan activities already there.
    for (int done = 0; done < 100000; done += 3 * contacts)
        StartPlan(t.dm, sale, ids, 0, Clock::today().addDays(-30));
    const int before = t.rows(QStringLiteral("SELECT COUNT(*) FROM planactivities")).first().toInt();

    for (const Plan *plan : {&sale, &reorder}) {
        QElapsedTimer timer;
        timer.start();
        const PlanStart start = StartPlan(t.dm, *plan, ids, 0, Clock::today());
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("%-22s %6d contacts %6d activities (%d already): %8.1f ms, %6.1f ms per 1,000 contacts\n",
                    qPrintable(plan->name), start.runs, start.activities, before, ms, ms * 1000.0 / contacts);
    }
    // Every contact kept in touch; the even ones have only completed activities, the odd
    // ones open ones (the plans').
    t.exec(QStringLiteral("INSERT INTO keepintouch (id, days) SELECT id, 30 FROM people;"
                          "UPDATE tickle SET completed = 1, donedate = '2026-01-01' WHERE contact_id % 2 = 0"));
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int due = int(LoadKeepInTouchDue(t.dm, Clock::today()).size());
        std::printf("keep in touch: %d due of %d kept in touch, %.1f ms\n", due, contacts, timer.nsecsElapsed() / 1e6);
    }
    std::printf("peak memory %.1f MB\n", peakMegabytes());
    return 0;
}

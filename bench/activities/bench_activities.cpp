// Times the tickler (each view: query and grid) and the contact's Activities tab on two
// generated databases whose shown rows are the same and whose tables differ a hundredfold:
//   small:  10,000 contacts,    10,000 activity rows
//   large: 100,000 contacts, 1,000,000 activity rows
// In both, 1,000 activities are open (200 overdue, 50 due today, 250 later this month,
// 500 later still), 100 were completed today, the rest were completed on earlier days;
// 3,650 contacts have a birthday (ten a day) and 365 an anniversary; contact 5 has the
// same 15 rows, current ones, and contact 4 the same 15 completed rows of a year ago (the
// contact tabs are timed for both: a contact's old rows lie far back in the date indexes).
// The cost of each refresh should follow what it shows, not the table: the large/small
// ratio is printed for each, for the refresh alone and for the refresh with the first paint
// of the grid (what the user waits for). Also prints the process's peak memory.
//   bench_activities [small|large|both] [folder]
// With a folder, each generated database is kept there (small.add, large.add) and taken
// again by later runs instead of being generated anew.
#include "app/AdvGrid.h"
#include "app/Clock.h"
#include "app/Prefs.h"
#include "activities/ContactTabs.h"
#include "data/DataModuleUnit.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"
#include "activities/TicklePane.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double threadCpuMillis()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Median milliseconds of a call: the processor time this thread spent (what the ratios
// use: other work on a shared machine hardly changes it) and the time on the clock.
struct Millis {
    double cpu = 0, wall = 0;
};

Millis medianMillis(int repeats, const std::function<void()> &call)
{
    std::vector<double> cpu, wall;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        const double start = threadCpuMillis();
        timer.start();
        call();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMillis() - start);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

void fill(Tdm &d, int contacts, int rows)
{
    // Everything relative to the fixed day 2026-03-10 (the clock the run uses).
    const QString script = QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO people (id, c1_fname, c1_lname, c2_fname) SELECT i, 'First' || i, 'Last' || (i % 7919), '' FROM n;
INSERT INTO groupmembers (contact_id, group_id) SELECT id, 0 FROM people;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3650)
INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary, gift_idea_birthday)
  SELECT i, 100 + i * 2, 1, date('1970-01-01', '+' || (i % 365) || ' day'),
         CASE WHEN i % 10 = 0 THEN date('1990-01-01', '+' || (i / 10) || ' day') END, 'Book ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)
INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, note, useTime, time)
  SELECT i, 6 + (i * 7) % (%1 - 6), 1 + i % 8,
    CASE WHEN i <= 1000 THEN 0 ELSE 1 END,
    CASE WHEN i > 1100 AND i % 50 = 0 THEN 1 ELSE 0 END,
    CASE WHEN i <= 200 THEN date('2026-03-10', '-' || (1 + i % 60) || ' day')
         WHEN i <= 250 THEN '2026-03-10'
         WHEN i <= 500 THEN date('2026-03-10', '+' || (1 + i % 20) || ' day')
         WHEN i <= 1000 THEN date('2026-03-10', '+' || (30 + i % 300) || ' day')
         WHEN i <= 1100 THEN date('2026-03-10', '-' || (i % 5) || ' day')
         ELSE date('2026-03-09', '-' || (i % 1500) || ' day') END,
    CASE WHEN i <= 1000 THEN NULL WHEN i <= 1100 THEN '2026-03-10'
         ELSE date('2026-03-09', '-' || (i % 1500) || ' day') END,
    'Note ' || i, i % 3 = 0, '08:00:00' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 15)
INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, note)
  SELECT %2 + i, 5, 1 + i % 8, i > 10, 0, date('2026-03-10', '+' || (i - 5) || ' day'),
         CASE WHEN i > 10 THEN date('2026-03-10', '-' || (i - 11) || ' day') END, 'Contact five ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 15)
INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, note)
  SELECT %2 + 15 + i, 4, 1 + i % 8, 1, i % 5 = 0, date('2025-03-01', '-' || i || ' day'),
         date('2025-03-01', '-' || i || ' day'), 'Contact four ' || i FROM n;
UPDATE lastvalues SET lastvalue = %2 + 30 WHERE tablename = 'tickle';
)")
                               .arg(contacts)
                               .arg(rows);
    d.dmQuery1.executeScript(script);
}

struct Figures {
    Millis views[4];
    Millis painted[4];     // the refresh and the first paint of the grid
    Millis activities[2];  // contact 5, contact 4
    Millis notes[2];
    Millis activitiesPainted[2];
    int shown[4];
};

// Paints the grid's visible rows, as the window does after a refresh.
void paintGrid(TAdvGrid *grid) { (void)grid->viewport()->grab(); }

Figures run(int contacts, int rows, const QString &keep)
{
    TestProgram program(true, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    QElapsedTimer timer;
    timer.start();
    if (!keep.isEmpty() && QFile::exists(keep)) {
        QFile::remove(program.databasePath());
        if (!QFile::copy(keep, program.databasePath())) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(keep));
            std::exit(1);
        }
        std::printf("%7d contacts, %8d activity rows: taken from %s\n", contacts, rows, qPrintable(keep));
    } else {
        {
            Tdm filler;
            filler.Connect(program.databasePath());
            fill(filler, contacts, rows);
        }
        if (!keep.isEmpty())
            QFile::copy(program.databasePath(), keep);
        std::printf("%7d contacts, %8d activity rows: generated in %.1f s\n", contacts, rows,
                    timer.nsecsElapsed() / 1e9);
    }
    timer.restart();
    Tdm &d = program.openDm();
    std::printf("  connect and open the shared tables: %.0f ms\n", timer.nsecsElapsed() / 1e6);

    TPrefs prefs;  // the normal window size
    QTabWidget right;
    auto *page = new QWidget;
    right.addTab(new QWidget, QStringLiteral("Reminders"));
    right.addTab(page, QStringLiteral("Tickle"));
    auto *pane = new TTicklePane(d, prefs, &right, page, page);
    right.setCurrentWidget(page);
    QTabWidget contactPages;
    auto *activityPage = new QWidget;
    auto *notesPage = new QWidget;
    contactPages.addTab(activityPage, QStringLiteral("Activities"));
    contactPages.addTab(notesPage, QStringLiteral("Notes"));
    auto *activities = new TActivitiesTab(d, &contactPages, activityPage, activityPage);
    auto *notes = new TNotesTab(d, &contactPages, notesPage, notesPage);
    contactPages.setCurrentWidget(notesPage);
    // Window-sized grids, shown, so that a paint draws what a user would see.
    right.resize(420, 640);
    contactPages.resize(420, 480);
    right.show();
    contactPages.show();
    QApplication::processEvents();

    Figures f{};
    const int views[4] = {ViewToday, ViewThisWeek, ViewThisMonth, ViewAll};
    for (int v = 0; v < 4; ++v) {
        TickleView = views[v];
        f.views[v] = medianMillis(7, [&] { pane->RefreshTickleGrid(); });
        f.shown[v] = child<TAdvGrid>(pane, "sg_tickle")->rowCount() - 1;
        f.painted[v] = medianMillis(7, [&] {
            pane->RefreshTickleGrid();
            paintGrid(child<TAdvGrid>(pane, "sg_tickle"));
        });
    }
    const int shownContacts[2] = {5, 4};
    for (int c = 0; c < 2; ++c) {
        f.activities[c] = medianMillis(21, [&] { activities->contactChanged(shownContacts[c], true); });
        f.notes[c] = medianMillis(21, [&] { notes->contactChanged(shownContacts[c], true); });
    }
    contactPages.setCurrentWidget(activityPage);
    for (int c = 0; c < 2; ++c)
        f.activitiesPainted[c] = medianMillis(21, [&] {
            activities->contactChanged(shownContacts[c], true);
            paintGrid(child<TAdvGrid>(activities, "sg_Activity"));
        });
    const char *names[4] = {"Today", "This Week", "This Month", "All"};
    for (int v = 0; v < 4; ++v)
        std::printf(
            "  tickler %-10s %5d rows  %8.2f ms CPU  %8.2f ms wall;  with first paint %8.2f ms CPU  %8.2f ms wall\n",
            names[v], f.shown[v], f.views[v].cpu, f.views[v].wall, f.painted[v].cpu, f.painted[v].wall);
    for (int c = 0; c < 2; ++c) {
        std::printf("  contact %d Activities tab (texts and grid)  %8.2f ms CPU  %8.2f ms wall\n", shownContacts[c],
                    f.activities[c].cpu, f.activities[c].wall);
        std::printf("  contact %d Notes tab (both lists)           %8.2f ms CPU  %8.2f ms wall\n", shownContacts[c],
                    f.notes[c].cpu, f.notes[c].wall);
        std::printf("  contact %d Activities tab with first paint  %8.2f ms CPU  %8.2f ms wall\n", shownContacts[c],
                    f.activitiesPainted[c].cpu, f.activitiesPainted[c].wall);
    }
    (void)d;
    std::printf("  peak memory so far: %.0f MB\n", peakMegabytes());
    return f;
}
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const QString keepSmall = folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("small.add"));
    const QString keepLarge = folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("large.add"));
    if (which == QLatin1String("small")) {
        run(10000, 10000, keepSmall);
        return 0;
    }
    if (which == QLatin1String("large")) {
        run(100000, 1000000, keepLarge);
        return 0;
    }
    const Figures small = run(10000, 10000, keepSmall);
    const Figures large = run(100000, 1000000, keepLarge);
    const char *names[4] = {"Today", "This Week", "This Month", "All"};
    std::printf("large/small ratio of the CPU time (100x the activity rows, 10x the contacts):\n");
    for (int v = 0; v < 4; ++v)
        std::printf("  tickler %-10s %.2f   with first paint %.2f\n", names[v], large.views[v].cpu / small.views[v].cpu,
                    large.painted[v].cpu / small.painted[v].cpu);
    for (int c = 0; c < 2; ++c) {
        std::printf("  contact %d Activities tab  %.2f\n", c == 0 ? 5 : 4,
                    large.activities[c].cpu / small.activities[c].cpu);
        std::printf("  contact %d Notes tab       %.2f\n", c == 0 ? 5 : 4, large.notes[c].cpu / small.notes[c].cpu);
    }
    return 0;
}

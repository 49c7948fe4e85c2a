// Times the contact browser on generated databases: start-up to the shown main window
// (as at the first run of a new build, which also checks the activities' type numbering),
// switching group, a letter click, one previous/next step (press, release) and loading one
// contact, at 1,000 and 100,000 contacts (with ten activities per contact). Prints the
// median processor time and wall time per step in milliseconds, and the process's peak
// memory. Generated databases are kept in the folder given with --keep, per schema version.
//   bench_navigation [--keep folder] [sizes...]      (default: 1000 100000)
#include "bench/common/BenchData.h"
#include "data/DataModuleUnit.h"
#include "tests/support/Fixture.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "app/GlobalsUnit.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double cpuMillis()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Figure {
    double cpu = 0, wall = 0;  // medians, ms
};

Figure measure(int repeats, const std::function<void(int)> &call)
{
    QVector<double> cpu, wall;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double c0 = cpuMillis();
        call(i);
        cpu << cpuMillis() - c0;
        wall << timer.nsecsElapsed() / 1e6;
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

void fill(const QString &path, int contacts)
{
    Tdm filler;
    filler.Connect(path);
    filler.OpenTables();
    FixtureOptions options;
    options.contacts = contacts;
    FillContacts(filler, options);
    // Ten activities per contact, of every kind and type, over ten years.
    filler.AdsConnection1.run(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, note) "
            "SELECT i, 1 + i % %2, 1 + i % 12, i % 3 <> 0, 0, date('2016-01-01', '+' || (i % 3650) || ' days'), "
            "CASE WHEN i % 3 <> 0 THEN date('2016-01-01', '+' || (i % 3650) || ' days') END, 'note ' || i FROM n")
            .arg(contacts * 10)
            .arg(contacts));
    filler.UpdateLastValues();
    IdList all;
    filler.GetGroupContacts(0, all);  // the program's first reading of the group
}

void runSize(int contacts, const QString &keep)
{
    TestProgram program;
    const QString kept =
        keep.isEmpty() ? QString() : keep + QStringLiteral("/nav-%1-v%2.add").arg(contacts).arg(kSchemaVersion);
    if (!kept.isEmpty() && QFile::exists(kept)) {
        QFile::remove(program.databasePath());
        QFile::copy(kept, program.databasePath());
    } else {
        QElapsedTimer timer;
        timer.start();
        fill(program.databasePath(), contacts);
        std::printf("%7d contacts: generated in %.1f s\n", contacts, timer.nsecsElapsed() / 1e9);
        if (!kept.isEmpty()) {
            QDir().mkpath(keep);
            QFile::copy(program.databasePath(), kept);
        }
    }

    const QString programPath = program.folder() + QStringLiteral("vrn");
    const Figure startUp = measure(3, [&](int) {
        QFile::remove(program.folder() + QStringLiteral("vrn.ini"));  // a new build's first run
        WindowModules modules;
        TFrmMainForm window(modules.data, modules.prefs);
        if (!window.FormCreate(programPath))
            std::printf("start-up failed\n");
        window.show();
        QApplication::processEvents();
        Closing = true;  // no automatic backup at the close
        window.FormDestroy();
        Closing = false;
    });

    WindowModules modules;
    TFrmMainForm window(modules.data, modules.prefs);
    if (!window.FormCreate(programPath)) {
        std::printf("start-up failed\n");
        return;
    }
    window.show();
    QApplication::processEvents();
    const int repeats = 31;
    const Figure group = measure(repeats, [&](int i) {
        window.CurrentGroupId = i % 2;  // "All" and group 1 in turn
        window.LoadGroup();
    });
    window.CurrentGroupId = 0;
    window.LoadGroup();
    const Figure letter = measure(repeats, [&](int i) { window.LetterClicked(1 + (i * 7) % 26); });
    const Figure contact = measure(repeats, [&](int i) {
        window.GoToContact(1 + (i * 7919) % contacts);
        window.LoadContact(true);
    });
    window.GoToContact(1 + contacts / 2);
    window.LoadContact(false);
    const Figure step = measure(repeats, [&](int) {
        window.StepPressed(+1);
        window.StepReleased();
    });
    window.StepReleased();
    std::printf("%7d contacts  (cpu / wall ms, median)\n", contacts);
    const std::pair<const char *, Figure> rows[] = {{"start-up, new build", startUp},
                                                    {"switch group", group},
                                                    {"letter click", letter},
                                                    {"go to a contact", contact},
                                                    {"next step", step}};
    for (const auto &[name, f] : rows)
        std::printf("  %-22s %9.2f %9.2f\n", name, f.cpu, f.wall);
    std::printf("  peak %.1f MB\n", peakMegabytes());
    std::fflush(stdout);
    Closing = true;
    window.FormDestroy();
    Closing = false;
}
}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchArguments args = ReadBenchArguments(argc, argv, {1000, 100000});
    for (int n : args.sizes)
        runSize(n, args.keep);
    return 0;
}

// Times the contact browser on generated databases: loading the group "All", loading one
// contact, and one previous/next step (press, release), at 1,000, 10,000 and 100,000
// contacts. Prints milliseconds per call and the process's peak memory.
//   bench_navigation [sizes...]      (default: 1000 10000 100000)
#include "DataModuleUnit.h"
#include "Fixture.h"
#include "FrmMainFormUnit.h"
#include "TestHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double millisPerCall(int repeats, const std::function<void()> &call) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        call();
    return timer.nsecsElapsed() / 1e6 / repeats;
}

void runSize(int contacts) {
    TestProgram program;
    {
        Tdm filler;
        filler.Connect(program.databasePath());
        filler.OpenTables();
        FixtureOptions options;
        options.contacts = contacts;
        QElapsedTimer fill;
        fill.start();
        FillContacts(filler, options);
        std::printf("%7d contacts: generated in %.1f s\n", contacts, fill.nsecsElapsed() / 1e9);
    }
    TFrmMainForm window;
    if (!window.FormCreate(program.folder() + QStringLiteral("vrn"))) {
        std::printf("start-up failed\n");
        return;
    }
    const int repeats = contacts >= 100000 ? 5 : 20;
    const double group = millisPerCall(repeats, [&] {
        window.CurrentGroupId = 0;
        window.LoadGroup();
    });
    int step = 0;
    const double contact = millisPerCall(200, [&] {
        window.CurrentContactId = window.ContactList[(step++ * 7919) % window.ContactList.size()].second;
        window.LoadContact(true);
    });
    window.ContactIndex = 0;
    window.CurrentContactId = window.ContactList[0].second;
    const double nextStep = millisPerCall(200, [&] {
        window.StepPressed(+1);
        window.StepReleased();
    });
    std::printf("%7d contacts: LoadGroup(All) %8.2f ms   LoadContact %6.3f ms   next step %6.3f ms   peak %6.1f MB\n",
                contacts, group, contact, nextStep, peakMegabytes());
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    for (int n : sizes)
        runSize(n);
    return 0;
}

// Prints the time per call of the contact queries that the contact browser runs, on
// databases of 1,000, 10,000 and 100,000 generated contacts (or the sizes given as
// arguments), and the peak memory of the process.
#include "data/DataModuleUnit.h"
#include "tests/support/Fixture.h"
#include "tests/support/TestHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs f calls times and returns milliseconds per call.
template <class F>
double perCall(int calls, F f)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        f(i);
    return double(timer.nsecsElapsed()) / 1e6 / calls;
}

void bench(int contacts)
{
    TestProgram program;
    Tdm &dm = program.openDm();
    FixtureOptions options;
    options.contacts = contacts;
    QElapsedTimer fill;
    fill.start();
    FillContacts(dm, options);
    const double fillSeconds = double(fill.elapsed()) / 1000;

    std::mt19937 rng(7);
    QVector<int> ids(1000);
    for (int &id : ids)
        id = 1 + int(rng() % contacts);

    IdList list;
    const double group = perCall(5, [&](int) { dm.GetGroupContacts(0, list); });
    QStringList lines;
    const double contact = perCall(ids.size(), [&](int i) {
        dm.SelectContact(ids[i]);
        dm.GetHomeHtml(ids[i], lines);
        dm.GetContactName(ids[i]);
    });
    const double listName = perCall(ids.size(), [&](int i) { dm.GetListName(ids[i]); });

    std::printf("%7d contacts  fill %6.2f s  GetGroupContacts(0) %8.2f ms  "
                "SelectContact+GetHomeHtml+GetContactName %6.3f ms  GetListName %6.3f ms  peak RSS %ld MB\n",
                contacts, fillSeconds, group, contact, listName, peakRssKb() / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (const QString &a : app.arguments().mid(1))
        sizes << a.toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    for (int n : sizes)
        bench(n);
    return 0;
}

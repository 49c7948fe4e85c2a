// Builds the root page and the largest page of the shipped knowledge base many times and
// prints the time per page (wall clock and processor time). Usage: bench_mentor [rounds]
#include "mentor/DmMentorUnit.h"
#include "mentor/MentorPage.h"
#include "tests/support/TestHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

void measure(const Tdm_Mentor &kb, int topic, const PlaceholderTable &names, int rounds)
{
    const MentorPage page = BuildTopicPage(kb, topic, names);
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer wall;
    wall.start();
    qsizetype bytes = 0;
    for (int i = 0; i < rounds; ++i)
        bytes += BuildTopicPage(kb, topic, names).html().size();
    const double wallMs = double(wall.nsecsElapsed()) / 1e6 / rounds;
    const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC / rounds;
    std::printf("topic %4d  %-36s %3lld lines %6lld chars: %.3f ms per page (processor %.3f ms)\n", topic,
                qPrintable(WithoutTradeMark(page.title)), static_cast<long long>(page.lines.size()),
                static_cast<long long>(bytes / rounds), wallMs, cpuMs);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    TestProgram program;
    Tdm_Mentor kb;
    if (!kb.Connect(program.folder()))
        return 1;
    const PlaceholderTable names = MentorPlaceholders(nullptr, 0);

    // The largest page of the shipped content, by the length of its HTML.
    int largest = 1;
    qsizetype largestSize = 0;
    QSqlQuery ids = kb.AdsConnection1.run(QStringLiteral("SELECT id FROM salesmentor"));
    QList<int> topics;
    while (ids.next())
        topics << ids.value(0).toInt();
    for (int id : topics) {
        const qsizetype size = BuildTopicPage(kb, id, names).html().size();
        if (size > largestSize) {
            largestSize = size;
            largest = id;
        }
    }
    std::printf("%lld topics, %d rounds each\n", static_cast<long long>(topics.size()), rounds);
    measure(kb, 1, names, rounds);
    measure(kb, largest, names, rounds);
    return 0;
}

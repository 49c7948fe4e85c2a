// Exporting 100,000 contacts to vCard, 1,000,000 activities to iCalendar, and finding the
// duplicates among 100,000 contacts: the time of each step (wall clock and processor) and
// the peak memory of the process after it.
// Arguments: [contacts] [activities] (defaults 100000 1000000).
#include "data/DataModuleUnit.h"
#include "exchange/Duplicates.h"
#include "tests/support/Fixture.h"
#include "exchange/ICalWriter.h"
#include "tests/support/TestHarness.h"
#include "exchange/VCardWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

// ru_maxrss counts kilobytes on Linux, hence the division. It is a high-water mark that never
// falls, so a step's figure also covers the steps before it.
long PeakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Times the block it is declared in: the constructor starts both clocks and the destructor prints
// the line. Whatever the block prints itself therefore comes out above its step's line.
class Step {
public:
    explicit Step(const char *name) : m_name(name), m_cpu(std::clock()) { m_timer.start(); }
    ~Step()
    {
        // std::clock() counts the processor time of the process, so the cpu figure falls below the
        // wall time when a step waits for the disk.
        std::printf("%-48s %8.2f s wall %8.2f s cpu   peak %6ld MB\n", m_name, m_timer.elapsed() / 1000.0,
                    double(std::clock() - m_cpu) / CLOCKS_PER_SEC, PeakMb());
        std::fflush(stdout);
    }

private:
    // Only the pointer is kept, so the name must outlive the step, as a string literal does.
    const char *m_name;
    std::clock_t m_cpu;
    QElapsedTimer m_timer;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int contacts = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int activities = argc > 2 ? std::atoi(argv[2]) : 1000000;
    TestProgram program;
    Tdm &dm = program.openDm();
    Connection &conn = dm.AdsConnection1;
    {
        Step s("fill contacts and activities");
        FixtureOptions options;
        options.contacts = contacts;
        FillContacts(dm, options);
        // Activities spread over the contacts and two years, a tenth of them timed, with notes;
        // every contact's profile gets a birthday.
        TransactionGuard guard(conn);
        // The first bound value ends the series, the second spreads it over the contact ids. With
        // 100000 contacts, i = 10 becomes activity 1000010 of contact 11, type 11, dated
        // 2026-01-11 and timed at 10:30, while i = 100000 wraps round to contact 1.
        conn.run(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, note, useTime, time) "
                "SELECT 1000000 + i, (i % ?) + 1, (i % 12) + 1, 0, 0, date('2026-01-01', '+' || (i % 730) || ' days'), "
                "'Bring the catalogue; ask about the order, ' || i, i % 10 = 0, CASE WHEN i % 10 = 0 THEN '10:30:00' "
                "END FROM n"),
            {activities, contacts});
        // 37 shares no factor with 15000, so consecutive ids run through all 15000 days (about 41
        // years) before a date repeats; id 1 gets 1960-02-07.
        conn.run(QStringLiteral(
            "UPDATE people_x SET birthdate = date('1960-01-01', '+' || (people_id * 37 % 15000) || ' days')"));
        guard.commit();
    }
    const QString folder = program.folder();
    {
        Step s("vCard 4.0 export of every contact");
        const ExportResult r = ExportVCards(conn, {ContactScope::Group, 0}, VCardVersion::V4,
                                            folder + QStringLiteral("all.vcf"), [](qint64, qint64) { return true; });
        std::printf("  %lld contacts, %lld bytes%s\n", r.records, QFileInfo(folder + QStringLiteral("all.vcf")).size(),
                    r.ok ? "" : " FAILED");
    }
    {
        Step s("iCalendar export of every open activity");
        const ExportResult r = ExportCalendar(conn, CalendarOptions{}, folder + QStringLiteral("all.ics"),
                                              [](qint64, qint64) { return true; });
        std::printf("  %lld events, %lld bytes%s\n", r.records, QFileInfo(folder + QStringLiteral("all.ics")).size(),
                    r.ok ? "" : " FAILED");
    }
    {
        Step s("find duplicates among every contact");
        qint64 found = 0;
        // The full count comes back through found, apart from the list, because the list is
        // limited to 2000 pairs.
        const QVector<DuplicatePair> pairs = FindDuplicates(conn, 2000, &found);
        std::printf("  %lld pairs, the first %lld listed\n", found, qint64(pairs.size()));
    }
    return 0;
}

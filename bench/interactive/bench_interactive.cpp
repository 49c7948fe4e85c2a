// Every step a user takes with one click or key, timed on the real windows at two database
// sizes, so that the cost of a step can be set beside the size of the data behind it:
//   small:   1,000 contacts,    ~10,000 activities,   2,000 orders
//   large: 100,000 contacts, 1,000,000 activities, 200,000 orders
// Both hold groups, sponsors (one sponsor's downline: 10 x 10 small, 1,000 x 10 large),
// items, and ten years of completed activities, orders and ledger rows before the fixed
// day 2026-03-10. Contacts 5 and 6 hold the same rows at both sizes, so that their tabs show
// the same thing at both sizes.
//
//   bench_interactive FOLDER [small|large|both]   builds FOLDER/small and FOLDER/large once
//                                                 (kept for later runs) and prints the table
//   bench_interactive group PROGRAM_FOLDER [K]    loads the group "All" as the contact browser
//                                                 does (K times over, default once) and prints
//                                                 the number of contacts
//   bench_interactive sql group [K]               the same query for the sqlite3 shell (K times)
// BENCH_STEPS=PATTERN times only the steps whose names match (for example "tickler|tab:").
// BENCH_REPEATS=N repeats each step N times at both sizes. The instructions of the timed
// stretches alone, one count per repeat:
//   BENCH_STEPS=... BENCH_REPEATS=5 valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='*timedStretch*' --dump-after='*timedStretch(std*'
//     bench_interactive steps FOLDER/large/
//
// Each step is timed as the median over repeats of the processor time of the whole process
// (CLOCK_PROCESS_CPUTIME_ID) and of the wall time, from the call to the window painted
// (posted events handled, then a synchronous repaint). Dialogs are timed to their first
// paint and, separately, from Cancel to the main window painted again. Start-up runs in a
// fresh process each time, from its exec to the first painted main window.
#include "bench/interactive/BenchSteps.h"
#include "bench/common/BenchData.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "tests/support/Fixture.h"
#include "tests/support/TestHarness.h"

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <map>

namespace {

struct Size {
    const char *name;
    int contacts;    // all of them, the downline's included
    int direct;      // the big sponsor's direct contacts
    int sponsoring;  // how many of them sponsor ten each (all when negative)
    int activities;
    int orders;
    int ledger;
};

// The big sponsor's first level holds at least as many contacts as the Relationships tab
// reads at once (128) at both sizes, and the contacts in sight sponsor ten each at both, so
// the tab does the same work at both sizes; the large one has 872 more direct contacts,
// each sponsoring ten, which the tab reads only after its first paint.
constexpr Size kSmall{"small", 1000, 128, 16, 10000, 2000, 1000};
constexpr Size kLarge{"large", 100000, 1000, -1, 1000000, 200000, 100000};

// The preferences of a seller who uses every goal and the network pages.
constexpr const char *kIni =
    "[Preferences]\nUseNetwork=Yes\nGoalsSet=Yes\nUsePhoneCalls=Yes\nUseFaceContacts=Yes\nUseParties=Yes\n"
    "UseProductDeliveries=Yes\nUseProductMailings=Yes\nUseReferrals=Yes\nUseOtherA1=Yes\nUseOtherA2=Yes\n"
    "UseOtherA3=Yes\nOtherActivity1Name=A\nOtherActivity2Name=B\nOtherActivity3Name=C\nUseNewProspects=Yes\n"
    "UseNewCustomers=Yes\nUseNewAssociates=Yes\nUseSalesClosed=Yes\nUseContractsSigned=Yes\nUseOtherI1=Yes\n"
    "UseOtherI2=Yes\nUseOtherI3=Yes\nUseOtherI4=Yes\nOtherIndicator1Name=D\nOtherIndicator2Name=E\n"
    "OtherIndicator3Name=F\nOtherIndicator4Name=G\nPhoneGoal=60\nFaceGoal=12\nTotalRevenue=Yes\n"
    "RevenueGoal=1000\nCommissionRate=20\n";

// No network peer of the installation is reachable from a benchmark.
constexpr const char *kInstallIni =
    "[update]\nserver=http://127.0.0.1:9\n[web]\nsite=http://127.0.0.1:9\n[mail]\nhost=127.0.0.1\nport=9\n"
    "fallback_port=9\n";

void writeFile(const QString &path, const char *text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

double seconds(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

// Builds the program folder of one size, in one transaction, unless a complete one is there.
void ensureDatabase(const QString &folder, const Size &size)
{
    const QString done = folder + QStringLiteral(".complete");
    QFile kept(done);
    if (kept.open(QIODevice::ReadOnly)) {
        std::printf("%s: kept database in %s (%s)\n", size.name, qPrintable(folder), kept.readAll().constData());
        return;
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QElapsedTimer total, step;
    total.start();
    step.start();
    CreateProgramDatabases(folder);
    writeFile(folder + QStringLiteral("install.ini"), kInstallIni);
    writeFile(folder + QStringLiteral("vrn.ini"), kIni);
    auto progress = [&](const char *what) {
        std::printf("%s: %-50s %7.1f s\n", size.name, what, seconds(step));
        std::fflush(stdout);
        step.restart();
    };
    {
        Tdm tdm;
        tdm.Connect(folder + QStringLiteral("data/five.add"));
        tdm.OpenTables();
        Connection &c = tdm.AdsConnection1;
        TransactionGuard guard(c);
        const int downline = 1 + size.direct + 10 * (size.sponsoring < 0 ? size.direct : size.sponsoring);
        FixtureOptions contacts;
        contacts.contacts = size.contacts - downline;
        FillContacts(tdm, contacts);
        progress("contacts, profiles, groups, sponsors");
        AddDownline(tdm, size.direct, 10, size.sponsoring);
        // A small group of 25 contacts spread over the list. Its members (2, 2 + N/25, ...)
        // have the same shape at both sizes: ten activities, none open, none a note, two
        // orders. Members 1 + i * N/25 gave the group's first contact ten open activities at
        // the large size and none at the small one, so switching to the group filled the
        // Activities tab at one size only.
        c.run(QStringLiteral("INSERT INTO groups (id, name) VALUES (3, 'Book Club')"));
        c.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
                             "INSERT INTO groupmembers (group_id, contact_id) SELECT 3, 2 + i * %1 FROM n")
                  .arg(size.contacts / 25));
        progress("downline and the group 'Book Club'");
        HistoryOptions history;
        history.contacts = size.contacts;
        history.activities = size.activities;
        history.orders = size.orders;
        history.ledger = size.ledger;
        AddHistory(tdm, history);
        AddBusyContacts(tdm, {5, 6}, history.today);
        progress("activities, items, orders, ledger");
        guard.commit();
        tdm.UpdateLastValues();
        progress("commit");
    }
    const QByteArray built = QStringLiteral("built in %1 s").arg(seconds(total), 0, 'f', 1).toUtf8();
    writeFile(done, built.constData());
    std::printf("%s: database %s\n", size.name, built.constData());
    std::fflush(stdout);
}

struct Row {
    double cpu = -1, wall = -1;
};
using Table = std::map<QString, Row>;

// Runs the steps of one size in a child process of this program (fresh caches, its own peak
// memory) and reads its lines "step<TAB>cpu<TAB>wall".
Table runSize(const QString &program, const QString &folder, QStringList &order, QString &peaks)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("steps"), folder});
    child.waitForFinished(-1);
    Table table;
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 2)  // "what<TAB>MB": the peak memory of the steps and of a start-up
            peaks += QStringLiteral("%1%2 %3 MB").arg(peaks.isEmpty() ? QString() : QStringLiteral(", "), f[0], f[1]);
        if (f.size() != 3)
            continue;
        if (!order.contains(f[0]))
            order << f[0];
        table[f[0]] = {f[1].toDouble(), f[2].toDouble()};
    }
    if (child.exitCode() != 0)
        std::printf("the steps on %s ended with exit code %d\n", qPrintable(folder), child.exitCode());
    return table;
}

void printTable(const QStringList &order, const Table &small, const Table &large, const QString peaks[2])
{
    std::printf("\n%-58s | %9s | %9s | %9s | %9s | %6s | %s\n", "step", "small cpu", "small wall", "large cpu",
                "large wall", "ratio", "meets");
    std::printf("%s\n", QString(58 + 4 * 12 + 9 + 12, QLatin1Char('-')).toLatin1().constData());
    auto cell = [](const Table &t, const QString &step, bool cpu) {
        auto it = t.find(step);
        if (it == t.end() || (cpu ? it->second.cpu : it->second.wall) < 0)
            return QStringLiteral("-");
        return QString::number(cpu ? it->second.cpu : it->second.wall, 'f', 2);
    };
    for (const QString &step : order) {
        QString ratio = QStringLiteral("-"), meets = QStringLiteral("-");
        auto s = small.find(step), l = large.find(step);
        // The floor (a paint with nothing changed) is there to read the others by, not a step.
        const bool floor = step.startsWith(QLatin1String("paint of"));
        if (s != small.end() && l != large.end() && s->second.cpu > 0 && l->second.cpu >= 0) {
            const double r = l->second.cpu / s->second.cpu;
            ratio = QString::number(r, 'f', 2);
            // Start-up has its own bound (half a second); every other step one frame.
            const bool startUp = step.startsWith(QLatin1String("start-up"));
            const bool inTime = startUp ? l->second.cpu <= 500 : l->second.cpu <= 16;
            if (!floor)
                meets = inTime && (startUp || r <= 1.2) ? QStringLiteral("yes") : QStringLiteral("NO");
        }
        std::printf("%-58s | %9s | %9s | %9s | %9s | %6s | %s\n", qPrintable(step), qPrintable(cell(small, step, true)),
                    qPrintable(cell(small, step, false)), qPrintable(cell(large, step, true)),
                    qPrintable(cell(large, step, false)), qPrintable(ratio), qPrintable(meets));
    }
    std::printf("peak memory: small: %s; large: %s\n", qPrintable(peaks[0]), qPrintable(peaks[1]));
    std::printf("times in ms; ratio = large/small processor time; meets = at most 16 ms of processor time at the "
                "large size and ratio <= 1.2 (start-up: at most 500 ms)\n");
}

int usage()
{
    std::fprintf(stderr, "usage: bench_interactive FOLDER [small|large|both]\n"
                         "       bench_interactive group PROGRAM_FOLDER [TIMES]\n"
                         "       bench_interactive sql group [TIMES]\n");
    return 2;
}

}  // namespace

// The offscreen platform's notes about window hints it ignores would bury the table.
void dropPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("propagateSizeHints")) || text.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropPlatformNotes);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The number of repetitions of the group load (and of its statement for the shell).
    const int times = argc == 4 ? std::atoi(argv[3]) : 1;
    if (mode == QLatin1String("sql") && (argc == 3 || argc == 4) && times > 0) {
        std::printf("%s", GroupQueryForShell(times).constData());
        return 0;
    }
    if (mode == QLatin1String("group") && (argc == 3 || argc == 4) && times > 0) {
        QCoreApplication app(argc, argv);
        return LoadGroupAll(QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/'), times);
    }
    QApplication app(argc, argv);
    if (mode == QLatin1String("steps") && argc == 3)
        return RunSteps(QString::fromLocal8Bit(argv[2]), QCoreApplication::applicationFilePath());
    if (mode == QLatin1String("startup") && argc == 4)
        return RunStartUp(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toLongLong());
    if (argc < 2 || argc > 3 || mode.startsWith(QLatin1Char('-')))
        return usage();
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("both");
    if (which != QLatin1String("small") && which != QLatin1String("large") && which != QLatin1String("both"))
        return usage();
    const QString root = QDir(mode).absolutePath() + QLatin1Char('/');
    QList<const Size *> sizes;
    if (which != QLatin1String("large"))
        sizes << &kSmall;
    if (which != QLatin1String("small"))
        sizes << &kLarge;
    try {
        for (const Size *s : sizes)
            ensureDatabase(root + QLatin1String(s->name) + QLatin1Char('/'), *s);
    } catch (const DbError &e) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot build the database: %s\n", e.what());
        return 1;
    }
    QStringList order;
    Table tables[2];
    QString peaks[2];
    for (const Size *s : sizes) {
        const int i = s == &kSmall ? 0 : 1;
        tables[i] = runSize(QCoreApplication::applicationFilePath(), root + QLatin1String(s->name) + QLatin1Char('/'),
                            order, peaks[i]);
    }
    printTable(order, tables[0], tables[1], peaks);
    return 0;
}

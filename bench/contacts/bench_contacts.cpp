// Prints what opening each record dialog costs: the contact editor (opened on a contact and
// saved with a field changed), the Relationships tree of a sponsor with 1,000 direct and
// 10,000 second-level contacts, the order editor on a stored order, and the activity, note
// and deadline editors on stored rows. Each figure is the median over repeated openings of
// the processor time and the wall time from the call until the dialog's event loop runs.
//
// Sizes: for n further generated contacts the database also holds 10 * n activities and
// 2 * n orders (the shared history generator) (so 100,000 gives 1,000,000 activities and 200,000
// orders). Default sizes 1,000 and 100,000; others may be given as arguments. With
// -cache <folder> the generated databases are kept there and reused by later runs.
#include "activities/ActivityEditors.h"
#include "bench/common/BenchData.h"
#include "data/DataModuleUnit.h"
#include "tests/support/Widgets.h"
#include "tests/support/Fixture.h"
#include "transactions/FrmAddEditOrderUnit.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmDeadlineUnit.h"
#include "activities/FrmEditActionUnit.h"
#include "contacts/FrmEditRecordUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "contacts/RelationshipsTab.h"
#include "tests/support/TestHarness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {

// This is a high-water mark in kilobytes on Linux. It never falls within the process, so the
// figure for a later size also covers the sizes run before it.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Sample {
    double cpu = 0, wall = 0;
};

struct Figure {
    double cpu = 0, wall = 0;
};

Figure median(QVector<Sample> samples)
{
    auto mid = [&samples](auto key) {
        std::sort(samples.begin(), samples.end(), [key](const Sample &a, const Sample &b) { return key(a) < key(b); });
        return key(samples[samples.size() / 2]);
    };
    Figure f;
    f.cpu = mid([](const Sample &s) { return s.cpu; });
    f.wall = mid([](const Sample &s) { return s.wall; });
    return f;
}

// The time from open() until the dialog's event loop first runs; close() then ends it.
// open() returns when the dialog has closed.
Sample timeDialog(QObject *context, const std::function<void()> &open, const std::function<void()> &close)
{
    Sample s;
    QElapsedTimer timer;
    double cpuStart = 0;
    QTimer::singleShot(0, context, [&] {
        s.cpu = cpuMs() - cpuStart;
        s.wall = double(timer.nsecsElapsed()) / 1e6;
        close();
    });
    cpuStart = cpuMs();
    timer.start();
    open();
    return s;
}

void closeModal()
{
    if (QWidget *w = QApplication::activeModalWidget())
        if (auto *b = w->findChild<QPushButton *>(QStringLiteral("bb_cancel")))
            b->click();
}

// Deadlines, which the shared history leaves out.
void AddDeadlines(Tdm &dm)
{
    Query(dm.AdsConnection1)
        .executeScript(QStringLiteral(
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200) "
            "INSERT INTO deadline (id, dstatus_id, date, description, note) "
            "SELECT i, 1 + i % 3, date('2026-01-01', '+' || i || ' days'), 'Deadline ' || i, '' FROM k"));
}

// The ids of rows spread over a table: row k * (count / n) for k = 0 .. n - 1.
QList<int> spread(Tdm &dm, const QString &table, const QString &where, int n)
{
    QList<int> ids;
    QSqlQuery all = dm.AdsConnection1.run(QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY id").arg(table, where));
    QList<int> every;
    while (all.next())
        every.append(all.value(0).toInt());
    for (int k = 0; k < n && !every.isEmpty(); ++k)
        ids.append(every.at(qsizetype(k) * every.size() / n));
    return ids;
}

void bench(int contacts, const QString &cache)
{
    TestProgram program;
    const QString cached =
        cache.isEmpty() ? QString() : cache + QStringLiteral("/bench_contacts_v2_%1.add").arg(contacts);
    if (!cached.isEmpty() && QFile::exists(cached)) {
        QFile::remove(program.databasePath());
        QFile::copy(cached, program.databasePath());
    }
    Tdm &dm = program.openDm();
    if (dm.CountContacts() < contacts) {
        FixtureOptions options;
        options.contacts = contacts;
        FillContacts(dm, options);
        AddDownline(dm, 1000, 10);  // 1,000 direct contacts, each sponsoring 10
        HistoryOptions history;
        history.contacts = contacts;
        history.activities = 10 * contacts;
        history.orders = 2 * contacts;
        AddHistory(dm, history);
        AddDeadlines(dm);
        dm.UpdateLastValues();
        if (!cached.isEmpty()) {
            QDir().mkpath(cache);
            dm.AdsConnection1.run(QStringLiteral("VACUUM INTO ?"), {cached});
        }
    }
    // The downline's sponsor is the generated contact named Down<id> without a sponsor.
    Query q(dm.AdsConnection1);
    q.setSql(QStringLiteral("SELECT MIN(id) FROM people WHERE c1_lname LIKE 'Down%' AND sponsor_id = 0"));
    q.open();
    const int sponsor = q.value(0).toInt();
    dm.dmTPeople.refresh();

    Prefs = new TPrefs;
    Prefs->Set(QStringLiteral("UseNetwork"), QStringLiteral("Yes"));
    Prefs->Set(QStringLiteral("SponsorTitle"), QStringLiteral("Referrer"));
    Prefs->Set(QStringLiteral("UseInvoices"), QStringLiteral("Yes"));

    const int runs = 7;
    QVector<Sample> open, save, tree, order, action, note, deadline;
    {
        TFrmEditRecord editor(dm, *Prefs);
        for (int run = 0; run < runs; ++run) {
            // Contacts with a sponsor spread over the whole table, ending with a second-level
            // contact of the downline (its sponsor sorts late in the list).
            const int id = run == runs - 1 ? sponsor + 2 : 1 + run * (contacts / runs);
            QElapsedTimer total;
            total.start();
            const double cpuStart = cpuMs();
            const Sample s = timeDialog(
                &editor, [&] { editor.EditContact(id); },
                [&] {
                    QLineEdit *city = editor.edit(QStringLiteral("home_city"));
                    city->setText(QStringLiteral("City %1").arg(run));
                    Q_EMIT city->textEdited(city->text());
                    child<QPushButton>(&editor, "bb_ok")->click();
                });
            open.append(s);
            save.append({cpuMs() - cpuStart - s.cpu, double(total.nsecsElapsed()) / 1e6 - s.wall});
        }
    }
    {
        TRelationshipsTab tab(dm);
        tab.resize(800, 500);
        tab.show();
        for (int run = 0; run < runs; ++run) {
            tab.contactChanged(sponsor, false);
            QElapsedTimer timer;
            const double c = cpuMs();
            timer.start();
            tab.BuildTree();
            tree.append({cpuMs() - c, double(timer.nsecsElapsed()) / 1e6});
        }
    }
    const QList<int> orders = spread(dm, QStringLiteral("orders"), QStringLiteral("1"), runs);
    const QList<int> openIds = spread(dm, QStringLiteral("tickle"), QStringLiteral("completed = 0"), runs);
    const QList<int> noteIds = spread(dm, QStringLiteral("tickle"), QStringLiteral("completed = 1"), runs);
    for (int run = 0; run < runs; ++run) {
        const int orderId = orders.value(run);
        TFrmAddEditOrder *editor = nullptr;
        order.append(timeDialog(
            qApp,
            [&] {
                TFrmAddEditOrder dialog(dm, *Prefs);
                editor = &dialog;
                dialog.EditOrder(orderId);
            },
            [&] { editor->findChild<QPushButton *>(QStringLiteral("bb_cancel"))->click(); }));
    }
    dm.SelectContact(1);
    for (int run = 0; run < runs; ++run) {
        action.append(timeDialog(
            qApp, [&] { FrmEditAction(dm)->EditActivity(openIds.value(run)); }, closeModal));
        note.append(timeDialog(
            qApp, [&] { FrmAddNote(dm)->EditNote(noteIds.value(run)); }, closeModal));
        deadline.append(timeDialog(
            qApp, [&] { TFrmDeadline(dm, nullptr).EditDeadline(1 + run * 20); }, closeModal));
    }
    FreeActivityEditors();
    delete Prefs;
    Prefs = nullptr;

    auto line = [contacts](const char *what, const QVector<Sample> &samples) {
        const Figure f = median(samples);
        std::printf("%7d  %-22s cpu %8.2f ms  wall %8.2f ms\n", contacts, what, f.cpu, f.wall);
    };
    line("contact editor open", open);
    line("contact editor save", save);
    line("relationships tree", tree);
    line("order editor open", order);
    line("activity editor open", action);
    line("note editor open", note);
    line("deadline editor open", deadline);
    std::printf("%7d  peak %ld MB\n", contacts, peakRssKb() / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> sizes;
    QString cache;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("-cache") && i + 1 < argc)
            cache = QString::fromLocal8Bit(argv[++i]);
        else
            sizes.append(arg.toInt());
    }
    if (sizes.isEmpty())
        sizes = {1000, 100000};
    for (int n : sizes)
        bench(n, cache);
    return 0;
}

// Prints what opening each record dialog costs: the contact editor (opened on a contact and
// saved with a field changed), the Relationships tree of a sponsor with 1,000 direct and
// 10,000 second-level contacts, the order editor on a stored order, and the activity, note
// and deadline editors on stored rows. Each figure is the median over repeated openings of
// the processor time and the wall time from the call until the dialog's event loop runs.
//
// Sizes: for n further generated contacts the database also holds 10 * n activities and
// 2 * n orders of two lines each (so 100,000 gives 1,000,000 activities and 200,000
// orders). Default sizes 1,000 and 100,000; others may be given as arguments. With
// -cache <folder> the generated databases are kept there and reused by later runs.
#include "ActivityEditors.h"
#include "DataModuleUnit.h"
#include "Fixture.h"
#include "FrmAddEditOrderUnit.h"
#include "FrmAddNoteUnit.h"
#include "FrmDeadlineUnit.h"
#include "FrmEditActionUnit.h"
#include "FrmEditRecordUnit.h"
#include "GlobalsUnit.h"
#include "Prefs.h"
#include "RelationshipsTab.h"
#include "TestHarness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {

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

// The sponsor (the next free id) with 1,000 direct contacts, each sponsoring 10.
int AddDownline(Tdm &dm)
{
    Query q(dm.AdsConnection1);
    q.setSql(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM people"));
    q.open();
    const int sponsor = q.value(0).toInt() + 1;
    TransactionGuard guard(dm.AdsConnection1);
    int id = sponsor;
    auto add = [&](int sponsorOf) {
        dm.AdsConnection1.run(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) VALUES (?, ?, ?, ?)"),
                              {id, QStringLiteral("F%1").arg(id), QStringLiteral("Down%1").arg(id), sponsorOf});
        dm.AdsConnection1.run(QStringLiteral("INSERT INTO groupmembers (contact_id, group_id) VALUES (?, 0)"), {id});
        return id++;
    };
    add(0);
    for (int d = 0; d < 1000; ++d) {
        const int direct = add(sponsor);
        for (int e = 0; e < 10; ++e)
            add(direct);
    }
    guard.commit();
    return sponsor;
}

// Activities, notes, deadlines, items and orders in proportion to the contacts.
void AddHistory(Tdm &dm, int contacts)
{
    TransactionGuard guard(dm.AdsConnection1);
    const QString n = QString::number(contacts);
    const QString script = QStringLiteral(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1 * 10) "
        "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, note, useTime) "
        "SELECT i, 1 + i % %1, 1 + i % 8, i % 3 <> 0, i % 50 = 0, "
        "date('2016-01-01', '+' || (i % 3650) || ' days'), "
        "CASE WHEN i % 3 <> 0 THEN date('2016-01-01', '+' || (i % 3650) || ' days') END, "
        "'Note ' || i, 0 FROM k;"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20) "
        "INSERT INTO item (id, name, sku, description, defaultprice) "
        "SELECT i, 'Item ' || i, 'SKU' || i, 'Description ' || i, i * 1.25 FROM k;"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1 * 2) "
        "INSERT INTO orders (id, contact_id, date, invoice, tax, shipping, discount, total) "
        "SELECT i, 1 + i % %1, date('2016-01-01', '+' || (i % 3650) || ' days'), 'INV' || i, 1, 2, 0, 13.5 FROM k;"
        "INSERT INTO order_item (order_id, item_id, qty, price, line) SELECT id, 1 + id % 20, 2, 3.25, 1 FROM orders;"
        "INSERT INTO order_item (order_id, item_id, qty, price, line) SELECT id, 1 + (id + 7) % 20, 1, 4, 2 FROM orders;"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200) "
        "INSERT INTO deadline (id, dstatus_id, date, description, note) "
        "SELECT i, 1 + i % 3, date('2026-01-01', '+' || i || ' days'), 'Deadline ' || i, '' FROM k;")
                               .arg(n);
    Query(dm.AdsConnection1).executeScript(script);
    guard.commit();
}

void bench(int contacts, const QString &cache)
{
    TestProgram program;
    const QString cached = cache.isEmpty() ? QString() : cache + QStringLiteral("/bench_contacts_%1.add").arg(contacts);
    if (!cached.isEmpty() && QFile::exists(cached)) {
        QFile::remove(program.databasePath());
        QFile::copy(cached, program.databasePath());
    }
    Tdm &dm = program.openDm();
    if (dm.CountContacts() < contacts) {
        FixtureOptions options;
        options.contacts = contacts;
        FillContacts(dm, options);
        AddDownline(dm);
        AddHistory(dm, contacts);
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
        TFrmEditRecord editor;
        for (int run = 0; run < runs; ++run) {
            // Contacts with a sponsor spread over the whole table, ending with a second-level
            // contact of the downline (its sponsor sorts late in the list).
            const int id = run == runs - 1 ? sponsor + 2 : 1 + run * (contacts / runs);
            QElapsedTimer total;
            total.start();
            const Sample s = timeDialog(
                &editor, [&] { editor.EditContact(id); },
                [&] {
                    QLineEdit *city = editor.edit(QStringLiteral("home_city"));
                    city->setText(QStringLiteral("City %1").arg(run));
                    Q_EMIT city->textEdited(city->text());
                    editor.bb_ok->click();
                });
            open.append(s);
            save.append({0, double(total.nsecsElapsed()) / 1e6 - s.wall});
        }
    }
    {
        TRelationshipsTab tab;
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
    for (int run = 0; run < runs; ++run) {
        const int orderId = 1 + run * (2 * contacts / runs);
        TFrmAddEditOrder *editor = nullptr;
        order.append(timeDialog(
            qApp,
            [&] {
                TFrmAddEditOrder dialog;
                editor = &dialog;
                dialog.EditOrder(orderId);
            },
            [&] { editor->bb_cancel->click(); }));
    }
    dm.SelectContact(1);
    for (int run = 0; run < runs; ++run) {
        const int tickleId = 3 * (1 + run * (3 * contacts / runs));  // open activities (i % 3 = 0)
        action.append(timeDialog(qApp, [&] { FrmEditAction()->EditActivity(tickleId); }, closeModal));
        note.append(timeDialog(qApp, [&] { FrmAddNote()->EditNote(tickleId + 1); }, closeModal));
        deadline.append(timeDialog(
            qApp, [&] { TFrmDeadline(nullptr).EditDeadline(1 + run * 20); }, closeModal));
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

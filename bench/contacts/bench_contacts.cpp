// Prints the time to open the contact editor on a contact and save it (a field changed,
// OK pressed), and the time to build the Relationships tree of a sponsor with 1,000 direct
// and 10,000 second-level contacts, on databases that hold 1,000, 10,000 and 100,000
// further generated contacts (or the sizes given as arguments).
#include "BenchData.h"
#include "DataModuleUnit.h"
#include "Fixture.h"
#include "FrmEditRecordUnit.h"
#include "GlobalsUnit.h"
#include "Prefs.h"
#include "RelationshipsTab.h"
#include "TestHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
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

void bench(int contacts)
{
    TestProgram program;
    Tdm &dm = program.openDm();
    FixtureOptions options;
    options.contacts = contacts;
    FillContacts(dm, options);
    const int sponsor = AddDownline(dm, 1000, 10);  // 1,000 direct contacts, each sponsoring 10
    // AddDownline inserts with its own queries, not through dmTPeople, so the data module is
    // brought up to date before the editor and the tab use it.
    dm.UpdateLastValues();
    dm.dmTPeople.refresh();

    Prefs = new TPrefs;
    Prefs->Set(QStringLiteral("UseNetwork"), QStringLiteral("Yes"));
    Prefs->Set(QStringLiteral("SponsorTitle"), QStringLiteral("Referrer"));

    const int runs = 5;
    double openMs = 0, saveMs = 0;
    {
        // One editor serves all the runs, which keeps its construction out of the opening time.
        TFrmEditRecord editor;
        for (int run = 0; run < runs; ++run) {
            // Spreads the runs over the generated contacts: 1,000 contacts give ids 1, 201, 401,
            // 601 and 801.
            const int id = 1 + run * (contacts / runs);
            QElapsedTimer timer;
            qint64 opened = 0;
            // Queued before EditContact is called and run by the event loop once the editor is up.
            // The time until then counts as opening; the rest, up to the return of EditContact,
            // counts as saving.
            QTimer::singleShot(0, &editor, [&] {
                opened = timer.nsecsElapsed();
                QLineEdit *city = editor.edit(QStringLiteral("home_city"));
                city->setText(QStringLiteral("City %1").arg(run));
                // setText does not emit textEdited, so the signal is sent by hand to make the
                // change look typed.
                Q_EMIT city->textEdited(city->text());
                editor.bb_ok->click();
            });
            timer.start();
            editor.EditContact(id);
            openMs += double(opened) / 1e6;
            saveMs += double(timer.nsecsElapsed() - opened) / 1e6;
        }
    }

    double treeMs = 0;
    int nodes = 0;
    {
        TRelationshipsTab tab;
        tab.contactChanged(sponsor, false);
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            tab.BuildTree();
            treeMs += double(timer.nsecsElapsed()) / 1e6;
        }
        treeMs /= 3;
        QTreeWidgetItem *root = tab.TreeView1->topLevelItem(0);
        // The root, its direct contacts and their contacts are counted, two levels being all that
        // AddDownline makes: 1 + 1,000 + 10,000 = 11,001.
        nodes = 1 + root->childCount();
        for (int i = 0; i < root->childCount(); ++i)
            nodes += root->child(i)->childCount();
    }
    // The editor and the tab have gone out of scope by now, so neither outlives the preferences.
    // The next size makes its own.
    delete Prefs;
    Prefs = nullptr;

    std::printf("%7d + 11001 contacts  editor open %8.1f ms  save %6.1f ms  tree %8.1f ms (%d nodes)  peak %ld MB\n",
                contacts, openMs / runs, saveMs / runs, treeMs, nodes, peakRssKb() / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> sizes{1000, 10000, 100000};
    if (argc > 1) {
        // Sizes given as arguments replace the whole default list instead of adding to it.
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    }
    for (int n : sizes)
        bench(n);
    return 0;
}

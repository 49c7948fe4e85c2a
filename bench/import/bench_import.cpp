// Staging and importing 10,000 vCards and 100,000 CSV rows into a database of 100,000
// contacts, and checking and undoing the large run: the time of each step (wall clock and
// processor) and the peak memory.
// Arguments: [vcards] [csv rows] [database contacts] [options...]
// (defaults 10000 100000 100000). The option "without-tickler-counts" drops the triggers that
// keep the tickler's day and orphan counts before the imports, to set the figures beside a
// run without them (the counts are then left wrong: for the figure only). The option
// "with-field-order" orders a search by the home city first, so that the imports keep that
// field's sort keys as a user's database does once a search was ordered by a field.
#include "data/DataModuleUnit.h"
#include "data/DerivedTables.h"
#include "import/DmImportUnit.h"
#include "data/FieldOrder.h"
#include "tests/support/Fixture.h"
#include "import/ImportStaging.h"
#include "import/ImportUndo.h"
#include "app/IniFile.h"
#include "import/OutLookTools.h"
#include "tests/support/TestHarness.h"
#include "import/WindowsAddressBook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

namespace {

// Kilobytes on Linux, and the highest value so far: it never falls, so a later step's figure
// includes the peak of the earlier ones.
long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Measures from its construction to the end of the enclosing block, where the destructor prints
// the line. Work that should not count has to stand outside that block, and a result needed later
// has to be declared before it.
class Step {
public:
    explicit Step(const char *name) : m_name(name), m_cpu(std::clock()) { m_timer.start(); }
    ~Step()
    {
        std::printf("%-44s %8.2f s wall %8.2f s cpu   peak %7ld MB\n", m_name, m_timer.elapsed() / 1000.0,
                    double(std::clock() - m_cpu) / CLOCKS_PER_SEC, PeakKb() / 1024);
        std::fflush(stdout);
    }

private:
    // Kept as a pointer without a copy, so pass a literal or other text that lives as long as the
    // step.
    const char *m_name;
    std::clock_t m_cpu;
    QElapsedTimer m_timer;
};

// The numbers 1 to n, which are the names of the staged sections, so that a run imports every
// staged row. With n = 0 the list is empty.
QList<int> AllSections(int n)
{
    QList<int> list;
    for (int i = 1; i <= n; ++i)
        list.append(i);
    return list;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int vcards = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int csvRows = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int contacts = argc > 3 ? std::atoi(argv[3]) : 100000;
    bool withoutTicklerCounts = false, withFieldOrder = false;
    // Options are looked for only from the fourth argument on, so the three numbers must be given
    // before them. An unknown word is ignored.
    for (int i = 4; i < argc; ++i) {
        withoutTicklerCounts = withoutTicklerCounts || std::strcmp(argv[i], "without-tickler-counts") == 0;
        withFieldOrder = withFieldOrder || std::strcmp(argv[i], "with-field-order") == 0;
    }

    TestProgram program;
    {
        Step s("fill the database");
        FixtureOptions o;
        o.contacts = contacts;
        FillContacts(program.openDm(), o);
    }
    // Done after the fill and before the imports, so the triggers still run for the generated
    // contacts and only the imports go without them.
    if (withoutTicklerCounts) {
        for (const DerivedTable &derived : DerivedTables())
            if (std::strcmp(derived.table, "occasioncounts") == 0 || std::strcmp(derived.table, "orphancounts") == 0)
                for (const QString &trigger : derived.triggers)
                    program.openDm().AdsConnection1.run(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
        std::printf("the tickler's count triggers dropped\n");
    }
    if (withFieldOrder) {
        Step s("order by the home city (every key made)");
        // The same expression is passed again after the CSV import. The two texts must stay alike
        // for that later step to measure the order prepared here.
        RefreshFieldOrder(program.openDm().AdsConnection1, QStringLiteral("people.\"home_city\""));
    }
    const QString vcf = program.folder() + QStringLiteral("book.vcf");
    const QString csv = program.folder() + QStringLiteral("contacts.csv");
    {
        // Both files are local to this block so that they are closed, and their buffers written
        // out, before their sizes are printed and the readers open them.
        QFile f(vcf);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < vcards; ++i)
            f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family%1;Given%1;;;\r\nFN:Given%1 Family%1\r\n"
                                   "EMAIL;TYPE=INTERNET:person%1@example.org\r\nTEL;TYPE=HOME:555-%1\r\n"
                                   "ADR;TYPE=HOME:;;%1 Main Street;Springfield;IL;62701;USA\r\nORG:Company %1\r\n"
                                   "NOTE:A note that is long enough to be folded over more than one line of the \r\n "
                                   "file, as exporters do.\r\n"
                                   "END:VCARD\r\n")
                        .arg(i)
                        .toUtf8());
        QFile c(csv);
        c.open(QIODevice::WriteOnly);
        c.write("First Name,Middle Name,Last Name,E-mail Address,Home Street,Home City,Home State,Home Postal Code,"
                "Home Phone,Mobile Phone,Company,Business Phone\r\n");
        // The street holds a line break and the company a comma, both inside quotes, so the reader
        // has to handle quoted fields: one record covers two lines of the file. The twelve values
        // follow the order of the header.
        for (int i = 0; i < csvRows; ++i)
            c.write(
                QStringLiteral("Given%1,M,Family%1,p%1@example.org,\"%1 Main Street\r\nApt 2\",Springfield,IL,62701,"
                               "555-%1,556-%1,\"Company, %1\",557-%1\r\n")
                    .arg(i)
                    .toUtf8());
    }
    std::printf("database %d contacts; %d vCards (%lld KB), %d CSV rows (%lld KB)\n", contacts, vcards,
                QFile(vcf).size() / 1024, csvRows, QFile(csv).size() / 1024);

    TdmImport store(program.databasePath());
    TKeyList emails, lastNames;
    {
        Step s("load the duplicate keys");
        // The keys are read once, before either import. The CSV status step therefore compares
        // with the contacts of the filled database and not with those the vCard run added,
        // although both files use the names Given0 Family0 and so on.
        store.LoadEmailKeys(emails);
        store.LoadLastNameKeys(lastNames);
    }
    // Looks up the status of rows 1 to n as staged, from first name, last name and home address,
    // and counts the ready ones. The callers drop the count; they want only the time of the pass.
    auto statuses = [&](TIniFile &ini, int n) {
        int ready = 0;
        for (int i = 1; i <= n; ++i) {
            const QString sec = QString::number(i);
            if (ImportStatus(ini.ReadString(sec, QStringLiteral("c1_fname"), {}),
                             ini.ReadString(sec, QStringLiteral("c1_lname"), {}),
                             ini.ReadString(sec, QStringLiteral("home_email"), {}), emails, lastNames)
                == isReady)
                ++ready;
        }
        return ready;
    };

    // One staging file serves both imports, so each clears it before staging. Otherwise sections
    // of the longer run would remain beyond the last row of a shorter one.
    TIniFile ini(program.folder() + QStringLiteral("tempVRN.ini"));
    int rows = 0;
    {
        Step s("vCards: read and stage");
        TWinAddressBook wab;
        wab.fileName = vcf;
        wab.loadFile();
        ini.Clear();
        // The row number goes in as the first free section and comes back as the next free one:
        // 10000 staged cards leave 10001, hence the subtraction for the count.
        int row = 1;
        RetrieveWab(wab, ini, row, {});
        rows = row - 1;
    }
    {
        Step s("vCards: status of every row");
        statuses(ini, rows);
    }
    {
        Step s("vCards: import (one transaction)");
        // The section list depends on rows from the staging step, so the steps have to keep this
        // order.
        store.ImportRun(AllSections(rows), ini, QStringLiteral("Imported vCards"));
    }
    {
        Step s("CSV: read and stage");
        TOutlookConnect outlook;
        outlook.fileName = csv;
        outlook.setConnected(true);
        ini.Clear();
        int row = 1;
        RetrieveOutlook(outlook, ini, row, {});
        rows = row - 1;
    }
    {
        Step s("CSV: status of every row");
        statuses(ini, rows);
    }
    // Declared outside the steps because the check and the undo, each in a block of its own, both
    // need the group this import returns.
    int group = 0;
    {
        Step s("CSV: import (one transaction)");
        group = store.ImportRun(AllSections(rows), ini, QStringLiteral("Imported CSV"));
    }
    {
        Step s("CSV: check that the run can be undone");
        if (!CanUndoImport(store.AdsConnection1, group))
            std::printf("the run cannot be undone\n");
    }
    // Has to come before the undo, while the imported rows are still in the database, to show what
    // the import left for the next ordered search to do.
    if (withFieldOrder) {
        Step s("CSV: the next search in the city's order");
        RefreshFieldOrder(store.AdsConnection1, QStringLiteral("people.\"home_city\""));
    }
    std::printf("contacts now %d\n", program.openDm().CountContacts());
    {
        Step s("CSV: undo the run");
        // Takes back the CSV run only. The contacts of the vCard run stay, so the last count is
        // not the one from before the imports.
        UndoImport(store.AdsConnection1, group);
    }
    std::printf("contacts after the undo %d\n", program.openDm().CountContacts());
    return 0;
}

// The phone sync against a local radicale (reached directly, no proxy): the first sync of
// many contacts, then incremental syncs with no change, one change and 100 changes; wall
// clock and this process's processor time (the server's own time is not in it).
// Arguments: [contacts] (default 10000).
#include "data/DataModuleUnit.h"
#include "sync/SyncEngine.h"
#include "tests/support/Fixture.h"
#include "tests/support/TestHarness.h"
#include "tests/sync/DavPeers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

void Measure(const char *name, const std::function<SyncResult()> &run)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    const SyncResult r = run();
    std::printf("%-40s %8.3f s wall %8.3f s cpu   %d in, %d out%s\n", name, t.elapsed() / 1000.0,
                double(std::clock() - cpu) / CLOCKS_PER_SEC, r.in, r.out, r.ok() ? "" : "   FAILED");
    if (!r.ok())
        std::printf("  %s\n", qPrintable(r.message));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int contacts = argc > 1 ? std::atoi(argv[1]) : 10000;
    DavServer server(DavServer::Radicale, QStringLiteral("ann"), QStringLiteral("pw"));
    TestProgram program;
    Tdm &dm = program.openDm();
    FixtureOptions fill;
    fill.contacts = contacts;
    FillContacts(dm, fill);
    SyncAccount account;
    account.address = server.directBase();
    account.user = QStringLiteral("ann");
    account.databasePath = program.databasePath();
    FixedSecret secret(QStringLiteral("pw"));
    const Discovery d = Discover(account, secret);
    SyncResult made;
    account.bookUrl = CreateAddressBook(account, secret, d.homeUrl, QStringLiteral("Vantorel"), &made);
    auto sync = [&] { return RunSync(account, secret, {}); };
    auto change = [&](int n) {
        dm.AdsConnection1.run(QStringLiteral("UPDATE people SET home_city = home_city || 'x' WHERE id IN "
                                             "(SELECT id FROM people ORDER BY id LIMIT ?)"),
                              {n});
    };
    std::printf("%d contacts\n", contacts);
    Measure("first sync (all sent)", sync);
    Measure("incremental, no change", sync);
    change(1);
    Measure("incremental, 1 change", sync);
    change(100);
    Measure("incremental, 100 changes", sync);
    return 0;
}

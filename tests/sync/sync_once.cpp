// One sync run as its own process, for the test that kills it midway:
// sync_once DATABASE BOOK-URL USER PASSWORD
#include "sync/SyncEngine.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: sync_once DATABASE BOOK-URL USER PASSWORD\n");
        return 2;
    }
    SyncAccount account;
    account.databasePath = args[1];
    account.bookUrl = args[2];
    account.user = args[3];
    FixedSecret secret(args[4]);
    const SyncResult r = RunSync(account, secret, {});
    std::printf("%s\n", qPrintable(SyncSummary(r)));
    return r.ok() ? 0 : 1;
}

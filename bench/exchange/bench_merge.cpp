// Merging two contacts and undoing the merge, each contact with N orders (two lines each)
// and 4N activities, for N = 500, 2,000 and 5,000 (or the sizes given as arguments): the
// time of the merge and of its undo should grow with N, not faster.
#include "data/DataModuleUnit.h"
#include "exchange/ContactMerge.h"
#include "tests/support/TestHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Writes rows under fixed ids (contacts 2 and 3, items 1 and 2, orders from 1 up), so it needs a
// database that does not hold them yet.
void Fill(Connection &conn, int orders)
{
    TransactionGuard guard(conn);
    // The two contacts share a name, and their addresses differ only in letter case.
    conn.run(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, home_email) VALUES "
                            "(2, 'Ann', 'Lee', 'ann@x.org'), (3, 'Ann', 'Lee', 'ANN@x.org')"));
    conn.run(QStringLiteral("INSERT INTO people_x (people_id, isPrimary) VALUES (2, 1), (2, 0), (3, 1), (3, 0)"));
    conn.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 2), (0, 3)"));
    conn.run(QStringLiteral("INSERT INTO item (id, name, sku, turnrate) VALUES (1, 'Soap', 'S', 30), "
                            "(2, 'Tea', 'T', 10)"));
    // Yields i = 1 up to its one bound value, which is therefore the number of rows each insert
    // below writes.
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    // Even i go to contact 2 and odd i to contact 3, so 2N rows give each contact N orders: 1000
    // rows for N = 500.
    conn.run(series
                 + QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, total) "
                                  "SELECT i, 2 + (i % 2), date('2020-01-01', '+' || (i % 2000) || ' days'), "
                                  "'inv' || i, 10 + i % 50 FROM n"),
             {2 * orders});
    conn.run(series
                 + QStringLiteral("INSERT INTO order_item (order_id, item_id, qty, price, line) "
                                  "SELECT (i + 1) / 2, 1 + (i % 2), 1, 5, 1 + (i % 2) FROM n"),
             {4 * orders});
    // 8N rows make 4N activities for each contact, a third of them completed.
    conn.run(series
                 + QStringLiteral("INSERT INTO tickle (contact_id, tickletype_id, completed, date, note) "
                                  "SELECT 2 + (i % 2), 1 + (i % 12), i % 3 = 0, "
                                  "date('2024-01-01', '+' || (i % 700) || ' days'), 'note ' || i FROM n"),
             {8 * orders});
    guard.commit();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {500, 2000, 5000};
    std::printf("%8s %12s %10s %10s\n", "orders", "activities", "merge s", "undo s");
    for (const int n : sizes) {
        // Each size gets its own database, since Fill would otherwise insert the same ids twice.
        TestProgram program;
        Connection &conn = program.openDm().AdsConnection1;
        Fill(conn, n);
        QElapsedTimer timer;
        timer.start();
        // The returned number identifies this merge to UndoMerge below, so it has to be kept until
        // then.
        const int log = MergeContacts(conn, 2, 3, {});
        const double merge = timer.nsecsElapsed() / 1e9;
        timer.restart();
        UndoMerge(conn, log);
        const double undo = timer.nsecsElapsed() / 1e9;
        std::printf("%8d %12d %10.3f %10.3f\n", n, 4 * n, merge, undo);
        std::fflush(stdout);
    }
    return 0;
}

// The two searches of the search window on a large database, as whole processes, so that they
// can be set beside the same statement run by the sqlite3 shell on the same file.
//
//   bench_search make DIR        creates DIR/data/five.add: 100,000 contacts, 200 items,
//                                200,000 orders with 500,000 lines (once; takes a while)
//   bench_search text DIR [K]    contact search: last name contains "son", group 0
//   bench_search totals DIR [K]  transaction search: total of orders greater than 1000, group 0
//   bench_search sql text|totals [K]
//                                prints the same statement with its values written in, for
//                                sqlite3 DIR/data/five.add "$(bench_search sql text)"
// With K, the search runs K times over one connection (as a user searches again in one
// session), and the statement is printed K times, one line each.
// Each search prints the number of rows found. The shell knows nothing of the program's own
// FOLDCASE and NAMEORDER, so its contact-search statement uses UPPER and NOCASE instead (the
// same rows for ASCII names), and orders as the search does: last name, then first name, then
// contact.
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "tests/support/Fixture.h"
#include "search/SearchStore.h"
#include "tests/support/TestHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <cstdio>
#include <random>

namespace {

const char *const kTextSql =
    "SELECT people.id, people.c1_fname, people.c1_lname, people.home_addr1, people.home_addr2, people.home_city, "
    "people.home_state, people.home_zip, people.home_phone FROM people JOIN people_x ON people_x.people_id = "
    "people.id AND people_x.isPrimary = 1 WHERE people.id IN (SELECT contact_id FROM groupmembers WHERE group_id = 0) "
    "AND UPPER(people.\"c1_lname\") LIKE UPPER('%son%') ESCAPE '\\' ORDER BY people.\"c1_lname\" COLLATE NOCASE, "
    "people.\"c1_fname\" COLLATE NOCASE, people.id;";
const char *const kTotalsSql =
    "SELECT people.id, people.c1_fname, people.c1_lname, people.home_addr1, people.home_addr2, people.home_city, "
    "people.home_state, people.home_zip, ROUND(SUM(orders.total), 2) AS amount FROM people JOIN orders ON "
    "orders.contact_id = people.id WHERE people.id IN (SELECT contact_id FROM groupmembers WHERE group_id = 0) "
    "GROUP BY people.id HAVING amount > 1000.0;";

int make(const QString &dir)
{
    CreateProgramDatabases(dir);
    Tdm tdm;
    tdm.Connect(dir + QStringLiteral("/data/five.add"));
    tdm.OpenTables();
    dm = &tdm;
    FixtureOptions options;
    options.contacts = 100000;
    FillContacts(tdm, options);
    Connection &c = tdm.AdsConnection1;
    TransactionGuard guard(c);
    std::mt19937 rng(11);
    for (int i = 1; i <= 200; ++i)
        c.run(QStringLiteral(
                  "INSERT INTO item (id, name, sku, description, defaultprice, turnrate) VALUES (?, ?, ?, ?, ?, ?)"),
              {i, QStringLiteral("Item %1").arg(i), QStringLiteral("SKU-%1").arg(i),
               QStringLiteral("Item number %1").arg(i), double(1 + rng() % 5000) / 100.0, int(rng() % 4) * 30});
    QSqlQuery order(c.db());
    order.prepare(QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, total) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery line(c.db());
    line.prepare(QStringLiteral("INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (?, ?, ?, ?, ?)"));
    const QDate start(2020, 1, 1);
    int lines = 0;
    for (int o = 1; o <= 200000; ++o) {
        const int n = (o % 2 == 0) ? 2 : 3;  // 2.5 lines per order on average
        double total = 0;
        for (int l = 1; l <= n; ++l) {
            const double price = double(100 + rng() % 20000) / 100.0;
            line.addBindValue(o);
            line.addBindValue(int(1 + rng() % 200));
            line.addBindValue(1);
            line.addBindValue(price);
            line.addBindValue(l);
            line.exec();
            total += price;
            ++lines;
        }
        order.addBindValue(o);
        order.addBindValue(int(1 + rng() % 100000));
        order.addBindValue(start.addDays(int(rng() % 2500)).toString(Qt::ISODate));
        order.addBindValue(QStringLiteral("INV-%1").arg(o));
        order.addBindValue(total);
        order.exec();
    }
    guard.commit();
    tdm.UpdateLastValues();
    std::printf("made %s: 100000 contacts, 200000 orders, %d lines\n", qPrintable(dir), lines);
    return 0;
}

int search(const QString &kind, const QString &dir, int times)
{
    Tdm tdm;
    tdm.Connect(dir + QStringLiteral("/data/five.add"));
    dm = &tdm;
    SearchResult r;
    bool ok = true;
    for (int i = 0; ok && i < times; ++i) {
        // Each run as the search window makes it at Go: the fields read again, a new result.
        if (kind == QLatin1String("text")) {
            SearchField name;
            for (const SearchField &f : LoadSearchFields())
                if (f.displayName == QLatin1String("Last Name"))
                    name = f;
            ok = SearchContacts(0, name, QStringLiteral("son"), name, false, r);
        } else {
            ok = SearchTotals(0, AmountKind::Total, true, QStringLiteral("1000"), r);
        }
    }
    std::printf("%s %d rows\n", ok ? "ok" : "failed", int(r.rows.size()));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("make"))
        return make(QDir(args[2]).absolutePath());
    const int times = args.size() == 4 ? args[3].toInt() : 1;
    if ((args.size() == 3 || args.size() == 4) && times > 0 && args[1] == QLatin1String("sql")) {
        for (int i = 0; i < times; ++i)
            std::printf("%s\n", args[2] == QLatin1String("text") ? kTextSql : kTotalsSql);
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && times > 0
        && (args[1] == QLatin1String("text") || args[1] == QLatin1String("totals")))
        return search(args[1], QDir(args[2]).absolutePath(), times);
    std::fprintf(
        stderr,
        "usage: bench_search make DIR, bench_search text|totals DIR [K], or bench_search sql text|totals [K]\n");
    return 2;
}

/*
 * Adds generated rows to an open database for the benchmarks and reads their command line. One
 * filler builds a sponsor tree, one writes years of history and one loads chosen contacts with
 * current work. Each works in a single transaction, and the ids it sets itself continue from the
 * highest one in the table, so existing rows stay as they are. Nothing is random: values come from
 * row numbers and remainders, so equal starting data and arguments give equal rows. The history
 * and busy-contact fillers refer to contacts by id without creating them, so the contacts have to
 * be added first.
 */
#include "bench/common/BenchData.h"

#include "data/DataModuleUnit.h"
#include "data/Engine.h"

#include <QSqlQuery>

namespace {

// COALESCE turns the NULL of an empty table into 0, so that the next id is 1.
int maxId(const Connection &c, const char *table)
{
    QSqlQuery q = c.run(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM ") + QLatin1String(table));
    return q.next() ? q.value(0).toInt() : 0;
}

// The day 'days' before or after 'today' in the engine: date(today, '+N day').
QString dayExpr(const QString &today, const QString &days)
{
    // The days argument is an SQL expression worked out for each row, not a number. The %+d writes
    // the sign that date() expects: 3 becomes '+3 day' and -5 becomes '-5 day'.
    return QStringLiteral("date('%1', printf('%+d day', %2))").arg(today, days);
}

}  // namespace

// Adds one sponsor, the direct members below and perDirect people under each of the first
// 'sponsoring' of them; a negative value means under all. With highest id 100 and arguments 2, 2,
// 1, the sponsor is 101, the directs are 102 and 105, and 103 and 104 stand under 102. Returns the
// sponsor's id.
int AddDownline(Tdm &dm, int direct, int perDirect, int sponsoring)
{
    Connection &c = dm.AdsConnection1;
    TransactionGuard guard(c);
    const int sponsor = maxId(c, "people") + 1;
    int id = sponsor;
    QSqlQuery person(c.db());
    person.prepare(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) VALUES (?, ?, ?, ?)"));
    QSqlQuery member(c.db());
    member.prepare(QStringLiteral("INSERT INTO groupmembers (contact_id, group_id) VALUES (?, 0)"));
    // Writes the person and the membership row in group 0 with the same id, then returns that id
    // and moves on to the next.
    auto add = [&](int sponsorOf) {
        person.addBindValue(id);
        person.addBindValue(QStringLiteral("F%1").arg(id));
        person.addBindValue(QStringLiteral("Down%1").arg(id));
        person.addBindValue(sponsorOf);
        member.addBindValue(id);
        if (!person.exec() || !member.exec())
            throw DbError(QStringLiteral("cannot add the downline"), person.lastQuery());
        return id++;
    };
    // The top person has sponsor_id 0 and takes the id already held in 'sponsor'.
    add(0);
    for (int d = 0; d < direct; ++d) {
        const int first = add(sponsor);
        for (int e = 0; e < (sponsoring < 0 || d < sponsoring ? perDirect : 0); ++e)
            add(first);
    }
    guard.commit();
    return sponsor;
}

// Contacts are taken to have the ids 1 to o.contacts. The base ids are read before the first
// insert, as the later statements work out item and order ids from them.
void AddHistory(Tdm &dm, const HistoryOptions &o)
{
    Connection &c = dm.AdsConnection1;
    TransactionGuard guard(c);
    const QString today = o.today.toString(Qt::ISODate);
    const QString days = QString::number(365 * o.years);
    const QString contacts = QString::number(o.contacts);
    const QString tickleBase = QString::number(maxId(c, "tickle"));
    const QString itemBase = QString::number(maxId(c, "item"));
    const QString orderBase = QString::number(maxId(c, "orders"));
    auto series = [](int count) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(count);
    };

    // Every 200th activity is open; the others were completed on a day of the years kept,
    // every 100th of those a priority note.
    const QString past = dayExpr(today, QStringLiteral("-(i % ") + days + QLatin1Char(')'));
    // Open rows are dated from 60 days back to 364 ahead: row 200 gives 1 - 60, so 59 days ago,
    // and row 12,000 gives today. Completed rows use one day for both date and donedate. Priority
    // needs i % 100 = 1, which never meets an open row.
    c.run(series(o.activities)
          + QStringLiteral(
                "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, note, "
                "useTime, time) "
                "SELECT %1 + i, 1 + (i * 7919) % %2, 1 + i % 12, i % 200 <> 0, i % 100 = 1, "
                "CASE WHEN i % 200 = 0 THEN %3 ELSE %4 END, CASE WHEN i % 200 = 0 THEN NULL ELSE %4 END, "
                "'Note ' || i, i % 3 = 0, CASE WHEN i % 3 = 0 THEN '08:00:00' END FROM n")
                .arg(tickleBase, contacts, dayExpr(today, QStringLiteral("(i / 200) % 425 - 60")), past));

    // Dividing by 100.0 rather than 100 keeps the cents: item 1 costs 1.37.
    c.run(
        series(o.items)
        + QStringLiteral("INSERT INTO item (id, name, sku, description, defaultprice, turnrate) "
                         "SELECT %1 + i, 'Item ' || i, 'SKU-' || i, 'Item number ' || i, 1 + (i * 37 % 5000) / 100.0, "
                         "(i % 4) * 30 FROM n")
              .arg(itemBase));
    // Orders alternate between two and three lines.
    c.run(series(o.orders * 3)
          + QStringLiteral("INSERT INTO order_item (order_id, item_id, qty, price, line) "
                           "SELECT %1 + (i - 1) / 3 + 1, %2 + 1 + (i * 13) % %3, 1 + i % 2, "
                           "1 + (i * 7919 % 20000) / 100.0, (i - 1) % 3 + 1 FROM n "
                           "WHERE (i - 1) % 3 < 2 + ((i - 1) / 3 + 1) % 2")
                .arg(orderBase, itemBase)
                .arg(o.items));
    // Must run after the order lines, because the total is summed from them. Order 2, for example,
    // adds up the lines made from rows 4 and 5.
    c.run(series(o.orders)
          + QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, tax, shipping, discount, total) "
                           "SELECT %1 + i, 1 + (i * 104729) % %2, %3, 'INV-' || (%1 + i), 0, 0, 0, "
                           "(SELECT ROUND(SUM(qty * price), 2) FROM order_item WHERE order_id = %1 + i) FROM n")
                .arg(orderBase, contacts, past));
    // Since 9 is a multiple of 3, an indicator has the same amount in all its rows: indicator 4
    // gets 2.
    c.run(series(o.ledger)
          + QStringLiteral("INSERT INTO productivity (indicator_id, date, amount) SELECT i % 9, %1, 1 + i % 3 FROM n")
                .arg(past));
    guard.commit();
}

// Gives each listed contact 48 activities and 5 orders of three lines. A contact listed twice gets
// them twice.
void AddBusyContacts(Tdm &dm, const QList<int> &contacts, const QDate &today)
{
    Connection &c = dm.AdsConnection1;
    TransactionGuard guard(c);
    int tickle = maxId(c, "tickle");
    int order = maxId(c, "orders");
    // At least 1, so that the remainder taken for the item id below never divides by zero when
    // there are no items.
    const int item = qMax(1, maxId(c, "item"));
    auto day = [&today](int offset) { return today.addDays(offset).toString(Qt::ISODate); };
    for (int contact : contacts) {
        for (int i = 0; i < 15; ++i)  // open, from five days overdue to nine days ahead
            c.run(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, note) "
                                 "VALUES (?, ?, ?, 0, 0, ?, ?)"),
                  {++tickle, contact, 1 + i % 8, day(i - 5), QStringLiteral("Follow up %1").arg(i)});
        // The visits lie 11 days apart, from today back to 352 days ago.
        for (int i = 0; i < 33; ++i)  // completed over the last year, the first three priority notes
            c.run(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                                 "donedate, note) VALUES (?, ?, ?, 1, ?, ?, ?, ?)"),
                  {++tickle, contact, 1 + i % 12, i < 3 ? 1 : 0, day(-11 * i), day(-11 * i),
                   QStringLiteral("Talked about the catalogue, visit %1").arg(i)});
        for (int i = 0; i < 5; ++i) {
            // The id is raised before the lines are written because they refer to it; the order
            // itself follows once its total is known. The first order comes to 10 + 20 + 30 = 60,
            // the fifth to 14 + 24 + 34 = 72.
            ++order;
            double total = 0;
            for (int line = 1; line <= 3; ++line) {
                const double price = 10.0 * line + i;
                total += price;
                c.run(QStringLiteral(
                          "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (?, ?, 1, ?, ?)"),
                      {order, 1 + (i + line) % item, price, line});
            }
            c.run(QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, total) VALUES (?, ?, ?, ?, ?)"),
                  {order, contact, day(-30 * i), QStringLiteral("B-%1").arg(order), total});
        }
    }
    guard.commit();
}

// Sizes keep the order in which they were given, and text that is not a number counts as 0.
BenchArguments ReadBenchArguments(int argc, char **argv, const QList<int> &defaults)
{
    BenchArguments a;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Also steps over the value after --keep, so that it is not read as a size.
        if (arg == QLatin1String("--keep") && i + 1 < argc)
            a.keep = QString::fromLocal8Bit(argv[++i]);
        else
            a.sizes << arg.toInt();
    }
    // The defaults stand in only when no size was given; they are never added to given ones.
    if (a.sizes.isEmpty())
        a.sizes = defaults;
    return a;
}

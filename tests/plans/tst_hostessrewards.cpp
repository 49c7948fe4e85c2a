// Hostess rewards at and around the level thresholds, with no orders, with bookings and
// qualifying orders, and at the order limit.
#include "plans/HostessRewards.h"

#include <QTest>

namespace {
// Levels at $150 (10%), $300 (15%) and $500 (20%); one half-price item per booking and one
// per order of $50 or more.
HostessRule rule()
{
    HostessRule r;
    // The expected level numbers follow the thresholds in ascending order, not this list: 0 is
    // 15000, 1 is 30000 and 2 is 50000. The first figure is in cents, the second in basis points,
    // so 1500 is 15%.
    r.levels = {{30000, 1500}, {15000, 1000}, {50000, 2000}};  // out of order on purpose
    r.halfPricePerBooking = 1;
    r.halfPricePerQualifyingOrder = 1;
    // The limit is inclusive: an order of 5000 cents counts, one of 4999 does not.
    r.qualifyingOrder = 5000;
    return r;
}
}  // namespace

// The first pair of slots runs the calculation with the rule above, the second reads a rule from
// text. Money is in whole cents, so the comparisons are exact.
class TestHostessRewards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reward_data()
    {
        QTest::addColumn<QVector<RewardCents>>("orders");
        QTest::addColumn<int>("bookings");
        // -1 means that no level has been reached.
        QTest::addColumn<int>("level");
        QTest::addColumn<RewardCents>("freeProduct");
        QTest::addColumn<RewardCents>("toNext");
        QTest::addColumn<int>("halfPrice");
        QTest::newRow("no orders") << QVector<RewardCents>{} << 0 << -1 << RewardCents(0) << RewardCents(15000) << 0;
        // 10000 + 4999 is 14999, one cent short. The second order also misses the qualifying
        // amount, so there is one half-price item.
        QTest::newRow("a cent below the first level")
            << QVector<RewardCents>{10000, 4999} << 0 << -1 << RewardCents(0) << RewardCents(1) << 1;
        // 10% of 15000 is 1500, and the next level at 30000 is 15000 away.
        QTest::newRow("exactly the first level")
            << QVector<RewardCents>{10000, 5000} << 0 << 0 << RewardCents(1500) << RewardCents(15000) << 2;
        // 10% of 15005 is 1500.5, which becomes 1501.
        QTest::newRow("rounding half a cent up")
            << QVector<RewardCents>{15005} << 0 << 0 << RewardCents(1501) << RewardCents(14995) << 1;
        // 10% of 29999 is 2999.9, rounded to 3000. Two bookings and one qualifying order make
        // three items.
        QTest::newRow("a cent below the second")
            << QVector<RewardCents>{29999} << 2 << 0 << RewardCents(3000) << RewardCents(1) << 3;
        // The share applies to the whole sum, not just to the part above the threshold: 20% of
        // 50000 is 10000. With no level above, the distance to the next is 0.
        QTest::newRow("exactly the top level")
            << QVector<RewardCents>{25000, 25000} << 1 << 2 << RewardCents(10000) << RewardCents(0) << 3;
        // The negative order does not reduce the sum, which stays at 15000, and it earns no
        // half-price item.
        QTest::newRow("refunds count as nothing")
            << QVector<RewardCents>{-20000, 15000} << 0 << 0 << RewardCents(1500) << RewardCents(15000) << 1;
        QTest::newRow("bookings without orders")
            << QVector<RewardCents>{} << 3 << -1 << RewardCents(0) << RewardCents(15000) << 3;
        // The sum is 49999999999500 cents, far beyond 32 bits, and 20% of it is 9999999999900.
        QTest::newRow("500 orders at the order limit") << QVector<RewardCents>(500, 99999999999LL) << 0 << 2
                                                       << RewardCents(9999999999900LL) << RewardCents(0) << 500;
    }
    void reward()
    {
        QFETCH(QVector<RewardCents>, orders);
        QFETCH(int, bookings);
        QFETCH(int, level);
        QFETCH(RewardCents, freeProduct);
        QFETCH(RewardCents, toNext);
        QFETCH(int, halfPrice);
        const HostessReward r = ComputeHostessReward(rule(), orders, bookings);
        QCOMPARE(r.level, level);
        QCOMPARE(r.freeProduct, freeProduct);
        QCOMPARE(r.toNextLevel, toNext);
        QCOMPARE(r.halfPriceItems, halfPrice);
    }

    // The preference's text, and the default for empty or damaged text.
    void ruleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("firstPoints");
        QTest::addColumn<RewardCents>("qualifying");
        // The levels come first as amount:share pairs with commas between them; two counts and the
        // qualifying amount follow after semicolons.
        QTest::newRow("a rule") << "20000:500,40000:1200;2;0;7500" << 2 << 500 << RewardCents(7500);
        QTest::newRow("empty: the default") << "" << 3 << 1000 << RewardCents(5000);
        // 10000 basis points are 100%, so 10001 is the first share refused. One bad part discards
        // the whole text: three levels come back, not one.
        QTest::newRow("a share above 100%: the default") << "20000:10001;1;1;5000" << 3 << 1000 << RewardCents(5000);
        QTest::newRow("letters: the default") << "lots:10;1;1;5000" << 3 << 1000 << RewardCents(5000);
        QTest::newRow("a part missing: the default") << "20000:500;1;1" << 3 << 1000 << RewardCents(5000);
        QTest::newRow("negative: the default") << "20000:500;-1;1;5000" << 3 << 1000 << RewardCents(5000);
    }
    void ruleText()
    {
        QFETCH(QString, text);
        QFETCH(int, levels);
        QFETCH(int, firstPoints);
        QFETCH(RewardCents, qualifying);
        const HostessRule r = ParseHostessRule(text);
        // The cast gives QCOMPARE two values of the same type, as size() may be wider than int.
        QCOMPARE(int(r.levels.size()), levels);
        QCOMPARE(r.levels.first().basisPoints, firstPoints);
        QCOMPARE(r.qualifyingOrder, qualifying);
    }
};

QTEST_GUILESS_MAIN(TestHostessRewards)
#include "tst_hostessrewards.moc"

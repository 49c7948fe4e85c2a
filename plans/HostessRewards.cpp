/*
 * Turns the stored rule text into a HostessRule and computes a party's reward from it. Parsing
 * yields either a wholly valid rule or the default, never a mixture, and the calculation works on
 * integers throughout.
 */
#include "plans/HostessRewards.h"

#include <QStringList>
#include <algorithm>

namespace {
HostessRule defaultRule()
{
    HostessRule r;
    r.levels = {{15000, 1000}, {30000, 1500}, {50000, 2000}};
    r.halfPricePerBooking = 1;
    r.halfPricePerQualifyingOrder = 1;
    r.qualifyingOrder = 5000;
    return r;
}
}  // namespace

HostessRule ParseHostessRule(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 4)
        return defaultRule();
    HostessRule r;
    bool ok = true;
    for (const QString &level : parts.at(0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = level.split(QLatin1Char(':'));
        bool a = false, b = false;
        const RewardCents sales = pair.value(0).trimmed().toLongLong(&a);
        // Without a colon value(1) is an empty string, which fails to convert and so clears ok.
        // One bad level rejects the whole rule.
        const int points = pair.value(1).trimmed().toInt(&b);
        ok = ok && pair.size() == 2 && a && b && sales >= 0 && points >= 0 && points <= 10000;
        r.levels.append({sales, points});
    }
    bool b1 = false, b2 = false, b3 = false;
    r.halfPricePerBooking = parts.at(1).trimmed().toInt(&b1);
    r.halfPricePerQualifyingOrder = parts.at(2).trimmed().toInt(&b2);
    r.qualifyingOrder = parts.at(3).trimmed().toLongLong(&b3);
    ok = ok && b1 && b2 && b3 && r.halfPricePerBooking >= 0 && r.halfPricePerQualifyingOrder >= 0
         && r.qualifyingOrder >= 0 && !r.levels.isEmpty();
    return ok ? r : defaultRule();
}

HostessReward ComputeHostessReward(const HostessRule &rule, const QVector<RewardCents> &orderTotals, int bookings)
{
    HostessReward r;
    for (RewardCents total : orderTotals) {
        const RewardCents t = std::max<RewardCents>(0, total);
        r.sales += t;
        // The test for t > 0 keeps an empty order from qualifying when the threshold is 0.
        if (t > 0 && t >= rule.qualifyingOrder)
            ++r.qualifyingOrders;
    }
    QVector<RewardLevel> levels = rule.levels;
    // Sorts a copy, leaving the caller's rule alone; level in the result is an index into this
    // sorted order.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const RewardLevel &a, const RewardLevel &b) { return a.sales < b.sales; });
    // The last level reached wins, so of two levels with equal sales the later one counts.
    for (int i = 0; i < levels.size(); ++i)
        if (r.sales >= levels.at(i).sales)
            r.level = i;
    if (r.level >= 0) {
        // Sales stay below 10^15 cents (500 orders at the order limit), so the product fits.
        const RewardCents share = r.sales * levels.at(r.level).basisPoints;
        // Adding half the divisor rounds halves up: 20005 cents at 1000 basis points is 2000.5,
        // which gives 2001.
        r.freeProduct = (share + 5000) / 10000;
    }
    // Below the first level r.level is -1, so this measures the way to level 0: sales of 12000
    // against 15000 leave 3000.
    if (r.level + 1 < levels.size())
        r.toNextLevel = levels.at(r.level + 1).sales - r.sales;
    // Under the default rule, two bookings and three qualifying orders give five items; a negative
    // booking count is taken as 0.
    r.halfPriceItems =
        std::max(0, bookings) * rule.halfPricePerBooking + r.qualifyingOrders * rule.halfPricePerQualifyingOrder;
    return r;
}

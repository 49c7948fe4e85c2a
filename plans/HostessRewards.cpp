#include "plans/HostessRewards.h"

#include <algorithm>

HostessReward ComputeHostessReward(const HostessRule &rule, const QVector<RewardCents> &orderTotals, int bookings)
{
    HostessReward r;
    for (RewardCents total : orderTotals) {
        const RewardCents t = std::max<RewardCents>(0, total);
        r.sales += t;
        if (t > 0 && t >= rule.qualifyingOrder)
            ++r.qualifyingOrders;
    }
    QVector<RewardLevel> levels = rule.levels;
    std::stable_sort(levels.begin(), levels.end(),
                     [](const RewardLevel &a, const RewardLevel &b) { return a.sales < b.sales; });
    for (int i = 0; i < levels.size(); ++i)
        if (r.sales >= levels.at(i).sales)
            r.level = i;
    if (r.level >= 0) {
        // Sales stay below 10^15 cents (500 orders at the order limit), so the product fits.
        const RewardCents share = r.sales * levels.at(r.level).basisPoints;
        r.freeProduct = (share + 5000) / 10000;
    }
    if (r.level + 1 < levels.size())
        r.toNextLevel = levels.at(r.level + 1).sales - r.sales;
    r.halfPriceItems =
        std::max(0, bookings) * rule.halfPricePerBooking + r.qualifyingOrders * rule.halfPricePerQualifyingOrder;
    return r;
}

#pragma once
// What a party earns its hostess under her seller's company rule: free product worth a share
// of the party's sales once the sales reach a level, plus half-price items for each booking
// made at the party and each qualifying order taken at it. Money in integer cents.
// Window-free.
#include <QString>
#include <QVector>
#include <QtGlobal>

using RewardCents = qint64;

struct RewardLevel {
    RewardCents sales = 0;  // party sales from which the level applies
    int basisPoints = 0;    // free product as a share of all party sales (1,000 = 10%)
};

struct HostessRule {
    QVector<RewardLevel> levels;          // by rising sales
    int halfPricePerBooking = 0;          // half-price items per booking
    int halfPricePerQualifyingOrder = 0;  // half-price items per qualifying order
    RewardCents qualifyingOrder = 0;      // an order of at least this total qualifies
};

struct HostessReward {
    RewardCents sales = 0;        // the party's sales (sum of its orders' totals)
    int level = -1;               // index of the level reached; -1 below the first
    RewardCents freeProduct = 0;  // rounded to the nearest cent, halves up
    int halfPriceItems = 0;
    RewardCents toNextLevel = 0;  // sales still to reach the next level; 0 at the top
    int qualifyingOrders = 0;
};

// The rule as the preference "HostessRule" holds it: levels "sales:basis points" separated
// by commas, then ";" the half-price items per booking, per qualifying order and the
// qualifying order total, all in cents ("15000:1000,30000:1500;1;1;5000"). Empty or
// damaged text gives the default: 10% from $150, 15% from $300, 20% from $500, one
// half-price item per booking and per order of $50 or more.
HostessRule ParseHostessRule(const QString &text);
inline constexpr char kHostessRulePref[] = "HostessRule";

// The reward of a party with these order totals (negative totals count as 0) and bookings.
// Levels out of order are taken in order of their sales.
HostessReward ComputeHostessReward(const HostessRule &rule, const QVector<RewardCents> &orderTotals, int bookings);

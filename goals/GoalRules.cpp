/*
 * Works out weekly goal figures: the weeks themselves, how much is due today, how far along a
 * target is, and which goal items are switched on. The calculations take plain values and hold no
 * state, while the item lists and the results name are read from the TPrefs passed in. Money is
 * handled as whole cents in qint64, so ParseMoney turns typed text into cents and MoneyText turns
 * cents back into display text. Pace is a percentage of the weekly target, looked up by weekday,
 * and feeds both the due-today and the weekly progress functions.
 */
#include "goals/GoalRules.h"

#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "data/TickleStore.h"

#include <algorithm>

namespace Goals {

// The program's one week rule (Sunday to Saturday, cut at the turn of the year).
Period WeekOf(const QDate &date)
{
    // The leading :: is needed because an unqualified WeekOf would find this very function.
    const DayRange week = ::WeekOf(date);
    return {week.from, week.to};
}

QVector<Period> WeeksUpTo(const QDate &date, int count)
{
    QVector<Period> weeks;
    QDate day = date;
    for (int i = 0; i < count; ++i) {
        const Period week = Goals::WeekOf(day);
        weeks.prepend(week);
        // Stepping to the day before the week's first day, not back seven days, keeps a week
        // shortened by the turn of the year from being skipped. Prepending leaves the oldest week
        // first and the one holding date last.
        day = week.first.addDays(-1);
    }
    return weeks;
}

int PacePercent(int dayOfWeekSundayFirst)
{
    // Days count from 1 for Sunday. A number outside 1 to 7 takes the nearest end, so 0 reads as
    // Sunday and 9 as Saturday.
    const int index = std::clamp(dayOfWeekSundayFirst, 1, 7) - 1;
    return WeekdayGoalPercent[static_cast<size_t>(index)];
}

bool ParseWhole(const QString &text, qint64 *value)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    // A lone sign is refused. The 15 digit limit leaves room in qint64 for callers to multiply the
    // result by 100. On failure *value is left as it was.
    if (i == t.size() || t.size() - i > 15)
        return false;
    for (int j = i; j < t.size(); ++j)
        if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

qint64 DueToday(qint64 weeklyTarget, int pace, qint64 doneThisWeek)
{
    // target × pace / 100 rounded to the nearest whole number, halves away from zero.
    const qint64 scaled = weeklyTarget * pace;
    // Integer division drops the fraction, so half the divisor is added first: target 10 at pace
    // 33 gives 330, then 380 / 100 = 3. Negative targets are mirrored to round the same way.
    const qint64 share = scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
    // The share is at least 1, so even a zero target asks for one until something is done; work
    // beyond the share gives 0, not a negative.
    return std::max<qint64>(std::max<qint64>(share, 1) - doneThisWeek, 0);
}

qint64 DueTodayCents(qint64 goalCents, int pace, qint64 weekCents)
{
    goalCents = std::min(goalCents, kMaxAmountCents);
    // Kept to the nearest cent: the share itself may fall between two cents.
    const qint64 share = (goalCents * pace + 50) / 100;
    // At least 100 cents are due before sales are taken off. A goal of 10000 at pace 33 gives
    // 3300, and with 1000 already sold 2300 remain.
    return std::max<qint64>(0, std::max<qint64>(100, share) - weekCents);
}

Mark MarkFor(qint64 progress)
{
    // Both limits are exclusive: 75 is still Yellow and 35 is still Red.
    if (progress > 75)
        return Mark::Green;
    if (progress > 35)
        return Mark::Yellow;
    return Mark::Red;
}

WeeklyFigure WeeklyCount(const QString &goalCell, const QString &totalCell, int pace)
{
    WeeklyFigure f;
    // A blank cell counts as target 1 or total 0, whereas unreadable text returns the figure with
    // its defaults.
    qint64 target = 1, total = 0;
    if (!goalCell.trimmed().isEmpty() && !ParseWhole(goalCell, &target))
        return f;
    if (!totalCell.trimmed().isEmpty() && !ParseWhole(totalCell, &total))
        return f;
    target = std::max<qint64>(target, 1);
    // Truncated, unlike the rounding in DueToday, and kept at 1 or more because it is a divisor.
    // Target 10, pace 33 and total 2 give 3 to date, progress 66, percent 20 and a Yellow mark.
    const qint64 toDate = std::max<qint64>(pace * target / 100, 1);
    f.progress = total * 100 / toDate;
    f.percent = total * 100 / target;
    f.mark = MarkFor(f.progress);
    return f;
}

WeeklyFigure WeeklyMoney(qint64 goalCents, qint64 salesCents, int pace)
{
    WeeklyFigure f;
    // The lower bound of 100 cents keeps the division by goal below valid for a zero or negative
    // goal.
    const qint64 goal = std::clamp<qint64>(goalCents, 100, kMaxAmountCents);
    const qint64 sales = std::clamp<qint64>(salesCents, -kMaxAmountCents, kMaxAmountCents);
    // The goal to date (pace × goal / 100, at least one unit) is not truncated: progress is
    // sales × 100 / (pace × goal / 100), computed exactly on whole cents.
    const qint64 toDateScaled = std::max<qint64>(static_cast<qint64>(pace) * goal, 100 * 100);
    // The factor is 10000 because toDateScaled still carries the pace's 100. Goal 10000, pace 50
    // and sales 2500 give 25000000 / 500000 = 50.
    f.progress = sales * 10000 / toDateScaled;
    f.percent = sales * 100 / goal;
    f.mark = MarkFor(f.progress);
    return f;
}

bool ParseMoney(const QString &text, qint64 *cents)
{
    const QString t = text.trimmed();
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    // Either side of the dot may be blank, so "5." and ".5" both pass, but not both sides. Signs
    // and a second dot fail the digit check below.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15)
        return false;
    for (const QString &part : {whole, fraction})
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    // Two decimals are kept, the third rounds.
    const QString digits = (fraction + QStringLiteral("000")).left(3);
    // Padding with zeros makes digits[2] exist for short fractions. "12.345" gives 1200 + 34 + 1 =
    // 1235, and "1.999" carries over to 200.
    value += digits.left(2).toInt() + (digits[2] >= QLatin1Char('5') ? 1 : 0);
    if (cents)
        *cents = value;
    return true;
}

QString MoneyText(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    QString units = QString::number(a / 100);
    // Commas go in from the right so that earlier insertions don't shift later positions: 1234567
    // becomes 1234,567, then 1,234,567.
    for (int i = units.size() - 3; i > 0; i -= 3)
        units.insert(i, QLatin1Char(','));
    const QString text =
        QStringLiteral("$") + units + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString CleanTarget(const QString &text)
{
    // Blank stays blank, distinct from "0", which replaces anything that isn't all digits or is
    // longer than nine.
    if (text.isEmpty())
        return text;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("0");
    return text.size() > 9 ? QStringLiteral("0") : text;
}

namespace {
// The common part of the amount and rate rules; limit in cents.
QString cleanNumber(const QString &text, bool *beep, qint64 limitCents, const QString &limitText)
{
    bool changed = false;
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            kept += c;
        else
            changed = true;
    }
    if (!kept.isEmpty()) {
        const int dot = kept.indexOf(QLatin1Char('.'));
        QString whole = dot < 0 ? kept : kept.left(dot);
        // Only this copy, used for the length test, loses leading zeros; accepted text such as
        // "007" is returned unchanged.
        while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
            whole.remove(0, 1);
        qint64 cents = 0;
        if (kept.count(QLatin1Char('.')) > 1 || kept == QLatin1String(".")) {
            kept = QStringLiteral("0");
            // Replacing the text counts as a change just like dropping a character, so the
            // caller's beep flag covers both.
            changed = true;
        } else if (whole.size() > 13 || !ParseMoney(kept, &cents) || cents > limitCents) {
            kept = limitText;
            changed = true;
        }
    }
    if (beep)
        *beep = changed;
    return kept;
}
}  // namespace

QString CleanAmount(const QString &text, bool *beep)
{
    return cleanNumber(text, beep, kMaxAmountCents, QString::number(kMaxAmountCents / 100));
}

// The limit is compared after rounding to cents: "100.004" stays as typed, while "100.005" becomes
// 10001 cents and is replaced by "100".
QString CleanRate(const QString &text, bool *beep) { return cleanNumber(text, beep, 100 * 100, QStringLiteral("100")); }

namespace {
// Exactly one of name and nameKey is set in each row, and items() relies on that to choose where
// the name comes from.
struct ItemSpec {
    const char *name;     // fixed name, or null for a user-named item
    const char *nameKey;  // preference holding the user's name
    const char *useKey;
    int id;
    const char *targetKey;
};

// Row order is the order of the resulting list. The ids don't follow it, so an id must not be used
// as an index.
constexpr ItemSpec kActivities[] = {
    {"Phone Calls", nullptr, "UsePhoneCalls", 1, "PhoneGoal"},
    {"Face Contacts", nullptr, "UseFaceContacts", 3, "FaceGoal"},
    {"Product Parties", nullptr, "UseParties", 6, "ProductPartiesGoal"},
    {"Product Deliveries", nullptr, "UseProductDeliveries", 5, "ProductDeliveryGoal"},
    {"Product Mailings", nullptr, "UseProductMailings", 7, "ProductMailingsGoal"},
    {"Referrals", nullptr, "UseReferrals", 12, "ReferralsGoal"},
    {nullptr, "OtherActivity1Name", "UseOtherA1", 9, "OtherActivity1Goal"},
    {nullptr, "OtherActivity2Name", "UseOtherA2", 10, "OtherActivity2Goal"},
    {nullptr, "OtherActivity3Name", "UseOtherA3", 11, "OtherActivity3Goal"},
};

constexpr ItemSpec kIndicators[] = {
    {"New Associates", nullptr, "UseNewAssociates", 2, "NewAssociatesGoal"},
    {"New Customers", nullptr, "UseNewCustomers", 1, "NewCustomersGoal"},
    {"New Prospects", nullptr, "UseNewProspects", 0, "NewProspectsGoal"},
    {"Contracts Signed", nullptr, "UseContractsSigned", 4, "ContractsSignedGoal"},
    {"Sales Closed", nullptr, "UseSalesClosed", 3, "SalesClosed"},
    {nullptr, "OtherIndicator1Name", "UseOtherI1", 5, "OtherIndicator1Goal"},
    {nullptr, "OtherIndicator2Name", "UseOtherI2", 6, "OtherIndicator2Goal"},
    {nullptr, "OtherIndicator3Name", "UseOtherI3", 7, "OtherIndicator3Goal"},
    {nullptr, "OtherIndicator4Name", "UseOtherI4", 8, "OtherIndicator4Goal"},
};

template <size_t N>
QVector<GoalItem> items(const TPrefs &prefs, const ItemSpec (&specs)[N])
{
    QVector<GoalItem> rows;
    for (const ItemSpec &s : specs) {
        if (!prefs.IsYes(QLatin1String(s.useKey)))
            continue;
        GoalItem item;
        item.name = s.name ? QString::fromLatin1(s.name) : prefs.Get(QLatin1String(s.nameKey));
        item.id = s.id;
        item.targetKey = QLatin1String(s.targetKey);
        // The target stays as the stored text; nothing is parsed or checked here.
        item.target = prefs.Get(item.targetKey);
        rows.append(item);
    }
    return rows;
}
}  // namespace

QVector<GoalItem> ActivityItems(const TPrefs &prefs) { return items(prefs, kActivities); }
QVector<GoalItem> IndicatorItems(const TPrefs &prefs) { return items(prefs, kIndicators); }

QString ResultsName(const TPrefs &prefs)
{
    return prefs.IsYes(QStringLiteral("TotalRevenue")) ? QStringLiteral("Total Revenue")
                                                       : QStringLiteral("Personal Income");
}

}  // namespace Goals

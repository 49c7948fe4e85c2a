/*
 * Turns order amounts from screen text or database values into scaled whole numbers, calculates
 * with them and turns them back. Money, quantities and tax rates are all parsed by parseUnsigned,
 * which differs per caller only in its scale and limit; the callers deal with signs and separators
 * first. Products go through mulDivRound, so line totals and tax round by the same rule. Doubles
 * appear only in the conversions to and from database columns.
 */
#include "transactions/Money.h"

#include <cmath>

namespace {

// Digits with at most one decimal point, as a whole number of 10^-scale units, rounded
// (halves up) when the text has more decimals than scale. False when there is no digit, a
// second point, or the value exceeds limit.
bool parseUnsigned(const QString &digits, int scale, qint64 limit, qint64 *out, int *decimals)
{
    bool point = false, any = false;
    int dec = 0;
    __int128 units = 0;
    bool roundUp = false;
    bool dropped = false;
    for (const QChar c : digits) {
        if (c == QLatin1Char('.')) {
            if (point)
                return false;
            point = true;
            continue;
        }
        any = true;
        const int d = c.digitValue();
        // Only the first digit past the scale decides the rounding: at scale 2, 0.0149 gives 1
        // because the 4 rounds down. dec goes on counting the dropped digits so that ReadQuantity
        // can tell that there were too many.
        if (point && dec >= scale) {
            if (!dropped)
                roundUp = d >= 5;
            dropped = true;
            ++dec;
            continue;
        }
        units = units * 10 + d;
        if (point)
            ++dec;
        if (units > (__int128)limit * 1000)
            return false;  // far too large; stop before overflowing
    }
    if (!any)
        return false;
    // Pads short decimals up to the scale: 12.5 at scale 2 arrives as 125 with one decimal and
    // becomes 1250.
    for (int i = qMin(dec, scale); i < scale; ++i)
        units *= 10;
    if (roundUp)
        ++units;
    // The limit is checked after rounding, so 999999999.995 is refused as money: it rounds up to
    // one cent above kMaxCents.
    if (units > limit)
        return false;
    *out = (qint64)units;
    if (decimals)
        *decimals = dec;
    return true;
}

// a × b ÷ d rounded to the nearest whole number, halves away from zero.
qint64 mulDivRound(__int128 a, __int128 b, __int128 d)
{
    // The largest quantity times the largest price is about 10^21, beyond 64 bits, hence the
    // 128-bit product.
    const __int128 p = a * b;
    const bool neg = (p < 0) != (d < 0);
    __int128 q = (p < 0 ? -p : p);
    const __int128 dd = d < 0 ? -d : d;
    // Adding half the divisor to the magnitude and restoring the sign afterwards rounds halves
    // away from zero on both sides. For 1.5 pieces at 3.33: 15000 × 333 = 4995000, plus 5000,
    // divided by 10000 gives 500 cents.
    q = (q + dd / 2) / dd;
    return (qint64)(neg ? -q : q);
}

// At least one digit and at most one decimal point.
bool wellFormed(const QString &digits)
{
    // The second test refuses an empty text and a lone point, as neither is longer than its count
    // of points.
    return digits.count(QLatin1Char('.')) <= 1 && digits.size() > digits.count(QLatin1Char('.'));
}

// Expects a number that is not negative, since a minus sign would be counted as a digit position.
// Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
// 1234,567 and then 1,234,567.
QString groupThousands(qint64 whole)
{
    QString s = QString::number(whole);
    for (int i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

}  // namespace

// The sign is taken off first and shown as parentheses: -123456 gives (1,234.56), and 5 gives
// 0.05.
QString FormatMoney(Cents c)
{
    const bool neg = c < 0;
    const qint64 a = neg ? -c : c;
    const QString body =
        groupThousands(a / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return neg ? QLatin1Char('(') + body + QLatin1Char(')') : body;
}

QString FormatQuantity(qint64 qty)
{
    const bool neg = qty < 0;
    const qint64 a = neg ? -qty : qty;
    QString s = QString::number(a / kQtyScale);
    qint64 frac = a % kQtyScale;
    if (frac) {
        // The fraction is padded to four digits before trailing zeros are cut. 10500 has the
        // fraction 500, which becomes 0500 and then 05, giving 1.05 and not 1.5.
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

// Takes the sign off first, then drops separators, then parses: "(1,234.50)" reads as -123450.
// Once the sign is off, a further minus or parenthesis makes the text NotANumber. On every error
// value stays 0.
MoneyRead ReadMoney(const QString &text, bool allowNegative)
{
    MoneyRead r;
    QString t = text.trimmed();
    if (t.isEmpty())
        return r;
    bool neg = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        neg = true;
        t = t.mid(1, t.size() - 2).trimmed();
    } else if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t = t.mid(1).trimmed();
    }
    QString digits;
    for (const QChar c : t) {
        if (c.isDigit() || c == QLatin1Char('.'))
            digits += c;
        else if (c != QLatin1Char(',') && c != QLatin1Char('$') && c != QLatin1Char(' ')) {
            r.error = NumberError::NotANumber;
            return r;
        }
    }
    // Checking the form first means that a failure of parseUnsigned below can only be an amount
    // above the limit.
    if (!wellFormed(digits)) {
        r.error = NumberError::NotANumber;
        return r;
    }
    qint64 v = 0;
    if (!parseUnsigned(digits, 2, kMaxCents, &v, nullptr)) {
        r.error = NumberError::TooLarge;
        return r;
    }
    // Tested after rounding, so "-0" and "-0.004" pass as 0 even where negatives are refused.
    if (neg && v != 0 && !allowNegative) {
        r.error = NumberError::Negative;
        return r;
    }
    r.value = neg ? -v : v;
    return r;
}

QtyRead ReadQuantity(const QString &text)
{
    QtyRead r;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return r;
    QString digits;
    for (const QChar c : t) {
        if (c.isDigit() || c == QLatin1Char('.'))
            digits += c;
        else if (c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')')) {
            // A minus or parenthesis anywhere ends the reading at once, so that the message can
            // speak of the sign rather than of an unreadable number.
            r.error = NumberError::Negative;
            return r;
        } else if (c != QLatin1Char(',') && c != QLatin1Char(' ')) {
            r.error = NumberError::NotANumber;
            return r;
        }
    }
    if (!wellFormed(digits)) {
        r.error = NumberError::NotANumber;
        return r;
    }
    int decimals = 0;
    if (!parseUnsigned(digits, 4, kMaxQty, &r.value, &decimals)) {
        r.error = NumberError::TooLarge;
        return r;
    }
    // parseUnsigned has already rounded the value, so it is reset to 0 here. Decimals are counted
    // as typed: 1.00000 is refused although its extra digit is zero.
    if (decimals > 4) {
        r.value = 0;
        r.error = NumberError::TooPrecise;
    }
    return r;
}

// Looks at single digits without parsing: "0.00" is false, while "1.2.3" is true even though
// ReadQuantity refuses it.
bool QtyGreaterThanZero(const QString &text)
{
    for (const QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            return true;
    return false;
}

Cents LineTotal(qint64 qty, Cents price) { return mulDivRound(qty, price, kQtyScale); }

TaxRate ReadTaxRate(const QString &text)
{
    TaxRate rate;
    const QString digits = DigitsAndPoints(text);
    if (!wellFormed(digits))
        return rate;
    int decimals = 0;
    qint64 v = 0;
    // Up to six decimals and at most 1,000 percent (the rate dialog stops at 100).
    if (!parseUnsigned(digits, 6, 1000LL * 1000000LL, &v, &decimals))
        return rate;
    // The scale is fixed at 6 whatever was typed, so 6.25 is held as 6250000.
    rate.mantissa = v;
    rate.scale = 6;
    return rate;
}

Cents TaxOn(Cents subtotal, const TaxRate &rate)
{
    // The divisor is 100 for the percentage times ten for each decimal of the mantissa. At 6.25
    // percent on 19.99: 1999 × 6250000 ÷ 10^8 = 124.94, so 125 cents.
    __int128 d = 100;
    for (int i = 0; i < rate.scale; ++i)
        d *= 10;
    return mulDivRound(subtotal, rate.mantissa, d);
}

OrderTotals ComputeTotals(Cents subtotal, const TaxRate &rate, Cents shipping, Cents discount)
{
    OrderTotals t;
    t.subtotal = subtotal;
    t.tax = TaxOn(subtotal, rate);
    t.shipping = shipping;
    t.discount = discount;
    t.total = subtotal + t.tax + shipping + discount;
    return t;
}

QString DigitsAndPoints(const QString &text, bool *removed)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.'))
            out += c;
    // Characters are only ever dropped, never replaced, so comparing lengths is enough.
    if (removed)
        *removed = out.size() != text.size();
    return out;
}

// An acceptable text is returned as typed, not reformatted, so "6.250" keeps its last zero.
// "1.2.3" becomes "0".
QString CleanTaxRateText(const QString &text, bool *corrected)
{
    bool removed = false;
    QString t = DigitsAndPoints(text, &removed);
    bool changed = removed;
    if (!t.isEmpty()) {
        qint64 v = 0;
        if (!wellFormed(t)) {
            t = QStringLiteral("0");
            changed = true;
        } else if (!parseUnsigned(t, 6, 100LL * 1000000LL, &v, nullptr)) {  // above 100
            t = QStringLiteral("100");
            changed = true;
        }
    }
    if (corrected)
        *corrected = changed;
    return t;
}

Cents CentsFromDb(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Up to this bound the amount in cents is at most 9 × 10^15, which a double still holds
    // exactly. Anything beyond it, and anything unreadable, counts as 0.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9e13)
        return 0;
    // Rounding is needed because decimals are inexact in binary: 19.99 × 100 comes out slightly
    // below 1999, and plain truncation would lose a cent.
    return (Cents)std::llround(d * 100.0);
}

double CentsToDb(Cents c)
{
    // Whole cents divided by 100 give the nearest double to the decimal amount.
    return double(c) / 100.0;
}

qint64 QtyFromDb(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9e11)
        return 0;
    return std::llround(d * double(kQtyScale));
}

double QtyToDb(qint64 qty) { return double(qty) / double(kQtyScale); }

// Keeps null apart from zero: null gives an empty text and 0 gives "0.00". There are no thousands
// commas, and a negative has a minus sign, as in "-1234.50".
QString PlainMoneyText(const QVariant &dbValue)
{
    if (dbValue.isNull() || dbValue.toString().isEmpty())
        return QString();
    const Cents c = CentsFromDb(dbValue);
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

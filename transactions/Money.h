#pragma once
// Money and quantities of orders. Amounts are whole cents, quantities whole ten-thousandths,
// tax rates a decimal mantissa with its scale: nothing is computed in binary floating point.
// The text forms are applied only where values are shown or read back from the screen.
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

using Cents = qint64;

// Largest amount an order field or a unit price may hold: 999,999,999.99.
constexpr Cents kMaxCents = 99999999999LL;
// Quantities are held in ten-thousandths (1.5 is 15000); at most 999,999.
constexpr qint64 kQtyScale = 10000;
constexpr qint64 kMaxQty = 999999LL * kQtyScale;

// "#,##0.00;(#,##0.00)": two decimals, thousands separated by commas, negatives in parentheses.
QString FormatMoney(Cents c);
// A quantity with as many decimals as it needs ("2", "1.5", "0.125").
QString FormatQuantity(qint64 qty);

// What a money or quantity text of the order screen can be read as.
enum class NumberError {
    None,
    NotANumber,  // letters or other signs, no digits, or two decimal points
    Negative,    // a minus sign or parentheses where only positive numbers make sense
    TooLarge,    // above kMaxCents or kMaxQty
    TooPrecise,  // a quantity with more than four decimals
};

struct MoneyRead {
    Cents value = 0;
    NumberError error = NumberError::None;
    bool ok() const { return error == NumberError::None; }
};
struct QtyRead {
    qint64 value = 0;
    NumberError error = NumberError::None;
    bool ok() const { return error == NumberError::None; }
};

// Reads a money text typed or shown on the screen: digits, one decimal point, thousands
// commas, a dollar sign and blanks are allowed; with allowNegative also a leading minus sign
// or enclosing parentheses. An empty text reads as 0. More than two decimals are rounded to
// the nearest cent (halves away from zero).
MoneyRead ReadMoney(const QString &text, bool allowNegative);
// Reads a quantity: digits, one decimal point, thousands commas and blanks; at most four
// decimals. An empty text reads as 0.
QtyRead ReadQuantity(const QString &text);

// True exactly when the text holds a non-zero digit (the test whether a line is stored).
bool QtyGreaterThanZero(const QString &text);

// The quantity times the unit price, rounded to the cent (halves away from zero).
Cents LineTotal(qint64 qty, Cents price);

// A percentage as typed ("6.25"): mantissa 625, scale 2.
struct TaxRate {
    qint64 mantissa = 0;
    int scale = 0;
    bool isZero() const { return mantissa == 0; }
};
// The rate of the "TaxRate" preference text: its digits and decimal point; empty or
// unreadable is a rate of 0.
TaxRate ReadTaxRate(const QString &text);
// subtotal × rate ÷ 100, rounded to the cent (halves away from zero).
Cents TaxOn(Cents subtotal, const TaxRate &rate);

struct OrderTotals {
    Cents subtotal = 0, tax = 0, shipping = 0, discount = 0, total = 0;
};
// The order's figures: the tax is computed from the subtotal, the discount is added with
// its own sign (a discount meant to lower the total is entered negative).
OrderTotals ComputeTotals(Cents subtotal, const TaxRate &rate, Cents shipping, Cents discount);

// Keeps only the digits and decimal points of a text; removed tells whether anything went.
QString DigitsAndPoints(const QString &text, bool *removed = nullptr);
// The tax-rate box on leaving it: digits and points only; unreadable becomes "0", above 100
// becomes "100"; empty stays empty. corrected tells whether the text was changed.
QString CleanTaxRateText(const QString &text, bool *corrected);

// Stored form of money columns (REAL): to and from cents.
Cents CentsFromDb(const QVariant &v);
double CentsToDb(Cents c);
qint64 QtyFromDb(const QVariant &v);
double QtyToDb(qint64 qty);
// A money amount as plain text for the default-price list ("4", "1234.50"); "" for null.
QString PlainMoneyText(const QVariant &dbValue);

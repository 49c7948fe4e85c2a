// Money and quantity texts, line totals and order totals.
#include "transactions/Money.h"

#include <QTest>

// Pins how amounts survive the trip from typed text to cents, through line and order arithmetic,
// and out again as display text or database values. Most checks are tables: a slot ending in _data
// adds the rows, and the slot of the same name runs once per row and fetches its columns. The
// error column holds a NumberError, so that enum must be declared a metatype before a row can
// carry it.
Q_DECLARE_METATYPE(NumberError)

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatMoney_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("cents only") << qint64(5) << "0.05";
        QTest::newRow("thousands") << qint64(123450) << "1,234.50";
        // Formatting has no upper limit of its own: this amount lies above kMaxCents, the largest
        // that ReadMoney accepts, because a sum may exceed what can be typed.
        QTest::newRow("millions") << qint64(123456789012) << "1,234,567,890.12";
        QTest::newRow("negative in parentheses") << qint64(-500) << "(5.00)";
        QTest::newRow("negative thousands") << qint64(-100000) << "(1,000.00)";
    }
    void formatMoney()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(FormatMoney(cents), text);
    }

    void readMoney_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<NumberError>("error");
        const auto ok = NumberError::None;
        QTest::newRow("empty is zero") << "" << false << qint64(0) << ok;
        QTest::newRow("thousands comma") << "1,234.5" << false << qint64(123450) << ok;
        QTest::newRow("dollar and blanks") << " $ 12.30 " << false << qint64(1230) << ok;
        // 1.005 is 100.5 cents and gives 101. As a double 1.005 lies slightly below the half, so
        // plain floating-point rounding would give 100.
        QTest::newRow("rounds half away from zero") << "1.005" << false << qint64(101) << ok;
        QTest::newRow("rounds down") << "2.994" << false << qint64(299) << ok;
        // Parentheses are what FormatMoney writes for a negative amount, so text copied from a
        // cell must read back with its sign.
        QTest::newRow("shown negative read back") << "(5.00)" << true << qint64(-500) << ok;
        QTest::newRow("minus sign") << "-10" << true << qint64(-1000) << ok;
        QTest::newRow("minus refused for prices") << "-10" << false << qint64(0) << NumberError::Negative;
        // The sign alone is not refused, only a value below zero, so this passes even with
        // allowNegative false.
        QTest::newRow("minus zero is zero") << "-0" << false << qint64(0) << ok;
        QTest::newRow("letters") << "12abc" << true << qint64(0) << NumberError::NotANumber;
        QTest::newRow("two points") << "1.2.3" << true << qint64(0) << NumberError::NotANumber;
        QTest::newRow("no digits") << "$." << true << qint64(0) << NumberError::NotANumber;
        QTest::newRow("largest") << "999,999,999.99" << false << kMaxCents << ok;
        // 1,000,000,000.00 is 100000000000 cents, exactly kMaxCents + 1.
        QTest::newRow("one cent too many") << "1000000000" << false << qint64(0) << NumberError::TooLarge;
        // Forty nines do not fit in 64 bits, so the reader has to report TooLarge before its
        // number can wrap around.
        QTest::newRow("huge") << QString(40, QLatin1Char('9')) << false << qint64(0) << NumberError::TooLarge;
    }
    void readMoney()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowNegative);
        QFETCH(qint64, cents);
        QFETCH(NumberError, error);
        const MoneyRead r = ReadMoney(text, allowNegative);
        QCOMPARE(r.error, error);
        // The value is compared on failure too: a refused text gives 0, not the part read so far.
        QCOMPARE(r.value, cents);
    }

    void readQuantity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<NumberError>("error");
        // Quantities are counted in ten-thousandths, so 2 is 20000 units. The LL literals below
        // keep the type of the qint64 column, which QTest checks for each value.
        QTest::newRow("whole") << "2" << 2 * kQtyScale << NumberError::None;
        QTest::newRow("fraction") << "1.5" << 15000LL << NumberError::None;
        QTest::newRow("thousands") << "1,000" << 1000 * kQtyScale << NumberError::None;
        QTest::newRow("four decimals") << "0.0001" << 1LL << NumberError::None;
        // A fifth decimal is refused rather than rounded, unlike a third decimal in money.
        QTest::newRow("five decimals") << "0.00001" << 0LL << NumberError::TooPrecise;
        QTest::newRow("minus") << "-2" << 0LL << NumberError::Negative;
        QTest::newRow("letters") << "two" << 0LL << NumberError::NotANumber;
        QTest::newRow("too many") << "1000000" << 0LL << NumberError::TooLarge;
    }
    void readQuantity()
    {
        QFETCH(QString, text);
        QFETCH(qint64, qty);
        QFETCH(NumberError, error);
        const QtyRead r = ReadQuantity(text);
        QCOMPARE(r.error, error);
        QCOMPARE(r.value, qty);
        // The displayed form must parse back to the same quantity, otherwise reopening and saving
        // an order would change it.
        if (r.ok())
            QCOMPARE(ReadQuantity(FormatQuantity(r.value)).value, qty);
    }

    void quantityGreaterThanZero()
    {
        QVERIFY(QtyGreaterThanZero(QStringLiteral("0.5")));
        QVERIFY(QtyGreaterThanZero(QStringLiteral("10")));
        QVERIFY(!QtyGreaterThanZero(QStringLiteral("0.00")));
        QVERIFY(!QtyGreaterThanZero(QString()));
    }

    void lineTotal()
    {
        QCOMPARE(LineTotal(2 * kQtyScale, 123450), Cents(246900));
        // 15000 * 333 / 10000 is 499.5 cents.
        QCOMPARE(LineTotal(15000, 333), Cents(500));  // 4.995 rounds up
        QCOMPARE(LineTotal(3 * kQtyScale, 0), Cents(0));
        // The raw product is about 10^21, beyond the 64-bit range, although the result after
        // dividing by the scale fits.
        QCOMPARE(LineTotal(kMaxQty, kMaxCents), Cents(99999899999000001LL));  // no overflow
    }

    void totals_data()
    {
        QTest::addColumn<qint64>("subtotal");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<qint64>("shipping");
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<qint64>("tax");
        QTest::addColumn<qint64>("total");
        QTest::newRow("discount is added as entered") << 10000LL << "" << 0LL << 1000LL << 0LL << 11000LL;
        QTest::newRow("negative discount lowers the total") << 10000LL << "" << 0LL << -1000LL << 0LL << 9000LL;
        // Shipping is not taxed: 6.25% of 10000 is 625, and 10000 + 625 + 500 = 11125.
        QTest::newRow("rate 6.25 with shipping") << 10000LL << "6.25" << 500LL << 0LL << 625LL << 11125LL;
        QTest::newRow("tax rounded to the cent") << 1999LL << "7.5" << 0LL << 0LL << 150LL << 2149LL;  // 1.49925
        QTest::newRow("tax half cent rounds up") << 10LL << "5" << 0LL << 0LL << 1LL << 11LL;          // 0.005
        // -0.5 cents rounds away from zero to -1, mirroring the positive row above.
        QTest::newRow("negative subtotal tax") << -10LL << "5" << 0LL << 0LL << -1LL << -11LL;
        QTest::newRow("rate with a percent sign") << 20000LL << "8%" << 0LL << 0LL << 1600LL << 21600LL;
        QTest::newRow("unreadable rate is zero") << 20000LL << "1.2.3" << 0LL << 0LL << 0LL << 20000LL;
        // 432.1 cents of tax becomes 432, then 4321 + 432 + 999 - 500 = 5252.
        QTest::newRow("everything") << 4321LL << "10" << 999LL << -500LL << 432LL << 5252LL;
        // 2^53 + 1 is the first whole number a double cannot hold, so a sum made in doubles would
        // end in 992.
        QTest::newRow("sums beyond a double's cents")
            << 9007199254740993LL << "" << 0LL << 0LL << 0LL << 9007199254740993LL;
    }
    void totals()
    {
        QFETCH(qint64, subtotal);
        QFETCH(QString, rate);
        QFETCH(qint64, shipping);
        QFETCH(qint64, discount);
        QFETCH(qint64, tax);
        QFETCH(qint64, total);
        const OrderTotals t = ComputeTotals(subtotal, ReadTaxRate(rate), shipping, discount);
        QCOMPARE(t.tax, tax);
        QCOMPARE(t.total, total);
    }

    void cleanTaxRateText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<bool>("corrected");
        QTest::newRow("percent sign dropped") << "7.5%"
                                              << "7.5" << true;
        QTest::newRow("above 100") << "150"
                                   << "100" << true;
        QTest::newRow("far above 100") << QString(30, QLatin1Char('9')) << "100" << true;
        // Unreadable text becomes 0 and counts as corrected, while an empty text below stays empty
        // and does not.
        QTest::newRow("two points") << "1.2.3"
                                    << "0" << true;
        QTest::newRow("empty stays empty") << ""
                                           << "" << false;
        QTest::newRow("plain") << "6.25"
                               << "6.25" << false;
        QTest::newRow("exactly 100") << "100"
                                     << "100" << false;
    }
    void cleanTaxRateText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QFETCH(bool, corrected);
        bool changed = false;
        QCOMPARE(CleanTaxRateText(typed, &changed), cleaned);
        QCOMPARE(changed, corrected);
    }

    // Values such as 29 catch a conversion that truncates: 0.29 * 100 is slightly under 29 in a
    // double and would come back as 28.
    void storedForms()
    {
        // REAL columns written from cents read back as the same cents.
        for (Cents c : {Cents(1), Cents(10), Cents(29), Cents(123456789), Cents(-7), kMaxCents})
            QCOMPARE(CentsFromDb(QVariant(CentsToDb(c))), c);
        QCOMPARE(CentsFromDb(QVariant()), Cents(0));
        QCOMPARE(PlainMoneyText(QVariant(4.0)), QStringLiteral("4.00"));
        // A null of type double gives an empty text, not 0.00, so a missing price stays
        // distinguishable from a free item. CentsFromDb above turns null into 0 instead.
        QCOMPARE(PlainMoneyText(QVariant(QMetaType(QMetaType::Double))), QString());
        QCOMPARE(QtyFromDb(QVariant(QtyToDb(15000))), qint64(15000));
    }
};

// No application object is created, as the functions under test need neither an event loop nor
// widgets.
QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"

// The clock and the application state taken from it at start-up.
#include "app/Clock.h"
#include "app/GlobalsUnit.h"

#include <QRegularExpression>
#include <QTest>

// Pins the clock to chosen moments and checks what InitAppState takes from it, along with the
// version texts it prepares. A pinned moment would outlast its test function, so cleanup() passes
// an invalid QDateTime to setNow after each run and the clock follows the system time again.
class TestAppState : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::setNow(QDateTime()); }

    void fixedClockAdvancesOnlyWhenTold()
    {
        const QDateTime moment(QDate(2026, 12, 31), QTime(23, 59, 30));
        Clock::setNow(moment);
        QCOMPARE(Clock::now(), moment);
        Clock::advanceSeconds(45);
        // 23:59:30 plus 45 seconds is 00:00:15 of the next day, so the date must cross the year
        // end.
        QCOMPARE(Clock::today(), QDate(2027, 1, 1));
        Clock::setNow(QDateTime());
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
        Clock::advanceSeconds(3600);  // no effect on the system clock
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }

    void startDayOfWeek_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("dayOfWeek");
        // Days count from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek(), where Monday
        // is 1.
        QTest::newRow("Sunday") << QDate(2026, 3, 8) << 1;
        QTest::newRow("Monday") << QDate(2026, 3, 9) << 2;
        QTest::newRow("Saturday") << QDate(2026, 3, 14) << 7;
    }
    void startDayOfWeek()
    {
        QFETCH(QDate, date);
        QFETCH(int, dayOfWeek);
        Clock::setNow(QDateTime(date, QTime(9, 0)));
        InitAppState();
        QCOMPARE(StartTime, QDateTime(date, QTime(9, 0)));
        QCOMPARE(StartDayOfWeek, dayOfWeek);
        QCOMPARE(WeekdayGoalPercent, (std::array<int, 7>{20, 20, 40, 60, 80, 100, 100}));
    }

    void versionsAndBuildMessage()
    {
        InitAppState();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(FileVersion).hasMatch(),
                 qPrintable(FileVersion));
        // The added dot keeps a ProductVersion of 1.0 from matching a FileVersion of 1.05.0.0.
        QVERIFY(FileVersion.startsWith(ProductVersion + QLatin1Char('.')));
        QCOMPARE(BuildMessage, QStringLiteral("Build %1\r\nRemember to check for new updates through Help->About\r\n"
                                              "Please use Help->Feedback to give suggestions for improvement")
                                   .arg(FileVersion));
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"

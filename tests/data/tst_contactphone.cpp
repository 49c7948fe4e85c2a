// The number shown for a contact: the first it has of home, cell and work, labelled.
#include "data/ContactPhone.h"

#include <QTest>

// Runs FirstPhone over a table of home, cell and work values and compares both the label and the
// number it returns. The columns hold three inputs and two expected outputs, so a further case
// needs just a further row.
class TestContactPhone : public QObject {
    Q_OBJECT
private slots:
    void firstPhone_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("number");
        QTest::newRow("home first") << "555-0100"
                                    << "555-0101"
                                    << "555-0102"
                                    << "Home"
                                    << "555-0100";
        QTest::newRow("only a cell phone") << ""
                                           << "555-0101"
                                           << ""
                                           << "Cell"
                                           << "555-0101";
        // Three blanks count as no home number, so the choice moves on to the cell. A mere test
        // for an empty string would pick Home here.
        QTest::newRow("blank home, cell wins") << "   "
                                               << "555-0101"
                                               << "555-0102"
                                               << "Cell"
                                               << "555-0101";
        // The blanks around the stored number do not reach the result: " 555-0102 " comes back as
        // "555-0102".
        QTest::newRow("only work") << ""
                                   << ""
                                   << " 555-0102 "
                                   << "Work"
                                   << "555-0102";
        // With nothing but blanks to choose from, label and number are both empty, so no label
        // appears without a number.
        QTest::newRow("no number") << ""
                                   << " "
                                   << ""
                                   << ""
                                   << "";
    }
    void firstPhone()
    {
        QFETCH(QString, home);
        QFETCH(QString, cell);
        QFETCH(QString, work);
        QFETCH(QString, label);
        QFETCH(QString, number);
        const LabelledPhone p = FirstPhone(home, cell, work);
        QCOMPARE(p.label, label);
        QCOMPARE(p.number, number);
    }
};

QTEST_APPLESS_MAIN(TestContactPhone)
#include "tst_contactphone.moc"

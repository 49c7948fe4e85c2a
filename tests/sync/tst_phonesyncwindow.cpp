// The "Phone Sync" window set up against a real local server, as a new user would.
#include "app/Prefs.h"
#include "data/DataModuleUnit.h"
#include "sync/FrmPhoneSync.h"
#include "sync/PhoneSyncController.h"
#include "tests/support/Fixture.h"
#include "tests/support/TestHarness.h"
#include "tests/sync/DavPeers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The test works the window through its widgets, found by object name, and reads the outcome from
// the status label and the combo boxes. The network steps finish after the click returns, so each
// is waited for with a time limit before the next begins.
class TestPhoneSyncWindow : public QObject {
    Q_OBJECT
private slots:
    void setUp_data();
    void setUp();
};

void TestPhoneSyncWindow::setUp_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answer");
    for (DavServer::Kind k : {DavServer::Radicale, DavServer::Xandikos}) {
        const QString s = DavServer::name(k);
        QTest::newRow(qPrintable(s + QStringLiteral(": right password"))) << int(k) << "pw"
                                                                          << "Connected";
        // The server is always started with "pw"; only the password typed into the window differs
        // between the rows.
        QTest::newRow(qPrintable(s + QStringLiteral(": wrong password")))
            << int(k) << "nope"
            << "The server refused the user name or password.";
    }
}

void TestPhoneSyncWindow::setUp()
{
    QFETCH(int, kind);
    QFETCH(QString, password);
    QFETCH(QString, answer);
    // Declared first and so destroyed last: the server outlives the window and the controller that
    // talk to it.
    DavServer server(DavServer::Kind(kind), QStringLiteral("ann"), QStringLiteral("pw"));
    TestProgram program;
    Tdm &dm = program.openDm();
    FixtureOptions fill;
    // This number comes back below as the "12 out" of the status and as the count of cards on the
    // server.
    fill.contacts = 12;
    FillContacts(dm, fill);
    TPrefs prefs;
    // The lambda holds program by reference, so program must outlive the controller.
    PhoneSyncController controller(prefs, [&] { return program.databasePath(); });
    TFrmPhoneSync frm(dm, controller);
    frm.show();
    frm.findChild<QLineEdit *>("ed_server")->setText(server.base());
    frm.findChild<QLineEdit *>("ed_user")->setText(QStringLiteral("ann"));
    frm.findChild<QLineEdit *>("ed_password")->setText(password);
    auto *status = frm.findChild<QLabel *>("lb_status");
    QTest::mouseClick(frm.findChild<QPushButton *>("bb_test"), Qt::LeftButton);
    // The waiting macro runs the event loop, which the proxy in this thread needs to answer at
    // all.
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(answer), 20000);
    // The row with the wrong password ends here, as there is no connection to go on with.
    if (answer != QLatin1String("Connected"))
        return;
    auto *create = frm.findChild<QPushButton *>("bb_create");
    QVERIFY(create->isEnabled());
    QTest::mouseClick(create, Qt::LeftButton);
    auto *book = frm.findChild<QComboBox *>("cb_book");
    // Syncing must wait until the new book is the selected one.
    QTRY_COMPARE_WITH_TIMEOUT(book->currentText(), QStringLiteral("Vantorel"), 20000);
    QCOMPARE(frm.findChild<QComboBox *>("cb_group")->currentText(), QStringLiteral("All"));
    QTest::mouseClick(frm.findChild<QPushButton *>("bb_syncnow"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QLatin1String("Synced")), 60000);
    // The book is new and empty, so nothing comes in and all 12 contacts go out.
    QVERIFY2(status->text().endsWith(QLatin1String(": 0 in, 12 out")), qPrintable(status->text()));
    Phone phone(QStringLiteral("ann"), QStringLiteral("pw"));
    // The phone reads the book over its own connection, so the count does not rest on what the
    // window reports.
    QCOMPARE(phone.list(book->currentData().toString()).size(), 12);
    QCOMPARE(prefs.Get(QStringLiteral("SyncBook")), book->currentData().toString());
    QVERIFY(!prefs.lines.join(QLatin1Char('\n')).contains(QLatin1String("pw")));  // never in the preferences
    // A picture is saved only on request. The variable's value is put straight before the server's
    // name, so "shot-" gives "shot-radicale.png".
    if (!qEnvironmentVariableIsEmpty("VRN_SYNC_SHOT")) {
        QTest::qWait(500);
        frm.grab().save(qEnvironmentVariable("VRN_SYNC_SHOT") + DavServer::name(DavServer::Kind(kind)) + ".png");
    }
}

QTEST_MAIN(TestPhoneSyncWindow)
#include "tst_phonesyncwindow.moc"

// The update check against a real HTTP server on 127.0.0.1: its outcomes in the About box
// and in the set-up wizard, taking the offer, and replies that are not usable.
#include "service/FrmAboutUnit.h"
#include "contacts/FrmFirstTimeWizardUnit.h"
#include "app/DataLocations.h"
#include "app/GlobalsUnit.h"
#include "data/DataModuleUnit.h"
#include "tests/support/Widgets.h"
#include "tests/support/LocalPeers.h"
#include "service/SafetyBackup.h"
#include "service/ServiceLinks.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "service/UpdateCheckLabel.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// Runs the update check against a local HTTP server and looks at the label, its colour, the shared
// ConnectionConfirmed flag and the requests that arrived. reply() sets what the server answers and
// finish() starts a check and waits for it, so the reply has to be set first. init() gives each
// test its own program folder, server and install.ini; cleanup() also resets the data locations
// and backup writer that some tests replace. The About box is exercised first, including what a
// click on the offer does, and the set-up wizard last.
class TestUpdateCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgram> program;
    // A new server for each test and data row, so the recorded requests belong to that test alone.
    std::unique_ptr<LocalHttpServer> http;

    void settings(const QString &server)
    {
        // Replaces the whole file. The limit of one second keeps the test with the silent server
        // short, and the site is what aboutTexts() expects to see and open.
        QFile f(AppFolder + QStringLiteral("install.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[update]\nserver=" + server.toUtf8() + "\ntimeout_seconds=1\n[web]\nsite=https://example.org/vrn\n");
    }
    void reply(const QByteArray &body, int status = 200)
    {
        LocalHttpServer::Response r;
        r.body = body;
        r.status = status;
        // The route is the bare path, while the recorded requests also carry the query with the
        // build number. Calling this again changes the answer for the next check.
        http->route(QStringLiteral("/downloads/latest.php"), r);
    }
    // Starts a check on the label and waits for its outcome.
    static bool finish(UpdateCheckLabel *check)
    {
        // The spy is connected before the start so that the outcome cannot be missed. The ten
        // seconds leave room for the one-second limit in install.ini to expire first.
        QSignalSpy spy(check, &UpdateCheckLabel::finished);
        check->start();
        return spy.wait(10000);
    }
    static QString colourOf(const QLabel *label)
    {
        const QString css = label->styleSheet();
        // Takes what stands between the first "color: " and the next semicolon, so "color: red;"
        // gives "red". Without a colour the result is empty.
        return css.section(QStringLiteral("color: "), 1).section(QLatin1Char(';'), 0, 0);
    }

private Q_SLOTS:
    // The set-up wizard reaches the update check through the link the main window installs.
    void initTestCase() { setUpdateChecks(&WizardUpdateChecks()); }
    void init()
    {
        program = std::make_unique<TestProgram>();
        program->openDm();
        AppFolder = program->folder();
        FileVersion = QStringLiteral("2.1.0.102");
        ProductVersion = QStringLiteral("2.1");
        // The server comes before settings(), which needs its address.
        http = std::make_unique<LocalHttpServer>();
        settings(http->base());
        // Starts at false, so that a check that reaches the server has to set it.
        ConnectionConfirmed = false;
    }
    void cleanup()
    {
        // Undoes the packaged layout that one test sets up; the locations are global and would
        // carry over to the next test.
        SetDataLocations(DataLocations{});
        // Some writers capture local counters by reference. Those are gone once the test has
        // returned, so the writer must not stay installed.
        setSafetyBackupWriter({});
        http.reset();
        program.reset();
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        const int upToDate = UpdateCheckLabel::UpToDate, offered = UpdateCheckLabel::UpdateOffered,
                  none = UpdateCheckLabel::NoConnection;
        const QString noUpdates = QStringLiteral("No Updates Available");
        const QString offer = QStringLiteral("Updated Software Available\nClick here to update");
        const QString failed = QStringLiteral("Connection not available");
        // Only the first line decides, and it must be exactly this word. The next rows show that
        // further lines are ignored, while a lower-case letter or a trailing blank already turns
        // the reply into an offer.
        QTest::newRow("Latest") << QByteArray("Latest") << 200 << upToDate << noUpdates << "red";
        QTest::newRow("Latest, more lines")
            << QByteArray("Latest\r\nGet\r\nhttp://x/y\r\n") << 200 << upToDate << noUpdates << "red";
        QTest::newRow("lower case") << QByteArray("latest") << 200 << offered << offer << "navy";
        QTest::newRow("trailing blank") << QByteArray("Latest \n") << 200 << offered << offer << "navy";
        QTest::newRow("Get URL Run") << QByteArray("Get\nhttp://x/vrnUpdate\nRun\n") << 200 << offered << offer
                                     << "navy";
        // The body alone would mean "up to date"; the status code overrides it.
        QTest::newRow("HTTP error") << QByteArray("Latest") << 500 << none << failed << "red";
        QTest::newRow("empty reply") << QByteArray() << 200 << none << failed << "red";
        // Built from a character pointer, the array ends at the first zero byte, so the body is
        // just FF FE, which is not valid in UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x00L\x00") << 200 << none << failed << "red";
        // These 204800 bytes are valid text and would otherwise count as an offer, so it is the
        // size that makes the check reject them.
        QTest::newRow("huge reply") << QByteArray(200 * 1024, 'x') << 200 << none << failed << "red";
    }
    void replies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        reply(body, status);
        TFrmAbout about;
        // The result label stays hidden until a check is started.
        QVERIFY(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->isHidden());
        QVERIFY(finish(about.updateCheck()));
        QCOMPARE(int(about.updateCheck()->state()), state);
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->text(), text);
        QCOMPARE(colourOf(child<QLabel>(&about, QStringLiteral("lbl_Latest"))), colour);
        QVERIFY(!child<QLabel>(&about, QStringLiteral("lbl_Latest"))->isHidden());
        // Any usable reply confirms the connection, whether or not it offers an update; the rows
        // that end in NoConnection leave it unconfirmed.
        QCOMPARE(ConnectionConfirmed, state != UpdateCheckLabel::NoConnection);
        const bool offer = state == UpdateCheckLabel::UpdateOffered;
        // Only an offer can be clicked, so only then does the label get the hand cursor and a tool
        // tip.
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->cursor().shape(),
                 offer ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->toolTip().isEmpty(), !offer);
        QCOMPARE(http->requests, QStringList{QStringLiteral("/downloads/latest.php?build=2.1.0.102")});
        QCOMPARE(http->userAgents.value(0), QStringLiteral("Dravik Version Checker"));
    }

    void unreachableAndSilentServers()
    {
        settings(QStringLiteral("http://127.0.0.1:%1").arg(ClosedLocalPort()));
        TFrmAbout about;
        // Set to true so that the failed check is seen to clear it.
        ConnectionConfirmed = true;
        QVERIFY(finish(about.updateCheck()));
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->text(),
                 QStringLiteral("Connection not available"));
        QVERIFY(!ConnectionConfirmed);

        // A server that accepts and never answers is given up after the time limit.
        settings(http->base());
        LocalHttpServer::Response silent;
        // The same About box now gets its answer from the server named in the rewritten
        // install.ini, so the address must be read at each check and not kept from construction.
        silent.silent = true;
        http->route(QStringLiteral("/downloads/latest.php"), silent);
        QVERIFY(finish(about.updateCheck()));
        QCOMPARE(about.updateCheck()->state(), UpdateCheckLabel::NoConnection);
    }

    void checkingStateAndASecondCheck()
    {
        reply("Latest");
        TFrmAbout about;
        QSignalSpy spy(about.updateCheck(), &UpdateCheckLabel::finished);
        about.StartCheck();
        // Checked before the event loop runs again, so the reply cannot yet have replaced this
        // text.
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->text(), QStringLiteral("Checking For Updates"));
        QCOMPARE(colourOf(child<QLabel>(&about, QStringLiteral("lbl_Latest"))), QStringLiteral("green"));
        QVERIFY(spy.wait(10000));
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->text(), QStringLiteral("No Updates Available"));
        // The same label checks once more with another answer: the earlier "up to date" must not
        // stick, and a second request must go out.
        reply("Get\nhttp://x\nRun");
        QVERIFY(finish(about.updateCheck()));
        QCOMPARE(about.updateCheck()->state(), UpdateCheckLabel::UpdateOffered);
        QCOMPARE(http->requests.size(), 2);
    }

    void aboutTexts()
    {
        TFrmAbout about;
        QVERIFY(about.windowTitle().startsWith(QString(44, QLatin1Char(' ')) + QStringLiteral("About Vantorel")));
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_version"))->text(), QStringLiteral("Version 2.1"));
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_build"))->text(), QStringLiteral("(Build 2.1.0.102)"));
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_check"))->text(),
                 QStringLiteral("Check for updated software"));
        QCOMPARE(child<QLabel>(&about, QStringLiteral("Label1"))->text(), QStringLiteral("https://example.org/vrn"));
        QTest::mouseClick(child<QLabel>(&about, QStringLiteral("Label1")), Qt::LeftButton);
        // The test program records the addresses to be opened, so the click can be checked without
        // a browser.
        QCOMPARE(program->ui().opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/vrn"))});
        // No check was started by opening the box.
        QVERIFY(http->requests.isEmpty());
    }

    // The web site comes from the installation file: only a web address is opened.
    void webSiteOpensOnlyAsWebAddress()
    {
        QFile f(AppFolder + QStringLiteral("install.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[web]\nsite=file:///usr/bin/xterm\n");
        // The file has to be closed here, since buffered text might not be on disk when the dialog
        // reads it.
        f.close();
        TFrmAbout about;
        QTest::mouseClick(child<QLabel>(&about, QStringLiteral("Label1")), Qt::LeftButton);
        QVERIFY(program->ui().opened.isEmpty());
        // The refused address is shown to the user in full.
        QCOMPARE(
            program->ui().messages,
            QStringList{QStringLiteral("This is not a web address, so it was not opened:\r\nfile:///usr/bin/xterm")});
    }

    void takingTheOfferBacksUpStartsTheUpdaterAndAsksToClose()
    {
        // A stand-in updater that records its arguments.
        const QString record = AppFolder + QStringLiteral("ran.txt");
        QFile updater(AppFolder + QStringLiteral("update"));
        QVERIFY(updater.open(QIODevice::WriteOnly));
        updater.write("#!/bin/sh\necho \"$@\" > '" + record.toUtf8() + "'\n");
        // Closing writes the script out, and it also has to be closed before it can be run: Linux
        // refuses to execute a file that is open for writing.
        updater.close();
        updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        int backups = 0, closeRequests = 0;
        setSafetyBackupWriter([&] {
            ++backups;
            return true;
        });
        reply("Get\nhttp://x\nRun");
        TFrmAbout about;
        // Takes the place of closing the program, so the test can count the requests and go on
        // running.
        about.closeRequest = [&] { ++closeRequests; };
        about.show();
        QTest::mouseClick(child<QLabel>(&about, QStringLiteral("lbl_check")), Qt::LeftButton);
        // Connecting after the click is early enough, because the reply is only handled once
        // wait() runs the event loop.
        QSignalSpy spy(about.updateCheck(), &UpdateCheckLabel::finished);
        QVERIFY(spy.wait(10000));
        QTest::mouseClick(child<QLabel>(&about, QStringLiteral("lbl_Latest")), Qt::LeftButton);
        QCOMPARE(backups, 1);
        QCOMPARE(closeRequests, 1);
        QVERIFY(!about.isVisible());
        // The updater is a separate process, so its record appears some time after the click. An
        // absent or still empty file gives an empty array, and the comparison below is repeated
        // for up to five seconds. trimmed() removes the line break that echo adds.
        const auto ran = [&record] {
            QFile f(record);
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(ran(), QByteArray("build=2.1.0.102"), 5000);
    }

    // A packaged install still tells of a newer build, but taking it says that updates come
    // through the package manager: no safety backup, no updater, the program stays open.
    void packagedInstallLeavesTheOfferToThePackageManager()
    {
        DataLocations packaged;
        packaged.portable = false;
        // All three folders stay at the test's own folder, so install.ini is still found there and
        // only the portable flag makes the difference.
        packaged.programFolder = packaged.dataFolder = packaged.configFolder = AppFolder;
        SetDataLocations(packaged);
        int backups = 0, closeRequests = 0;
        setSafetyBackupWriter([&] {
            ++backups;
            return true;
        });
        reply("Get\nhttp://x\nRun");
        TFrmAbout about;
        about.closeRequest = [&] { ++closeRequests; };
        about.show();
        QTest::mouseClick(child<QLabel>(&about, QStringLiteral("lbl_check")), Qt::LeftButton);
        QSignalSpy spy(about.updateCheck(), &UpdateCheckLabel::finished);
        QVERIFY(spy.wait(10000));
        // The offer reads the same as in a portable install; the difference shows only when it is
        // clicked.
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lbl_Latest"))->text(),
                 QStringLiteral("Updated Software Available\nClick here to update"));
        QTest::mouseClick(child<QLabel>(&about, QStringLiteral("lbl_Latest")), Qt::LeftButton);
        QCOMPARE(program->ui().messages, QStringList{QString::fromUtf8(kPackagedUpdateText)});
        // Both counters are checked although no updater file exists here: the click has to stop at
        // the message, before the backup and the request to close.
        QCOMPARE(backups, 0);
        QCOMPARE(closeRequests, 0);
        QVERIFY(about.isVisible());
    }

    void wizardChecksWithItsOwnTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("up to date") << QByteArray("Latest") << "No Update Available - Vantorel is up to date.";
        QTest::newRow("offer") << QByteArray("Get\nu\nRun") << "Updated Software Available - Click Here to Update";
        // An empty reply counts as no connection, as in the About box, but the wizard adds where
        // to repeat the check later.
        QTest::newRow("no connection") << QByteArray()
                                       << "Internet connection not available \nCheck later by selecting Help -> Check "
                                          "for Updates\nfrom the main menu";
    }
    void wizardChecksWithItsOwnTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        reply(body);
        TPrefs prefs;
        TFrmFirstTimeWizard wizard(*dm, prefs);
        QVERIFY(child<QLabel>(&wizard, "lbl_check")->isVisibleTo(&wizard));
        QCOMPARE(child<QLabel>(&wizard, "lbl_check")->text(), QStringLiteral("Check for updates to this software"));
        // Connected before the window is shown, because the check that starts on activation might
        // otherwise finish unnoticed.
        QSignalSpy spy(child<UpdateCheckLabel>(&wizard, "updateCheck"), &UpdateCheckLabel::finished);
        wizard.show();
        wizard.activateWindow();
        // Activating the window starts the check by itself.
        QVERIFY(spy.wait(10000));
        QCOMPARE(child<QLabel>(&wizard, "lbl_Latest")->text(), text);
        // A click on the label runs a further check, and the spy waits for one more signal.
        QTest::mouseClick(child<QLabel>(&wizard, "lbl_check"), Qt::LeftButton);
        QVERIFY(spy.wait(10000));
        // Not an exact count, since the window may be activated more than once and start a check
        // each time.
        QVERIFY(http->requests.size() >= 2);
    }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// after it because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"

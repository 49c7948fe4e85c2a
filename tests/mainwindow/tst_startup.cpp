// Start-up and shut-down: the paths through the main window's creation, the set-up wizard
// on an empty database, the ini file across a restart, and the real program started
// headless (single instance, termination saving the ini file).
#include "data/DataModuleUnit.h"
#include "contacts/FrmFirstTimeWizardUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "mainwindow/StartUp.h"
#include "app/GlobalsUnit.h"
#include "app/IniFile.h"
#include "app/Prefs.h"
#include "tests/mainwindow/SeedContacts.h"
#include "app/SingleInstance.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>

namespace {
// Runs 'step' on the modal dialog once it is shown.
void whenModal(std::function<void(QWidget *)> step)
{
    // The function has to outlive this call, since timers run it later from an event loop. It
    // therefore captures the shared pointer that owns it, and that cycle keeps it alive between
    // two polls.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        // The code that opens the dialog blocks in the dialog's own event loop, and that loop
        // delivers the timer. So the step runs while the dialog is open, inside the call that
        // opened it.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            *poll = nullptr;  // the poll holds itself until the dialog is found
            // The function running here is the timer's own copy, so clearing the stored one above
            // leaves 'step' valid.
            step(modal);
        } else
            QTimer::singleShot(10, *poll);
    };
    // Call this before the code that opens the dialog: the first poll waits for an event loop, and
    // nothing after a blocking open would run in time.
    QTimer::singleShot(0, *poll);
}

// A file that is missing or cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Each test builds its own program folder, modules and window, declared in that order so that they
// are destroyed in reverse: the window goes before the modules it was given, and the folder last.
// Globals such as dm, Prefs and Closing are read straight after FormCreate or FormDestroy, since
// the next test's window works with the same ones.
class TestStartUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One contact in the database is enough for the window to open without the set-up wizard.
    // Contact 1 gives the window its title, here "Ann" and so "Ann's Vantorel".
    void presentDatabaseOpensMainWindow()
    {
        TestProgram program;
        SeedContacts(program.databasePath(), {{1, QStringLiteral("Ann"), QStringLiteral("Lee")}});
        WindowModules modules;
        TFrmMainForm w(modules.data, modules.prefs);
        // The path names the program without an extension; the ini file lies beside it under the
        // same name, as vrn.ini.
        QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));
        QCOMPARE(w.windowTitle(), QStringLiteral("Ann's Vantorel"));
        QVERIFY(!Closing);
        QCOMPARE(LastBuild, FileVersion);
        // A plain text edit hands its text back with bare line feeds, so the message's CR LF pairs
        // are reduced before comparing.
        QCOMPARE(child<QPlainTextEdit>(&w, QStringLiteral("memo_buildMsg"))->toPlainText(),
                 QString(BuildMessage).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // No ini file: the defaults, in their order, and the default reminders.
        QCOMPARE(Prefs->lines, (QStringList{QStringLiteral("SponsorTitle=Referrer"), QStringLiteral("UseNetwork=Yes"),
                                            QStringLiteral("UseInvoices=Yes")}));
        QVERIFY(child<QPlainTextEdit>(&w, QStringLiteral("Memo_reminders"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Put Reminders Here\n\n")));
        // The transactions tab follows UseInvoices, which is Yes by default; the next test sets it
        // to No and finds the tab hidden.
        QVERIFY(child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
                    ->isTabVisible(child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
                                       ->indexOf(child<QWidget>(&w, QStringLiteral("TS_Transactions")))));
        // The modules object is still alive here, so it is FormDestroy that clears dm and writes
        // the ini file, not the end of the scope.
        w.FormDestroy();
        QVERIFY(!dm);
        QVERIFY(QFile::exists(program.folder() + QStringLiteral("vrn.ini")));
    }

    // Two windows are created one after the other on the same folder. The first must be shut down
    // and out of scope before the second starts, so what the second shows can only come from what
    // was stored.
    void iniSurvivesRestartAndBuildPanelFollowsPreference()
    {
        TestProgram program;
        SeedContacts(program.databasePath(), {{1, QStringLiteral("Ann"), QStringLiteral("Lee")},
                                              {2, QStringLiteral("Bo"), QStringLiteral("Moe")}});
        {
            WindowModules modules;
            TFrmMainForm w(modules.data, modules.prefs);
            QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));
            QVERIFY(!child<QFrame>(&w, QStringLiteral("pnl_buildMsg"))->isHidden());  // a new build shows the panel
            // Quotes, a comma and an empty line are what a one-line ini value cannot simply hold
            // as typed, so the text must be encoded on saving and decoded on loading.
            child<QPlainTextEdit>(&w, QStringLiteral("Memo_reminders"))
                ->setPlainText(QStringLiteral("call \"Jo\", today\n\nbuy milk"));
            Prefs->Set(QStringLiteral("HideBldMsg"), QStringLiteral("Yes"));
            Prefs->Set(QStringLiteral("UseInvoices"), QStringLiteral("No"));
            // The history holds contact ids, not names: id 2 in slot 0 comes back after the
            // restart as "Moe, Bo" on the first history menu item.
            w.History[0] = 2;
            w.FormDestroy();
        }
        // Read only after FormDestroy has written the file and the first window is gone.
        const QByteArray saved = readFile(program.folder() + QStringLiteral("vrn.ini"));
        {
            WindowModules modules;
            TFrmMainForm w(modules.data, modules.prefs);
            QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));
            QCOMPARE(child<QPlainTextEdit>(&w, QStringLiteral("Memo_reminders"))->toPlainText(),
                     QStringLiteral("call \"Jo\", today\n\nbuy milk"));
            QCOMPARE(w.History[0], 2);
            QCOMPARE(child<QAction>(&w, QStringLiteral("MHistory1"))->text(), QStringLiteral("Moe, Bo"));
            QVERIFY(
                child<QFrame>(&w, QStringLiteral("pnl_buildMsg"))->isHidden());  // same build, panel hidden by the user
            QVERIFY(!child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
                         ->isTabVisible(child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
                                            ->indexOf(child<QWidget>(&w, QStringLiteral("TS_Transactions")))));
            w.FormDestroy();
        }
        // The second run changed nothing, so its save must give the same bytes. A value that
        // gained an escape, moved or was lost on the way through loading and saving would show
        // here.
        QCOMPARE(readFile(program.folder() + QStringLiteral("vrn.ini")), saved);
    }

    void missingDatabaseKeepsIniFile()
    {
        TestProgram program(false);
        const QString ini = program.folder() + QStringLiteral("vrn.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This file has no General section, where a normal shut-down records LastBuild, so a stray
        // save would change its bytes.
        f.write("[Reminder]\nReminder=\"keep me\"\n[Preferences]\nUseNetwork=No\n");
        f.close();
        const QByteArray before = readFile(ini);
        {
            WindowModules modules;
            TFrmMainForm w(modules.data, modules.prefs);
            QVERIFY(!w.FormCreate(program.folder() + QStringLiteral("vrn")));
            QVERIFY(Closing);
            QCOMPARE(program.ui().messages, QStringList{QStringLiteral("No Database is present.")});
        }
        // Compared after the window and modules are destroyed, so that a write from a destructor
        // would be caught as well.
        QCOMPARE(readFile(ini), before);
        QVERIFY(!dm);
    }

    // A message that ends the start-up is seen: the stay-on-top splash, which takes no
    // clicks while the message is up, is gone before it shows.
    void startUpFailureMessageIsNotUnderSplash_data()
    {
        QTest::addColumn<QByteArray>("database");  // contents of data/five.add; empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << QByteArray() << QStringLiteral("No Database is present.");
        // An empty message means that the wording is not checked for this row, only that exactly
        // one message appeared.
        QTest::newRow("not a database") << QByteArray(4096, 'x') << QString();
    }

    void startUpFailureMessageIsNotUnderSplash()
    {
        QFETCH(QByteArray, database);
        QFETCH(QString, message);
        TestProgram program(false);
        if (!database.isEmpty()) {
            QVERIFY(QDir().mkpath(program.folder() + QStringLiteral("data")));
            QFile f(program.databasePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file object ends with this block, which flushes and closes it, so the bytes are
            // on disk before FormCreate looks for them.
            f.write(database);
        }
        QStringList splashUpAt;
        // The splash has to be looked for at the moment a message is told; after FormCreate has
        // returned, it could no longer be known whether it had covered the message. The texts told
        // under a visible splash are collected and must come to none.
        program.ui().whileTelling = [&splashUpAt](const QString &text) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("FrmSplash") && w->isVisible())
                    splashUpAt.append(text);
        };
        ShowSplash();
        {
            WindowModules modules;
            TFrmMainForm w(modules.data, modules.prefs);
            QVERIFY(!w.FormCreate(program.folder() + QStringLiteral("vrn")));
        }
        // Placed ahead of the checks below, since a failing check returns from the function at
        // once.
        FreeSplash();
        QCOMPARE(program.ui().messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(program.ui().messages.first(), message);
        QCOMPARE(splashUpAt, QStringList());
    }

    void emptyDatabaseRunsWizard()
    {
        TestProgram program;
        // Registered before FormCreate, which does not return until the wizard has closed.
        whenModal([](QWidget *modal) {
            auto *wizard = qobject_cast<TFrmFirstTimeWizard *>(modal);
            QVERIFY(wizard);
            QCOMPARE(wizard->windowTitle(), QStringLiteral("Vantorel Customization Wizard"));
            // Three clicks lead from page 0 to page 3, where the name is typed; the fourth, below,
            // leads to page 4, the one with the finish button.
            for (int i = 0; i < 3; ++i)
                child<QPushButton>(wizard, "BB_Next")->click();
            QTest::keyClicks(child<QLineEdit>(wizard, "Edit_Firstname"), QStringLiteral("Ann"));
            // Typed with a leading space and a small letter: the name must come out as "Lee" in
            // the contact label and in the database.
            QTest::keyClicks(child<QLineEdit>(wizard, "Edit_Lastname"), QStringLiteral(" lee"));
            QTest::keyClicks(child<QLineEdit>(wizard, "Edit_Zip"), QStringLiteral("12345"));
            QTest::keyClicks(child<QLineEdit>(wizard, "Edit_email"), QStringLiteral("ann@example.org"));
            child<QPushButton>(wizard, "BB_Next")->click();
            QCOMPARE(wizard->currentPage(), 4);
            child<QPushButton>(wizard, "bb_finished")->click();
        });
        WindowModules modules;
        TFrmMainForm w(modules.data, modules.prefs);
        QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));
        QCOMPARE(w.windowTitle(), QStringLiteral("Ann's Vantorel"));
        QVERIFY(FirstRun);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_contact"))->text(), QStringLiteral("Lee, Ann"));
        QCOMPARE(Prefs->Get(QStringLiteral("UseInvoices")), QStringLiteral("Yes"));
        QCOMPARE(Prefs->Get(QStringLiteral("UseNetwork")), QStringLiteral("Yes"));
        QCOMPARE(Prefs->Get(QStringLiteral("SponsorTitle")), QStringLiteral("Referrer"));
        w.FormDestroy();
        const QString db = program.databasePath();
        // The wizard's contact must be complete: the person with id 1, its membership in group 0
        // and its primary row in people_x. The last query reads a value instead of a count:
        // lastvalues must hold 1 for people, the id just used.
        QCOMPARE(CountRows(db, QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 1 AND c1_lname = 'Lee'")), 1);
        QCOMPARE(
            CountRows(db, QStringLiteral("SELECT COUNT(*) FROM groupmembers WHERE contact_id = 1 AND group_id = 0")),
            1);
        QCOMPARE(CountRows(db, QStringLiteral("SELECT COUNT(*) FROM people_x WHERE people_id = 1 AND isPrimary = 1")),
                 1);
        QCOMPARE(CountRows(db, QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = 'people'")), 1);
    }

    // Giving up the wizard is no error: FormCreate returns false and sets Closing, yet no message
    // is shown and no contact is left behind.
    void cancelledWizardEndsProgram()
    {
        TestProgram program;
        whenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        WindowModules modules;
        TFrmMainForm w(modules.data, modules.prefs);
        QVERIFY(!w.FormCreate(program.folder() + QStringLiteral("vrn")));
        QVERIFY(Closing);
        QVERIFY(program.ui().messages.isEmpty());
        w.FormDestroy();
        QCOMPARE(CountRows(program.databasePath(), QStringLiteral("SELECT COUNT(*) FROM people")), 0);
    }

    // The real program, headless: a second copy ends at once and silently, also when it
    // starts in another session (another runtime folder): the lock lies beside the database;
    // a termination request closes the running copy through the normal shut-down, which
    // saves "vrn.ini".
    void realProgramSingleInstanceAndShutDown()
    {
        TestProgram program(false);
        QTemporaryDir runtime, otherRuntime;
        const QString exe = program.folder() + QStringLiteral("vrn");
        QVERIFY(QFile::copy(QStringLiteral(VRN_PROGRAM), exe));
        // The script creates the database in the copied program's folder, so it has to run before
        // the contact is seeded into it.
        QCOMPARE(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(MAKE_DB_SCRIPT), program.folder()}), 0);
        SeedContacts(program.databasePath(), {{1, QStringLiteral("Ann"), QStringLiteral("Lee")}});

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const QString trace = program.folder() + QStringLiteral("trace.log");
        // Copied before the trace variable is added, so 'env' stays without it and the second copy
        // cannot write to the file that the wait below reads.
        QProcessEnvironment firstEnv = env;
        firstEnv.insert(QStringLiteral("VRN_TRACE_FILE"), trace);
        QProcess first;
        first.setProcessEnvironment(firstEnv);
        first.start(exe, {});
        QVERIFY(first.waitForStarted());
        // Wait until the first copy has finished its start-up (it holds its lock by then;
        // probing the lock earlier could take it away from the starting copy).
        QTRY_VERIFY_WITH_TIMEOUT(readFile(trace).contains("leaving FormCreate"), 30000);

        QVERIFY(QFileInfo::exists(program.folder() + QStringLiteral("data/OneCopyVRNMutex.lock")));

        QProcess second;
        // The first copy runs with its own environment, so this change reaches the second copy
        // only.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
        second.setProcessEnvironment(env);
        second.start(exe, {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        // The second copy must not have ended or replaced the first one.
        QCOMPARE(first.state(), QProcess::Running);

        // Let the window come up, then ask it to end.
        QTest::qWait(1500);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        // A process that dies of the signal itself is reported as a crash, so a normal exit shows
        // that the program caught the request and ended by itself.
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        // Read once the process has ended. The default is empty, so a missing file or key fails
        // the comparison.
        TIniFile ini(program.folder() + QStringLiteral("vrn.ini"));
        QCOMPARE(ini.ReadString(QStringLiteral("General"), QStringLiteral("LastBuild"), QString()),
                 CompiledFileVersion());
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"

// The backup and restore commands, the set-up wizard's restore, the start-up on an empty
// database with a safety backup, and the automatic backups.
#include "backup/AutoBackup.h"
#include "backup/BackupCommands.h"
#include "backup/BackupLinks.h"
#include "tests/backup/BackupFixture.h"
#include "backup/BackupScript.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "contacts/FrmFirstTimeWizardUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "app/GlobalsUnit.h"
#include "tests/support/Widgets.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

// Each test gets a new program folder and database in t. File names and answers are queued in the
// recording service before a command runs, and its messages and questions are read afterwards.
// Tests that open the main window drop t and work in a TestProgram of their own.
class TestBackupCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // File names are appended to this directly, so it has to end with a separator.
    QString folder() const { return t->program.folder(); }
    RecordingUi &ui() { return t->program.ui(); }
    // Adds contact 1 and puts it in group 0, the group "All". The name goes into the SQL text as
    // it is, so it must contain no quote, and the fixed id allows one call per database.
    void owner(const QString &name)
    {
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (1, '%1', 'Lee');"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1)")
                    .arg(name));
    }

private Q_SLOTS:
    // The set-up wizard reaches the restore through the link the main window installs.
    void initTestCase() { setBackupRestore(&WizardBackupRestore()); }
    void init()
    {
        // The fixture has to exist first, because AppFolder takes its folder from it.
        t = std::make_unique<DmTest>();
        AppFolder = t->program.folder();
    }
    void cleanup()
    {
        // Some tests have already dropped t; a second reset does nothing. Clearing AppFolder keeps
        // the next test from working in a folder that is gone.
        t.reset();
        AppFolder.clear();
    }

    void backupCommand()
    {
        owner(QStringLiteral("Ann"));
        // The name is given without an extension; the command has to add ".vrn", as the message
        // below shows.
        ui().fileNames = {folder() + QStringLiteral("mine")};
        BackupCommand(nullptr);
        QCOMPARE(ui().messages,
                 QStringList{QStringLiteral("Backup file created: ") + folder() + QStringLiteral("mine.vrn")});
        QVERIFY(ReadAll(folder() + QStringLiteral("mine.vrn")).contains("'Ann'"));

        ui().messages.clear();
        // The one queued name was used up by the first call, so the file dialog now returns
        // nothing.
        BackupCommand(nullptr);  // cancelled
        QVERIFY(ui().messages.isEmpty());

        // A failure is reported, never followed by the confirmation.
        ui().fileNames = {folder() + QStringLiteral("no/such/folder/x.vrn")};
        BackupCommand(nullptr);
        // Exactly one message: the error, with no second one after it.
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(!ui().messages.first().startsWith(QStringLiteral("Backup file created")));
    }

    void restoreCommand()
    {
        owner(QStringLiteral("Ann"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("ann.vrn")).ok);
        // Changed after the backup was written, so the restored name can only come from the file.
        t->exec(QStringLiteral("UPDATE people SET c1_fname = 'Changed'"));

        ui().answers = {UserInteraction::No};
        QVERIFY(!RestoreCommand(nullptr));
        QCOMPARE(ui().confirms,
                 QStringList{QStringLiteral("Restoring a backup file will first delete everything in the database.\r\n"
                                            "You will lose any information that is not backed up.\r\n"
                                            "Do you wish to continue?")});

        ui().answers = {UserInteraction::Yes};
        ui().fileNames = {folder() + QStringLiteral("ann.vrn")};
        QVERIFY(RestoreCommand(nullptr));
        QCOMPARE(ui().messages, QStringList{QStringLiteral("Restored ") + folder() + QStringLiteral("ann.vrn")});
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people")), QStringList{"Ann"});

        // A file with nothing restorable: told so, the program goes on, nothing is lost.
        WriteAll(folder() + QStringLiteral("empty.vrn"), QByteArray());
        ui().messages.clear();
        ui().answers = {UserInteraction::Yes};
        ui().fileNames = {folder() + QStringLiteral("empty.vrn")};
        QVERIFY(!RestoreCommand(nullptr));
        QCOMPARE(ui().messages, QStringList{QStringLiteral("Nothing restored, Errors in import file")});
        // The question announces that everything is deleted first, so Ann still being there shows
        // that a failed restore leaves no such deletion behind.
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people")), QStringList{"Ann"});
    }

    void mainWindowRestoreShowsGroupAll()
    {
        owner(QStringLiteral("Ann"));
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (2, 'Bo', 'Zed');"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 2), (1, 2)"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("two.vrn")).ok);
        // The script is taken into memory because its folder goes away with t on the next line; it
        // is written into the new program's folder further down.
        const QByteArray script = ReadAll(folder() + QStringLiteral("two.vrn"));
        t.reset();  // the main window opens its own data module

        TestProgram program;
        AppFolder = program.folder();
        {
            // The inner block closes this connection before the main window opens the same
            // database.
            Tdm local;
            local.Connect(program.databasePath());
            local.AdsConnection1.run(
                QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (1, 'Old', 'One')"));
            // The old contact is also in group 1, so the window has a group other than "All" to
            // stand on before the restore.
            local.AdsConnection1.run(
                QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1), (1, 1)"));
        }
        WriteAll(program.folder() + QStringLiteral("two.vrn"), script);
        WindowModules modules;
        TFrmMainForm w(modules.data, modules.prefs);
        QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));
        QVERIFY(child<QAction>(&w, QStringLiteral("MBackup"))->isVisible());
        QVERIFY(child<QAction>(&w, QStringLiteral("MRestore"))->isVisible());
        // Starting from group 1 makes the switch to group 0 visible; with group 0 the check below
        // would prove nothing.
        w.CurrentGroupId = 1;
        program.ui().answers = {UserInteraction::Yes};
        program.ui().fileNames = {program.folder() + QStringLiteral("two.vrn")};
        child<QAction>(&w, QStringLiteral("MRestore"))->trigger();
        QCOMPARE(program.ui().messages,
                 QStringList{QStringLiteral("Restored ") + program.folder() + QStringLiteral("two.vrn")});
        QCOMPARE(w.CurrentGroupId, 0);
        // Ann and Bo from the file; the database held one contact before, so the list must have
        // been read again.
        QCOMPARE(w.contactList().size(), 2);
        // Called by hand, while the program folder and the modules that the window uses still
        // exist.
        w.FormDestroy();
    }

    void wizardRestore()
    {
        owner(QStringLiteral("Ann"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("ann.vrn")).ok);
        // With the table empty, only the restore can bring Ann back.
        t->exec(QStringLiteral("DELETE FROM people"));
        // An SQL statement that is no backup row: the restore must refuse it and leave the table
        // standing for the second attempt.
        WriteAll(folder() + QStringLiteral("bad.vrn"), "DROP TABLE people;\r\n");

        TPrefs prefs;
        TFrmFirstTimeWizard wizard(*dm, prefs);
        wizard.show();
        wizard.Next();  // the page that offers the restore
        QVERIFY(child<QPushButton>(&wizard, "bb_Restore")->isVisible());
        ui().fileNames = {folder() + QStringLiteral("bad.vrn")};
        child<QPushButton>(&wizard, "bb_Restore")->click();
        // Rejected is also the value a dialog has before it is closed, so the visibility check
        // that follows is what shows that the failure did not end the wizard.
        QCOMPARE(wizard.result(), int(QDialog::Rejected));
        QVERIFY(wizard.isVisible());  // stays open
        QCOMPARE(ui().messages, QStringList{QStringLiteral("Nothing restored, Errors in import file")});

        ui().fileNames = {folder() + QStringLiteral("ann.vrn")};
        child<QPushButton>(&wizard, "bb_Restore")->click();
        // A successful restore has to close the wizard as accepted, since there is nothing left to
        // set up.
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people")), QStringList{"Ann"});
    }

    void startUpRefillsFromSafetyBackup()
    {
        owner(QStringLiteral("Ann"));
        // Start-up looks for the safety copy under this name, so the script is written and copied
        // with it.
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("NewBackup.sql")).ok);
        const QByteArray script = ReadAll(folder() + QStringLiteral("NewBackup.sql"));
        t.reset();

        TestProgram program;  // an empty database with the safety copy beside the program
        // The copy must be in place before FormCreate, which is where the empty database is
        // noticed and filled.
        WriteAll(program.folder() + QStringLiteral("NewBackup.sql"), script);
        WindowModules modules;
        TFrmMainForm w(modules.data, modules.prefs);
        QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));  // no wizard
        // The title is built from the owner's first name, so it shows that contact 1 came back
        // from the script.
        QCOMPARE(w.windowTitle(), QStringLiteral("Ann's Vantorel"));
        QVERIFY(!FirstRun);
        QVERIFY(QFile::exists(program.folder() + QStringLiteral("NewBackup.sql")));  // left in place
        w.FormDestroy();
        // Closing wrote the automatic backup.
        QCOMPARE(QDir(AutoBackupFolder(program.folder())).entryList({"vrn-*.vrn"}, QDir::Files).size(), 1);
    }

    void autoBackupsKeepTheLastTen()
    {
        owner(QStringLiteral("Ann"));
        // The names carry the clock's time, here starting at 09:00:00 and moving on a minute per
        // round. Twelve rounds give 090000 to 091100; with ten kept, 090000 and 090100 go and
        // 090200 is the oldest left.
        for (int i = 0; i < 12; ++i) {
            QVERIFY(WriteAutoBackup(t->dm, folder()).ok);
            Clock::advanceSeconds(60);
        }
        const QStringList kept = QDir(AutoBackupFolder(folder())).entryList({"vrn-*.vrn"}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 10);
        QCOMPARE(kept.first(), QStringLiteral("vrn-20260310-090200.vrn"));  // the two oldest went
        QCOMPARE(kept.last(), QStringLiteral("vrn-20260310-091100.vrn"));
        QVERIFY(HasAutoBackups(folder()));
        // After successful backups there is no failure waiting to be told at the next start.
        QCOMPARE(TakeAutoBackupFailure(folder()), QString());
    }

    // Two closes in one second make "-2", which sorts before the plain name, and "-10" sorts
    // before "-2": the newest must never be the one pruned.
    void autoBackupsPrunedByAge_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("kept");  // sorted by name; the new one is vrn-20260310-090000*
        // The plain name is taken, so the new backup becomes "-2". It is the newer of the two and
        // must stay, though it sorts first by name.
        QTest::newRow("second of one second")
            << QStringList{"vrn-20260310-090000.vrn"} << 1 << QStringList{"vrn-20260310-090000-2.vrn"};
        // The plain name counts as the first backup of that second, so with "-2" to "-9" there are
        // nine and the next one is "-10".
        QStringList nine{"vrn-20260310-090000.vrn"};
        for (int n = 2; n <= 9; ++n)
            nine << QStringLiteral("vrn-20260310-090000-%1.vrn").arg(n);
        // The two newest are "-10" and "-9". The expected list has them in name order, where "-10"
        // comes first because '1' sorts before '9'.
        QTest::newRow("tenth of one second")
            << nine << 2 << QStringList{"vrn-20260310-090000-10.vrn", "vrn-20260310-090000-9.vrn"};
        // The date counts before the time and the time before the suffix: "-3" from December is
        // still the oldest. With two kept, the new backup and the one a second older stay.
        QTest::newRow("days and seconds")
            << QStringList{"vrn-20260309-235959.vrn", "vrn-20251231-120000-3.vrn", "vrn-20260310-085959.vrn"} << 2
            << QStringList{"vrn-20260310-085959.vrn", "vrn-20260310-090000.vrn"};
        // "vrn-mine.vrn" fits the wildcard but carries no time. It is neither deleted nor counted,
        // so with one kept the folder still holds two files.
        QTest::newRow("names of another form are left alone")
            << QStringList{"vrn-mine.vrn", "vrn-20260301-000000.vrn"} << 1
            << QStringList{"vrn-20260310-090000.vrn", "vrn-mine.vrn"};
    }
    void autoBackupsPrunedByAge()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, keep);
        QFETCH(QStringList, kept);
        owner(QStringLiteral("Ann"));
        // WriteAll creates no folders, so the one for automatic backups has to be made before the
        // files are placed.
        QDir().mkpath(AutoBackupFolder(folder()));
        // All these files are written at the same moment with the same content, so their age can
        // only be read from their names.
        for (const QString &name : existing)
            WriteAll(AutoBackupFolder(folder()) + name, "x");
        QVERIFY(WriteAutoBackup(t->dm, folder(), keep).ok);
        QCOMPARE(QDir(AutoBackupFolder(folder())).entryList({"vrn-*.vrn"}, QDir::Files, QDir::Name), kept);
    }

    void unreadableTableAtCloseKeepsTheTen()
    {
        owner(QStringLiteral("Ann"));
        t->exec(
            QStringLiteral("INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (1, 1, 2, 3.5, 1)"));
        // Ten backups fill the default limit. If old ones were pruned before the new one had
        // succeeded, the failure below would cost one of them.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(WriteAutoBackup(t->dm, folder()).ok);
            Clock::advanceSeconds(60);
        }
        const QDir autoDir(AutoBackupFolder(folder()));
        // Names and contents are both kept, so a backup that was overwritten would be noticed as
        // well as one that was deleted.
        QHash<QString, QByteArray> before;
        for (const QString &name : autoDir.entryList(QDir::Files))
            before.insert(name, ReadAll(autoDir.filePath(name)));
        QCOMPARE(before.size(), 10);

        // The refusal applies to this connection, the one the next backup reads through, and the
        // ten made before are not touched by it.
        RefuseReads(t->dm.AdsConnection1, QStringLiteral("order_item"));
        const AutoBackupResult r = WriteAutoBackup(t->dm, folder());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("order_item")), qPrintable(r.error));
        // Only names of the backup form are collected here, so another file that the failed
        // attempt leaves in the folder does not disturb the comparison.
        QHash<QString, QByteArray> after;
        for (const QString &name : autoDir.entryList({"vrn-*.vrn"}, QDir::Files))
            after.insert(name, ReadAll(autoDir.filePath(name)));
        QCOMPARE(after, before);

        ReportAutoBackupFailure();  // the next start
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages.first().contains(QStringLiteral("order_item")));
        // "prohibited" is the engine's own word for a refused read, so the user is told the cause
        // and not just that something failed.
        QVERIFY(ui().messages.first().contains(QStringLiteral("prohibited")));
        // The first report uses up the failure, so the second one adds no message.
        ReportAutoBackupFailure();
        QCOMPARE(ui().messages.size(), 1);
    }

    void restoreCommandAsksAboutDoubtfulScripts()
    {
        owner(QStringLiteral("Ann"));
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (2, 'Bo', 'Zed')"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("two.vrn")).ok);
        // Both damaged files are derived from this one good script, so each differs from it in a
        // single known way.
        const QByteArray whole = ReadAll(folder() + QStringLiteral("two.vrn"));
        t->exec(QStringLiteral("UPDATE people SET c1_fname = 'Changed'"));
        // Whole rows are kept, not just names, so any column changed by an undone restore would
        // show.
        const QStringList before = t->rows(QStringLiteral("SELECT * FROM people ORDER BY id"));
        const QString confirm =
            QStringLiteral("Restoring a backup file will first delete everything in the database.\r\n"
                           "You will lose any information that is not backed up.\r\n"
                           "Do you wish to continue?");

        // Cut off: asked, and No ends it without a word and without a change.
        WriteAll(folder() + QStringLiteral("cut.vrn"), whole.left(whole.indexOf("INSERT INTO groupmembers")));
        // Answers are used in the order the questions come: Yes to the warning about deleting,
        // then No to the missing end mark.
        ui().answers = {UserInteraction::Yes, UserInteraction::No};
        ui().fileNames = {folder() + QStringLiteral("cut.vrn")};
        QVERIFY(!RestoreCommand(nullptr));
        QCOMPARE(ui().confirms.size(), 2);
        QCOMPARE(ui().confirms.first(), confirm);
        QVERIFY(ui().confirms.last().startsWith(QStringLiteral("This backup file has no end mark")));
        QCOMPARE(ui().messages, QStringList());
        QCOMPARE(t->rows(QStringLiteral("SELECT * FROM people ORDER BY id")), before);

        // A refused row: asked before the commit, and No undoes the restore and says so.
        QByteArray refused = whole;
        // The '#' makes Bo's row unreadable as SQL while the rest of the script, with its end
        // mark, stays whole. That gives exactly one refused row.
        refused.replace("'Bo'", "#'Bo'");
        WriteAll(folder() + QStringLiteral("refused.vrn"), refused);
        // The recorded questions add up over calls, so they are cleared before the next count.
        ui().confirms.clear();
        ui().answers = {UserInteraction::Yes, UserInteraction::No};
        ui().fileNames = {folder() + QStringLiteral("refused.vrn")};
        QVERIFY(!RestoreCommand(nullptr));
        QCOMPARE(ui().confirms.size(), 2);
        QVERIFY(ui().confirms.last().startsWith(QStringLiteral("1 of the ")));
        // Unlike the cut-off file, this one is asked about after rows have been replaced, so the
        // user must be told that the change was taken back.
        QCOMPARE(ui().messages,
                 QStringList{QStringLiteral("The restore was undone: the database holds what it held before.")});
        QCOMPARE(t->rows(QStringLiteral("SELECT * FROM people ORDER BY id")), before);

        // Yes to both: the rows that could be read are restored.
        ui().messages.clear();
        // Yes to the warning and Yes to the refused row. Bo's row is the one that could not be
        // read, so Ann alone is left.
        ui().answers = {UserInteraction::Yes, UserInteraction::Yes};
        ui().fileNames = {folder() + QStringLiteral("refused.vrn")};
        QVERIFY(RestoreCommand(nullptr));
        QCOMPARE(ui().messages, QStringList{QStringLiteral("Restored ") + folder() + QStringLiteral("refused.vrn")});
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people ORDER BY id")), QStringList{"Ann"});
    }

    // A cut-off script: the question about it is never covered by the progress box, and a Yes
    // gives back a database the program can work with, told exactly what came back.
    void cutOffRestoreAsksInTheOpenAndRebuildsTheFixedRows()
    {
        owner(QStringLiteral("Ann"));
        // Both contacts are now in group 0: Ann through owner(), Bo through this insert.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (2, 'Bo', 'Zed');"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 2)"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("two.vrn")).ok);
        const QByteArray whole = ReadAll(folder() + QStringLiteral("two.vrn"));
        // Without contact 1, group "All", its memberships and the activity types.
        const qsizetype bo = whole.indexOf("INSERT INTO people", whole.indexOf("INSERT INTO people") + 1);
        // The second "INSERT INTO people" is Bo's row, found by searching from just after the
        // first. The piece runs from there up to the activity types, so it loses what stands
        // before Bo as well as the end of the script.
        const QByteArray cut = whole.mid(bo, whole.indexOf("INSERT INTO tickle_type") - bo);
        // Checks the cut itself, because the later counts depend on what is missing. "INSERT INTO
        // groups" does not match the inserts into groupmembers, so the search is exact.
        QVERIFY(!cut.contains("'Ann'") && cut.contains("'Bo'") && !cut.contains("INSERT INTO groups"));
        WriteAll(folder() + QStringLiteral("cut.vrn"), cut);
        // Takes away some of the activity types, so the full number at the end shows that they
        // were rebuilt and not merely left alone.
        t->exec(QStringLiteral("DELETE FROM tickle_type WHERE id > 3"));

        // No progress box while a question is open, not even a hidden one whose timer would
        // show it over the question.
        QStringList progressShown;
        // Runs while a question is open. The list of top-level widgets includes hidden ones, so a
        // box still waiting for its timer is found too. The start of the question is recorded so
        // that a failure shows which one was covered.
        ui().whileAsking = [&](const QString &question) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("BackupProgress"))
                    progressShown << question.left(30);
        };
        ui().answers = {UserInteraction::Yes, UserInteraction::Yes};
        ui().fileNames = {folder() + QStringLiteral("cut.vrn")};
        QVERIFY(RestoreCommand(nullptr));
        QCOMPARE(progressShown, QStringList());
        QCOMPARE(ui().destructive.size(), 2);  // both questions default to No
        QVERIFY(ui().destructive.last().startsWith(QStringLiteral("This backup file has no end mark")));

        QCOMPARE(ui().messages.size(), 1);
        const QString told = ui().messages.first();
        // The file holds Bo alone; the second contact is number 1, which the program cannot do
        // without and which the membership check below finds again.
        QVERIFY2(told.startsWith(QStringLiteral("Restored 2 contacts from ") + folder() + QStringLiteral("cut.vrn.")),
                 qPrintable(told));
        // The user has to be told of each kind of data that the file did not contain.
        for (const char *lost : {"groups", "group memberships", "activity types"})
            QVERIFY2(told.contains(QLatin1String(lost)), qPrintable(told));
        QVERIFY(told.endsWith(QStringLiteral(" were not in the file.")));

        // Group 0 was missing from the file, so the row checked here has to be made anew, and both
        // contacts must be members of it again.
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM groups WHERE id = 0")), QStringList{"All"});
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id FROM groupmembers WHERE group_id = 0 ORDER BY 1")),
                 (QStringList{"1", "2"}));
        // The file had no activity types and the table had been thinned out above, so all 12 rows
        // come from the rebuild.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle_type")), QStringList{"12"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM dstatus")), QStringList{"3"});
    }

    // The start-up removes the unfinished scripts and work files of backups killed part way,
    // in the program folder and among the automatic backups; the finished backups stay.
    void startUpRemovesWhatKilledBackupsLeft()
    {
        owner(QStringLiteral("Ann"));
        // Makes a finished backup that the cleaning has to spare.
        QVERIFY(WriteAutoBackup(t->dm, folder()).ok);
        const QString autoFolder = AutoBackupFolder(folder());
        // The three kinds of leftovers: an unfinished script among the automatic backups, one in
        // the program folder, and the work file of a table copy, whose finished "people.bak" must
        // stay.
        const QStringList leftovers = {autoFolder + QStringLiteral(".vrn-Ab12Cd"),
                                       folder() + QStringLiteral(".vrn-Ef34Gh"),
                                       folder() + QStringLiteral("backups/people.bak.tmp")};
        // The content stops in the middle of a statement, as it would after a write that was
        // killed.
        for (const QString &f : leftovers)
            WriteAll(f, "INSERT INTO people\r\n  (id)\r\nVALUES\r\n  (1");
        // This start-up step also does the cleaning, and does it when there is no failure to
        // report.
        ReportAutoBackupFailure();
        for (const QString &f : leftovers)
            QVERIFY2(!QFile::exists(f), qPrintable(f));
        QCOMPARE(AutoBackupsNewestFirst(folder()), QStringList{"vrn-20260310-090000.vrn"});
        QVERIFY(QFile::exists(folder() + QStringLiteral("backups/people.bak")));
    }

    void failedAutoBackupIsReportedOnceAndKeepsTheOld()
    {
        owner(QStringLiteral("Ann"));
        QVERIFY(WriteAutoBackup(t->dm, folder()).ok);
        // Moves the clock so that the second attempt would get the name for 09:01:00 and not a
        // "-2" of the first.
        Clock::advanceSeconds(60);
        // A database whose rows no longer read back: the check of the new backup fails.
        t->dm.AdsConnection1.run(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON people BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const AutoBackupResult r = WriteAutoBackup(t->dm, folder());
        QVERIFY(!r.ok);
        // The result still names the file that was meant to be written, but a backup that failed
        // its check must not stay under that name, where it would pass for a good one.
        QVERIFY(!QFile::exists(r.file));
        QCOMPARE(QDir(AutoBackupFolder(folder())).entryList({"vrn-*.vrn"}, QDir::Files),
                 QStringList{"vrn-20260310-090000.vrn"});
        ReportAutoBackupFailure();
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages.first().startsWith(
            QStringLiteral("The automatic backup made when Vantorel last closed failed:")));
        ReportAutoBackupFailure();
        QCOMPARE(ui().messages.size(), 1);  // once
    }
};

QTEST_MAIN(TestBackupCommands)
#include "tst_backupcommands.moc"

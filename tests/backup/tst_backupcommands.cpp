// The backup and restore commands, the set-up wizard's restore, the start-up on an empty
// database with a safety backup, and the automatic backups.
#include "AutoBackup.h"
#include "BackupCommands.h"
#include "BackupFixture.h"
#include "BackupScript.h"
#include "Clock.h"
#include "DataModuleUnit.h"
#include "FrmFirstTimeWizardUnit.h"
#include "FrmMainFormUnit.h"
#include "GlobalsUnit.h"
#include "TestHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

class TestBackupCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    QString folder() const { return t->program.folder(); }
    RecordingUi &ui() { return t->program.ui(); }
    void owner(const QString &name)
    {
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (1, '%1', 'Lee');"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1)")
                    .arg(name));
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        AppFolder = t->program.folder();
    }
    void cleanup()
    {
        t.reset();
        AppFolder.clear();
    }

    void backupCommand()
    {
        owner(QStringLiteral("Ann"));
        ui().fileNames = {folder() + QStringLiteral("mine")};
        BackupCommand(nullptr);
        QCOMPARE(ui().messages, QStringList{QStringLiteral("Backup file created: ") + folder() + QStringLiteral("mine.vrn")});
        QVERIFY(ReadAll(folder() + QStringLiteral("mine.vrn")).contains("'Ann'"));

        ui().messages.clear();
        BackupCommand(nullptr);  // cancelled
        QVERIFY(ui().messages.isEmpty());

        // A failure is reported, never followed by the confirmation.
        ui().fileNames = {folder() + QStringLiteral("no/such/folder/x.vrn")};
        BackupCommand(nullptr);
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(!ui().messages.first().startsWith(QStringLiteral("Backup file created")));
    }

    void restoreCommand()
    {
        owner(QStringLiteral("Ann"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("ann.vrn")).ok);
        t->exec(QStringLiteral("UPDATE people SET c1_fname = 'Changed'"));

        ui().answers = {UserInteraction::No};
        QVERIFY(!RestoreCommand(nullptr));
        QCOMPARE(ui().confirms, QStringList{QStringLiteral(
                                    "Restoring a backup file will first delete everything in the database.\r\n"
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
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people")), QStringList{"Ann"});
    }

    void mainWindowRestoreShowsGroupAll()
    {
        owner(QStringLiteral("Ann"));
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (2, 'Bo', 'Zed');"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 2), (1, 2)"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("two.vrn")).ok);
        const QByteArray script = ReadAll(folder() + QStringLiteral("two.vrn"));
        t.reset();  // the main window opens its own data module

        TestProgram program;
        AppFolder = program.folder();
        {
            Tdm local;
            local.Connect(program.databasePath());
            local.AdsConnection1.run(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (1, 'Old', 'One')"));
            local.AdsConnection1.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1), (1, 1)"));
        }
        WriteAll(program.folder() + QStringLiteral("two.vrn"), script);
        TFrmMainForm w;
        QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));
        QVERIFY(w.MBackup->isVisible());
        QVERIFY(w.MRestore->isVisible());
        w.CurrentGroupId = 1;
        program.ui().answers = {UserInteraction::Yes};
        program.ui().fileNames = {program.folder() + QStringLiteral("two.vrn")};
        w.MRestore->trigger();
        QCOMPARE(program.ui().messages, QStringList{QStringLiteral("Restored ") + program.folder() + QStringLiteral("two.vrn")});
        QCOMPARE(w.CurrentGroupId, 0);
        QCOMPARE(w.ContactList.size(), 2);
        w.FormDestroy();
    }

    void wizardRestore()
    {
        owner(QStringLiteral("Ann"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("ann.vrn")).ok);
        t->exec(QStringLiteral("DELETE FROM people"));
        WriteAll(folder() + QStringLiteral("bad.vrn"), "DROP TABLE people;\r\n");

        TFrmFirstTimeWizard wizard;
        wizard.show();
        wizard.Next();  // the page that offers the restore
        QVERIFY(wizard.bb_Restore->isVisible());
        ui().fileNames = {folder() + QStringLiteral("bad.vrn")};
        wizard.bb_Restore->click();
        QCOMPARE(wizard.result(), int(QDialog::Rejected));
        QVERIFY(wizard.isVisible());  // stays open
        QCOMPARE(ui().messages, QStringList{QStringLiteral("Nothing restored, Errors in import file")});

        ui().fileNames = {folder() + QStringLiteral("ann.vrn")};
        wizard.bb_Restore->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people")), QStringList{"Ann"});
    }

    void startUpRefillsFromSafetyBackup()
    {
        owner(QStringLiteral("Ann"));
        QVERIFY(WriteBackupScript(folder(), QStringLiteral("NewBackup.sql")).ok);
        const QByteArray script = ReadAll(folder() + QStringLiteral("NewBackup.sql"));
        t.reset();

        TestProgram program;  // an empty database with the safety copy beside the program
        WriteAll(program.folder() + QStringLiteral("NewBackup.sql"), script);
        TFrmMainForm w;
        QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));  // no wizard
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
        for (int i = 0; i < 12; ++i) {
            QVERIFY(WriteAutoBackup(t->dm, folder()).ok);
            Clock::advanceSeconds(60);
        }
        const QStringList kept = QDir(AutoBackupFolder(folder())).entryList({"vrn-*.vrn"}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 10);
        QCOMPARE(kept.first(), QStringLiteral("vrn-20260310-090200.vrn"));  // the two oldest went
        QCOMPARE(kept.last(), QStringLiteral("vrn-20260310-091100.vrn"));
        QVERIFY(HasAutoBackups(folder()));
        QCOMPARE(TakeAutoBackupFailure(folder()), QString());
    }

    void failedAutoBackupIsReportedOnceAndKeepsTheOld()
    {
        owner(QStringLiteral("Ann"));
        QVERIFY(WriteAutoBackup(t->dm, folder()).ok);
        Clock::advanceSeconds(60);
        // A database whose rows no longer read back: the check of the new backup fails.
        t->dm.AdsConnection1.run(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON people BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const AutoBackupResult r = WriteAutoBackup(t->dm, folder());
        QVERIFY(!r.ok);
        QVERIFY(!QFile::exists(r.file));
        QCOMPARE(QDir(AutoBackupFolder(folder())).entryList({"vrn-*.vrn"}, QDir::Files),
                 QStringList{"vrn-20260310-090000.vrn"});
        ReportAutoBackupFailure();
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages.first().startsWith(QStringLiteral("The automatic backup made when Vantorel last closed failed:")));
        ReportAutoBackupFailure();
        QCOMPARE(ui().messages.size(), 1);  // once
    }
};

QTEST_MAIN(TestBackupCommands)
#include "tst_backupcommands.moc"

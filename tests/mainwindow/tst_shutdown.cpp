// The program asked to end (a termination request, log-out) while a dialog is open: the
// contact editor holding a new contact leaves no rows behind, and the reminders typed so far
// are saved as the application ends. The application's exit is final, so this runs in its
// own program.
#include "data/DataModuleUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "tests/mainwindow/SeedContacts.h"
#include "mainwindow/StartUp.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

class TestShutDown : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endingWithNewContactOpenLeavesNoRowsAndSavesReminders()
    {
        TestProgram program;
        SeedContacts(program.databasePath(), {{1, QStringLiteral("Ann"), QStringLiteral("Lee")}});
        WindowModules modules;
        TFrmMainForm w(modules.data, modules.prefs);
        QVERIFY(w.FormCreate(program.folder() + QStringLiteral("vrn")));
        InstallShutDownSaves(w);
        w.show();
        child<QPlainTextEdit>(&w, QStringLiteral("Memo_reminders"))->setPlainText(QStringLiteral("Call Bob on Friday"));

        // As in the running program: the main loop runs, the editor opens for a new contact
        // with a name half typed, and the termination request arrives.
        QString editor;
        std::function<void()> whenEditorOpen = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(10, &w, whenEditorOpen);
                return;
            }
            editor = modal->objectName();
            if (auto *last = modal->findChild<QLineEdit *>(QStringLiteral("DBEdit_c1_lname")))
                last->setText(QStringLiteral("Half typed"));
            RequestShutDown();
        };
        QTimer::singleShot(0, &w, whenEditorOpen);
        QTimer::singleShot(0, child<QPushButton>(&w, QStringLiteral("bb_add")), &QPushButton::click);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(editor, QStringLiteral("FrmEditRecord"));
        QVERIFY(dm);
        // The application's end saved the reminders before the main window's shut-down.
        QFile ini(program.folder() + QStringLiteral("vrn.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("Call Bob on Friday"));
        w.FormDestroy();

        const QString db = program.databasePath();
        QCOMPARE(CountRows(db, QStringLiteral("SELECT COUNT(*) FROM people")), 1);
        QCOMPARE(CountRows(db, QStringLiteral("SELECT COUNT(*) FROM groupmembers WHERE group_id = 0")), 1);
        QCOMPARE(
            CountRows(db, QStringLiteral(
                              "SELECT COUNT(*) FROM groupmembers WHERE contact_id NOT IN (SELECT id FROM people)")),
            0);
        QCOMPARE(CountRows(db, QStringLiteral(
                                   "SELECT COUNT(*) FROM people_x WHERE people_id NOT IN (SELECT id FROM people)")),
                 0);
    }
};

QTEST_MAIN(TestShutDown)
#include "tst_shutdown.moc"

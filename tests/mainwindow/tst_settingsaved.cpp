// Settings reach "vrn.ini" while the program runs, not only at a normal exit: after each
// change the file on disk (read back as the next start reads it) already holds it, so a
// crash or a kill loses nothing.
#include "app/Clock.h"
#include "app/GlobalsUnit.h"
#include "app/IniStore.h"
#include "app/Prefs.h"
#include "data/DataModuleUnit.h"
#include "goals/FrmGoalWizardUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "mainwindow/IniAutoSave.h"
#include "service/FrmPreferencesUnit.h"
#include "tests/mainwindow/SeedContacts.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"
#include "tests/support/Widgets.h"
#include "transactions/FrmAddEditOrderUnit.h"
#include "transactions/FrmItemDialogsUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <memory>

using Change = std::function<void(TFrmMainForm &)>;
using Check = std::function<bool(const IniState &, const TPrefs &)>;
// Both function types must be known to the meta-type system, or they could not be test data
// columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Check)

class TestSettingSaved : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    // Stands before the window so that the window, which is built from it, is destroyed first.
    std::unique_ptr<WindowModules> modules;  // outlives the window
    std::unique_ptr<TFrmMainForm> window;

    // Reads the file into the caller's prefs and returns the rest as the state. Pass a new TPrefs
    // each time, not the running program's Prefs, or a value still in memory could pass for a
    // saved one.
    IniState onDisk(TPrefs &prefs) const { return LoadIniState(program->folder() + QStringLiteral("vrn.ini"), prefs); }

private Q_SLOTS:
    // Runs before each data row, so a row finds a new file and cannot pass on a setting written by
    // the row before it.
    void init()
    {
        program = std::make_unique<TestProgram>();
        // "Lee" sorts before "Owner", so the window opens on contact 2. The history row depends on
        // this.
        SeedContacts(program->databasePath(), {{1, QStringLiteral("Olive"), QStringLiteral("Owner")},
                                               {2, QStringLiteral("Ann"), QStringLiteral("Lee")}});
        window.reset();
        modules = std::make_unique<WindowModules>();
        window = std::make_unique<TFrmMainForm>(modules->data, modules->prefs);
        QVERIFY(window->FormCreate(program->folder() + QStringLiteral("vrn")));
        window->show();
        // Leaves the list empty for the last check of the test, which allows no message at all.
        program->ui().messages.clear();
    }
    void cleanup()
    {
        window.reset();
        modules.reset();
        program.reset();
    }

    void writtenWhenChanged_data()
    {
        // Each row pairs a change made through the window or a dialog with a check on what was
        // read back from the file. The third column marks a change that is held back while the
        // user types.
        QTest::addColumn<Change>("change");
        QTest::addColumn<Check>("check");
        QTest::addColumn<bool>("pause");  // written after a pause in typing

        QTest::newRow("tax rate") << Change([](TFrmMainForm &) {
            TFrmAddEditOrder order(*dm, *Prefs);
            // Queued first, because ChangeTaxRate() does not return until its modal dialog is
            // closed. The timer then fills in the rate and presses OK from inside the dialog's
            // event loop.
            QTimer::singleShot(0, [] {
                auto *d = qobject_cast<TFrmTaxRate *>(QApplication::activeModalWidget());
                QVERIFY(d);
                child<QLineEdit>(d, "Edit_TaxRate")->setText(QStringLiteral("7.5"));
                child<QPushButton>(d, "bb_ok")->click();
            });
            order.ChangeTaxRate();
        }) << Check([](const IniState &, const TPrefs &p) { return p.Get(QStringLiteral("TaxRate")) == "7.5"; })
                                  << false;
        QTest::newRow("goal wizard finished") << Change([](TFrmMainForm &) {
            TFrmGoalWizard wizard(*Prefs);
            // Steps through the pages until Next is disabled, then finishes. No field is touched,
            // so the 60 checked below is the wizard's own starting value for the phone goal.
            while (child<QPushButton>(&wizard, "bb_next")->isEnabled())
                child<QPushButton>(&wizard, "bb_next")->click();
            child<QPushButton>(&wizard, "bb_finished")->click();
        }) << Check([](const IniState &, const TPrefs &p) {
            return p.Get(QStringLiteral("GoalsSet")) == "Yes" && p.Get(QStringLiteral("PhoneGoal")) == "60";
        }) << false;
        QTest::newRow("preferences") << Change([](TFrmMainForm &) {
            TFrmPreferences prefs(*Prefs);
            child<QRadioButton>(&prefs, "rb_NoInvoices")->setChecked(true);
            child<QPushButton>(&prefs, "bb_ok")->click();
        }) << Check([](const IniState &, const TPrefs &p) { return p.Get(QStringLiteral("UseInvoices")) == "No"; })
                                     << false;
        QTest::newRow("history") << Change([](TFrmMainForm &w) {
            // Twenty seconds is long enough for contact 2 to count as viewed, so leaving it for
            // contact 1 must put id 2 at the head of the saved history.
            Clock::advanceSeconds(20);
            w.GoToContact(1);  // from Ann Lee, shown first
            w.LoadContact(false);
        }) << Check([](const IniState &s, const TPrefs &) { return s.history[0] == 2; })
                                 << false;
        QTest::newRow("reminders typed") << Change([](TFrmMainForm &w) {
            auto *memo = child<QPlainTextEdit>(&w, "Memo_reminders");
            memo->clear();
            // The text arrives key by key, as typing does, so the save is put off by each key and
            // not made once for a finished text.
            QTest::keyClicks(memo, QStringLiteral("Call Bob"));
        }) << Check([](const IniState &s, const TPrefs &) { return s.reminders == QStringList{"Call Bob"}; })
                                         << true;
    }
    void writtenWhenChanged()
    {
        QFETCH(Change, change);
        QFETCH(Check, check);
        QFETCH(bool, pause);
        change(*window);
        if (pause) {
            // Not while the user is still typing; once a pause has passed.
            QTest::qWait(50);
            // The file must not have the text yet. The wait before this has to stay shorter than
            // kTypingPauseMs, or the save could already have happened.
            TPrefs early;
            QVERIFY(!check(onDisk(early), early));
            // Together with the first 50 ms this is longer than the typing pause, so the save is
            // due by the time the polling starts.
            QTest::qWait(TIniAutoSave::kTypingPauseMs);
        }
        // The macro evaluates its argument again on each try, so the lambda reads the file anew
        // into new prefs until the check holds or a second has passed.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                TPrefs prefs;
                return check(onDisk(prefs), prefs);
            }(),
            1000);
        // Saving in the background must not disturb the user, so a message of any kind fails the
        // row.
        QCOMPARE(program->ui().messages, QStringList());
    }
};

QTEST_MAIN(TestSettingSaved)
#include "tst_settingsaved.moc"

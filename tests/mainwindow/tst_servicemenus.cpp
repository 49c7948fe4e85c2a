// The service items of the menu bar on a real main window: the preferences dialog and the
// effects applied when it closes.
#include "mainwindow/FrmMainFormUnit.h"
#include "service/FrmFeedbackUnit.h"
#include "service/FrmPreferencesUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "tests/mainwindow/SeedContacts.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// Each test opens a dialog or page through its menu action, as a user would, and checks the main
// window after the action returns. The dialogs are modal, so their handling goes through
// withDialog().
class TestServiceMenus : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgram> program;
    // Declared before the window so that it is destroyed after it; the window is built from its
    // data and prefs.
    std::unique_ptr<WindowModules> modules;  // outlives the window
    std::unique_ptr<TFrmMainForm> window;

    // Bob has Ann as sponsor, which gives the sponsor label a text to show. The window is really
    // shown here, as the tests ask isVisible() of its widgets.
    TFrmMainForm &start()
    {
        SeedContacts(program->databasePath(), {{1, QStringLiteral("Ann"), QStringLiteral("Smith")},
                                               {2, QStringLiteral("Bob"), QStringLiteral("Adams"), 1}});
        window.reset();
        modules = std::make_unique<WindowModules>();
        window = std::make_unique<TFrmMainForm>(modules->data, modules->prefs);
        if (!window->FormCreate(program->folder() + QStringLiteral("vrn")))
            qFatal("start-up failed");
        window->show();
        return *window;
    }
    bool tabShown(QWidget *tab)
    {
        // A hidden tab keeps its index in the tab widget, so the page can be looked up in either
        // state. A page that is not in the widget at all gives index -1 and reads as not shown.
        return child<QTabWidget>(window.get(), QStringLiteral("PageControlContact"))
            ->isTabVisible(child<QTabWidget>(window.get(), QStringLiteral("PageControlContact"))->indexOf(tab));
    }
    // Triggers the action and, once its modal dialog is up, runs step on it.
    template <class Dialog>
    void withDialog(QAction *action, std::function<void(Dialog &)> step)
    {
        bool seen = false;
        // Queued before the trigger, because trigger() does not return while the modal dialog is
        // open. The timer fires in the dialog's own event loop, so step must close the dialog for
        // the test to go on.
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            seen = true;
            step(*d);
        });
        action->trigger();
        // Shows that the dialog came up and step was reached; otherwise the checks inside step
        // would be skipped unnoticed.
        QVERIFY(seen);
    }

private Q_SLOTS:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup()
    {
        // Reverse order of creation, with the window first, as it uses the other two.
        window.reset();
        modules.reset();
        program.reset();
    }

    void preferencesApplyWhenTheDialogCloses()
    {
        TFrmMainForm &w = start();
        QVERIFY(child<QAction>(&w, QStringLiteral("MPreferences"))->isVisible());
        QVERIFY(tabShown(child<QWidget>(&w, QStringLiteral("TS_Transactions"))));
        QVERIFY(tabShown(child<QWidget>(&w, QStringLiteral("TS_Downline"))));
        // Shows Bob, the contact with a sponsor, so that the label has a text before the
        // preferences change it.
        w.GoToContact(2);
        w.LoadContact(false);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->text(), QStringLiteral("Referrer: Smith, Ann"));

        withDialog<TFrmPreferences>(child<QAction>(&w, QStringLiteral("MPreferences")), [](TFrmPreferences &d) {
            child<QRadioButton>(&d, QStringLiteral("rb_NoNetwork"))->setChecked(true);
            child<QRadioButton>(&d, QStringLiteral("rb_NoInvoices"))->setChecked(true);
            child<QRadioButton>(&d, QStringLiteral("rb_ShowBldMsgNo"))->setChecked(true);
            QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_ok")), Qt::LeftButton);
        });
        // trigger() has returned by now, so the dialog is closed and its effects must already show
        // in the running window.
        QVERIFY(!tabShown(child<QWidget>(&w, QStringLiteral("TS_Downline"))));
        QVERIFY(!tabShown(child<QWidget>(&w, QStringLiteral("TS_Transactions"))));
        QVERIFY(!child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->isVisible());
        // isVisibleTo() asks whether the panel would show if the window did, so the answer depends
        // on the panel and the parents between them.
        QVERIFY(!child<QFrame>(&w, QStringLiteral("pnl_buildMsg"))->isVisibleTo(&w));

        // Turns the network and the message panel back on but leaves the invoices off, so the
        // transactions tab is not checked again below.
        withDialog<TFrmPreferences>(child<QAction>(&w, QStringLiteral("MPreferences")), [](TFrmPreferences &d) {
            child<QRadioButton>(&d, QStringLiteral("rb_Network"))->setChecked(true);
            child<QRadioButton>(&d, QStringLiteral("rb_ShowBldMsgYes"))->setChecked(true);
            child<QLineEdit>(&d, QStringLiteral("Edit_Sponsor"))->setText(QStringLiteral("Sponsor"));
            QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_ok")), Qt::LeftButton);
        });
        QVERIFY(tabShown(child<QWidget>(&w, QStringLiteral("TS_Downline"))));
        QVERIFY(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->isVisible());
        // The new title replaces "Referrer" in the label at once, without the test loading the
        // contact again.
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->text(), QStringLiteral("Sponsor: Smith, Ann"));
        QVERIFY(child<QFrame>(&w, QStringLiteral("pnl_buildMsg"))->isVisibleTo(&w));
    }

    void savedValuesApplyAfterCancel()
    {
        TFrmMainForm &w = start();
        withDialog<TFrmPreferences>(child<QAction>(&w, QStringLiteral("MPreferences")), [](TFrmPreferences &d) {
            child<QRadioButton>(&d, QStringLiteral("rb_NoNetwork"))->setChecked(true);
            // Apply saves the network choice and leaves the dialog open. The invoice choice made
            // after it is dropped by Cancel.
            QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_apply")), Qt::LeftButton);
            child<QRadioButton>(&d, QStringLiteral("rb_NoInvoices"))->setChecked(true);
            QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_cancel")), Qt::LeftButton);
        });
        // The window takes the saved values when the dialog closes, even by Cancel: the downline
        // tab goes because its setting was applied, and the transactions tab stays.
        QVERIFY(!tabShown(child<QWidget>(&w, QStringLiteral("TS_Downline"))));
        QVERIFY(tabShown(child<QWidget>(&w, QStringLiteral("TS_Transactions"))));
        QCOMPARE(Prefs->Get(QStringLiteral("UseInvoices")), QStringLiteral("Yes"));
    }

    void feedbackWritesTheSettingsFirstAndSupportOpensThePage()
    {
        TFrmMainForm &w = start();
        Prefs->Set(QStringLiteral("SponsorTitle"), QStringLiteral("Upline"));
        const QString ini = program->folder() + QStringLiteral("vrn.ini");
        // With the old file gone, a file found by the dialog step must have been written by the
        // menu action.
        QFile::remove(ini);
        // The file is read while the dialog is still open, which proves that the settings were
        // written before it came up rather than when it closed.
        withDialog<TFrmFeedback>(child<QAction>(&w, QStringLiteral("MFeedback")), [&](TFrmFeedback &d) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains("SponsorTitle=Upline"));
            child<QPushButton>(&d, QStringLiteral("bb_cancel"))->click();
        });
        child<QAction>(&w, QStringLiteral("MSupport"))->trigger();
        // value(0) gives an empty URL if nothing was opened, so the comparison fails cleanly
        // instead of reading past the end of the list.
        QCOMPARE(program->ui().opened.value(0).path(), QStringLiteral("/support/email.php"));
    }
};

QTEST_MAIN(TestServiceMenus)
#include "tst_servicemenus.moc"

// The main window's two sizes (maximise toggles them, the edge cannot change them, the mode
// survives a restart), stored text shown literally in the contact panel, and the contact
// editor opened from "  New", "  Edit" and the name. Runs on two offscreen screens, one
// 1280 x 1024 and one 800 x 600.
#include "app/Clock.h"
#include "contacts/FrmEditRecordUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "tests/mainwindow/SeedContacts.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QDialog>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

class TestWindowModes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgram> program;
    std::unique_ptr<WindowModules> modules;  // outlives the window
    std::unique_ptr<TFrmMainForm> window;

    TFrmMainForm &start()
    {
        window.reset();
        modules = std::make_unique<WindowModules>();
        window = std::make_unique<TFrmMainForm>(modules->data, modules->prefs);
        if (!window->FormCreate(program->folder() + QStringLiteral("vrn")))
            qFatal("start-up failed: %s", qPrintable(program->ui().messages.join(QLatin1Char('|'))));
        program->ui().messages.clear();
        return *window;
    }
    // Presses a button that opens the contact editor; steps drive the editor while it is
    // open (a failed step leaves it to be cancelled, so nothing hangs).
    void withEditor(QWidget *opener, const std::function<void(TFrmEditRecord &)> &steps)
    {
        QTimer::singleShot(0, window.get(), [steps] {
            TFrmEditRecord *editor = FrmEditRecord;
            QVERIFY(editor && editor->isVisible());
            steps(*editor);
            if (editor->isVisible())
                editor->CancelClicked();
        });
        if (auto *button = qobject_cast<QPushButton *>(opener))
            button->click();
        else
            QTest::mouseClick(opener, Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        program = std::make_unique<TestProgram>();
        LargeFonts = false;
        SeedContacts(
            program->databasePath(),
            {{1, QStringLiteral("Ann"), QStringLiteral("Owner")},
             {2, QStringLiteral("Tom & Jerry"), QStringLiteral("L<b>Bold</b>"), 1, {0}, QStringLiteral("Acme")},
             {3, QStringLiteral("Bob"), QStringLiteral("Baker"), 2}});
    }
    void cleanup()
    {
        window.reset();
        modules.reset();
        program.reset();
        LargeFonts = false;
    }

    void maximiseTogglesTheTwoSizesAndTheNextStartKeepsIt()
    {
        TFrmMainForm &w = start();
        w.show();
        QCOMPARE(w.size(), QSize(774, 545));
        w.setWindowState(Qt::WindowMaximized);
        QCOMPARE(w.size(), QSize(925, 700));
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));
        QVERIFY(w.isLargeScreen());
        QCOMPARE(Prefs->Get(QStringLiteral("LargeScreen")), QStringLiteral("Yes"));
        const QRect screen = w.screen()->geometry();
        QCOMPARE(w.pos(), QPoint((screen.width() - 925) / 2, (screen.height() - 700) / 2));

        window.reset();  // shut-down saves the preference
        TFrmMainForm &again = start();
        QVERIFY(again.isLargeScreen());
        QCOMPARE(again.size(), QSize(925, 700));
        again.show();
        again.setWindowState(Qt::WindowMaximized);
        QCOMPARE(again.size(), QSize(774, 545));
        QCOMPARE(Prefs->Get(QStringLiteral("LargeScreen")), QStringLiteral("No"));
    }

    // Once every menu is built, Exit is still the last item of File, below its separator,
    // with the items features add above it.
    void exitStaysTheLastItemOfFile()
    {
        TFrmMainForm &w = start();
        QStringList items;
        for (QAction *a : child<QMenu>(&w, QStringLiteral("MFile"))->actions())
            if (a->isVisible())
                items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(items.mid(items.size() - 2), (QStringList{QStringLiteral("-"), QStringLiteral("MExit")}));
        QCOMPARE(items.first(), QStringLiteral("MBackup"));
        QVERIFY(items.indexOf(QStringLiteral("MExportVCard")) > items.indexOf(QStringLiteral("MPreferences")));
    }

    // View > Large Window (F11) switches the sizes as maximise does, after the menus of
    // the original set; its mark follows the mode whichever way it was switched.
    void largeWindowByMenuAndKey()
    {
        TFrmMainForm &w = start();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QList<QAction *> menus;
        for (QAction *a : w.menuBar()->actions())
            if (a->isVisible())
                menus << a;
        QCOMPARE(menus.last()->menu()->objectName(), QStringLiteral("MView"));
        QCOMPARE(menus.at(menus.size() - 2)->menu()->objectName(), QStringLiteral("MHelp"));
        auto *item = child<QAction>(&w, QStringLiteral("MLargeWindow"));
        QVERIFY(item->isCheckable() && !item->isChecked());
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F11));

        item->trigger();
        QCOMPARE(w.size(), QSize(925, 700));
        QVERIFY(item->isChecked());
        w.setWindowState(Qt::WindowMaximized);  // the caption's button toggles back
        QCOMPARE(w.size(), QSize(774, 545));
        QVERIFY(!item->isChecked());
        QTest::keyClick(&w, Qt::Key_F11);
        QVERIFY(w.isLargeScreen());
        QVERIFY(item->isChecked());
        QCOMPARE(Prefs->Get(QStringLiteral("LargeScreen")), QStringLiteral("Yes"));
        QTest::keyClick(&w, Qt::Key_F11);
        QVERIFY(!w.isLargeScreen());

        LargeFonts = true;  // refused: the mark stays off
        item->trigger();
        QVERIFY(!w.isLargeScreen());
        QVERIFY(!item->isChecked());
    }

    void refusedWithLargeFontsOrALowScreen()
    {
        TFrmMainForm &w = start();
        w.show();
        LargeFonts = true;
        w.ToggleLargeScreen();
        QCOMPARE(w.size(), QSize(774, 545));
        LargeFonts = false;
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        w.windowHandle()->setScreen(screens.at(1));  // 600 pixels high
        w.ToggleLargeScreen();
        QCOMPARE(w.size(), QSize(774, 545));
        QVERIFY(!w.isLargeScreen());
    }

    void draggingTheEdgeKeepsTheSize()
    {
        TFrmMainForm &w = start();
        w.show();
        w.resize(850, 600);
        QTRY_COMPARE(w.size(), QSize(774, 545));
    }

    void storedTextShownLiterally()
    {
        TFrmMainForm &w = start();
        QCOMPARE(w.CurrentContactId, 3);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->textFormat(), Qt::PlainText);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->text(),
                 QStringLiteral("Referrer: L<b>Bold</b>, Tom & Jerry"));

        Clock::setNow(Clock::now().addSecs(12));
        w.GoToContact(2);
        w.LoadContact(false);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_contact"))->textFormat(), Qt::PlainText);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_contact"))->text(),
                 QStringLiteral("L<b>Bold</b>, Tom & Jerry"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_work1"))->text(), QStringLiteral("Tom && Jerry's Work"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_edit"))->toolTip(),
                 QStringLiteral("Edit Tom & Jerry's Information"));

        Clock::setNow(Clock::now().addSecs(12));
        w.GoToContact(1);
        w.LoadContact(false);
        // A hint that looks like markup is escaped inside an explicit rich-text wrapper.
        QVERIFY(child<QPushButton>(&w, QStringLiteral("bb_previous"))
                    ->toolTip()
                    .contains(QStringLiteral("Go to L&lt;b&gt;Bold&lt;/b&gt;, Tom &amp; Jerry")));
        // A history entry built from the name doubles the '&'.
        QCOMPARE(child<QAction>(&w, QStringLiteral("MHistory1"))->text(), QStringLiteral("L<b>Bold</b>, Tom && Jerry"));
        QCOMPARE(child<QAction>(&w, QStringLiteral("MHistory2"))->text(), QStringLiteral("Baker, Bob"));
    }

    // The main window's compact tabs stay on its two page controls; a dialog opened from
    // the window (or from one of its tabs) has the ordinary tab style.
    void compactTabsOnlyOnThePageControls()
    {
        TFrmMainForm &w = start();
        w.show();
        const QFont ordinary = QApplication::font();
        QCOMPARE(child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->tabBar()->font().pointSizeF(), 8.0);
        QCOMPARE(child<QTabWidget>(&w, QStringLiteral("PageControlPersistent"))->tabBar()->font().pointSizeF(), 8.0);
        for (QWidget *owner : {static_cast<QWidget *>(&w), child<QWidget>(&w, QStringLiteral("TS_Tickle"))}) {
            QDialog dialog(owner);
            auto *tabs = new QTabWidget(&dialog);
            tabs->addTab(new QWidget, QStringLiteral("General"));
            tabs->addTab(new QWidget, QStringLiteral("Miscellaneous"));
            dialog.show();
            QCOMPARE(tabs->tabBar()->font().pointSizeF(), ordinary.pointSizeF());
        }
    }

    // The contact editor is built at the first idle moment after the window is painted, and
    // that one editor is the one the buttons open, on the contact shown.
    void editorBuiltOnceTheWindowHasPainted()
    {
        TFrmMainForm &w = start();
        QVERIFY(!FrmEditRecord);
        w.show();
        QTRY_VERIFY(FrmEditRecord);
        TFrmEditRecord *built = FrmEditRecord;
        QCOMPARE(built->parentWidget(), &w);
        QVERIFY(!built->isVisible());
        QVERIFY(!QApplication::activeModalWidget());

        withEditor(child<QPushButton>(&w, QStringLiteral("bb_edit")), [&](TFrmEditRecord &e) {
            QCOMPARE(&e, built);
            QCOMPARE(e.contactId(), w.CurrentContactId);
            QCOMPARE(e.edit(QStringLiteral("c1_fname"))->text(), dm->GetFirstName(w.CurrentContactId));
        });
        QCOMPARE(FrmEditRecord, built);
    }

    void newEditAndDeleteFromTheMainWindow()
    {
        TFrmMainForm &w = start();
        w.show();
        QVERIFY(child<QPushButton>(&w, QStringLiteral("bb_add"))->isVisible());
        withEditor(child<QPushButton>(&w, QStringLiteral("bb_add")), [](TFrmEditRecord &e) {
            e.edit(QStringLiteral("c1_fname"))->setText(QStringLiteral("Zoe"));
            Q_EMIT e.edit(QStringLiteral("c1_fname"))->textEdited(QStringLiteral("Zoe"));
            e.edit(QStringLiteral("c1_lname"))->setText(QStringLiteral("young"));
            Q_EMIT e.edit(QStringLiteral("c1_lname"))->textEdited(QStringLiteral("young"));
            e.CheckChanges();
            child<QPushButton>(&e, "bb_ok")->click();
        });
        QCOMPARE(w.CurrentContactId, 4);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_contact"))->text(), QStringLiteral("Young, Zoe"));

        withEditor(child<ClickLabel>(&w, QStringLiteral("lbl_contact")), [](TFrmEditRecord &e) {
            QCOMPARE(e.contactId(), 4);
            e.edit(QStringLiteral("c1_fname"))->setText(QStringLiteral("Zed"));
            Q_EMIT e.edit(QStringLiteral("c1_fname"))->textEdited(QStringLiteral("Zed"));
            child<QPushButton>(&e, "bb_ok")->click();
        });
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_contact"))->text(), QStringLiteral("Young, Zed"));

        program->ui().answers = {UserInteraction::Yes};
        withEditor(child<QPushButton>(&w, QStringLiteral("bb_edit")),
                   [](TFrmEditRecord &e) { child<QPushButton>(&e, "bb_delete")->click(); });
        QCOMPARE(w.contactList().size(), 3);
        QCOMPARE(w.CurrentContactId, 3);  // the group reloaded on its first contact
    }
};

int main(int argc, char **argv)
{
    // Two screens: a large one and one too low for the large-screen size.
    const QString config =
        QDir::temp().filePath(QStringLiteral("vrn-windowmodes-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(R"({"screens": [
        {"name": "big", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "low", "x": 1280, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    int result = 0;
    {
        QApplication app(argc, argv);
        TestWindowModes test;
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}

#include "tst_windowmodes.moc"

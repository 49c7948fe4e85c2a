// The main window's menu items open the Sales Mentor on their topics, speaking of the
// contact the main window shows.
#include "mainwindow/FrmMainFormUnit.h"
#include "mentor/FrmMentorUnit.h"
#include "tests/mainwindow/SeedContacts.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

// Triggers menu actions of a real main window and checks which topic page opens. For each data row
// it builds a fresh program folder, seeds two contacts, creates the form and finds the action by
// object name. The mentor window is modal and holds up the trigger call, so a timer set beforehand
// reads its caption and text and closes it. The comparisons run after that.
class TestMentorMenus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuItemsOpenTheirTopics_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("greeting");
        // Ann is the first name of seeded contact 1, so the text must contain that name.
        QTest::newRow("Selling Techniques > Sales Mentor") << "MSalesMentor"
                                                           << "Vantorel - Sales Mentor Overview"
                                                           << "one habit at a time, Ann.";
        QTest::newRow("Help > Vantorel Help") << "MVantorelHelp"
                                              << "Vantorel - Vantorel Help"
                                              << "Getting Started";
    }
    void menuItemsOpenTheirTopics()
    {
        QFETCH(QString, action);
        QFETCH(QString, caption);
        QFETCH(QString, greeting);
        TestProgram program;
        SeedContacts(program.databasePath(), {{1, QStringLiteral("Ann"), QStringLiteral("Smith")},
                                              {2, QStringLiteral("Bob"), QStringLiteral("Adams")}});
        WindowModules modules;
        TFrmMainForm window(modules.data, modules.prefs);
        QVERIFY(window.FormCreate(program.folder() + QStringLiteral("vrn")));
        QAction *item = window.findChild<QAction *>(action);
        QVERIFY(item);
        QVERIFY(item->isVisible());

        // Both stay empty if no mentor window is active when the timer fires, and the comparisons
        // then fail.
        QString shown, text;
        // Context of the timer. It is declared after the two strings and so destroyed before them,
        // which cancels a pending callback that would otherwise write to dead locals.
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            if (auto *w = qobject_cast<TFrmMentor *>(QApplication::activeModalWidget())) {
                shown = w->windowTitle();
                text = w->findChild<QTextBrowser *>(QStringLiteral("html_top"))->toPlainText();
                // Ends the modal loop, which lets the trigger call below return.
                w->reject();
            }
        });
        item->trigger();
        QCOMPARE(shown, caption);
        QVERIFY2(text.contains(greeting), qPrintable(text));
    }
};

QTEST_MAIN(TestMentorMenus)
#include "tst_mentormenus.moc"

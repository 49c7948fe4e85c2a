// The Sales Mentor window: pages, caption, history, link clicks, the missing knowledge base.
#include "data/DataModuleUnit.h"
#include "mentor/FrmMentorUnit.h"
#include "app/GlobalsUnit.h"
#include "tests/mentor/MentorFixture.h"
#include "app/Navigation.h"
#include "tests/support/TestHarness.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

namespace {

// Stands in for the main window: only the current contact matters here.
struct CurrentContact : INavigation {
    int id = 0;
    int currentContactId() const override { return id; }
    int currentGroupId() const override { return 0; }
    void LoadContact(bool) override {}
    void LoadGroup() override {}
    void GoToContact(int) override {}
    void RefreshGroupList() override {}
};

// Flattens each entry to text=data in list order, so one comparison checks captions, topic numbers
// and order together; topic 2 gives "Closing=2".
QStringList historyTexts(const QComboBox *cb)
{
    QStringList out;
    for (int i = 0; i < cb->count(); ++i)
        out << cb->itemText(i) + QLatin1Char('=') + cb->itemData(i).toString();
    return out;
}

}  // namespace

class TestFrmMentor : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // Held by value because setNavigation() is given its address; the object has to last until
    // cleanup() withdraws it.
    CurrentContact nav;

    // Emits the browser's signal directly, so no link has to be found or hit on screen. An href of
    // "#5" becomes a URL whose fragment is 5.
    void click(TFrmMentor &f, const QString &href)
    {
        emit child<QTextBrowser>(&f, "html_top")->anchorClicked(QUrl(href));
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        // Set before the fixture is written, since the knowledge base path is this folder with
        // "data/mentor.add" appended; the folder must therefore end in a separator.
        AppFolder = t->program.folder();
        WriteMentorFixture(AppFolder);
        // Two people with different names, so a page shows which one filled a placeholder: 1 is
        // the user, 4 the contact being viewed.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, title_id1) VALUES (1, 'Ann', 'Lee', 0);"
                               "INSERT INTO people (id, c1_fname, c1_lname, title_id1) VALUES (4, 'Bob', 'Stone', 1)"));
        nav.id = 4;
        setNavigation(&nav);
    }
    void cleanup()
    {
        // Withdrawn first, so nothing can reach the contact through navigation while the data
        // module is being destroyed.
        setNavigation(nullptr);
        t.reset();
        AppFolder.clear();
    }

    void windowLayout()
    {
        TFrmMentor f(t->dm);
        QCOMPARE(f.windowTitle(), QStringLiteral("Vantorel"));
        QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(f.findChild<QComboBox *>(QStringLiteral("cb_history"))->maxVisibleItems(), 10);
        QCOMPARE(child<QComboBox>(&f, "cb_history")->toolTip(),
                 QStringLiteral("History - Select to return to these topics"));
        QCOMPARE(f.findChild<QPushButton *>(QStringLiteral("btn_close"))->toolTip(), QStringLiteral("Close?"));
        QCOMPARE(f.findChild<QLabel *>(QStringLiteral("lbl_history"))->text(), QStringLiteral("History"));
        QTextBrowser *view = f.findChild<QTextBrowser *>(QStringLiteral("html_top"));
        // With openLinks off the browser does not follow a link itself; it just emits
        // anchorClicked, the signal click() raises.
        QVERIFY(!view->openLinks());
        QVERIFY(!(view->textInteractionFlags() & Qt::TextSelectableByMouse));
        QCOMPARE(view->document()->defaultFont().family(), QStringLiteral("Arial"));
        QCOMPARE(view->document()->defaultFont().pointSize(), 11);
    }

    void pageUsesCurrentContactAndSetsCaptionAndHistory()
    {
        TFrmMentor f(t->dm);
        QVERIFY(f.LoadTopic(2));
        const QString text = child<QTextBrowser>(&f, "html_top")->toPlainText();
        // [TITLE], [LASTNAME] and [FIRSTNAME] come from contact 4, giving "Mr. Stone" and "Bob",
        // while [USERNAME] in the same topic becomes "Ann" from person 1.
        QVERIFY2(text.contains(QStringLiteral("Ask Mr. Stone for the order, Bob.")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Try it Ann.")));
        QCOMPARE(f.windowTitle(), QStringLiteral("Vantorel - Closing"));

        click(f, QStringLiteral("#5"));
        // The stored title is "Assumptive Close&trade;". Caption and history drop the mark, but
        // the page still shows it as U+2122.
        QCOMPARE(f.windowTitle(), QStringLiteral("Vantorel - Assumptive Close"));
        QVERIFY(child<QTextBrowser>(&f, "html_top")
                    ->toPlainText()
                    .contains(QString(QChar(0x2122))));  // the trail keeps the mark
        QCOMPARE(historyTexts(child<QComboBox>(&f, "cb_history")),
                 (QStringList{QStringLiteral("Assumptive Close=5"), QStringLiteral("Closing=2")}));
        QCOMPARE(child<QComboBox>(&f, "cb_history")->currentIndex(), 0);

        // Choosing an older entry shows it and moves it to the top.
        child<QComboBox>(&f, "cb_history")->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice, so
        // it is raised by hand. The index is changed first, so the box and the signal agree on
        // entry 1.
        emit child<QComboBox>(&f, "cb_history")->activated(1);
        QCOMPARE(f.windowTitle(), QStringLiteral("Vantorel - Closing"));
        QCOMPARE(historyTexts(child<QComboBox>(&f, "cb_history")),
                 (QStringList{QStringLiteral("Closing=2"), QStringLiteral("Assumptive Close=5")}));
    }

    // The fixture has no topic 404. The page changes to the notice, yet the caption and the single
    // history entry still belong to topic 3.
    void missingTopicKeepsCaptionAndHistory()
    {
        TFrmMentor f(t->dm);
        QVERIFY(f.LoadTopic(3));
        click(f, QStringLiteral("#404"));
        QVERIFY(child<QTextBrowser>(&f, "html_top")
                    ->toPlainText()
                    .startsWith(QStringLiteral("The topic you have selected cannot be found.")));
        QCOMPARE(f.windowTitle(), QStringLiteral("Vantorel - Prospecting"));
        QCOMPARE(child<QComboBox>(&f, "cb_history")->count(), 1);
    }

    void linkClicks()
    {
        TFrmMentor f(t->dm);
        QVERIFY(f.LoadTopic(3));
        // Snapshot of the rendered page; comparing against it later shows that a rejected or
        // external link left the topic in place.
        const QString page = child<QTextBrowser>(&f, "html_top")->toHtml();
        RecordingUi &ui = t->program.ui();

        click(f, QStringLiteral("#"));
        click(f, QStringLiteral("#abc"));
        // Compares the whole list, so it also proves that the bare "#" before it, whose fragment
        // is empty, produced no message.
        QCOMPARE(ui.messages, QStringList{QStringLiteral("'abc' is not a valid topic number.")});
        QCOMPARE(child<QTextBrowser>(&f, "html_top")->toHtml(), page);

        click(f, QStringLiteral("https://example.com/page"));
        click(f, QStringLiteral("file:///usr/bin/xterm"));
        // Both clicks are covered: the web address was handed on for opening, the file address was
        // not, and one beep was counted.
        QCOMPARE(ui.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/page"))});
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(child<QTextBrowser>(&f, "html_top")->toHtml(), page);
        QCOMPARE(child<QComboBox>(&f, "cb_history")->count(), 1);
    }

    void markupInTopicTextDoesNotRun()
    {
        // Rewrites topic 3 before the window loads it. The word inside the marquee tag must
        // survive as text, and showing the page must open nothing.
        ExecMentor(
            AppFolder,
            QStringLiteral("UPDATE salesmentor SET description = "
                           "'<script>alert(1)</script><marquee>Hi</marquee><img src=\"file:///nope.png\"> [USER]' "
                           "WHERE id = 3"));
        TFrmMentor f(t->dm);
        QVERIFY(f.LoadTopic(3));
        QVERIFY(child<QTextBrowser>(&f, "html_top")->toPlainText().contains(QStringLiteral("Hi")));
        QVERIFY(t->program.ui().opened.isEmpty());
    }

    void missingKnowledgeBase()
    {
        QFile::remove(AppFolder + QStringLiteral("data/mentor.add"));
        bool opened = false;
        QObject scope;  // drops the timer if the window never opens
        // Queued before ShowMentor() because a modal window would block the test there. If one
        // does appear, this closes it and the flag fails the test instead of hanging it.
        QTimer::singleShot(0, &scope, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        ShowMentor(1, nullptr);
        QVERIFY(!opened);
        RecordingUi &ui = t->program.ui();
        QCOMPARE(ui.messages.size(), 2);
        QCOMPARE(ui.messages.at(0), QStringLiteral("No Database is present."));
    }

    void showMentorRunsModallyAndCloses()
    {
        QString caption;
        QObject scope;
        // The caption is read while the window is still open, then the click on the close button
        // lets ShowMentor() return. If another widget is modal or none is, caption stays empty and
        // the comparison fails.
        QTimer::singleShot(0, &scope, [&] {
            auto *w = qobject_cast<TFrmMentor *>(QApplication::activeModalWidget());
            if (!w)
                return;
            caption = w->windowTitle();
            QTest::mouseClick(child<QPushButton>(w, "btn_close"), Qt::LeftButton);
        });
        ShowMentor(1, nullptr);
        QCOMPARE(caption, QStringLiteral("Vantorel - Sales Mentor"));
    }
};

// Supplies main() with the application object that widgets need, then runs each private slot
// between init() and cleanup().
QTEST_MAIN(TestFrmMentor)
#include "tst_frmmentor.moc"

// The tickler pane, the deadlines list, the month calendars and the contact's Activities
// and Notes tabs, on a real main window over a fresh program folder.
#include "activities/ActivityEditors.h"
#include "app/AdvGrid.h"
#include "activities/CalendarPanel.h"
#include "app/Clock.h"
#include "activities/ContactTabs.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmDeadlineUnit.h"
#include "activities/FrmEditActionUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "app/PlanLinks.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"
#include "activities/TickleImages.h"
#include "activities/TicklePane.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Drives a modal dialog from inside its own event loop. Call it before the click that opens the
// dialog, since that click does not return until the dialog has closed. Each call handles one
// dialog, so a test that opens two must call it again before the second.
void whenShown(std::function<void(QDialog *)> step)
{
    // The zero timer fires at the next turn of an event loop, which is the dialog's own once it is
    // up. If no dialog opens, a later turn finds no active modal widget and the check fails there.
    // A failed check inside step leaves step alone; the code after it still rejects a visible
    // dialog, so the test does not hang.
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no dialog shown");
        step(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
}  // namespace

// Each test function, and each data row, gets its own program folder from init(). The test then
// calls start() itself, because the rows it needs must be in the database before the window reads
// them, and cleanup() takes everything down again.
class TestActivityViews : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    // Declared before window because members are destroyed in reverse order; the window is built
    // on the data and preferences held here.
    std::unique_ptr<WindowModules> modules;  // outlives the window
    std::unique_ptr<TFrmMainForm> window;
    // These four are borrowed from the window's object tree. They are null until start() has run
    // and dangle once the window is reset, so a test must not keep copies across a second start().
    TTicklePane *pane = nullptr;
    TActivitiesTab *activities = nullptr;
    TNotesTab *notes = nullptr;
    TCalendarPanel *calendars = nullptr;

    // Contacts 1 Owner, 2 Adams Ann (and Al), 3 Brown Bob; then script on the database;
    // the clock stands at Tuesday 2026-03-10 09:00.
    TFrmMainForm &start(const QString &script = QString())
    {
        {
            // A data module of its own writes the rows, and the enclosing braces end its life
            // before the window's modules are created.
            Tdm local;
            local.Connect(program->databasePath());
            // Contact 1 is the owner and the tests look at contacts 2 and 3. The stored last
            // values go to 100, well above the ids that tests adding rows through the program
            // insert by hand (1 to 4). The caller's script runs last, so it can refer to these
            // contacts.
            Query(local.AdsConnection1)
                .executeScript(
                    QStringLiteral(
                        "INSERT INTO people (id, c1_fname, c1_lname, c2_fname) VALUES (1, 'Owen', 'Owner', ''),"
                        "(2, 'Ann', 'Adams', 'Al'), (3, 'Bob', 'Brown', '');"
                        "INSERT INTO groupmembers (contact_id, group_id) VALUES (1, 0), (2, 0), (3, 0);"
                        "UPDATE lastvalues SET lastvalue = 100 WHERE tablename IN ('tickle', 'deadline');")
                    + script);
        }
        // The old window has to go before its modules are replaced, or it would be left referring
        // to destroyed objects. On the first call both are empty and this does nothing.
        window.reset();
        modules = std::make_unique<WindowModules>();
        window = std::make_unique<TFrmMainForm>(modules->data, modules->prefs);
        // A start-up failure ends the whole test run, since start() must return a working window
        // and no test could go on without one. The messages the program tried to show are printed
        // as the reason.
        if (!window->FormCreate(program->folder() + QStringLiteral("vrn")))
            qFatal("start-up failed: %s", qPrintable(program->ui().messages.join(QLatin1Char('|'))));
        // Drops whatever start-up reported, so a test can compare the complete message list with
        // what its own steps caused.
        program->ui().messages.clear();
        // The tests click at positions taken from visualRect(), so the window has to be shown and
        // laid out first.
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        pane = window->findChild<TTicklePane *>();
        activities = window->findChild<TActivitiesTab *>();
        notes = window->findChild<TNotesTab *>();
        calendars = window->findChild<TCalendarPanel *>();
        return *window;
    }
    // The tickler grid is filled when its tab comes to the front, so a test calls this after
    // start() and before it reads or clicks the grid.
    void showTickle()
    {
        child<QTabWidget>(window.get(), QStringLiteral("PageControlPersistent"))
            ->setCurrentWidget(child<QWidget>(window.get(), QStringLiteral("TS_Tickle")));
    }
    // Texts of one column from top to bottom. Row 0 is the header and is skipped. A list without
    // entries still has one blank row, so the result is then one empty string, not an empty list.
    QStringList column(TAdvGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->rowCount(); ++r)
            out << g->cells(col, r);
        return out;
    }
    // Runs a query on the program's own connection and flattens the result: fields are joined by
    // "|" and rows by ",". Two ids come back as "1,2", one row of two fields as "2|0".
    QString rows(const QString &sql) { return SqlRows(dm->AdsConnection1, sql).join(QLatin1Char(',')); }

    static int totalWidth(const TAdvGrid *g)
    {
        int width = 0;
        for (int c = 0; c < g->columnCount(); ++c)
            width += g->columnWidth(c);
        return width;
    }

private Q_SLOTS:
    // QtTest calls this before every test function and every data row, so no test sees rows or
    // files written by another.
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup()
    {
        // Teardown runs from the users to what they use: the activity editors, then the window,
        // then the modules, and last the program folder with the database.
        FreeActivityEditors();
        window.reset();
        modules.reset();
        program.reset();
    }

    // Of the four stored activities, three belong to Today: number 3 was completed today, 2 is
    // overdue and 1 is due today. Number 4, due on the 20th, must stay out. Brown's birthday is
    // worked out from people_x and adds the fourth row.
    void tickleGridMarksAndHints()
    {
        start(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) VALUES "
            "(1, 2, 1, 0, 0, '2026-03-10', NULL), (2, 3, 3, 0, 0, '2026-03-05', NULL),"
            "(3, 2, 2, 1, 0, '2026-02-01', '2026-03-10'), (4, 3, 1, 0, 0, '2026-03-20', NULL);"
            "INSERT INTO people_x (id, people_id, isPrimary, birthdate, gift_idea_birthday) VALUES "
            "(1, 3, 1, '1975-03-10', 'Jazz records')"));
        QCOMPARE(child<TAdvGrid>(pane, "sg_tickle")->rowCount(), 2);  // not loaded while the Reminders tab shows
        showTickle();
        TAdvGrid *g = child<TAdvGrid>(pane, "sg_tickle");
        // Today: overdue and due today, completed today (an old one: red dot beside its
        // tick), then the birthday.
        QCOMPARE(column(g, 3), (QStringList{"Adams, Ann", "Brown, Bob", "Adams, Ann", "Brown, Bob"}));
        QCOMPARE(column(g, 4), (QStringList{"02/01/2026", "03/05/2026", "03/10/2026", "03/10/2026"}));
        QCOMPARE(column(g, 5), (QStringList{"Email", "Face to Face", "Phone", "Birthday"}));
        // Grid calls take the column first and the row second, while model()->index() takes row
        // then column. Column 1 holds the tick and column 2 the lateness mark: 1 February is 37
        // days back and very late, 5 March is 5 days back and late, 10 March is on time.
        QCOMPARE(g->cellImage(1, 1), int(ImgDone));
        QCOMPARE(g->cellImage(2, 1), int(ImgVeryLate));
        QCOMPARE(g->cellHint(2, 1), QStringLiteral("Very Late"));
        QCOMPARE(g->cellHint(1, 1), QStringLiteral("Select to view notes"));
        QCOMPARE(g->cellImage(1, 2), int(ImgOpen));
        QCOMPARE(g->cellHint(1, 2), QStringLiteral("Select to Complete"));
        QCOMPARE(g->cellImage(2, 2), int(ImgLate));
        QCOMPARE(g->cellImage(2, 3), int(ImgOnTime));
        QCOMPARE(g->cellHint(4, 3), QStringLiteral("Select to activate this contact"));
        QCOMPARE(g->cellValue(2, 2).toInt(), 3);
        QCOMPARE(g->cellImage(1, 4), int(ImgGift));
        QCOMPARE(g->cellHint(3, 4), QStringLiteral("Jazz records"));
        // Column 0 numbers the rows, and computed rows are counted like stored ones.
        QCOMPARE(g->cells(0, 4), QStringLiteral("4"));
        QCOMPARE(g->cellHint(0, 1), QString());
        QCOMPARE(g->cellHint(3, 0), QString());
        QCOMPARE(g->columnWidth(3), 100);
        QCOMPARE(totalWidth(g), 296);

        // The view is kept in the global TickleView, so the test checks that as well as the
        // buttons. Showing all brings in activity 4, whose date makes it the last row.
        child<QRadioButton>(pane, "rg_all")->click();
        QCOMPARE(TickleView, int(ViewAll));
        QVERIFY(!child<QRadioButton>(pane, "rg_today")->isChecked());
        QCOMPARE(column(g, 4).last(), QStringLiteral("03/20/2026"));
        // The birthday is computed: clicking its tick column does nothing and writes nothing.
        child<QRadioButton>(pane, "rg_today")->click();
        // Row 4 is the birthday and column 1 its tick. The count staying at 4 shows that no
        // activity was stored for it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(4, 1)).center());
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM tickle")), QStringLiteral("4"));
    }

    // A contact kept in touch and due a call shows first, counted, not stored; one click on
    // its tick column schedules the call. A birthday row offers "Send Greeting..." on its
    // menu, for the contact on the day.
    void keepInTouchRowsAndGreetings()
    {
        // Both contacts are to be kept in touch with every 30 days. Adams has no activity at all,
        // so she is due. Brown was last dealt with on 1 March, 9 days ago, so he is not due and
        // appears for his birthday alone.
        start(QStringLiteral(
            "INSERT INTO keepintouch (id, days) VALUES (2, 30), (3, 30);"
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate) VALUES "
            "(1, 3, 1, 1, 0, '2026-03-01', '2026-03-01');"
            "INSERT INTO people_x (id, people_id, isPrimary, birthdate) VALUES (1, 3, 1, '1975-03-10')"));
        showTickle();
        TAdvGrid *g = child<TAdvGrid>(pane, "sg_tickle");
        QCOMPARE(column(g, 3), (QStringList{"Adams, Ann", "Brown, Bob"}));
        QCOMPARE(column(g, 5), (QStringList{"Keep in touch", "Birthday"}));
        QCOMPARE(g->cellHint(1, 1), QStringLiteral("Select to schedule the call"));
        // The one stored row is Brown's old activity, which shows that listing Adams wrote
        // nothing.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM tickle")), QStringLiteral("1"));

        // Stands in for the real sender and notes each request as "contact occasion date", so the
        // test can compare the whole request as one string.
        struct Recorder : IGreetingSender {
            QStringList sent;
            void sendGreeting(int contactId, int occasion, const QDate &on) override
            {
                sent << QStringLiteral("%1 %2 %3").arg(contactId).arg(occasion).arg(on.toString(Qt::ISODate));
            }
        } greetings;
        // The recorder is a local object, so the earlier sender must be put back before it goes
        // out of scope. That happens ahead of the comparison, because a failing QCOMPARE returns
        // from the test at once.
        IGreetingSender *installed = GreetingSender();
        setGreetingSender(&greetings);
        // The menu runs its own event loop, so the key presses are queued before the signal that
        // opens it. Down moves to an entry and Return triggers it.
        QTimer::singleShot(0, [] {
            QWidget *menu = QApplication::activePopupWidget();
            QVERIFY(menu);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // The signal is emitted directly, with a position inside row 2, the birthday, so the test
        // does not depend on how the platform turns a right click into a menu request.
        emit g->customContextMenuRequested(g->visualRect(g->model()->index(2, 3)).center());
        setGreetingSender(installed);
        QCOMPARE(greetings.sent, QStringList{"3 1 2026-03-10"});

        // Row 1 is still the computed entry for Adams. The query below leaves out the row inserted
        // by hand and so finds just the scheduled call.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
        QCOMPARE(rows(QStringLiteral("SELECT contact_id, completed, date, note FROM tickle WHERE id > 1")),
                 QStringLiteral("2|0|2026-03-10|Keep in touch"));
        // Now with a call open she is no longer due; the new call is listed as any other.
        QCOMPARE(column(g, 5), (QStringList{"Phone", "Birthday"}));
    }

    // "rows" counts the header, so 9 activities give 10 rows. With the tenth activity the type
    // column drops from 72 to 52, which frees 20 pixels for the scroll bar.
    void tickleGridSizes_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("typeWidth");
        QTest::newRow("nothing to show: header and one empty row") << 0 << 2 << 72;
        QTest::newRow("nine rows") << 9 << 10 << 72;
        QTest::newRow("ten rows leave room for the scroll bar") << 10 << 11 << 52;
    }
    void tickleGridSizes()
    {
        QFETCH(int, open);
        QFETCH(int, rows);
        QFETCH(int, typeWidth);
        QString script = QStringLiteral("SELECT 1;");
        // Every activity is overdue since 1 March, so all of them fall into the Today view and the
        // row count follows directly from "open".
        for (int i = 1; i <= open; ++i)
            script += QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date) "
                                     "VALUES (%1, 2, 1, 0, 0, '2026-03-01');")
                          .arg(i);
        start(script);
        showTickle();
        QCOMPARE(child<TAdvGrid>(pane, "sg_tickle")->rowCount(), rows);
        // The type column gives up what a whole row number and a whole date need; the
        // grid keeps its width.
        TAdvGrid *g = child<TAdvGrid>(pane, "sg_tickle");
        // The other columns take 224 in total: 224 + 72 = 296 without the scroll bar and 224 + 52
        // = 276 with it.
        QCOMPARE(totalWidth(g), 224 + typeWidth);
        // The date column must hold its header as well as every date. The comparisons with the
        // text widths are strict, because a column exactly as wide as its text leaves no room for
        // a cell margin.
        QVERIFY(g->columnWidth(4) >= g->sizeHintForIndex(g->model()->index(0, 4)).width());
        for (int r = 1; r < g->rowCount(); ++r)
            QVERIFY(g->columnWidth(4) > g->fontMetrics().horizontalAdvance(g->cells(4, r)));
        QVERIFY(g->columnWidth(0) > g->fontMetrics().horizontalAdvance(QString::number(g->rowCount() - 1)));
        // The preference is stored before the pane is told of the change, so both agree when the
        // pane sets its columns again.
        Prefs->Set(QStringLiteral("LargeScreen"), QStringLiteral("Yes"));
        pane->largeScreenChanged(true);
        QCOMPARE(child<TAdvGrid>(pane, "sg_tickle")->columnWidth(3), 150);
        // The large layout adds 150 in all: 50 to the contact column, from 100 to 150, and 100 to
        // other columns. The type column still gives up its 20 when there are ten rows.
        QCOMPARE(totalWidth(g), 374 + typeWidth);
        QCOMPARE(totalWidth(child<TAdvGrid>(pane, "sg_deadlines")), 40 + 65 + 55 + 282);
    }

    // The rows of a long list are read as they come into sight. An activity written after the
    // counts were read must not shift the rows read later (one shown twice, the last lost):
    // the list is read again instead.
    void tickleRowsReadLaterFollowAChange()
    {
        // 150 rows are more than fit in sight, so the later ones are still unread when the list
        // changes.
        QString script = QStringLiteral("SELECT 1;");
        for (int i = 1; i <= 150; ++i)
            script += QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date) "
                                     "VALUES (%1, 2, 1, 0, 0, '2026-03-01');")
                          .arg(i);
        start(script);
        showTickle();
        TAdvGrid *g = child<TAdvGrid>(pane, "sg_tickle");
        // Reading a cell of the first row makes sure the list has been loaded before the new
        // activity is written.
        QCOMPARE(g->cellValue(1, 1).toInt(), 1);
        // Written straight to the database, so the pane is not told. Its date is earlier than all
        // the others, so it becomes row 1 and moves every other row down by one: a row fetched by
        // its old position would be the one before it.
        Query(dm->AdsConnection1)
            .executeScript(
                QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date) "
                               "VALUES (500, 3, 1, 0, 0, '2026-02-01')"));
        // Asks every row for the activity id kept in column 1, which forces the unread rows to be
        // fetched.
        auto ids = [g] {
            QStringList out;
            for (int r = 1; r < g->rowCount(); ++r)
                out << g->cellValue(1, r).toString();
            return out.join(QLatin1Char(','));
        };
        (void)ids();  // reads the rows not yet in sight
        // The pane may load again from the event loop, so the comparison is repeated until it
        // holds or times out. The expected order, by date and then id, comes from the database
        // itself.
        QTRY_COMPARE(ids(), rows(QStringLiteral("SELECT id FROM tickle ORDER BY date, id")));
        // The header, the 150 first activities and the one added later.
        QCOMPARE(g->rowCount(), 152);
    }

    // Row 1 is Brown's activity of the 9th and row 2 is Adams's of the 10th. The steps build on
    // each other: each starts from the contact and tab that the one before left current.
    void tickleClicks()
    {
        TFrmMainForm &w =
            start(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date) VALUES "
                                 "(1, 3, 1, 0, 0, '2026-03-09'), (2, 2, 1, 0, 0, '2026-03-10')"));
        // Starts on a tab that none of the clicks leads to, so the change to Activities can be
        // seen.
        child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
            ->setCurrentWidget(child<QWidget>(&w, QStringLiteral("TS_Groups")));
        showTickle();
        TAdvGrid *g = child<TAdvGrid>(pane, "sg_tickle");
        auto click = [g](int col, int row) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
        };
        // The contact column makes the contact current and shows its Activities tab.
        click(3, 1);
        QCOMPARE(w.CurrentContactId, 3);
        QCOMPARE(child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->currentWidget(),
                 child<QWidget>(&w, QStringLiteral("TS_Activities")));

        // Cancelling the completion leaves the row open and the window where it was.
        whenShown([](QDialog *d) { QTest::mouseClick(d->findChild<QPushButton *>("bb_cancel"), Qt::LeftButton); });
        click(1, 2);
        QCOMPARE(w.CurrentContactId, 3);
        QCOMPARE(g->cellImage(1, 2), int(ImgOpen));

        // Completing: marked in place, the contact loaded and its Notes tab shown with the note.
        whenShown([](QDialog *d) {
            d->findChild<QPlainTextEdit *>("DBMemo_note")->setPlainText(QStringLiteral("talked"));
            QTest::mouseClick(d->findChild<QPushButton *>("bb_apply"), Qt::LeftButton);
        });
        click(1, 2);
        QCOMPARE(g->cellImage(1, 2), int(ImgDone));
        QCOMPARE(g->cellValue(0, 2).toInt(), 1);
        QCOMPARE(w.CurrentContactId, 2);
        QCOMPARE(child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->currentWidget(),
                 child<QWidget>(&w, QStringLiteral("TS_Notes")));
        QCOMPARE(child<TAdvGrid>(notes, "sg_notes")->cells(3, 1), QStringLiteral("talked"));
        // ... and it stays in the list, ticked, until midnight.
        pane->RefreshTickleGrid();
        // Built again from the database, the list still holds Adams because her activity was
        // completed today; the order by date is unchanged.
        QCOMPARE(column(g, 3), (QStringList{"Brown, Bob", "Adams, Ann"}));
        QCOMPARE(g->cellImage(1, 2), int(ImgDone));
    }

    void deadlines()
    {
        // Finished deadlines whose day has passed are cleared at start-up, which takes number 3.
        // Number 4 is older still but not finished, so it must survive.
        start(QStringLiteral("INSERT INTO deadline (id, dstatus_id, date, description) VALUES "
                             "(1, 1, '2026-03-11', 'tomorrow'), (2, 2, '2026-03-10', 'today'),"
                             "(3, 3, '2026-03-03', 'last week'), (4, 1, '2026-03-01', 'old, open')"));
        showTickle();
        TAdvGrid *g = child<TAdvGrid>(pane, "sg_deadlines");
        // The finished one of last week went at start-up; the old open one stays.
        QCOMPARE(column(g, 3), (QStringList{"old, open", "today", "tomorrow"}));
        // Days left until the deadline: 1 March is 9 days before the 10th and gives -9, the day
        // itself gives 0.
        QCOMPARE(column(g, 2), (QStringList{"-9", "0", "1"}));
        QCOMPARE(g->cellImage(0, 2), 1);
        QCOMPARE(g->cellHint(0, 2), QStringLiteral("In Progress"));
        // QLocale counts Monday as 1, so 3 is Wednesday, the weekday of 11 March 2026.
        QCOMPARE(g->cellHint(1, 3), QLocale().dayName(3, QLocale::LongFormat));  // a Wednesday
        QCOMPARE(g->cellValue(2, 3).toInt(), 4);
        QVERIFY(g->selectionModel()->selectedIndexes().isEmpty());

        // New: due tomorrow, "Not Started"; Cancel leaves nothing behind.
        whenShown([](QDialog *d) {
            // The cast is unchecked and relies on the click below opening this very form.
            auto *f = static_cast<TFrmDeadline *>(d);
            QCOMPARE(child<QDateEdit>(f, "DBDateEdit_date")->date(), QDate(2026, 3, 11));
            QCOMPARE(child<QComboBox>(f, "DBLookupComboBox_status")->currentText(), QStringLiteral("Not Started"));
            QTest::mouseClick(child<QPushButton>(f, "bb_cancel"), Qt::LeftButton);
        });
        child<QPushButton>(pane, "bb_newDeadline")->click();
        // Four were inserted and one was cleared at start-up, so 3 means that the cancelled entry
        // was not kept.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM deadline")), QStringLiteral("3"));
        whenShown([](QDialog *d) {
            auto *f = static_cast<TFrmDeadline *>(d);
            // Markup and quotes in the text must come back exactly as typed, neither rendered nor
            // altered by storing them.
            child<QLineEdit>(f, "DBEdit_description")->setText(QStringLiteral("<b>renew</b> \"licence\""));
            QTest::mouseClick(child<QPushButton>(f, "bb_ok"), Qt::LeftButton);
        });
        child<QPushButton>(pane, "bb_newDeadline")->click();
        QCOMPARE(column(g, 3).last(), QStringLiteral("<b>renew</b> \"licence\""));

        // Edit: the Status cell opens the selected deadline; Delete asks and removes it.
        program->ui().answers = {UserInteraction::Yes};
        // Two questions follow each other here: the step presses Delete in the editor, and the
        // answer queued above confirms the deletion.
        whenShown([](QDialog *d) { QTest::mouseClick(child<QPushButton>(d, "bb_delete"), Qt::LeftButton); });
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
        QCOMPARE(program->ui().confirms, QStringList{"Are you sure you wish to delete this deadline?"});
        // Row 1, "old, open", was the one clicked, so "today" moves up to the top.
        QCOMPARE(column(g, 3).first(), QStringLiteral("today"));
        // The selection may name the deleted deadline: Edit then neither shows nor stores anything.
        QCOMPARE(pane->selectedDeadline(), 4);
        // No step is queued for a dialog, so an editor opening here would wait for input. The
        // count stays at 3: three rows, one added, one deleted.
        child<QPushButton>(pane, "bb_EditDeadline")->click();
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM deadline")), QStringLiteral("3"));
    }

    // Without entries the grid keeps its header and one blank row, so it never shrinks to a bare
    // header.
    void noDeadlines()
    {
        start();
        showTickle();
        QCOMPARE(child<TAdvGrid>(pane, "sg_deadlines")->rowCount(), 2);
        QCOMPARE(child<TAdvGrid>(pane, "sg_deadlines")->cells(0, 0), QStringLiteral("Status"));
        QCOMPARE(column(child<TAdvGrid>(pane, "sg_deadlines"), 3), QStringList{QString()});
    }

    // The first case has two months starting with the current one, and its buttons name the months
    // just outside, across the turn of the year. The second has three months with the current one
    // in the middle, so it starts a month earlier.
    void monthCalendars_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("first");  // month of cal1 after Today
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("January") << QDateTime(QDate(2027, 1, 15), QTime(9, 0)) << false << "2027-01"
                                 << "January 2027|February 2027"
                                 << "Dec|Mar";
        QTest::newRow("large screen: last, this and next month")
            << QDateTime(QDate(2026, 3, 10), QTime(9, 0)) << true << "2026-02"
            << "February 2026|March 2026|April 2026"
            << "Jan|May";
    }
    void monthCalendars()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, large);
        QFETCH(QString, first);
        QFETCH(QString, labels);
        QFETCH(QString, buttons);
        // The expected month names are English, so the locale is fixed before the window is built.
        // The clock is set before start() too, so the calendars open on the date of the case.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setNow(now);
        start();
        calendars->largeScreenChanged(large);
        // Moves away first, so that Today has something to undo.
        child<QPushButton>(calendars, "bb_nextMonth")->click();
        child<QPushButton>(calendars, "bb_today")->click();
        QCOMPARE(calendars->firstMonth().toString(QStringLiteral("yyyy-MM")), first);
        QCOMPARE(child<QCalendarWidget>(calendars, "cal1")->monthShown(), calendars->firstMonth().month());
        QStringList got{child<QLabel>(calendars, "lbl_month1")->text(), child<QLabel>(calendars, "lbl_month2")->text()};
        // The third label is compared on the large screen alone, where the third calendar is in
        // use.
        if (large)
            got << child<QLabel>(calendars, "lbl_month3")->text();
        QCOMPARE(got.join(QLatin1Char('|')), labels);
        QCOMPARE(child<QPushButton>(calendars, "bb_prevMonth")->text() + QLatin1Char('|')
                     + child<QPushButton>(calendars, "bb_nextMonth")->text(),
                 buttons);
        // isVisibleTo() asks whether the calendar would show if the panel did, so the answer does
        // not depend on the panel itself being in sight.
        QCOMPARE(child<QCalendarWidget>(calendars, "cal3")->isVisibleTo(calendars), large);
        // On a large screen the Today button is placed relative to the middle calendar; otherwise
        // it has a fixed position.
        QCOMPARE(child<QPushButton>(calendars, "bb_today")->x(),
                 large ? child<QCalendarWidget>(calendars, "cal2")->x() + 43 : 123);
        // Moving on and activating the window again returns to today.
        child<QPushButton>(calendars, "bb_nextMonth")->click();
        // Called directly, because real window activation depends on the platform's window
        // manager.
        calendars->windowActivated();
        QCOMPARE(calendars->firstMonth().toString(QStringLiteral("yyyy-MM")), first);
    }

    // Follows one activity of Adams from scheduling through completion to the next day, then turns
    // to Brown's stored one. The summary labels and the grid are checked together, since both must
    // follow each change.
    void activitiesTab()
    {
        TFrmMainForm &w = start(
            QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, note) VALUES "
                           "(1, 3, 1, 0, 0, '2026-03-12', 'first' || char(13) || char(10) || 'second')"));
        // Adams (contact 2) is shown first and has no rows.
        QCOMPARE(w.CurrentContactId, 2);
        QCOMPARE(child<QLabel>(activities, "lbl_lastcontact")->text(), QStringLiteral("No Activities on File"));
        QCOMPARE(child<QLabel>(activities, "lbl_nextcontact")->text(), QStringLiteral("No Activities Scheduled"));
        QCOMPARE(child<TAdvGrid>(activities, "sg_Activity")->rowCount(), 2);

        // Schedule New Activity: stored, shown, and the texts follow.
        whenShown([](QDialog *d) {
            auto *f = static_cast<TFrmEditAction *>(d);
            // Just the note is filled in. The date and type checked below, today and Phone, are
            // what the editor offers by itself.
            child<QPlainTextEdit>(f, "DBMemo1")->setPlainText(QStringLiteral("ring back"));
            QTest::mouseClick(child<QPushButton>(f, "bb_done"), Qt::LeftButton);
        });
        child<QPushButton>(activities, "bb_newActivity")->click();
        QCOMPARE(child<QLabel>(activities, "lbl_nextcontact")->text(), QStringLiteral("03/10/2026 - Phone"));
        QCOMPARE(column(child<TAdvGrid>(activities, "sg_Activity"), 4), QStringList{"ring back"});

        // Completing from the tick column makes it a ticked row (until midnight) and an
        // account note.
        TAdvGrid *g = child<TAdvGrid>(activities, "sg_Activity");
        // Applied without touching the note, so the text entered when scheduling must carry over
        // to the Notes tab.
        whenShown([](QDialog *d) { QTest::mouseClick(d->findChild<QPushButton *>("bb_apply"), Qt::LeftButton); });
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
        QCOMPARE(g->cellImage(1, 1), int(ImgDone));
        QCOMPARE(child<QLabel>(activities, "lbl_lastcontact")->text(), QStringLiteral("03/10/2026 - Phone"));
        QCOMPARE(child<QLabel>(activities, "lbl_nextcontact")->text(), QStringLiteral("No Activities Scheduled"));
        child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
            ->setCurrentWidget(child<QWidget>(&w, QStringLiteral("TS_Notes")));
        QCOMPARE(child<TAdvGrid>(notes, "sg_notes")->cells(3, 1), QStringLiteral("ring back"));
        // One second past midnight the completed activity is no longer from today. The row count
        // is 2 before and after, once for the activity and once for the blank row, so the empty
        // cell is what proves that it has gone.
        Clock::setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1)));
        activities->RefreshContactActivity();
        QCOMPARE(child<TAdvGrid>(activities, "sg_Activity")->rowCount(), 2);
        QCOMPARE(child<TAdvGrid>(activities, "sg_Activity")->cells(2, 1), QString());

        // Another contact: the first line of the note; a double click on it opens the editor.
        child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
            ->setCurrentWidget(child<QWidget>(&w, QStringLiteral("TS_Activities")));
        // The contact is first made current and then loaded, and the tab's grid is filled again
        // for it.
        w.GoToContact(3);
        w.LoadContact(false);
        // The stored note has two lines separated by a carriage return and line feed; the cell
        // shows the text before the break.
        QCOMPARE(column(g, 4), QStringList{"first"});
        // The step only looks at the caption and leaves the dialog open; whenShown() then rejects
        // it.
        whenShown([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "lbl_ScheduleAction")->text(), QStringLiteral("Edit Scheduled Activity for Bob"));
        });
        const QPoint cell = g->visualRect(g->model()->index(1, 3)).center();
        // The single click selects the row, and the double click on the same cell opens the editor
        // for it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(activities->selectedActivity(), 1);
    }

    void notesTab()
    {
        QTemporaryDir dir;
        // Blanks and a letter outside ASCII in the name check that the path survives the database
        // and the conversion to a URL.
        const QString file = dir.path() + QStringLiteral("/price list ä.pdf");
        // Opening for writing is enough to create the file; it stays empty, because the test needs
        // it to exist and nothing more.
        QFile(file).open(QIODevice::WriteOnly);
        // The path goes into two rows, so single quotes in it are doubled for the SQL text. The
        // first and third rows are ordinary notes, the second is a priority note, and the third
        // names a file that does not exist.
        TFrmMainForm &w =
            start(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                                 "donedate, note, attach) VALUES "
                                 "(1, 2, 8, 1, 0, '2026-03-01', '2026-03-01', 'with file', '%1'),"
                                 "(2, 2, 8, 1, 1, '2026-03-02', '2026-03-02', 'priority with file', '%1'),"
                                 "(3, 2, 2, 1, 0, '2026-03-03', '2026-03-03', 'gone file', '/nowhere/x.txt')")
                      .arg(QString(file).replace(QLatin1Char('\''), QStringLiteral("''"))));
        child<QTabWidget>(&w, QStringLiteral("PageControlContact"))
            ->setCurrentWidget(child<QWidget>(&w, QStringLiteral("TS_Notes")));
        TAdvGrid *n = child<TAdvGrid>(notes, "sg_notes"), *p = child<TAdvGrid>(notes, "sg_PriorityNotes");
        // Newest first: the note of 3 March stands above that of 1 March. Both carry the
        // paperclip, though the file of the upper one is missing.
        QCOMPARE(column(n, 3), (QStringList{"gone file", "with file"}));
        QCOMPARE(n->cellImage(0, 2), 0);
        QCOMPARE(n->cellImage(0, 1), 0);
        QCOMPARE(p->cellImage(0, 1), -1);  // a priority note never shows the paperclip
        auto click = [](TAdvGrid *g, int col, int row) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
        };
        RecordingUi &ui = program->ui();
        // Paperclip then Edit: the file opens, not the editor.
        click(n, 0, 2);
        child<QPushButton>(notes, "BB_EditNote")->click();
        QCOMPARE(ui.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        // A moved file: a clear message.
        click(n, 0, 1);
        child<QPushButton>(notes, "BB_EditNote")->click();
        // The whole message list is compared, so the earlier, successful opening must not have
        // reported anything.
        QCOMPARE(ui.messages, QStringList{"The selected attachment cannot be found."});
        // The date cell then Edit opens the editor.
        whenShown([](QDialog *d) { QCOMPARE(d->windowTitle(), QStringLiteral("Edit Note")); });
        click(n, 1, 2);
        child<QPushButton>(notes, "BB_EditNote")->click();
        // The header then Edit does nothing.
        click(n, 1, 0);
        // A click on the header clears the selection, and 0 stands for no note. Edit must then
        // open neither a file nor an editor, so the one file opened earlier remains the only one.
        QCOMPARE(notes->selectedNote(), 0);
        child<QPushButton>(notes, "BB_EditNote")->click();
        QCOMPARE(ui.opened.size(), 1);

        // A new priority note appears in its list.
        whenShown([](QDialog *d) {
            d->findChild<QPlainTextEdit *>("DBMemo_note")->setPlainText(QStringLiteral("VIP"));
            QTest::mouseClick(d->findChild<QPushButton *>("bb_apply"), Qt::LeftButton);
        });
        child<QPushButton>(notes, "bb_addPriorityNote")->click();
        // The new note is dated later than the stored one of 2 March and so comes first. The
        // priority grid has its text in column 2, the ordinary one in column 3.
        QCOMPARE(column(p, 2).first(), QStringLiteral("VIP"));

        // A contact without notes: the two messages.
        w.GoToContact(3);
        w.LoadContact(false);
        // With no notes the message takes row 0, where the header was, and is the only row. The
        // leading blanks are part of the cell text, so they count in the comparison.
        QCOMPARE(p->rowCount(), 1);
        QCOMPARE(p->cells(0, 0), QStringLiteral("                         No Priority Notes on File"));
        QCOMPARE(n->cells(0, 0), QStringLiteral("                               No Notes on File"));
        QCOMPARE(n->columnWidth(0), 297);
    }
};

// Supplies main() with a QApplication and runs the test slots. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestActivityViews)
#include "tst_activityviews.moc"

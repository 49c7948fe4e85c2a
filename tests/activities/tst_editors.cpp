// The activity editor and the note editor, driven through their dialogs.
#include "activities/ActivityEditors.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmEditActionUnit.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>

namespace {
// Runs step on the modal dialog once it is shown; the step ends it (or the test fails on
// the open dialog by closing it).
void whenShown(std::function<void(QDialog *)> step)
{
    // The zero timer only fires once an event loop runs, and that is the loop of the modal dialog.
    // So whenShown has to be called before the blocking call that opens the dialog. The step is
    // copied into the timer, but what it captures by reference must outlive that call.
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed check returns from the enclosing lambda only. Here that keeps step from running
        // on a null dialog; inside step it leaves step alone, so the closing code below still
        // runs.
        QVERIFY2(dialog, "no dialog shown");
        step(dialog);
        // Cancel discards without asking, as Escape would not once something was typed.
        if (auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("bb_cancel")); cancel && dialog->isVisible())
            cancel->click();
        // Covers a dialog without bb_cancel, or one that its click left open. Without this the
        // modal call in the test would never return.
        if (dialog->isVisible())
            dialog->reject();
    });
}
}  // namespace

// Tests share one pattern: get the editor, arm whenShown with the checks and clicks, then call the
// method that blocks until the dialog ends. Its bool result and the rows of tickle are compared
// afterwards. The expected "today" is 2026-03-10 throughout.
class TestEditors : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // The column list is pasted into the SQL as it stands, so it must be a literal from this
    // class. Each row comes back as one string with its columns joined by "|", an unset column as
    // nothing between the bars. An id that does not exist gives an empty list, which the deletion
    // checks rely on.
    QStringList row(int id, const char *columns)
    {
        return t->rows(QStringLiteral("SELECT %1 FROM tickle WHERE id = %2").arg(QLatin1String(columns)).arg(id));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each of its data rows, so no
    // case sees what another one stored.
    void init()
    {
        t = std::make_unique<DmTest>();
        // Row 50 is an open, timed activity and row 51 a completed note. Setting lastvalue to 51
        // makes the next created row 52, the id that the tests for new rows look up.
        t->exec(
            QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname, c2_fname) VALUES (2, 'Adams', 'Ann', 'Al');"
                           "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, note, "
                           "useTime, time) VALUES (50, 2, 3, 0, 0, '2026-03-01', 'visit', 1, '15:45:00');"
                           "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, "
                           "note, attach) VALUES (51, 2, 8, 1, 0, '2026-03-02', '2026-03-02', 'done', '');"
                           "UPDATE lastvalues SET lastvalue = 51 WHERE tablename = 'tickle'"));
        // Comes after the inserts, so that person 2 exists when it is selected.
        t->dm.SelectContact(2);
    }
    void cleanup()
    {
        // The editors go first, while the module they were requested with still exists; t.reset()
        // then destroys that module. Qt Test runs cleanup after a failed test too.
        FreeActivityEditors();
        t.reset();
    }

    void scheduleActivity_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK stores") << true;
        QTest::newRow("Cancel stores nothing") << false;
    }
    // Runs the same dialog twice, ended by bb_done or by bb_cancel. The result must match the
    // button, and only the first may leave a row behind.
    void scheduleActivity()
    {
        QFETCH(bool, ok);
        TFrmEditAction *f = FrmEditAction(t->dm);
        whenShown([f, ok](QDialog *) {
            QCOMPARE(child<QLabel>(f, "lbl_ScheduleAction")->text(),
                     QStringLiteral("Schedule New Activity for Ann and Al"));
            QVERIFY(!child<QPushButton>(f, "bb_delete")->isEnabled());
            // Time of day starts switched off for a new activity, so its box is disabled and the
            // caption says so.
            QVERIFY(!child<QTimeEdit>(f, "JvDBTime")->isEnabled());
            QCOMPARE(child<QCheckBox>(f, "DB_UseTime")->text(), QStringLiteral("This activity is NOT time sensitive."));
            QCOMPARE(child<QComboBox>(f, "DBLookupComboBox1")->currentText(), QStringLiteral("Phone"));
            QCOMPARE(child<QDateEdit>(f, "DBDateEdit1")->date(), QDate(2026, 3, 10));
            child<QPlainTextEdit>(f, "DBMemo1")->setPlainText(QStringLiteral("ring about \"the party\""));
            QTest::mouseClick(ok ? child<QPushButton>(f, "bb_done") : child<QPushButton>(f, "bb_cancel"),
                              Qt::LeftButton);
        });
        // Blocks until the dialog ends; the step armed above runs inside this call.
        QCOMPARE(f->ScheduleActivity(2), ok);
        // The filter id > 51 leaves out both seeded rows. After OK the single row reads: id 52,
        // contact 2, type 1 (shown as Phone), not completed, no priority, today's date, empty
        // donedate, useTime 0. The time 08:00:00 is stored even though it is not in use.
        QCOMPARE(t->rows(QStringLiteral("SELECT id, contact_id, tickletype_id, completed, priority, date, donedate, "
                                        "useTime, time, note FROM tickle WHERE id > 51")),
                 ok ? QStringList{"52|2|1|0|0|2026-03-10||0|08:00:00|ring about \"the party\""} : QStringList());
        // Holds for both buttons: neither saving nor cancelling may leave the cursor in the middle
        // of an insert.
        QCOMPARE(t->dm.dmtTickle.state(), TableCursor::Browse);
    }

    void timeSensitiveActivity()
    {
        TFrmEditAction *f = FrmEditAction(t->dm);
        whenShown([f](QDialog *) {
            // setChecked emits toggled but not clicked, so the time box and the caption have to
            // follow the state of the box rather than a mouse click.
            child<QCheckBox>(f, "DB_UseTime")->setChecked(true);
            QVERIFY(child<QTimeEdit>(f, "JvDBTime")->isEnabled());
            QCOMPARE(child<QCheckBox>(f, "DB_UseTime")->text(), QStringLiteral("This activity is time sensitive."));
            child<QTimeEdit>(f, "JvDBTime")->setTime(QTime(17, 15));
            QTest::mouseClick(child<QPushButton>(f, "bb_done"), Qt::LeftButton);
        });
        QVERIFY(f->ScheduleActivity(2));
        QCOMPARE(row(52, "useTime, time"), QStringList{"1|17:15:00"});
    }

    // The dialog must show what row 50 holds: useTime 1 gives a checked box and an enabled time of
    // 15:45, type 3 shows as Face to Face.
    void editActivity()
    {
        TFrmEditAction *f = FrmEditAction(t->dm);
        whenShown([f](QDialog *) {
            QCOMPARE(child<QLabel>(f, "lbl_ScheduleAction")->text(),
                     QStringLiteral("Edit Scheduled Activity for Ann and Al"));
            QVERIFY(child<QPushButton>(f, "bb_delete")->isEnabled());
            QVERIFY(child<QCheckBox>(f, "DB_UseTime")->isChecked());
            QVERIFY(child<QTimeEdit>(f, "JvDBTime")->isEnabled());
            QCOMPARE(child<QTimeEdit>(f, "JvDBTime")->time(), QTime(15, 45));
            QCOMPARE(child<QComboBox>(f, "DBLookupComboBox1")->currentText(), QStringLiteral("Face to Face"));
            child<QDateEdit>(f, "DBDateEdit1")->setDate(QDate(1901, 1, 2));  // far in the past is stored as typed
            QTest::mouseClick(child<QPushButton>(f, "bb_done"), Qt::LeftButton);
        });
        QVERIFY(f->EditActivity(50));
        // Only the date was touched, so completed and note must come back exactly as seeded.
        QCOMPARE(row(50, "date, completed, note"), QStringList{"1901-01-02|0|visit"});
    }

    void deleteActivity()
    {
        TFrmEditAction *f = FrmEditAction(t->dm);
        // The answers are used up in order, one for each question: the first click on bb_delete
        // gets No, the second Yes.
        t->program.ui().answers = {UserInteraction::No, UserInteraction::Yes};
        whenShown([this, f](QDialog *d) {
            // Leaves an unsaved change in the editor, so the refused deletion is tried in the
            // middle of an edit.
            child<QPlainTextEdit>(f, "DBMemo1")->setPlainText(QStringLiteral("changed"));
            QTest::mouseClick(child<QPushButton>(f, "bb_delete"), Qt::LeftButton);  // No: stays open, still editing
            QVERIFY(d->isVisible());
            QCOMPARE(t->dm.dmtTickle.state(), TableCursor::Edit);
            QTest::mouseClick(child<QPushButton>(f, "bb_delete"), Qt::LeftButton);  // Yes
        });
        // Deleting counts as a change and returns true, just as saving does.
        QVERIFY(f->EditActivity(50));
        QCOMPARE(t->program.ui().confirms.size(), 2);
        QCOMPARE(t->program.ui().confirms.first(), QStringLiteral("Are you sure you wish to delete this activity?"));
        QVERIFY(row(50, "id").isEmpty());
        // The neighbouring row shows that the deletion was limited to the edited id.
        QCOMPARE(row(51, "id"), QStringList{"51"});
    }

    // No step is armed here, so a dialog that did open would hold up the test. The count of 2
    // stands for the seeded rows 50 and 51.
    void rowGoneMeanwhile()
    {
        // No dialog is shown and nothing is created for a row deleted meanwhile.
        QVERIFY(!FrmEditAction(t->dm)->EditActivity(999));
        QVERIFY(!FrmAddNote(t->dm)->EditNote(999));
        QVERIFY(!FrmAddNote(t->dm)->CompleteActivity(999));
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle")), QStringList{"2"});
    }

    void editorsFollowTheirModule_data()
    {
        QTest::addColumn<std::function<bool(Tdm &, int)>>("open");
        // The lambda is wrapped explicitly because the type of the value put into the row must
        // match the column type. A bare lambda would have its own closure type.
        QTest::newRow("activity editor") << std::function<bool(Tdm &, int)>(
            [](Tdm &data, int id) { return FrmEditAction(data)->EditActivity(id); });
        QTest::newRow("note editor") << std::function<bool(Tdm &, int)>(
            [](Tdm &data, int id) { return FrmAddNote(data)->EditNote(id); });
    }
    void editorsFollowTheirModule()
    {
        // An editor made for one module is never reused for another: each opens the rows
        // of the module it is asked for.
        QFETCH(std::function<bool(Tdm &, int)>, open);
        // An editor that wrongly found the row shows its dialog: it is closed so the
        // check fails instead of waiting (the timer ends with the test).
        QObject scope;
        // Passing scope as the timer's context drops a timer that has not fired when scope is
        // destroyed, so it cannot close a dialog of a later test.
        const auto closeStray = [&scope] {
            QTimer::singleShot(0, &scope, [] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
        };
        QVERIFY(!open(t->dm, 60));  // made for the first module, which has no row 60
        // A second module with its own data. It reuses person 2, but row 60 exists only here, so
        // whether a dialog opens tells which module the editor reads.
        DmTest other;
        other.exec(
            QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname) VALUES (2, 'Baker', 'Bea');"
                           "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, note) VALUES "
                           "(60, 2, 3, 0, 0, '2026-03-04', 'elsewhere')"));
        other.dm.SelectContact(2);
        bool shown = false;
        whenShown([&](QDialog *) { shown = true; });
        // The result is not checked: the step only notes that a dialog appeared, and whenShown
        // then cancels it.
        open(other.dm, 60);
        QVERIFY(shown);
        // Armed only now. Queued before the previous open, this timer would have fired in the
        // dialog that was expected there.
        closeStray();
        QVERIFY(!open(t->dm, 60));  // and back on the first module
    }

    void addNote_data()
    {
        QTest::addColumn<bool>("priority");
        QTest::newRow("account note") << false;
        QTest::newRow("priority note") << true;
    }
    // The repeated line has 17 characters, so the note is 17 × 60000 + 3 = 1,020,003 characters
    // long. It must survive both the text box and the database unchanged.
    void addNote()
    {
        QFETCH(bool, priority);
        TFrmAddNote *f = FrmAddNote(t->dm);
        // A megabyte of text with quotes and markup comes back as typed.
        const QString big = QStringLiteral("<b>'x' & \"y\"</b>\n").repeated(60000) + QStringLiteral("end");
        whenShown([f, priority, big](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Add New Note"));
            QCOMPARE(child<QPushButton>(f, "bb_apply")->text(), QStringLiteral("&Save"));
            QVERIFY(!child<QPushButton>(f, "bb_delete")->isEnabled());
            QVERIFY(!child<QPushButton>(f, "bb_view")->isEnabled());
            QCOMPARE(child<QCheckBox>(f, "DBCB_Priority")->isChecked(), priority);
            QCOMPARE(child<QComboBox>(f, "DBCB_notetype")->currentText(), QStringLiteral("Other - See Notes"));
            child<QPlainTextEdit>(f, "DBMemo_note")->setPlainText(big);
            QTest::mouseClick(child<QPushButton>(f, "bb_apply"), Qt::LeftButton);
        });
        QVERIFY(f->AddNote(2, priority));
        // A note is stored as already completed: completed is 1 and both date and donedate are
        // today. Type 8 is the preselected "Other - See Notes", and the flag becomes 0 or 1
        // through int(priority).
        QCOMPARE(row(52, "contact_id, tickletype_id, completed, priority, date, donedate"),
                 QStringList{QStringLiteral("2|8|1|%1|2026-03-10|2026-03-10").arg(int(priority))});
        // Reads the note as a single value, so it is compared with the typed text directly and not
        // as part of a joined row.
        Query q(t->dm.AdsConnection1);
        q.setSql(QStringLiteral("SELECT note FROM tickle WHERE id = 52"));
        q.open();
        QCOMPARE(q.value(0).toString(), big);
    }

    void completeActivity_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Complete") << true;
        QTest::newRow("Cancel leaves it open") << false;
    }
    // The keys typed contain no line break, yet "visit" becomes "visit\nwent well": the editor
    // itself supplies the new line and puts the cursor there. After Cancel, completed stays 0,
    // donedate stays empty and the note is still "visit".
    void completeActivity()
    {
        QFETCH(bool, ok);
        TFrmAddNote *f = FrmAddNote(t->dm);
        whenShown([f, ok](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Complete Activity for Adams, Ann"));
            QCOMPARE(child<QPushButton>(f, "bb_apply")->text(), QStringLiteral("Com&plete"));
            QVERIFY(!child<QPushButton>(f, "bb_delete")->isEnabled());
            // The outcome is typed on a line of its own below the activity's note.
            QTest::keyClicks(child<QPlainTextEdit>(f, "DBMemo_note"), QStringLiteral("went well"));
            QTest::mouseClick(ok ? child<QPushButton>(f, "bb_apply") : child<QPushButton>(f, "bb_cancel"),
                              Qt::LeftButton);
        });
        QCOMPARE(f->CompleteActivity(50), ok);
        // Completed a week late: the due date stays, the completion day is today.
        QCOMPARE(row(50, "date, completed, donedate, note"),
                 QStringList{ok ? "2026-03-01|1|2026-03-10|visit\nwent well" : "2026-03-01|0||visit"});
    }

    // Completed without a word typed: the note stays as it was, with no empty line added.
    void completeActivityUntouchedKeepsTheNote()
    {
        TFrmAddNote *f = FrmAddNote(t->dm);
        // Space sent straight to the focusable button clicks it, so no key ever reaches the note.
        whenShown([f](QDialog *) { QTest::keyClick(child<QPushButton>(f, "bb_apply"), Qt::Key_Space); });
        QVERIFY(f->CompleteActivity(50));
        QCOMPARE(row(50, "completed, note"), QStringList{"1|visit"});
    }

    // Escape in the note editor asks before throwing away what was typed; untouched, it
    // just closes. Cancel is the explicit discard and does not ask.
    void escapeAsksBeforeDiscardingANote_data()
    {
        QTest::addColumn<bool>("typed");
        // The answer travels as an int and is cast back to UserInteraction::Answer where it is
        // queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        // The queued Cancel must stay unused here: the test expects an empty list of questions for
        // this row.
        QTest::newRow("nothing typed closes without asking") << false << int(UserInteraction::Cancel) << true;
        QTest::newRow("typed, No keeps it open") << true << int(UserInteraction::No) << false;
        QTest::newRow("typed, Yes discards") << true << int(UserInteraction::Yes) << true;
    }
    void escapeAsksBeforeDiscardingANote()
    {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        TFrmAddNote *f = FrmAddNote(t->dm);
        t->program.ui().answers = {UserInteraction::Answer(answer)};
        bool open = false;
        // Capturing the locals by reference is fine because AddNote blocks, so they are still
        // alive while the step runs.
        whenShown([&, f](QDialog *d) {
            auto *memo = child<QPlainTextEdit>(f, "DBMemo_note");
            if (typed)
                QTest::keyClicks(memo, QStringLiteral("met at the fair"));
            QTest::keyClick(memo, Qt::Key_Escape);
            // Has to be read right after the key. whenShown cancels a dialog that is still open as
            // soon as the step returns, so later it would look closed in all three cases.
            open = d->isVisible();
            if (open)
                QCOMPARE(memo->toPlainText(), QStringLiteral("met at the fair"));
        });
        // False in each case. When No keeps the dialog open, the Cancel click from whenShown ends
        // it.
        QVERIFY(!f->AddNote(2, false));
        QCOMPARE(open, !closes);
        // Also shows that this Cancel click asks nothing: with typed text there is exactly one
        // question, the one from Escape.
        QCOMPARE(t->program.ui().confirms,
                 typed ? QStringList{"Discard the changes you made to this note?"} : QStringList());
        QVERIFY(row(52, "id").isEmpty());
        QCOMPARE(t->dm.dmtTickle.state(), TableCursor::Browse);
    }

    // Tab leaves a notes box for the next control (Shift+Tab for the one before); Ctrl+Tab
    // types a tab into it.
    void tabLeavesTheNotesBox_data()
    {
        QTest::addColumn<bool>("activity");
        QTest::newRow("Schedule Activity") << true;
        QTest::newRow("Add New Note") << false;
    }
    void tabLeavesTheNotesBox()
    {
        QFETCH(bool, activity);
        const char *memoName = activity ? "DBMemo1" : "DBMemo_note";
        QString typed;
        QWidget *after = nullptr;
        QWidget *memoSeen = nullptr;
        // The step only records what it sees; the results are compared after the dialog has
        // closed. Neither editor's return value matters here, since whenShown cancels both.
        whenShown([&](QDialog *d) {
            auto *memo = child<QPlainTextEdit>(d, memoName);
            memoSeen = memo;
            // The notes box must have the focus as soon as the dialog opens, or the first Tab
            // would start from somewhere else.
            QCOMPARE(d->focusWidget(), memo);
            QTest::keyClicks(memo, QStringLiteral("a"));
            QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClicks(memo, QStringLiteral("b"));
            // Taken before the plain Tab, so it holds only what the three key steps typed: "a", a
            // tab from Ctrl+Tab, "b".
            typed = memo->toPlainText();
            QTest::keyClick(memo, Qt::Key_Tab);
            after = d->focusWidget();
        });
        if (activity)
            FrmEditAction(t->dm)->ScheduleActivity(2);
        else
            FrmAddNote(t->dm)->AddNote(2, false);
        QCOMPARE(typed, QStringLiteral("a\tb"));
        // The pointers are only compared, never followed, as the dialog is over by now. The null
        // check rules out a Tab that left nothing focused.
        QVERIFY(after && after != memoSeen);
    }

    void noteTypeRequired()
    {
        // Type 77 is not in the list, so the combo box can match nothing and stands at index -1.
        t->exec(QStringLiteral("UPDATE tickle SET tickletype_id = 77 WHERE id = 50"));  // a type deleted meanwhile
        TFrmAddNote *f = FrmAddNote(t->dm);
        whenShown([this, f](QDialog *d) {
            QCOMPARE(child<QComboBox>(f, "DBCB_notetype")->currentIndex(), -1);
            QTest::mouseClick(child<QPushButton>(f, "bb_apply"), Qt::LeftButton);
            // The refused save must leave the dialog open with the entry intact, so the user can
            // pick a type and press the same button again.
            QVERIFY(d->isVisible());
            QCOMPARE(t->program.ui().messages, QStringList{"You must select a Note Type"});
            child<QComboBox>(f, "DBCB_notetype")
                ->setCurrentIndex(child<QComboBox>(f, "DBCB_notetype")->findText(QStringLiteral("Email")));
            QTest::mouseClick(child<QPushButton>(f, "bb_apply"), Qt::LeftButton);
        });
        QVERIFY(f->CompleteActivity(50));
        // The chosen "Email" is stored as type 2, and the second click completes the activity.
        QCOMPARE(row(50, "tickletype_id, completed"), QStringList{"2|1"});
    }

    void editAndDeleteNote()
    {
        TFrmAddNote *f = FrmAddNote(t->dm);
        t->program.ui().answers = {UserInteraction::Yes};
        whenShown([f](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Note"));
            QVERIFY(child<QPushButton>(f, "bb_delete")->isEnabled());
            QTest::mouseClick(child<QPushButton>(f, "bb_delete"), Qt::LeftButton);
        });
        QVERIFY(f->EditNote(51));  // true although nothing was saved
        QCOMPARE(t->program.ui().confirms, QStringList{"Are you sure you wish to delete this note?"});
        QVERIFY(row(51, "id").isEmpty());
    }

    // Opens note 51 three times, and the order matters: the first round stores the path that the
    // second finds without its file, and the count of opened files carries through to the end.
    void attachments()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/Quarterly report ü.txt");
        {
            // The inner block closes the file before the editor works with its path.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
        RecordingUi &ui = t->program.ui();
        // The path that the file chooser hands back when btn_attach is clicked.
        ui.fileNames = {file};
        TFrmAddNote *f = FrmAddNote(t->dm);
        whenShown([&ui, f, file](QDialog *) {
            QTest::mouseClick(child<QPushButton>(f, "bb_view"), Qt::LeftButton);  // disabled: nothing happens
            // Enabled by force, to reach the button's own check for an empty path, which a
            // disabled button would hide.
            child<QPushButton>(f, "bb_view")->setEnabled(true);
            QTest::mouseClick(child<QPushButton>(f, "bb_view"), Qt::LeftButton);
            // takeLast removes the message as it is compared, so each later check sees only its
            // own.
            QCOMPARE(ui.messages.takeLast(), QStringLiteral("You must select an attachment to view."));
            QTest::mouseClick(child<QPushButton>(f, "btn_attach"), Qt::LeftButton);
            QCOMPARE(child<QLineEdit>(f, "DBEdit_Attach")->text(), file);
            QVERIFY(child<QPushButton>(f, "bb_view")->isEnabled());
            QTest::mouseClick(child<QPushButton>(f, "bb_view"), Qt::LeftButton);
            QCOMPARE(ui.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
            QTest::mouseClick(child<QPushButton>(f, "bb_apply"), Qt::LeftButton);
        });
        QVERIFY(f->EditNote(51));
        QCOMPARE(t->dm.GetTickleAttachment(51), file);

        // The file moved away: a clear message, and the stored path stays.
        QFile::remove(file);
        whenShown([&ui, f](QDialog *) {
            // The button follows the stored path being non-empty, not the file being there; the
            // absent file is reported on the click.
            QVERIFY(child<QPushButton>(f, "bb_view")->isEnabled());
            QTest::mouseClick(child<QPushButton>(f, "bb_view"), Qt::LeftButton);
            QCOMPARE(ui.messages.takeLast(), QStringLiteral("The selected attachment cannot be found."));
            QTest::mouseClick(child<QPushButton>(f, "bb_clear"), Qt::LeftButton);
            QVERIFY(child<QLineEdit>(f, "DBEdit_Attach")->text().isEmpty());
            QVERIFY(!child<QPushButton>(f, "bb_view")->isEnabled());
            // Clearing changed only the field. Cancel drops that, so the path is still stored when
            // checked below.
            QTest::mouseClick(child<QPushButton>(f, "bb_cancel"), Qt::LeftButton);
        });
        QVERIFY(!f->EditNote(51));
        QCOMPARE(t->dm.GetTickleAttachment(51), file);
        // Still 1 from the first round: the click on the vanished file opened nothing.
        QCOMPARE(ui.opened.size(), 1);

        // A stored path that leads to a script (restored from a backup made elsewhere) is
        // not handed to the desktop, which would run it; the user reads the full path.
        const QString script = dir.path() + QStringLiteral("/Price list.pdf");
        {
            QFile out(script);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The name ends in .pdf, but the content starts with "#!" and the owner may execute
            // it, so the extension alone says nothing about what opening it would do.
            out.write("#!/bin/sh\nid\n");
            out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        whenShown([f, script](QDialog *) {
            child<QLineEdit>(f, "DBEdit_Attach")->setText(script);  // as a stored path shows
            child<QPushButton>(f, "bb_view")->setEnabled(true);
            QTest::mouseClick(child<QPushButton>(f, "bb_view"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(f, "bb_cancel"), Qt::LeftButton);
        });
        QVERIFY(!f->EditNote(51));
        QCOMPARE(ui.opened.size(), 1);
        // The message ends with a line break and the whole path, so the path stands on a line of
        // its own.
        QVERIFY(ui.messages.takeLast().endsWith(QStringLiteral("\r\n") + script));
    }
};

// Creates the QApplication that the widgets need and runs the test slots. The moc file is included
// below because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"

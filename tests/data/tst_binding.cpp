// The field binder between editor widgets and a table cursor.
#include "data/Binding.h"
#include "data/FieldLimits.h"
#include "data/DataModuleUnit.h"
#include "tests/support/TestHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

class TestBinding : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // The cursor works on t's connection and the binder on the cursor, so they are released in the
    // order binder, cursor, t.
    std::unique_ptr<TableCursor> cursor;
    std::unique_ptr<FieldBinder> binder;
    // The widgets keep their contents from one test to the next, which is why the tests load
    // before they look at a value.
    QLineEdit attach;
    QPlainTextEdit note;
    QComboBox type;
    QCheckBox completed;
    QDateEdit date;
    QTimeEdit time;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        t->exec(
            QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, time, note, attach) "
                           "VALUES (1, 5, 3, 1, '2026-03-12', '14:30:00', 'first line', 'a.pdf'), "
                           "(2, 5, 1, 0, NULL, NULL, '', '')"));
        cursor = std::make_unique<TableCursor>(t->dm.AdsConnection1, QStringLiteral("tickle"));
        cursor->setIndexOrder(QStringLiteral("id"));
        cursor->open();
        type.clear();
        for (int id : {1, 2, 3})
            type.addItem(QStringLiteral("type %1").arg(id), id);
        date.setMinimumDate(QDate(1900, 1, 1));
        binder = std::make_unique<FieldBinder>(*cursor);
        binder->bindEdit(&attach, QStringLiteral("attach"));
        binder->bindMemo(&note, QStringLiteral("note"));
        binder->bindCombo(&type, QStringLiteral("tickletype_id"));
        binder->bindCheck(&completed, QStringLiteral("completed"));
        binder->bindDate(&date, QStringLiteral("date"));
        binder->bindTime(&time, QStringLiteral("time"));
    }
    void cleanup()
    {
        binder.reset();
        cursor.reset();
        t.reset();
    }

    void loadShowsTheRowWithoutReportingEdits()
    {
        // Watching starts before the first load, so a signal from either load would spoil the
        // final count of 0.
        QSignalSpy edited(binder.get(), &FieldBinder::edited);
        binder->load();
        QCOMPARE(attach.text(), QStringLiteral("a.pdf"));
        QCOMPARE(note.toPlainText(), QStringLiteral("first line"));
        QCOMPARE(type.currentData().toInt(), 3);
        QVERIFY(completed.isChecked());
        QCOMPARE(date.date(), QDate(2026, 3, 12));
        QCOMPARE(time.time(), QTime(14, 30));

        cursor->next();  // empty date: the minimum date
        binder->load();
        QCOMPARE(date.date(), QDate(1900, 1, 1));
        QCOMPARE(type.currentData().toInt(), 1);
        QCOMPARE(edited.count(), 0);
    }

    void userChangesAreReported()
    {
        binder->load();
        QSignalSpy edited(binder.get(), &FieldBinder::edited);
        // setText changes the text without the textEdited signal that typing causes.
        attach.setText(QStringLiteral("by program"));  // not the user
        QCOMPARE(edited.count(), 0);
        attach.setFocus();
        // One character typed gives one report, so the count goes from 0 to 1; the click on the
        // check box makes it 2.
        QTest::keyClicks(&attach, QStringLiteral("x"));
        QCOMPARE(edited.count(), 1);
        completed.click();
        QCOMPARE(edited.count(), 2);
    }

    // A text pasted into an editor holds no more than a field takes (what a backup can
    // carry): the rest is cut off with a beep, and what is stored is what is shown.
    void editorsHoldTheFieldLimit()
    {
        binder->load();
        RecordingUi &ui = t->program.ui();
        const int beeps = ui.beeps;
        note.setFocus();
        note.moveCursor(QTextCursor::End);
        note.insertPlainText(QString(FieldLimits::kMaxTextChars, QLatin1Char('n')));
        QCOMPARE(note.toPlainText().size(), FieldLimits::kMaxTextChars);
        QVERIFY(note.toPlainText().startsWith(QStringLiteral("first line")));
        QCOMPARE(ui.beeps, beeps + 1);
        attach.setText(QString(FieldLimits::kMaxTextChars + 1, QLatin1Char('a')));
        QVERIFY(attach.text().size() <= FieldLimits::kMaxTextChars);
        binder->store();
        cursor->post();
        QCOMPARE(t->rows(QStringLiteral("SELECT length(note) FROM tickle WHERE id = 1")),
                 QStringList{QString::number(FieldLimits::kMaxTextChars)});
    }

    void storeWritesTheBufferAndPostWritesTheRow()
    {
        binder->load();
        // The trailing blanks are gone by the time the row is read back: "b.pdf".
        attach.setText(QStringLiteral("b.pdf   "));
        note.setPlainText(QStringLiteral("second line"));
        // Index 1 holds id 2, and the id is what gets stored.
        type.setCurrentIndex(1);
        completed.setChecked(false);
        date.setDate(date.minimumDate());
        time.setTime(QTime(8, 5));
        // Nothing was typed, yet store picks up all the changes: it reads the widgets and does not
        // depend on edited. The table is unchanged until post.
        binder->store();
        QCOMPARE(cursor->state(), TableCursor::Edit);
        cursor->post();
        QCOMPARE(t->rows(QStringLiteral("SELECT attach, note, tickletype_id, completed, date IS NULL, time "
                                        "FROM tickle WHERE id = 1")),
                 QStringList{"b.pdf|second line|2|0|1|08:05:00"});

        // A new row: the binder fills the insert buffer.
        cursor->append();
        // No widget is bound to id, so the key is put into the buffer by hand.
        cursor->setField(QStringLiteral("id"), 3);
        // Empties the widgets for the new row; otherwise "b.pdf" and the other values of row 1
        // would still be in them at the next store.
        binder->load();
        QCOMPARE(attach.text(), QString());
        attach.setText(QStringLiteral("c.pdf"));
        date.setDate(QDate(2026, 4, 1));
        binder->store();
        cursor->post();
        QCOMPARE(t->rows(QStringLiteral("SELECT attach, date FROM tickle WHERE id = 3")),
                 QStringList{"c.pdf|2026-04-01"});
    }

    // One column shown in two widgets (as the contact editor's company on the work page and
    // in the employment section): whichever widget changes last, by typing or by the
    // program, its value is stored and the other widget shows it. The binder is driven as
    // the editors drive it: each reported edit stores the widgets into the buffer.
    void aFieldBoundTwiceHoldsOneValue_data()
    {
        QTest::addColumn<int>("widget");
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed into the first") << 0 << true;
        QTest::newRow("typed into the second") << 1 << true;
        QTest::newRow("set by the program in the first") << 0 << false;
        QTest::newRow("set by the program in the second") << 1 << false;
    }
    void aFieldBoundTwiceHoldsOneValue()
    {
        QFETCH(int, widget);
        QFETCH(bool, typed);
        QLineEdit first, second;
        // A binder of its own on the same cursor. It is declared after the two edits and so is
        // destroyed before them.
        FieldBinder twins(*cursor);
        twins.bindEdit(&first, QStringLiteral("attach"));
        twins.bindEdit(&second, QStringLiteral("ATTACH"));  // column names ignore case
        connect(&twins, &FieldBinder::edited, &twins, &FieldBinder::store);
        twins.load();
        QLineEdit *changed = widget == 0 ? &first : &second;
        if (typed) {
            // Puts the text cursor at the end, so that the typed x makes "a.pdfx", the same text
            // the other branch sets.
            changed->end(false);
            QTest::keyClicks(changed, QStringLiteral("x"));
        } else {
            changed->setText(QStringLiteral("a.pdfx"));
        }
        // For the rows set by the program no edit is reported, so the other widget must follow
        // without help from the connection above.
        QCOMPARE(first.text(), QStringLiteral("a.pdfx"));
        QCOMPARE(second.text(), QStringLiteral("a.pdfx"));
        // Needed for the rows set by the program, where no edited signal has led to a store yet.
        twins.store();
        cursor->post();
        QCOMPARE(t->rows(QStringLiteral("SELECT attach FROM tickle WHERE id = 1")), QStringList{"a.pdfx"});
    }
};

// The test object has widgets as members, so a QApplication must exist before it is built; this
// macro sees to that.
QTEST_MAIN(TestBinding)
#include "tst_binding.moc"

// The contact editor driven through its controls: adding (saved and cancelled), the
// last-name rule, the couple rules, the hint time while open, the change check, the sponsor
// field, profile edits, stored text kept as typed, and the delete with everything hanging on
// the contact.
#include "data/DataModuleUnit.h"
#include "contacts/FrmEditRecordUnit.h"
#include "app/GlobalsUnit.h"
#include "app/HintTiming.h"
#include "app/Prefs.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// Runs the contact editor against a freshly built test database and compares what it shows, what
// it returns and what the tables hold afterwards. Before a test function runs, init() fills the
// tables, creates the global Prefs and builds an editor on both; cleanup() takes them down in
// reverse. The editor's calls are modal, so a test hands drive() the opening call together with
// the steps to perform while the editor is open, and reads the database once drive() has returned.
// Questions the program asks are answered from a list queued in ui() beforehand, and the messages
// and questions shown are recorded there for checking. Tests with a _data partner run once for
// each table row, with init() and cleanup() around each run.
class TestContactEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<DmTest> t;
    // Declared after t, and built on t->dm and *Prefs, so it has to be destroyed before either of
    // them.
    std::unique_ptr<TFrmEditRecord> editor;

    // The recorder behind the program's dialogs: answers is the queue of replies to its questions,
    // confirms the questions asked and messages the notices shown. Answers must be queued before
    // the step that raises the question.
    RecordingUi &ui() { return t->program.ui(); }
    // Returns one string for each result row with its columns joined by '|', and NULL as empty
    // text. A row with isPrimary 1 and no hobby therefore reads "1|".
    QStringList rows(const QString &sql) { return t->rows(sql); }
    // Finds the line edit of contact 1, contact 2 or the shared address by its people column.
    // Profile fields come from editor->profileEdit(name, person) instead, because both persons
    // have a field of the same name.
    QLineEdit *field(const char *column) { return editor->edit(QLatin1String(column)); }
    // Replaces the field's text as typing does (one key event carrying the whole text, so
    // letters beyond Latin-1 arrive too).
    void type(QLineEdit *e, const QString &text)
    {
        // With everything selected, the next key event replaces the old text rather than adding to
        // it.
        e->selectAll();
        // A key event without text would insert nothing and leave the old text standing, so
        // clearing a field takes a real Delete on the selection.
        if (text.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Delete);
            return;
        }
        // The event goes straight to the widget and does not move the focus. Whatever the editor
        // does when a field is left is therefore not triggered by typing here; a test that needs
        // it calls the handler itself.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(e, &press);
    }
    // Runs one modal use of the editor; steps drive it and end with a button. An editor
    // still open afterwards is cancelled, so a failed step never hangs the test.
    template <typename Open>
    auto drive(Open open, const std::function<void()> &steps)
    {
        // The zero timer is queued before open() blocks and fires inside the editor's own event
        // loop, when the editor is already showing. Steps is copied into the timer's closure,
        // while variables the steps capture by reference stay valid because open() does not return
        // until the editor has closed. A failed QVERIFY or QCOMPARE in the steps leaves just that
        // lambda, so the visibility check after it still runs.
        QTimer::singleShot(0, editor.get(), [this, steps] {
            steps();
            if (editor->isVisible())
                editor->CancelClicked();
        });
        // Passes on the opening call's own result, a bool for AddContact and an outcome such as
        // Saved or Cancelled for EditContact. When the steps leave the editor open, this is the
        // result of the cancel made above.
        return open();
    }
    // Tells whether the page's tab is offered, not whether the page is the current one. A page
    // that is not in the tab widget has index -1 and reads as not shown.
    bool tabShown(QWidget *page)
    {
        return child<QTabWidget>(editor.get(), "PageControl1")
            ->isTabVisible(child<QTabWidget>(editor.get(), "PageControl1")->indexOf(page));
    }
    // Returns the caption as Qt stores it, so an ampersand meant to be seen appears doubled.
    QString tabText(QWidget *page)
    {
        return child<QTabWidget>(editor.get(), "PageControl1")
            ->tabText(child<QTabWidget>(editor.get(), "PageControl1")->indexOf(page));
    }

private Q_SLOTS:
    // Contact 5 is the busy one: sponsored by 1, sponsor of 6 and 7, in groups 0 and 1, with a
    // profile row for each person, a reminder and an order. Contact 6 has a reminder and an order
    // of its own, which shows whether work on 5 spills over, and it starts without profile rows.
    void init()
    {
        t = std::make_unique<DmTest>();
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) VALUES (1, 'Ann', 'Owner', 0), "
            "(5, 'Sam', 'Spon', 1), (6, 'Dee', 'Down', 5), (7, 'Eve', 'Down', 5);"
            "INSERT INTO groupmembers (contact_id, group_id) VALUES (1, 0), (5, 0), (5, 1), (6, 0), (7, 0);"
            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (1, 5, 1), (2, 5, 0);"
            "INSERT INTO tickle (id, contact_id, tickletype_id, note) VALUES (1, 5, 1, 'call'), (2, 6, 1, 'keep');"
            "INSERT INTO orders (id, contact_id, total) VALUES (1, 5, 10), (2, 6, 20);"
            "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (1, 1, 1, 10, 1), (2, 1, 1, 20, 1);"));
        // Comes after the inserts, which set their ids by hand, so that the key counters take
        // those rows into account. With 7 as the highest contact, the add tests expect the next
        // one to be 8.
        t->dm.UpdateLastValues();
        // A new object for each test keeps a preference changed in one test from reaching the
        // next. It has to exist before the editor, which is built on it.
        Prefs = new TPrefs;
        // The sponsor controls are hidden without this setting, and the add test picks a sponsor
        // through them.
        Prefs->Set(QStringLiteral("UseNetwork"), QStringLiteral("Yes"));
        Prefs->Set(QStringLiteral("SponsorTitle"), QStringLiteral("Referrer"));
        editor = std::make_unique<TFrmEditRecord>(t->dm, *Prefs);
    }
    void cleanup()
    {
        // The editor goes first because it was built on Prefs and the data module, both released
        // below.
        editor.reset();
        delete Prefs;
        // The pointer is global and outlives the test, so it is cleared rather than left pointing
        // at freed memory.
        Prefs = nullptr;
        t.reset();
    }

    // Long names never widen the editor: the heading and the names in the tab captions are
    // cut (the whole caption is the tab's hint) so that all five tabs fit, and a long stored
    // text shows from its start.
    void longNamesKeepTheWidth()
    {
        const QString first = QStringLiteral("Bartholomew-Alexander-Maximilian");
        const QString second = QStringLiteral("Anastasia-Josephine-Wilhelmina");
        t->exec(QStringLiteral("UPDATE people SET c1_fname = '%1', c1_mname = 'Johannes Maximilian Theodor Friedrich', "
                               "c1_lname = 'Featherstonehaugh-Wolfeschlegelsteinhausen', c2_fname = '%2' WHERE id = 6")
                    .arg(first, second));
        // The steps press no button, so drive() closes the editor by cancelling.
        drive([this] { return editor->EditContact(6); },
              [&] {
                  QCOMPARE(editor->width(), 820);
                  QTabBar *bar = child<QTabWidget>(editor.get(), "PageControl1")->tabBar();
                  // A tab bar whose preferred width exceeds its real width would have to scroll or
                  // squeeze its tabs, so this comparison is what proves that all captions fit.
                  QVERIFY2(bar->sizeHint().width() <= bar->width(),
                           qPrintable(QStringLiteral("%1 > %2").arg(bar->sizeHint().width()).arg(bar->width())));
                  const int i = child<QTabWidget>(editor.get(), "PageControl1")
                                    ->indexOf(child<QWidget>(editor.get(), "TS_Personal2"));
                  // The cut has to fall inside the name: the ending stays whole and the ellipsis
                  // (U+2026) stands before it, while the tool tip carries the full caption.
                  QVERIFY(bar->tabText(i).endsWith(QStringLiteral("'s Personal Information")));
                  QVERIFY(bar->tabText(i).contains(QChar(0x2026)));
                  QCOMPARE(bar->tabToolTip(i), second + QStringLiteral("'s Personal Information"));
                  // Measures the heading in the label's own font against the space inside its
                  // margins. Text that is wider would be clipped without an ellipsis.
                  QVERIFY(child<QLabel>(editor.get(), "lbl_name")
                              ->fontMetrics()
                              .horizontalAdvance(child<QLabel>(editor.get(), "lbl_name")->text())
                          <= child<QLabel>(editor.get(), "lbl_name")->contentsRect().width());
                  // QLineEdit scrolls to its cursor and setText() puts the cursor at the end, so a
                  // long text shows its start only if the cursor is moved back to 0.
                  QCOMPARE(field("c1_mname")->cursorPosition(), 0);
              });
    }

    // Adds a couple from blank fields. Captions and the second work tab follow the first names,
    // the second last name is filled from the first, and the save writes a contact row, two
    // profile rows and a group membership.
    void addCoupleWithSponsorAndWork()
    {
        bool added = false;
        added = drive(
            [this] { return editor->AddContact(); },
            [this] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Contact Information"));
                QCOMPARE(child<QLabel>(editor.get(), "lbl_name")->text(), QStringLiteral("New Contact Information"));
                QCOMPARE(editor->mode(), QStringLiteral("Add"));
                QCOMPARE(HintHidePause(), 4500);  // the editor's long hints stay up longer
                QVERIFY(!tabShown(child<QWidget>(editor.get(), "TS_Work2")));
                QCOMPARE(tabText(child<QWidget>(editor.get(), "TS_Work1")), QStringLiteral("Work Information"));
                // Nothing is typed yet, so OK must not be offered.
                QVERIFY(!child<QPushButton>(editor.get(), "bb_ok")->isEnabled());
                type(field("c1_fname"), QStringLiteral("Tom & Jerry"));
                // type() leaves the focus alone, so the handler for leaving the first name is
                // called by hand; the captions checked below depend on it.
                editor->FirstName1Left();
                // Typed before the second first name is left, because that step copies the last
                // name to the second person. The copy already has the corrected form: " smith"
                // arrives as "Smith".
                type(field("c1_lname"), QStringLiteral(" smith"));
                type(field("c2_fname"), QStringLiteral("Mary"));
                editor->FirstName2Left();
                QCOMPARE(field("c2_lname")->text(), QStringLiteral("Smith"));
                QVERIFY(tabShown(child<QWidget>(editor.get(), "TS_Work2")));
                QCOMPARE(tabText(child<QWidget>(editor.get(), "TS_Work2")), QStringLiteral("Mary's Work"));
                QCOMPARE(tabText(child<QWidget>(editor.get(), "TS_Personal2")),
                         QStringLiteral("Mary's Personal Information"));
                // In a tab caption a single '&' marks a shortcut key and is not drawn, so the name
                // is doubled to "&&" there. The stored name, checked after the save, keeps its
                // single '&'.
                QCOMPARE(tabText(child<QWidget>(editor.get(), "TS_Work1")), QStringLiteral("Tom && Jerry's Work"));
                type(field("work1_company_name"), QStringLiteral("Acme"));
                type(field("work2_company_name"), QStringLiteral("Beta"));
                // The entry is looked up by contact id, held under UserRole, rather than by its
                // text. The test for > 0 also rejects -1, which findData() returns when nothing
                // matches.
                const int sponsor = child<QComboBox>(editor.get(), "DBLC_Sponsor")->findData(5, Qt::UserRole);
                QVERIFY(sponsor > 0);
                child<QComboBox>(editor.get(), "DBLC_Sponsor")->setCurrentIndex(sponsor);
                type(editor->profileEdit(QStringLiteral("hobby1"), 2), QStringLiteral("Golf"));
                // Called directly so that the buttons reflect the typing before the next line
                // reads them.
                editor->CheckChanges();
                QVERIFY(child<QPushButton>(editor.get(), "bb_ok")->isEnabled());
                child<QPushButton>(editor.get(), "bb_ok")->click();
            });
        QVERIFY(added);
        // The longer hint time belongs to the open editor and must be put back once it closes.
        QCOMPARE(HintHidePause(), kHintHidePause);
        // After a successful add the people table is left standing on the new record, so its id
        // can be read from there.
        const int id = t->dm.dmTPeople.fieldInt(QStringLiteral("id"));
        QCOMPARE(id, 8);
        QCOMPARE(rows(QStringLiteral("SELECT c1_fname, c1_lname, c2_fname, c2_lname, work1_company_name, "
                                     "work2_company_name, sponsor_id FROM people WHERE id = 8")),
                 QStringList{QStringLiteral("Tom & Jerry|Smith|Mary|Smith|Acme|Beta|5")});
        // Both persons get a profile row, including contact 1, for whom nothing was typed. Sorting
        // by isPrimary puts contact 2 (isPrimary 0) first, hence "0|Golf" before "1|".
        QCOMPARE(rows(QStringLiteral("SELECT isPrimary, hobby1 FROM people_x WHERE people_id = 8 ORDER BY isPrimary")),
                 (QStringList{QStringLiteral("0|Golf"), QStringLiteral("1|")}));
        // A new contact joins group 0 without any action by the user.
        QCOMPARE(rows(QStringLiteral("SELECT group_id FROM groupmembers WHERE contact_id = 8")),
                 QStringList{QStringLiteral("0")});
    }

    // An abandoned add must leave no row in any of the three tables, yet the key it drew stays
    // used: 8 went to the cancelled contact, so the next key is 9.
    void addCancelledLeavesNothing()
    {
        const bool added = drive([this] { return editor->AddContact(); },
                                 [this] {
                                     type(field("c1_fname"), QStringLiteral("Gone"));
                                     type(field("c1_lname"), QStringLiteral("Away"));
                                     type(editor->profileEdit(QStringLiteral("pets"), 1), QStringLiteral("Cat"));
                                     child<QPushButton>(editor.get(), "bb_cancel")->click();
                                 });
        QVERIFY(!added);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 8")), QStringList{QStringLiteral("0")});
        // The IS NULL part also catches a profile row that was created but never tied to a
        // contact.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM people_x WHERE people_id = 8 OR people_id IS NULL")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM groupmembers WHERE contact_id = 8")),
                 QStringList{QStringLiteral("0")});
        // The key counters stay advanced.
        QCOMPARE(t->dm.NextValue(QStringLiteral("people")), 9);
    }

    // The first character after leading blanks must be a letter of any script, and it is stored in
    // upper case where the script has one. An empty stored column marks a name that is refused.
    void lastNameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused
        QTest::newRow("leading blank, lower case") << QStringLiteral(" smith") << QStringLiteral("Smith");
        QTest::newRow("one letter") << QStringLiteral("x") << QStringLiteral("X");
        QTest::newRow("starts with a digit") << QStringLiteral("9lives") << QString();
        QTest::newRow("accented Latin letter") << QStringLiteral("\u00FCnal") << QStringLiteral("\u00DCnal");
        QTest::newRow("Cyrillic") << QStringLiteral("\u0434\u043C\u0438\u0442\u0440\u0438\u0439")
                                  << QStringLiteral("\u0414\u043C\u0438\u0442\u0440\u0438\u0439");
        // Upper-casing has no effect on this letter, so accepting a name must not depend on the
        // letter having changed.
        QTest::newRow("Han, no letter case") << QStringLiteral("\u738B") << QStringLiteral("\u738B");
        // This letter takes two UTF-16 units. Looking at the first QChar alone would find half a
        // pair, which is no letter, so the rule has to read the whole code point to turn U+10428
        // into U+10400.
        QTest::newRow("letter beyond the first plane")
            << QStringLiteral("\U00010428x") << QStringLiteral("\U00010400x");
        QTest::newRow("starts with punctuation") << QStringLiteral("'O'Brien") << QString();
        // The mark belongs visually to the letter after it, but it is itself the first code point
        // and not a letter, so the name is refused.
        QTest::newRow("starts with a combining mark") << QStringLiteral("\u0301a") << QString();
    }
    void lastNameRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const auto result = drive([this] { return editor->EditContact(6); },
                                  [this, typed] {
                                      type(field("c1_lname"), typed);
                                      child<QPushButton>(editor.get(), "bb_ok")->click();
                                  });
        // A refused OK saves nothing. If it leaves the editor open, drive() cancels it, which
        // gives Cancelled as the outcome and keeps "Down" in the table.
        if (stored.isEmpty()) {
            QCOMPARE(ui().messages, QStringList{QStringLiteral(
                                        "The first letter of the last name\r\nmust be a letter between A and Z")});
            QCOMPARE(result, TFrmEditRecord::Cancelled);
            QCOMPARE(rows(QStringLiteral("SELECT c1_lname FROM people WHERE id = 6")),
                     QStringList{QStringLiteral("Down")});
        } else {
            QCOMPARE(result, TFrmEditRecord::Saved);
            QCOMPARE(rows(QStringLiteral("SELECT c1_lname FROM people WHERE id = 6")), QStringList{stored});
        }
    }

    // Follows the change check through one session: untouched, changed in the profile, saved, then
    // with the first name blank. The final Cancel drops what came after the Save but not the Save
    // itself.
    void changeCheckAndSave()
    {
        drive([this] { return editor->EditContact(5); },
              [this] {
                  editor->CheckChanges();
                  QCOMPARE(child<QStatusBar>(editor.get(), "StatusBar1")->currentMessage(),
                           QStringLiteral("You have made no changes to this contact since it was saved."));
                  QVERIFY(!child<QPushButton>(editor.get(), "bb_save")->isEnabled());
                  // A profile field alone counts as a change.
                  QRadioButton *bigPicture = nullptr;
                  // The choice is a button group, and the wanted button is found by its caption.
                  // If none matches, the pointer stays null and the check below ends the steps
                  // before the click.
                  for (QAbstractButton *b : editor->profileChoice(QStringLiteral("PD_3"), 1)->buttons())
                      if (b->text() == QLatin1String("Big-Picture"))
                          bigPicture = qobject_cast<QRadioButton *>(b);
                  QVERIFY(bigPicture);
                  bigPicture->click();
                  editor->CheckChanges();
                  QVERIFY(child<QPushButton>(editor.get(), "bb_save")->isEnabled());
                  QCOMPARE(child<QStatusBar>(editor.get(), "StatusBar1")->currentMessage(),
                           QStringLiteral("You have made changes to this contact."));
                  child<QPushButton>(editor.get(), "bb_save")->click();
                  QVERIFY(editor->isVisible());  // Save keeps the editor open
                  // Saving makes the stored state the new point of comparison, so Save is switched
                  // off again although the editor has stayed open.
                  editor->CheckChanges();
                  QVERIFY(!child<QPushButton>(editor.get(), "bb_save")->isEnabled());
                  // Without a first name neither OK nor Save is offered.
                  type(field("c1_fname"), QString());
                  editor->CheckChanges();
                  QVERIFY(!child<QPushButton>(editor.get(), "bb_ok")->isEnabled());
                  QVERIFY(!child<QPushButton>(editor.get(), "bb_save")->isEnabled());
                  child<QPushButton>(editor.get(), "bb_cancel")->click();
              });
        // Profile row 1 is that of contact 1 (isPrimary 1). The choice survives the later Cancel
        // because Save had already written it.
        QCOMPARE(rows(QStringLiteral("SELECT PD_3 FROM people_x WHERE id = 1")),
                 QStringList{QStringLiteral("Big-Picture")});
        // The blanked first name was never saved, so the old one remains.
        QCOMPARE(rows(QStringLiteral("SELECT c1_fname FROM people WHERE id = 5")), QStringList{QStringLiteral("Sam")});
    }

    void sponsorFieldFollowsPreferences()
    {
        // The editor was built while the title was still "Referrer". Finding "Upline" below shows
        // that the preference is read on opening, not on construction.
        Prefs->Set(QStringLiteral("SponsorTitle"), QStringLiteral("Upline"));
        drive([this] { return editor->EditContact(6); },
              [this] {
                  QCOMPARE(child<QLabel>(editor.get(), "lbl_SponsorTitle")->text(), QStringLiteral("Upline"));
                  QCOMPARE(child<QPushButton>(editor.get(), "btn_NoSponsor")->text(), QStringLiteral("No Upline"));
                  QVERIFY(child<QComboBox>(editor.get(), "DBLC_Sponsor")->isVisible());
                  QCOMPARE(child<QComboBox>(editor.get(), "DBLC_Sponsor")->currentData(Qt::UserRole).toInt(), 5);
                  child<QPushButton>(editor.get(), "btn_NoSponsor")->click();
                  child<QPushButton>(editor.get(), "bb_ok")->click();
              });
        // No sponsor is stored as 0, not as NULL.
        QCOMPARE(rows(QStringLiteral("SELECT sponsor_id FROM people WHERE id = 6")), QStringList{QStringLiteral("0")});
        // The same editor object is opened a second time, so hiding the controls must also work
        // after they have been shown once.
        Prefs->Set(QStringLiteral("UseNetwork"), QStringLiteral("No"));
        drive([this] { return editor->EditContact(6); },
              [this] {
                  QVERIFY(!child<QComboBox>(editor.get(), "DBLC_Sponsor")->isVisible());
                  QVERIFY(!child<QPushButton>(editor.get(), "btn_NoSponsor")->isVisible());
                  child<QPushButton>(editor.get(), "bb_cancel")->click();
              });
    }

    // The stored sponsor must be selected and named as soon as the editor opens, even when its
    // entry is far down the list. Ids 100 to 249 give 150 contacts named Aaron, all sorting before
    // "Zorn, Sam".
    void sponsorShownAtOnceWhereverItSorts()
    {
        // 150 contacts sort before the sponsor, so its entry lies beyond the list's first page.
        t->exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM k WHERE i < 249) "
                               "INSERT INTO people (id, c1_fname, c1_lname) SELECT i, 'F' || i, 'Aaron' FROM k;"
                               "UPDATE people SET c1_lname = 'Zorn' WHERE id = 5"));
        drive([this] { return editor->EditContact(6); },
              [this] {
                  QCOMPARE(child<QComboBox>(editor.get(), "DBLC_Sponsor")->currentText(), QStringLiteral("Zorn, Sam"));
                  QCOMPARE(child<QComboBox>(editor.get(), "DBLC_Sponsor")->currentData(Qt::UserRole).toInt(), 5);
                  // Another contact beyond the first page can be chosen as well.
                  const int other = child<QComboBox>(editor.get(), "DBLC_Sponsor")->findData(249, Qt::UserRole);
                  // Id 249 is named F249 and so sorts last among the Aarons. Finding it by id
                  // shows that the lookup reaches beyond the entries loaded first.
                  QVERIFY(other > 0);
                  child<QComboBox>(editor.get(), "DBLC_Sponsor")->setCurrentIndex(other);
                  child<QPushButton>(editor.get(), "bb_ok")->click();
              });
        QCOMPARE(rows(QStringLiteral("SELECT sponsor_id FROM people WHERE id = 6")),
                 QStringList{QStringLiteral("249")});
    }

    // A date box without a date opens its calendar at today's month, not at the earliest
    // date it takes; one with a date opens at that date. Opening chooses nothing.
    void calendarOpensAtToday_data()
    {
        // The page column holds the first day of the month expected on view. For the empty boxes
        // that is a fixed March 2026, so those rows rely on the program's today lying in that
        // month.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("page");
        QTest::newRow("empty birthdate") << "birthdate" << QString() << QDate(2026, 3, 1);
        QTest::newRow("empty anniversary") << "anniversary" << QString() << QDate(2026, 3, 1);
        QTest::newRow("stored birthdate") << "birthdate"
                                          << "1990-07-04" << QDate(1990, 7, 1);
    }
    void calendarOpensAtToday()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QDate, page);
        // Without a stored value the column is left as init() made it, which is the case of a box
        // without a date.
        if (!stored.isEmpty())
            t->exec(QStringLiteral("UPDATE people_x SET %1 = '%2' WHERE people_id = 5 AND isPrimary = 1")
                        .arg(column, stored));
        drive([this] { return editor->EditContact(5); },
              [&] {
                  // A box on a page that is not current is invisible and cannot be clicked. The
                  // loop climbs from the box to the editor and, at each stacked widget on the way,
                  // brings the page holding the box to the front, so nested stacks are handled as
                  // well.
                  auto *box = child<QDateEdit>(editor.get(), QStringLiteral("DBDate_%1_1").arg(column));
                  // The page that holds the box in sight, as the user's clicks on the tabs bring it.
                  for (QWidget *w = box; w && w != editor.get(); w = w->parentWidget())
                      if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
                          stack->setCurrentWidget(w);
                  // Showing the page may take a turn of the event loop, so the check is repeated
                  // until it holds or times out.
                  QTRY_VERIFY(box->isVisible());
                  const QDate before = box->date();
                  // The click must land on the drop-down arrow at the right edge, 6 pixels in and
                  // halfway down. A click in the text would just place the cursor.
                  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));  // the arrow
                  QCalendarWidget *calendar = box->calendarWidget();
                  QTRY_VERIFY(calendar->isVisible());
                  // The calendar reports a year and a month, so day 1 is added to make a date that
                  // can be compared with the page column.
                  QCOMPARE(QDate(calendar->yearShown(), calendar->monthShown(), 1), page);
                  // Escape closes the calendar without choosing a day, and the box must still hold
                  // the date it had before.
                  QTest::keyClick(calendar, Qt::Key_Escape);
                  QCOMPARE(box->date(), before);
                  child<QPushButton>(editor.get(), "bb_ok")->click();
              });
        // OK was pressed after the calendar had been opened, so an empty date here shows that
        // looking at today's month did not store a date. COALESCE lets NULL and empty text count
        // alike.
        QCOMPARE(rows(QStringLiteral("SELECT COALESCE(%1, '') FROM people_x WHERE people_id = 5 AND isPrimary = 1")
                          .arg(column)),
                 QStringList{stored});
    }

    void typedTextStoredAsTyped()
    {
        // Combines what could be altered on the way: quotes that matter to SQL, markup and an
        // entity that rich text would interpret, letters outside Latin-1, an emoji of two UTF-16
        // units, and 300 further letters that a length limit would cut.
        const QString name =
            QStringLiteral("O'Neil \"Q\" <b>&amp; \u00FC\u6771 \U0001F600 ") + QString(300, QLatin1Char('x'));
        drive([this] { return editor->EditContact(6); },
              [this, name] {
                  type(field("c1_fname"), name);
                  type(field("home_addr1"), QStringLiteral("1 <img src=x> Rd"));
                  type(editor->profileEdit(QStringLiteral("birthplace"), 1), QStringLiteral("K\u00F6ln & \"Bonn\""));
                  child<QPushButton>(editor.get(), "bb_ok")->click();
              });
        QCOMPARE(rows(QStringLiteral("SELECT c1_fname, home_addr1 FROM people WHERE id = 6")),
                 QStringList{name + QStringLiteral("|1 <img src=x> Rd")});
        // Contact 6 had no profile row at the start, so a result here also shows that the edit
        // created one.
        QCOMPARE(rows(QStringLiteral("SELECT birthplace FROM people_x WHERE people_id = 6 AND isPrimary = 1")),
                 QStringList{QStringLiteral("K\u00F6ln & \"Bonn\"")});
        // Opens the contact again to check the way back from the database into the field.
        drive([this] { return editor->EditContact(6); },
              [this, name] {
                  QCOMPARE(field("c1_fname")->text(), name);
                  // By default a QLabel guesses the format, and "<b>" could then be taken as
                  // markup and vanish from the heading.
                  QCOMPARE(child<QLabel>(editor.get(), "lbl_name")->textFormat(), Qt::PlainText);
                  child<QPushButton>(editor.get(), "bb_cancel")->click();
              });
    }

    // The company of each person is shown on the work page and in the profile's employment
    // section: the text typed last into either box, as the last field before OK, is stored.
    void companyTypedLastIsStored_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("person");
        QTest::newRow("work page, contact 1") << "DBEdit_work1_company_name" << 1;
        QTest::newRow("employment, contact 1") << "DBEdit_current_company_1" << 1;
        QTest::newRow("work page, contact 2") << "DBEdit_work2_company_name" << 2;
        QTest::newRow("employment, contact 2") << "DBEdit_current_company_2" << 2;
    }
    // Both boxes show the same column, so typing in one must reach the other at once; otherwise
    // the stale box could overwrite the new text on saving.
    void companyTypedLastIsStored()
    {
        QFETCH(QString, box);
        QFETCH(int, person);
        t->exec(QStringLiteral("UPDATE people SET c2_fname = 'Sue', work1_company_name = 'Acme', "
                               "work2_company_name = 'Beta' WHERE id = 5"));
        drive([this] { return editor->EditContact(5); },
              [this, box, person] {
                  auto *e = editor->findChild<QLineEdit *>(box);
                  QVERIFY(e);
                  type(e, QStringLiteral("Gamma Ltd"));
                  // Works out the partner box: DBEdit_work2_company_name with person 2 gives
                  // DBEdit_current_company_2, and the other way round.
                  const QString other = box.startsWith(QLatin1String("DBEdit_work"))
                                            ? QStringLiteral("DBEdit_current_company_%1").arg(person)
                                            : QStringLiteral("DBEdit_work%1_company_name").arg(person);
                  // Compared before any change of focus, so the partner must follow the typing
                  // itself and not the leaving of the field.
                  QCOMPARE(editor->findChild<QLineEdit *>(other)->text(), QStringLiteral("Gamma Ltd"));
                  child<QPushButton>(editor.get(), "bb_ok")->click();
              });
        // The other person's company must be untouched: for person 2 the row reads "Acme|Gamma
        // Ltd".
        QCOMPARE(rows(QStringLiteral("SELECT work1_company_name, work2_company_name FROM people WHERE id = 5")),
                 QStringList{person == 1 ? QStringLiteral("Gamma Ltd|Beta") : QStringLiteral("Acme|Gamma Ltd")});
    }

    void cancelDiscardsEdits()
    {
        drive([this] { return editor->EditContact(5); },
              [this] {
                  type(field("home_city"), QStringLiteral("Nowhere"));
                  type(editor->profileEdit(QStringLiteral("pets"), 2), QStringLiteral("Dog"));
                  child<QPushButton>(editor.get(), "bb_cancel")->click();
              });
        // The city was never set, and an empty QString matches the NULL it still holds.
        QCOMPARE(rows(QStringLiteral("SELECT home_city FROM people WHERE id = 5")), QStringList{QString()});
        // Two empty strings, because contact 5 has a profile row for each person.
        QCOMPARE(rows(QStringLiteral("SELECT pets FROM people_x WHERE people_id = 5")),
                 (QStringList{QString(), QString()}));
    }

    // The keyboard closes the editor as its buttons do: Escape cancels, asking first when a
    // field was changed; Enter in a field is OK.
    void escapeAndEnter_data()
    {
        // Keys, answers and results travel as int and are turned back into their enums in the
        // test. Where no question is expected, the queued answer is Cancel, and the check on
        // confirms proves that nothing was asked.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");  // -1: still open
        QTest::addColumn<QString>("city");
        QTest::newRow("Escape untouched cancels without asking")
            << false << int(Qt::Key_Escape) << int(UserInteraction::Cancel) << int(TFrmEditRecord::Cancelled)
            << QString();
        QTest::newRow("Escape after typing, No keeps it open")
            << true << int(Qt::Key_Escape) << int(UserInteraction::No) << -1 << QString();
        QTest::newRow("Escape after typing, Yes discards")
            << true << int(Qt::Key_Escape) << int(UserInteraction::Yes) << int(TFrmEditRecord::Cancelled) << QString();
        QTest::newRow("Enter saves") << true << int(Qt::Key_Return) << int(UserInteraction::Cancel)
                                     << int(TFrmEditRecord::Saved) << QStringLiteral("Nowhere");
    }
    void escapeAndEnter()
    {
        QFETCH(bool, typed);
        QFETCH(int, key);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QString, city);
        ui().answers = {UserInteraction::Answer(answer)};
        bool stillOpen = false;
        const int closed = drive([this] { return editor->EditContact(5); },
                                 [&] {
                                     if (typed)
                                         type(field("home_city"), QStringLiteral("Nowhere"));
                                     // The key goes to the field and not to the editor, as it
                                     // would for a user who is typing.
                                     QTest::keyClick(field("home_city"), Qt::Key(key));
                                     // Must be read inside the steps, since drive() cancels an
                                     // editor that is still open right after them.
                                     stillOpen = editor->isVisible();
                                     if (stillOpen)
                                         QCOMPARE(field("home_city")->text(), QStringLiteral("Nowhere"));
                                 });
        // In the row that stays open, the returned value comes from the cancel made by drive(), so
        // the result is compared for the other rows only.
        QCOMPARE(stillOpen, result < 0);
        if (result >= 0)
            QCOMPARE(closed, result);
        // The question appears exactly once, and just for Escape after typing. In the "No" row
        // this also shows that the closing cancel by drive() did not ask again.
        QCOMPARE(ui().confirms, typed && key == Qt::Key_Escape
                                    ? QStringList{QStringLiteral("Discard the changes you made to this contact?")}
                                    : QStringList());
        QCOMPARE(rows(QStringLiteral("SELECT home_city FROM people WHERE id = 5")), QStringList{city});
    }

    // Passing false opens the profile of contact 2, here Sue, and the text typed there lands in
    // profile row 2, the one with isPrimary 0.
    void editProfileOpensOnThePerson()
    {
        t->exec(QStringLiteral("UPDATE people SET c2_fname = 'Sue' WHERE id = 5"));
        drive([this] { return editor->EditProfile(5, false); },
              [this] {
                  QCOMPARE(editor->mode(), QStringLiteral("EditPersonal"));
                  QCOMPARE(child<QTabWidget>(editor.get(), "PageControl1")->currentWidget(),
                           child<QWidget>(editor.get(), "TS_Personal2"));
                  QCOMPARE(child<QLabel>(editor.get(), "lbl_Personal2For")->text(), QStringLiteral("Sue"));
                  type(editor->profileEdit(QStringLiteral("SR_Goal_1"), 2), QStringLiteral("Run"));
                  child<QPushButton>(editor.get(), "bb_ok")->click();
              });
        QCOMPARE(rows(QStringLiteral("SELECT SR_Goal_1 FROM people_x WHERE id = 2")),
                 QStringList{QStringLiteral("Run")});
    }

    void deleteRemovesEverythingOfTheContact()
    {
        // The answers are used in order: No for the first click on Delete, which must leave
        // everything in place, and Yes for the second, which deletes and closes the editor.
        ui().answers = {UserInteraction::No, UserInteraction::Yes};
        const auto result = drive([this] { return editor->EditContact(5); },
                                  [this] {
                                      child<QPushButton>(editor.get(), "bb_delete")->click();
                                      QVERIFY(editor->isVisible());
                                      QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 5")),
                                               QStringList{QStringLiteral("1")});
                                      child<QPushButton>(editor.get(), "bb_delete")->click();
                                  });
        QCOMPARE(result, TFrmEditRecord::Deleted);
        // value(0) yields an empty string when nothing was asked, so the test then fails on the
        // comparison instead of on an index out of range.
        QCOMPARE(ui().confirms.value(0),
                 QStringLiteral("Are you sure you wish to delete this contact?\r\nYou will lose all "
                                "associated Notes, Reminders, etc."));
        // Covers the rows that lead to the contact directly, the item of its order 1, which is
        // reached through the order, and the sponsor reference that contacts 6 and 7 held.
        for (const char *sql :
             {"SELECT COUNT(*) FROM people WHERE id = 5", "SELECT COUNT(*) FROM people_x WHERE people_id = 5",
              "SELECT COUNT(*) FROM groupmembers WHERE contact_id = 5",
              "SELECT COUNT(*) FROM tickle WHERE contact_id = 5", "SELECT COUNT(*) FROM orders WHERE contact_id = 5",
              "SELECT COUNT(*) FROM order_item WHERE order_id = 1", "SELECT COUNT(*) FROM people WHERE sponsor_id = 5"})
            QCOMPARE(rows(QLatin1String(sql)), QStringList{QStringLiteral("0")});
        // Other contacts keep theirs.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE contact_id = 6")),
                 QStringList{QStringLiteral("1")});
        // Order 2 belongs to contact 6, so its item must survive the removal of order 1.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM order_item WHERE order_id = 2")),
                 QStringList{QStringLiteral("1")});
    }

    void deleteFailingMidwayRemovesNothing()
    {
        // A trigger makes the last statement of the delete fail: the whole delete rolls back.
        t->dm.AdsConnection1.run(
            QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON people BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ui().answers = {UserInteraction::Yes};
        const auto result = drive([this] { return editor->EditContact(5); },
                                  [this] { child<QPushButton>(editor.get(), "bb_delete")->click(); });
        // The delete was confirmed but failed, so the outcome must not be Deleted.
        QCOMPARE(result, TFrmEditRecord::Cancelled);
        // The text raised by the trigger must reach the user as part of the message.
        QVERIFY(ui().messages.join(QLatin1Char('|')).contains(QStringLiteral("refused")));
        // In SQLite, RAISE(ABORT) undoes just the statement that failed and keeps earlier ones of
        // the same transaction. The reminder, both memberships and both sponsor references are
        // therefore still there only if the delete rolls back as a whole.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM tickle WHERE contact_id = 5")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM groupmembers WHERE contact_id = 5")),
                 QStringList{QStringLiteral("2")});
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM people WHERE sponsor_id = 5")),
                 QStringList{QStringLiteral("2")});
    }

    // Contact 1 is refused before any question is asked, so no answer is queued and confirms must
    // stay empty.
    void ownerCannotBeDeleted()
    {
        drive([this] { return editor->EditContact(1); },
              [this] { child<QPushButton>(editor.get(), "bb_delete")->click(); });
        QCOMPARE(ui().messages, QStringList{QStringLiteral("You cannot delete this contact")});
        QVERIFY(ui().confirms.isEmpty());
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 1")), QStringList{QStringLiteral("1")});
    }
};

// Supplies main() with a QApplication, which the widgets need. As the class with Q_OBJECT sits in
// this source file, its generated moc code has to be included below.
QTEST_MAIN(TestContactEditor)
#include "tst_contacteditor.moc"

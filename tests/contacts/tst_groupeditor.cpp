// The group editor: the list with member counts, the rules for "All" and the built-in
// groups, add/rename/delete with their messages, undoing an import, and the pick mode.
#include "data/DataModuleUnit.h"
#include "import/DmImportUnit.h"
#include "import/ImportLinks.h"
#include "contacts/FrmEditGroupUnit.h"
#include "app/IniFile.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// Drives the group editor through its own widgets and compares the list entries, the database rows
// and the recorded messages and questions. init() gives each test a new database and editor, so
// ids are known: 0 is All, 1 Customers, 2 Prospects, and an added group gets an id above 2. A test
// normally sets the state with select() and type(), clicks a button, then reads back through
// entries() and t->rows(). The pick tests go through pick(), which runs the editor modally and
// returns the chosen group id. A scripted answer must be set before the click that asks the
// question.
class TestGroupEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<DmTest> t;
    // Works on the data module for as long as it lives, so it is made after t and destroyed before
    // it.
    std::unique_ptr<TFrmEditGroup> editor;

    // Nothing here clears what was recorded, so a comparison covers the whole test up to that
    // point.
    RecordingUi &ui() { return t->program.ui(); }
    // Reads the texts in row order, counts included, so comparing the result checks order, names
    // and counts at once.
    QStringList entries()
    {
        QStringList texts;
        for (int i = 0; i < child<QListWidget>(editor.get(), "lb_groups")->count(); ++i)
            texts << child<QListWidget>(editor.get(), "lb_groups")->item(i)->text();
        return texts;
    }
    // Makes the first entry that starts with prefix the current one. A test can so leave out the
    // count: "Customers" finds "Customers (1)". The match is case-sensitive.
    void select(const QString &prefix)
    {
        for (int i = 0; i < child<QListWidget>(editor.get(), "lb_groups")->count(); ++i) {
            QListWidgetItem *item = child<QListWidget>(editor.get(), "lb_groups")->item(i);
            if (item->text().startsWith(prefix)) {
                // Selecting the row that is already current changes nothing and sends no signal. A
                // test that needs the buttons worked out again must select another row first.
                child<QListWidget>(editor.get(), "lb_groups")->setCurrentItem(item);
                return;
            }
        }
        // QFAIL leaves only this helper. The test is marked failed but goes on with the old
        // selection, so later failures may just follow from this one.
        QFAIL(qPrintable(QStringLiteral("no entry ") + prefix));
    }
    // Replaces the text of the name box as a user would. The whole text travels in one key press,
    // so blanks, Han characters and surrogate pairs arrive unchanged whatever the keyboard layout.
    void type(const QString &text)
    {
        child<QLineEdit>(editor.get(), "Edit_Group")->clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        // Sent straight to the box, so it need not have the focus.
        QApplication::sendEvent(child<QLineEdit>(editor.get(), "Edit_Group"), &press);
    }
    // Runs the modal pick mode; steps drive it while it is open.
    int pick(const std::function<void()> &steps)
    {
        // The timer is queued before PickGroup() blocks and fires once its event loop runs.
        // Setting it afterwards would be too late, as PickGroup() returns only when the editor
        // closes.
        QTimer::singleShot(0, editor.get(), [this, steps] {
            steps();
            // A failed check in steps returns from steps only and may leave the editor open.
            // Rejecting it here keeps the test from hanging in the modal loop.
            if (editor->isVisible())
                editor->reject();
        });
        return editor->PickGroup();
    }

private Q_SLOTS:
    // The group editor reaches the import's undo through the link the main window installs.
    void initTestCase() { setImportUndoLink(&ImportRunUndo()); }
    // Ann (1) and Bo (2) are both in All, and Bo is also in Customers, which gives the counts 2, 1
    // and 0 that the tests expect.
    void init()
    {
        t = std::make_unique<DmTest>();
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (1, 'Ann', 'Lee'), (2, 'Bo', 'Ray');"
                               "INSERT INTO groupmembers (contact_id, group_id) VALUES (1, 0), (2, 0), (2, 1);"));
        editor = std::make_unique<TFrmEditGroup>(*dm);
        editor->show();
    }
    // Runs after a failed test too. The order is the reverse of init().
    void cleanup()
    {
        editor.reset();
        t.reset();
    }

    // Covers the state before any selection, with All selected, and with an ordinary group
    // selected.
    void listShowsCountsAndProtectsAll()
    {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Group Management"));
        QCOMPARE(entries(), (QStringList{QStringLiteral("All (2)"), QStringLiteral("Customers (1)"),
                                         QStringLiteral("Prospects (0)")}));
        // Nothing is selected yet, so there is no group to rename.
        QVERIFY(!child<QPushButton>(editor.get(), "bb_rename")->isEnabled());
        select(QStringLiteral("All"));
        // The box takes the bare name without the count; otherwise a rename would start from "All
        // (2)".
        QCOMPARE(child<QLineEdit>(editor.get(), "Edit_Group")->text(), QStringLiteral("All"));
        QVERIFY(!child<QPushButton>(editor.get(), "bb_rename")->isEnabled());
        QVERIFY(!child<QPushButton>(editor.get(), "bb_delete")->isEnabled());
        // A new name in the box enables Add, which does not depend on the selected group, while
        // Rename does.
        type(QStringLiteral("Friends"));
        QVERIFY(child<QPushButton>(editor.get(), "bb_insert")->isEnabled());
        QVERIFY(!child<QPushButton>(editor.get(), "bb_rename")->isEnabled());  // still All
        select(QStringLiteral("Customers"));
        QVERIFY(child<QPushButton>(editor.get(), "bb_rename")->isEnabled());
        QVERIFY(child<QPushButton>(editor.get(), "bb_delete")->isEnabled());
    }

    // The two spellings of All take different paths: "All" exactly as listed leaves Add disabled,
    // while "all" gets as far as the click and is refused with the message.
    void addRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("stored");  // name stored, empty when nothing is added
        QTest::addColumn<QString>("message");
        const QString exists = QStringLiteral("That Group already exists");
        // A null string compares equal to an empty one, so it stands both for no message and for
        // nothing stored.
        const QString none;
        QTest::newRow("All is refused") << QStringLiteral("All") << false << none << none;
        QTest::newRow("all in lower case") << QStringLiteral("all") << true << none << exists;
        QTest::newRow("existing in other case") << QStringLiteral("CUSTOMERS") << true << none << exists;
        QTest::newRow("blanks only") << QStringLiteral("   ") << false << none << none;
        QTest::newRow("apostrophes and markup, trimmed")
            << QStringLiteral("  O'Brien's <i>VIP</i> ") << true << QStringLiteral("O'Brien's <i>VIP</i>") << none;
        // The last character lies outside the 16-bit range and takes two QChars, so the row also
        // shows that a surrogate pair is stored whole.
        const QString wide = QStringLiteral("Kunden \u00FC \u6771\u4EAC \U0001F600");
        QTest::newRow("letters beyond Latin") << wide << true << wide << none;
    }
    void addRules()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        type(typed);
        QCOMPARE(child<QPushButton>(editor.get(), "bb_insert")->isEnabled(), enabled);
        const int before = child<QListWidget>(editor.get(), "lb_groups")->count();
        // click() on a disabled button does nothing, so the disabled rows can take the same path
        // and must end with no message and an unchanged list.
        child<QPushButton>(editor.get(), "bb_insert")->click();
        // Joining gives an empty string when there was no message, and a second, unexpected
        // message would show up after the bar.
        QCOMPARE(ui().messages.join(QLatin1Char('|')), message);
        if (stored.isEmpty()) {
            QCOMPARE(child<QListWidget>(editor.get(), "lb_groups")->count(), before);
        } else {
            // The built-in groups have the ids 0 to 2, so only the added one is left. The list
            // comparison also fails if two were added.
            QCOMPARE(t->rows(QStringLiteral("SELECT name FROM groups WHERE id > 2")), QStringList{stored});
            QVERIFY(entries().contains(stored + QStringLiteral(" (0)")));
        }
    }

    // Follows group 1 through a rename, a refused delete and a confirmed delete. Each step builds
    // on the one before, so their order matters.
    void renameAndDelete()
    {
        select(QStringLiteral("Customers"));
        // Must come after select(), which puts the group's own name in the box and would overwrite
        // the typed one.
        type(QStringLiteral("Clients"));
        child<QPushButton>(editor.get(), "bb_rename")->click();
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM groups WHERE id = 1")),
                 QStringList{QStringLiteral("Clients")});

        // Finding the entry under its new name also shows that the list was refreshed after the
        // rename.
        select(QStringLiteral("Clients"));
        ui().answers = {UserInteraction::No};
        child<QPushButton>(editor.get(), "bb_delete")->click();
        // The question names the group as it is called now, not as it was when the editor opened.
        QCOMPARE(ui().confirms,
                 QStringList{QStringLiteral(
                     "Are you sure you wish to delete the group Clients?\r\nThis action is permanent.")});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM groups WHERE id = 1")), QStringList{QStringLiteral("1")});

        select(QStringLiteral("Clients"));
        ui().answers = {UserInteraction::Yes};
        child<QPushButton>(editor.get(), "bb_delete")->click();
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM groups WHERE id = 1")), QStringList{QStringLiteral("0")});
        // Bo was a member of group 1. His membership row must go with the group, but his contact
        // and his place in All stay, hence All (2) below.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM groupmembers WHERE group_id = 1")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM people")), QStringList{QStringLiteral("2")});
        QCOMPARE(entries(), (QStringList{QStringLiteral("All (2)"), QStringLiteral("Prospects (0)")}));
    }

    // Rename refuses a name another group has in any letter case, as Add does; a group's own
    // name in another case is a rename.
    void renameRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString exists = QStringLiteral("That Group already exists");
        QTest::newRow("another group's name in other case")
            << QStringLiteral("prospects") << QStringLiteral("Customers") << exists;
        QTest::newRow("all in lower case") << QStringLiteral("all") << QStringLiteral("Customers") << exists;
        // The group being renamed does not count as a duplicate of itself, so only the letter case
        // changes in the database.
        QTest::newRow("its own name in other case")
            << QStringLiteral("CUSTOMERS") << QStringLiteral("CUSTOMERS") << QString();
        QTest::newRow("a new name") << QStringLiteral("Clients") << QStringLiteral("Clients") << QString();
    }
    void renameRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // Customers has id 1, the row read back at the end. A refused rename must leave that name
        // as it was.
        select(QStringLiteral("Customers"));
        type(typed);
        child<QPushButton>(editor.get(), "bb_rename")->click();
        QCOMPARE(ui().messages.join(QLatin1Char('|')), message);
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM groups WHERE id = 1")), QStringList{stored});
    }

    // After a name is added, renamed or deleted the box is empty, so a second Enter adds
    // nothing.
    void nameBoxEmptiedAfterEachChange_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Add") << QStringLiteral("bb_insert");
        QTest::newRow("Rename") << QStringLiteral("bb_rename");
        QTest::newRow("Delete") << QStringLiteral("bb_delete");
    }
    // Carries out one change, then presses Enter in the emptied box and expects the same groups as
    // before.
    void nameBoxEmptiedAfterEachChange()
    {
        QFETCH(QString, button);
        auto *box = child<QLineEdit>(editor.get(), "Edit_Group");
        // Add needs no selected group. For Delete the selection alone fills the box, with
        // "Customers", so there is something to empty.
        if (button != QLatin1String("bb_insert"))
            select(QStringLiteral("Customers"));
        if (button != QLatin1String("bb_delete"))
            type(QStringLiteral("Friends"));
        // Only Delete asks a question; for the other two rows the answer is not needed.
        ui().answers = {UserInteraction::Yes};
        if (button == QLatin1String("bb_insert"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            editor->findChild<QPushButton *>(button)->click();
        // Taken after the change and before the second Enter, so a difference below can only come
        // from that Enter.
        const QStringList after = t->rows(QStringLiteral("SELECT name FROM groups ORDER BY id"));
        QCOMPARE(box->text(), QString());
        QVERIFY(!child<QPushButton>(editor.get(), "bb_insert")->isEnabled());
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM groups ORDER BY id")), after);
        // An Enter on the empty box is ignored silently, not answered with a message.
        QVERIFY(ui().messages.isEmpty());
    }

    // Imports two contacts into a group of their own, then checks when the undo is offered, when
    // it is blocked, and what No and Yes do.
    void undoImport()
    {
        // init() inserted Ann and Bo with fixed ids, so the key counter is set to 2 to match them
        // before new contacts are added.
        t->exec(QStringLiteral("INSERT OR REPLACE INTO lastvalues (tablename, lastvalue) VALUES ('people', 2)"));
        int group = 0;
        {
            TIniFile staging(t->program.folder() + QStringLiteral("tempVRN.ini"));
            // The section names "1" and "2" are the numbers passed to ImportRun() below. They give
            // the contacts Cy Fox1 and Cy Fox2.
            for (const QString &s : {QStringLiteral("1"), QStringLiteral("2")}) {
                staging.WriteString(s, QStringLiteral("source"), QStringLiteral("WAB"));
                staging.WriteString(s, QStringLiteral("c1_fname"), QStringLiteral("Cy"));
                staging.WriteString(s, QStringLiteral("c1_lname"), QStringLiteral("Fox") + s);
            }
            TdmImport store(t->program.databasePath());
            group = store.ImportRun({1, 2}, staging, QStringLiteral("Imported 03-10-26 09:00"));
        }
        // The editor was opened before the import, so its list has to be read again to show the
        // new group.
        editor->FillList();
        const QString entry = QStringLiteral("Imported 03-10-26 09:00 (2)");
        QVERIFY(entries().contains(entry));
        QCOMPARE(child<QPushButton>(editor.get(), "bb_undoImport")->text(), QStringLiteral("Undo import"));
        QVERIFY(!child<QPushButton>(editor.get(), "bb_undoImport")->isEnabled());
        for (const char *other : {"All", "Customers"}) {
            select(QLatin1String(other));
            QVERIFY2(!child<QPushButton>(editor.get(), "bb_undoImport")->isEnabled(), other);
        }

        select(entry);
        QVERIFY(child<QPushButton>(editor.get(), "bb_undoImport")->isEnabled());
        // Grey for a reason it names: a contact of the run put in another group.
        t->exec(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) SELECT 1, MAX(id) FROM people"));
        // Going to All and back makes the editor look at the group again; the row was current
        // already when the database changed.
        select(QStringLiteral("All"));
        select(entry);
        QVERIFY(!child<QPushButton>(editor.get(), "bb_undoImport")->isEnabled());
        // MAX(id) is the contact imported last, so the tool tip has to name Cy Fox2 and the group
        // Customers.
        QCOMPARE(child<QPushButton>(editor.get(), "bb_undoImport")->toolTip(),
                 QStringLiteral("This import can no longer be undone: Cy Fox2 was put in the group \"Customers\" "
                                "since it was imported."));
        t->exec(QStringLiteral(
            "DELETE FROM groupmembers WHERE group_id = 1 AND contact_id = (SELECT MAX(id) FROM people)"));
        select(QStringLiteral("All"));
        select(entry);
        QVERIFY(child<QPushButton>(editor.get(), "bb_undoImport")->isEnabled());
        ui().answers = {UserInteraction::No};
        child<QPushButton>(editor.get(), "bb_undoImport")->click();
        QCOMPARE(ui().confirms.size(), 1);
        // Ann, Bo and the two imported contacts: after No nothing is removed, and
        // contactsRemoved() stays false.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM people")), QStringList{QStringLiteral("4")});
        QVERIFY(entries().contains(entry));
        QVERIFY(!editor->contactsRemoved());

        select(entry);
        ui().answers = {UserInteraction::Yes};
        child<QPushButton>(editor.get(), "bb_undoImport")->click();
        // The undo takes away the run's contacts and its group, and leaves the contacts that were
        // there before.
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people ORDER BY id")),
                 (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}));
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM groups WHERE id = %1").arg(group)),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(entries(), (QStringList{QStringLiteral("All (2)"), QStringLiteral("Customers (1)"),
                                         QStringLiteral("Prospects (0)")}));
        QVERIFY(!child<QPushButton>(editor.get(), "bb_undoImport")->isEnabled());
        QVERIFY(editor->contactsRemoved());
    }

    // Presses OK three times in one session: with nothing selected, with All, and with Prospects.
    // The first two are refused with a message and keep the editor open; the third closes it and
    // returns id 2.
    void pickMode()
    {
        const int chosen = pick([this] {
            QCOMPARE(child<QLabel>(editor.get(), "lbl_Action")->text(),
                     QStringLiteral("Please select a Group to insert into"));
            QVERIFY(
                !child<QPushButton>(editor.get(), "bb_undoImport")->isVisible());  // no undoing an import while picking
            child<QPushButton>(editor.get(), "btn_done")->click();
            select(QStringLiteral("All"));
            child<QPushButton>(editor.get(), "btn_done")->click();
            QVERIFY(editor->isVisible());
            select(QStringLiteral("Prospects"));
            child<QPushButton>(editor.get(), "btn_done")->click();
        });
        QCOMPARE(ui().messages,
                 (QStringList{
                     QStringLiteral("Please select a group from the grouplist\r\nor add a new group and select it."),
                     QStringLiteral("Cannot insert or add into group All")}));
        QCOMPARE(chosen, 2);
    }

    // "Save as new group": a name typed, Add, then OK fills the group just added.
    void okAfterAddChoosesTheNewGroup()
    {
        const int chosen = pick([this] {
            type(QStringLiteral("Spring fair"));
            child<QPushButton>(editor.get(), "bb_insert")->click();
            child<QPushButton>(editor.get(), "btn_done")->click();
        });
        // No message means that the added group counted as selected; otherwise OK would have asked
        // for a group.
        QCOMPARE(ui().messages, QStringList());
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM groups WHERE name = 'Spring fair'")),
                 QStringList{QString::number(chosen)});
        // 0 is what the picker returns when nothing is chosen, so a real choice must be above it.
        QVERIFY(chosen > 0);
    }

    // A group clicked and then the picker left without OK: nothing is chosen, so the
    // search window adds nothing.
    void pickClosedWithoutOkChoosesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "closebox";
        QTest::newRow("closed before any click") << "none";
    }
    void pickClosedWithoutOkChoosesNothing()
    {
        QFETCH(QString, way);
        const int chosen = pick([this, way] {
            if (way == QLatin1String("none")) {
                editor->close();
                return;
            }
            select(QStringLiteral("Customers"));
            if (way == QLatin1String("escape")) {
                // The key goes to the list, which has the focus after a click, and must still
                // reach the dialog.
                QTest::keyClick(child<QListWidget>(editor.get(), "lb_groups"), Qt::Key_Escape);
            } else {
                QCloseEvent box;  // as the window system delivers the close box
                QApplication::sendEvent(editor.get(), &box);
            }
            // Checked here because pick() rejects an editor that is still open, and the 0 below
            // would then prove nothing.
            QVERIFY(!editor->isVisible());
        });
        QCOMPARE(chosen, 0);
        QVERIFY(ui().messages.isEmpty());
    }
};

QTEST_MAIN(TestGroupEditor)
#include "tst_groupeditor.moc"

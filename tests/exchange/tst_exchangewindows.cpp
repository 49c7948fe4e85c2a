// The exchange windows driven as a user would: the menu items after each menu's own, the
// vCard export with its messages, the calendar window's kept-file preference, and Find
// Duplicates with a merge and its undo. With VRN_SHOT_DIR set, each window is saved there
// as a picture.
#include "exchange/CalendarSync.h"
#include "data/DataModuleUnit.h"
#include "tests/exchange/ExchangeFixture.h"
#include "exchange/ExchangeMenus.h"
#include "exchange/FrmDuplicates.h"
#include "exchange/FrmExportCalendar.h"
#include "exchange/FrmExportVCard.h"
#include "app/GlobalsUnit.h"
#include "app/Navigation.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

// Stands in for the main window's navigation: it reports a fixed contact and group, and notes
// GoToContact and LoadGroup calls so that a test can see where a window wanted to go. The other
// calls do nothing.
class FakeNavigation : public INavigation {
public:
    // Contact 2 is one of the two that init adds. A goneTo of 0 means no window has asked to go to
    // a contact yet.
    int contact = 2, group = 0, loads = 0, goneTo = 0;
    int currentContactId() const override { return contact; }
    int currentGroupId() const override { return group; }
    void LoadContact(bool) override {}
    void LoadGroup() override { ++loads; }
    void GoToContact(int id) override { goneTo = id; }
    void RefreshGroupList() override {}
};

void Shot(QWidget &w, const char *name)
{
    const QString dir = qEnvironmentVariable("VRN_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // The window is shown and its pending events handled before the grab, so that the picture has
    // the finished layout. It stays shown for the rest of the test.
    w.show();
    QApplication::processEvents();
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

}  // namespace

// Each test builds its windows on a new DmTest and finds their controls by object name. Dialogs
// are scripted through t->program.ui(): file names and answers are queued before the click that
// needs them, and messages are read back afterwards. The merge window is reached through
// mergeWindowHook, whose return value says whether to merge.
class TestExchangeWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    TPrefs prefs;

    // The reference points into t, so it is valid only between init and cleanup.
    Connection &conn() { return t->dm.AdsConnection1; }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // what another changed.
    void init()
    {
        t = std::make_unique<DmTest>();
        // Emptied before the global pointer is set, so that a calendar file kept by one test does
        // not carry over into the next.
        prefs = TPrefs();
        Prefs = &prefs;
        // Group 5 gets no members; the vCard test uses it for the export with nothing to write.
        t->exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (5, 'Empty')"));
        // Contacts 2 and 3 are the duplicate pair. Both are in group 1 as well as in "All", which
        // is why the export of group 1 counts two.
        AddContact(conn(), 2,
                   Map({{"c1_fname", "Ann"}, {"c1_lname", "Lee"}, {"home_email", "ann@x.org"}, {"home_city", "Oslo"}}),
                   Map({{"birthdate", "1980-02-29"}}), {}, 1);
        // The name and e-mail equal those of contact 2 only when case and accents are ignored:
        // "Ånn LEE" against "Ann Lee". The zip and second name are filled only here and the city
        // only there, so a merge has gaps to fill.
        AddContact(conn(), 3,
                   Map({{"c1_fname", QString::fromUtf8("Ånn")},
                        {"c1_lname", "LEE"},
                        {"c2_fname", "Bo"},
                        {"home_email", "ANN@x.org"},
                        {"home_zip", "0150"}}),
                   {}, Map({{"birthdate", "1979-01-02"}}), 1);
        // The reminder belongs to contact 3, the record that a merge removes, so it shows whether
        // linked rows move to the kept one.
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, date, note) VALUES (1, 3, 1, '2026-03-12', 'call')"));
    }
    // Runs after the test function has returned, so the windows, which are its locals, are gone
    // before the DmTest they refer to is destroyed.
    void cleanup()
    {
        Prefs = nullptr;
        t.reset();
    }

    // The items follow each menu's own; Exit stays the last item of File.
    void menuItemsFollowTheMenusOwn()
    {
        QMainWindow window;
        FakeNavigation nav;
        QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
        file->setObjectName(QStringLiteral("MFile"));
        file->addAction(QStringLiteral("&Import"));
        file->addSeparator();
        file->addAction(QStringLiteral("E&xit"))->setObjectName(QStringLiteral("MExit"));
        QMenu *groups = window.menuBar()->addMenu(QStringLiteral("Groups"));
        groups->setObjectName(QStringLiteral("MGroups"));
        groups->addAction(QStringLiteral("Group Management"));
        // The menus object is handed only the window, so the menus and their items must be in
        // place before this line.
        TExchangeMenus menus(t->dm, prefs, &window, &nav);
        QStringList texts;
        for (QAction *a : file->actions())
            texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        // Two items and one more separator go in before Exit; the separator after Import stays
        // where it was.
        QCOMPARE(texts,
                 (QStringList{"&Import", "-", "Export Contacts to vCard...", "Export Calendar...", "-", "E&xit"}));
        QCOMPARE(groups->actions().last()->objectName(), QStringLiteral("MFindDuplicates"));
        QCOMPARE(groups->actions().first()->text(), QStringLiteral("Group Management"));
    }

    // In the messages %1 stands for the program folder, known only when the test runs.
    void vCardWindow_data()
    {
        QTest::addColumn<bool>("currentContact");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("file");  // relative to the program folder; "" cancels
        QTest::addColumn<QString>("message");
        QTest::newRow("current contact") << true << 0 << "one.vcf"
                                         << "1 contact(s) written to %1one.vcf.";
        QTest::newRow("a group") << false << 1 << "g.vcf"
                                 << "2 contact(s) written to %1g.vcf.";
        // Refused before anything is written, so the test also expects that no file exists.
        QTest::newRow("an empty group") << false << 5 << "e.vcf"
                                        << "There are no contacts to export.";
        // Group 0 is "All" and has members, so the export gets as far as the file and fails on the
        // folder that does not exist.
        QTest::newRow("cannot be written") << false << 0 << "no/such/x.vcf"
                                           << "The file %1no/such/x.vcf could not be written";
        QTest::newRow("cancelled") << false << 0 << ""
                                   << "";
    }
    void vCardWindow()
    {
        QFETCH(bool, currentContact);
        QFETCH(int, group);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TFrmExportVCard window(t->dm, 2, 0);
        Shot(window, "export-vcard");
        (currentContact ? child<QRadioButton>(&window, "rb_contact") : child<QRadioButton>(&window, "rb_group"))
            ->setChecked(true);
        // The group is found by the id stored with the item, not by its position, so the order of
        // the list does not matter.
        child<QComboBox>(&window, "cb_group")->setCurrentIndex(child<QComboBox>(&window, "cb_group")->findData(group));
        // The second entry is the version that must show up as VERSION:3.0 in the file below.
        child<QComboBox>(&window, "cb_version")->setCurrentIndex(1);
        // The name has to be queued before the click, since Export asks for it at once. An empty
        // name plays the part of a cancelled file dialog.
        t->program.ui().fileNames = {file.isEmpty() ? QString() : t->program.folder() + file};
        QTest::mouseClick(child<QPushButton>(&window, "bb_export"), Qt::LeftButton);
        QStringList shown = t->program.ui().messages;
        if (message.isEmpty()) {
            QCOMPARE(shown, QStringList());
            return;
        }
        QCOMPARE(shown.size(), 1);
        // Only the start is compared, because the failure message may go on after the expected
        // text. The folder is filled in only where %1 occurs, as QString::arg expects a place
        // marker.
        QVERIFY2(shown.first().startsWith(message.contains(QLatin1String("%1")) ? message.arg(t->program.folder())
                                                                                : message),
                 qPrintable(shown.first()));
        // "written to" occurs only in the success messages; "could not be written" does not
        // contain it. After any other message the file must not exist.
        if (message.contains(QLatin1String("written to"))) {
            QFile f(t->program.folder() + file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains("VERSION:3.0"));
        } else {
            QVERIFY(!QFile::exists(t->program.folder() + file));
        }
    }

    void calendarWindowKeepsTheFileUpToDate()
    {
        int changed = 0;
        // The callback counts changes in a local declared before the window, so the counter
        // outlives it.
        TFrmExportCalendar window(t->dm, prefs, [&changed] { ++changed; });
        Shot(window, "export-calendar");
        QVERIFY(!child<QCheckBox>(&window, "cb_keepUpToDate")->isChecked());
        const QString kept = t->program.folder() + QStringLiteral("kept.ics");
        t->program.ui().fileNames = {kept};
        // Ticking the box from code sends the same toggled signal as a click, so the file name
        // must already be queued.
        child<QCheckBox>(&window, "cb_keepUpToDate")->setChecked(true);  // asks for the file first
        QCOMPARE(child<QLineEdit>(&window, "ed_calendarFile")->text(), kept);
        QCOMPARE(prefs.Get(QLatin1String(kCalendarFilePref)), kept);
        QVERIFY(prefs.IsYes(QLatin1String(kKeepCalendarPref)));
        QVERIFY(changed > 0);
        // A separate sync object acts on the stored preferences, which shows that what the window
        // saved is enough to start the export.
        TCalendarSync sync([this]() -> const Connection * { return &conn(); });
        sync.applyPreferences(prefs);
        // The file is written in the background; without this wait the check below could come too
        // early.
        sync.waitForIdle();
        QVERIFY(QFile::exists(kept));

        child<QCheckBox>(&window, "cb_keepUpToDate")->setChecked(false);
        QCOMPARE(prefs.Get(QLatin1String(kKeepCalendarPref)), QStringLiteral("No"));
        // The sync learns of the change only when the preferences are applied again; its target is
        // then empty.
        sync.applyPreferences(prefs);
        QCOMPARE(sync.target(), QString());

        // An export of a period that ends before it starts is refused with a message.
        child<QRadioButton>(&window, "rb_period")->setChecked(true);
        // One day before the start, whatever dates the window opened with.
        child<QDateEdit>(&window, "de_to")->setDate(child<QDateEdit>(&window, "de_from")->date().addDays(-1));
        QTest::mouseClick(child<QPushButton>(&window, "bb_export"), Qt::LeftButton);
        QCOMPARE(t->program.ui().messages.last(), QStringLiteral("The end of the period lies before its start."));
    }

    // Enter runs the window's main button: Export in the vCard window, Merge in Find
    // Duplicates (a double-click on a pair too) and in the merge window.
    void enterAndDoubleClickRunTheMainButton()
    {
        TFrmExportVCard vcard(t->dm, 2, 0);
        vcard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vcard));
        // The key goes to the combo box, not to the button, so it must travel up to the window and
        // press the default button there.
        QTest::keyClick(child<QComboBox>(&vcard, "cb_version"), Qt::Key_Return);
        // The proposed file name is recorded when the window asks for a file; exactly one entry
        // means Export ran once.
        QCOMPARE(t->program.ui().fileDefaults, QStringList{QStringLiteral("contacts.vcf")});

        FakeNavigation nav;
        TFrmDuplicates window(t->dm, &nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(child<QPushButton>(&window, "bb_find"), Qt::LeftButton);
        int opened = 0;
        bool mergedByEnter = false;
        // The first two openings return false, which leaves the pair in the list for the next try.
        // The third presses Return inside the merge window and passes on whether that accepted it.
        window.mergeWindowHook = [&](TFrmMergeContacts &merge) {
            ++opened;
            if (opened < 3)
                return false;
            merge.show();
            QTest::keyClick(child<QTableWidget>(&merge, "sg_fields"), Qt::Key_Return);
            mergedByEnter = merge.result() == QDialog::Accepted;
            return mergedByEnter;
        };
        QTableWidget *pairs = child<QTableWidget>(&window, "sg_duplicates");
        // No row is clicked first, so Find must itself leave a pair chosen for Return to act on.
        QTest::keyClick(pairs, Qt::Key_Return);
        QCOMPARE(opened, 1);
        const QRect cell = pairs->visualRect(pairs->model()->index(0, 1));
        QTest::mouseClick(pairs->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());  // as a hand does
        QTest::mouseDClick(pairs->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(opened, 2);
        // Key_Enter is the key on the number pad, Key_Return the main one; both must work.
        QTest::keyClick(pairs, Qt::Key_Enter);
        QCOMPARE(opened, 3);
        QVERIFY(mergedByEnter);
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM people")), QStringList{"2"});
    }

    void duplicatesWindowMergesAndUndoes()
    {
        FakeNavigation nav;
        TFrmDuplicates window(t->dm, &nav);
        QTest::mouseClick(child<QPushButton>(&window, "bb_find"), Qt::LeftButton);
        QCOMPARE(child<QTableWidget>(&window, "sg_duplicates")->rowCount(), 1);
        QCOMPARE(child<QTableWidget>(&window, "sg_duplicates")->item(0, 2)->text(),
                 QStringLiteral("Same e-mail, Same name"));
        Shot(window, "find-duplicates");

        // Whole rows in id order, taken before the merge, so that the undo can be checked on every
        // column of people.
        const QStringList before = t->rows(QStringLiteral("SELECT * FROM people ORDER BY id"));
        window.mergeWindowHook = [](TFrmMergeContacts &merge) {
            Shot(merge, "merge-contacts");
            // Keep the older record's first name: untick the newer one's.
            for (int r = 0; r < child<QTableWidget>(&merge, "sg_fields")->rowCount(); ++r)
                if (child<QTableWidget>(&merge, "sg_fields")->item(r, 0)->text() == QLatin1String("First name"))
                    child<QTableWidget>(&merge, "sg_fields")->item(r, 1)->setCheckState(Qt::Checked);
            return true;
        };
        QTest::mouseClick(child<QPushButton>(&window, "bb_merge"), Qt::LeftButton);
        // "Ann" is the value ticked in the merge window; "Bo" and "0150" come from contact 3,
        // because contact 2 had nothing there.
        QCOMPARE(t->rows(QStringLiteral("SELECT id, c1_fname, c2_fname, home_zip FROM people")),
                 QStringList{"2|Ann|Bo|0150"});
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id FROM tickle")), QStringList{"2"});
        QCOMPARE(child<QTableWidget>(&window, "sg_duplicates")->rowCount(), 0);
        QCOMPARE(child<QListWidget>(&window, "lv_merges")->count(), 1);
        // After the merge the window goes to the kept contact.
        QCOMPARE(nav.goneTo, 2);

        child<QListWidget>(&window, "lv_merges")->setCurrentRow(0);
        // Undo asks for confirmation, so the answer must be waiting before the click.
        t->program.ui().answers = {UserInteraction::Yes};
        QTest::mouseClick(child<QPushButton>(&window, "bb_undoMerge"), Qt::LeftButton);
        QCOMPARE(t->rows(QStringLiteral("SELECT * FROM people ORDER BY id")), before);
        QCOMPARE(child<QListWidget>(&window, "lv_merges")->count(), 0);
        // The pair is listed again at once, its records told apart by number and what differs.
        QTableWidget *pairs = child<QTableWidget>(&window, "sg_duplicates");
        QCOMPARE(pairs->rowCount(), 1);
        QCOMPARE(pairs->item(0, 0)->text(), QStringLiteral("Lee, Ann #2"));
        QCOMPARE(pairs->item(0, 1)->text(), QString::fromUtf8("LEE, Ånn #3"));
        // The left value belongs to the first record, the right one to the second. The zip and the
        // second name differ as well, but the text names just the city.
        QCOMPARE(pairs->item(0, 3)->text(), QStringLiteral("City: Oslo | none"));
    }

    // The pairs sort by a heading and filter by a text; Merge takes the pair of the row
    // chosen wherever sorting put it, and the merge window names both records by number.
    void duplicatesListSortsAndFilters()
    {
        // Contacts 4 and 5 share only a phone number, spaced differently and in different columns:
        // "555 0199 22" at home and "555-0199-22" at work. They pair up only if the digits alone
        // are compared across both fields.
        AddContact(conn(), 4, Map({{"c1_fname", "Cy"}, {"c1_lname", "Abel"}, {"home_phone", "555 0199 22"}}));
        AddContact(conn(), 5, Map({{"c1_fname", "Di"}, {"c1_lname", "Zorn"}, {"work1_phone", "555-0199-22"}}));
        FakeNavigation nav;
        TFrmDuplicates window(t->dm, &nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(child<QPushButton>(&window, "bb_find"), Qt::LeftButton);
        QTableWidget *pairs = child<QTableWidget>(&window, "sg_duplicates");
        // Reads the first column in the order on screen and skips hidden rows, since the filter
        // hides rows and does not remove them.
        auto shown = [pairs] {
            QStringList rows;
            for (int r = 0; r < pairs->rowCount(); ++r)
                if (!pairs->isRowHidden(r))
                    rows << pairs->item(r, 0)->text();
            return rows;
        };
        QCOMPARE(shown(), (QStringList{"Lee, Ann #2", "Abel, Cy #4"}));  // most likely first
        // Column 1 holds the second record of each pair, so descending order puts "Zorn, Di #5"
        // above "LEE, Ånn #3".
        pairs->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(shown(), (QStringList{"Abel, Cy #4", "Lee, Ann #2"}));
        // "zorn" occurs in the second column only and in another case, so the filter must look
        // beyond the first column and ignore case.
        QTest::keyClicks(child<QLineEdit>(&window, "ed_filter"), QStringLiteral("zorn"));
        QCOMPARE(shown(), QStringList{"Abel, Cy #4"});
        // Row 0 is now the Abel pair, though the Lee pair was first when found. A merge that went
        // by the order of finding would open the wrong two records.
        pairs->selectRow(0);
        QStringList heads;
        // Returning false closes the matter without a merge, so the list stays as it is for the
        // next filter.
        window.mergeWindowHook = [&heads](TFrmMergeContacts &merge) {
            QTableWidget *fields = child<QTableWidget>(&merge, "sg_fields");
            heads << fields->horizontalHeaderItem(1)->text() << fields->horizontalHeaderItem(2)->text();
            return false;
        };
        QTest::mouseClick(child<QPushButton>(&window, "bb_merge"), Qt::LeftButton);
        QCOMPARE(heads, (QStringList{"Abel, Cy #4, kept", "Zorn, Di #5"}));
        child<QLineEdit>(&window, "ed_filter")->setText(QStringLiteral("nobody"));
        QCOMPARE(shown(), QStringList());
        // With every row hidden, Merge is disabled even though a row had been selected before, so
        // a pair that cannot be seen cannot be merged.
        QVERIFY(!child<QPushButton>(&window, "bb_merge")->isEnabled());
    }
};

// Creates a full QApplication, which the widgets in these tests need.
QTEST_MAIN(TestExchangeWindows)
#include "tst_exchangewindows.moc"

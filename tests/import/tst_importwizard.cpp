// The import wizard driven through its pages: sources from files, the grid's statuses and
// corrections, the run into a new group, failures, and the GoldMine login dialog.
#include "app/AdvGrid.h"
#include "import/DmImportUnit.h"
#include "import/FrmImportGMUnit.h"
#include "import/FrmImportUnit.h"
#include "data/FieldLimits.h"
#include "import/GoldMine.h"
#include "app/IniFile.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Replaces any earlier content, so a test can call it again on a path that init() has filled. The
// QFile closes when the helper returns, so the bytes are on disk before the wizard reads them.
// QVERIFY here leaves only this helper: a file that can't be opened marks the test as failed, but
// the caller runs on.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Names a library that can't be loaded, so the source list holds no GoldMine entry whatever is
// installed on the machine. The tests compare that list exactly, and tickAll() would otherwise
// open the login dialog.
ImportSettings NoGoldMine()
{
    ImportSettings s;
    s.goldMineLibrary = QStringLiteral("libno-goldmine-here.so");
    return s;
}

}  // namespace

// Each test gets its own database and folder from init(), builds a wizard, and drives it by
// clicking child widgets found by object name. Grid cells are addressed as (column, row) with row
// 0 as the header: column 0 holds the row number, 1 the tick, 2 the status image, 3 the first
// name, 4 the last name, 5 the phone and 6 the e-mail.
class TestImportWizard : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // Paths of the address book and the contacts file. init() writes both files; a test that needs
    // other content rewrites them under the same paths before it clicks Next on page 1.
    QString m_vcf, m_csv;
    TPrefs m_prefs;  // the wizard's remembered file names, fresh for each test

    // Fills in both file names, so a test that wants a single source clears the other edit
    // afterwards. The wizard has no parent and belongs to the returned pointer; as a local of the
    // test it is destroyed before cleanup() drops the DmTest whose database path it was given.
    std::unique_ptr<TFrm_Import> wizard(const ImportSettings &settings = NoGoldMine())
    {
        auto w = std::make_unique<TFrm_Import>(m_prefs, nullptr, t->program.databasePath(), settings);
        child<QLineEdit>(w.get(), QStringLiteral("Edit_AddressBook"))->setText(m_vcf);
        child<QLineEdit>(w.get(), QStringLiteral("Edit_OutlookFile"))->setText(m_csv);
        return w;
    }
    // The texts in list order, which is also the order in which the sources' rows are staged.
    static QStringList sources(TFrm_Import &w)
    {
        QStringList list;
        for (int i = 0; i < child<QListWidget>(&w, QStringLiteral("clb_importable"))->count(); ++i)
            list.append(child<QListWidget>(&w, QStringLiteral("clb_importable"))->item(i)->text());
        return list;
    }
    // Sets the check state in code, which the wizard reacts to as it does to a click. With a
    // GoldMine entry in the list this would open a modal login and block, so it suits only wizards
    // made with NoGoldMine().
    static void tickAll(TFrm_Import &w)
    {
        for (int i = 0; i < child<QListWidget>(&w, QStringLiteral("clb_importable"))->count(); ++i)
            child<QListWidget>(&w, QStringLiteral("clb_importable"))->item(i)->setCheckState(Qt::Checked);
    }
    // Every source ticked, every ready row chosen, on to the last step before the import.
    static void toSummary(TFrm_Import &w)
    {
        child<QPushButton>(&w, QStringLiteral("bb_Next"))->click();
        tickAll(w);
        child<QPushButton>(&w, QStringLiteral("bb_Next"))->click();
        // Ticks the ready rows only; possible duplicates stay out unless a test ticks them itself.
        // The click after toSummary() is the one that runs the import.
        child<QCheckBox>(&w, QStringLiteral("cb_ImportAll"))->setChecked(true);
        child<QPushButton>(&w, QStringLiteral("bb_Next"))->click();
    }
    // For queries that return one number: takes the first row as text and converts it. A result
    // with several columns comes back joined by "|" and would convert to 0.
    int count(const QString &sql) { return t->rows(sql).first().toInt(); }

private Q_SLOTS:
    // Qt Test runs this before each test function, and again for each data row of
    // stagingIsPrivate(). The DmTest has to come first, because the file paths are built from its
    // folder.
    void init()
    {
        t = std::make_unique<DmTest>();
        m_prefs = TPrefs();
        // The one known contact the fixtures are matched against: the second card shares its last
        // name once corrected, and the third card shares its e-mail address in capitals.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, work2_email) VALUES (500, 'Bob', 'Smith', "
                               "'bob@example.org')"));
        m_vcf = t->program.folder() + QStringLiteral("book.vcf");
        m_csv = t->program.folder() + QStringLiteral("outlook.csv");
        // One card for each outcome: complete, last name in lower case, e-mail of the existing
        // contact, and no name at all. The order matters, since the tests address them as rows 3
        // to 6 behind the two contacts file rows.
        WriteFile(m_vcf, "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann\nEMAIL:ann@x.org\nTEL;TYPE=HOME:111\nEND:VCARD\n"
                         "BEGIN:VCARD\nVERSION:3.0\nN:smith;Jo\nEND:VCARD\n"
                         "BEGIN:VCARD\nVERSION:3.0\nN:Roe;Cy\nEMAIL:BOB@EXAMPLE.ORG\nEND:VCARD\n"
                         "BEGIN:VCARD\nVERSION:3.0\nEMAIL:nobody@x.org\nEND:VCARD\n");
        // The quoted street contains a line break, so the reader must count records and not lines:
        // four lines of text after splitting, but one header and two contacts. The second
        // contact's last name starts with a digit and can't be imported as it is.
        WriteFile(m_csv, "First Name,Last Name,E-mail Address,Home Street,Home City\r\n"
                         "Dee,Fox,dee@x.org,\"1 Main\r\nFlat 2\",Oslo\r\nEd,2Pac,,,\r\n");
    }
    // Also runs when a test stopped early at a failed check, so no database is carried over into
    // the next test.
    void cleanup() { t.reset(); }

    void wholeRunIntoANewGroup()
    {
        // Taken before the run so that the later check for three more people doesn't depend on
        // what else the database holds.
        const int people0 = count(QStringLiteral("SELECT COUNT(*) FROM people"));
        auto w = wizard();
        QCOMPARE(w->windowTitle(), QStringLiteral("Vantorel Import"));
        QVERIFY(!child<QPushButton>(w.get(), QStringLiteral("bb_back"))->isEnabled());
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step2")));
        QCOMPARE(sources(*w), (QStringList{QStringLiteral("Outlook [2 Contacts]"),
                                           QStringLiteral("Windows Address Book [4 Contacts]")}));
        // Both sources are ticked, so the grid should hold 2 + 4 = 6 rows.
        tickAll(*w);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step3")));
        TAdvGrid *g = child<TAdvGrid>(w.get(), QStringLiteral("sg1"));
        QCOMPARE(g->dataRowCount(), 6);
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("Label2"))->text(), QStringLiteral("Count: 6"));
        QCOMPARE(g->cells(2, 0), QStringLiteral("Status"));
        // Outlook first (as listed), then the address book.
        const QStringList last = {QStringLiteral("Fox"),   QStringLiteral("2Pac"), QStringLiteral("Lee"),
                                  QStringLiteral("smith"), QStringLiteral("Roe"),  QString()};
        // Row 2 fails on the digit, row 4 on the lower case letter and row 6 on the empty name.
        // Row 5 is complete, but its e-mail equals the existing contact's when case is ignored.
        const QList<int> status = {isReady, isMissing, isReady, isMissing, isDuplicate, isMissing};
        for (int r = 1; r <= 6; ++r) {
            QCOMPARE(g->cells(4, r), last.at(r - 1));
            QCOMPARE(g->cellImage(2, r), status.at(r - 1));
            // Column 0 carries the row number, which is also the name of the row's section in the
            // staging file read below.
            QCOMPARE(g->cellValue(0, r).toInt(), r);
        }
        // The line break inside the quoted street is staged as a single space, which keeps the
        // value on one line of the ini file.
        TIniFile staged(w->stagingPath());
        QCOMPARE(staged.ReadString(QStringLiteral("1"), QStringLiteral("home_addr1"), {}),
                 QStringLiteral("1 Main Flat 2"));

        // Select All ticks the ready rows only; a missing row cannot be ticked.
        child<QCheckBox>(w.get(), QStringLiteral("cb_ImportAll"))->setChecked(true);
        // Rows 1 and 3 are ready and get ticked; row 5 is a possible duplicate, so Select All
        // leaves that choice to the user.
        QCOMPARE(g->isChecked(1, 1), true);
        QCOMPARE(g->isChecked(1, 3), true);
        QCOMPARE(g->isChecked(1, 5), false);
        // The grid takes the tick back at once, and the comments box then gives the reason for
        // this row.
        g->setChecked(1, 2, true);
        QCOMPARE(g->isChecked(1, 2), false);
        QVERIFY(child<QPlainTextEdit>(w.get(), QStringLiteral("memo_comments"))
                    ->toPlainText()
                    .contains(QStringLiteral("Last Name must start with a letter")));

        // Typing "smith" again stores "Smith": now a possible duplicate, written at once.
        g->setCells(4, 4, QStringLiteral("smith"));
        // Emitted by hand in place of a user finishing the edit. The wizard's correction, the new
        // status and the write to the staging file all hang on this signal.
        Q_EMIT g->cellEdited(4, 4);
        QCOMPARE(g->cells(4, 4), QStringLiteral("Smith"));
        // The row has another first name than the existing contact and no e-mail address, so the
        // last name alone is enough for a possible duplicate.
        QCOMPARE(g->cellImage(2, 4), int(isDuplicate));
        // Opens the file anew, so the value comes from what the edit wrote and not from the reader
        // opened before it.
        QCOMPARE(TIniFile(w->stagingPath()).ReadString(QStringLiteral("4"), QStringLiteral("c1_lname"), {}),
                 QStringLiteral("Smith"));
        QCOMPARE(child<QPlainTextEdit>(w.get(), QStringLiteral("Memo_vrn"))->toPlainText(),
                 QStringLiteral("Bob  Smith\nbob@example.org"));
        QCOMPARE(child<QPlainTextEdit>(w.get(), QStringLiteral("memo_comments"))
                     ->toPlainText()
                     .split(QLatin1Char('\n'))
                     .first(),
                 QStringLiteral("This contact appears to already exist"));
        // The e-mail key wins over the last name when showing the existing contact.
        w->ShowRow(5);
        QCOMPARE(child<QPlainTextEdit>(w.get(), QStringLiteral("Memo_vrn"))->toPlainText(),
                 QStringLiteral("Bob  Smith\nbob@example.org"));
        // A row without a match: the import box shows the staged values with the street already on
        // one line, and the other box says that there is no such contact.
        w->ShowRow(1);
        QCOMPARE(child<QPlainTextEdit>(w.get(), QStringLiteral("Memo_import"))->toPlainText(),
                 QStringLiteral("Dee  Fox\n1 Main Flat 2\nOslo  \ndee@x.org"));
        QCOMPARE(child<QPlainTextEdit>(w.get(), QStringLiteral("Memo_vrn"))->toPlainText(),
                 QStringLiteral("This contact does not currently appear in\nVantorel"));
        g->setChecked(1, 5, true);  // a possible duplicate can be imported

        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step4")));
        // Rows 1 and 3 from Select All plus row 5 ticked by hand. Row 4 became a possible
        // duplicate through the edit and was not ticked; rows 2 and 6 can't be.
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_ImportInfo"))->text(),
                 QStringLiteral("You are preparing to import 3 contacts."));
        // The group name contains the current time, so this exact text relies on the test program
        // running with a fixed clock. The query after the import looks the group up by the same
        // name.
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_newGroup"))->text(),
                 QStringLiteral("Imported 03-10-26 09:00"));
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step5")));
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_importProgress"))->text(),
                 QStringLiteral("Finished importing 3 contacts."));
        // The wizard is not shown in this test, so isVisible() would be false for every child.
        // isHidden() tells whether the label itself was hidden on purpose.
        QVERIFY(!child<QLabel>(w.get(), QStringLiteral("memo_finished"))->isHidden());
        QVERIFY(child<QPushButton>(w.get(), QStringLiteral("bb_ok"))->isEnabled());
        QVERIFY(!child<QPushButton>(w.get(), QStringLiteral("bb_cancel"))->isEnabled());
        QVERIFY(!child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->isEnabled());
        QVERIFY(child<QPushButton>(w.get(), QStringLiteral("bb_back"))->isEnabled());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM people")), people0 + 3);
        // The joins return a contact only if it was also made a member of the new group, so this
        // checks people, memberships and group together. Ordering by id gives the order of import;
        // the two contacts without a street end in an empty second column.
        QCOMPARE(t->rows(QStringLiteral(
                     "SELECT p.c1_lname, p.home_addr1 FROM people p JOIN groupmembers m ON m.contact_id = p.id"
                     " JOIN groups g ON g.id = m.group_id WHERE g.name = 'Imported 03-10-26 09:00' ORDER BY p.id")),
                 (QStringList{QStringLiteral("Fox|1 Main Flat 2"), QStringLiteral("Lee|"), QStringLiteral("Roe|")}));

        // Back leads to page 2; a second run counts the first run's contacts as duplicates.
        child<QPushButton>(w.get(), QStringLiteral("bb_back"))->click();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step2")));
        QVERIFY(child<QPushButton>(w.get(), QStringLiteral("bb_cancel"))->isEnabled());
        QVERIFY(child<QLabel>(w.get(), QStringLiteral("memo_finished"))->isHidden());
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        // Row 1 was ready in the first run. It is now in the database, so retrieving the same
        // files again has to compare against the contacts just added.
        QCOMPARE(child<TAdvGrid>(w.get(), QStringLiteral("sg1"))->cellImage(2, 1), int(isDuplicate));
        // Read while the wizard still exists, because the path is needed after w.reset() to check
        // that destroying the wizard removes the file.
        const QString staging = w->stagingPath();
        QSignalSpy done(w.get(), &QDialog::finished);
        child<QPushButton>(w.get(), QStringLiteral("bb_cancel"))->click();
        QCOMPARE(done.first().first().toInt(), int(QDialog::Accepted));  // a run was made: the caller reloads
        w.reset();
        QVERIFY(!QFile::exists(staging));
    }

    // Rows that repeat an earlier row of the file are possible duplicates like those already
    // in the database; names of every script are importable; a contact with only a cell phone
    // shows it, labelled; the finish page names the rows left out and why.
    void repeatsScriptsPhonesAndWhatWasLeftOut()
    {
        // Collects cards for one file. The first argument is "Last;First", and extra has to
        // consist of whole lines that each end in a line feed, or END:VCARD would be glued to the
        // last property.
        QByteArray cards;
        auto card = [&cards](const char *n, const char *extra = "") {
            cards += QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:") + n + "\n" + extra + "END:VCARD\n";
        };
        card("Johnson;Katherine", "EMAIL:kj@x.org\nTEL;TYPE=CELL:555-0100\n");
        card("Johnson;Kathryn", "EMAIL:KJ@X.ORG\n");         // the same e-mail but for case
        card("Johnsen;Kate", "TEL;TYPE=WORK:(555) 0100\n");  // the same number
        card("Doe;John");
        card("Doe;John");
        card("Петров;Иван");
        card("王;伟", "TEL;TYPE=WORK:555-0177\n");
        card("петров;Иван");
        WriteFile(m_vcf, cards);
        auto w = wizard();
        child<QLineEdit>(w.get(), QStringLiteral("Edit_OutlookFile"))->clear();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        tickAll(*w);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        TAdvGrid *g = child<TAdvGrid>(w.get(), QStringLiteral("sg1"));
        QCOMPARE(g->dataRowCount(), 8);
        // Only the later row of a pair is marked: row 2 repeats row 1's e-mail, row 3 its number,
        // row 5 the name in row 4. Row 7 shows that a letter from a script without upper and lower
        // case passes, while row 8 starts with a lower case letter of a script that has both.
        const QList<int> status = {isReady,     isDuplicate, isDuplicate, isReady,
                                   isDuplicate, isReady,     isReady,     isMissing};
        for (int r = 1; r <= 8; ++r)
            QVERIFY2(g->cellImage(2, r) == status.at(r - 1), qPrintable(QString::number(r)));
        // The single phone column shows the number the contact has, with its kind in brackets.
        // Without any number, as in row 4, the cell is empty and carries no label either.
        QCOMPARE(g->cells(5, 1), QStringLiteral("555-0100 (Cell)"));
        QCOMPARE(g->cells(5, 7), QStringLiteral("555-0177 (Work)"));
        QCOMPARE(g->cells(5, 4), QString());
        // Row 5 has no match in the database, so the box for the existing contact shows the
        // earlier row of the file instead.
        w->ShowRow(5);
        QCOMPARE(child<QPlainTextEdit>(w.get(), QStringLiteral("memo_comments"))->toPlainText().section('\n', 0, 1),
                 QStringLiteral("This contact appears more than once\nin the file (first as row 4)"));
        QVERIFY(child<QPlainTextEdit>(w.get(), QStringLiteral("Memo_vrn"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Row 4 of this file:\nJohn  Doe")));

        // A number typed over the shown one goes back where it came from.
        g->setCells(5, 1, QStringLiteral("555-0101 (Cell)"));
        Q_EMIT g->cellEdited(5, 1);
        QCOMPARE(TIniFile(w->stagingPath()).ReadString(QStringLiteral("1"), QStringLiteral("home_mobile"), {}),
                 QStringLiteral("555-0101"));
        QCOMPARE(g->cells(5, 1), QStringLiteral("555-0101 (Cell)"));
        // An edit in one row can change the status of others: (555) 0100 in row 3 matched 555-0100
        // in row 1 by its digits, and no longer matches 555-0101. Row 2 stays a possible duplicate
        // because of its e-mail.
        QCOMPARE(g->cellImage(2, 3), int(isReady));  // no longer the same number as row 1

        child<QCheckBox>(w.get(), QStringLiteral("cb_ImportAll"))->setChecked(true);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        // Rows 1, 3, 4, 6 and 7. Row 3 counts only because the edit above made it ready.
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_ImportInfo"))->text(),
                 QStringLiteral("You are preparing to import 5 contacts."));
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(t->rows(QStringLiteral("SELECT home_mobile FROM people WHERE c1_fname = 'Katherine'")),
                 QStringList{QStringLiteral("555-0101")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM people WHERE c1_lname IN ('Петров', '王')")), 2);
        QVERIFY(!child<QLabel>(w.get(), QStringLiteral("lbl_notImported"))->isHidden());
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_notImported"))->text(),
                 QStringLiteral("3 rows of the file were not imported:"));
        // The 8 - 5 = 3 rows left out, in file order and with the first name in front. Rows 2 and
        // 5 could have been ticked; row 8 could not, so it gets the rule it breaks as the reason.
        QCOMPARE(child<QPlainTextEdit>(w.get(), QStringLiteral("memo_notImported"))->toPlainText(),
                 QStringLiteral("Row 2, Kathryn Johnson: appears more than once in the file, not selected\n"
                                "Row 5, John Doe: appears more than once in the file, not selected\n"
                                "Row 8, Иван петров: the last name does not start with a capital letter"));
    }

    // A wrong file keeps the wizard on page 1; the detail boxes follow the keyboard and start
    // empty on a new retrieval; Enter on the last page closes the finished import.
    void pagesFollowTheUser()
    {
        const QString good = m_csv;
        WriteFile(t->program.folder() + QStringLiteral("wrong.csv"), "id;amount\n1;2\n");
        auto w = wizard();
        // The window has to be shown for the focus and key presses below to work as they do for a
        // user.
        w->show();
        auto page = [&w] { return child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(); };
        child<QLineEdit>(w.get(), QStringLiteral("Edit_OutlookFile"))
            ->setText(t->program.folder() + QStringLiteral("wrong.csv"));
        // The address book named in the other edit is readable, yet one bad file is enough to stay
        // on page 1. Next must be usable again afterwards so that the name can be corrected.
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(page(), child<QWidget>(w.get(), QStringLiteral("TS_Step1")));
        QCOMPARE(t->program.ui().messages.size(), 1);
        QVERIFY(child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->isEnabled());

        child<QLineEdit>(w.get(), QStringLiteral("Edit_OutlookFile"))->setText(good);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        tickAll(*w);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        TAdvGrid *g = child<TAdvGrid>(w.get(), QStringLiteral("sg1"));
        auto details = [&w] {
            return child<QPlainTextEdit>(w.get(), QStringLiteral("Memo_import"))->toPlainText().section('\n', 0, 0);
        };
        g->setFocus();
        // Here the order is (row, column), the reverse of cells(). Row 1 is the contact expected
        // next; read the other way round, this would be row 3.
        g->setCurrentCell(1, 3);
        QCOMPARE(details(), QStringLiteral("Dee  Fox"));
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(details(), QStringLiteral("Ed  2Pac"));
        // All six rows fit on one page, so Page Down lands on the last one, the card that holds
        // only an e-mail address.
        QTest::keyClick(g, Qt::Key_PageDown);
        QCOMPARE(details(), QStringLiteral("NO FIRSTNAME  NO LASTNAME"));  // the last card has no name

        // Going back and forward retrieves the rows again, and the boxes must not keep the details
        // of a row from the earlier retrieval.
        child<QPushButton>(w.get(), QStringLiteral("bb_back"))->click();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        for (const char *box : {"Memo_vrn", "Memo_import", "memo_comments"})
            QCOMPARE(child<QPlainTextEdit>(w.get(), QLatin1String(box))->toPlainText(), QString());

        child<QCheckBox>(w.get(), QStringLiteral("cb_ImportAll"))->setChecked(true);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(page(), child<QWidget>(w.get(), QStringLiteral("TS_Step5")));
        QSignalSpy done(w.get(), &QDialog::finished);
        // Sent to whichever widget has the focus, as a real key press would be. focusWidget() may
        // be null, and the key then goes to the wizard itself.
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_Return);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toInt(), int(QDialog::Accepted));
    }

    // Another user may lay "tempVRN.ini" in the shared temporary folder before the wizard
    // runs, as a link to one of the user's files: the staging goes into a folder of the
    // wizard's own, and the file the link points to stays as it was.
    void stagingIsPrivate_data()
    {
        // Each row runs the test once with its own init() and cleanup(): first with only the
        // temporary folder to fall back on, then with a runtime folder for the user.
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("no runtime folder") << false;
        QTest::newRow("runtime folder") << true;
    }
    void stagingIsPrivate()
    {
        QFETCH(bool, runtimeFolder);
        QTemporaryDir shared, runtime;
        // Qt's permission flags use one hex digit each for owner, user, group and others, so
        // 0x7777 gives all of them full access, like a shared temporary folder.
        QVERIFY(QFile::setPermissions(shared.path(), QFile::Permissions(0x7777)));
        const QString victim = t->program.folder() + QStringLiteral(".bashrc");
        WriteFile(victim, "export PATH\n");
        // Creates the link at tempVRN.ini in the shared folder, pointing to the victim file.
        // Writing the staging straight to that name would follow the link.
        QVERIFY(QFile::link(victim, shared.filePath(QStringLiteral("tempVRN.ini"))));
        const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Runs however the test ends, also when a failed check returns early. The wizard is
        // declared later and so destroyed first, while the variables still point to the test's
        // folders. A null value means the variable was not set, so it is removed again and not
        // left empty.
        const auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTmp);
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
            if (oldTmp.isNull())
                qunsetenv("TMPDIR");
            if (oldRuntime.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
        });
        // Set before the wizard is built, so it can't pick its folder from the old values. The two
        // temporary folders above already exist and are not affected.
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        if (runtimeFolder)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        else
            qunsetenv("XDG_RUNTIME_DIR");

        auto w = wizard();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        tickAll(*w);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<TAdvGrid>(w.get(), QStringLiteral("sg1"))->dataRowCount(), 6);
        const QFileInfo staging(w->stagingPath());
        QCOMPARE(staging.fileName(), QStringLiteral("tempVRN.ini"));
        // The file sits one level deeper than the base folder, as in base/own folder/tempVRN.ini,
        // so going up twice must give the runtime folder if there is one and the temporary folder
        // otherwise.
        QCOMPARE(QFileInfo(staging.absolutePath()).absolutePath(), runtimeFolder ? runtime.path() : shared.path());
        // The mask drops the owner digit that Qt reports as well. What remains must be 0x0400 +
        // 0x0200 + 0x0100 = 0x0700: full access for the user, none for group and others.
        QCOMPARE(QFileInfo(staging.absolutePath()).permissions() & 0x0777,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        // Section 3 is the first card, after the two contacts file rows. Reading it back shows
        // that the staging was really written to this file.
        QCOMPARE(TIniFile(w->stagingPath()).ReadString(QStringLiteral("3"), QStringLiteral("c1_lname"), {}),
                 QStringLiteral("Lee"));
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("export PATH\n"));
        // Kept as a string, because after w.reset() the whole folder must be gone and not just the
        // file in it.
        const QString folder = staging.absolutePath();
        w.reset();
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A step with nothing chosen answers with a message and stays on its page with the buttons
    // usable. Closing without a run gives Rejected, unlike wholeRunIntoANewGroup(), where contacts
    // had been added.
    void nothingToImport()
    {
        auto w = wizard();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();  // no source ticked
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step2")));
        QCOMPARE(t->program.ui().messages, QStringList{QStringLiteral("Please select something to Import")});
        tickAll(*w);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();  // no row ticked
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step3")));
        QCOMPARE(t->program.ui().messages.size(), 2);
        QVERIFY(child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->isEnabled());
        QVERIFY(child<QPushButton>(w.get(), QStringLiteral("bb_back"))->isEnabled());
        QSignalSpy done(w.get(), &QDialog::finished);
        child<QPushButton>(w.get(), QStringLiteral("bb_cancel"))->click();
        QCOMPARE(done.first().first().toInt(), int(QDialog::Rejected));
    }

    // From page 2 on, Enter runs the next step: it never cancels the set-up, also after Next
    // has lent its focus to another button while a step ran.
    void enterGoesToTheNextStep()
    {
        auto w = wizard();
        w->show();
        // Next has to own the focus before the click, as with a user working by keyboard;
        // otherwise the step would have no focus to hand on and give back.
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->setFocus();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step2")));
        QSignalSpy done(w.get(), &QDialog::finished);
        // Looks the focus up at each press, since every step may have moved it.
        auto pressEnter = [&w] { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_Return); };
        pressEnter();  // nothing ticked yet: the step itself answers
        QCOMPARE(t->program.ui().messages, QStringList{QStringLiteral("Please select something to Import")});
        tickAll(*w);
        pressEnter();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step3")));
        child<QCheckBox>(w.get(), QStringLiteral("cb_ImportAll"))->setChecked(true);
        pressEnter();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step4")));
        // None of the three presses may have reached Cancel, which would have emitted finished()
        // and closed the window.
        QVERIFY(done.isEmpty());
        QVERIFY(w->isVisible());
    }

    // A contacts file with data that would be left behind: the columns are named first, and
    // the user may stop before anything is staged.
    void leftBehindColumnsAreNamedFirst()
    {
        // Uses other column titles than init() for the e-mail and postcode, and both must still be
        // recognised. Only Notes has no field to go to, and both contacts fill it, hence the count
        // of 2 in the question.
        WriteFile(m_csv, "First Name,Last Name,Primary Email,Notes,Home ZipCode\r\nDee,Fox,dee@x.org,VIP,0150\r\n"
                         "Ed,Ray,,call first,\r\n");
        auto w = wizard();
        child<QLineEdit>(w.get(), QStringLiteral("Edit_AddressBook"))->clear();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(sources(*w), QStringList{QStringLiteral("Outlook [2 Contacts]")});
        tickAll(*w);
        RecordingUi &ui = t->program.ui();
        // The question is asked and answered inside the click, so the answer has to be in place
        // beforehand.
        ui.answers = {UserInteraction::No};
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(ui.yesNo,  // Yes or No: Cancel would mean the same as No
                 QStringList{QStringLiteral("These columns of the file hold data that will not be imported:\n\n"
                                            "Notes (2 contacts)\n\nImport the rest anyway?")});
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step2")));
        // ReadString returns the given default when the section is missing, so getting "ERROR"
        // back shows that no row 1 was staged.
        QCOMPARE(TIniFile(w->stagingPath())
                     .ReadString(QStringLiteral("1"), QStringLiteral("source"), QStringLiteral("ERROR")),
                 QStringLiteral("ERROR"));  // nothing staged
        ui.answers = {UserInteraction::Yes};
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step3")));
        QCOMPARE(child<TAdvGrid>(w.get(), QStringLiteral("sg1"))->dataRowCount(), 2);
        QCOMPARE(child<TAdvGrid>(w.get(), QStringLiteral("sg1"))->cells(6, 1), QStringLiteral("dee@x.org"));
        // The postcode is carried as text; going through a number would lose the leading zero.
        QCOMPARE(TIniFile(w->stagingPath()).ReadString(QStringLiteral("1"), QStringLiteral("home_zip"), {}),
                 QStringLiteral("0150"));
    }

    // Cards of another address book: what they hold beyond the fields of a contact is named
    // before anything is staged, as for a contacts file.
    void leftBehindCardFieldsAreNamedFirst()
    {
        // The first card holds a fifth name part, a second part of ORG and a second home number.
        // These belong to properties that are otherwise imported, so only the surplus is named.
        // The counts are contacts, not values: the two home numbers sit on one card and give 1,
        // the notes on two cards give 2.
        WriteFile(m_vcf, "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;Jr.\nNICKNAME:Annie\nNOTE:VIP\n"
                         "ORG:Acme;Sales\nTEL;TYPE=HOME:1\nTEL;TYPE=HOME:2\nEND:VCARD\n"
                         "BEGIN:VCARD\nVERSION:3.0\nN:Roe;Cy\nNOTE:call first\nEND:VCARD\n");
        auto w = wizard();
        child<QLineEdit>(w.get(), QStringLiteral("Edit_OutlookFile"))->clear();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        tickAll(*w);
        RecordingUi &ui = t->program.ui();
        ui.answers = {UserInteraction::No};
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(ui.yesNo, QStringList{QStringLiteral(
                               "These fields of the address book hold data that will not be imported:\n\n"
                               "Name suffix (N) (1 contact)\nDepartment (ORG) (1 contact)\n"
                               "More phone numbers (TEL) (1 contact)\nNICKNAME (1 contact)\nNOTE (2 contacts)\n\n"
                               "Import the rest anyway?")});
        QCOMPARE(child<QStackedWidget>(w.get(), QStringLiteral("PageControl1"))->currentWidget(),
                 child<QWidget>(w.get(), QStringLiteral("TS_Step2")));
        ui.answers = {UserInteraction::Yes};
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<TAdvGrid>(w.get(), QStringLiteral("sg1"))->dataRowCount(), 2);
    }

    // Compares both tables before and after in one query: neither contacts nor an empty group may
    // remain from a run that broke off.
    void failedRunAddsNothing()
    {
        const QStringList before =
            t->rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM people), (SELECT COUNT(*) FROM groups)"));
        auto w = wizard();
        toSummary(*w);
        // Two rows are ready, so the run stops after one contact has gone through; that one has to
        // be undone as well.
        w->failImportBeforeContact(2);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(t->program.ui().messages.size(), 1);
        QCOMPARE(t->rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM people), (SELECT COUNT(*) FROM groups)")),
                 before);
        // After a failed run only Cancel is left, and as nothing was added it reports Rejected, so
        // the caller has no reason to reload.
        QVERIFY(!child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->isEnabled());
        QVERIFY(!child<QPushButton>(w.get(), QStringLiteral("bb_back"))->isEnabled());
        QVERIFY(!child<QPushButton>(w.get(), QStringLiteral("bb_ok"))->isEnabled());
        QSignalSpy done(w.get(), &QDialog::finished);
        child<QPushButton>(w.get(), QStringLiteral("bb_cancel"))->click();
        QCOMPARE(done.first().first().toInt(), int(QDialog::Rejected));
    }

    // A cell longer than a field holds comes in cut, and the user is told which contact and
    // which field; a backup of it can be restored whole.
    void overlongCellIsCutWithAMessage()
    {
        // Five characters over the limit. The city in the next cell checks that cutting one value
        // doesn't disturb those after it.
        WriteFile(m_csv, "First Name,Last Name,E-mail Address,Home Street,Home City\r\nDee,Fox,dee@x.org,"
                             + QByteArray(FieldLimits::kMaxTextChars + 5, 'x') + ",Oslo\r\n");
        // With no cards in the address book the long cell belongs to the only contact, so exactly
        // one message is expected.
        WriteFile(m_vcf, QByteArray());
        auto w = wizard();
        toSummary(*w);
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(t->program.ui().messages,
                 QStringList{QStringLiteral("Contact \"Dee Fox\": the Address was longer than 8,388,608 characters "
                                            "and was cut there.")});
        // The stored length must be the limit itself: the first kMaxTextChars characters are kept
        // and the last five dropped.
        QCOMPARE(t->rows(QStringLiteral("SELECT length(home_addr1), home_city FROM people WHERE c1_lname = 'Fox'")),
                 QStringList{QStringLiteral("%1|Oslo").arg(FieldLimits::kMaxTextChars)});
    }

    // One file has the wrong content and the other doesn't exist. Neither becomes a source, and
    // both problems are reported in a single message.
    void unreadableFilesAreNotOffered()
    {
        WriteFile(m_csv, "id;amount\n1;2\n");
        auto w = wizard();
        child<QLineEdit>(w.get(), QStringLiteral("Edit_AddressBook"))
            ->setText(t->program.folder() + QStringLiteral("missing.vcf"));
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QVERIFY(sources(*w).isEmpty());
        QCOMPARE(t->program.ui().messages.size(), 1);
        QVERIFY(t->program.ui().messages.first().contains(QStringLiteral("not a contacts export")));
        QVERIFY(t->program.ui().messages.first().contains(QStringLiteral("missing.vcf")));
    }

    void goldMineLogin()
    {
        const QString fixture = t->program.folder() + QStringLiteral("gm.txt");
        WriteFile(fixture,
                  "users=MASTER,JOE\ncontact=A|CONTACT=Al Lee|LASTNAME=Lee\ncontact=B|CONTACT=Bo Roe|LASTNAME=Roe\n");
        // The library built for the tests gets its users and contacts from the file named here, so
        // the variable has to be set before the wizard loads the library.
        qputenv("GM_STANDIN_FIXTURE", fixture.toLocal8Bit());
        ImportSettings s;
        s.goldMineLibraryFolder = QStringLiteral(GM_STANDIN_DIR);
        s.goldMineLibrary = QStringLiteral(GM_STANDIN_FILE);
        s.goldMineFolder = QStringLiteral("/opt/gm");
        auto w = wizard(s);
        child<QLineEdit>(w.get(), QStringLiteral("Edit_AddressBook"))->clear();
        child<QLineEdit>(w.get(), QStringLiteral("Edit_OutlookFile"))->clear();
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        // The number of contacts isn't known before a login, so the entry carries a prompt where
        // the other sources show a count.
        QCOMPARE(sources(*w), QStringList{QStringLiteral("GoldMine 5 [Select to Login]")});

        // Cancel leaves the entry unticked.
        QTimer::singleShot(0, this, [] {
            auto *dlg = qobject_cast<TFrmImportGM *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            child<QPushButton>(dlg, QStringLiteral("BitBtn1"))->click();
        });
        child<QListWidget>(w.get(), QStringLiteral("clb_importable"))->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(child<QListWidget>(w.get(), QStringLiteral("clb_importable"))->item(0)->checkState(), Qt::Unchecked);

        // Filled by the lambda while the dialog is open and checked after it has closed; it
        // outlives the dialog because it belongs to the test.
        QStringList results;
        QTimer::singleShot(0, this, [&results] {
            auto *dlg = qobject_cast<TFrmImportGM *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("GoldMine Import Information"));
            QCOMPARE(child<QLineEdit>(dlg, QStringLiteral("Edit_GMBase"))->text(), QStringLiteral("/opt/gm/GMBase"));
            QCOMPARE(child<QComboBox>(dlg, QStringLiteral("cb_User"))->count(), 2);
            // OK stays off until a test login has succeeded, so the lambda must click bb_test
            // before it can accept the dialog.
            QVERIFY(!child<QPushButton>(dlg, QStringLiteral("BB_OK"))->isEnabled());
            child<QPushButton>(dlg, QStringLiteral("bb_test"))->click();
            // Copied before the click on OK, which ends the dialog and with it the access to its
            // widgets.
            results =
                child<QPlainTextEdit>(dlg, QStringLiteral("memo_results"))->toPlainText().split(QLatin1Char('\n'));
            child<QPushButton>(dlg, QStringLiteral("BB_OK"))->click();
        });
        child<QListWidget>(w.get(), QStringLiteral("clb_importable"))->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(results, QStringList{QStringLiteral("Success - 2 Contacts Found")});
        QCOMPARE(child<QListWidget>(w.get(), QStringLiteral("clb_importable"))->item(0)->checkState(), Qt::Checked);
        QCOMPARE(child<QListWidget>(w.get(), QStringLiteral("clb_importable"))->item(0)->text(),
                 QStringLiteral("GoldMine 5 [2 Contacts]"));
        child<QPushButton>(w.get(), QStringLiteral("bb_Next"))->click();
        QCOMPARE(child<TAdvGrid>(w.get(), QStringLiteral("sg1"))->dataRowCount(), 2);
        // The fixture gives the full name "Al Lee" and the last name "Lee"; the first name is what
        // is left over.
        QCOMPARE(child<TAdvGrid>(w.get(), QStringLiteral("sg1"))->cells(3, 1), QStringLiteral("Al"));

        // A refused login shows the code and its text, and OK stays off.
        WriteFile(fixture, "login=-4\n");
        // Points the library to another file, which answers the login with an error code.
        // TGoldMine is created after this, so it starts out with the refusal.
        qputenv("GM_STANDIN_FIXTURE", (fixture + QStringLiteral("x")).toLocal8Bit());
        WriteFile(fixture + QStringLiteral("x"), "login=-4\n");
        // No wizard is needed here: the dialog is not run modally, so the button can be clicked
        // directly. It is declared after gm and so destroyed before the object it works with.
        TGoldMine gm(s);
        TFrmImportGM dlg(gm);
        child<QPushButton>(&dlg, QStringLiteral("bb_test"))->click();
        QCOMPARE(child<QPlainTextEdit>(&dlg, QStringLiteral("memo_results"))->toPlainText(),
                 QStringLiteral("Fail: (-4)\nInvalid Username / Password Combination"));
        QVERIFY(!child<QPushButton>(&dlg, QStringLiteral("BB_OK"))->isEnabled());
    }
};

// Creates the application object that the widgets need and runs the slots. The class is declared
// in a .cpp file, so its generated moc code has to be included at the end.
QTEST_MAIN(TestImportWizard)
#include "tst_importwizard.moc"

// The searches, the search window, the exports read back, mailing labels.
#include "app/AdvGrid.h"
#include "search/Exports.h"
#include "search/FrmSearchUnit.h"
#include "search/Labels.h"
#include "tests/search/SearchFixture.h"
#include "tests/support/NameSwapper.h"
#include "tests/support/Widgets.h"
#include "data/TextFold.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a python script that opens the workbook at path (as ws, its sheet) prints.
QString ReadWorkbook(const QString &path, const QString &script)
{
    // The path goes to python as an argument of its own, so neither quotes in the script nor
    // blanks in the path need escaping. After "-c" the first further argument is sys.argv[1],
    // which the two opening lines load; the caller's script is appended below them and can use ws
    // at once.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n") + script, path});
    // The result of the wait is not looked at. A python that does not start, fails or takes longer
    // than 30 seconds leaves the output empty or short, and the caller's comparison then fails.
    // Only standard output is read, so a python error text does not show in the returned string.
    py.waitForFinished(30000);
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed();
}

}  // namespace

// Qt Test calls a slot once for each row of the function with the same name plus "_data", or once
// if there is none. The slots share the fixture's t (database, program, recorded dialogs), which
// init and cleanup renew, so none depends on another. Group 0 stands for all contacts, and
// contacts 2, 3 and 7 are Amy Smith, Carl SMITHERS and Hal Smithson, the results for "smi" in many
// tests here.
class TestSearch : public QObject, SearchFixture {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before every data row, not just before every function. Tests can therefore
    // insert fixed ids such as 20 in each row without meeting those of the row before.
    void init() { makeFixture(); }
    // Qt Test also calls cleanup after a failed check, so t is released even when a test returned
    // halfway.
    void cleanup() { t.reset(); }

    // The ids are listed in the order the search must return them. Contact 4's home phone holds a
    // percent sign, an underscore and a backslash, so the rows about literal characters have
    // something real to find.
    void contactSearch_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("found");
        // The order also shows that sorting ignores case: by plain character codes "SMITHERS" (3)
        // would come before "Smith" (2).
        QTest::newRow("empty text: every primary contact") << 0 << "Last Name"
                                                           << "" << false << QList<int>{4, 5, 2, 3, 7};
        QTest::newRow("any case, anywhere") << 0 << "Last Name"
                                            << "smi" << false << QList<int>{2, 3, 7};
        QTest::newRow("descending") << 0 << "Last Name"
                                    << "smi" << true << QList<int>{7, 3, 2};
        // Contact 7 matches the text as well but is not in group 1, so the group must narrow the
        // result from three to two.
        QTest::newRow("within a group") << 1 << "Last Name"
                                        << "SMI" << false << QList<int>{2, 3};
        // The quote must reach the comparison as part of the text; placed bare in a statement it
        // would end the string there.
        QTest::newRow("quote taken literally") << 0 << "Last Name"
                                               << "o'h" << false << QList<int>{5};
        QTest::newRow("percent taken literally") << 0 << "Home Phone"
                                                 << "50%" << false << QList<int>{4};
        // As a LIKE wildcard the underscore would match whatever character follows a 5. Taken
        // literally it stands in no phone number after a 5, so nothing is found.
        QTest::newRow("underscore taken literally") << 0 << "Home Phone"
                                                    << "5_" << false << QList<int>{};
        // The C++ literal holds one backslash, so the text searched for is _off\x.
        QTest::newRow("backslash taken literally") << 0 << "Home Phone"
                                                   << "_off\\x" << false << QList<int>{4};
        // Contact 3 is missing here although the empty text found it by last name: its home phone
        // is NULL, and NULL does not match even an empty text.
        QTest::newRow("null values never match") << 0 << "Home Phone"
                                                 << "" << false << QList<int>{4, 5, 2, 7};
    }
    void contactSearch()
    {
        QFETCH(int, group);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, descending);
        QFETCH(QList<int>, found);
        SearchResult r;
        QVERIFY(
            SearchContacts(group, this->field(field), text, this->field(QStringLiteral("Last Name")), descending, r));
        // For the phone rows only the set of contacts counts. The expected ids are put in the
        // order of the result before comparing; an id the result lacks has index -1, moves to the
        // front and still makes the comparison fail.
        if (field == QLatin1String("Home Phone"))
            std::sort(found.begin(), found.end(), [&](int a, int b) { return ids(r).indexOf(a) < ids(r).indexOf(b); });
        QCOMPARE(ids(r), found);
        // value() gives an empty string when there are fewer than nine headings, so a short list
        // fails the comparison instead of stopping the program.
        QCOMPARE(r.headers.value(8), QStringLiteral("Phone"));
    }

    // Letter case is folded for every script, not only A-Z, on both sides of the search.
    void caseFoldedForEveryScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("small umlaut finds the capital") << u8"ünal" << QList<int>{20};
        QTest::newRow("capital diaeresis in the text") << u8"ZOË" << QList<int>{21};
        // The text holds two code points, e and U+0308, and must find the same contact as the row
        // above. The two spellings of the letter have to become equal before they are compared.
        QTest::newRow("typed as e + combining diaeresis") << QStringLiteral("zoe\u0308") << QList<int>{21};
        QTest::newRow("Cyrillic") << u8"дмитр" << QList<int>{22};
        // The text ends in a capital sigma, the stored name in the final form of the small letter.
        // Plain lower-casing of single letters gives the other small sigma, so the fold must treat
        // all three as one letter.
        QTest::newRow("Greek final sigma folds with sigma") << u8"ΟΔΥΣΣΈΑΣ" << QList<int>{23};
        // Apart from the missing diaeresis the text equals the stored name of contact 21. Finding
        // nothing shows that case is folded but accents are not dropped.
        QTest::newRow("accents still count") << QStringLiteral("zoe's") << QList<int>{};
    }
    void caseFoldedForEveryScript()
    {
        // The contacts join group 2, which has no members in the fixture, so no other contact can
        // get into the result. Each also gets a people_x row with isPrimary set, as the contact
        // search lists primary contacts. The doubled quote in SQL stores the name as Zoë's.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (20, 'A', 'Ünal'), "
            "(21, 'B', 'Zoë''s'), (22, 'C', 'ДМИТРИЕВ'), (23, 'D', 'Οδυσσέας');"
            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (20, 20, 1), (21, 21, 1), "
            "(22, 22, 1), (23, 23, 1);"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (2, 20), (2, 21), (2, 22), (2, 23)"));
        QFETCH(QString, text);
        SearchResult r;
        QVERIFY(
            SearchContacts(2, field(QStringLiteral("Last Name")), text, field(QStringLiteral("Last Name")), false, r));
        QTEST(ids(r), "found");
    }

    // The database's FOLDCASE gives what FoldCase gives, also on its shortcut for plain ASCII
    // (the letters next to A-Z unchanged; long texts past its buffer).
    void foldCaseInTheDatabaseEqualsFoldCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("mixed case") << QStringLiteral("McDonald-SMITH o'Hara");
        // The characters @ [ ` { stand directly before and after the two letter ranges. A range
        // one too wide that adds 32 to make small letters would turn @ into ` and [ into {.
        QTest::newRow("next to the letters") << QStringLiteral("@AZ[`az{ 09");
        QTest::newRow("empty") << QString(QLatin1String(""));
        // The lengths 255 and 256 lie next to each other so that a limit off by one between them
        // shows; the row after them, with 302 characters, goes well past both.
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('Q'));
        QTest::newRow("256 bytes") << QString(256, QLatin1Char('Q'));
        QTest::newRow("long, ASCII") << QString(300, QLatin1Char('B')) + QStringLiteral("Cd");
        QTest::newRow("not ASCII") << u8"ZOË Ünal ΟΔΥΣΣΈΑΣ";
    }
    void foldCaseInTheDatabaseEqualsFoldCase()
    {
        QFETCH(QString, text);
        // The text is bound as a parameter, so it reaches FOLDCASE unchanged whatever it holds.
        // The second column checks that NULL stays NULL and does not become an empty text, which a
        // search for empty text would match.
        QSqlQuery q = dm->AdsConnection1.run(QStringLiteral("SELECT FOLDCASE(?), FOLDCASE(NULL) IS NULL"), {text});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), FoldCase(text));
        QVERIFY(q.value(1).toBool());
    }

    // The phone column shows the first number a contact has, home, else cell, else work,
    // labelled, whichever order the search reads its rows in.
    void firstPhoneShownLabelled_data()
    {
        QTest::addColumn<QString>("orderBy");
        QTest::newRow("by last name") << "Last Name";
        QTest::newRow("by city") << "City";
        QTest::newRow("by first name") << "First Name";
    }
    void firstPhoneShownLabelled()
    {
        QFETCH(QString, orderBy);
        // Contact 60 has all three numbers, so home wins. 61 has only blanks as home number, which
        // counts as none, so the cell number shows. 62 has NULL and an empty text, so work shows.
        // 63 has no number and gets no label either.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, home_city, home_phone, home_mobile, work1_phone) VALUES "
            "(60, 'A', 'Dialler', 'A', '555-0100', '555-0101', '555-0102'),"
            "(61, 'B', 'Dialler', 'B', '  ', '555-0111', '555-0112'),"
            "(62, 'C', 'Dialler', 'C', NULL, '', '555-0122'),"
            "(63, 'D', 'Dialler', 'D', NULL, NULL, NULL);"
            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (60, 60, 1), (61, 61, 1), (62, 62, 1), (63, 63, 1);"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 60), (0, 61), (0, 62), (0, 63);"));
        SearchResult r;
        QVERIFY(
            SearchContacts(0, field(QStringLiteral("Last Name")), QStringLiteral("dialler"), field(orderBy), false, r));
        QStringList phones;
        // Each row becomes first name, phone and number of cells. The 9 at the end checks that the
        // columns needed to choose the phone do not stay behind as extra cells.
        for (const QStringList &row : r.rows)
            phones << row.value(1) + QLatin1Char('=') + row.value(8) + QLatin1Char('/') + QString::number(row.size());
        QCOMPARE(phones, (QStringList{"A=555-0100 (Home)/9", "B=555-0111 (Cell)/9", "C=555-0122 (Work)/9", "D=/9"}));
    }

    // Cells lose their trailing blanks only (the bytes of any script kept); NULL shows empty.
    void cellsShownWithoutTrailingBlanks()
    {
        // The first name has a blank in front, which must stay, and two behind. The city ends in
        // blank, tab, blank: only the last blank goes, because the tab ends the run of trailing
        // blanks and the blank before it is kept.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, home_city, home_phone) VALUES "
                               "(50, ' Zoë  ', 'Blank', 'Ünterstadt 	 ', NULL);"
                               "INSERT INTO people_x (id, people_id, isPrimary) VALUES (50, 50, 1);"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 50);"));
        SearchResult r;
        QVERIFY(SearchContacts(0, field(QStringLiteral("Last Name")), QStringLiteral("blank"),
                               field(QStringLiteral("Last Name")), false, r));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0][0], QStringLiteral("50"));
        QCOMPARE(r.rows[0][1], QStringLiteral(" Zoë"));
        QCOMPARE(r.rows[0][5], QStringLiteral("Ünterstadt 	"));
        // QCOMPARE treats a null and an empty QString as equal, so the check asks for an empty
        // cell and does not tell the two apart.
        QCOMPARE(r.rows[0][8], QString());
    }

    // Column names cannot be bound as parameters; they become part of the statement's text.
    // LoadSearchFields must therefore drop a row whose field name is not a plain column (90),
    // whose table is not one to be searched (91) or which is not marked searchable (92).
    void fieldsFromTheDatabaseAreChecked()
    {
        t->exec(QStringLiteral("INSERT INTO fieldmap (id, displayname, fieldname, tablename, isSearchable) VALUES "
                               "(90, 'Bad', 'id) OR 1=1 --', 'people', 1), (91, 'Other', 'name', 'groups', 1), "
                               "(92, 'Hidden', 'c1_fname', 'people', 0)"));
        const QVector<SearchField> fields = LoadSearchFields();
        // Without this check an empty list would pass the loop below without testing anything, and
        // first() must not be called on an empty list.
        QVERIFY(!fields.isEmpty());
        for (const SearchField &f : fields)
            QVERIFY2(f.id < 90, qPrintable(f.displayName));
        // The column comes ready for use in a statement: table name, dot, column name in double
        // quotes.
        QCOMPARE(fields.first().column, QStringLiteral("people.\"c1_lname\""));
    }

    // All rows search group 1. There contact 2 has two orders of together 125.00, contact 3 one of
    // 40.00 and contact 5 two of together 20.25.
    void totalsSearch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("greater");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<QStringList>("amounts");
        QTest::newRow("total greater than 0") << int(AmountKind::Total) << true << "0" << QList<int>{2, 3, 5}
                                              << QStringList{"$125.00", "$40.00", "$20.25"};
        // Contact 3 has exactly 40.00 and must stay out, which leaves contact 5 alone.
        QTest::newRow("total less than 40 (strict)")
            << int(AmountKind::Total) << false << "40" << QList<int>{5} << QStringList{"$20.25"};
        // The average of contact 2 is 125.00 / 2 = 62.50. Contact 3 averages exactly 40.00 and is
        // not greater.
        QTest::newRow("average greater than 40")
            << int(AmountKind::Average) << true << "40" << QList<int>{2} << QStringList{"$62.50"};
        QTest::newRow("count less than 2")
            << int(AmountKind::Count) << false << "2" << QList<int>{3} << QStringList{"1"};
        // The limit has to be compared as 1.5. Rounded up to 2 it would find nobody, as the
        // highest count here is 2.
        QTest::newRow("decimal number") << int(AmountKind::Count) << true << "1.5" << QList<int>{2, 5}
                                        << QStringList{"2", "2"};
    }
    void totalsSearch()
    {
        QFETCH(int, kind);
        QFETCH(bool, greater);
        QFETCH(QString, number);
        QFETCH(QList<int>, found);
        QFETCH(QStringList, amounts);
        SearchResult r;
        QVERIFY(SearchTotals(1, AmountKind(kind), greater, number, r));
        // The ids are compared unsorted, so the order of the rows is tested too, and the amounts
        // below are read in that same order.
        QCOMPARE(ids(r), found);
        QStringList shown;
        for (const QStringList &row : r.rows)
            shown << row.value(8);
        QCOMPARE(shown, amounts);
        QVERIFY(!SearchTotals(1, AmountKind(kind), greater, QString(), r));  // an empty number fails
    }

    // The average is compared as it is, not rounded to the cent first.
    void averageComparedExactly_data()
    {
        QTest::addColumn<bool>("greater");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<int>>("found");
        // The average of contact 20 is 30.01 / 3 = 10.0033. Rounded to the cent it would be 10.00
        // and the contact would be lost.
        QTest::newRow("10, 10, 10.01 is greater than 10") << true << "10" << QList<int>{20, 21};
        // The average of contact 21 is 100.10 / 3 = 33.3667, which rounds to 33.37 and would then
        // no longer be less.
        QTest::newRow("33.37, 33.37, 33.36 is less than 33.37") << false << "33.37" << QList<int>{20, 21, 22};
        QTest::newRow("33.3667 is not greater than 33.37") << true << "33.37" << QList<int>{};
        // Contact 22 averages exactly 10 and contact 20 a third of a cent more, so neither is less
        // than 10.
        QTest::newRow("an average equal to the number is not less") << false << "10" << QList<int>{};
        // 10.0033 is less than 10.0034, so contact 20 is found along with 22. If the limit were
        // cut to 10.00, both would be missing.
        QTest::newRow("fractions of a cent in the number") << false << "10.0034" << QList<int>{20, 22};
    }
    void averageComparedExactly()
    {
        // Group 2 keeps the fixture's own orders out of the averages. No people_x rows are added:
        // the totals search is expected to find these contacts without them.
        t->exec(
            QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (20, 'A', 'Ten'), (21, 'B', 'Third'), "
                           "(22, 'C', 'Even');"
                           "INSERT INTO groupmembers (group_id, contact_id) VALUES (2, 20), (2, 21), (2, 22);"
                           "INSERT INTO orders (id, contact_id, date, total) VALUES (20, 20, '2026-01-01', 10), "
                           "(21, 20, '2026-01-02', 10), (22, 20, '2026-01-03', 10.01), (23, 21, '2026-01-01', 33.37), "
                           "(24, 21, '2026-01-02', 33.37), (25, 21, '2026-01-03', 33.36), (26, 22, '2026-01-01', 10), "
                           "(27, 22, '2026-01-02', 10)"));
        QFETCH(bool, greater);
        QFETCH(QString, number);
        SearchResult r;
        QVERIFY(SearchTotals(2, AmountKind::Average, greater, number, r));
        QList<int> found = ids(r);
        // Sorted by id because the rows here test who is found, not in which order.
        std::sort(found.begin(), found.end());
        QTEST(found, "found");
    }

    // The arguments are group, item and number of days back. One SearchResult serves all three
    // calls, so each call has to replace what the one before left in it; adding to it would give
    // five ids after the second call.
    void itemSearch()
    {
        SearchResult r;
        // 30 days: the order dated exactly 30 days ago is out, 28 days ago is in; 2 is listed once.
        QVERIFY(SearchItemBuyers(0, 1, 30, r));
        QCOMPARE(ids(r), (QList<int>{3, 7}));
        QVERIFY(SearchItemBuyers(0, 1, 60, r));
        // The size is checked, not a set, because a set would hide a contact listed once for each
        // of several orders.
        QCOMPARE(r.ids.size(), 3);
        QVERIFY(SearchItemBuyers(1, 1, 365, r));
        // Compared as sets, so the order is left open here. Group 1 takes contact 7 out, though
        // the longer period covers that purchase too.
        QCOMPARE(QSet<int>(r.ids.begin(), r.ids.end()), (QSet<int>{2, 3}));
    }

    // A contact is due on the last purchase date plus the item's turn rate in days, and is listed
    // when that day lies before the given date. The days overdue count up to the given date, not
    // to today, so the expected numbers do not change with the day the test runs.
    void dueToRepurchase_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QStringList>("rows");  // contact|item|last purchase|days overdue
        // Soap (30 days): 2 last bought 02-08, due 03-10; 3 bought 02-09, due 03-11; 7 03-01, due 03-31.
        // Tea (10 days): 5 bought 02-28, due 03-10. Brush has no turn rate.
        QTest::newRow("due day itself is not before") << 1 << QDate(2026, 3, 10) << QStringList{};
        QTest::newRow("one day later") << 1 << QDate(2026, 3, 11) << QStringList{"2|Soap|02/08/2026|1"};
        // Item 0 means any item. With 03-13 as the date, Tea due 03-10 and Soap due 03-10 are 3
        // days over and Soap due 03-11 is 2 days over; the most overdue come first. Contact 7, due
        // 03-31, is not listed.
        QTest::newRow("any item") << 0 << QDate(2026, 3, 13)
                                  << QStringList{"5|Tea|02/28/2026|3", "2|Soap|02/08/2026|3", "3|Soap|02/09/2026|2"};
        // Without a turn rate there is no due date, so even a date far in the future lists nobody.
        QTest::newRow("item without a turn rate") << 2 << QDate(2027, 1, 1) << QStringList{};
    }
    void dueToRepurchase()
    {
        QFETCH(int, item);
        QFETCH(QDate, before);
        QFETCH(QStringList, rows);
        SearchResult r;
        QVERIFY(SearchDueToRepurchase(0, item, before, r));
        QStringList got;
        // The first cell is the contact's id. The cells from 8 on take the place of the phone that
        // the contact search shows there.
        for (const QStringList &row : r.rows)
            got << QStringList{row[0], row[8], row[9], row[10]}.join(QLatin1Char('|'));
        QCOMPARE(got, rows);
        QCOMPARE(r.headers.mid(8), (QStringList{"Item", "Last Purchase", "Days Overdue"}));
    }

    // A click on a heading sorts the rows by that column, then numbers them anew.
    void headingClickSortsAndRenumbers()
    {
        TFrmSearch f(t->dm);
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        f.show();
        // The click below goes to a position taken from the cell's place on the screen, so the
        // window must be shown and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TAdvGrid *g = child<TAdvGrid>(&f, "DBASG_results");
        // The heading is row 0 of the grid itself, not a separate header widget, so the click goes
        // to the middle of that cell in the viewport.
        auto clickHeading = [g](int col) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, col)).center());
        };
        // Starts at row 1 to leave out the heading.
        auto column = [g](int col) {
            QStringList texts;
            for (int r = 1; r < g->rowCount(); ++r)
                texts << g->cells(col, r);
            return texts;
        };
        QCOMPARE(column(1), (QStringList{"Amy", "Carl", "Hal"}));
        // The search sorted by last name, and the first names happen to rise in the same order.
        // The first click therefore changes nothing to be seen, and only the second one reverses
        // the rows.
        clickHeading(1);  // ascending, as it was
        clickHeading(1);  // then descending
        QCOMPARE(column(1), (QStringList{"Hal", "Carl", "Amy"}));
        // The numbers in column 0 must run from 1 again and not move with the rows they stood in.
        QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
        // Column 0 shows the row number but carries the contact's id as its value. After the sort
        // Hal's id 7 must be in row 1, or work on a row would reach the wrong contact.
        QCOMPARE(g->cellValue(0, 1).toInt(), 7);  // the contact travels with its row
    }

    // One window goes through the whole path: search, results page, each export, print. The steps
    // build on each other, since the exports take the rows found by the first search and the later
    // file count includes the earlier files.
    void windowAndExports()
    {
        TFrmSearch f(t->dm);
        QCOMPARE(f.windowTitle(), QStringLiteral("Search"));
        QCOMPARE(child<QComboBox>(&f, "cb_groupsC")->currentText(), QStringLiteral("All"));
        QCOMPARE(child<QComboBox>(&f, "cb_export")->currentText(), QStringLiteral("Save as webpage (HTML)"));
        QCOMPARE(child<QComboBox>(&f, "cb_items")->currentText(), QStringLiteral("Soap"));
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        QVERIFY(f.resultValid());
        QCOMPARE(child<QTabWidget>(&f, "PageControl")->currentWidget(), child<QWidget>(&f, "ts_results"));
        // cells() takes the column first, then the row; row 0 holds the headings.
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->cells(1, 0), QStringLiteral("First Name"));
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->cells(0, 3), QStringLiteral("3"));
        QCOMPARE(f.resultIds(), (QSet<int>{2, 3, 7}));

        QTemporaryDir dir;
        RecordingUi &ui = t->program.ui();
        const QString html = dir.filePath(QStringLiteral("r"));  // the extension is added
        // The name takes the place of what the user would choose in the save dialog, so no dialog
        // has to be operated. Messages shown to the user are collected in ui.messages in the same
        // way.
        ui.fileNames = {html};
        child<QPushButton>(&f, "bb_export")->click();
        QFile h(html + QStringLiteral(".html"));
        QVERIFY(h.open(QIODevice::ReadOnly));
        QCOMPARE(ui.messages, QStringList{QStringLiteral("3 result(s) saved to %1.html.").arg(html)});
        QVERIFY(h.readAll().contains("<td>SMITHERS</td>"));

        // The index chooses the kind of export: 0 web page, 1 document, 2 workbook, 3 add to a
        // group, 6 labels. The document is RTF text under a .doc name, as the checks on its
        // content show.
        child<QComboBox>(&f, "cb_export")->setCurrentIndex(1);
        ui.fileNames = {dir.filePath(QStringLiteral("r.doc"))};
        child<QPushButton>(&f, "bb_export")->click();
        QFile doc(dir.filePath(QStringLiteral("r.doc")));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QByteArray rtf = doc.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("{\\b Last Name}\\cell"));
        QVERIFY(rtf.contains("SMITHERS\\cell"));

        child<QComboBox>(&f, "cb_export")->setCurrentIndex(2);
        const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
        ui.fileNames = {xlsx};
        child<QPushButton>(&f, "bb_export")->click();
        // Reads the third sheet column from the heading row down. Sheet columns count from 1 and
        // the grid's from 0, so it is grid column 2, the last name, in the order of the result.
        QCOMPARE(ReadWorkbook(xlsx, QStringLiteral("print('|'.join(str(ws.cell(r,3).value) for r in range(1, "
                                                   "ws.max_row+1)))")),
                 QStringLiteral("Last Name|Smith|SMITHERS|Smithson"));

        // A folder that cannot be written: a message, no file, nothing left behind.
        ui.messages.clear();
        // Under /proc no folder can be made, not even by root, so the save fails whoever runs the
        // test.
        ui.fileNames = {QStringLiteral("/proc/none/r.xlsx")};
        child<QPushButton>(&f, "bb_export")->click();
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages[0].startsWith(QStringLiteral("Cannot save the results as \"/proc/none/r.xlsx\".")));
        // The three files are r.html, r.doc and r.xlsx from the exports above. Hidden files are
        // listed too, so a temporary file left in the folder would raise the count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

        // Added to a group twice: each contact once.
        f.pickGroup = [] { return 2; };
        child<QComboBox>(&f, "cb_export")->setCurrentIndex(3);
        ui.messages.clear();
        child<QPushButton>(&f, "bb_export")->click();
        child<QPushButton>(&f, "bb_export")->click();
        // Group 2 was empty before, so its members are just the three results. A second row for a
        // contact would show here as a repeated id.
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id FROM groupmembers WHERE group_id = 2 ORDER BY contact_id")),
                 (QStringList{"2", "3", "7"}));
        const QString group = t->dm.GetGroupName(2);
        // The first export adds all three; the second adds none and says that three were there
        // already. The comparison covers the whole list, so an extra message would fail it too.
        QCOMPARE(ui.messages,
                 (QStringList{QStringLiteral("3 contact(s) added to the group \"%1\".").arg(group),
                              QStringLiteral("0 contact(s) added to the group \"%1\".\n3 contact(s) were in it "
                                             "already.")
                                  .arg(group)}));

        // Print: the page range dialog, then the grid printed.
        ui.printFiles = {dir.filePath(QStringLiteral("p.pdf"))};
        child<QPushButton>(&f, "bb_Print")->click();
        // The page range dialog is opened once and is told that there is one page, so the pages
        // must be counted before it opens.
        QCOMPARE(ui.printPageCounts, QList<int>{1});
        const QString printed = PdfText(dir.filePath(QStringLiteral("p.pdf")));
        QVERIFY(printed.contains(QStringLiteral("Vantorel Search Results")));
        QVERIFY(printed.contains(QStringLiteral("SMITHERS")));
    }

    // Column widths in characters: as wide as the texts where they fit, a long text capped;
    // where they do not, words kept whole and the rest of the room shared.
    void fitColumns_data()
    {
        // The first row of each table holds the headings and counts for the width like the others.
        // A room of 0 means no limit.
        QTest::addColumn<QVector<QStringList>>("rows");
        QTest::addColumn<int>("room");
        QTest::addColumn<QVector<int>>("widths");
        const QVector<QStringList> small{{"Name", "Zip"}, {"Amy", "19901"}};
        // "Name" is wider than "Amy" and sets 4; "19901" sets 5. Together they need 9 of 20, and
        // the room left over is not handed out.
        QTest::newRow("as wide as the texts") << small << 20 << QVector<int>{4, 5};
        QTest::newRow("no limit") << small << 0 << QVector<int>{4, 5};
        QTest::newRow("a long text capped")
            << QVector<QStringList>{{"Address 1", "City"}, {QString(60, QLatin1Char('x')), "Dover"}} << 0
            << QVector<int>{kWidestColumn, 5};
        // The longest words need 8 and 2, which leaves 2 of the 12. The second column already
        // shows its text in full, so both go to the first: 8 + 2 = 10.
        QTest::newRow("words kept whole, the rest shared")
            << QVector<QStringList>{{"a", "b"}, {"aaaa bbbbbbbb", "cc"}} << 12 << QVector<int>{10, 2};
        // The longest words need 10 + 10 with only 10 to share, so each column gets half and its
        // word has to be broken.
        QTest::newRow("not even the words fit")
            << QVector<QStringList>{{"a", "b"}, {"aaaaaaaaaa", "bbbbbbbbbb"}} << 10 << QVector<int>{5, 5};
    }
    void fitColumns()
    {
        QFETCH(QVector<QStringList>, rows);
        QFETCH(int, room);
        QFETCH(QVector<int>, widths);
        ExportTable table;
        table.rows = rows;
        QCOMPARE(FitColumns(table, room), widths);
    }

    // Saved and printed results of a totals search with a long address: the workbook holds
    // the totals as money a sum adds up and the zip codes as text, its columns sized; the
    // document's table fits a Letter page; the printout keeps every word whole.
    void exportsKeepNumbersAndFitThePage()
    {
        const QString street = QString::fromUtf8("Universitätsklinikum Nord, Medizinstraße 1234, Gebäude C, Etage 7");
        // The text is put straight between quotes in the statement, which works because the street
        // has no quote in it. The second address line gives the printout one more column with long
        // words.
        t->exec(QStringLiteral("UPDATE people SET home_addr1 = '%1', home_addr2 = 'Hinterhaus links' WHERE id = 2")
                    .arg(street));
        TFrmSearch f(t->dm);
        f.ShowTransactionPage();
        child<QLineEdit>(&f, "Edit_NumTrans")->setText(QStringLiteral("0"));
        child<QPushButton>(&f, "bb_goT")->click();
        QVERIFY(f.resultValid());
        TAdvGrid *g = child<TAdvGrid>(&f, "DBASG_results");
        // Two bounds: the cap in characters times the average character width, and three quarters
        // of the width of the whole address in the grid's font.
        QVERIFY2(g->columnWidth(3) <= g->fontMetrics().averageCharWidth() * kWidestColumn
                     && g->columnWidth(3) < g->fontMetrics().horizontalAdvance(street) * 3 / 4,
                 "one long address does not widen its column to its whole length");

        QTemporaryDir dir;
        RecordingUi &ui = t->program.ui();
        const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
        child<QComboBox>(&f, "cb_export")->setCurrentIndex(2);
        ui.fileNames = {xlsx};
        child<QPushButton>(&f, "bb_export")->click();
        // For each row the script prints type and value of the zip code, the total as a number,
        // and whether its format has a dollar sign. A total stored as text would print False. The
        // last contact has no zip code, so that cell must be empty. D is the address and G the
        // state, whose heading needs at least 5 characters.
        QCOMPARE(ReadWorkbook(xlsx, QStringLiteral("for r in range(2, ws.max_row+1):\n"
                                                   " z, m = ws.cell(r,8), ws.cell(r,9)\n"
                                                   " print(type(z.value).__name__, z.value, isinstance(m.value, "
                                                   "(int, float)) and float(m.value), '$' in m.number_format)\n"
                                                   "w = ws.column_dimensions\n"
                                                   "print(w['D'].width <= 44, w['D'].width > w['G'].width, "
                                                   "w['G'].width >= 5)"))
                     .split(QLatin1Char('\n')),
                 (QStringList{"str 19901 125.0 True", "str 97301 40.0 True", "str 12180 20.25 True",
                              "NoneType None 500.0 True", "True True True"}));

        child<QComboBox>(&f, "cb_export")->setCurrentIndex(1);
        ui.fileNames = {dir.filePath(QStringLiteral("r.doc"))};
        child<QPushButton>(&f, "bb_export")->click();
        QFile doc(dir.filePath(QStringLiteral("r.doc")));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        int right = 0;
        const QByteArray rtf = doc.readAll();
        // In RTF, \cellx and a number give the right edge of a cell, measured from the left margin
        // in twips, 1440 to the inch. The loop skips the six characters of the word, reads the
        // digits behind it and keeps the largest edge, that is the width of the table.
        for (qsizetype at = rtf.indexOf("\\cellx"); at >= 0; at = rtf.indexOf("\\cellx", at + 1)) {
            qsizetype end = at + 6;
            while (end < rtf.size() && std::isdigit(uchar(rtf[end])))
                ++end;
            right = std::max(right, rtf.mid(at + 6, end - at - 6).toInt());
        }
        // 9360 twips are 6.5 inches, which leaves 2 of a Letter page's 8.5 inches for the margins.
        // The lower bound fails the test when no cell edge was found at all.
        QVERIFY2(right > 0 && right <= 9360, qPrintable(QString::number(right)));

        ui.printFiles = {dir.filePath(QStringLiteral("p.pdf"))};
        child<QPushButton>(&f, "bb_Print")->click();
        const QString printed = PdfText(dir.filePath(QStringLiteral("p.pdf")));
        // A word broken over two lines would not be found in one piece in the text taken from the
        // PDF. The list mixes long words of the address with short cells, which must not be
        // squeezed by the long column.
        for (const char *word :
             {"Universitätsklinikum", "Medizinstraße", "Hinterhaus", "Dover", "Salem", "State", "19901", "$125.00"})
            QVERIFY2(printed.contains(QString::fromUtf8(word)), qPrintable(printed));
    }

    // Enter in the text box runs the search; on the transaction page, its Go.
    void enterRunsGo()
    {
        TFrmSearch f(t->dm);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        QTest::keyClick(child<QLineEdit>(&f, "Edit1"), Qt::Key_Return);
        QVERIFY(f.resultValid());
        QCOMPARE(f.resultIds(), (QSet<int>{2, 3, 7}));
        f.ShowTransactionPage();
        child<QLineEdit>(&f, "Edit_NumTrans")->setText(QStringLiteral("0"));
        QTest::keyClick(child<QLineEdit>(&f, "Edit_NumTrans"), Qt::Key_Enter);
        // A contact search heads column 8 "Phone", so "Total" shows that the second key press ran
        // the totals search and did not leave the old result standing.
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->cells(8, 0), QStringLiteral("Total"));
    }

    // The save dialogs start in the folder a file was last saved in (kept in the
    // preferences), not in the working folder; a name with a folder of its own is kept.
    void fileDialogsStartInTheLastFolder()
    {
        TPrefs prefs;
        // The global Prefs points to fresh preferences for the length of the exports, so no folder
        // saved earlier can affect the first dialog.
        TPrefs *const before = std::exchange(Prefs, &prefs);
        TFrmSearch f(t->dm);
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        RecordingUi &ui = t->program.ui();
        // Three answers for three dialogs. The second is an empty name, as a cancelled dialog
        // gives; the folder remembered from the first must still hold for the third.
        ui.fileNames = {folder + QStringLiteral("/r.html"), QString(), folder + QStringLiteral("/r.pdf")};
        for (int kind : {0, 1, 6}) {
            child<QComboBox>(&f, "cb_export")->setCurrentIndex(kind);
            child<QPushButton>(&f, "bb_export")->click();
        }
        // Put back before the comparisons, because a failing one returns from the function at once
        // and Prefs would go on pointing to an object that is gone.
        Prefs = before;
        // The first default has no folder because none was remembered yet. The later two start in
        // the folder of the first saved file, also for the labels, which have a file name of their
        // own.
        QCOMPARE(ui.fileDefaults,
                 (QStringList{QStringLiteral("VRN Search.html"), folder + QStringLiteral("/VRN Search.doc"),
                              folder + QStringLiteral("/VRN Labels.pdf")}));
        QCOMPARE(prefs.Get(QStringLiteral("LastFolder")), folder);
    }

    // Every saved file holds customer data: readable by the user only, also when it replaces
    // a file others could read; a name that is a symbolic link (another user may lay one in
    // a shared folder) is refused, and neither the link nor what it points to changes.
    void savedFilesAreOwnerOnlyAndNeverFollowLinks_data()
    {
        QTest::addColumn<int>("kind");  // entry of cb_export
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString results = QStringLiteral("Cannot save the results as \"%1\".");
        QTest::newRow("web page") << 0 << "r.html" << results;
        QTest::newRow("document") << 1 << "r.doc" << results;
        QTest::newRow("workbook") << 2 << "r.xlsx" << results;
        QTest::newRow("labels") << 6 << "r.pdf" << QStringLiteral("Cannot save the labels as \"%1\".");
    }
    void savedFilesAreOwnerOnlyAndNeverFollowLinks()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TFrmSearch f(t->dm);
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        child<QComboBox>(&f, "cb_export")->setCurrentIndex(kind);
        QTemporaryDir dir;
        RecordingUi &ui = t->program.ui();
        const QString target = dir.filePath(name);
        // Clears the messages first, so the counts below are those of one save.
        const auto save = [&] {
            ui.messages.clear();
            ui.fileNames = {target};
            child<QPushButton>(&f, "bb_export")->click();
        };

        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The old file can be read by everybody. Writing into it and keeping its permissions would
        // leave the customer data open to others.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        save();
        QCOMPARE(ui.messages.size(), 1);  // each says what was saved
        // The old content was 3 bytes long, so a larger file shows that it was replaced.
        QVERIFY(QFileInfo(target).size() > 3);
        // Qt reports the rights of the current user next to those of the owner, and the former
        // depend on who runs the test. With them masked out, exactly read and write for the owner
        // must remain.
        QCOMPARE(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        const QString victim = dir.filePath(QStringLiteral("victim"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("victim");
        v.close();
        // QFile::link does not replace an existing file, so the one saved above has to go first.
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::link(victim, target));
        save();
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].startsWith(message.arg(target)), qPrintable(ui.messages[0]));
        QVERIFY(ui.messages[0].contains(QStringLiteral("symbolic link")));
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("victim"));
        QCOMPARE(QFileInfo(target).symLinkTarget(), victim);
        // Only the file pointed to and the link itself may be in the folder. Hidden and system
        // entries are listed so that a temporary file or a dangling link would be counted.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    }

    // A workbook never loses a cell without a word: a text longer than a cell holds is cut
    // with a visible mark and the note says so; more rows than a sheet holds are refused.
    void workbookLimits_data()
    {
        QTest::addColumn<qsizetype>("cellChars");
        QTest::addColumn<qsizetype>("rows");
        QTest::addColumn<bool>("written");
        QTest::newRow("a cell as long as a cell holds") << qsizetype(32767) << qsizetype(3) << true;
        QTest::newRow("a cell longer than a cell holds") << qsizetype(40000) << qsizetype(3) << true;
        QTest::newRow("more rows than a sheet holds") << qsizetype(5) << qsizetype(1048577) << false;
    }
    void workbookLimits()
    {
        QFETCH(qsizetype, cellChars);
        QFETCH(qsizetype, rows);
        QFETCH(bool, written);
        ExportTable table;
        // Room for all rows at once, as the last case fills more than a million of them.
        table.rows.reserve(rows);
        table.rows << QStringList{QStringLiteral("Notes"), QStringLiteral("Last Name")};
        table.rows << QStringList{QString(cellChars, QLatin1Char('n')), QStringLiteral("Lee")};
        // The filler rows have one cell where the heading has two, so rows shorter than the
        // heading are covered too.
        while (table.rows.size() < rows)
            table.rows << QStringList{QStringLiteral("x")};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.xlsx"));
        QString error, note;
        QCOMPARE(WriteXlsxTable(path, table, &error, &note), written);
        // A refusal must name the limit and leave no file behind, not even one with the rows that
        // would have fitted.
        if (!written) {
            QVERIFY2(error.contains(QStringLiteral("1,048,576 rows")), qPrintable(error));
            QVERIFY(!QFile::exists(path));
            return;
        }
        const bool cut = cellChars > 32767;
        // The note is filled only when something was cut; a cell of exactly 32767 characters is
        // stored whole and without a note.
        QCOMPARE(note.isEmpty(), !cut);
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                 "v=ws.cell(2,1).value; print(len(v), v[-8:], ws.cell(2,2).value)"),
                  path});
        QVERIFY(py.waitForFinished(30000));
        // The mark is six characters long and counts towards the limit: 32761 letters and the mark
        // make 32767, so the last eight characters are two letters and the mark. "Lee" shows that
        // the neighbouring cell is untouched.
        const QString expected = cut ? QStringLiteral("32767 nn\u2026[cut] Lee") : QStringLiteral("32767 nnnnnnnn Lee");
        QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), expected);
    }

    // A folder another user may write (no sticky bit): the moment a hidden name appears
    // there, that user swaps it for a link to one of the user's files. The writers open
    // their output by name, so that name must never lie in the target's folder: what the
    // link points to stays as it was, and a swapped file is never reported saved.
    void linkSwappedInWhileSaving_data()
    {
        QTest::addColumn<int>("kind");  // entry of cb_export
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");
        QTest::newRow("workbook") << 2 << "r.xlsx" << QStringLiteral("Cannot save the results as \"%1\".");
        QTest::newRow("labels") << 6 << "r.pdf" << QStringLiteral("Cannot save the labels as \"%1\".");
    }
    void linkSwappedInWhileSaving()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, failure);
        TFrmSearch f(t->dm);
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        child<QComboBox>(&f, "cb_export")->setCurrentIndex(kind);
        // The file the link points to lies in a folder of its own, so it is not among the names
        // being swapped.
        QTemporaryDir shared, own;
        // Qt's permission values use one hex digit each for owner, user, group and others, so
        // 0x7777 gives everybody all rights in the folder.
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QString victim = own.filePath(QStringLiteral("victim"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("victim");
        v.close();
        const QString target = shared.filePath(name);
        RecordingUi &ui = t->program.ui();
        {
            // The swapper lives just for this one export; the block ends its life before the
            // results are looked at.
            NameSwapper other(shared.path(), QStringLiteral("."), victim);
            ui.messages.clear();
            ui.fileNames = {target};
            child<QPushButton>(&f, "bb_export")->click();
        }
        QVERIFY(v.open(QIODevice::ReadOnly));
        // Must hold however the race went, whether or not the save succeeded.
        QCOMPARE(v.readAll(), QByteArray("victim"));
        // Either the swap was caught and said, or what was saved is the file written.
        const bool failed = !ui.messages.isEmpty() && ui.messages[0].startsWith(failure.arg(target));
        // Which of the two outcomes occurs depends on timing, so both are allowed. If success was
        // reported, the target must be a real file and well over the six bytes of the other one.
        if (!failed) {
            QVERIFY2(QFileInfo(target).isFile() && !QFileInfo(target).isSymLink(), qPrintable(ui.messages.join(u'|')));
            QVERIFY(QFileInfo(target).size() > 100);
        }
    }

    // Labels replace an existing file only once complete: a failed print leaves it whole.
    void failedLabelsKeepTheOldFile()
    {
        TFrmSearch f(t->dm);
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        child<QComboBox>(&f, "cb_export")->setCurrentIndex(6);
        // Takes the place of the real label printing and reports failure without writing, so the
        // test does not need a printer error.
        f.printLabels = [](QPrinter &, const QVector<QStringList> &) { return false; };
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("labels.pdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("%PDF old labels");
        old.close();
        RecordingUi &ui = t->program.ui();
        ui.fileNames = {target};
        child<QPushButton>(&f, "bb_export")->click();
        QCOMPARE(ui.messages, QStringList{QStringLiteral("Cannot save the labels as \"%1\".").arg(target)});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("%PDF old labels"));
        // Hidden files are listed as well, so an unfinished labels file left beside the old one
        // would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"labels.pdf"});
    }

    void transactionPage()
    {
        TFrmSearch f(t->dm);
        f.ShowTransactionPage();
        // The two check boxes work like radio buttons: ticking one clears the other, and only the
        // inputs of the ticked one are enabled. The page opens with the search by amounts.
        QVERIFY(child<QCheckBox>(&f, "cb_t1")->isChecked() && child<QLineEdit>(&f, "Edit_NumTrans")->isEnabled()
                && !child<QComboBox>(&f, "cb_items")->isEnabled());
        child<QCheckBox>(&f, "cb_t2")->click();
        QVERIFY(!child<QCheckBox>(&f, "cb_t1")->isChecked() && !child<QLineEdit>(&f, "Edit_NumTrans")->isEnabled()
                && child<QComboBox>(&f, "cb_items")->isEnabled());
        child<QCheckBox>(&f, "cb_t1")->click();
        // Letters are refused with a beep; 1,000 becomes 1000 on leaving.
        RecordingUi &ui = t->program.ui();
        child<QLineEdit>(&f, "Edit_NumTrans")->clear();
        // Real key presses are needed here, since they pass through the box's checks one at a
        // time. The comma is accepted while typing; only the letter causes a beep.
        QTest::keyClicks(child<QLineEdit>(&f, "Edit_NumTrans"), QStringLiteral("1a,000"));
        QCOMPARE(child<QLineEdit>(&f, "Edit_NumTrans")->text(), QStringLiteral("1,000"));
        QCOMPARE(ui.beeps, 1);
        child<QLineEdit>(&f, "Edit_NumTrans")->setText(QStringLiteral("0"));
        child<QPushButton>(&f, "bb_goT")->click();
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->cells(8, 0), QStringLiteral("Total"));
        // Four rows against three in totalsSearch: the page searches all groups and so includes a
        // contact with orders who is not in group 1.
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->dataRowCount(), 4);

        // A failing search: no message, no change of page, the result no longer valid.
        f.ShowTransactionPage();
        // With the number box empty SearchTotals fails, as totalsSearch checks on its last line.
        // The window must then stay on its page and mark the old result as not valid.
        child<QLineEdit>(&f, "Edit_NumTrans")->clear();
        child<QPushButton>(&f, "bb_goT")->click();
        QVERIFY(!f.resultValid());
        QCOMPARE(child<QTabWidget>(&f, "PageControl")->currentWidget(), child<QWidget>(&f, "ts_transactions"));

        t->exec(QStringLiteral("DELETE FROM orders"));
        child<QPushButton>(&f, "bb_goT")->click();
        // The number box is still empty here, yet the message comes, so a database without orders
        // is reported whatever was typed. As the whole list is compared, it also proves that the
        // failing search before gave no message.
        QCOMPARE(ui.messages, QStringList{"There are no transactions in the database"});
    }

    void mailingLabels()
    {
        // With the same last name the two first names are joined before it; with different ones,
        // as in the next case, both full names are written out.
        QCOMPARE(LabelOf("Amy", "Smith", "Bob", "Smith", "1 Oak St", "", "Dover", "DE", "19901"),
                 (QStringList{"Amy & Bob Smith", "1 Oak St", "Dover, DE  19901"}));
        // Without state and zip code the city stands alone, with no comma or blanks after it.
        QCOMPARE(LabelOf("Dee", "Jones", "Ed", "Ray", "4 Bay Rd", "Apt 2", "Lee", "", ""),
                 (QStringList{"Dee Jones & Ed Ray", "4 Bay Rd", "Apt 2", "Lee"}));
        // No street means no label: the empty list tells the caller to skip the contact and count
        // it.
        QVERIFY(LabelOf("Hal", "Smithson", "", "", "", "", "Erie", "PA", "").isEmpty());

        // 32 contacts with an address and 4 without: two pages, the skipped ones counted.
        QString sql = QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, home_addr1, home_city) VALUES ");
        QStringList values;
        // The first arg() replaces every %1 in the row, the second the %2. Ids 100 to 131 get a
        // street; 132 to 135 get an empty text, which must count as no address.
        for (int i = 100; i < 136; ++i)
            values << QStringLiteral("(%1, 'P%1', 'L%1', '%2', 'Town')")
                          .arg(i)
                          .arg(i < 132 ? QStringLiteral("%1 Main St").arg(i) : QString());
        t->exec(sql + values.join(QLatin1Char(','))
                + QStringLiteral(
                    "; INSERT INTO people_x (people_id, isPrimary) SELECT id, 1 FROM people WHERE id >= 100;"
                    "INSERT INTO groupmembers (group_id, contact_id) SELECT 2, id FROM people WHERE id >= 100"));
        TFrmSearch f(t->dm);
        // The entry is looked up by the group id stored with it, because an entry's position in
        // the box need not equal the id.
        child<QComboBox>(&f, "cb_groupsC")->setCurrentIndex(child<QComboBox>(&f, "cb_groupsC")->findData(2));
        child<QPushButton>(&f, "bb_goC")->click();
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->dataRowCount(), 36);
        QTemporaryDir dir;
        RecordingUi &ui = t->program.ui();
        child<QComboBox>(&f, "cb_export")->setCurrentIndex(6);
        ui.fileNames = {dir.filePath(QStringLiteral("labels.pdf"))};
        child<QPushButton>(&f, "bb_export")->click();
        // Labels and skipped contacts must add up to the 36 results, so that no contact is dropped
        // without the user being told.
        QCOMPARE(ui.messages, QStringList{"32 label(s) saved.\n4 contact(s) without a home address were skipped."});
        const QString text = PdfText(dir.filePath(QStringLiteral("labels.pdf")));
        QVERIFY(text.contains(QStringLiteral("P100 L100")));
        // The first and the last label are both looked for, so the second page must hold its
        // labels too; P132 is the first contact that must be missing.
        QVERIFY(text.contains(QStringLiteral("131 Main St")));
        QVERIFY(!text.contains(QStringLiteral("P132")));
        // The text of a PDF has a form feed at the end of each page, so two of them mean two
        // pages.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);  // two pages
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"labels.pdf"});
    }
};

// The macro writes a main() with the application object that the windows need. The moc file is
// included below because the class with Q_OBJECT is declared in a .cpp file, so its generated code
// has to be compiled along with it.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"

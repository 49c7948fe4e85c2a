// The order and the streaming of search results: stored sort keys, pages of any size, a
// result shown a slice at a time, and what stops or completes a search still reading.
#include "app/AdvGrid.h"
#include "search/FrmSearchUnit.h"
#include "tests/search/SearchFixture.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestSearchStream : public QObject, SearchFixture {
    Q_OBJECT

    // Reads a statement with a rest to its end a row at a time, in pages of pageRows rows (its
    // rest's too), turning to the rest only once streamRows rows were read. False when a read
    // fails.
    static bool readInPages(const SearchStatement &statement, int pageRows, int streamRows, SearchResult &r)
    {
        SearchStatement s = statement;
        s.pageRows = pageRows;
        s.rest = std::make_shared<SearchStatement>(*s.rest);
        s.rest->pageRows = pageRows;
        SearchCursor cursor;
        if (!cursor.start(s, r))
            return false;
        cursor.setStreamRows(streamRows);
        while (!cursor.atEnd())
            if (!cursor.read(r, 1))
                return false;
        return true;
    }

private Q_SLOTS:
    void init() { makeFixture(); }
    void cleanup() { t.reset(); }

    // Ordered by last name, the rows come from the group's stored name keys: the same order as
    // the name collation gives (accents, letter case, equal last names by first name), a
    // renamed contact in its new place, and a contact listed twice in the group once.
    void lastNameOrderFromTheStoredKeys_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::newRow("ascending") << false;
        QTest::newRow("descending") << true;
    }
    void lastNameOrderFromTheStoredKeys()
    {
        QFETCH(bool, descending);
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (30, 'Zed', 'smith'), (31, 'Ann', 'Smith'), "
            "(32, 'Éva', 'Émile'), (33, 'Bob', 'Emile'), (34, 'Al', 'Zulu'), (35, 'Cy', NULL);"
            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (30, 30, 1), (31, 31, 1), (32, 32, 1), (33, 33, "
            "1), "
            "(34, 34, 1), (35, 35, 1);"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 30), (0, 31), (0, 32), (0, 33), (0, 34), (0, "
            "35), "
            "(0, 33)"));
        SearchResult before;  // computes every key
        QVERIFY(SearchContacts(0, field(QStringLiteral("First Name")), QString(), field(QStringLiteral("Last Name")),
                               descending, before));
        t->exec(QStringLiteral("UPDATE people SET c1_lname = 'Adams' WHERE id = 34"));  // its key is now pending
        SearchResult r;
        QVERIFY(SearchContacts(0, field(QStringLiteral("First Name")), QString(), field(QStringLiteral("Last Name")),
                               descending, r));
        const QString direction = descending ? QStringLiteral(" DESC") : QString();
        QStringList expected = t->rows(
            QStringLiteral("SELECT p.id FROM people p JOIN people_x x ON x.people_id = p.id AND x.isPrimary = 1 "
                           "WHERE p.c1_fname IS NOT NULL ORDER BY p.c1_lname COLLATE NAMEORDER%1, "
                           "p.c1_fname COLLATE NAMEORDER%1, p.id%1")
                .arg(direction));
        QStringList got;
        for (int id : r.ids)
            got << QString::number(id);
        QCOMPARE(got, expected);
        QCOMPARE(got.count(QStringLiteral("33")), 1);
    }

    // Ordered by last name, the rows after the first pages are gathered in contact order with
    // a name key made as they are read: they end in the order of the keys the memberships
    // store, with the rows of the first pages neither lost nor listed again, whatever the
    // names hold (NULL, trailing blanks, accents, bytes that are not UTF-8, a blob, a NUL).
    void lastNameRestInTheStoredOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("descending");
        QTest::newRow("every first name") << "First Name"
                                          << "" << false;
        QTest::newRow("every first name, descending") << "First Name"
                                                      << "" << true;
        QTest::newRow("every last name") << "Last Name"
                                         << "" << false;
        QTest::newRow("last names with an s, descending") << "Last Name"
                                                          << "s" << true;
    }
    void lastNameRestInTheStoredOrder()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, descending);
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (30, 'Zed', 'Smith'), (31, 'Ann', 'smith'), "
            "(32, 'Ann', 'Smith  '), (33, 'Cy', NULL), (34, NULL, 'Lane'), (35, '', ''), (36, 'Éva', 'Émile'), "
            "(37, 'Bob', 'Emile'), (38, 'Di', CAST(x'4BC3' AS TEXT)), (39, 'Ed', CAST('Hale' AS BLOB)), "
            "(40, 'Flo', CAST(x'530053' AS TEXT)), (41, 'Gil', 'Zoe\u0308'), (42, 'Hy', 'Zoë'), "
            "(43, 'Ida', CAST(x'4BEDA080C0AF' AS TEXT)), (44, 'Jo', CAST(x'4BEFBFBD' AS TEXT));"
            "INSERT INTO people_x (people_id, isPrimary) SELECT id, 1 FROM people WHERE id >= 30;"
            "INSERT INTO groupmembers (group_id, contact_id) SELECT 0, id FROM people WHERE id >= 30;"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 31), (0, 36)"));
        SearchStatement statement;
        QVERIFY(ContactSearchStatement(0, this->field(field), text, this->field(QStringLiteral("Last Name")),
                                       descending, statement));
        QVERIFY(statement.rest);
        // The stored order: the first statement alone, in one page.
        SearchStatement stored = statement;
        stored.pageRows = 0;
        stored.rest.reset();
        SearchCursor cursor;
        SearchResult expected;
        QVERIFY(cursor.start(stored, expected) && cursor.readAll(expected));
        QVERIFY(expected.ids.size() >= 6);
        for (int pageRows : {1, 2, 3}) {
            for (int streamRows : {0, 1, 4}) {
                SearchResult r;
                QVERIFY(readInPages(statement, pageRows, streamRows, r));
                const QString where = QStringLiteral("pages of %1, streaming %2").arg(pageRows).arg(streamRows);
                QVERIFY2(r.ids == expected.ids, qPrintable(where));
                QVERIFY2(r.rows == expected.rows, qPrintable(where));
            }
        }
    }

    // A paged search reads the same rows in the same order whatever the page size: pages end
    // inside a run of equal names, between a contact's two memberships, and inside a
    // contact's orders.
    void pagesReadTheWholeResult_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"last name", "last name descending", "total", "count"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void pagesReadTheWholeResult()
    {
        QFETCH(QString, kind);
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (30, 'Zed', 'Smith'), (31, 'Ann', 'Smith'), "
            "(32, 'Ann', 'Smith');"
            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (30, 30, 1), (31, 31, 1), (32, 32, 1);"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 30), (0, 31), (0, 31), (0, 32), (0, 32);"
            "INSERT INTO orders (id, contact_id, date, invoice, total) VALUES (30, 30, '2026-01-01', 'g', 5), "
            "(31, 30, '2026-01-02', 'h', 6), (32, 31, '2026-01-03', 'i', 7), (33, 30, '2026-01-04', 'j', 8)"));
        SearchStatement statement;
        if (kind.startsWith(QLatin1String("last name")))
            QVERIFY(ContactSearchStatement(0, field(QStringLiteral("Last Name")), QString(),
                                           field(QStringLiteral("Last Name")),
                                           kind.endsWith(QLatin1String("descending")), statement));
        else
            QVERIFY(TotalsSearchStatement(0, kind == QLatin1String("total") ? AmountKind::Total : AmountKind::Count,
                                          true, QStringLiteral("0"), statement));
        QVERIFY(statement.pageRows > 0);
        auto readWith = [&](int pageRows) {
            SearchStatement s = statement;
            s.pageRows = pageRows;
            if (s.rest) {
                s.rest = std::make_shared<SearchStatement>(*s.rest);
                s.rest->pageRows = pageRows;
            }
            SearchCursor cursor;
            SearchResult r;
            [&] { QVERIFY(cursor.start(s, r) && cursor.readAll(r)); }();
            return r;
        };
        const SearchResult whole = readWith(0);
        QVERIFY(whole.rows.size() >= 4);
        for (int pageRows : {1, 2, 3, 5}) {
            const SearchResult paged = readWith(pageRows);
            QCOMPARE(paged.ids, whole.ids);
            QCOMPARE(paged.rows, whole.rows);
        }
        // Each contact once, the orders of a contact in one amount.
        QCOMPARE(QSet<int>(whole.ids.begin(), whole.ids.end()).size(), whole.ids.size());
    }

    // Ordered by another field, the rows stream from that field's stored keys, page by page and
    // then from the rest sorted at the end, in the order a sort of the whole result in the name
    // collation gives: NULL, letter case, accents, other scripts and blobs; rows of equal
    // values in profile row order in both directions; a contact with two primary profiles
    // twice; a changed value in its new place.
    void otherOrdersStreamAsTheWholeSort_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("text");
        QTest::newRow("city") << "City" << false << 0 << "";
        QTest::newRow("city descending") << "City" << true << 0 << "";
        QTest::newRow("city, last names with an a") << "City" << false << 0 << "a";
        QTest::newRow("city descending, within a group") << "City" << true << 1 << "";
        QTest::newRow("hobby (a profile field)") << "Hobby" << false << 0 << "";
        QTest::newRow("hobby descending") << "Hobby" << true << 0 << "";
    }
    void otherOrdersStreamAsTheWholeSort()
    {
        QFETCH(QString, order);
        QFETCH(bool, descending);
        QFETCH(int, group);
        QFETCH(QString, text);
        // Profile rows numbered against the contacts' order, so that ties show which one counts.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, home_city) VALUES (40, 'A', 'Lane', 'Salem'), "
            "(41, 'B', 'Park', 'SALEM'), (42, 'C', 'Hale', 'salem'), (43, 'D', 'Moss', NULL), (44, 'E', 'Reed', ''), "
            "(45, 'F', 'Vale', 'Élodie'), (46, 'G', 'Ward', 'Elodie'), (47, 'H', 'Yates', 'Zoë'), "
            "(48, 'I', 'Abel', 'Zoe\u0308'), (49, 'J', 'Cole', 'Łódź'), (50, 'K', 'Dean', '王'), "
            "(51, 'L', 'Fahey', 'Dover'), (52, 'M', 'Gray', 'salem '), (53, 'N', 'Hart', CAST('Salem' AS BLOB));"
            "INSERT INTO people_x (id, people_id, isPrimary, hobby1) VALUES (65, 40, 1, 'Golf'), (58, 40, 0, 'Chess'), "
            "(61, 41, 1, 'golf'), (63, 42, 1, NULL), (60, 43, 1, 'Ski'), (62, 44, 1, ''), (64, 45, 1, 'Évasion'), "
            "(66, 46, 1, 'evasion'), (67, 47, 1, 'GOLF'), (68, 48, 1, NULL), (69, 49, 1, 'Ski'), (70, 50, 1, '象棋'), "
            "(71, 51, 1, 'Golf'), (59, 51, 1, 'Zither'), (72, 52, 1, 'Golf'), (73, 53, 1, 'golf');"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 40), (0, 41), (0, 42), (0, 43), (0, 44), "
            "(0, 45), (0, 46), (0, 47), (0, 48), (0, 49), (0, 50), (0, 51), (0, 52), (0, 53), (1, 41), (1, 40), "
            "(1, 43), (1, 48), (1, 47), (1, 53)"));
        const QString direction = descending ? QStringLiteral(" DESC") : QString();
        // The whole result sorted at once, as the search read it before it kept stored keys.
        const auto wholeSort = [&] {
            return t->rows(
                QStringLiteral("SELECT people.id FROM people JOIN people_x ON people_x.people_id = people.id "
                               "AND people_x.isPrimary = 1 WHERE EXISTS (SELECT 1 FROM groupmembers WHERE "
                               "group_id = %1 AND contact_id = people.id) AND FOLDCASE(people.c1_lname) "
                               "LIKE FOLDCASE('%%2%') ORDER BY %3 COLLATE NAMEORDER%4")
                    .arg(group)
                    .arg(text, field(order).column, direction));
        };
        const auto compareReads = [&] {
            const QStringList expected = wholeSort();
            QVERIFY(expected.size() >= 4);
            SearchStatement statement;
            QVERIFY(ContactSearchStatement(group, field(QStringLiteral("Last Name")), text, field(order), descending,
                                           statement));
            QVERIFY(statement.pageRows > 0 && statement.rest);
            for (int pageRows : {1, 2, 3, 128}) {
                for (int streamRows : {0, 1, 4}) {
                    SearchResult r;
                    QVERIFY(readInPages(statement, pageRows, streamRows, r));
                    QStringList got;
                    for (int id : std::as_const(r.ids))
                        got << QString::number(id);
                    QVERIFY2(got == expected,
                             qPrintable(QStringLiteral("pages of %1, streaming %2: %3 instead of %4")
                                            .arg(pageRows)
                                            .arg(streamRows)
                                            .arg(got.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')))));
                    QCOMPARE(r.rows.size(), r.ids.size());
                    QCOMPARE(r.rows.value(0).size(), 9);
                }
            }
        };
        compareReads();
        if (QTest::currentTestFailed())
            return;
        // Changed values, of a contact and of a profile row, and a profile made primary.
        t->exec(QStringLiteral("UPDATE people SET home_city = 'Aaron' WHERE id = 49;"
                               "UPDATE people_x SET hobby1 = 'Abacus' WHERE id = 70;"
                               "UPDATE people_x SET isPrimary = 1 WHERE id = 58"));
        compareReads();
    }

    // A search shown a slice at a time ends with the grid of the whole result: the same rows in
    // the same order, numbered 1 to n, each with its contact; for every kind of search.
    void streamedResultEqualsTheWholeResult_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"last name", "last name descending", "by city", "total", "average", "count", "item", "due"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void streamedResultEqualsTheWholeResult()
    {
        QFETCH(QString, kind);
        TFrmSearch f(t->dm);
        f.firstSliceRows = 1;
        f.sliceRows = 1;
        f.pageRows = 1;
        SearchResult whole;
        QPushButton *go = child<QPushButton>(&f, "bb_goT");
        if (kind.startsWith(QLatin1String("last name")) || kind == QLatin1String("by city")) {
            const bool descending = kind.endsWith(QLatin1String("descending"));
            const QString order =
                kind == QLatin1String("by city") ? QStringLiteral("City") : QStringLiteral("Last Name");
            child<QComboBox>(&f, "cb_OrganizeC")
                ->setCurrentIndex(child<QComboBox>(&f, "cb_OrganizeC")->findText(order));
            child<QComboBox>(&f, "cb_ascendingC")->setCurrentIndex(descending ? 1 : 0);
            QVERIFY(SearchContacts(0, field(QStringLiteral("Last Name")), QString(), field(order), descending, whole));
            go = child<QPushButton>(&f, "bb_goC");
        } else if (kind == QLatin1String("item")) {
            f.ShowTransactionPage();
            child<QCheckBox>(&f, "cb_t2")->click();
            child<QComboBox>(&f, "cb_days")->setCurrentText(QStringLiteral("365"));
            QVERIFY(SearchItemBuyers(0, 1, 365, whole));
        } else if (kind == QLatin1String("due")) {
            f.ShowTransactionPage();
            child<QCheckBox>(&f, "cb_t3")->click();
            child<QDateEdit>(&f, "DE_dueBefore")->setDate(QDate(2026, 12, 31));
            QVERIFY(SearchDueToRepurchase(0, 0, QDate(2026, 12, 31), whole));
        } else {
            f.ShowTransactionPage();
            const AmountKind amount = kind == QLatin1String("total")     ? AmountKind::Total
                                      : kind == QLatin1String("average") ? AmountKind::Average
                                                                         : AmountKind::Count;
            child<QComboBox>(&f, "cb_TransType")->setCurrentIndex(int(amount));
            QVERIFY(SearchTotals(0, amount, true, QStringLiteral("0"), whole));
        }
        QVERIFY(whole.rows.size() >= 2);
        go->click();
        QVERIFY(f.resultValid());
        QVERIFY(f.searching());
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->rowCount(), 2);  // the first row shown, the rest to come
        QTRY_VERIFY(!f.searching());
        TAdvGrid *g = child<TAdvGrid>(&f, "DBASG_results");
        QCOMPARE(g->rowCount(), int(whole.rows.size()) + 1);
        QCOMPARE(g->colCount(), int(whole.headers.size()));
        for (int c = 0; c < g->colCount(); ++c)
            QCOMPARE(g->cells(c, 0), whole.headers[c]);
        for (int r = 1; r < g->rowCount(); ++r) {
            QCOMPARE(g->cells(0, r), QString::number(r));
            QCOMPARE(g->cellValue(0, r).toInt(), whole.ids[r - 1]);
            for (int c = 1; c < g->colCount(); ++c)
                QCOMPARE(g->cells(c, r), whole.rows[r - 1][c]);
        }
        QCOMPARE(f.resultIds(), QSet<int>(whole.ids.begin(), whole.ids.end()));
        QVERIFY(f.resultValid());
    }

    // Whatever needs the whole result reads the rest of a running search first: its ids, a
    // click on a heading (every row sorted), saving.
    void wholeResultReadBeforeSortingOrSaving()
    {
        TFrmSearch f(t->dm);
        f.firstSliceRows = 1;
        f.sliceRows = 1;
        f.pageRows = 1;
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        QVERIFY(f.searching());
        QCOMPARE(f.resultIds(), (QSet<int>{2, 3, 7}));
        QVERIFY(!f.searching());

        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        child<QPushButton>(&f, "bb_goC")->click();
        TAdvGrid *g = child<TAdvGrid>(&f, "DBASG_results");
        QVERIFY(f.searching());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
        QStringList names, numbers;
        for (int r = 1; r < g->rowCount(); ++r) {
            names << g->cells(1, r);
            numbers << g->cells(0, r);
        }
        QCOMPARE(names, (QStringList{"Hal", "Carl", "Amy"}));
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));

        child<QPushButton>(&f, "bb_goC")->click();
        QVERIFY(f.searching());
        QTemporaryDir dir;
        t->program.ui().fileNames = {dir.filePath(QStringLiteral("r.html"))};
        child<QPushButton>(&f, "bb_export")->click();
        QFile h(dir.filePath(QStringLiteral("r.html")));
        QVERIFY(h.open(QIODevice::ReadOnly));
        const QByteArray html = h.readAll();
        for (const char *name : {"<td>Smith</td>", "<td>SMITHERS</td>", "<td>Smithson</td>"})
            QVERIFY2(html.contains(name), name);
    }

    // Once a search ends, its columns fit every row, not only those of the first screen.
    void columnsFitRowsReadLater()
    {
        TFrmSearch eager(t->dm), sliced(t->dm);
        sliced.firstSliceRows = 1;
        sliced.sliceRows = 1;
        sliced.pageRows = 1;
        child<QPushButton>(&eager, "bb_goC")->click();
        QVERIFY(!eager.searching());
        child<QPushButton>(&sliced, "bb_goC")->click();
        QTRY_VERIFY(!sliced.searching());
        for (int c = 0; c < child<TAdvGrid>(&eager, "DBASG_results")->colCount(); ++c)
            QVERIFY2(child<TAdvGrid>(&sliced, "DBASG_results")->columnWidth(c)
                         >= child<TAdvGrid>(&eager, "DBASG_results")->columnWidth(c),
                     qPrintable(child<TAdvGrid>(&eager, "DBASG_results")->cells(c, 0)));

        // A result read whole at Go is first fitted to its first screen (here one row); the
        // rows after it are fitted right after, here the widest first name, last in the order.
        t->exec(
            QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname) VALUES (40, 'Bartholomew-Maximilian', 'Zahn');"
                           "INSERT INTO people_x (id, people_id, isPrimary) VALUES (40, 40, 1);"
                           "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 40);"));
        TFrmSearch whole(t->dm), oneScreenRow(t->dm);
        oneScreenRow.firstSliceRows = 1;
        child<QPushButton>(&whole, "bb_goC")->click();
        child<QPushButton>(&oneScreenRow, "bb_goC")->click();
        QVERIFY(!oneScreenRow.searching());
        QCOMPARE(child<TAdvGrid>(&oneScreenRow, "DBASG_results")->rowCount(),
                 child<TAdvGrid>(&whole, "DBASG_results")->rowCount());
        QVERIFY(child<TAdvGrid>(&oneScreenRow, "DBASG_results")->columnWidth(1)
                < child<TAdvGrid>(&whole, "DBASG_results")->columnWidth(1));
        for (int c = 0; c < child<TAdvGrid>(&whole, "DBASG_results")->colCount(); ++c)
            QTRY_VERIFY2(child<TAdvGrid>(&oneScreenRow, "DBASG_results")->columnWidth(c)
                             >= child<TAdvGrid>(&whole, "DBASG_results")->columnWidth(c),
                         qPrintable(child<TAdvGrid>(&whole, "DBASG_results")->cells(c, 0)));
    }

    // A new search, or closing the window, stops the search still reading: none of its rows
    // come later, and its statement no longer holds the database for other writers.
    void secondSearchOrClosingStopsTheFirst()
    {
        TFrmSearch f(t->dm);
        f.firstSliceRows = 1;
        f.sliceRows = 1;
        f.pageRows = 1;
        child<QPushButton>(&f, "bb_goC")->click();  // every contact: five rows, the first shown
        QVERIFY(f.searching());
        child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("smi"));
        child<QPushButton>(&f, "bb_goC")->click();
        QTRY_VERIFY(!f.searching());
        QTest::qWait(20);
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->rowCount(), 4);
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->cells(2, 1), QStringLiteral("Smith"));
        QCOMPARE(f.resultIds(), (QSet<int>{2, 3, 7}));

        child<QLineEdit>(&f, "Edit1")->clear();
        child<QPushButton>(&f, "bb_goC")->click();
        QVERIFY(f.searching());
        child<QPushButton>(&f, "bb_closeR")->click();
        QVERIFY(!f.searching());
        const int rows = child<TAdvGrid>(&f, "DBASG_results")->rowCount();
        QTest::qWait(20);
        QCOMPARE(child<TAdvGrid>(&f, "DBASG_results")->rowCount(), rows);
        Connection other;
        other.open(t->program.databasePath());
        other.run(QStringLiteral("UPDATE people SET c1_fname = 'Ann' WHERE id = 2"));
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname FROM people WHERE id = 2")), QStringList{"Ann"});
    }
};

QTEST_MAIN(TestSearchStream)
#include "tst_searchstream.moc"

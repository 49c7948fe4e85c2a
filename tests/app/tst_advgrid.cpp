// The shared grid: cells addressed (col, row) below a fixed heading row, hidden values and
// images carried through sorting, check boxes, editors, clearing and HTML output.
#include "app/AdvGrid.h"

#include <QComboBox>
#include <QMap>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <utility>

class TstAdvGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellsValuesAndClearing();
    void sortKeepsRowsTogether_data();
    void sortKeepsRowsTogether();
    void checkBoxesAndEditors();
    void clickOnACheckBoxTogglesIt();
    void htmlIsEscaped();
    void cellColourReplacesTheBand();
    void emptyListShowsNoBand();
    void narrowColumnsKeepTheirWidth();
    void rowSourceWritesRowsAsTheyAreRead();
    void writtenRowsStayFarApart_data();
    void writtenRowsStayFarApart();
    void sortReadsRowsTheSourceLeftEmpty();
    void appendedSourceRowsLeaveWrittenOnesAlone();
    void clearedGridTakesNewRowsAndSources();
    void sourceReplacedWhileWritingGetsOnlyItsRows();
};

namespace {
// A row source that writes "r<row>" and the row as the hidden value, and counts each row
// it is asked for.
struct CountingSource {
    TAdvGrid &grid;
    QMap<int, int> asked;  // row -> times written
    std::function<void(int, int)> fill()
    {
        return [this](int first, int last) {
            for (int r = first; r < last; ++r) {
                ++asked[r];
                grid.setCells(0, r, QStringLiteral("r%1").arg(r));
                grid.setCellValue(1, r, r);
            }
        };
    }
    bool eachOnce() const
    {
        return std::all_of(asked.cbegin(), asked.cend(), [](int n) { return n == 1; });
    }
};
}  // namespace

// Rows written far apart, on both sides of the store's page edges, keep what they hold
// through column changes, and a row cut off by shrinking the grid comes back empty.
void TstAdvGrid::writtenRowsStayFarApart_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("first data row") << QList<int>{1};
    QTest::newRow("either side of a page edge") << QList<int>{63, 64};
    QTest::newRow("a page's last and the next two") << QList<int>{127, 128, 129};
    QTest::newRow("far apart") << QList<int>{1, 50000, 99999};
}

void TstAdvGrid::writtenRowsStayFarApart()
{
    QFETCH(QList<int>, rows);
    TAdvGrid g;
    g.setColRow(3, 100000);
    g.setCells(0, 0, "heading");
    for (int r : rows) {
        g.setCells(0, r, QStringLiteral("r%1").arg(r));
        g.setCellValue(2, r, r);
    }
    g.setColumnCount(4);
    g.setColumnAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    for (int r : rows) {
        QCOMPARE(g.cells(0, r), QStringLiteral("r%1").arg(r));
        QCOMPARE(g.cellValue(2, r).toInt(), r);
        QCOMPARE(g.model()->index(r, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        for (int n : {r - 1, r + 1})
            if (!rows.contains(n) && n > 0)
                QCOMPARE(g.cells(0, n), QString());
    }
    QCOMPARE(g.cells(0, 0), QString("heading"));

    const int last = rows.last();
    g.setRowCount(last);  // the last written row goes
    g.setRowCount(last + 2);
    QCOMPARE(g.cells(0, last), QString());
    QVERIFY(!g.cellValue(2, last).isValid());
    if (rows.size() > 1)
        QCOMPARE(g.cells(0, rows.first()), QStringLiteral("r%1").arg(rows.first()));
}

// Sorting writes the rows not read yet, once each; rows the source left empty sort as empty
// text, and every hidden value stays with its row.
void TstAdvGrid::sortReadsRowsTheSourceLeftEmpty()
{
    TAdvGrid g;
    g.setColRow(2, 1);
    g.setColumnSort(0, TAdvGrid::SortNumber);
    QMap<int, int> asked;
    const int rows = 150;
    g.setRowSource(rows, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            ++asked[r];
            if (r % 3 == 0)
                continue;  // nothing to show in this row
            g.setCells(0, r, QString::number(1000 - r));
            g.setCellValue(1, r, r);
        }
    });
    QCOMPARE(g.cells(0, 140), QString::number(860));  // one page read before the sort
    g.sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(asked.size(), rows);
    QVERIFY(std::all_of(asked.cbegin(), asked.cend(), [](int n) { return n == 1; }));
    QCOMPARE(g.rowCount(), rows + 1);
    const int empty = rows / 3;
    for (int r = 1; r <= rows; ++r) {
        if (r <= empty) {
            QCOMPARE(g.cells(0, r), QString());
            QVERIFY(!g.cellValue(1, r).isValid());
        } else {
            const int was = g.cellValue(1, r).toInt();
            QCOMPARE(g.cells(0, r), QString::number(1000 - was));
            if (r > empty + 1)
                QVERIFY(g.cells(0, r).toInt() > g.cells(0, r - 1).toInt());
        }
    }
    g.sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(g.cells(0, 1), QString::number(999));
    QCOMPARE(g.cells(0, rows), QString());
}

// Rows added to a source that has written some already are written by it when read, once;
// the rows written before, and what was typed over them, stay as they are.
void TstAdvGrid::appendedSourceRowsLeaveWrittenOnesAlone()
{
    TAdvGrid g;
    g.setColRow(2, 1);
    CountingSource source{g, {}};
    g.setRowSource(0, source.fill());
    g.addSourceRows(10);
    QCOMPARE(g.cells(0, 5), QString("r5"));
    g.setCells(0, 3, "typed");
    g.addSourceRows(100);  // rows 11 to 110: the rest of the first page and the second
    QCOMPARE(g.rowCount(), 111);
    QCOMPARE(g.cells(0, 11), QString("r11"));
    QCOMPARE(g.cells(0, 3), QString("typed"));
    QCOMPARE(g.cells(0, 110), QString("r110"));
    QCOMPARE(g.cellValue(1, 64).toInt(), 64);
    QCOMPARE(source.asked.size(), 110);
    QVERIFY(source.eachOnce());

    // Without a source, added rows are simply empty.
    g.clearRows();
    g.addSourceRows(5);
    QCOMPARE(g.cells(0, 113), QString());
    QCOMPARE(source.asked.size(), 110);
}

// Emptying ends the source; the same grid then takes typed rows and a new source as a new
// grid would.
void TstAdvGrid::clearedGridTakesNewRowsAndSources()
{
    TAdvGrid g;
    g.setColRow(2, 1);
    g.setCells(0, 0, "heading");
    CountingSource first{g, {}};
    g.setRowSource(200, first.fill());
    QCOMPARE(g.cells(0, 150), QString("r150"));
    g.clearRows();
    QCOMPARE(g.rowCount(), 201);
    for (int r : {1, 64, 150, 200})
        QCOMPARE(g.cells(0, r), QString());
    QCOMPARE(first.asked.size(), 64);  // the one page read, and nothing since
    g.setCells(0, 199, "x");
    QCOMPARE(g.cells(0, 199), QString("x"));

    CountingSource second{g, {}};
    g.setRowSource(70, second.fill());
    QCOMPARE(g.rowCount(), 71);
    QCOMPARE(g.cells(0, 0), QString("heading"));
    QCOMPARE(g.cells(0, 70), QString("r70"));
    QCOMPARE(g.cells(0, 1), QString("r1"));
    QCOMPARE(first.asked.size(), 64);
    QCOMPARE(second.asked.size(), 70);
    QVERIFY(second.eachOnce());

    // Rows cut off before they were read come back as plain empty rows, not the source's.
    CountingSource third{g, {}};
    g.setRowSource(100, third.fill());
    g.setDataRowCount(40);
    g.setDataRowCount(100);
    QCOMPARE(g.cells(0, 100), QString());
    QCOMPARE(g.cells(0, 41), QString());
    QCOMPARE(g.cells(0, 40), QString("r40"));
    QCOMPARE(third.asked.size(), 40);  // rows 1 to 40, each once
    QCOMPARE(third.asked.lastKey(), 40);
    QVERIFY(third.eachOnce());
}

// A filler may set another source in its own place (a list that found its data changed):
// the new source is asked only for its own rows, and writes them.
void TstAdvGrid::sourceReplacedWhileWritingGetsOnlyItsRows()
{
    TAdvGrid g;
    g.setColRow(2, 1);
    CountingSource replacement{g, {}};
    bool replaced = false;
    g.setRowSource(3, [&](int, int) {
        if (!std::exchange(replaced, true))
            g.setRowSource(1, replacement.fill());
    });
    g.setRowCount(6);    // two rows of no source between
    g.addSourceRows(3);  // and three more of the first source: a page of two runs
    QCOMPARE(g.cells(0, 1), QString("r1"));
    QCOMPARE(g.rowCount(), 2);
    QCOMPARE(replacement.asked.keys(), QList<int>{1});
    QVERIFY(replacement.eachOnce());
}

// A grid fed by a row source writes a row when it is first read (painted, asked for, sorted
// or printed) and shows the same as a grid written row by row.
void TstAdvGrid::rowSourceWritesRowsAsTheyAreRead()
{
    TAdvGrid g;
    g.setColRow(2, 1);
    g.setRowTexts(0, {"No", "Name"});
    g.setColumnSort(0, TAdvGrid::SortNumber);
    QList<int> written;
    const int rows = 1000;
    g.setRowSource(rows, [&g, &written](int first, int last) {
        for (int r = first; r < last; ++r) {
            written << r;
            g.setCells(0, r, QString::number(r));
            g.setCellValue(1, r, r * 10);
            g.setCellImage(1, r, -1);
        }
    });
    QCOMPARE(g.rowCount(), rows + 1);
    QCOMPARE(g.cells(1, 0), QString("Name"));  // the headings stay
    QVERIFY(written.isEmpty());

    g.resize(200, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QVERIFY(!written.isEmpty() && written.size() < rows);  // what is in sight, not the list
    QVERIFY(!written.contains(900));
    QCOMPARE(g.cellValue(1, 900).toInt(), 9000);
    QCOMPARE(written.count(900), 1);

    // Sorting and output read every row, each written once.
    g.sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(written.size(), rows);
    QCOMPARE(g.cells(0, 1), QString::number(rows));
    QCOMPARE(g.cellValue(1, 1).toInt(), rows * 10);
    QVERIFY(g.toHtml().contains("<td>1</td>"));
    QCOMPARE(written.size(), rows);

    // Clearing ends the source: the rows stay, empty.
    g.setRowSource(rows, [&written](int first, int last) {
        for (int r = first; r < last; ++r)
            written << r;
    });
    g.clearRows();
    QCOMPARE(g.cells(0, 5), QString());
    QCOMPARE(written.size(), rows);
}

// The one empty row of an empty list is not painted as a band; once it holds something, or
// when the grid takes typed rows, it is.
void TstAdvGrid::emptyListShowsNoBand()
{
    TAdvGrid g;
    g.setColRow(3, 2);
    g.resize(200, 100);
    auto colourAt = [&g](int col, int row) {
        return QColor(g.grab().toImage().pixel(g.visualRect(g.model()->index(row, col)).center()));
    };
    const QColor window = g.palette().color(QPalette::Base);
    QCOMPARE(colourAt(1, 1), window);
    g.setCells(2, 1, QStringLiteral("x"));
    QCOMPARE(colourAt(1, 1), TAdvGrid::bandColour());
    g.setCells(2, 1, QString());
    g.setColumnEditor(1, TAdvGrid::TextEditor);
    QCOMPARE(colourAt(1, 1), TAdvGrid::bandColour());
}

// Image and check-box columns are 20 pixels and a column a grid hides is 0: the header's
// font-based minimum must not widen them.
void TstAdvGrid::narrowColumnsKeepTheirWidth()
{
    TAdvGrid g;
    g.setColRow(4, 2);
    for (const auto &[col, width] : {std::pair{0, 20}, {1, 0}, {2, 5}, {3, 120}})
        g.setColumnWidth(col, width);
    QCOMPARE(g.columnWidth(0), 20);
    QCOMPARE(g.columnWidth(1), 0);
    QCOMPARE(g.columnWidth(2), 5);
    QCOMPARE(g.columnWidth(3), 120);
}

void TstAdvGrid::cellColourReplacesTheBand()
{
    TAdvGrid g;
    g.setColRow(2, 3);
    g.resize(200, 100);
    const QColor own(0xFF, 0xFF, 0xE1);
    g.setCellColour(1, 1, own);
    g.setCellColour(0, 0, own);  // fixed cells keep their colour
    const QImage shot = g.grab().toImage();
    auto centre = [&g](int col, int row) { return g.visualRect(g.model()->index(row, col)).center(); };
    QCOMPARE(QColor(shot.pixel(centre(1, 1))), own);
    QCOMPARE(QColor(shot.pixel(centre(0, 1))), TAdvGrid::bandColour());
    QCOMPARE(QColor(shot.pixel(centre(0, 0))), TAdvGrid::fixedColour());
    g.setCellColour(1, 1, QColor());
    QCOMPARE(QColor(g.grab().toImage().pixel(centre(1, 1))), TAdvGrid::bandColour());
}

void TstAdvGrid::cellsValuesAndClearing()
{
    TAdvGrid g;
    g.setColRow(3, 4);
    g.setRowTexts(0, {"Name", "Date", "Amount"});
    g.setCells(1, 2, "x");
    g.setCellValue(0, 2, 42);
    g.setCellHint(0, 2, "<b>not bold</b>");
    QCOMPARE(g.cells(1, 2), QString("x"));
    QCOMPARE(g.cellValue(0, 2).toInt(), 42);
    QCOMPARE(g.cellHint(0, 2), QString("<b>not bold</b>"));
    QCOMPARE(g.model()->index(2, 0).data(Qt::ToolTipRole).toString(), QString("&lt;b&gt;not bold&lt;/b&gt;"));
    QVERIFY(!(g.model()->index(0, 0).flags() & Qt::ItemIsSelectable));  // the heading is fixed
    QCOMPARE(g.dataRowCount(), 3);
    g.clearRows();
    QCOMPARE(g.cells(1, 2), QString());
    QVERIFY(!g.cellValue(0, 2).isValid());
    QCOMPARE(g.cells(0, 0), QString("Name"));  // headings stay
    QCOMPARE(g.rowCount(), 4);
    // Out-of-range addresses are ignored rather than crashing.
    g.setCells(9, 9, "y");
    QCOMPARE(g.cells(9, 9), QString());
}

void TstAdvGrid::sortKeepsRowsTogether_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("text") << int(TAdvGrid::SortText) << QStringList{"b", "a", "c"} << QStringList{"a", "b", "c"};
    QTest::newRow("number") << int(TAdvGrid::SortNumber) << QStringList{"10", "9", "100"}
                            << QStringList{"9", "10", "100"};
    QTest::newRow("money with negatives") << int(TAdvGrid::SortMoney) << QStringList{"1,200.00", "(5.00)", "30.50"}
                                          << QStringList{"(5.00)", "30.50", "1,200.00"};
    QTest::newRow("date across years") << int(TAdvGrid::SortDate)
                                       << QStringList{"01/02/2027", "12/31/2026", "03/01/2026"}
                                       << QStringList{"03/01/2026", "12/31/2026", "01/02/2027"};
}

void TstAdvGrid::sortKeepsRowsTogether()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);
    TAdvGrid g;
    g.setColRow(2, 4);
    g.setCells(0, 0, "heading");
    for (int i = 0; i < 3; ++i) {
        g.setCells(0, i + 1, texts[i]);
        g.setCellValue(1, i + 1, texts[i]);  // the hidden value travels with its row
    }
    g.setColumnSort(0, TAdvGrid::SortKind(kind));
    g.sortByColumn(0, Qt::AscendingOrder);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(g.cells(0, i + 1), ascending[i]);
        QCOMPARE(g.cellValue(1, i + 1).toString(), ascending[i]);
    }
    QCOMPARE(g.cells(0, 0), QString("heading"));
    g.sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(g.cells(0, 1), ascending[2]);
}

void TstAdvGrid::checkBoxesAndEditors()
{
    TAdvGrid g;
    g.setColRow(2, 3);
    g.addCheckBox(0, 1, false);
    QSignalSpy toggled(&g, &TAdvGrid::checkToggled);
    g.setChecked(0, 1, true);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.first().at(2).toBool(), true);
    QVERIFY(g.isChecked(0, 1));
    g.setChecked(0, 2, true);  // no check box there: nothing happens
    QVERIFY(!g.isChecked(0, 2));

    g.setCells(1, 1, "3");
    QVERIFY(!(g.model()->index(1, 1).flags() & Qt::ItemIsEditable));
    g.setColumnEditor(1, TAdvGrid::SpinEditor, {}, -10, 10);
    QVERIFY(g.model()->index(1, 1).flags() & Qt::ItemIsEditable);
    QCOMPARE(g.columnRange(1), qMakePair(-10, 10));

    // A combo column keeps typed text that is not among its items.
    g.setColumnEditor(0, TAdvGrid::ComboEditor, {"Soap", "Brush"});
    QSignalSpy edited(&g, &TAdvGrid::cellEdited);
    g.setCells(0, 2, "Soap");
    g.setCurrentCell(2, 0);
    g.edit(g.model()->index(2, 0));
    auto *combo = g.findChild<QComboBox *>();
    QVERIFY(combo && combo->isEditable());
    combo->setEditText("lotion");
    g.endEdit();
    QCOMPARE(g.cells(0, 2), QStringLiteral("lotion"));
    QCOMPARE(edited.count(), 1);
}

// The user's click on the box itself reports the new state, once, with the cell's address.
void TstAdvGrid::clickOnACheckBoxTogglesIt()
{
    TAdvGrid g;
    g.setColRow(2, 3);
    g.resize(200, 100);
    g.addCheckBox(1, 2, false);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy toggled(&g, &TAdvGrid::checkToggled);
    QStyleOptionViewItem opt;
    opt.initFrom(g.viewport());
    opt.rect = g.visualRect(g.model()->index(2, 1));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint box = g.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &g).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.first(), (QList<QVariant>{1, 2, true}));
    QVERIFY(g.isChecked(1, 2));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(toggled.count(), 2);
    QVERIFY(!g.isChecked(1, 2));
}

void TstAdvGrid::htmlIsEscaped()
{
    TAdvGrid g;
    g.setColRow(2, 2);
    g.setRowTexts(0, {"Name", "Note"});
    g.setRowTexts(1, {"O'Brien & <Sons>", "\"quoted\""});
    const QString html = g.toHtml("Results <1>");
    QVERIFY(html.contains("<th bgcolor=\"#BABAE5\">Name</th>"));
    QVERIFY(html.contains("<td>O'Brien &amp; &lt;Sons&gt;</td>"));
    QVERIFY(html.contains("Results &lt;1&gt;"));
    QVERIFY(!html.contains("<Sons>"));
}

QTEST_MAIN(TstAdvGrid)
#include "tst_advgrid.moc"

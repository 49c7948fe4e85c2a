// The order editor, the item and tax-rate dialogs, and the Transactions tab, driven headless.
#include "app/AdvGrid.h"
#include "transactions/FrmAddEditOrderUnit.h"
#include "transactions/FrmItemDialogsUnit.h"
#include "app/GlobalsUnit.h"
#include "app/PlanLinks.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "tests/support/Widgets.h"
#include "transactions/TransactionsTab.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

class TestOrderEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // Outlives the single tests because the global Prefs points at it while one runs. init empties
    // it, so a tax rate set by one test does not reach the next.
    TPrefs prefs;

    // What typing text into a cell and leaving it does.
    static void type(TFrmAddEditOrder &f, int col, int row, const QString &text)
    {
        // Writing through the model runs the editor's checks and lookups without opening a cell
        // editor. The model takes row before column, whereas cells() takes column before row, and
        // so does this helper.
        child<TAdvGrid>(&f, "sg")->model()->setData(child<TAdvGrid>(&f, "sg")->model()->index(row, col), text);
    }
    // Belongs to the current DmTest, so its recorded lists and counters start afresh with each
    // test.
    RecordingUi &ui() { return t->program.ui(); }

private Q_SLOTS:
    void init()
    {
        // The old fixture is gone by now, as cleanup released it. The rows below have a purpose:
        // Olive, id 1, is the sender on invoices, Ann's last name holds characters that HTML must
        // escape, and Brush has no default price.
        t = std::make_unique<DmTest>();
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, home_addr1, home_city, home_state, home_zip) VALUES "
            "(1, 'Olive', 'Owner', '1 Main St', 'Springfield', 'IL', '62701'),"
            "(5, 'Ann', 'Lee & <Co>', '9 Elm Rd', 'Dover', 'DE', '19901');"
            "INSERT INTO item (id, name, sku, description, defaultprice, turnrate) VALUES "
            "(1, 'Soap', 'S-1', 'Bar soap', 2.5, 30), (2, 'Brush', 'B-2', 'Hair brush', NULL, 0)"));
        // Must follow the SQL inserts, which bypass the data module. Later tests count on new
        // items getting the ids 3 and 4, directly after the two stored here.
        t->dm.UpdateLastValues();
        prefs.lines.clear();
        Prefs = &prefs;
    }
    void cleanup()
    {
        // The global pointer is cleared before the database goes, the reverse of the order in
        // init.
        Prefs = nullptr;
        t.reset();
    }

    // Follows one order from entry through refused and accepted saving to reopening. The steps
    // build on each other: the amounts typed at the start are those checked in the tables and in
    // the second editor.
    void linesPricesAndTotals()
    {
        prefs.Set(QStringLiteral("TaxRate"), QStringLiteral("6.25"));
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        QCOMPARE(f.windowTitle(), QStringLiteral("Add New Order for Ann Lee & <Co>"));
        // Column 0 of the grid holds the line number, here that of the last of the fourteen
        // starting rows.
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(0, 14), QStringLiteral("14"));
        QVERIFY(child<QLabel>(&f, "lbl_Tax")->text().contains(QStringLiteral("Tax (6.25%)")));

        type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("2"));
        type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("soap"));  // other letter case, no item dialog
        // The cell keeps the text as typed, although the match ignores letter case. The stored
        // spelling, Soap, shows only after the order is reopened.
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColName, 1), QStringLiteral("soap"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColSku, 1), QStringLiteral("S-1"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColPrice, 1),
                 QStringLiteral("2.50"));  // the default price
        // The typed price replaces the default and is reformatted to two decimals. 2 * 1,234.50
        // gives the 2,469.00 expected in the total column.
        type(f, TFrmAddEditOrder::ColPrice, 1, QStringLiteral("1,234.5"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColPrice, 1), QStringLiteral("1,234.50"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColTotal, 1), QStringLiteral("2,469.00"));

        // Row 3 by its SKU; row 2 keeps a price but no quantity.
        type(f, TFrmAddEditOrder::ColSku, 3, QStringLiteral("B-2"));
        // The lookup works in both directions: a name fills the SKU, and a SKU fills the name.
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColName, 3), QStringLiteral("Brush"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColPrice, 3), QString());  // no default price
        type(f, TFrmAddEditOrder::ColQty, 3, QStringLiteral("1"));
        type(f, TFrmAddEditOrder::ColPrice, 3, QStringLiteral("30.99"));
        // 2,469.00 + 30.99 = 2,499.99; tax 6.25% = 156.249375 -> 156.25
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Tax")->text(), QStringLiteral("156.25"));
        // 2,499.99 + 156.25, with shipping and discount still empty.
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Total")->text(), QStringLiteral("2,656.24"));
        // setText emits neither textEdited nor editingFinished, so the test has to ask for the new
        // totals itself. 2,656.24 + 5 - 10 = 2,651.24.
        child<QLineEdit>(&f, "DBEdit_Shipping")->setText(QStringLiteral("5"));
        child<QLineEdit>(&f, "DBEdit_Discounts")->setText(QStringLiteral("-10"));
        f.RecalcTotals();
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Total")->text(), QStringLiteral("2,651.24"));

        // Blanks alone count as an empty invoice number. The refusal must come before anything is
        // written, hence the look into the orders table.
        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("  "));
        child<QPushButton>(&f, "bb_ok")->click();
        QCOMPARE(ui().messages, QStringList{"Invoice cannot be blank"});
        QVERIFY(t->rows(QStringLiteral("SELECT id FROM orders")).isEmpty());

        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("INV-7 "));
        // Save stores and leaves the editor open, and the trailing blank of the invoice number is
        // gone in the table. Amounts are stored as plain numbers without separators.
        child<QPushButton>(&f, "bb_save")->click();
        QCOMPARE(t->rows(QStringLiteral("SELECT invoice, date, tax, shipping, discount, total FROM orders")),
                 QStringList{"INV-7|2026-03-10|156.25|5|-10|2651.24"});
        // The line column keeps the grid row, so the untouched row 2 leaves a gap between 1 and 3.
        QCOMPARE(t->rows(QStringLiteral("SELECT line, item_id, qty, price FROM order_item ORDER BY line")),
                 (QStringList{"1|1|2|1234.5", "3|2|1|30.99"}));
        // Saving an order also makes its prices the default prices of the items: Soap goes from
        // 2.5 to 1234.5, and Brush gets its first one.
        QCOMPARE(t->rows(QStringLiteral("SELECT defaultprice FROM item ORDER BY id")),
                 (QStringList{"1234.5", "30.99"}));

        // Reopened: lines packed to the top, stored names shown.
        TFrmAddEditOrder g(t->dm, prefs);
        // f still exists and supplies the id. The second editor reads everything from the
        // database, so what it shows proves what was stored.
        QVERIFY(g.PrepareEdit(f.orderId()));
        QCOMPARE(g.windowTitle(), QStringLiteral("Edit Existing Order for Ann Lee & <Co>"));
        QCOMPARE(child<TAdvGrid>(&g, "sg")->cells(TFrmAddEditOrder::ColName, 1), QStringLiteral("Soap"));
        QCOMPARE(child<TAdvGrid>(&g, "sg")->cells(TFrmAddEditOrder::ColName, 2), QStringLiteral("Brush"));
        QCOMPARE(child<TAdvGrid>(&g, "sg")->cells(TFrmAddEditOrder::ColQty, 2), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(&g, "DBEdit_Total")->text(), QStringLiteral("2,651.24"));
        QCOMPARE(child<QLineEdit>(&g, "DBE_Invoice")->text(), QStringLiteral("INV-7"));
    }

    void refusedInput()
    {
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        // The quantity of 3 serves two purposes: it is the old value that refused quantities must
        // fall back to, and it makes the last case fail. 999,999,999.99 is a valid unit price, but
        // three times that exceeds the limit for a line.
        type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("3"));
        const struct {
            int col;
            const char *text;
            const char *message;
        } cases[] = {
            {TFrmAddEditOrder::ColQty, "two", "Qty must be a number, for example 2 or 1.5."},
            {TFrmAddEditOrder::ColQty, "-1", "Qty cannot be negative."},
            {TFrmAddEditOrder::ColQty, "1.2.3", "Qty must be a number, for example 2 or 1.5."},
            {TFrmAddEditOrder::ColQty, "99999999", "Qty cannot be more than 999,999."},
            {TFrmAddEditOrder::ColPrice, "(5.00)", "Unit Price cannot be negative."},
            {TFrmAddEditOrder::ColPrice, "12abc", "Unit Price must be a number, for example 1,234.50."},
            {TFrmAddEditOrder::ColPrice, "999,999,999.99", "The line total cannot be more than 999,999,999.99."},
        };
        for (const auto &c : cases) {
            // Emptied for each case, so the comparison below proves exactly one message per
            // refused entry.
            ui().messages.clear();
            // Taken before the edit, as a refused text must leave the cell as it was: 3 in the
            // quantity column, nothing in the price column.
            const QString before = child<TAdvGrid>(&f, "sg")->cells(c.col, 1);
            type(f, c.col, 1, QLatin1String(c.text));
            QCOMPARE(ui().messages, QStringList{QLatin1String(c.message)});
            QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(c.col, 1), before);
        }
        // A quantity without an item is not saved silently.
        ui().messages.clear();
        // With an invoice number present, the only thing left to object to is the line without an
        // item.
        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("X"));
        child<QPushButton>(&f, "bb_ok")->click();
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages[0].startsWith(QStringLiteral("Line 1 has a quantity but no item.")));
        QVERIFY(t->rows(QStringLiteral("SELECT id FROM orders")).isEmpty());
    }

    void newItemFromTheNameColumn()
    {
        // An unknown name opens the item dialog inside type(), which does not return until the
        // dialog closes. The timer is therefore started beforehand, and it fires in the dialog's
        // own event loop.
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        // Cancelled item dialog: the name edit is refused, the item id is used up.
        QTimer::singleShot(0, this, [] {
            auto *d = qobject_cast<TFrmAddEditItem *>(QApplication::activeModalWidget());
            QVERIFY(d);
            // The dialog starts with the name typed into the cell, so the user need not enter it
            // twice.
            QCOMPARE(child<QLineEdit>(d, "DBE_Name")->text(), QStringLiteral("Lotion"));
            // Closing the dialog is what lets the blocked type() call return.
            child<QPushButton>(d, "bb_cancel")->click();
        });
        type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("Lotion"));
        // The cell falls back to its earlier content, here nothing, so no line can refer to an
        // item that was not stored.
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColName, 1), QString());
        QVERIFY(t->rows(QStringLiteral("SELECT id FROM item WHERE name = 'Lotion'")).isEmpty());

        QTimer::singleShot(0, this, [this] {
            auto *d = qobject_cast<TFrmAddEditItem *>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Add Item"));
            // OK with a missing SKU reports the problem and keeps the dialog open, which is why
            // the same callback can go on to fill the boxes and press OK again.
            child<QPushButton>(d, "bb_ok")->click();  // SKU blank
            QCOMPARE(ui().messages, QStringList{"Item # (SKU) cannot be blank"});
            child<QLineEdit>(d, "DBE_SKU")->setText(QStringLiteral("L-9"));
            child<QLineEdit>(d, "DBE_Desc")->setText(QStringLiteral("Hand lotion"));
            // The name is changed in the dialog on purpose: the cell must show the name that was
            // stored, not the one first typed.
            child<QLineEdit>(d, "DBE_Name")->setText(QStringLiteral("Lotion Deluxe"));
            child<QLineEdit>(d, "DBE_Price")->setText(QStringLiteral("4"));
            child<QPushButton>(d, "bb_ok")->click();
        });
        type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("Lotion"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColName, 1), QStringLiteral("Lotion Deluxe"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColSku, 1), QStringLiteral("L-9"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColPrice, 1), QStringLiteral("4.00"));
        // Ids 1 and 2 come from init.
        QCOMPARE(t->rows(QStringLiteral("SELECT id, name, sku, defaultprice FROM item WHERE id > 2")),
                 QStringList{"4|Lotion Deluxe|L-9|4"});  // id 3 went to the cancelled dialog
        // The editor's own item list must know the new item as well, or typing its name in another
        // row would open the dialog again. The search ignores letter case and gives the id just
        // stored.
        QCOMPARE(FindInList(f.itemNames(), QStringLiteral("lotion deluxe")), 4);
    }

    // A new item name typed into the Name cell's editor and ended with Enter, as a user does:
    // the item dialog opens after the cell editor has closed, and either answer leaves a
    // working editor (it used to crash here).
    void newItemTypedAndEnteredInTheCell_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("name");
        QTest::newRow("item saved") << true << "Widget";
        // After Cancel the Name cell is expected to be empty.
        QTest::newRow("item cancelled") << false << "";
    }
    void newItemTypedAndEnteredInTheCell()
    {
        QFETCH(bool, save);
        QFETCH(QString, name);
        // Qt prints this warning when a view is handed a cell editor it no longer owns. Turning it
        // into a failure catches a dialog opened too early even when nothing else goes wrong.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        f.show();
        // The keyboard focus is looked up below, and a window must be active before one of its
        // widgets can hold it.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *sg = child<TAdvGrid>(&f, "sg");
        const QRect cell = sg->visualRect(sg->model()->index(1, TFrmAddEditOrder::ColName));
        // The first click makes the cell current, and the double click then opens its editor.
        QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(sg->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY(sg->isEditing());
        // The grid does not hand out its cell editor, so it is found as the widget with the focus
        // and checked to lie inside the grid.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && sg->isAncestorOf(editor));
        QTest::keyClicks(editor, QStringLiteral("Widget"));
        // Set just before the dialog's button is pressed, so waiting for it proves that the dialog
        // opened and was filled in. The callback refers to this variable and to itself, so both
        // have to live until it has run.
        bool answered = false;
        // The dialog opens once the editor is done with the Enter: look for it until then.
        std::function<void()> answer = [&] {
            // While no dialog is up, the callback schedules itself again every 10 ms, since the
            // moment of opening depends on events still queued.
            auto *d = qobject_cast<TFrmAddEditItem *>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(10, this, answer);
                return;
            }
            QCOMPARE(child<QLineEdit>(d, "DBE_Name")->text(), QStringLiteral("Widget"));
            child<QLineEdit>(d, "DBE_SKU")->setText(QStringLiteral("W-1"));
            child<QLineEdit>(d, "DBE_Desc")->setText(QStringLiteral("A widget"));
            answered = true;
            child<QPushButton>(d, save ? "bb_ok" : "bb_cancel")->click();
        };
        // Started before the Enter, so that the dialog gets its answer even if it opens while the
        // key press is still being handled.
        QTimer::singleShot(0, this, answer);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(answered);
        // Setting the flag precedes the click, so the dialog may still be closing at this point.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(50);  // whatever the Enter left queued runs here
        QCOMPARE(sg->cells(TFrmAddEditOrder::ColName, 1), name);
        // Saving fills the SKU from the new item. Cancelling leaves it empty like the name.
        QCOMPARE(sg->cells(TFrmAddEditOrder::ColSku, 1), save ? QStringLiteral("W-1") : QString());
        QCOMPARE(sg->currentColumn(), int(TFrmAddEditOrder::ColSku));  // Enter moved on
        // The editor still works: a quantity typed into line 1 by keys.
        f.activateWindow();
        // The dialog took the activation away, and the keys sent below need the focus back in this
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        sg->setCurrentCell(1, TFrmAddEditOrder::ColQty);
        sg->setFocus();
        // The keys go to the grid, not to an editor: typing on the current cell has to open one by
        // itself.
        QTest::keyClicks(sg, QStringLiteral("3"));
        QTRY_VERIFY(sg->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(sg->cells(TFrmAddEditOrder::ColQty, 1), QStringLiteral("3"));
        f.close();
    }

    // An order stored with more lines than the editor's fourteen rows (a restore, an import,
    // a database edited elsewhere): every line is shown, and Save keeps every line.
    void everyStoredLineShownAndKept()
    {
        // Line n has quantity n and price 1, with Soap on odd and Brush on even lines. The total
        // is then 1 + 2 + ... + 20 = 210, and one lost line would change the sum.
        QStringList values;
        for (int line = 1; line <= 20; ++line)
            values << QStringLiteral("(3, %1, %2, 1, %3)").arg(line % 2 ? 1 : 2).arg(line).arg(line);
        t->exec(QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, total) VALUES "
                               "(3, 5, '2026-03-01', 'BIG', 210);"
                               "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES ")
                + values.join(QLatin1Char(',')));
        TFrmAddEditOrder f(t->dm, prefs);
        QVERIFY(f.PrepareEdit(3));
        // Twenty stored lines plus the empty one.
        QCOMPARE(child<TAdvGrid>(&f, "sg")->dataRowCount(), 21);  // and an empty one to type into
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColLine, 21), QStringLiteral("21"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColName, 21), QString());
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColQty, 20), QStringLiteral("20"));
        QCOMPARE(child<TAdvGrid>(&f, "sg")->cells(TFrmAddEditOrder::ColName, 20), QStringLiteral("Brush"));
        // Recomputed from the grid, so 210.00 shows that all twenty lines take part, not just that
        // the stored total was displayed.
        f.RecalcTotals();
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Total")->text(), QStringLiteral("210.00"));
        child<QPushButton>(&f, "bb_save")->click();
        // Count, sum and highest line together rule out lost, doubled and renumbered lines after
        // the save.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*), SUM(qty), MAX(line) FROM order_item WHERE order_id = 3")),
                 QStringList{"20|210|20"});
        QCOMPARE(t->rows(QStringLiteral("SELECT total FROM orders WHERE id = 3")), QStringList{"210"});

        // A new order in the same editor has the usual fourteen rows again.
        f.PrepareAdd(5);
        QCOMPARE(child<TAdvGrid>(&f, "sg")->dataRowCount(), int(TFrmAddEditOrder::kLines));
    }

    // Filling the last row adds another, so an order takes as many lines as the user types;
    // Save keeps them all and the invoice prints them all.
    void moreLinesThanRowsTyped()
    {
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        auto *sg = child<TAdvGrid>(&f, "sg");
        for (int row = 1; row <= 15; ++row) {
            // Checked before the row is filled: up to row 14 the count stays at fourteen, and for
            // row 15 it is 15, because filling row 14 has just added a row.
            QCOMPARE(sg->dataRowCount(), qMax(int(TFrmAddEditOrder::kLines), row));
            type(f, TFrmAddEditOrder::ColQty, row, QString::number(row));
            type(f, TFrmAddEditOrder::ColName, row, QStringLiteral("Soap"));
        }
        // Filling row 15 added one more, which carries its own line number.
        QCOMPARE(sg->dataRowCount(), 16);
        QCOMPARE(sg->cells(TFrmAddEditOrder::ColLine, 16), QStringLiteral("16"));
        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("LONG"));
        // The invoice is built here before anything has been saved, so it has to come from what
        // the grid holds.
        const QString html = f.InvoiceHtml().join(QLatin1Char('\n'));
        // Each line prints Soap's description once, so the count equals the number of printed
        // lines.
        QCOMPARE(html.count(QStringLiteral(">Bar soap&nbsp;<")), 15);
        QVERIFY(html.contains(QStringLiteral(">15&nbsp;<")));
        child<QPushButton>(&f, "bb_save")->click();
        QCOMPARE(ui().messages, QStringList());
        // 1 + 2 + ... + 15 = 120. The empty row 16 is not stored.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*), SUM(qty), MAX(line) FROM order_item")),
                 QStringList{"15|120|15"});
    }

    // The discount is added with its sign; a positive amount typed into Discounts is asked
    // about once, and Yes makes it the discount the user meant.
    void positiveDiscountAsked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<UserInteraction::Answer>>("answers");
        QTest::addColumn<QStringList>("confirms");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("stored");
        const QString ask = QStringLiteral("A discount lowers the total. Enter it as -10.00?");
        // 303.55 - 10.00 = 293.55. The stored column holds the total and the signed discount.
        QTest::newRow("yes: negated") << "10" << QList{UserInteraction::Yes} << QStringList{ask} << "293.55"
                                      << "293.55|-10";
        QTest::newRow("no: kept as typed, asked once")
            << "10" << QList{UserInteraction::No} << QStringList{ask} << "313.55"
            << "313.55|10";
        // 303.55 - 1,234.50 = -930.95, shown in parentheses but stored with a minus sign. The
        // question must quote the amount with its separator and two decimals.
        QTest::newRow("thousands, two decimals")
            << "1,234.5" << QList{UserInteraction::Yes}
            << QStringList{QStringLiteral("A discount lowers the total. Enter it as -1,234.50?")} << "(930.95)"
            << "-930.95|-1234.5";
        // No answer is queued, and the empty list of questions shows that none was needed.
        QTest::newRow("negative: not asked") << "-10" << QList<UserInteraction::Answer>{} << QStringList{} << "293.55"
                                             << "293.55|-10";
    }
    void positiveDiscountAsked()
    {
        QFETCH(QString, typed);
        QFETCH(QList<UserInteraction::Answer>, answers);
        QFETCH(QStringList, confirms);
        QFETCH(QString, total);
        QFETCH(QString, stored);
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("D"));
        type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("1"));
        type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("Soap"));
        // Replaces the default price of 2.50, giving a subtotal of 303.55. No tax rate is set, so
        // the discount is the only other amount in the total.
        type(f, TFrmAddEditOrder::ColPrice, 1, QStringLiteral("303.55"));
        auto *box = child<QLineEdit>(&f, "DBEdit_Discounts");
        QVERIFY(box->toolTip().contains(QStringLiteral("minus sign")));
        // Queued before the keys, because Enter triggers the question and the reply is needed at
        // once.
        ui().answers = answers;
        // Real key presses make the box emit textEdited, as a user's typing does, which setText
        // would not.
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        Q_EMIT box->editingFinished();  // and leaving the box: no second question
        child<QPushButton>(&f, "bb_save")->click();
        // The complete list is compared after Enter, leaving the box and Save, so a repeated
        // question from either of the later two would show up here.
        QCOMPARE(ui().confirms, confirms);
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Total")->text(), total);
        QCOMPARE(t->rows(QStringLiteral("SELECT total, discount FROM orders")), QStringList{stored});
    }

    // Amounts beyond 999,999,999.99 are refused with the limit; the boxes keep what they
    // show, and nothing is stored (never a total or a shipping of 0 in their place).
    void amountsBeyondTheLimitRefused_data()
    {
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QString>("shipping");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("total");
        // Each line is within the limit, and only their sum passes it. The box goes on showing the
        // sum although it cannot be saved.
        QTest::newRow("total of two lines") << QStringList{"600,000,000.00", "600,000,000.00"} << QString() << QString()
                                            << "The order total cannot be more than 999,999,999.99."
                                            << "1,200,000,000.00";
        // The smallest excess: 999,999,999.99 + 0.01 is one cent over.
        QTest::newRow("total with shipping") << QStringList{"999,999,999.99"} << "0.01" << QString()
                                             << "The order total cannot be more than 999,999,999.99."
                                             << "1,000,000,000.00";
        // The total stays at 10.00, so an amount that cannot be accepted is left out of the sum
        // while its box still shows it.
        QTest::newRow("shipping") << QStringList{"10"} << "1,000,000,000" << QString()
                                  << "Shipping cannot be more than 999,999,999.99."
                                  << "10.00";
        // The limit applies in both directions, and the message names the lower end.
        QTest::newRow("negative discount") << QStringList{"10"} << QString() << "-1,000,000,000"
                                           << "Discounts cannot be less than -999,999,999.99."
                                           << "10.00";
    }
    void amountsBeyondTheLimitRefused()
    {
        QFETCH(QStringList, prices);
        QFETCH(QString, shipping);
        QFETCH(QString, discount);
        QFETCH(QString, message);
        QFETCH(QString, total);
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        // Filled in so that the blank invoice message cannot take the place of the expected one.
        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("BIG"));
        for (int row = 1; row <= prices.size(); ++row) {
            type(f, TFrmAddEditOrder::ColQty, row, QStringLiteral("1"));
            type(f, TFrmAddEditOrder::ColName, row, QStringLiteral("Soap"));
            type(f, TFrmAddEditOrder::ColPrice, row, prices.at(row - 1));
        }
        // What typing an amount and leaving the box does.
        for (auto [box, text] : {std::pair{child<QLineEdit>(&f, "DBEdit_Shipping"), shipping},
                                 std::pair{child<QLineEdit>(&f, "DBEdit_Discounts"), discount}}) {
            // An untouched box is expected to be empty at the end, as a new order starts with it.
            if (text.isEmpty())
                continue;
            box->setText(text);
            Q_EMIT box->textEdited(text);
            Q_EMIT box->editingFinished();
        }
        // Leaving the box gives no message. The refusal comes with OK.
        QCOMPARE(ui().messages, QStringList());
        child<QPushButton>(&f, "bb_ok")->click();
        QCOMPARE(ui().messages, QStringList{message});
        // The dialog was not accepted, so the user can still correct the amount.
        QVERIFY(f.result() != int(QDialog::Accepted));
        QVERIFY(t->rows(QStringLiteral("SELECT id FROM orders")).isEmpty());
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Total")->text(), total);
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Shipping")->text(), shipping);
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Discounts")->text(), discount);
    }

    void cancelAndDelete()
    {
        {
            TFrmAddEditOrder f(t->dm, prefs);
            f.PrepareAdd(5);
            // The number is taken when the order is prepared, not when it is saved, so an order
            // that is never stored uses one up.
            QCOMPARE(f.orderId(), 1);
            child<QPushButton>(&f, "bb_cancel")->click();
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        {
            TFrmAddEditOrder f(t->dm, prefs);
            f.PrepareAdd(5);
            QCOMPARE(f.orderId(), 2);  // the cancelled number is not reused
            // Deleting asks first, and the recorded question further down must match word for
            // word.
            ui().answers = {UserInteraction::Yes};
            child<QPushButton>(&f, "bb_delete")->click();
            // Deleting closes the editor as accepted even though this order was never stored,
            // whereas Cancel closes it as rejected.
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(ui().confirms, QStringList{"Are you sure you wish to delete this order?\nThis will affect any "
                                                "reports regarding revenue, including revenue goals."});
        }
        // One query covers both tables, so a leftover line without its order would be noticed too.
        QVERIFY(t->rows(QStringLiteral("SELECT id FROM orders UNION ALL SELECT id FROM order_item")).isEmpty());

        // Save, then Cancel: what Save stored stays.
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("S"));
        type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("1"));
        type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("Soap"));
        child<QPushButton>(&f, "bb_save")->click();
        // This change comes after the save and is dropped by Cancel: the table keeps quantity 1.
        type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("9"));
        child<QPushButton>(&f, "bb_cancel")->click();
        QCOMPARE(t->rows(QStringLiteral("SELECT qty FROM order_item")), QStringList{"1"});
        // Deleting a stored order removes it with its lines.
        TFrmAddEditOrder g(t->dm, prefs);
        QVERIFY(g.PrepareEdit(f.orderId()));
        // With No the order and its line must remain. The same button in the same editor then
        // removes both after Yes.
        ui().answers = {UserInteraction::No};
        child<QPushButton>(&g, "bb_delete")->click();
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM order_item")), QStringList{"1"});
        ui().answers = {UserInteraction::Yes};
        child<QPushButton>(&g, "bb_delete")->click();
        QVERIFY(t->rows(QStringLiteral("SELECT id FROM orders UNION ALL SELECT id FROM order_item")).isEmpty());
    }

    // The follow-up plans hear of an order once, when it is first stored, and before a stored
    // order is deleted; never when an existing order is saved again or an unsaved one dropped.
    void plansHearOfNewAndDeletedOrders()
    {
        // Writes each call down as text, so one list comparison checks the number, the order and
        // the arguments of the calls.
        struct Recorder : IOrderPlans {
            QStringList calls;
            void orderCreated(int orderId, int contactId, const QDate &date) override
            {
                calls << QStringLiteral("created %1 %2 %3").arg(orderId).arg(contactId).arg(date.toString(Qt::ISODate));
            }
            void orderDeleting(int orderId) override { calls << QStringLiteral("deleting %1").arg(orderId); }
        } plans;
        // The pointer refers to a local object, so it is taken back at the end of the test before
        // plans goes out of scope.
        setOrderPlans(&plans);
        int id = 0;
        {
            TFrmAddEditOrder f(t->dm, prefs);
            f.PrepareAdd(5);
            id = f.orderId();
            // Differs from the default of 2026-03-10, so the recorded call shows that the date in
            // the box is the one passed on.
            child<QDateEdit>(&f, "DBDE_Date")->setDate(QDate(2026, 3, 8));
            child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("P"));
            type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("1"));
            type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("Soap"));
            child<QPushButton>(&f, "bb_save")->click();
            type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("2"));
            // The second save in the same editor updates an order that is already stored, so it
            // must not be announced again.
            child<QPushButton>(&f, "bb_save")->click();
        }
        {
            TFrmAddEditOrder g(t->dm, prefs);
            QVERIFY(g.PrepareEdit(id));
            type(g, TFrmAddEditOrder::ColQty, 1, QStringLiteral("3"));
            child<QPushButton>(&g, "bb_save")->click();
            ui().answers = {UserInteraction::Yes};
            child<QPushButton>(&g, "bb_delete")->click();
        }
        {
            TFrmAddEditOrder h(t->dm, prefs);
            // This order is deleted without having been saved. It must leave no trace in the list,
            // neither created nor deleting.
            h.PrepareAdd(5);
            ui().answers = {UserInteraction::Yes};
            child<QPushButton>(&h, "bb_delete")->click();
        }
        setOrderPlans(nullptr);
        // Four button presses on the stored order and one on the unsaved one lead to exactly two
        // calls.
        QCOMPARE(plans.calls, (QStringList{QStringLiteral("created %1 5 2026-03-08").arg(id),
                                           QStringLiteral("deleting %1").arg(id)}));
    }

    void invoicePrintedToPdf()
    {
        prefs.Set(QStringLiteral("TaxRate"), QStringLiteral("5"));
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        // Markup in the invoice number must be escaped in the HTML and come out as literal
        // characters on paper. Both ends are checked below.
        child<QLineEdit>(&f, "DBE_Invoice")->setText(QStringLiteral("<b>A&B</b>"));
        type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("2"));
        type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("Soap"));
        // An empty box removes its row from the invoice, so neither heading may appear.
        child<QLineEdit>(&f, "DBEdit_Shipping")->clear();
        child<QLineEdit>(&f, "DBEdit_Discounts")->clear();
        const QStringList html = f.InvoiceHtml();
        QVERIFY(html.contains(QStringLiteral("Invoice: &lt;b&gt;A&amp;B&lt;/b&gt;<br><br>")));
        QVERIFY(html.contains(QStringLiteral("Date:    03/10/2026<br>")));
        QVERIFY(!html.join(QString()).contains(QStringLiteral("<b>Shipping</b>")));
        QVERIFY(!html.join(QString()).contains(QStringLiteral("<b>Discounts</b>")));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
        // No print file is queued yet, so the preview opens and closes without output.
        child<QPushButton>(&f, "bb_Print")->click();  // preview closed without printing: nothing printed
        QCOMPARE(ui().previews, 1);
        QVERIFY(!QFile::exists(pdf));
        // From here on the preview prints to this path. The temporary directory removes the file
        // when the test ends.
        ui().printFiles = {pdf};
        child<QPushButton>(&f, "bb_Print")->click();  // printed from the preview
        QCOMPARE(ui().previews, 2);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Invoice: <b>A&B</b>")), qPrintable(text));
        // Covers both address blocks, the column heading, the line and the sums: 2 * 2.50 = 5.00,
        // 5% of it is 0.25, together 5.25.
        for (const char *s : {"Bill To:", "Remit To:", "Ann", "Olive", "IL 62701", "Item # (SKU)", "Bar soap", "5.00",
                              "Tax (5%)", "0.25", "Total", "5.25"})
            QVERIFY2(text.contains(QLatin1String(s)), s);
        QVERIFY(!text.contains(QStringLiteral("Shipping")));
    }

    void taxRateDialog()
    {
        TFrmAddEditOrder f(t->dm, prefs);
        f.PrepareAdd(5);
        type(f, TFrmAddEditOrder::ColQty, 1, QStringLiteral("1"));
        type(f, TFrmAddEditOrder::ColName, 1, QStringLiteral("Soap"));
        type(f, TFrmAddEditOrder::ColPrice, 1, QStringLiteral("100"));
        // With no rate stored in the preferences, the label reads 0%.
        QVERIFY(child<QLabel>(&f, "lbl_Tax")->text().contains(QStringLiteral("Tax (0%)")));
        // ChangeTaxRate below blocks on its dialog, so the answer has to be scheduled before that
        // call.
        QTimer::singleShot(0, this, [this] {
            auto *d = qobject_cast<TFrmTaxRate *>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Adjust Tax Rate"));
            // The digits, the point and the percent sign are accepted, while the x is dropped with
            // a beep.
            QTest::keyClicks(child<QLineEdit>(d, "Edit_TaxRate"), QStringLiteral("7x.5%"));
            QCOMPARE(child<QLineEdit>(d, "Edit_TaxRate")->text(), QStringLiteral("7.5%"));  // the letter was refused
            QCOMPARE(ui().beeps, 1);
            // On the way out 7.5% is cleaned to 7.5, and that correction beeps once more, which
            // makes the two beeps counted below.
            child<QPushButton>(d, "bb_ok")->click();  // leaving cleans the text
        });
        f.ChangeTaxRate();
        QCOMPARE(ui().beeps, 2);
        // The rate is kept in the preferences, not just in this order.
        QCOMPARE(prefs.Get(QStringLiteral("TaxRate")), QStringLiteral("7.5"));
        QVERIFY(child<QLabel>(&f, "lbl_Tax")->text().contains(QStringLiteral("Tax (7.5%)")));
        // 7.5% of 100.00. Tax and total follow the new rate without a separate call to
        // RecalcTotals.
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Tax")->text(), QStringLiteral("7.50"));
        QCOMPARE(child<QLineEdit>(&f, "DBEdit_Total")->text(), QStringLiteral("107.50"));
    }

    void transactionsTab()
    {
        TTransactionsTab tab(t->dm, prefs);
        tab.contactChanged(5, false);
        tab.Reload();
        QCOMPARE(child<TAdvGrid>(&tab, "sg_Orders")->rowCount(), 2);  // header and one empty row
        tab.SelectRow(1);
        // The empty row can be selected, but it stands for no order, which is reported as id 0.
        QCOMPARE(tab.selectedOrderId(), 0);
        // No timer is waiting to answer a dialog here, so one opened by mistake would block the
        // test.
        tab.EditOrder();  // nothing selected: nothing opens

        t->exec(QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, total) VALUES "
                               "(7, 5, '2026-01-02', 'A', 10)"));
        tab.Reload();
        QCOMPARE(child<TAdvGrid>(&tab, "sg_Orders")->cells(2, 1), QStringLiteral("A"));
        QCOMPARE(child<TAdvGrid>(&tab, "sg_Orders")->cells(0, 1),
                 QStringLiteral(""));  // a single order is not numbered
        t->exec(QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, total) VALUES "
                               "(8, 5, '2026-02-02', 'B', -1234.5), (9, 5, '2026-03-02', 'C', 1)"));
        tab.Reload();
        // Three orders give three rows, with no empty one added, unlike the grid without orders
        // above.
        QCOMPARE(child<TAdvGrid>(&tab, "sg_Orders")->dataRowCount(), 3);
        // The numbers run downwards from the count, so the first row has the highest.
        QCOMPARE((QStringList{child<TAdvGrid>(&tab, "sg_Orders")->cells(0, 1),
                              child<TAdvGrid>(&tab, "sg_Orders")->cells(0, 2),
                              child<TAdvGrid>(&tab, "sg_Orders")->cells(0, 3)}),
                 (QStringList{"3", "2", "1"}));
        QCOMPARE(child<TAdvGrid>(&tab, "sg_Orders")->cells(2, 2), QStringLiteral("B"));
        // Negative totals use the same parentheses as the money texts in the editor.
        QCOMPARE(child<TAdvGrid>(&tab, "sg_Orders")->cells(4, 2), QStringLiteral("(1,234.50)"));
        // Dates in the short form of every grid, whatever the locale's own form.
        QCOMPARE(child<TAdvGrid>(&tab, "sg_Orders")->cells(1, 2), QStringLiteral("02/02/2026"));
        // Row 2 holds invoice B, whose id is 8. The id is what EditOrder opens.
        tab.SelectRow(2);
        QCOMPARE(tab.selectedOrderId(), 8);
        QTimer::singleShot(0, this, [] {
            auto *d = qobject_cast<TFrmAddEditOrder *>(QApplication::activeModalWidget());
            QVERIFY(d);
            // Shows that the selected order was opened, not merely the first in the list.
            QCOMPARE(child<QLineEdit>(d, "DBE_Invoice")->text(), QStringLiteral("B"));
            child<QPushButton>(d, "bb_cancel")->click();
        });
        tab.EditOrder();
        QCOMPARE(tab.selectedOrderId(), 8);  // cancelled: no reload
    }
};

// The widgets need a QApplication and its event loop, which this macro creates before the slots
// run.
QTEST_MAIN(TestOrderEditor)
#include "tst_ordereditor.moc"

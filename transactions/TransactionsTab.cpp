/*
 * Shows a contact's orders in a grid and opens the order editor for a new or selected one. Loading
 * attaches each order's id to column 0 of its row; selecting a row copies that id into
 * m_selectedOrder, and EditOrder works from that field, not from the grid. A contact change while
 * visible, showing the tab, and an editor call that returns true all lead to Reload, which also
 * drops the selection.
 */
#include "transactions/TransactionsTab.h"

#include "app/GridColumns.h"

#include "app/AdvGrid.h"
#include "data/DataModuleUnit.h"
#include "transactions/FrmAddEditOrderUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Navigation.h"
#include "transactions/OrderStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

void LoadOrders(int contactId, TAdvGrid *grid)
{
    QVector<OrderSummary> orders;
    if (!ReadContactOrders(contactId, orders))
        return;
    grid->clearRows();
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    // One header row plus one row per order, but at least two rows: no orders give max(2, 1) = 2,
    // three orders give 4.
    grid->setColRow(5, qMax(2, int(orders.size()) + 1));
    const char *headers[] = {"", "Date", "Invoice", "Items", "Total"};
    const int widths[] = {20, 83, 100, 64, 121};
    for (int c = 0; c < 5; ++c) {
        grid->setCells(c, 0, QLatin1String(headers[c]));
        grid->setColumnWidth(c, widths[c]);
        if (c > 0) {
            grid->setColumnAlignment(c, Qt::AlignCenter);
            grid->setCellAlignment(c, 0, Qt::AlignCenter);
        }
    }
    // The one short date form of every grid of the program.
    const QString shortDate = QStringLiteral("MM/dd/yyyy");
    for (int i = 0; i < orders.size(); ++i) {
        const OrderSummary &o = orders[i];
        const int row = i + 1;
        grid->setRowTexts(
            row, {QString(), o.date.toString(shortDate), o.invoice, QString::number(o.items), FormatMoney(o.total)});
        // The id is kept as the cell's value because the text of column 0 is used for the running
        // number below; SelectRow reads the value back.
        grid->setCellValue(0, row, o.id);
    }
    FitColumnsToText(grid, 3);  // dates and invoice numbers whole; the item count gives the room
    // Numbered from the oldest order, only when there are at least two.
    const int n = orders.size();
    // The list is newest first, so the numbers count down: with n = 3, rows 1, 2 and 3 get 3, 2
    // and 1. A single order keeps its blank text.
    if (n >= 2)
        for (int r = 1; r <= n; ++r)
            grid->setCells(0, r, QString::number(n + 1 - r));
    grid->clearSelection();
    grid->setCurrentCell(-1, -1);
}

TTransactionsTab::TTransactionsTab(Tdm &data, TPrefs &prefs, QWidget *parent)
    : QWidget(parent), m_dm(data), m_prefs(prefs)
{
    setObjectName(QStringLiteral("TransactionsTab"));
    ui.bb_NewOrder = new QPushButton(QStringLiteral("New"), this);
    ui.bb_NewOrder->setObjectName(QStringLiteral("bb_NewOrder"));
    ui.bb_NewOrder->setToolTip(QStringLiteral("Click here to add a new transaction for this contact"));
    ui.bb_EditOrder = new QPushButton(QStringLiteral("  Edit"), this);
    ui.bb_EditOrder->setObjectName(QStringLiteral("bb_EditOrder"));
    ui.bb_EditOrder->setToolTip(QStringLiteral("Click here to edit the selected transaction"));
    connect(ui.bb_NewOrder, &QPushButton::clicked, this, &TTransactionsTab::NewOrder);
    connect(ui.bb_EditOrder, &QPushButton::clicked, this, &TTransactionsTab::EditOrder);

    ui.sg_Orders = new TAdvGrid(this);
    ui.sg_Orders->setObjectName(QStringLiteral("sg_Orders"));
    ui.sg_Orders->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.sg_Orders->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.sg_Orders->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui.sg_Orders->setColRow(5, 2);
    connect(ui.sg_Orders, &TAdvGrid::gridCellClicked, this, [this](int, int row) { SelectRow(row); });
    // A double click on the number column doesn't open the editor. Elsewhere the row must be
    // selected first, because EditOrder takes its order from m_selectedOrder.
    connect(ui.sg_Orders, &TAdvGrid::gridCellDoubleClicked, this, [this](int col, int row) {
        if (col == 0)
            return;
        SelectRow(row);
        EditOrder();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ui.bb_NewOrder);
    buttons->addWidget(ui.bb_EditOrder);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(ui.sg_Orders);
}

void TTransactionsTab::Reload()
{
    // Navigation's current contact replaces the one stored by contactChanged; without a Navigation
    // object the stored one is used.
    if (Navigation())
        m_contactId = Navigation()->currentContactId();
    LoadOrders(m_contactId, ui.sg_Orders);
    // This also happens when the load failed and the old rows remain, so a row must be selected
    // again before EditOrder acts.
    m_selectedOrder = 0;
    m_stale = false;
}

void TTransactionsTab::SelectRow(int row)
{
    // Row 0 is the header, so a grid of 4 rows accepts rows 1 to 3.
    if (row < 1 || row >= ui.sg_Orders->rowCount())
        return;
    // A value that is not a number converts to 0, which EditOrder treats as no selection.
    m_selectedOrder = ui.sg_Orders->cellValue(0, row).toInt();
    ui.sg_Orders->selectRow(row);
}

void TTransactionsTab::NewOrder()
{
    if (m_contactId <= 0)
        return;
    TFrmAddEditOrder editor(m_dm, m_prefs, this);
    if (editor.AddOrder(m_contactId))
        Reload();
}

void TTransactionsTab::EditOrder()
{
    if (m_selectedOrder == 0)
        return;
    TFrmAddEditOrder editor(m_dm, m_prefs, this);
    if (editor.EditOrder(m_selectedOrder))
        Reload();
}

void TTransactionsTab::contactChanged(int contactId, bool)
{
    m_contactId = contactId;
    // A hidden tab runs no query here; showEvent loads the new contact's orders when the tab is
    // next shown.
    if (isVisible())
        Reload();
    else
        m_stale = true;
}

void TTransactionsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tab reloads every time it becomes the active page.
    Reload();
}

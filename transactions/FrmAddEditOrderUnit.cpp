/*
 * Shows one order in a dialog and turns what is typed into a grid of lines and four money boxes
 * into a stored order. Grid edits go through EditCell, which accepts or restores the cell, then
 * through RecalcLine and RecalcTotals, so the tax and total boxes follow the lines. The widgets
 * hold the working data: saving and printing read them back, after ending any open cell edit and
 * settling an item still waiting to be created. A copy of the last accepted cell texts allows a
 * refused edit to be undone, and a loaded flag holds back totals while the grid is being filled.
 * Call PrepareAdd or PrepareEdit before the dialog is shown, since they set the order header and
 * fill the grid.
 */
#include "transactions/FrmAddEditOrderUnit.h"
#include "app/PlanLinks.h"

#include "app/GridColumns.h"

#include "app/AdvGrid.h"
#include "app/Clock.h"
#include "transactions/FrmItemDialogsUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Starting widths, indexed by column like kHeaders; both arrays must keep the column order of the
// Col constants. FitColumnsToText may change these widths afterwards.
const int kWidths[7] = {30, 50, 102, 98, 236, 64, 77};
const char *const kHeaders[7] = {"Line", "Qty", "Name", "Item # (SKU)", "Description", "Unit Price", "Line Total"};

// Makes a right-aligned amount box owned by its parent. No signals are connected here, because the
// total box is not handled like the other three.
QLineEdit *moneyBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

// Keeps the texts and drops the ids, in list order, which is the form the column editors take.
QStringList texts(const IdList &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e.first;
    return out;
}

// Words the refusal of a quantity or price; EditCell calls it just when the error is not None. The
// column picks the field name and the limit that are quoted.
QString numberMessage(int col, NumberError error)
{
    const QString what = col == TFrmAddEditOrder::ColQty ? QStringLiteral("Qty") : QStringLiteral("Unit Price");
    switch (error) {
    case NumberError::Negative: return what + QStringLiteral(" cannot be negative.");
    case NumberError::TooLarge:
        return col == TFrmAddEditOrder::ColQty ? QStringLiteral("Qty cannot be more than 999,999.")
                                               : QStringLiteral("Unit Price cannot be more than 999,999,999.99.");
    case NumberError::TooPrecise: return QStringLiteral("Qty can have at most four decimals.");
    default:
        return col == TFrmAddEditOrder::ColQty ? QStringLiteral("Qty must be a number, for example 2 or 1.5.")
                                               : QStringLiteral("Unit Price must be a number, for example 1,234.50.");
    }
}

}  // namespace

// Builds the widgets, then loads the item lists and the saved tax rate. No order is shown yet:
// that is left to PrepareAdd or PrepareEdit.
TFrmAddEditOrder::TFrmAddEditOrder(Tdm &dm, TPrefs &prefs, QWidget *parent) : QDialog(parent), m_dm(dm), m_prefs(prefs)
{
    setObjectName(QStringLiteral("FrmAddEditOrder"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no close box

    ui.DBE_Invoice = new QLineEdit(this);
    ui.DBE_Invoice->setObjectName(QStringLiteral("DBE_Invoice"));
    ui.DBE_Invoice->setMaxLength(60);
    ui.DBDE_Date = new QDateEdit(this);
    ui.DBDE_Date->setObjectName(QStringLiteral("DBDE_Date"));
    ui.DBDE_Date->setCalendarPopup(true);
    ui.DBDE_Date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));

    ui.sg = new TAdvGrid(this);
    ui.sg->setObjectName(QStringLiteral("sg"));
    // This row count includes the heading row, hence the extra one; Fill later sets the number of
    // data rows without it.
    ui.sg->setColRow(7, kLines + 1);
    ui.sg->setFixedCols(1);
    for (int c = 0; c < 7; ++c) {
        ui.sg->setCells(c, 0, QLatin1String(kHeaders[c]));
        ui.sg->setColumnWidth(c, kWidths[c]);
    }
    FitColumnsToText(ui.sg, 4);  // every heading whole; the description gives the room
    // Only Qty and Unit Price get a plain text editor here. The three item columns get theirs in
    // UpdateEditors, because their choices grow when an item is added.
    ui.sg->setColumnEditor(ColQty, TAdvGrid::TextEditor);
    ui.sg->setColumnEditor(ColPrice, TAdvGrid::TextEditor);
    ui.sg->setColumnAlignment(ColQty, Qt::AlignRight | Qt::AlignVCenter);
    ui.sg->setColumnAlignment(ColPrice, Qt::AlignRight | Qt::AlignVCenter);
    ui.sg->setColumnAlignment(ColTotal, Qt::AlignRight | Qt::AlignVCenter);
    ui.sg->verticalHeader()->setDefaultSectionSize(21);
    ui.sg->setMinimumSize(680, 21 * (kLines + 1) + 6);
    // The filter sees key presses before the grid does, which lets Enter move between cells.
    ui.sg->installEventFilter(this);
    connect(ui.sg, &TAdvGrid::cellEdited, this, &TFrmAddEditOrder::CellEdited);

    auto *note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("memo_note"));
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral("To add an item, type in the name in the Name column above.\n"
                                      "To track only order totals, add an item called OrderTotals.\n"
                                      "Unit Price remembers the last used unit price for a given item."));
    note->setFocusPolicy(Qt::NoFocus);

    ui.lbl_Tax = new QLabel(this);
    ui.lbl_Tax->setObjectName(QStringLiteral("lbl_Tax"));
    ui.lbl_Tax->setTextFormat(Qt::RichText);
    ui.lbl_Tax->setToolTip(QStringLiteral("Click here to change tax percentage"));
    connect(ui.lbl_Tax, &QLabel::linkActivated, this, [this] { ChangeTaxRate(); });
    ui.lbl_Total = new QLabel(QStringLiteral("<a href=\"total\">Total</a>"), this);
    ui.lbl_Total->setObjectName(QStringLiteral("lbl_Total"));
    ui.lbl_Total->setToolTip(QStringLiteral("Click here to recalculate total."));
    connect(ui.lbl_Total, &QLabel::linkActivated, this, [this] { RecalcTotals(); });
    ui.DBEdit_Tax = moneyBox(this, "DBEdit_Tax");
    ui.DBEdit_Shipping = moneyBox(this, "DBEdit_Shipping");
    ui.DBEdit_Discounts = moneyBox(this, "DBEdit_Discounts");
    ui.DBEdit_Total = moneyBox(this, "DBEdit_Total");
    // The total box is left out of this loop, so a total typed by hand stays until the next
    // recalculation writes over it.
    for (QLineEdit *box : {ui.DBEdit_Tax, ui.DBEdit_Shipping, ui.DBEdit_Discounts}) {
        connect(box, &QLineEdit::textEdited, this, [this, box] { MoneyBoxEdited(box); });
        connect(box, &QLineEdit::editingFinished, this, [this, box] {
            // An amount that cannot be read counts as 0 once the user leaves the box; one
            // too large to store stays as typed, for Save to refuse with the limit.
            if (ReadMoney(box->text(), true).error == NumberError::TooLarge)
                return;
            // For text that cannot be read this also puts 0 in the box, so the box and the value
            // used stay in step.
            Cents v = BoxValue(box, true);
            if (box == ui.DBEdit_Discounts)
                v = CheckDiscountSign(v);
            if (!box->text().trimmed().isEmpty())
                box->setText(FormatMoney(v));
            // The sign check may have just turned 10.00 into -10.00, while the total was worked
            // out from the positive amount during typing, so it is computed again.
            if (box == ui.DBEdit_Discounts)
                RecalcTotals();
        });
    }
    // The discount is added to the total with its sign (stored orders rely on that), so a
    // positive amount raises the total: the box says so, and a positive amount is asked about.
    ui.DBEdit_Discounts->setToolTip(
        QStringLiteral("A discount lowers the total: enter it with a minus sign, for example -10.00."));
    // textEdited comes from the user's typing and not from setText, so an amount rewritten by code
    // does not cause the question to be asked again.
    connect(ui.DBEdit_Discounts, &QLineEdit::textEdited, this, [this] { m_discountAsked.reset(); });

    ui.bb_delete = NamedButton(this, "bb_delete", QStringLiteral("Delete"), QStringLiteral("Delete this order?"));
    ui.bb_cancel = NamedButton(this, "bb_cancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel editing?"));
    ui.bb_Print = NamedButton(this, "bb_Print", QStringLiteral("Print Order"),
                              QStringLiteral("Print an invoice for this order?"));
    ui.bb_save = NamedButton(this, "bb_save", QStringLiteral("&Save"), QStringLiteral("Apply changes?"));
    ui.bb_ok = NamedButton(this, "bb_ok", QStringLiteral("OK"), QStringLiteral("Save"));
    connect(ui.bb_delete, &QPushButton::clicked, this, &TFrmAddEditOrder::DeleteClicked);
    connect(ui.bb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.bb_Print, &QPushButton::clicked, this, &TFrmAddEditOrder::PrintClicked);
    // Save stores the order and leaves the dialog open; OK stores it and closes only if that
    // succeeded.
    connect(ui.bb_save, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(ui.bb_ok, &QPushButton::clicked, this, &TFrmAddEditOrder::OkClicked);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Invoice #"), this));
    top->addWidget(ui.DBE_Invoice);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Purchase Date"), this));
    top->addWidget(ui.DBDE_Date);
    top->addStretch();

    auto *money = new QGridLayout;
    money->addWidget(ui.lbl_Tax, 0, 0, Qt::AlignRight);
    money->addWidget(ui.DBEdit_Tax, 0, 1);
    money->addWidget(new QLabel(QStringLiteral("Shipping"), this), 1, 0, Qt::AlignRight);
    money->addWidget(ui.DBEdit_Shipping, 1, 1);
    money->addWidget(new QLabel(QStringLiteral("Discounts"), this), 2, 0, Qt::AlignRight);
    money->addWidget(ui.DBEdit_Discounts, 2, 1);
    money->addWidget(ui.lbl_Total, 3, 0, Qt::AlignRight);
    money->addWidget(ui.DBEdit_Total, 3, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(note, 1);
    middle->addSpacing(20);
    middle->addLayout(money);
    note->setMaximumHeight(4 * fontMetrics().height() + 12);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ui.bb_delete, ui.bb_cancel, ui.bb_Print, ui.bb_save, ui.bb_ok})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ui.sg);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    // The lists must be loaded before UpdateEditors, which builds the cell choices from them.
    LoadItemLists(m_names, m_skus, m_prices, m_descs);
    UpdateEditors();
    // Stays false until Fill has finished, so that RecalcTotals and MoneyBoxEdited do nothing on a
    // half-filled grid.
    m_loaded = false;
    ApplyRateText(m_prefs.Get(QStringLiteral("TaxRate")));
}

// Keeps the rate both as text and as a parsed value: the text serves the label, the invoice and
// the rate dialog, the value serves the tax calculation. An empty text is shown as 0. Totals are
// not touched here; ChangeTaxRate recalculates afterwards.
void TFrmAddEditOrder::ApplyRateText(const QString &text)
{
    m_rateText = text;
    m_rate = ReadTaxRate(text);
    const QString shown = text.isEmpty() ? QStringLiteral("0") : text;
    // The label is rich text, so the rate is escaped to keep its characters from being read as
    // markup.
    ui.lbl_Tax->setText(QStringLiteral("<a href=\"tax\">Tax (") + shown.toHtmlEscaped() + QStringLiteral("%)</a>"));
}

// Must be called again after the item lists change, because the editors are handed texts taken at
// this moment. A name missing from the list leads to the new item dialog, while an unknown SKU or
// description is put back.
void TFrmAddEditOrder::UpdateEditors()
{
    ui.sg->setColumnEditor(ColName, TAdvGrid::ComboEditor, texts(m_names));
    ui.sg->setColumnEditor(ColSku, TAdvGrid::DropDownEditor, texts(m_skus));
    ui.sg->setColumnEditor(ColDesc, TAdvGrid::DropDownEditor, texts(m_descs));
}

// Sets up an empty order for the contact. The header gets its id here, and m_stored stays false
// until the first successful save, which decides whether Delete has anything to remove from the
// database.
void TFrmAddEditOrder::PrepareAdd(int contactId)
{
    setWindowTitle(QStringLiteral("Add New Order for ") + m_dm.GetFullName(contactId));
    m_order = OrderHeader();
    m_order.contactId = contactId;
    m_order.id = m_dm.NextValue(QStringLiteral("orders"));
    m_order.date = Clock::today();
    m_stored = false;
    ui.DBE_Invoice->clear();
    ui.DBDE_Date->setDate(m_order.date);
    Fill({});
}

// Reads the order first and returns false before changing the dialog if that fails.
bool TFrmAddEditOrder::PrepareEdit(int orderId)
{
    OrderHeader order;
    if (!ReadOrder(orderId, order))
        return false;
    m_order = order;
    m_stored = true;
    setWindowTitle(QStringLiteral("Edit Existing Order for ") + m_dm.GetFullName(order.contactId));
    ui.DBE_Invoice->setText(order.invoice);
    // An order without a valid date shows today, and saving then stores that date.
    ui.DBDE_Date->setDate(order.date.isValid() ? order.date : Clock::today());
    // The stored amounts are shown as they are. Fill does not recompute them, because RecalcTotals
    // returns early while m_loaded is false, so a tax once typed by hand survives reopening the
    // order.
    ui.DBEdit_Tax->setText(FormatMoney(order.tax));
    ui.DBEdit_Shipping->setText(FormatMoney(order.shipping));
    ui.DBEdit_Discounts->setText(FormatMoney(order.discount));
    ui.DBEdit_Total->setText(FormatMoney(order.total));
    Fill(ReadOrderLines(orderId));
    return true;
}

// Replaces the grid's contents with the given lines, packed from row 1 without gaps, and rebuilds
// the accepted texts to match.
void TFrmAddEditOrder::Fill(const QVector<OrderLine> &lines)
{
    m_loaded = false;
    ui.sg->clearRows();
    // Every stored line gets a row, and an empty one follows the last; a new or short order
    // shows the usual fourteen.
    ui.sg->setDataRowCount(qMax(int(kLines), int(lines.size()) + (lines.size() >= kLines ? 1 : 0)));
    // One entry more than the data rows, so that a grid row number, with the heading as row 0,
    // indexes it directly.
    m_shown = QVector<std::array<QString, 7>>(lineCount() + 1);
    int row = 1;
    for (const OrderLine &l : lines) {
        SetCell(ColQty, row, FormatQuantity(l.qty));
        SetCell(ColName, row, l.name);
        SetCell(ColSku, row, l.sku);
        SetCell(ColDesc, row, l.description);
        SetCell(ColPrice, row, FormatMoney(l.price));
        // The item id is kept as the Name cell's value, apart from its text. An id of 0 means no
        // item, and such a row is left out of the subtotal.
        ui.sg->setCellValue(ColName, row, FindInList(m_names, l.name));
        RecalcLine(row);
        ++row;
    }
    // Line numbers go on the empty rows as well, which the loop above did not reach.
    for (int r = 1; r <= lineCount(); ++r)
        SetCell(ColLine, r, QString::number(r));
    FitColumnsToText(ui.sg, ColDesc);  // money is never cut: the description gives the room
    m_loaded = true;
}

// Returns true when the dialog was accepted, which happens after a successful OK and also after a
// confirmed Delete.
bool TFrmAddEditOrder::AddOrder(int contactId)
{
    PrepareAdd(contactId);
    return exec() == QDialog::Accepted;
}

bool TFrmAddEditOrder::EditOrder(int orderId)
{
    if (!PrepareEdit(orderId))
        return false;
    return exec() == QDialog::Accepted;
}

int TFrmAddEditOrder::lineCount() const { return ui.sg->dataRowCount(); }

// Writes a cell and records the text as accepted. Accepted text has to be written this way: a
// direct setCells would leave Revert with an outdated text to restore.
void TFrmAddEditOrder::SetCell(int col, int row, const QString &text)
{
    ui.sg->setCells(col, row, text);
    if (row >= 1 && row < m_shown.size())
        m_shown[row][col] = text;
}

// Puts back the last accepted text. By the time an edit is handled the grid already holds the new
// text, so the old one comes from m_shown.
void TFrmAddEditOrder::Revert(int col, int row)
{
    if (row >= 1 && row < m_shown.size())
        ui.sg->setCells(col, row, m_shown[row][col]);
}

// Growth is checked after the edit is handled, since handling may accept, restore or clear the
// very cell that decides it.
void TFrmAddEditOrder::CellEdited(int col, int row)
{
    EditCell(col, row);
    GrowWhenLastFilled();
}

void TFrmAddEditOrder::GrowWhenLastFilled()
{
    // The order always has an empty line at the end to type the next item into.
    const int last = lineCount();
    // The last row counts as used once it has any quantity text or an item. Text in its other
    // cells does not add a row.
    if (last < 1 || (ui.sg->cells(ColQty, last).trimmed().isEmpty() && ui.sg->cellValue(ColName, last).toInt() == 0))
        return;
    ui.sg->setDataRowCount(last + 1);
    // Room for the heading, the old rows and the new one: going from 14 to 15 rows needs 16
    // entries.
    m_shown.resize(last + 2);
    SetCell(ColLine, last + 1, QString::number(last + 1));
}

// Checks a finished edit by column. Accepted text goes through SetCell and updates the line;
// refused text is restored with Revert. An unknown name is held back as a pending item and not
// recorded as accepted yet.
void TFrmAddEditOrder::EditCell(int col, int row)
{
    if (row < 1 || row >= m_shown.size())
        return;
    const QString text = ui.sg->cells(col, row).trimmed();
    switch (col) {
    case ColQty:
    case ColPrice: {
        NumberError error = NumberError::None;
        QString accepted = text;
        // Starts from the last accepted quantity and price, then replaces the one being edited, so
        // the line total can be checked before anything is accepted.
        qint64 qty = ReadQuantity(m_shown[row][ColQty]).value;
        Cents price = ReadMoney(m_shown[row][ColPrice], false).value;
        if (col == ColQty) {
            const QtyRead r = ReadQuantity(text);
            error = r.error;
            qty = r.value;
        } else {
            const MoneyRead r = ReadMoney(text, false);
            error = r.error;
            price = r.value;
            // A price is rewritten in the standard money format, but an emptied price stays empty,
            // which lets ChooseItem fill it later. A quantity is kept as typed.
            if (r.ok() && !text.isEmpty())
                accepted = FormatMoney(r.value);
        }
        if (error != NumberError::None) {
            Revert(col, row);
            Ui().message(numberMessage(col, error));
            return;
        }
        // Both numbers can be within their own limits and still multiply past the line limit:
        // 1,000 at 1,000,000.00 makes 1,000,000,000.00, so the edit is undone.
        if (LineTotal(qty, price) > kMaxCents) {
            Revert(col, row);
            Ui().message(QStringLiteral("The line total cannot be more than 999,999,999.99."));
            return;
        }
        SetCell(col, row, accepted);
        RecalcLine(row);
        return;
    }
    case ColName: {
        if (text.isEmpty()) {
            ClearItem(row);
            return;
        }
        int id = FindInList(m_names, text);
        // A name picked from the list (as listed) also takes the item's price; a typed
        // name only fills an empty price.
        bool picked = false;
        for (const auto &e : m_names)
            if (e.second != 0 && e.first == text)
                picked = true;
        if (id == 0) {
            // A name the catalogue does not know opens the item dialog. While the cell's
            // editor is still finishing the key or the focus change that ended it, a modal
            // dialog would close that editor under it: the dialog waits until it is done.
            m_pendingItem = PendingItem{row, text};
            if (ui.sg->isEditing())
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (isVisible())
                            AddPendingItem();
                        else
                            m_pendingItem.reset();  // the order editor closed meanwhile
                    },
                    Qt::QueuedConnection);
            else
                AddPendingItem();
            return;
        }
        // The name is set here because ChooseItem fills the SKU, description and price but not the
        // name.
        SetCell(ColName, row, text);
        ChooseItem(row, id, picked);
        return;
    }
    case ColSku:
    case ColDesc: {
        const IdList &list = col == ColSku ? m_skus : m_descs;
        int id = 0;
        // Needs an exact match with an entry that has an item id. If two items share the same
        // text, the first in the list is taken.
        for (const auto &e : list)
            if (e.second != 0 && e.first == text) {
                id = e.second;
                break;
            }
        if (id == 0) {
            if (text.isEmpty())
                ClearItem(row);
            else
                Revert(col, row);
            return;
        }
        // The name is looked up from the id found, so all three item columns describe the same
        // item. A price already in the row is kept.
        SetCell(ColName, row, TextOfId(m_names, id));
        ChooseItem(row, id, false);
        return;
    }
    default: return;
    }
}

// Opens the new item dialog for a name typed earlier. It runs from EditCell, from its queued call,
// and before saving or printing; with nothing pending it does nothing, so a queued call arriving
// after a save is harmless.
void TFrmAddEditOrder::AddPendingItem()
{
    if (!m_pendingItem)
        return;
    const PendingItem pending = *m_pendingItem;
    // Cleared before the dialog opens, because a modal dialog keeps handling events and the queued
    // call could otherwise open a second one for the same name.
    m_pendingItem.reset();
    // The cell may hold something else by now.
    if (pending.row >= m_shown.size() || ui.sg->cells(ColName, pending.row).trimmed() != pending.name)
        return;
    TFrmAddEditItem dialog(m_dm, this);
    const int id = dialog.AddItem(pending.name);
    // No item was added. The typed name was never recorded as accepted, so Revert brings back the
    // name the row had before.
    if (id == 0) {
        Revert(ColName, pending.row);
        return;
    }
    const ItemRecord item = dialog.item();
    // The four lists get the new item under the same id, so lookups by id find its texts and price
    // without reloading.
    m_names.append({item.name, id});
    m_skus.append({item.sku, id});
    m_descs.append({item.description, id});
    // An item without a default price gets an empty text, which ChooseItem tells apart from a
    // price of 0.
    m_prices.append({item.defaultPrice ? PlainMoneyText(CentsToDb(*item.defaultPrice)) : QString(), id});
    UpdateEditors();
    SetCell(ColName, pending.row, item.name);
    ChooseItem(pending.row, id, false);
    // When this runs from the queue, CellEdited has already checked for growth, at a time when the
    // row had no item id yet, so the check is repeated.
    GrowWhenLastFilled();
}

// Ties the row to an item and copies its SKU and description. The price is replaced if asked for
// or if the cell is empty.
void TFrmAddEditOrder::ChooseItem(int row, int itemId, bool priceFromDefault)
{
    ui.sg->setCellValue(ColName, row, itemId);
    SetCell(ColSku, row, TextOfId(m_skus, itemId));
    SetCell(ColDesc, row, TextOfId(m_descs, itemId));
    if (priceFromDefault || ui.sg->cells(ColPrice, row).trimmed().isEmpty()) {
        const MoneyRead price = ReadMoney(TextOfId(m_prices, itemId), false);
        const QString plain = TextOfId(m_prices, itemId);
        // An item with no readable default price leaves the cell empty, even where a price from an
        // earlier item stood.
        SetCell(ColPrice, row, plain.isEmpty() || !price.ok() ? QString() : FormatMoney(price.value));
    }
    RecalcLine(row);
}

// Removes the item from a row but leaves quantity and price. If the quantity is above zero,
// SaveClicked will ask for an item or an empty quantity.
void TFrmAddEditOrder::ClearItem(int row)
{
    // The id is cleared before RecalcLine runs, so the totals it triggers no longer count this
    // row.
    ui.sg->setCellValue(ColName, row, 0);
    SetCell(ColName, row, QString());
    SetCell(ColSku, row, QString());
    SetCell(ColDesc, row, QString());
    RecalcLine(row);
}

void TFrmAddEditOrder::RecalcLine(int row)
{
    const qint64 qty = ReadQuantity(ui.sg->cells(ColQty, row)).value;
    const Cents price = ReadMoney(ui.sg->cells(ColPrice, row), false).value;
    // A zero price is not rewritten, so an empty price cell stays empty.
    if (price != 0)
        SetCell(ColPrice, row, FormatMoney(price));
    SetCell(ColTotal, row, FormatMoney(LineTotal(qty, price)));
    // While Fill is running, the columns are fitted once at its end and not after each line.
    if (m_loaded)
        FitColumnsToText(ui.sg, ColDesc);
    RecalcTotals();
}

// Reads a money box, giving 0 both for unreadable text and for an amount that is too large; a
// caller that must tell them apart asks ReadMoney. With fixUnreadable set, unreadable text is also
// replaced in the box, which would get in the way of someone still typing.
Cents TFrmAddEditOrder::BoxValue(QLineEdit *box, bool fixUnreadable)
{
    const MoneyRead r = ReadMoney(box->text(), true);
    if (r.ok())
        return r.value;
    // An amount too large to store is a real amount: it stays for Save to refuse with the
    // limit (OverLimitMessage), never replaced by 0.
    if (fixUnreadable && r.error != NumberError::TooLarge)
        box->setText(QStringLiteral("0"));
    return 0;
}

// Reports the first box, in the order listed, whose amount is too large to store; an empty result
// means there is none.
QString TFrmAddEditOrder::OverLimitMessage()
{
    const struct {
        QLineEdit *box;
        const char *name;
    } boxes[] = {{ui.DBEdit_Tax, "Tax"},
                 {ui.DBEdit_Shipping, "Shipping"},
                 {ui.DBEdit_Discounts, "Discounts"},
                 {ui.DBEdit_Total, "The order total"}};
    for (const auto &b : boxes) {
        if (ReadMoney(b.box->text(), true).error != NumberError::TooLarge)
            continue;
        const QString text = b.box->text().trimmed();
        // Parentheses also mark a negative amount. Discounts of -1,000,000,000.00 are answered
        // with "Discounts cannot be less than -999,999,999.99."
        const bool negative = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('('));
        return QLatin1String(b.name)
               + (negative ? QStringLiteral(" cannot be less than -") : QStringLiteral(" cannot be more than "))
               + FormatMoney(kMaxCents) + QLatin1Char('.');
    }
    return {};
}

// Adds up the lines that have an item and writes tax and total over whatever those two boxes hold.
// Does nothing until Fill has finished.
void TFrmAddEditOrder::RecalcTotals()
{
    if (!m_loaded)
        return;
    Cents subtotal = 0;
    for (int r = 1; r <= lineCount(); ++r)
        if (ui.sg->cellValue(ColName, r).toInt() != 0)
            subtotal += ReadMoney(ui.sg->cells(ColTotal, r), true).value;
    const OrderTotals t =
        ComputeTotals(subtotal, m_rate, BoxValue(ui.DBEdit_Shipping, true), BoxValue(ui.DBEdit_Discounts, true));
    ui.DBEdit_Tax->setText(FormatMoney(t.tax));
    ui.DBEdit_Total->setText(FormatMoney(t.total));
}

// Updates the total while a box is being typed in, without writing to that box. It does its own
// sum because a tax being typed has to be used as it stands and not recomputed.
void TFrmAddEditOrder::MoneyBoxEdited(QLineEdit *box)
{
    // While the user types, an amount that cannot be read yet ("-", "(") counts as 0 and the
    // box is left alone. A tax typed by hand stands until the lines or the rate change.
    if (!m_loaded || box->text().trimmed().isEmpty())
        return;
    Cents subtotal = 0;
    for (int r = 1; r <= lineCount(); ++r)
        if (ui.sg->cellValue(ColName, r).toInt() != 0)
            subtotal += ReadMoney(ui.sg->cells(ColTotal, r), true).value;
    Cents tax = box == ui.DBEdit_Tax ? BoxValue(ui.DBEdit_Tax, false) : TaxOn(subtotal, m_rate);
    if (box != ui.DBEdit_Tax)
        ui.DBEdit_Tax->setText(FormatMoney(tax));
    // With a subtotal of 100.00, a typed tax of 8.00, shipping of 5.00 and a discount of -10.00,
    // the total is 103.00.
    const Cents total = subtotal + tax + BoxValue(ui.DBEdit_Shipping, false) + BoxValue(ui.DBEdit_Discounts, false);
    ui.DBEdit_Total->setText(FormatMoney(total));
}

// Returns the discount to use and leaves it to the caller to put it in the box. Zero and negative
// amounts pass without a question.
Cents TFrmAddEditOrder::CheckDiscountSign(Cents typed)
{
    if (typed <= 0 || m_discountAsked == typed)
        return typed;
    // Recorded before the question is shown, since opening it takes the focus from the box and may
    // signal the end of editing again; that second call then returns at once. After a No to 10.00,
    // a later save does not ask again either.
    m_discountAsked = typed;  // asked once for what was typed; typing again asks again
    const QString negated = QLatin1Char('-') + FormatMoney(typed);
    if (Ui().confirm(QStringLiteral("A discount lowers the total. Enter it as ") + negated + QLatin1Char('?'))
        != UserInteraction::Yes)
        return typed;
    m_discountAsked = -typed;
    return -typed;
}

// The new rate goes into the preferences, so dialogs opened later start with it, and then into
// this order's totals. Cancelling changes nothing.
void TFrmAddEditOrder::ChangeTaxRate()
{
    TFrmTaxRate dialog(this);
    dialog.setRate(m_rateText);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.rate();
    m_prefs.Set(QStringLiteral("TaxRate"), text);
    ApplyRateText(text);
    RecalcTotals();
}

// Checks and stores the order, returning true only if it was stored. The lines are all checked
// before SaveOrder is called, so a refused line leaves the database as it was.
bool TFrmAddEditOrder::SaveClicked()
{
    ui.sg->endEdit();
    // A new name just typed may still be waiting for its queued call. It is settled now so that
    // the row has its item id before the lines are read.
    AddPendingItem();
    ui.DBE_Invoice->setText(ui.DBE_Invoice->text().trimmed());
    if (ui.DBE_Invoice->text().isEmpty()) {
        Ui().message(QStringLiteral("Invoice cannot be blank"));
        ui.DBE_Invoice->setFocus();
        return false;
    }
    // An order's amounts are stored up to 999,999,999.99; a larger total (or tax, shipping,
    // discount) is refused with the limit rather than stored as something else.
    const QString overLimit = OverLimitMessage();
    if (!overLimit.isEmpty()) {
        Ui().message(overLimit);
        return false;
    }
    // A positive discount typed and saved without leaving its box is asked about here.
    if (const Cents typed = BoxValue(ui.DBEdit_Discounts, false); typed > 0) {
        if (const Cents kept = CheckDiscountSign(typed); kept != typed) {
            ui.DBEdit_Discounts->setText(FormatMoney(kept));
            RecalcTotals();
        }
    }
    // Also used after the save to refresh the prices in memory; if an item is on two lines, the
    // later line's price remains.
    QVector<OrderLine> lines;
    for (int r = 1; r <= lineCount(); ++r) {
        // Rows without a quantity above zero are not stored, even if an item was chosen in them.
        if (!QtyGreaterThanZero(ui.sg->cells(ColQty, r)))
            continue;
        OrderLine l;
        // The grid row number is stored, gaps included: lines typed in rows 1 and 3 are saved as 1
        // and 3, though Fill shows them in rows 1 and 2 when the order is reopened.
        l.line = r;
        l.itemId = ui.sg->cellValue(ColName, r).toInt();
        l.qty = ReadQuantity(ui.sg->cells(ColQty, r)).value;
        l.price = ReadMoney(ui.sg->cells(ColPrice, r), false).value;
        if (l.itemId == 0) {
            // Such a line would be stored without an item and never shown again.
            Ui().message(QStringLiteral("Line %1 has a quantity but no item.").arg(r) + QLatin1Char('\n')
                         + QStringLiteral("Choose an item in the Name column or clear the quantity."));
            ui.sg->setCurrentCell(r, ColName);
            return false;
        }
        lines.append(l);
    }
    // Works on a copy, so that m_order still describes the last stored state if saving fails.
    OrderHeader order = m_order;
    order.invoice = ui.DBE_Invoice->text();
    order.date = ui.DBDE_Date->date();
    // The limit check has to come before these reads, because BoxValue returns 0 for an amount
    // that is too large.
    order.tax = BoxValue(ui.DBEdit_Tax, true);
    order.shipping = BoxValue(ui.DBEdit_Shipping, true);
    order.discount = BoxValue(ui.DBEdit_Discounts, true);
    order.total = BoxValue(ui.DBEdit_Total, true);
    try {
        SaveOrder(order, lines);
    } catch (const OrderError &e) {
        Ui().message(e.text());
        return false;
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    // Taken before m_stored is set, so that orderCreated is announced for the first save of a new
    // order and not for later saves or edits.
    const bool first = !m_stored;
    m_order = order;
    m_stored = true;
    if (first && OrderPlans())
        OrderPlans()->orderCreated(order.id, order.contactId, order.date);
    // The saved prices are now the items' default prices.
    for (const OrderLine &l : lines)
        for (auto &e : m_prices)
            if (e.second == l.itemId)
                e.first = PlainMoneyText(CentsToDb(l.price));
    return true;
}

void TFrmAddEditOrder::OkClicked()
{
    if (SaveClicked())
        accept();
}

// Asks first, then removes the order if it was ever stored; an order never saved just closes the
// dialog.
void TFrmAddEditOrder::DeleteClicked()
{
    if (Ui().confirmDestructive(
            QStringLiteral("Are you sure you wish to delete this order?\n"
                           "This will affect any reports regarding revenue, including revenue goals."))
        != UserInteraction::Yes)
        return;
    if (m_stored) {
        // The plans are told before the deletion, while the order can still be read from the
        // database.
        if (OrderPlans())
            OrderPlans()->orderDeleting(m_order.id);
        try {
            DeleteOrder(m_order.id);
        } catch (const DbError &e) {
            Ui().error(e.text());
            return;
        }
    }
    m_stored = false;
    // Accepting makes AddOrder or EditOrder return true, which tells the caller that something may
    // have changed.
    accept();
}

// Builds the invoice from what the dialog shows, not from the database, so changes not yet saved
// are printed too. Texts taken from the widgets are escaped before they go into the markup.
QStringList TFrmAddEditOrder::InvoiceHtml()
{
    ui.sg->endEdit();
    AddPendingItem();
    QStringList h;
    h << QStringLiteral("<html><title>") << QStringLiteral("VRN Invoice") << QStringLiteral("</title><body>");
    h << QStringLiteral("Date:    ") + ui.DBDE_Date->text().toHtmlEscaped() + QStringLiteral("<br>");
    h << QStringLiteral("Invoice: ") + ui.DBE_Invoice->text().toHtmlEscaped() + QStringLiteral("<br><br>");
    h << QStringLiteral("<table width=\"100%\"><tr><td valign=\"top\"><b>Bill To:</b><br>");
    m_dm.GetInvoiceAddressHtml(m_order.contactId, h);
    h << QStringLiteral("</td><td></td><td valign=\"top\"><b>Remit To:</b><br>");
    // Contact 1 supplies the address that payment is sent to.
    m_dm.GetInvoiceAddressHtml(1, h);
    h << QStringLiteral("</td></tr></table>");
    h << QStringLiteral("<br><table border=\"1\">");
    QString row = QStringLiteral("<tr>");
    for (int c = 0; c < 7; ++c)
        row += QStringLiteral("<td width=\"%1\"><b>").arg(ui.sg->columnWidth(c)) + QLatin1String(kHeaders[c])
               + QStringLiteral("</b></td>");
    h << row + QStringLiteral("</tr>");
    // Each grid row is printed, empty ones included; the non-breaking space keeps their cells from
    // collapsing.
    for (int r = 1; r <= lineCount(); ++r) {
        row = QStringLiteral("<tr>");
        for (int c = 0; c < 7; ++c)
            row += QStringLiteral("<td width=\"%1\">").arg(ui.sg->columnWidth(c)) + ui.sg->cells(c, r).toHtmlEscaped()
                   + QStringLiteral("&nbsp;</td>");
        h << row + QStringLiteral("</tr>");
    }
    // Five empty cells place the label under Unit Price and the amount under Line Total. Tax,
    // shipping and discounts are left out when their box is empty, while the total is always
    // printed.
    const QString empty5 = QStringLiteral("<tr><td></td><td></td><td></td><td></td><td></td>");
    if (!ui.DBEdit_Tax->text().isEmpty())
        h << empty5 + QStringLiteral("<td><b>Tax (") + m_rateText.toHtmlEscaped() + QStringLiteral("%)</b></td><td>")
                 + ui.DBEdit_Tax->text().toHtmlEscaped() + QStringLiteral("</td></tr>");
    if (!ui.DBEdit_Shipping->text().isEmpty())
        h << empty5 + QStringLiteral("<td><b>Shipping</b></td><td>") + ui.DBEdit_Shipping->text().toHtmlEscaped()
                 + QStringLiteral("</td></tr>");
    if (!ui.DBEdit_Discounts->text().isEmpty())
        h << empty5 + QStringLiteral("<td><b>Discounts</b></td><td>") + ui.DBEdit_Discounts->text().toHtmlEscaped()
                 + QStringLiteral("</td></tr>");
    h << empty5 + QStringLiteral("<td><b>Total</b></td><td>") + ui.DBEdit_Total->text().toHtmlEscaped()
             + QStringLiteral("</td></tr>");
    h << QStringLiteral("</table>") << QStringLiteral("</body></html>");
    return h;
}

void TFrmAddEditOrder::PrintClicked()
{
    // The invoice is shown first; the user prints it from the preview.
    QTextDocument doc;
    doc.setHtml(InvoiceHtml().join(QLatin1Char('\n')));
    QPrinter printer;
    // The callback refers to the local document, so it has to run before this method returns.
    Ui().previewPrint(printer, [&doc](QPrinter *p) { doc.print(p); });
}

// Moves right from Qty to Unit Price, then to Qty of the next line: from Unit Price in row 3 to
// Qty in row 4. On the last line it goes back to that line's Qty.
void TFrmAddEditOrder::MoveToNextCell()
{
    ui.sg->endEdit();
    // Read after the edit has ended, since accepting it may have added a row to move into.
    int row = ui.sg->currentRow(), col = ui.sg->currentColumn() + 1;
    if (col > ColPrice) {
        col = ColQty;
        row = row < lineCount() ? row + 1 : row;
    }
    // The lower bounds keep the target out of the heading row and the Line column.
    ui.sg->setCurrentCell(qMax(1, row), qMax(int(ColQty), col));
}

bool TFrmAddEditOrder::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next cell to the right (then to the next line).
    if (watched == ui.sg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // An Enter that a cell editor passed on reaches the grid before the editor has
            // given its text to the cell (that comes next, queued): move after it, so that
            // the editor is never closed under its own Enter.
            if (ui.sg->isEditing())
                QMetaObject::invokeMethod(this, &TFrmAddEditOrder::MoveToNextCell, Qt::QueuedConnection);
            else
                MoveToNextCell();
            // Reports the key as handled, so that Enter in the grid does not go on to press one of
            // the dialog's buttons.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

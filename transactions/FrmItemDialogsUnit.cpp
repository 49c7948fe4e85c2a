/*
 * Builds two modal dialogs in code and checks what is typed in them. The item dialog takes an id
 * and resets its fields in PrepareAdd, then Save validates the boxes, inserts the row and closes;
 * m_saved is what later tells a stored item from a cancelled one. The tax dialog writes nothing to
 * the database: it only corrects its text, on leaving the box and again on closing, and the caller
 * reads the result through rate().
 */
#include "transactions/FrmItemDialogsUnit.h"

#include "app/LineEditFilters.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the box, so nothing here deletes it. The object name lets the widget be found by
// name from outside the class.
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Item dialog

TFrmAddEditItem::TFrmAddEditItem(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmAddEditItem"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no close box
    ui.DBE_Name = edit(this, "DBE_Name");
    ui.DBE_SKU = edit(this, "DBE_SKU");
    ui.DBE_Desc = edit(this, "DBE_Desc");
    ui.DBE_Price = edit(this, "DBE_Price");
    ui.DBE_TurnRate = edit(this, "DBE_TurnRate");
    ui.DBE_TurnRate->setMaximumWidth(80);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), ui.DBE_Name);
    form->addRow(QStringLiteral("Item # (SKU)"), ui.DBE_SKU);
    form->addRow(QStringLiteral("Description"), ui.DBE_Desc);
    form->addRow(QStringLiteral("Default Price"), ui.DBE_Price);
    auto *turn = new QHBoxLayout;
    turn->addWidget(ui.DBE_TurnRate);
    turn->addWidget(new QLabel(QStringLiteral("(in Days)"), this));
    turn->addStretch();
    form->addRow(QStringLiteral("Turn Rate"), turn);

    auto *note = new QLabel(QStringLiteral("Turn Rate is for commodities that are purchased often.\n"
                                           "By tracking the turn rate, you can run reports of who should\n"
                                           "be due to re-purchase a given item."),
                            this);
    note->setTextFormat(Qt::PlainText);

    ui.bb_cancel = NamedButton(this, "bb_cancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel editing?"));
    ui.bb_ok = NamedButton(this, "bb_ok", QStringLiteral("OK"), QStringLiteral("Save"));
    ui.bb_ok->setDefault(true);
    // Cancel leaves m_saved false, so itemId() answers 0 afterwards.
    connect(ui.bb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK goes to Save rather than to accept, so a failed check or insert keeps the dialog open
    // with the typed text.
    connect(ui.bb_ok, &QPushButton::clicked, this, &TFrmAddEditItem::Save);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ui.bb_cancel);
    buttons->addWidget(ui.bb_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

// Clears the previous item and m_saved along with the boxes, so the same dialog object can be used
// for several items in turn without itemId() reporting an earlier one.
void TFrmAddEditItem::PrepareAdd(const QString &name)
{
    setWindowTitle(QStringLiteral("Add Item"));
    m_item = ItemRecord();
    // The id is taken before anything is stored, and InsertItem later writes this same value as
    // the row's key.
    m_item.id = m_dm.NextValue(QStringLiteral("item"));
    m_item.name = name;
    m_saved = false;
    ui.DBE_Name->setText(name);
    ui.DBE_SKU->clear();
    ui.DBE_Desc->clear();
    ui.DBE_Price->clear();
    ui.DBE_TurnRate->clear();
}

int TFrmAddEditItem::AddItem(const QString &name)
{
    PrepareAdd(name);
    // The result of exec() is not needed: m_saved is set only after a successful insert, so
    // itemId() already tells saved from cancelled.
    exec();
    return itemId();
}

// The checks run from the top box down and stop at the first failure, which shows one message,
// puts the focus on the box at fault and returns without closing.
void TFrmAddEditItem::Save()
{
    const struct {
        QLineEdit *box;
        const char *message;
    } required[] = {{ui.DBE_Name, "Name cannot be blank"},
                    {ui.DBE_SKU, "Item # (SKU) cannot be blank"},
                    {ui.DBE_Desc, "Description cannot be blank"}};
    // The trimmed text is tested, so a box holding only blanks counts as empty.
    for (const auto &r : required)
        if (r.box->text().trimmed().isEmpty()) {
            Ui().message(QLatin1String(r.message));
            r.box->setFocus();
            return;
        }
    // Works on a copy, so m_item stays as PrepareAdd left it until the row has been stored.
    ItemRecord item = m_item;
    item.name = ui.DBE_Name->text().trimmed();
    item.sku = ui.DBE_SKU->text().trimmed();
    item.description = ui.DBE_Desc->text().trimmed();
    // Both optional values start out unset. An empty box therefore ends up as a database null,
    // which is distinct from a typed 0.
    item.defaultPrice.reset();
    item.turnRate.reset();
    if (!ui.DBE_Price->text().trimmed().isEmpty()) {
        // Negative amounts are refused here, and extra decimals are rounded rather than refused:
        // 12.345 is stored as 12.35.
        const MoneyRead price = ReadMoney(ui.DBE_Price->text(), false);
        if (!price.ok()) {
            Ui().message(QStringLiteral("Default Price must be a number from 0 to 999,999,999.99, for example 12.50"));
            ui.DBE_Price->setFocus();
            return;
        }
        item.defaultPrice = price.value;
    }
    const QString turn = ui.DBE_TurnRate->text().trimmed();
    if (!turn.isEmpty()) {
        bool ok = false;
        // toInt accepts whole numbers only, so 7.5 clears ok just as letters do; 0 and 36500 are
        // both accepted.
        const int days = turn.toInt(&ok);
        if (!ok || days < 0 || days > 36500) {
            Ui().message(QStringLiteral("Turn Rate must be a whole number of days from 0 to 36500"));
            ui.DBE_TurnRate->setFocus();
            return;
        }
        item.turnRate = days;
    }
    try {
        InsertItem(item);
    } catch (const DbError &e) {
        // The dialog stays open after a database error, so OK can be tried again with the same id
        // and text.
        Ui().error(e.text());
        return;
    }
    m_item = item;
    // Must be set before accept(), because AddItem reads itemId() as soon as exec() returns.
    m_saved = true;
    accept();
}

// ---------------------------------------------------------------------------------------
// Tax rate dialog

TFrmTaxRate::TFrmTaxRate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTaxRate"));
    setWindowTitle(QStringLiteral("Adjust Tax Rate"));
    ui.Edit_TaxRate = edit(this, "Edit_TaxRate");
    RefuseLettersWithBeep(ui.Edit_TaxRate);
    // editingFinished fires on Enter and when the box loses focus, so corrections appear without
    // closing the dialog.
    connect(ui.Edit_TaxRate, &QLineEdit::editingFinished, this, &TFrmTaxRate::CleanRate);

    auto *note = new QLabel(QStringLiteral("Enter the tax rate percentage as a number between \n"
                                           "0 and 100.   For example: 6.25"),
                            this);
    note->setTextFormat(Qt::PlainText);
    ui.bb_cancel = NamedButton(this, "bb_cancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel editing?"));
    ui.bb_ok = NamedButton(this, "bb_ok", QStringLiteral("OK"), QStringLiteral("Save"));
    ui.bb_ok->setDefault(true);
    connect(ui.bb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.bb_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Tax Rate"), this));
    row->addWidget(ui.Edit_TaxRate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ui.bb_cancel);
    buttons->addWidget(ui.bb_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

void TFrmTaxRate::setRate(const QString &text) { ui.Edit_TaxRate->setText(text); }

QString TFrmTaxRate::rate() const { return ui.Edit_TaxRate->text(); }

// Works in two passes, each with its own beep. "6.25%" loses its sign and beeps once; "150%" beeps
// for the sign and again when 150 becomes 100. Running it on text already corrected changes
// nothing, so leaving the box and then closing is harmless.
void TFrmTaxRate::CleanRate()
{
    bool removed = false;
    const QString digits = DigitsAndPoints(ui.Edit_TaxRate->text(), &removed);
    if (removed)
        Ui().beep();
    bool corrected = false;
    const QString cleaned = CleanTaxRateText(digits, &corrected);
    if (corrected)
        Ui().beep();
    // setText moves the cursor and clears the undo history, so it is called only when the text
    // really differs.
    if (cleaned != ui.Edit_TaxRate->text())
        ui.Edit_TaxRate->setText(cleaned);
}

// accept() and reject() both end here, so rate() returns corrected text whichever way the dialog
// was closed.
void TFrmTaxRate::done(int result)
{
    CleanRate();
    QDialog::done(result);
}

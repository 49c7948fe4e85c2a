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

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Item dialog

TFrmAddEditItem::TFrmAddEditItem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAddEditItem"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no close box
    DBE_Name = edit(this, "DBE_Name");
    DBE_SKU = edit(this, "DBE_SKU");
    DBE_Desc = edit(this, "DBE_Desc");
    DBE_Price = edit(this, "DBE_Price");
    DBE_TurnRate = edit(this, "DBE_TurnRate");
    DBE_TurnRate->setMaximumWidth(80);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), DBE_Name);
    form->addRow(QStringLiteral("Item # (SKU)"), DBE_SKU);
    form->addRow(QStringLiteral("Description"), DBE_Desc);
    form->addRow(QStringLiteral("Default Price"), DBE_Price);
    auto *turn = new QHBoxLayout;
    turn->addWidget(DBE_TurnRate);
    turn->addWidget(new QLabel(QStringLiteral("(in Days)"), this));
    turn->addStretch();
    form->addRow(QStringLiteral("Turn Rate"), turn);

    auto *note = new QLabel(QStringLiteral("Turn Rate is for commodities that are purchased often.\n"
                                           "By tracking the turn rate, you can run reports of who should\n"
                                           "be due to re-purchase a given item."),
                            this);
    note->setTextFormat(Qt::PlainText);

    bb_cancel = NamedButton(this, "bb_cancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel editing?"));
    bb_ok = NamedButton(this, "bb_ok", QStringLiteral("OK"), QStringLiteral("Save"));
    bb_ok->setDefault(true);
    connect(bb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb_ok, &QPushButton::clicked, this, &TFrmAddEditItem::Save);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bb_cancel);
    buttons->addWidget(bb_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

void TFrmAddEditItem::PrepareAdd(const QString &name)
{
    setWindowTitle(QStringLiteral("Add Item"));
    m_item = ItemRecord();
    m_item.id = dm->NextValue(QStringLiteral("item"));
    m_item.name = name;
    m_saved = false;
    DBE_Name->setText(name);
    DBE_SKU->clear();
    DBE_Desc->clear();
    DBE_Price->clear();
    DBE_TurnRate->clear();
}

int TFrmAddEditItem::AddItem(const QString &name)
{
    PrepareAdd(name);
    exec();
    return itemId();
}

void TFrmAddEditItem::Save()
{
    const struct {
        QLineEdit *box;
        const char *message;
    } required[] = {{DBE_Name, "Name cannot be blank"},
                    {DBE_SKU, "Item # (SKU) cannot be blank"},
                    {DBE_Desc, "Description cannot be blank"}};
    for (const auto &r : required)
        if (r.box->text().trimmed().isEmpty()) {
            Ui().message(QLatin1String(r.message));
            r.box->setFocus();
            return;
        }
    ItemRecord item = m_item;
    item.name = DBE_Name->text().trimmed();
    item.sku = DBE_SKU->text().trimmed();
    item.description = DBE_Desc->text().trimmed();
    item.defaultPrice.reset();
    item.turnRate.reset();
    if (!DBE_Price->text().trimmed().isEmpty()) {
        const MoneyRead price = ReadMoney(DBE_Price->text(), false);
        if (!price.ok()) {
            Ui().message(QStringLiteral("Default Price must be a number from 0 to 999,999,999.99, for example 12.50"));
            DBE_Price->setFocus();
            return;
        }
        item.defaultPrice = price.value;
    }
    const QString turn = DBE_TurnRate->text().trimmed();
    if (!turn.isEmpty()) {
        bool ok = false;
        const int days = turn.toInt(&ok);
        if (!ok || days < 0 || days > 36500) {
            Ui().message(QStringLiteral("Turn Rate must be a whole number of days from 0 to 36500"));
            DBE_TurnRate->setFocus();
            return;
        }
        item.turnRate = days;
    }
    try {
        InsertItem(item);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    m_item = item;
    m_saved = true;
    accept();
}

// ---------------------------------------------------------------------------------------
// Tax rate dialog

TFrmTaxRate::TFrmTaxRate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTaxRate"));
    setWindowTitle(QStringLiteral("Adjust Tax Rate"));
    Edit_TaxRate = edit(this, "Edit_TaxRate");
    RefuseLettersWithBeep(Edit_TaxRate);
    connect(Edit_TaxRate, &QLineEdit::editingFinished, this, &TFrmTaxRate::CleanRate);

    auto *note = new QLabel(QStringLiteral("Enter the tax rate percentage as a number between \n"
                                           "0 and 100.   For example: 6.25"),
                            this);
    note->setTextFormat(Qt::PlainText);
    bb_cancel = NamedButton(this, "bb_cancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel editing?"));
    bb_ok = NamedButton(this, "bb_ok", QStringLiteral("OK"), QStringLiteral("Save"));
    bb_ok->setDefault(true);
    connect(bb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Tax Rate"), this));
    row->addWidget(Edit_TaxRate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bb_cancel);
    buttons->addWidget(bb_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

void TFrmTaxRate::CleanRate()
{
    bool removed = false;
    const QString digits = DigitsAndPoints(Edit_TaxRate->text(), &removed);
    if (removed)
        Ui().beep();
    bool corrected = false;
    const QString cleaned = CleanTaxRateText(digits, &corrected);
    if (corrected)
        Ui().beep();
    if (cleaned != Edit_TaxRate->text())
        Edit_TaxRate->setText(cleaned);
}

void TFrmTaxRate::done(int result)
{
    CleanRate();
    QDialog::done(result);
}

#pragma once
// The order editor: an order's date, invoice number and its lines (fourteen rows at first,
// one more whenever the last is filled), with tax, shipping, discount and total kept in line with the
// lines; saves, deletes and prints it.
#include "transactions/OrderStore.h"

#include <QDialog>
#include <QVector>
#include <array>
#include <optional>

class QDateEdit;
class TPrefs;
class Tdm;
class QLabel;
class QLineEdit;
class QPushButton;
class TAdvGrid;

class TFrmAddEditOrder : public QDialog {
    Q_OBJECT
public:
    TFrmAddEditOrder(Tdm &dm, TPrefs &prefs, QWidget *parent = nullptr);

    // Open the dialog modally on a new order for a contact, or on a stored order. True when
    // it closed with OK or Delete, false when cancelled.
    bool AddOrder(int contactId);
    bool EditOrder(int orderId);
    // The steps before showing (tests drive the dialog from here). PrepareEdit is false
    // when the order does not exist.
    void PrepareAdd(int contactId);
    bool PrepareEdit(int orderId);

    // The line rows of a new order. An order with more lines gets a row for each and an
    // empty one after them; filling the last row adds another.
    static constexpr int kLines = 14;
    int lineCount() const;
    enum Col { ColLine, ColQty, ColName, ColSku, ColDesc, ColPrice, ColTotal };

    // Runs what a click on the tax label or the total label does.
    void ChangeTaxRate();
    void RecalcTotals();
    // The invoice page's HTML, one line per entry (what Print Order prints).
    QStringList InvoiceHtml();
    int orderId() const { return m_order.id; }
    const IdList &itemNames() const { return m_names; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Widgets {
        QLineEdit *DBE_Invoice = nullptr;
        QDateEdit *DBDE_Date = nullptr;
        TAdvGrid *sg = nullptr;
        QLabel *lbl_Tax = nullptr, *lbl_Total = nullptr;
        QLineEdit *DBEdit_Tax = nullptr, *DBEdit_Shipping = nullptr, *DBEdit_Discounts = nullptr,
                  *DBEdit_Total = nullptr;
        QPushButton *bb_delete = nullptr, *bb_cancel = nullptr, *bb_Print = nullptr, *bb_save = nullptr,
                    *bb_ok = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;
    TPrefs &m_prefs;

    void CellEdited(int col, int row);
    void EditCell(int col, int row);
    // Adds a row when the last one has a quantity or an item.
    void GrowWhenLastFilled();
    void ChooseItem(int row, int itemId, bool priceFromDefault);
    void ClearItem(int row);
    // Opens the item dialog for a name typed into a Name cell that no item has.
    void AddPendingItem();
    // What Enter in the grid does: the next cell to the right, then the next line.
    void MoveToNextCell();
    void RecalcLine(int row);
    void MoneyBoxEdited(QLineEdit *box);
    // A positive discount typed: asks whether it was meant as its negative; the amount to keep.
    Cents CheckDiscountSign(Cents typed);
    std::optional<Cents> m_discountAsked;
    void ApplyRateText(const QString &text);
    void UpdateEditors();
    void SetCell(int col, int row, const QString &text);
    void Revert(int col, int row);
    bool SaveClicked();  // invoice check and save; false when nothing was stored
    void OkClicked();
    void DeleteClicked();
    void PrintClicked();
    void Fill(const QVector<OrderLine> &lines);
    Cents BoxValue(QLineEdit *box, bool fixUnreadable);
    // The message for the first money box holding an amount beyond what an order stores
    // (999,999,999.99 either way); empty when every amount fits.
    QString OverLimitMessage();

    struct PendingItem {
        int row;
        QString name;
    };
    std::optional<PendingItem> m_pendingItem;
    IdList m_names, m_skus, m_prices, m_descs;
    TaxRate m_rate;
    QString m_rateText;
    bool m_loaded = false;
    bool m_stored = false;  // the order row exists in the database
    OrderHeader m_order;
    // The accepted text of each cell, by row (0 unused) and column: an edit refused reverts to it.
    QVector<std::array<QString, 7>> m_shown;
};

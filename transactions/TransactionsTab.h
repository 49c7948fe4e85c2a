#pragma once
// The contact's " Transactions " tab: the orders of the current contact, newest first, and
// the way into the order editor.
#include "app/MainView.h"

#include <QWidget>

class Tdm;
class TPrefs;
class QPushButton;
class TAdvGrid;

class TTransactionsTab : public QWidget, public MainView {
    Q_OBJECT
public:
    explicit TTransactionsTab(Tdm &data, TPrefs &prefs, QWidget *parent = nullptr);

    // Fills the grid with the orders of the contact shown (LoadOrders and the numbering).
    void Reload();
    int selectedOrderId() const { return m_selectedOrder; }
    void SelectRow(int row);
    void NewOrder();
    void EditOrder();

    void contactChanged(int contactId, bool force) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Tdm &m_dm;
    TPrefs &m_prefs;
    struct Widgets {
        TAdvGrid *sg_Orders = nullptr;
        QPushButton *bb_NewOrder = nullptr, *bb_EditOrder = nullptr;
    };
    Widgets ui;
    int m_contactId = 0;
    int m_selectedOrder = 0;
    bool m_stale = true;
};

// Fills grid with the contact's orders (header, one row per order with its id attached to
// column 0, at least one data row); leaves the grid unchanged when the query fails.
void LoadOrders(int contactId, TAdvGrid *grid);

#pragma once
// The two small dialogs of the order editor: a new catalogue item, and the tax rate.
#include "transactions/OrderStore.h"

#include <QDialog>

class QLineEdit;
class Tdm;
class QPushButton;

// Adds a catalogue item under a name typed in an order line.
class TFrmAddEditItem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAddEditItem(Tdm &dm, QWidget *parent = nullptr);
    // Opens the dialog on a new item named name; the new item's id when saved, 0 when
    // cancelled. The id is allocated when the dialog opens, so a cancelled one is not reused.
    int AddItem(const QString &name);
    // The steps of AddItem without showing the dialog (tests drive it from here).
    void PrepareAdd(const QString &name);
    int itemId() const { return m_saved ? m_item.id : 0; }
    ItemRecord item() const { return m_item; }

private:
    struct Widgets {
        QLineEdit *DBE_Name = nullptr, *DBE_SKU = nullptr, *DBE_Desc = nullptr, *DBE_Price = nullptr,
                  *DBE_TurnRate = nullptr;
        QPushButton *bb_cancel = nullptr, *bb_ok = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;
    void Save();
    ItemRecord m_item;
    bool m_saved = false;
};

// Edits the tax percentage as text; the caller stores it.
class TFrmTaxRate : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTaxRate(QWidget *parent = nullptr);
    // The percentage as the box shows it.
    void setRate(const QString &text);
    QString rate() const;
    // Applies the corrections of leaving the box (also run when the dialog closes).
    void CleanRate();
    void done(int result) override;

private:
    struct Widgets {
        QLineEdit *Edit_TaxRate = nullptr;
        QPushButton *bb_cancel = nullptr, *bb_ok = nullptr;
    };
    Widgets ui;
};

#pragma once
// The search window: contacts by a field's text or by their purchases within a group, and
// what to do with the result (save as a web page, document or workbook, add to a group,
// print, mailing labels).
#include "SearchStore.h"

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>

#include "DataModuleUnit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TAdvGrid;

class TFrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSearch(QWidget *parent = nullptr);
    // Shows the transaction page instead of the contact page.
    void ShowTransactionPage();

    QTabWidget *PageControl;
    QWidget *ts_contacts, *ts_transactions, *ts_results;
    // Contact page.
    QComboBox *cb_groupsC, *cb_fields, *cb_OrganizeC, *cb_ascendingC;
    QLineEdit *Edit1;
    QPushButton *bb_goC, *bb_closeC;
    // Transaction page.
    QComboBox *cb_groupsT, *cb_TransType, *cb_transGreaterLess, *cb_items, *cb_days, *cb_dueItems;
    QLineEdit *Edit_NumTrans;
    QCheckBox *cb_t1, *cb_t2, *cb_t3;
    QRadioButton *rb_byName, *rb_bySku;
    QDateEdit *DE_dueBefore;
    QPushButton *bb_goT, *bb_closeT;
    // Results page.
    TAdvGrid *DBASG_results;
    QComboBox *cb_export;
    QPushButton *bb_export, *bb_Print, *bb_closeR;

    // The actions of the buttons.
    void Go();
    void Save();
    void Print();
    bool resultValid() const { return m_valid; }
    QSet<int> resultIds() const { return m_ids; }
    // Picks the group to add the result to; returns its id, or 0 or -1 when none. By default
    // the group editor in pick mode; tests replace it.
    std::function<int()> pickGroup;
    // Prints the mailing labels (PrintLabels); tests replace it to make the output fail.
    std::function<bool(QPrinter &, const QVector<QStringList> &)> printLabels;

private:
    void CriterionClicked(QCheckBox *box);
    void ShowItemsBy();
    void CleanNumber();
    void ShowResult(const SearchResult &result, bool amountIsMoney, int numberColumn);
    void Renumber();
    void AddToGroup();
    void SaveFile(int kind);
    void Labels(bool toPdf);
    QVector<int> IdsInGridOrder() const;

    QVector<SearchField> m_fields;
    IdList m_itemNames, m_itemSkus;
    QSet<int> m_ids;
    bool m_valid = false;
    bool m_amount = false;
    bool m_inCheck = false;
};


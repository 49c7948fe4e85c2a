#pragma once
// The search window: contacts by a field's text or by their purchases within a group, and
// what to do with the result (save as a web page, document or workbook, add to a group,
// print, mailing labels).
#include "search/Exports.h"
#include "search/SearchStore.h"

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>

#include "data/DataModuleUnit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QWidget;
class TAdvGrid;

class TFrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSearch(Tdm &dm, QWidget *parent = nullptr);
    // Shows the transaction page instead of the contact page.
    void ShowTransactionPage();

    // The actions of the buttons.
    void Go();
    void Save();
    void Print();
    // Set once a search has shown its first rows; the rest are read from the event loop a
    // slice at a time (searching() until then). Whatever needs the whole result (the ids,
    // sorting by a heading, saving, printing, adding to a group) reads the rest first.
    bool resultValid() const { return m_valid; }
    QSet<int> resultIds();
    bool searching() const;
    // The most rows the first slice (0: as many as the window's height shows) and each later
    // slice read; each slice also ends after a few milliseconds. Tests make them small.
    int firstSliceRows = 0;
    int sliceRows = 4096;
    // The page size of the paged searches (0: their own).
    int pageRows = 0;
    // Closing the window by any button or its close box stops a running search.
    void done(int r) override;
    // Picks the group to add the result to; returns its id, or 0 or -1 when none. By default
    // the group editor in pick mode; tests replace it.
    std::function<int()> pickGroup;
    // Prints the mailing labels (PrintLabels); tests replace it to make the output fail.
    std::function<bool(QPrinter &, const QVector<QStringList> &)> printLabels;

private:
    struct Widgets {
        QTabWidget *PageControl = nullptr;
        QWidget *ts_contacts = nullptr, *ts_transactions = nullptr, *ts_results = nullptr;
        // Contact page.
        QComboBox *cb_groupsC = nullptr, *cb_fields = nullptr, *cb_OrganizeC = nullptr, *cb_ascendingC = nullptr;
        QLineEdit *Edit1 = nullptr;
        QPushButton *bb_goC = nullptr, *bb_closeC = nullptr;
        // Transaction page.
        QComboBox *cb_groupsT = nullptr, *cb_TransType = nullptr, *cb_transGreaterLess = nullptr, *cb_items = nullptr,
                  *cb_days = nullptr, *cb_dueItems = nullptr;
        QLineEdit *Edit_NumTrans = nullptr;
        QCheckBox *cb_t1 = nullptr, *cb_t2 = nullptr, *cb_t3 = nullptr;
        QRadioButton *rb_byName = nullptr, *rb_bySku = nullptr;
        QDateEdit *DE_dueBefore = nullptr;
        QPushButton *bb_goT = nullptr, *bb_closeT = nullptr;
        // Results page.
        TAdvGrid *DBASG_results = nullptr;
        QComboBox *cb_export = nullptr;
        QPushButton *bb_export = nullptr, *bb_Print = nullptr, *bb_closeR = nullptr;
        // "Searching..." and the rows found so far, while a search is still reading.
        QLabel *lbl_progress = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;

    void CriterionClicked(QCheckBox *box);
    void ShowItemsBy();
    void CleanNumber();
    void ShowResult(bool amountIsMoney, int numberColumn);
    void ReadSlice();
    // Widens the columns to fit every row read (never narrower, so nothing shown moves back).
    void FitColumnsToAllRows();
    void CapColumns();
    void FinishSearch();
    void CancelSearch();
    // Hands the rows read since `from` to the grid and the result ids; false ends the search
    // as failed.
    void RowsRead(int from, bool ok);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Renumber();
    void AddToGroup();
    void SaveFile(int kind);
    // The grid's rows (heading first) as shown, with what each column holds.
    ExportTable ResultTable() const;
    void Labels(bool toPdf);
    QVector<int> IdsInGridOrder() const;

    QVector<SearchField> m_fields;
    IdList m_itemNames, m_itemSkus;
    QSet<int> m_ids;
    SearchCursor m_cursor;
    SearchResult m_result;  // the rows read so far; the grid's row source
    QTimer *m_sliceTimer;
    int m_screenRows = 0;  // the rows of the first screen of the last Go
    int m_fittedRows = 0;  // the rows the columns were last sized to fit
    bool m_valid = false;
    bool m_amount = false;
    int m_numberColumn = -1;  // the column of numbers of the last search (-1: none)
    bool m_money = false;     // and whether they are money
    bool m_inCheck = false;
};

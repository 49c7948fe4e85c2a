#pragma once
// Groups > Find Duplicates: the pairs of contacts that are likely one person, the merge of
// a pair, and the list of merges that can be undone.
#include "exchange/ContactMerge.h"
#include "exchange/Duplicates.h"

#include <QDialog>

class INavigation;
class Tdm;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// The side-by-side merge of two contacts: one row per field that differs, a tick on the
// value that stays.
class TFrmMergeContacts : public QDialog {
    Q_OBJECT
public:
    TFrmMergeContacts(Tdm &dm, const QVector<MergeField> &fields, const QString &keepName, const QString &otherName,
                      QWidget *parent = nullptr);
    // The columns whose value comes from the other contact, as ticked.
    QSet<QString> takeOther() const;

private:
    struct Widgets {
        QTableWidget *sg_fields = nullptr;
        QPushButton *bb_merge = nullptr;
        QPushButton *bb_cancel = nullptr;
    };
    Widgets ui;
    QVector<MergeField> m_fields;
};

class TFrmDuplicates : public QDialog {
    Q_OBJECT
public:
    TFrmDuplicates(Tdm &dm, INavigation *navigation, QWidget *parent = nullptr);

    void Find();
    // Opens the merge window for the selected pair and merges on its OK. The test hook
    // decides instead of the window when set.
    void MergeSelected();
    void UndoSelected();
    std::function<bool(TFrmMergeContacts &)> mergeWindowHook;

private:
    struct Widgets {
        QPushButton *bb_find = nullptr;
        QLineEdit *ed_filter = nullptr;
        QTableWidget *sg_duplicates = nullptr;
        QPushButton *bb_merge = nullptr;
        QLabel *lbl_status = nullptr;
        QListWidget *lv_merges = nullptr;
        QPushButton *bb_undoMerge = nullptr;
        QPushButton *bb_close = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;
    INavigation *m_navigation;
    QVector<DuplicatePair> m_pairs;
    void fillMerges();
    // The pair of the selected row (an index into m_pairs), or -1.
    int selectedPair() const;
    // Hides the rows that do not contain the filter's text.
    void applyFilter();
    void contactsChanged(int goTo);
};

/*
 * Lists likely duplicate contacts, merges a chosen pair and undoes earlier merges. Find fills
 * m_pairs and the table; each row keeps its index into m_pairs, so sorting does not lose the pair
 * behind it. MergeSelected checks for a refusal, lets the user choose values in TFrmMergeContacts
 * and merges with the columns ticked there. After a merge or an undo the same three steps follow:
 * the merge list is read again, the navigation is refreshed and Find runs anew.
 */
#include "exchange/FrmDuplicates.h"
#include "data/DataModuleUnit.h"
#include "app/Navigation.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The most pairs the list shows (merging them changes the rest; Find again lists the next).
constexpr int kShownPairs = 2000;

// How a people column is named in the merge window.
QString FieldLabel(const QString &column)
{
    // Keys are lower case because the lookup lowers the column name first. Columns not listed here
    // get a label made from their own name.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("title_id1"), QStringLiteral("Title")},
        {QStringLiteral("title_id2"), QStringLiteral("Title (contact 2)")},
        {QStringLiteral("c1_fname"), QStringLiteral("First name")},
        {QStringLiteral("c1_mname"), QStringLiteral("Middle name")},
        {QStringLiteral("c1_lname"), QStringLiteral("Last name")},
        {QStringLiteral("c2_fname"), QStringLiteral("First name (contact 2)")},
        {QStringLiteral("c2_mname"), QStringLiteral("Middle name (contact 2)")},
        {QStringLiteral("c2_lname"), QStringLiteral("Last name (contact 2)")},
        {QStringLiteral("business_name"), QStringLiteral("Business name")},
        {QStringLiteral("sponsor_id"), QStringLiteral("Sponsor")},
    };
    const QString known = labels.value(column.toLower());
    if (!known.isEmpty())
        return known;
    // For example "home_addr1" becomes "home addr1", then "home address 1" and at last "Home
    // address 1". column must not be empty, since its first character is raised in place.
    QString text = column;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    text.replace(QLatin1String("addr"), QLatin1String("address "));
    text[0] = text[0].toUpper();
    return text.simplified();
}

// A contact as the pair list and the merge window name it: its name and number.
QString ContactText(const QString &name, int id)
{
    return name.isEmpty() ? QStringLiteral("(no name) #%1").arg(id) : QStringLiteral("%1 #%2").arg(name).arg(id);
}

// Sponsor and title columns hold ids, so the name behind the id is looked up. When no row has that
// id, or the query fails, the raw id is shown instead, so a failed lookup does not keep the merge
// window from opening.
QString ValueText(Tdm &dm, const MergeField &f, const QVariant &v)
{
    if (f.column.compare(QLatin1String("sponsor_id"), Qt::CaseInsensitive) == 0
        || f.column.startsWith(QLatin1String("title_id"), Qt::CaseInsensitive)) {
        const bool sponsor = f.column.startsWith(QLatin1String("sponsor"), Qt::CaseInsensitive);
        if (v.toInt() == 0)
            return {};
        try {
            QSqlQuery q = dm.AdsConnection1.run(
                sponsor ? QStringLiteral("SELECT c1_lname || ', ' || c1_fname FROM people WHERE id = ?")
                        : QStringLiteral("SELECT name FROM title_type WHERE id = ?"),
                {v.toInt()});
            if (q.next())
                return trimRight(q.value(0).toString());
        } catch (const DbError &) {
        }
    }
    return trimRight(v.toString());
}

}  // namespace

// Row r of the table shows fields[r], and takeOther() reads the rows back by the same index, so
// this table must not be sorted or have rows removed.
TFrmMergeContacts::TFrmMergeContacts(Tdm &dm, const QVector<MergeField> &fields, const QString &keepName,
                                     const QString &otherName, QWidget *parent)
    : QDialog(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("FrmMergeContacts"));
    setWindowTitle(QStringLiteral("Merge Contacts"));
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Tick the value that stays in each field. Activities, notes, orders, groups "
                                  "and sponsored contacts of both are kept.\nThe merge can be undone in "
                                  "Find Duplicates as long as the merged contact is not changed."),
                   this));
    ui.sg_fields = new QTableWidget(int(fields.size()), 3, this);
    ui.sg_fields->setObjectName(QStringLiteral("sg_fields"));
    ui.sg_fields->setHorizontalHeaderLabels({QStringLiteral("Field"), keepName, otherName});
    ui.sg_fields->verticalHeader()->hide();
    ui.sg_fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.sg_fields->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < fields.size(); ++r) {
        const MergeField &f = fields.at(r);
        ui.sg_fields->setItem(r, 0, new QTableWidgetItem(FieldLabel(f.column)));
        for (int side : {1, 2}) {
            auto *item = new QTableWidgetItem(ValueText(dm, f, side == 1 ? f.keepValue : f.otherValue));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // With takeOther false the left cell (side 1) is ticked and the right one is not; with
            // true it is the other way round. Each row thus starts with exactly one tick.
            // itemChanged is connected after this loop, so filling does not set off its handler.
            item->setCheckState((side == 2) == f.takeOther ? Qt::Checked : Qt::Unchecked);
            ui.sg_fields->setItem(r, side, item);
        }
    }
    // The two ticks of a row act as a pair of radio buttons.
    connect(ui.sg_fields, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // The label column has no twin: 3 - 0 would point outside the table.
        if (item->column() == 0)
            return;
        QTableWidgetItem *twin = ui.sg_fields->item(item->row(), 3 - item->column());
        // Setting the twin changes an item as well; with the table's signals blocked the handler
        // is not entered again for it. Unticking a cell ticks its twin, so a row cannot end up
        // with no value chosen.
        const QSignalBlocker block(ui.sg_fields);
        twin->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    layout->addWidget(ui.sg_fields, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ui.bb_merge = NamedButton(this, "bb_merge", QStringLiteral("Merge"),
                              QStringLiteral("Merge the right-hand contact into the left-hand one"));
    ui.bb_cancel = NamedButton(this, "bb_cancel", QStringLiteral("Cancel"), QString());
    buttons->addWidget(ui.bb_merge);
    buttons->addWidget(ui.bb_cancel);
    layout->addLayout(buttons);
    ui.bb_merge->setDefault(true);  // Enter merges
    connect(ui.bb_merge, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.bb_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the ticks straight from the table, so the window must still exist when it is called.
// Column 2 alone is enough, because the two ticks of a row are opposites.
QSet<QString> TFrmMergeContacts::takeOther() const
{
    QSet<QString> columns;
    for (int r = 0; r < m_fields.size(); ++r)
        if (ui.sg_fields->item(r, 2)->checkState() == Qt::Checked)
            columns.insert(m_fields.at(r).column);
    return columns;
}

// Opens without a search: the pair list stays empty until Find runs, while the logged merges are
// listed at once. navigation may be null.
TFrmDuplicates::TFrmDuplicates(Tdm &dm, INavigation *navigation, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_navigation(navigation)
{
    setObjectName(QStringLiteral("FrmDuplicates"));
    setWindowTitle(QStringLiteral("Find Duplicates"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ui.lbl_status = new QLabel(QStringLiteral("Contacts with the same e-mail, phone or name."), this);
    ui.lbl_status->setObjectName(QStringLiteral("lbl_status"));
    ui.bb_find = NamedButton(this, "bb_find", QStringLiteral("Find Duplicates"),
                             QStringLiteral("Look for contacts that are likely the same"));
    top->addWidget(ui.lbl_status, 1);
    top->addWidget(ui.bb_find);
    layout->addLayout(top);

    auto *filterRow = new QHBoxLayout;
    ui.ed_filter = new QLineEdit(this);
    ui.ed_filter->setObjectName(QStringLiteral("ed_filter"));
    ui.ed_filter->setPlaceholderText(QStringLiteral("Show only pairs containing..."));
    ui.ed_filter->setClearButtonEnabled(true);
    filterRow->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    filterRow->addWidget(ui.ed_filter, 1);
    layout->addLayout(filterRow);

    ui.sg_duplicates = new QTableWidget(0, 4, this);
    ui.sg_duplicates->setObjectName(QStringLiteral("sg_duplicates"));
    ui.sg_duplicates->setHorizontalHeaderLabels({QStringLiteral("Contact"), QStringLiteral("Possible duplicate"),
                                                 QStringLiteral("Reason"), QStringLiteral("What differs")});
    // Most likely first until a click on a heading sorts by it.
    ui.sg_duplicates->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui.sg_duplicates->setSortingEnabled(true);
    ui.sg_duplicates->setWordWrap(false);
    ui.sg_duplicates->verticalHeader()->hide();
    ui.sg_duplicates->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.sg_duplicates->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.sg_duplicates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.sg_duplicates->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui.sg_duplicates->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(ui.sg_duplicates, 3);
    auto *mergeRow = new QHBoxLayout;
    mergeRow->addStretch();
    ui.bb_merge = NamedButton(this, "bb_merge", QStringLiteral("Merge..."),
                              QStringLiteral("Merge the selected pair into one contact"));
    // Merge and Undo start disabled; the selection handlers below enable them once there is
    // something to act on.
    ui.bb_merge->setEnabled(false);
    mergeRow->addWidget(ui.bb_merge);
    layout->addLayout(mergeRow);

    layout->addWidget(new QLabel(QStringLiteral("Merges that can be undone:"), this));
    ui.lv_merges = new QListWidget(this);
    ui.lv_merges->setObjectName(QStringLiteral("lv_merges"));
    layout->addWidget(ui.lv_merges, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    ui.bb_undoMerge = NamedButton(this, "bb_undoMerge", QStringLiteral("Undo merge"),
                                  QStringLiteral("Restore both contacts as they were"));
    ui.bb_undoMerge->setEnabled(false);
    ui.bb_close = NamedButton(this, "bb_close", QStringLiteral("Close"), QString());
    bottom->addWidget(ui.bb_undoMerge);
    bottom->addWidget(ui.bb_close);
    layout->addLayout(bottom);

    connect(ui.bb_find, &QPushButton::clicked, this, &TFrmDuplicates::Find);
    connect(ui.bb_merge, &QPushButton::clicked, this, &TFrmDuplicates::MergeSelected);
    // Enter or a double-click on a pair merges it.
    ui.bb_merge->setDefault(true);
    connect(ui.sg_duplicates, &QTableWidget::cellDoubleClicked, this, &TFrmDuplicates::MergeSelected);
    connect(ui.bb_undoMerge, &QPushButton::clicked, this, &TFrmDuplicates::UndoSelected);
    connect(ui.bb_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.ed_filter, &QLineEdit::textChanged, this, &TFrmDuplicates::applyFilter);
    connect(ui.sg_duplicates, &QTableWidget::itemSelectionChanged, this,
            [this] { ui.bb_merge->setEnabled(!ui.sg_duplicates->selectedItems().isEmpty()); });
    connect(ui.lv_merges, &QListWidget::currentRowChanged, this,
            [this](int row) { ui.bb_undoMerge->setEnabled(row >= 0); });
    fillMerges();
}

// Searches again and rebuilds the table. m_pairs is replaced only when the search returns, so
// after an engine error the rows on screen still match it.
void TFrmDuplicates::Find()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint64 found = 0;
    try {
        m_pairs = FindDuplicates(m_dm.AdsConnection1, kShownPairs, &found);
    } catch (const DbError &e) {
        // The wait cursor is taken off before the message is shown. Override cursors stack, so a
        // way out of Find that skips this would leave the wait cursor on.
        QApplication::restoreOverrideCursor();
        Ui().error(e.text());
        return;
    }
    // Filled unsorted (rows would move while they are written), then sorted as the user chose.
    ui.sg_duplicates->setSortingEnabled(false);
    // Going to zero rows first discards the old items; the rows added next start out visible,
    // which is why the filter is applied again further down.
    ui.sg_duplicates->setRowCount(0);
    ui.sg_duplicates->setRowCount(int(m_pairs.size()));
    for (int r = 0; r < m_pairs.size(); ++r) {
        const DuplicatePair &p = m_pairs.at(r);
        auto *keep = new QTableWidgetItem(ContactText(p.keepName, p.keep));
        keep->setData(Qt::UserRole, r);  // the pair, wherever sorting moves its row
        ui.sg_duplicates->setItem(r, 0, keep);
        ui.sg_duplicates->setItem(r, 1, new QTableWidgetItem(ContactText(p.otherName, p.other)));
        ui.sg_duplicates->setItem(r, 2, new QTableWidgetItem(p.reasons.join(QStringLiteral(", "))));
        const QString differs = DuplicateDifferences(p);
        auto *item = new QTableWidgetItem(differs);
        item->setToolTip(PlainHint(differs.split(QStringLiteral("; ")).join(QLatin1Char('\n'))));
        ui.sg_duplicates->setItem(r, 3, item);
    }
    ui.sg_duplicates->setSortingEnabled(true);
    ui.sg_duplicates->resizeColumnsToContents();
    for (int c = 0; c < 3; ++c)
        ui.sg_duplicates->setColumnWidth(c, std::min(ui.sg_duplicates->columnWidth(c), 220));
    applyFilter();
    QApplication::restoreOverrideCursor();
    // With 3500 pairs found, 2000 are listed and the status gives both numbers; up to 2000 the two
    // counts are equal.
    if (m_pairs.isEmpty())
        ui.lbl_status->setText(QStringLiteral("No duplicates found."));
    else if (found > m_pairs.size())
        ui.lbl_status->setText(
            QStringLiteral("%1 possible duplicates; the %2 most likely are listed.").arg(found).arg(m_pairs.size()));
    else
        ui.lbl_status->setText(QStringLiteral("%1 possible duplicate(s), most likely first.").arg(found));
    // Selecting the first visible row enables Merge, the default button, so Enter can go on with
    // the next pair.
    for (int r = 0; r < ui.sg_duplicates->rowCount(); ++r)
        if (!ui.sg_duplicates->isRowHidden(r)) {
            ui.sg_duplicates->selectRow(r);
            break;
        }
}

// Gives the index into m_pairs for the current row, read from its first cell because the row
// number changes with sorting. A hidden row counts as none and gives -1, so a pair filtered out of
// view is not merged.
int TFrmDuplicates::selectedPair() const
{
    const int row = ui.sg_duplicates->currentRow();
    const QTableWidgetItem *item =
        row >= 0 && !ui.sg_duplicates->isRowHidden(row) ? ui.sg_duplicates->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// A row stays when one of its cells contains the text, whatever the case; the reason and the
// differences are searched too.
void TFrmDuplicates::applyFilter()
{
    const QString text = ui.ed_filter->text().trimmed();
    for (int r = 0; r < ui.sg_duplicates->rowCount(); ++r) {
        bool shown = text.isEmpty();
        for (int c = 0; c < ui.sg_duplicates->columnCount() && !shown; ++c)
            shown = ui.sg_duplicates->item(r, c)->text().contains(text, Qt::CaseInsensitive);
        ui.sg_duplicates->setRowHidden(r, !shown);
    }
    // The filter may have hidden the current row; the selection is dropped so that the button does
    // not act on something out of sight.
    if (selectedPair() < 0)
        ui.sg_duplicates->clearSelection();
    ui.bb_merge->setEnabled(selectedPair() >= 0);
}

// Asks for a refusal, lets the user choose the values, merges and then refreshes. A refusal,
// Cancel or a caught error returns before the refresh.
void TFrmDuplicates::MergeSelected()
{
    const int index = selectedPair();
    if (index < 0 || index >= m_pairs.size())
        return;
    // A copy, because pair is still used after a modal window has run its own event loop, and Find
    // replaces m_pairs at the end.
    const DuplicatePair pair = m_pairs.at(index);
    Connection &conn = m_dm.AdsConnection1;
    try {
        // Asked before the window opens, to spare the user choices that cannot be carried out.
        // MergeContacts can still refuse by throwing std::invalid_argument, which is shown the
        // same way.
        const QString refusal = MergeRefusal(conn, pair.keep, pair.other);
        if (!refusal.isEmpty()) {
            Ui().message(refusal);
            return;
        }
        TFrmMergeContacts window(m_dm, MergeFields(conn, pair.keep, pair.other),
                                 ContactText(pair.keepName, pair.keep) + QStringLiteral(", kept"),
                                 ContactText(pair.otherName, pair.other), this);
        // When mergeWindowHook is set it answers in place of the user and exec() is not called.
        const bool ok = mergeWindowHook ? mergeWindowHook(window) : window.exec() == QDialog::Accepted;
        if (!ok)
            return;
        MergeContacts(conn, pair.keep, pair.other, window.takeOther());
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    } catch (const std::invalid_argument &e) {
        Ui().message(QString::fromStdString(e.what()));
        return;
    }
    // The other contact no longer exists, so the navigation and the pair list must both be read
    // again; further pairs that named it drop out of the list.
    fillMerges();
    contactsChanged(pair.keep);
    Find();
}

void TFrmDuplicates::UndoSelected()
{
    const QListWidgetItem *item = ui.lv_merges->currentItem();
    if (!item)
        return;
    const int logId = item->data(Qt::UserRole).toInt();
    int keep = 0;
    try {
        const QString refusal = UndoMergeRefusal(m_dm.AdsConnection1, logId);
        if (!refusal.isEmpty()) {
            Ui().message(refusal);
            return;
        }
        if (Ui().confirmDestructive(
                QStringLiteral("Undo the merge of %1 and restore both contacts as they were?").arg(item->text()))
            != UserInteraction::Yes)
            return;
        // The kept contact's id is looked up before the undo, because UndoMerge drops the log
        // entry that holds it. Without a match keep stays 0 and contactsChanged goes to no
        // contact.
        for (const MergeLogEntry &e : MergeLog(m_dm.AdsConnection1))
            if (e.id == logId)
                keep = e.keepId;
        UndoMerge(m_dm.AdsConnection1, logId);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    } catch (const std::invalid_argument &e) {
        Ui().message(QString::fromStdString(e.what()));
        return;
    }
    fillMerges();
    contactsChanged(keep);
    Find();  // the pair the undo brought back is listed again
}

// Rebuilds the list in the order MergeLog gives. Each item is created with the list as its parent,
// which appends it there and makes the list its owner.
void TFrmDuplicates::fillMerges()
{
    ui.lv_merges->clear();
    try {
        for (const MergeLogEntry &e : MergeLog(m_dm.AdsConnection1)) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1 into %2 (%3)")
                    .arg(e.otherName, e.keepName, e.mergedOn.toString(QStringLiteral("MM/dd/yyyy"))),
                ui.lv_merges);
            item->setData(Qt::UserRole, e.id);
        }
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // Undo waits until an entry is picked in the rebuilt list.
    ui.bb_undoMerge->setEnabled(false);
}

// Without a navigation there is nothing to refresh, and a goTo of 0 or less refreshes without
// moving. The move to the contact comes last, once the group has been loaded again.
void TFrmDuplicates::contactsChanged(int goTo)
{
    if (!m_navigation)
        return;
    m_navigation->RefreshGroupList();
    m_navigation->LoadGroup();
    if (goTo > 0)
        m_navigation->GoToContact(goTo);
}

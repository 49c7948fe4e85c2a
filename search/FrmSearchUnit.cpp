/*
 * Shows the search dialog: two pages of criteria and a page of results that can be saved, printed,
 * made into labels or added to a group. Go builds a statement, reads the first screenful through
 * m_cursor and shows it; a single-shot timer then reads the rest in short slices, and RowsRead
 * hands each batch to the grid and starts the next. Save, Print, resultIds and a click on a
 * heading need all rows, so they call FinishSearch first. m_valid is true only while the rows
 * shown come from a search that has not failed.
 */
#include "search/FrmSearchUnit.h"

#include "app/AdvGrid.h"
#include "app/FeatureLinks.h"
#include "app/Clock.h"
#include "search/Exports.h"
#include "app/LineEditFilters.h"
#include "search/Labels.h"
#include "transactions/OrderStore.h"
#include "app/SafeFile.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>
#include <memory>

namespace {

// How long one slice of a running search may read: well inside a frame, so the window keeps
// painting and answering while the rest of the rows come.
constexpr qint64 kSliceNs = 4'000'000;
// The first slice after Go waits a frame, so that the first screenful is painted before any
// more rows are read; the later slices follow one another at once.
constexpr int kFirstSliceDelayMs = 16;

// Save finds the chosen text's place in this list and switches on it, so a change of order here
// must be made there too.
const char *const kExportChoices[] = {"Save as webpage (HTML)",           "Save as Word Document (DOC)",
                                      "Save as Excel Document (XLS)",     "Save as new group",
                                      "Save (merge) into existing group", "Print mailing labels",
                                      "Save mailing labels as PDF"};

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QLabel *label(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    // Keeps QLabel from guessing that a text is rich text, so characters such as < are shown as
    // they are.
    l->setTextFormat(Qt::PlainText);
    return l;
}

void fillGroups(Tdm &dm, QComboBox *box)
{
    IdList groups;
    dm.GetGroups(groups);
    // Sorted by id, the second part of each pair, which is also stored as the item's data for the
    // search to read back.
    std::sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    for (const auto &g : groups)
        box->addItem(g.first, g.second);
    // Selects the group with id 0. findData gives -1 when it is not there, and the first entry is
    // taken instead.
    box->setCurrentIndex(std::max(0, box->findData(0)));
}

}  // namespace

TFrmSearch::TFrmSearch(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmSearch"));
    setWindowTitle(QStringLiteral("Search"));
    // A replaceable function, used by AddToGroup. Without an installed picker it gives 0, which
    // counts as no choice.
    pickGroup = [this] { return GroupPicker() ? GroupPicker()->pickGroup(this) : 0; };

    ui.PageControl = new QTabWidget(this);
    ui.PageControl->setObjectName(QStringLiteral("PageControl"));
    ui.ts_contacts = new QWidget;
    ui.ts_contacts->setObjectName(QStringLiteral("ts_contacts"));
    ui.ts_transactions = new QWidget;
    ui.ts_transactions->setObjectName(QStringLiteral("ts_transactions"));
    ui.ts_results = new QWidget;
    ui.ts_results->setObjectName(QStringLiteral("ts_results"));
    ui.PageControl->addTab(ui.ts_contacts, QStringLiteral("     Search Contacts   "));
    ui.PageControl->addTab(ui.ts_transactions, QStringLiteral("   Search Transactions   "));
    ui.PageControl->addTab(ui.ts_results, QStringLiteral("     Results     "));

    // Contact page.
    ui.cb_groupsC = combo(ui.ts_contacts, "cb_groupsC");
    ui.cb_fields = combo(ui.ts_contacts, "cb_fields");
    ui.Edit1 = new QLineEdit(ui.ts_contacts);
    ui.Edit1->setObjectName(QStringLiteral("Edit1"));
    ui.Edit1->setToolTip(QStringLiteral("Leave blank for all"));
    ui.cb_OrganizeC = combo(ui.ts_contacts, "cb_OrganizeC");
    ui.cb_ascendingC =
        combo(ui.ts_contacts, "cb_ascendingC", {QStringLiteral("Ascending"), QStringLiteral("Descending")});
    ui.bb_goC = NamedButton(ui.ts_contacts, "bb_goC", QStringLiteral("Go"), QStringLiteral("Start search?"));
    ui.bb_closeC =
        NamedButton(ui.ts_contacts, "bb_closeC", QStringLiteral("Close"), QStringLiteral("Close search window?"));
    {
        auto *g = new QGridLayout(ui.ts_contacts);
        g->addWidget(label(ui.ts_contacts, QStringLiteral("Using group")), 0, 0);
        g->addWidget(ui.cb_groupsC, 0, 1);
        g->addWidget(label(ui.ts_contacts, QStringLiteral("Find contacts whose")), 1, 0);
        g->addWidget(ui.cb_fields, 1, 1);
        g->addWidget(label(ui.ts_contacts, QStringLiteral("Contains")), 2, 0);
        g->addWidget(ui.Edit1, 2, 1);
        g->addWidget(label(ui.ts_contacts, QStringLiteral("(Leave blank to include all contacts in this group.)")), 3,
                     1);
        g->addWidget(label(ui.ts_contacts, QStringLiteral("Organize them by ")), 4, 0);
        g->addWidget(ui.cb_OrganizeC, 4, 1);
        auto *order = new QHBoxLayout;
        order->addWidget(label(ui.ts_contacts, QStringLiteral("in")));
        order->addWidget(ui.cb_ascendingC);
        order->addWidget(label(ui.ts_contacts, QStringLiteral("order")));
        order->addStretch();
        g->addLayout(order, 5, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ui.bb_goC);
        buttons->addWidget(ui.bb_closeC);
        g->setRowStretch(6, 1);
        g->addLayout(buttons, 7, 0, 1, 2);
    }

    // Transaction page.
    ui.cb_groupsT = combo(ui.ts_transactions, "cb_groupsT");
    ui.cb_t1 = new QCheckBox(ui.ts_transactions);
    ui.cb_t1->setObjectName(QStringLiteral("cb_t1"));
    // Go casts the chosen index straight to AmountKind, so these three entries must stay in the
    // order of its values.
    ui.cb_TransType = combo(ui.ts_transactions, "cb_TransType",
                            {QStringLiteral("Total Transactions"), QStringLiteral("Average Transaction"),
                             QStringLiteral("Number of Transactions")});
    // Go reads index 0 as "greater than", so the order of the two entries carries meaning.
    ui.cb_transGreaterLess =
        combo(ui.ts_transactions, "cb_transGreaterLess", {QStringLiteral("Greater than"), QStringLiteral("Less than")});
    ui.Edit_NumTrans = new QLineEdit(QStringLiteral("0"), ui.ts_transactions);
    ui.Edit_NumTrans->setObjectName(QStringLiteral("Edit_NumTrans"));
    RefuseLettersWithBeep(ui.Edit_NumTrans);
    connect(ui.Edit_NumTrans, &QLineEdit::editingFinished, this, &TFrmSearch::CleanNumber);
    ui.cb_t2 = new QCheckBox(ui.ts_transactions);
    ui.cb_t2->setObjectName(QStringLiteral("cb_t2"));
    ui.cb_items = combo(ui.ts_transactions, "cb_items");
    ui.cb_days = combo(ui.ts_transactions, "cb_days", {"30", "60", "90", "180", "365"});
    ui.rb_byName = new QRadioButton(QStringLiteral("Name"), ui.ts_transactions);
    ui.rb_byName->setObjectName(QStringLiteral("rb_byName"));
    ui.rb_bySku = new QRadioButton(QStringLiteral("SKU"), ui.ts_transactions);
    ui.rb_bySku->setObjectName(QStringLiteral("rb_bySku"));
    // Checked before the connection below is made, because ShowItemsBy would otherwise run while
    // the item lists are still empty.
    ui.rb_byName->setChecked(true);
    // One connection is enough: the two buttons share a parent and exclude each other, so choosing
    // either one toggles rb_byName.
    connect(ui.rb_byName, &QRadioButton::toggled, this, &TFrmSearch::ShowItemsBy);
    ui.cb_t3 = new QCheckBox(ui.ts_transactions);
    ui.cb_t3->setObjectName(QStringLiteral("cb_t3"));
    ui.cb_dueItems = combo(ui.ts_transactions, "cb_dueItems");
    ui.DE_dueBefore = new QDateEdit(Clock::today(), ui.ts_transactions);
    ui.DE_dueBefore->setObjectName(QStringLiteral("DE_dueBefore"));
    ui.DE_dueBefore->setCalendarPopup(true);
    ui.DE_dueBefore->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    ui.bb_goT = NamedButton(ui.ts_transactions, "bb_goT", QStringLiteral("Go"), QStringLiteral("Start search?"));
    ui.bb_closeT =
        NamedButton(ui.ts_transactions, "bb_closeT", QStringLiteral("Close"), QStringLiteral("Close search window?"));
    // Each list collects the widgets that belong to one criterion, so that they can be enabled and
    // disabled together. The check box itself is left out, as it must stay clickable.
    QList<QWidget *> panel1, panel2, panel3;
    {
        auto *v = new QVBoxLayout(ui.ts_transactions);
        auto *groupRow = new QHBoxLayout;
        groupRow->addWidget(label(ui.ts_transactions, QStringLiteral("Using group")));
        groupRow->addWidget(ui.cb_groupsT);
        groupRow->addStretch();
        v->addLayout(groupRow);

        auto *p1 = new QHBoxLayout;
        QLabel *l1 = label(ui.ts_transactions, QStringLiteral("Find contacts whose"));
        QLabel *l2 = label(ui.ts_transactions, QStringLiteral("is"));
        p1->addWidget(ui.cb_t1);
        p1->addWidget(l1);
        p1->addWidget(ui.cb_TransType);
        p1->addWidget(l2);
        p1->addWidget(ui.cb_transGreaterLess);
        p1->addWidget(ui.Edit_NumTrans);
        p1->addStretch();
        v->addLayout(p1);
        panel1 = {l1, l2, ui.cb_TransType, ui.cb_transGreaterLess, ui.Edit_NumTrans};
        v->addWidget(label(ui.ts_transactions, QStringLiteral("OR")));

        auto *p2 = new QHBoxLayout;
        QLabel *l3 = label(ui.ts_transactions, QStringLiteral("Find contacts who purchased"));
        QLabel *l4 = label(ui.ts_transactions, QStringLiteral("in the last "));
        QLabel *l5 = label(ui.ts_transactions, QStringLiteral("days"));
        QLabel *l6 = label(ui.ts_transactions, QStringLiteral("Display items by "));
        p2->addWidget(ui.cb_t2);
        p2->addWidget(l3);
        p2->addWidget(ui.cb_items, 1);
        p2->addWidget(l4);
        p2->addWidget(ui.cb_days);
        p2->addWidget(l5);
        v->addLayout(p2);
        auto *p2b = new QHBoxLayout;
        p2b->addSpacing(24);
        p2b->addWidget(l6);
        p2b->addWidget(ui.rb_byName);
        p2b->addWidget(ui.rb_bySku);
        p2b->addStretch();
        v->addLayout(p2b);
        panel2 = {l3, l4, l5, l6, ui.cb_items, ui.cb_days, ui.rb_byName, ui.rb_bySku};
        v->addWidget(label(ui.ts_transactions, QStringLiteral("OR")));

        auto *p3 = new QHBoxLayout;
        QLabel *l7 = label(ui.ts_transactions, QStringLiteral("Find contacts due to re-purchase"));
        QLabel *l8 = label(ui.ts_transactions, QStringLiteral("before"));
        p3->addWidget(ui.cb_t3);
        p3->addWidget(l7);
        p3->addWidget(ui.cb_dueItems, 1);
        p3->addWidget(l8);
        p3->addWidget(ui.DE_dueBefore);
        v->addLayout(p3);
        panel3 = {l7, l8, ui.cb_dueItems, ui.DE_dueBefore};

        v->addStretch();
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ui.bb_goT);
        buttons->addWidget(ui.bb_closeT);
        v->addLayout(buttons);
    }
    const QList<QPair<QCheckBox *, QList<QWidget *>>> panels{
        {ui.cb_t1, panel1}, {ui.cb_t2, panel2}, {ui.cb_t3, panel3}};
    // The signal is clicked, not toggled, so only the user's own clicks arrive here. The list is
    // captured by value because it is local to the constructor and the handler outlives it.
    for (const auto &p : panels)
        connect(p.first, &QCheckBox::clicked, this, [this, p, panels] {
            if (m_inCheck)
                return;
            // Keeps the handler from being entered again while it is changing the boxes.
            m_inCheck = true;
            // Exactly one criterion is checked; only its panel is enabled.
            for (const auto &q : panels) {
                // A click on the box that is already checked has just unchecked it; this sets it
                // again, so one criterion is always chosen.
                q.first->setChecked(q.first == p.first);
                for (QWidget *w : q.second)
                    w->setEnabled(q.first == p.first);
            }
            m_inCheck = false;
        });
    // Checking a box from code sends no clicked signal, so the other two panels have to be
    // disabled by hand.
    ui.cb_t1->setChecked(true);
    for (QWidget *w : panel2 + panel3)
        w->setEnabled(false);

    // Results page.
    ui.DBASG_results = new TAdvGrid(ui.ts_results);
    ui.DBASG_results->setObjectName(QStringLiteral("DBASG_results"));
    ui.DBASG_results->setSortOnClick(true);
    // Row 0 holds the headings, and a click there sorts the grid. The numbers in the first column
    // move with their rows and have to be written anew.
    connect(ui.DBASG_results, &TAdvGrid::cellClicked, this, [this](int row, int) {
        if (row == 0)
            Renumber();
    });
    ui.cb_export = combo(ui.ts_results, "cb_export");
    ui.cb_export->setEditable(true);
    for (const char *c : kExportChoices)
        ui.cb_export->addItem(QLatin1String(c));
    ui.bb_export = NamedButton(ui.ts_results, "bb_export", QStringLiteral("Save"), QStringLiteral("Save results?"));
    ui.bb_Print = NamedButton(ui.ts_results, "bb_Print", QStringLiteral("Print"), QStringLiteral("Print results?"));
    ui.bb_closeR =
        NamedButton(ui.ts_results, "bb_closeR", QStringLiteral("Close"), QStringLiteral("Close search window?"));
    ui.lbl_progress = label(ui.ts_results, QString());
    ui.lbl_progress->setObjectName(QStringLiteral("lbl_progress"));
    // Mouse events go to the viewport of a scroll area, not to the grid itself, so the filter has
    // to be installed there to see a click on a heading.
    ui.DBASG_results->viewport()->installEventFilter(this);
    m_sliceTimer = new QTimer(this);
    // Each slice is started by RowsRead only after the rows before it were handed over. With an
    // interval of 0 the slice runs from the event loop, which lets painting and input in between.
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &TFrmSearch::ReadSlice);
    {
        auto *v = new QVBoxLayout(ui.ts_results);
        auto *top = new QHBoxLayout;
        top->addWidget(label(ui.ts_results, QStringLiteral("Results")));
        top->addStretch();
        top->addWidget(ui.lbl_progress);
        v->addLayout(top);
        v->addWidget(ui.DBASG_results, 1);
        auto *row = new QHBoxLayout;
        row->addWidget(label(ui.ts_results, QStringLiteral("What would you like to do with these results?")));
        row->addWidget(ui.cb_export, 1);
        row->addWidget(ui.bb_export);
        row->addWidget(ui.bb_Print);
        row->addWidget(ui.bb_closeR);
        v->addLayout(row);
    }

    // reject() ends in done(), which cancels a running search, so the three Close buttons need no
    // code of their own for it.
    for (QPushButton *b : {ui.bb_closeC, ui.bb_closeT, ui.bb_closeR})
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.bb_goC, &QPushButton::clicked, this, &TFrmSearch::Go);
    connect(ui.bb_goT, &QPushButton::clicked, this, &TFrmSearch::Go);
    // Enter runs the page's Go (from the text box too); on the results page, Save.
    const auto defaults = [this] {
        const QWidget *page = ui.PageControl->currentWidget();
        // At most one of the three is the default at a time, according to the page in front.
        ui.bb_goC->setDefault(page == ui.ts_contacts);
        ui.bb_goT->setDefault(page == ui.ts_transactions);
        ui.bb_export->setDefault(page == ui.ts_results);
    };
    connect(ui.PageControl, &QTabWidget::currentChanged, this, defaults);
    // currentChanged is not sent for the page that is already in front, so the first state is set
    // here.
    defaults();
    connect(ui.bb_export, &QPushButton::clicked, this, &TFrmSearch::Save);
    connect(ui.bb_Print, &QPushButton::clicked, this, &TFrmSearch::Print);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui.PageControl);
    resize(760, 460);

    // The lists.
    IdList prices, descs;
    // The prices and descriptions are filled by the call but not used in this dialog.
    LoadItemLists(m_itemNames, m_itemSkus, prices, descs);
    // The first entry of each list is not offered in this dialog. removeFirst needs an element, so
    // LoadItemLists must give at least one entry in both lists.
    m_itemNames.removeFirst();
    m_itemSkus.removeFirst();
    // In the table's order (LoadItemLists sorts names and SKUs).
    std::sort(m_itemNames.begin(), m_itemNames.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    std::sort(m_itemSkus.begin(), m_itemSkus.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    // Fills the item box for the first time, which is possible only now that both lists are loaded
    // and sorted.
    ShowItemsBy();
    // The data 0 stands for any item and is passed on to DueToRepurchaseStatement in place of an
    // item's id.
    ui.cb_dueItems->addItem(QStringLiteral("Any item with a turn rate"), 0);
    for (const auto &e : m_itemNames)
        ui.cb_dueItems->addItem(e.first, e.second);
    fillGroups(m_dm, ui.cb_groupsC);
    fillGroups(m_dm, ui.cb_groupsT);
    // Both field boxes are filled in the order of m_fields, and Go uses their index to look the
    // field up in it. The list must not be sorted or changed afterwards without filling the boxes
    // again.
    m_fields = LoadSearchFields();
    for (const SearchField &f : m_fields) {
        ui.cb_fields->addItem(f.displayName);
        ui.cb_OrganizeC->addItem(f.displayName);
    }
    ui.PageControl->setCurrentWidget(ui.ts_contacts);
}

void TFrmSearch::ShowTransactionPage() { ui.PageControl->setCurrentWidget(ui.ts_transactions); }

// Refills the item box with names or SKUs and keeps the chosen item. The id is read before
// clear(), which would lose it. On the first call there is no current item, so the id is 0, and
// unless that is found the first entry is selected.
void TFrmSearch::ShowItemsBy()
{
    const int id = ui.cb_items->currentData().toInt();
    const IdList &list = ui.rb_bySku->isChecked() ? m_itemSkus : m_itemNames;
    ui.cb_items->clear();
    for (const auto &e : list)
        ui.cb_items->addItem(e.first, e.second);
    ui.cb_items->setCurrentIndex(std::max(0, ui.cb_items->findData(id)));
}

void TFrmSearch::CleanNumber()
{
    bool removed = false;
    QString t = DigitsAndPoints(ui.Edit_NumTrans->text(), &removed);
    if (removed)
        Ui().beep();
    bool ok = true;
    if (!t.isEmpty())
        t.toDouble(&ok);
    // Taking out letters is not enough: "1.2.3" has only digits and points but is no number, so it
    // becomes 0.
    if (!ok) {
        t = QStringLiteral("0");
        Ui().beep();
    }
    // setText moves the cursor and clears the undo history, so a text that is already in order is
    // left untouched.
    if (t != ui.Edit_NumTrans->text())
        ui.Edit_NumTrans->setText(t);
}

// Builds the statement for the page in front, reads the first rows into a local result and puts it
// in m_result only once that worked. From then on the slices started by ShowResult carry the
// search on.
void TFrmSearch::Go()
{
    // The earlier search must be stopped first; otherwise its timer could add rows while the new
    // one is being set up.
    CancelSearch();
    m_valid = false;
    m_ids.clear();
    SearchStatement statement;
    bool ok = false;
    bool money = false;
    int numberColumn = -1;
    if (ui.PageControl->currentWidget() == ui.ts_transactions) {
        if (!HasOrders()) {
            Ui().message(QStringLiteral("There are no transactions in the database"));
            return;
        }
        const int group = ui.cb_groupsT->currentData().toInt();
        if (ui.cb_t1->isChecked()) {
            CleanNumber();
            const auto kind = AmountKind(ui.cb_TransType->currentIndex());
            ok = TotalsSearchStatement(group, kind, ui.cb_transGreaterLess->currentIndex() == 0,
                                       ui.Edit_NumTrans->text(), statement);
            // Totals and averages are shown and sorted as money, a number of transactions as a
            // plain number.
            money = kind != AmountKind::Count;
            // The result column that holds the figure. ShowResult sorts it by value, and
            // ResultTable gives it a number or money kind for the workbook.
            numberColumn = 8;
        } else if (ui.cb_t2->isChecked()) {
            // An empty box has no current item, and its data would be read as id 0.
            if (ui.cb_items->count() == 0) {
                Ui().message(QStringLiteral("There are no items in the catalogue"));
                return;
            }
            statement =
                ItemBuyersStatement(group, ui.cb_items->currentData().toInt(), ui.cb_days->currentText().toInt());
            ok = true;
        } else {
            statement = DueToRepurchaseStatement(group, ui.cb_dueItems->currentData().toInt(), ui.DE_dueBefore->date());
            ok = true;
            numberColumn = 10;
        }
    } else {
        const int f = ui.cb_fields->currentIndex(), o = ui.cb_OrganizeC->currentIndex();
        // The index is -1 while a box is empty. Then ok stays false, no statement is built and the
        // search ends below without a message from here.
        if (f >= 0 && o >= 0)
            ok = ContactSearchStatement(ui.cb_groupsC->currentData().toInt(), m_fields[f], ui.Edit1->text(),
                                        m_fields[o], ui.cb_ascendingC->currentIndex() == 1, statement);
    }
    // The first screenful is read now (to the end of the page it lies in, so a short result
    // is read whole at once); a search that fails before it changes nothing shown.
    if (pageRows > 0 && statement.pageRows > 0) {
        statement.pageRows = pageRows;
        if (statement.rest) {
            // The next part is held through a shared pointer, so it is copied before its page size
            // is changed. Any other holder of it keeps the old value.
            statement.rest = std::make_shared<SearchStatement>(*statement.rest);
            statement.rest->pageRows = pageRows;
        }
    }
    SearchResult first;
    // A dialog 460 pixels high with rows of 24 gives 19 + 1 = 20 rows; the extra one covers a row
    // that is partly in sight. The lower bound of 1 avoids a division by zero.
    const int screenRows = firstSliceRows > 0
                               ? firstSliceRows
                               : height() / std::max(1, ui.DBASG_results->verticalHeader()->defaultSectionSize()) + 1;
    if (ok && m_cursor.start(statement, first))
        m_cursor.setStreamRows(screenRows);
    else
        ok = false;
    if (!ok || !m_cursor.read(first, screenRows, kSliceNs, true)) {
        // Ends what may have been started, so that searching() does not report a search that has
        // already failed.
        m_cursor.cancel();
        return;
    }
    // The shown result is replaced only here, after the last step that can fail.
    m_result = std::move(first);
    m_amount = numberColumn == 8;
    m_numberColumn = numberColumn;
    m_money = money;
    m_screenRows = screenRows;
    m_fittedRows = INT_MAX;  // nothing to widen before the first sizing
    // Must be set before ShowResult, which may start the timer. ReadSlice puts the interval back
    // to 0 when it first runs.
    m_sliceTimer->setInterval(kFirstSliceDelayMs);
    ShowResult(money, numberColumn);
}

// Sets the grid up for m_result: headings, alignment and sorting, then a source that writes rows
// on demand. The columns are fitted to the first screen only, so the time this takes does not grow
// with the number of rows.
void TFrmSearch::ShowResult(bool amountIsMoney, int numberColumn)
{
    TAdvGrid *g = ui.DBASG_results;
    g->clearRows();
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setColRow(m_result.headers.size(), 1);
    g->setRowTexts(0, m_result.headers);
    for (int c = 0; c < m_result.headers.size(); ++c) {
        g->setCellAlignment(c, 0, Qt::AlignCenter);
        g->setColumnAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        // Sorted as text, "$1,000.00" would come before "$20.00", so the figure column gets a sort
        // by value.
        g->setColumnSort(c, c == numberColumn ? (amountIsMoney ? TAdvGrid::SortMoney : TAdvGrid::SortNumber)
                                              : TAdvGrid::SortText);
    }
    // The rows, numbered, are written as they come into sight (sorting and saving read all);
    // rows read later are added to the source as they come.
    g->setRowSource(0, [this, g](int first, int last) {
        // Grid row 0 is the heading, so grid row r shows result row r - 1. The second test keeps a
        // request beyond the rows read so far from running past the end.
        for (int r = first; r < last && r <= m_result.rows.size(); ++r) {
            g->setRowTexts(r, m_result.rows[r - 1]);
            // The contact's id is kept as the value of the number cell, so it travels with the row
            // when the grid is sorted. IdsInGridOrder reads it back from there.
            g->setCellValue(0, r, m_result.ids[r - 1]);
            g->setCells(0, r, QString::number(r));
        }
    });
    // Hands over the rows already read and, when more are to come, starts the timer. The timer
    // fires from the event loop, so the rest of this method is finished before the next slice.
    RowsRead(0, true);
    ui.PageControl->setCurrentWidget(ui.ts_results);
    // The columns fit the first screen at once; the rows after it are fitted once that
    // screen is painted (a search read whole here), or once the search ends.
    QHeaderView *columns = g->horizontalHeader();
    // The precision is the number of rows Qt looks at when it fits a column. It is lowered for
    // this one call and then put back, or later fits would look at the first screen only.
    const int precision = columns->resizeContentsPrecision();
    columns->setResizeContentsPrecision(m_screenRows + g->fixedRows());
    g->resizeColumnsToContents();
    columns->setResizeContentsPrecision(precision);
    CapColumns();
    m_fittedRows = std::min(int(m_result.rows.size()), m_screenRows);
    // A search of 500 rows that was read whole has 20 fitted here. The timer then runs ReadSlice,
    // which finds nothing left to read and fits the columns to all 500.
    if (m_cursor.atEnd() && m_result.rows.size() > m_fittedRows)
        m_sliceTimer->start();
    m_valid = true;
}

// Fits the columns again, now that rows have come after the last fit. A column only grows here, up
// to the cap, so the text under the user's eyes does not jump to a narrower layout.
void TFrmSearch::FitColumnsToAllRows()
{
    TAdvGrid *g = ui.DBASG_results;
    QVector<int> widths;
    for (int c = 0; c < g->colCount(); ++c)
        widths << g->columnWidth(c);
    g->resizeColumnsToContents();
    for (int c = 0; c < g->colCount(); ++c)
        g->setColumnWidth(c, std::max(widths[c], g->columnWidth(c)));
    CapColumns();
    // Records how many rows the fit has covered; the callers compare it with the row count and
    // skip the work when nothing was added.
    m_fittedRows = int(m_result.rows.size());
}

void TFrmSearch::CapColumns()
{
    // One long text does not make its column as wide as the grid: a column is at most
    // kWidestColumn characters (or its heading) wide; the whole text is in the cell's hint.
    TAdvGrid *g = ui.DBASG_results;
    const QFontMetrics fm(g->font());
    for (int c = 0; c < g->colCount(); ++c) {
        // With characters 7 pixels wide on average, 40 of them make 280 pixels. A heading 300
        // pixels wide raises the cap to 316, where the 16 leave room around its text.
        const int cap = std::max(fm.averageCharWidth() * kWidestColumn, fm.horizontalAdvance(g->cells(c, 0)) + 16);
        if (g->columnWidth(c) > cap)
            g->setColumnWidth(c, cap);
    }
}

// Takes in the rows of m_result from index from onwards, after each read. It records their ids,
// lengthens the grid's source and then either reports a failure, ends the search or starts the
// next slice.
void TFrmSearch::RowsRead(int from, bool ok)
{
    // m_ids is a set, so a contact found in several rows is held once and the set can be smaller
    // than the number of rows.
    for (int i = from; i < m_result.ids.size(); ++i)
        m_ids.insert(m_result.ids[i]);
    ui.DBASG_results->addSourceRows(int(m_result.rows.size()) - from);
    if (!ok) {
        // The rows shown are not the whole result.
        m_valid = false;
        // The timer is not started again after a failure, so this text stays until the next search
        // or until the search is cancelled.
        ui.lbl_progress->setText(QStringLiteral("The search stopped before its end: the results are incomplete."));
    } else if (m_cursor.atEnd()) {
        ui.lbl_progress->clear();
        // Rows read after the first screen may be wider.
        if (m_result.rows.size() > m_fittedRows)
            FitColumnsToAllRows();
    } else {
        ui.lbl_progress->setText(QStringLiteral("Searching... %1 found").arg(m_result.rows.size()));
        m_sliceTimer->start();
    }
}

// The timer's handler: reads at most sliceRows rows, or as many as the time limit allows, and
// passes them to RowsRead.
void TFrmSearch::ReadSlice()
{
    m_sliceTimer->setInterval(0);
    // Reached when the timer was started only to fit the columns of a search that had already been
    // read whole.
    if (m_cursor.atEnd()) {
        if (m_result.rows.size() > m_fittedRows)
            FitColumnsToAllRows();
        return;
    }
    // The read appends to m_result, so the old size is taken first to tell RowsRead where the new
    // rows begin.
    const int from = int(m_result.rows.size());
    const bool ok = m_cursor.read(m_result, sliceRows, kSliceNs);
    RowsRead(from, ok);
}

// Reads what is left of the search in one go, without returning to the event loop, so a long
// search holds the window until it is done. When everything has been read, it only makes up for a
// column fit that was still waiting.
void TFrmSearch::FinishSearch()
{
    // A slice still waiting on the timer is no longer needed, as the work is done here at once.
    m_sliceTimer->stop();
    if (m_cursor.atEnd()) {
        if (m_valid && m_result.rows.size() > m_fittedRows)
            FitColumnsToAllRows();
        return;
    }
    const int from = int(m_result.rows.size());
    const bool ok = m_cursor.readAll(m_result);
    RowsRead(from, ok);
}

// Drops the rest of a running search and its progress text. The rows already shown stay in the
// grid.
void TFrmSearch::CancelSearch()
{
    m_sliceTimer->stop();
    m_cursor.cancel();
    ui.lbl_progress->clear();
}

bool TFrmSearch::searching() const { return !m_cursor.atEnd(); }

// Not a plain getter: it reads the rest of a running search first, as m_ids holds only the rows
// read so far.
QSet<int> TFrmSearch::resultIds()
{
    FinishSearch();
    return m_ids;
}

// The dialog's buttons, the Escape key and the window's close box all end here, so this one place
// stops the slices before the dialog goes away.
void TFrmSearch::done(int r)
{
    CancelSearch();
    QDialog::done(r);
}

bool TFrmSearch::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a heading sorts every row: the rest of a running search is read first.
    if (watched == ui.DBASG_results->viewport() && event->type() == QEvent::MouseButtonPress && searching()
        && ui.DBASG_results->rowAt(int(static_cast<QMouseEvent *>(event)->position().y()))
               < ui.DBASG_results->fixedRows())
        FinishSearch();
    return QDialog::eventFilter(watched, event);
}

void TFrmSearch::Renumber()
{
    // Only the text of the first column is written. The contact ids held as values in the same
    // cells must stay, since IdsInGridOrder depends on them.
    for (int r = 1; r < ui.DBASG_results->rowCount(); ++r)
        ui.DBASG_results->setCells(0, r, QString::number(r));
}

// The ids as the rows stand now, after any sorting. A contact with several rows appears several
// times, so a caller that must handle each contact once has to check for that.
QVector<int> TFrmSearch::IdsInGridOrder() const
{
    QVector<int> ids;
    for (int r = 1; r < ui.DBASG_results->rowCount(); ++r)
        ids << ui.DBASG_results->cellValue(0, r).toInt();
    return ids;
}

void TFrmSearch::Save()
{
    // Done before anything else because the actions below read the grid, not the cursor, and would
    // otherwise work on the rows read so far.
    FinishSearch();
    // The box is editable, so the text is compared instead of the index, which need not match what
    // was typed. Only an exact match counts.
    const QString choice = ui.cb_export->currentText();
    int index = -1;
    for (int i = 0; i < int(std::size(kExportChoices)); ++i)
        if (choice == QLatin1String(kExportChoices[i]))
            index = i;
    switch (index) {
    case 0:
    case 1:
    case 2: SaveFile(index); break;
    case 3:
    case 4: AddToGroup(); break;
    case 5:
    case 6: Labels(index == 6); break;
    default: break;  // other typed text does nothing
    }
}

// Saves the results as a web page, a document or a workbook for kind 0, 1 or 2. The number is also
// the index into the two lists below, so a new format needs an entry in both.
void TFrmSearch::SaveFile(int kind)
{
    static const char *const filters[] = {"Webpage Files (*.htm *.html);;Any file (*)",
                                          "Document Files (*.doc);;Any file (*)", "Excel Files (*.xlsx);;Any file (*)"};
    static const char *const suffixes[] = {"html", "doc", "xlsx"};
    QString path = ChooseSaveFile(QStringLiteral("Save Results as ..."), QLatin1String(filters[kind]),
                                  QStringLiteral("VRN Search.") + QLatin1String(suffixes[kind]));
    if (path.isEmpty())
        return;
    // "results" becomes "results.html", while a name that already has some other suffix is kept as
    // the user typed it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(suffixes[kind]);
    const ExportTable table = ResultTable();
    QString error, note;
    bool ok = false;
    // The web page comes from the grid itself; the table is used by the other two formats and for
    // the count in the message.
    if (kind == 0)
        ok = WriteTextFile(path, ui.DBASG_results->toHtml(QStringLiteral("Vantorel Search Results")).toUtf8(), &error);
    else if (kind == 1)
        ok = WriteRtfTable(path, table, &error);
    else
        ok = WriteXlsxTable(path, table, &error, &note);
    if (!ok) {
        Ui().error(error);
        return;
    }
    // The heading row is taken off the count, and the maximum keeps a table without rows from
    // giving -1.
    QString saved = QStringLiteral("%1 result(s) saved to %2.")
                        .arg(std::max(0, int(table.rows.size()) - 1))
                        .arg(QDir::toNativeSeparators(path));
    if (!note.isEmpty())
        saved += QStringLiteral("\r\n") + note;  // cells the workbook could not hold whole
    Ui().message(saved);
}

// Copies the grid as it is shown, in its current order and with the heading as row 0. Every row is
// read here, including those not yet brought into sight.
ExportTable TFrmSearch::ResultTable() const
{
    ExportTable table;
    for (int r = 0; r < ui.DBASG_results->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ui.DBASG_results->colCount(); ++c)
            row << ui.DBASG_results->cells(c, r);
        table.rows << row;
    }
    // Only the number column is centred; columns without an entry are left-aligned.
    table.alignment = {CellAlign::Center};
    if (m_numberColumn >= 0) {
        // For column 8 the list gets nine entries, of which the first eight are text. Columns
        // after it have no entry and count as text too.
        table.kinds.resize(m_numberColumn + 1, CellKind::Text);
        table.kinds[m_numberColumn] = m_money ? CellKind::Money : CellKind::Number;
    }
    return table;
}

void TFrmSearch::AddToGroup()
{
    // The picker gives 0 (group All) or nothing when it was closed without a choice.
    const int group = pickGroup ? pickGroup() : -1;
    if (group <= 0)
        return;
    // With the ids 5, 7, 5 and contact 7 already a member, one contact is counted as added and one
    // as already in the group; the second 5 is passed over.
    int added = 0, already = 0;
    try {
        // All members are added in one transaction, and commit() is reached only after the last of
        // them. A database error leaves the loop before that, so no count is reported.
        TransactionGuard guard(m_dm.AdsConnection1);
        QSet<int> seen;
        for (const int id : IdsInGridOrder()) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (m_dm.IsGroupMember(id, group)) {
                ++already;
                continue;
            }
            m_dm.AddGroupMember(id, group);
            ++added;
        }
        guard.commit();
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    QString text = QStringLiteral("%1 contact(s) added to the group \"%2\".").arg(added).arg(m_dm.GetGroupName(group));
    if (already > 0)
        text += QLatin1Char('\n') + QStringLiteral("%1 contact(s) were in it already.").arg(already);
    Ui().message(text);
}

// Makes one label for each address found, on a printer or in a PDF file. Save has read all rows
// before this is called, so the ids cover the whole result in the grid's order.
void TFrmSearch::Labels(bool toPdf)
{
    int skipped = 0;
    const QVector<QStringList> labels = LabelAddresses(IdsInGridOrder(), &skipped);
    // Checked before the user is asked for a file or a printer, so nobody makes a choice that
    // leads to nothing.
    if (labels.isEmpty()) {
        Ui().message(QStringLiteral("None of these contacts has a home address; no labels to print."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QString target;
    std::unique_ptr<StagedFile> file;
    if (toPdf) {
        target = ChooseSaveFile(QStringLiteral("Save Labels as ..."), QStringLiteral("PDF Files (*.pdf);;Any file (*)"),
                                QStringLiteral("VRN Labels.pdf"));
        if (target.isEmpty())
            return;
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".pdf");
        // The printer opens its file by name: printed into a private folder of the user's and
        // moved into place only once complete, so a failed print leaves an existing file as it
        // was and no name in the target's folder is ever opened by name.
        file = std::make_unique<StagedFile>(target);
        if (!file->open()) {
            Ui().error(QStringLiteral("Cannot save the labels as \"%1\".").arg(QDir::toNativeSeparators(target))
                       + QLatin1Char('\n') + file->errorString());
            return;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file->path());
    } else if (!Ui().choosePrinter(printer)) {
        return;
    }
    // When printLabels is set, it takes the place of the real printing and its answer is treated
    // in the same way.
    const bool printed = printLabels ? printLabels(printer, labels) : PrintLabels(printer, labels);
    if (toPdf) {
        // file is set whenever toPdf is true, so it can be used here without a test. The order of
        // the two conditions keeps an incomplete print from being moved over the target.
        if (!printed || !file->commit()) {
            QString text = QStringLiteral("Cannot save the labels as \"%1\".").arg(QDir::toNativeSeparators(target));
            // The file's own error text is added only when printing worked and the commit failed;
            // otherwise it would not describe what went wrong.
            if (printed)
                text += QLatin1Char('\n') + file->errorString();
            Ui().error(text);
            return;
        }
    } else if (!printed) {
        Ui().error(QStringLiteral("The labels could not be printed."));
        return;
    }
    QString text = QStringLiteral("%1 label(s) %2.")
                       .arg(labels.size())
                       .arg(toPdf ? QStringLiteral("saved") : QStringLiteral("printed"));
    if (skipped > 0)
        text += QLatin1Char('\n') + QStringLiteral("%1 contact(s) without a home address were skipped.").arg(skipped);
    Ui().message(text);
}

// Lays the results out as an HTML document fitted to the paper and prints it. The layout is
// finished before the printer is chosen, because the dialog is given the number of pages.
void TFrmSearch::Print()
{
    FinishSearch();
    const QString title = QStringLiteral("Vantorel Search Results");
    QPrinter printer;
    QTextDocument doc;
    // The columns fit the page's width: as many characters as it holds.
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    // Taken after FinishSearch, so the printed table holds all rows in the grid's current order.
    const ExportTable table = ResultTable();
    const int cols = table.rows.value(0).size();
    const QFontMetricsF fm(doc.defaultFont());
    // The wider of the average character and the digit 0 is used, so columns of figures are not
    // given too little room.
    const qreal charWidth = std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')));
    // A page 720 pixels wide with characters of 7 pixels holds 102 of them. The lower bound of 1
    // guards against a font that reports no width.
    const int room = int(page.width() / std::max<qreal>(1.0, charWidth));
    // The room is never less than one character a column, however narrow the page is.
    doc.setHtml(HtmlTable(table, title, std::max(cols, room)));
    // The page count asked for in the next step depends on this size; without it the document is
    // not divided into pages.
    doc.setPageSize(page);
    if (!Ui().choosePrinter(printer, doc.pageCount()))
        return;
    doc.print(&printer);
}

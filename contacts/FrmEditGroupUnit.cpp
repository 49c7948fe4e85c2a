/*
 * Shows the groups in a modal dialog and writes additions, renames, deletions and undone imports
 * to the database as the buttons are pressed, so closing the window takes nothing back. FillList
 * rebuilds the list and drops the selection; EntryClicked and NameEdited then enable buttons from
 * the chosen entry and the typed name. After a change the list is refilled, and AddClicked alone
 * selects an entry again, through SelectGroupNamed. Manage and PickGroup set m_pickMode before
 * running the dialog, since EntryClicked and DoneClicked depend on it. Id 0 is the entry All,
 * which can be selected but not renamed, deleted or filled.
 */
#include "contacts/FrmEditGroupUnit.h"

#include "contacts/ContactRules.h"
#include "data/DataModuleUnit.h"
#include "app/FeatureLinks.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEditGroup::TFrmEditGroup(Tdm &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_dm(data)
{
    setObjectName(QStringLiteral("FrmEditGroup"));
    setWindowTitle(QStringLiteral("Group Management"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    ui.lbl_Action = new QLabel(QStringLiteral("Add, Edit and Delete Groups"), this);
    ui.lbl_Action->setObjectName(QStringLiteral("lbl_Action"));
    QFont heading = ui.lbl_Action->font();
    heading.setPointSize(16);
    ui.lbl_Action->setFont(heading);
    ui.lbl_Action->setStyleSheet(QStringLiteral("color: maroon;"));
    layout->addWidget(ui.lbl_Action);

    auto *row = new QHBoxLayout;
    layout->addLayout(row, 1);
    ui.lb_groups = new QListWidget(this);
    ui.lb_groups->setObjectName(QStringLiteral("lb_groups"));
    ui.lb_groups->setToolTip(QStringLiteral("Select to Edit or Delete"));
    // Sorting means a row number says nothing about the order GetGroups returned, so entries are
    // found by the id in their Qt::UserRole data.
    ui.lb_groups->setSortingEnabled(true);
    ui.lb_groups->setMinimumSize(200, 220);
    row->addWidget(ui.lb_groups, 1);

    auto *side = new QVBoxLayout;
    row->addLayout(side);
    side->addWidget(new QLabel(QStringLiteral("Group Name"), this));
    ui.Edit_Group = new QLineEdit(this);
    ui.Edit_Group->setObjectName(QStringLiteral("Edit_Group"));
    ui.Edit_Group->setMaxLength(24);
    ui.Edit_Group->setToolTip(QStringLiteral("What do you want to call this group?"));
    side->addWidget(ui.Edit_Group);
    auto button = [this, side](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = NamedButton(this, name, caption, hint);
        side->addWidget(b);
        return b;
    };
    ui.bb_insert = button("bb_insert", QStringLiteral("Add"), QStringLiteral("Insert new group?"));
    // As the default button, Add is what Enter presses while the cursor is in the name box.
    ui.bb_insert->setAutoDefault(true);
    ui.bb_insert->setDefault(true);
    ui.bb_rename = button("bb_rename", QStringLiteral("Rename"), QStringLiteral("Rename this group?"));
    ui.bb_delete = button("bb_delete", QStringLiteral("Delete"), QStringLiteral("Delete this group?"));
    ui.bb_undoImport = button("bb_undoImport", QStringLiteral("Undo import"),
                              QStringLiteral("Remove this group and the contacts its import added?"));
    side->addStretch(1);
    ui.btn_done = button("btn_done", QStringLiteral("OK"), QStringLiteral("Finished Editing Groups?"));

    connect(ui.lb_groups, &QListWidget::itemClicked, this, &TFrmEditGroup::EntryClicked);
    connect(ui.lb_groups, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (current)
            EntryClicked();  // keyboard moves choose an entry as a click does
    });
    connect(ui.Edit_Group, &QLineEdit::textChanged, this, &TFrmEditGroup::NameEdited);
    connect(ui.bb_insert, &QPushButton::clicked, this, &TFrmEditGroup::AddClicked);
    connect(ui.bb_rename, &QPushButton::clicked, this, &TFrmEditGroup::RenameClicked);
    connect(ui.bb_delete, &QPushButton::clicked, this, &TFrmEditGroup::DeleteClicked);
    connect(ui.bb_undoImport, &QPushButton::clicked, this, &TFrmEditGroup::UndoImportClicked);
    connect(ui.btn_done, &QPushButton::clicked, this, &TFrmEditGroup::DoneClicked);

    FillList();
    // No textChanged has fired yet, so the state of Add and Rename for the still empty name box is
    // worked out by hand.
    NameEdited();
}

// The result of exec() is ignored on purpose: a group deleted before the user leaves with Escape
// is gone all the same, so the answer comes from m_changed.
bool TFrmEditGroup::Manage()
{
    m_pickMode = false;
    ui.bb_undoImport->setVisible(true);
    exec();
    return m_changed;
}

int TFrmEditGroup::PickGroup()
{
    ui.lbl_Action->setText(QStringLiteral("Please select a Group to insert into"));
    m_pickMode = true;
    // Picking a group to fill is no moment to take an import back.
    ui.bb_undoImport->setVisible(false);
    // Only OK chooses: a group clicked and then left with Escape or the close box is no choice.
    return exec() == QDialog::Accepted ? m_chosen : 0;
}

void TFrmEditGroup::showEvent(QShowEvent *event)
{
    FillList();
    ui.Edit_Group->clear();
    ui.Edit_Group->setFocus();
    CentreWindow(this);
    QDialog::showEvent(event);
}

// Rereads groups and member counts, and leaves nothing selected, with Rename, Delete and Undo
// import disabled. Signals are blocked because clearing and filling the list can move the current
// entry, and EntryClicked would then overwrite the name box.
void TFrmEditGroup::FillList()
{
    IdList groups;
    m_dm.GetGroups(groups);
    const QSignalBlocker block(ui.lb_groups);
    ui.lb_groups->clear();
    for (const auto &g : groups) {
        // The text carries the count, as in "Friends (12)", so the plain name has to come from
        // GetGroupName or GetGroups, not from the item.
        auto *item = new QListWidgetItem(g.first + QStringLiteral(" (")
                                         + QString::number(m_dm.CountGroupMembers(g.second)) + QLatin1Char(')'));
        item->setData(Qt::UserRole, g.second);
        item->setToolTip(PlainHint(item->text()));  // a long name is cut at the list's edge
        ui.lb_groups->addItem(item);
    }
    ui.lb_groups->setCurrentRow(-1);
    ui.lb_groups->clearSelection();
    ui.bb_rename->setEnabled(false);
    ui.bb_delete->setEnabled(false);
    ui.bb_undoImport->setEnabled(false);
    // The groups may have changed, so the next entry chosen is checked afresh, even if it is the
    // same one as before.
    m_undoCheckedId = -1;
}

// The current entry counts only while it is also selected. A result of 0 is a real entry (All), so
// callers test for below 0 when they mean "nothing selected" and for 0 or less when All is ruled
// out too.
int TFrmEditGroup::selectedId() const
{
    const QListWidgetItem *item = ui.lb_groups->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void TFrmEditGroup::EntryClicked()
{
    const int id = selectedId();
    if (id < 0)
        return;
    m_chosen = id;
    ui.bb_rename->setEnabled(id != 0);
    ui.bb_delete->setEnabled(id != 0);
    // Offered only for a group an import made, while none of its contacts has changed since.
    // A click reports the entry twice (click and current entry); the check of a large import
    // reads every contact it made, so it runs once per entry chosen.
    if (!m_pickMode && id != m_undoCheckedId) {
        // Noted before the check runs, so a check that ends in a DbError is not repeated for the
        // same entry until the list is refilled.
        m_undoCheckedId = id;
        bool undoable = false;
        QString refusal;
        QApplication::setOverrideCursor(Qt::WaitCursor);  // seconds for an import of 100,000
        try {
            undoable = ImportUndoLink() && ImportUndoLink()->canUndo(m_dm.AdsConnection1, id);
            if (!undoable && ImportUndoLink())
                refusal = ImportUndoLink()->undoRefusal(m_dm.AdsConnection1, id);
        } catch (const DbError &) {
            // An unreadable import log simply leaves the import as it is.
        }
        QApplication::restoreOverrideCursor();
        ui.bb_undoImport->setEnabled(undoable);
        // A grey button says why: the hint names what stands in the way.
        ui.bb_undoImport->setToolTip(refusal.isEmpty()
                                         ? QStringLiteral("Remove this group and the contacts its import added?")
                                         : QStringLiteral("This import can no longer be undone: ") + refusal);
    }
    // Setting the text emits textChanged only if it differs from what the box holds, so NameEdited
    // is called directly as well; otherwise Rename could keep the state given above.
    ui.Edit_Group->setText(m_dm.GetGroupName(id));
    NameEdited();
}

void TFrmEditGroup::NameEdited()
{
    // Duplicates are not looked for at each keystroke; AddClicked and RenameClicked compare with
    // the database when pressed.
    const bool addable = GroupNameAddable(ui.Edit_Group->text());
    ui.bb_insert->setEnabled(addable);
    const int id = selectedId();
    ui.bb_rename->setEnabled(addable && id > 0);
}

void TFrmEditGroup::AddClicked()
{
    const QString name = ui.Edit_Group->text().trimmed();
    if (!GroupNameAddable(name))
        return;
    IdList groups;
    m_dm.GetGroups(groups);
    if (GroupNameTaken(groups, name)) {
        Ui().message(QStringLiteral("That Group already exists"));
    } else {
        try {
            m_dm.AddGroup(name);
            m_changed = true;
            // Emptied, so that a second Enter does not try the same name again.
            ui.Edit_Group->clear();
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
    }
    // The list must be refilled first, because SelectGroupNamed looks for the new group among its
    // rows. This also runs after a refusal or an error.
    FillList();
    SelectGroupNamed(name);  // OK right after Add fills the group just added
}

// Goes from name to id through GetGroups, then from id to row. The comparison is exact: after
// "friends" is refused because "Friends" exists, nothing is selected. With the list's signals
// blocked EntryClicked does not run, so m_chosen and the buttons are set here.
void TFrmEditGroup::SelectGroupNamed(const QString &name)
{
    IdList groups;
    m_dm.GetGroups(groups);
    for (const auto &g : groups) {
        if (g.first != name)
            continue;
        for (int i = 0; i < ui.lb_groups->count(); ++i)
            if (ui.lb_groups->item(i)->data(Qt::UserRole).toInt() == g.second) {
                const QSignalBlocker block(ui.lb_groups);  // the name box keeps what it holds
                ui.lb_groups->setCurrentRow(i);
                ui.lb_groups->item(i)->setSelected(true);
                m_chosen = g.second;
                ui.bb_delete->setEnabled(g.second != 0);
                NameEdited();
                return;
            }
    }
}

void TFrmEditGroup::RenameClicked()
{
    const int id = selectedId();
    if (id <= 0 || !GroupNameAddable(ui.Edit_Group->text()))
        return;
    // A name another group has (in any letter case) is refused as Add refuses it; the
    // group's own name in another case is a rename.
    const QString name = ui.Edit_Group->text().trimmed();
    IdList groups;
    m_dm.GetGroups(groups);
    // Without its own entry removed, changing "friends" to "Friends" would be refused as a
    // duplicate of itself.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [id](const auto &g) { return g.second == id; }),
                 groups.end());
    if (GroupNameTaken(groups, name)) {
        Ui().message(QStringLiteral("That Group already exists"));
        // Leaves without a refill, so the selection and the typed name stay for another try.
        return;
    }
    try {
        m_dm.RenameGroup(id, name);
        m_changed = true;
        ui.Edit_Group->clear();
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    FillList();
}

void TFrmEditGroup::DeleteClicked()
{
    const int id = selectedId();
    if (id <= 0)
        return;
    // The stored name is asked for, since the name box may have been edited after the group was
    // selected.
    const QString name = m_dm.GetGroupName(id);
    if (Ui().confirmDestructive(QStringLiteral("Are you sure you wish to delete the group ") + name
                                + QStringLiteral("?\r\n") + QStringLiteral("This action is permanent."))
        != UserInteraction::Yes)
        return;
    try {
        m_dm.DeleteGroup(id);
        m_changed = true;
        ui.Edit_Group->clear();
        // Otherwise chosenGroupId() would go on returning the id of a deleted group.
        if (m_chosen == id)
            m_chosen = 0;
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    FillList();
}

void TFrmEditGroup::UndoImportClicked()
{
    const int id = selectedId();
    if (id <= 0)
        return;
    // Asks first; engine errors reach the error box there.
    if (ImportUndoLink() && ImportUndoLink()->confirmUndo(m_dm.AdsConnection1, id)) {
        m_changed = true;
        m_contactsRemoved = true;
        if (m_chosen == id)
            m_chosen = 0;
    }
    // Refilled even when the undo was declined, which also clears m_undoCheckedId.
    FillList();
}

void TFrmEditGroup::DoneClicked()
{
    if (m_pickMode) {
        // The selection decides, not m_chosen: after a rename m_chosen still holds the id, but the
        // refill has deselected the entry, so OK asks for a group again.
        const int id = selectedId();
        if (id < 0) {
            Ui().message(
                QStringLiteral("Please select a group from the grouplist\r\nor add a new group and select it."));
            return;
        }
        if (id == 0) {
            Ui().message(QStringLiteral("Cannot insert or add into group All"));
            return;
        }
        m_chosen = id;
    }
    accept();
}

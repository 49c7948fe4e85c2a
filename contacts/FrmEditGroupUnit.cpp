#include "contacts/FrmEditGroupUnit.h"

#include "contacts/ContactRules.h"
#include "data/DataModuleUnit.h"
#include "app/FeatureLinks.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEditGroup::TFrmEditGroup(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmEditGroup"));
    setWindowTitle(QStringLiteral("Group Management"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    lbl_Action = new QLabel(QStringLiteral("Add, Edit and Delete Groups"), this);
    lbl_Action->setObjectName(QStringLiteral("lbl_Action"));
    QFont heading = lbl_Action->font();
    heading.setPointSize(16);
    lbl_Action->setFont(heading);
    lbl_Action->setStyleSheet(QStringLiteral("color: maroon;"));
    layout->addWidget(lbl_Action);

    auto *row = new QHBoxLayout;
    layout->addLayout(row, 1);
    lb_groups = new QListWidget(this);
    lb_groups->setObjectName(QStringLiteral("lb_groups"));
    lb_groups->setToolTip(QStringLiteral("Select to Edit or Delete"));
    lb_groups->setSortingEnabled(true);
    lb_groups->setMinimumSize(200, 220);
    row->addWidget(lb_groups, 1);

    auto *side = new QVBoxLayout;
    row->addLayout(side);
    side->addWidget(new QLabel(QStringLiteral("Group Name"), this));
    Edit_Group = new QLineEdit(this);
    Edit_Group->setObjectName(QStringLiteral("Edit_Group"));
    Edit_Group->setMaxLength(24);
    Edit_Group->setToolTip(QStringLiteral("What do you want to call this group?"));
    side->addWidget(Edit_Group);
    auto button = [this, side](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = NamedButton(this, name, caption, hint);
        side->addWidget(b);
        return b;
    };
    bb_insert = button("bb_insert", QStringLiteral("Add"), QStringLiteral("Insert new group?"));
    bb_insert->setAutoDefault(true);
    bb_insert->setDefault(true);
    bb_rename = button("bb_rename", QStringLiteral("Rename"), QStringLiteral("Rename this group?"));
    bb_delete = button("bb_delete", QStringLiteral("Delete"), QStringLiteral("Delete this group?"));
    bb_undoImport = button("bb_undoImport", QStringLiteral("Undo import"),
                           QStringLiteral("Remove this group and the contacts its import added?"));
    side->addStretch(1);
    btn_done = button("btn_done", QStringLiteral("OK"), QStringLiteral("Finished Editing Groups?"));

    connect(lb_groups, &QListWidget::itemClicked, this, &TFrmEditGroup::EntryClicked);
    connect(lb_groups, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (current)
            EntryClicked();  // keyboard moves choose an entry as a click does
    });
    connect(Edit_Group, &QLineEdit::textChanged, this, &TFrmEditGroup::NameEdited);
    connect(bb_insert, &QPushButton::clicked, this, &TFrmEditGroup::AddClicked);
    connect(bb_rename, &QPushButton::clicked, this, &TFrmEditGroup::RenameClicked);
    connect(bb_delete, &QPushButton::clicked, this, &TFrmEditGroup::DeleteClicked);
    connect(bb_undoImport, &QPushButton::clicked, this, &TFrmEditGroup::UndoImportClicked);
    connect(btn_done, &QPushButton::clicked, this, &TFrmEditGroup::DoneClicked);

    FillList();
    NameEdited();
}

bool TFrmEditGroup::Manage()
{
    m_pickMode = false;
    bb_undoImport->setVisible(true);
    exec();
    return m_changed;
}

int TFrmEditGroup::PickGroup()
{
    lbl_Action->setText(QStringLiteral("Please select a Group to insert into"));
    m_pickMode = true;
    // Picking a group to fill is no moment to take an import back.
    bb_undoImport->setVisible(false);
    // Only OK chooses: a group clicked and then left with Escape or the close box is no choice.
    return exec() == QDialog::Accepted ? m_chosen : 0;
}

void TFrmEditGroup::showEvent(QShowEvent *event)
{
    FillList();
    Edit_Group->clear();
    Edit_Group->setFocus();
    CentreWindow(this);
    QDialog::showEvent(event);
}

void TFrmEditGroup::FillList()
{
    IdList groups;
    dm->GetGroups(groups);
    const QSignalBlocker block(lb_groups);
    lb_groups->clear();
    for (const auto &g : groups) {
        auto *item = new QListWidgetItem(g.first + QStringLiteral(" (")
                                         + QString::number(dm->CountGroupMembers(g.second)) + QLatin1Char(')'));
        item->setData(Qt::UserRole, g.second);
        item->setToolTip(PlainHint(item->text()));  // a long name is cut at the list's edge
        lb_groups->addItem(item);
    }
    lb_groups->setCurrentRow(-1);
    lb_groups->clearSelection();
    bb_rename->setEnabled(false);
    bb_delete->setEnabled(false);
    bb_undoImport->setEnabled(false);
    m_undoCheckedId = -1;
}

int TFrmEditGroup::selectedId() const
{
    const QListWidgetItem *item = lb_groups->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void TFrmEditGroup::EntryClicked()
{
    const int id = selectedId();
    if (id < 0)
        return;
    m_chosen = id;
    bb_rename->setEnabled(id != 0);
    bb_delete->setEnabled(id != 0);
    // Offered only for a group an import made, while none of its contacts has changed since.
    // A click reports the entry twice (click and current entry); the check of a large import
    // reads every contact it made, so it runs once per entry chosen.
    if (!m_pickMode && id != m_undoCheckedId) {
        m_undoCheckedId = id;
        bool undoable = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);  // seconds for an import of 100,000
        try {
            undoable = ImportUndoLink() && ImportUndoLink()->canUndo(dm->AdsConnection1, id);
        } catch (const DbError &) {
            // An unreadable import log simply leaves the import as it is.
        }
        QApplication::restoreOverrideCursor();
        bb_undoImport->setEnabled(undoable);
    }
    Edit_Group->setText(dm->GetGroupName(id));
    NameEdited();
}

void TFrmEditGroup::NameEdited()
{
    const bool addable = GroupNameAddable(Edit_Group->text());
    bb_insert->setEnabled(addable);
    const int id = selectedId();
    bb_rename->setEnabled(addable && id > 0);
}

void TFrmEditGroup::AddClicked()
{
    const QString name = Edit_Group->text().trimmed();
    if (!GroupNameAddable(name))
        return;
    IdList groups;
    dm->GetGroups(groups);
    if (GroupNameTaken(groups, name)) {
        Ui().message(QStringLiteral("That Group already exists"));
    } else {
        try {
            dm->AddGroup(name);
            m_changed = true;
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
    }
    FillList();
}

void TFrmEditGroup::RenameClicked()
{
    const int id = selectedId();
    if (id <= 0 || !GroupNameAddable(Edit_Group->text()))
        return;
    try {
        dm->RenameGroup(id, Edit_Group->text().trimmed());
        m_changed = true;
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
    const QString name = dm->GetGroupName(id);
    if (Ui().confirm(QStringLiteral("Are you sure you wish to delete the group ") + name + QStringLiteral("?\r\n")
                     + QStringLiteral("This action is permanent."))
        != UserInteraction::Yes)
        return;
    try {
        dm->DeleteGroup(id);
        m_changed = true;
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
    if (ImportUndoLink() && ImportUndoLink()->confirmUndo(dm->AdsConnection1, id)) {
        m_changed = true;
        m_contactsRemoved = true;
        if (m_chosen == id)
            m_chosen = 0;
    }
    FillList();
}

void TFrmEditGroup::DoneClicked()
{
    if (m_pickMode) {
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

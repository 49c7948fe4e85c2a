/*
 * Shows which groups one contact belongs to beside the remaining groups, and moves entries between
 * the two lists. The current contact's id arrives through contactChanged; the lists are filled
 * from the database by Refresh, at once when the tab is visible and otherwise when it is next
 * shown. Add and Remove write the membership first and then move the list entry by hand, without
 * reading the lists again. Managing the groups can change names and members alike, so that path
 * reloads this tab and then tells the main navigation.
 */
#include "contacts/GroupsTab.h"

#include "data/DataModuleUnit.h"
#include "contacts/FrmEditGroupUnit.h"
#include "contacts/HelpLinks.h"
#include "app/Navigation.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

namespace {
// The group id travels with the entry under Qt::UserRole, and the click handlers read it back from
// there. The visible name is never used to find a group, so two groups with the same name stay
// distinct.
QListWidgetItem *entry(const QString &name, int id)
{
    auto *item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, id);
    item->setToolTip(PlainHint(name));  // a long group name is cut at the list's edge
    return item;
}
}  // namespace

TGroupsTab::TGroupsTab(Tdm &data, QWidget *parent) : QWidget(parent), m_dm(data)
{
    setObjectName(QStringLiteral("GroupsTab"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);

    ui.lbl_InGroups = new QLabel(this);
    ui.lbl_InGroups->setObjectName(QStringLiteral("lbl_InGroups"));
    ui.lbl_InGroups->setTextFormat(Qt::PlainText);  // holds the contact's names
    QFont big = ui.lbl_InGroups->font();
    big.setPointSize(16);
    ui.lbl_InGroups->setFont(big);
    ui.lbl_InGroups->setStyleSheet(QStringLiteral("color: maroon;"));
    // Two lines, the names cut to the room over the list and the button column (with the
    // whole text as hint), so a long couple never squeezes the lists.
    ui.lbl_InGroups->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(ui.lbl_InGroups, 0, 0, 1, 2);

    auto *other = new QLabel(QStringLiteral("         Other \nGroups Available:"), this);
    other->setTextFormat(Qt::PlainText);
    other->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    grid->addWidget(other, 0, 2);

    ui.lb_InGroups = new QListWidget(this);
    ui.lb_InGroups->setObjectName(QStringLiteral("lb_InGroups"));
    // With sorting on, an entry moved over by Add or Remove lands in its alphabetical place, and
    // its row can differ from the order in which it was added.
    ui.lb_InGroups->setSortingEnabled(true);
    grid->addWidget(ui.lb_InGroups, 1, 0);
    ui.lb_AvailGroups = new QListWidget(this);
    ui.lb_AvailGroups->setObjectName(QStringLiteral("lb_AvailGroups"));
    ui.lb_AvailGroups->setSortingEnabled(true);
    grid->addWidget(ui.lb_AvailGroups, 1, 2);

    auto *buttons = new QVBoxLayout;
    grid->addLayout(buttons, 1, 1);
    // Buttons stack in the order of these calls. The stretches before Add and after Remove centre
    // that pair and push Groups to the bottom of the column.
    auto button = [this, buttons](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = NamedButton(this, name, caption, hint);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    ui.btn_AddToGroup = button("btn_AddToGroup", QStringLiteral("  Add"),
                               QStringLiteral("Click here to Add contact to selected group"));
    ui.btn_RemoveFromGroup = button("btn_RemoveFromGroup", QStringLiteral("Remove"),
                                    QStringLiteral("Click here to Remove contact to selected group"));
    buttons->addStretch(1);
    ui.btn_Groups = button("btn_Groups", QStringLiteral("Groups"), QStringLiteral("Click here to manage groups"));

    ui.pnl_GroupsHelp =
        new QLabel(QStringLiteral("<a href=\"#439\" style=\"color: navy\">Click here to learn more about "
                                  "effective use of Groups.</a>"),
                   this);
    ui.pnl_GroupsHelp->setTextFormat(Qt::RichText);
    ui.pnl_GroupsHelp->setObjectName(QStringLiteral("pnl_GroupsHelp"));
    ui.pnl_GroupsHelp->setToolTip(QStringLiteral("Click here to go to the help file"));
    ui.pnl_GroupsHelp->setCursor(Qt::PointingHandCursor);
    ui.pnl_GroupsHelp->setWordWrap(true);
    grid->addWidget(ui.pnl_GroupsHelp, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    connect(ui.btn_AddToGroup, &QPushButton::clicked, this, &TGroupsTab::AddClicked);
    connect(ui.btn_RemoveFromGroup, &QPushButton::clicked, this, &TGroupsTab::RemoveClicked);
    connect(ui.btn_Groups, &QPushButton::clicked, this, &TGroupsTab::GroupsClicked);
    // A double click makes its entry the current one, so the button handlers can serve here too;
    // the item the signal carries is dropped.
    connect(ui.lb_AvailGroups, &QListWidget::itemDoubleClicked, this, &TGroupsTab::AddClicked);
    connect(ui.lb_InGroups, &QListWidget::itemDoubleClicked, this, &TGroupsTab::RemoveClicked);
    connect(ui.pnl_GroupsHelp, &QLabel::linkActivated, this, [this] { OpenHelpTopic(439, this); });
}

void TGroupsTab::contactChanged(int contactId, bool force)
{
    if (contactId != m_contact || force)
        m_stale = true;
    // Stored even while the tab is hidden, because showEvent loads the lists from this id later.
    m_contact = contactId;
    if (isVisible())
        Refresh();
}

void TGroupsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

void TGroupsTab::Refresh()
{
    m_stale = false;
    if (!m_dm.Connected())
        return;
    // GetFirstNames and GetSecondFirstName take no id and answer for the selected contact, so the
    // selection has to come before them.
    m_dm.SelectContact(m_contact);
    const bool couple = !m_dm.GetSecondFirstName().isEmpty();
    SetElidedText(ui.lbl_InGroups,
                  m_dm.GetFirstNames()
                      + (couple ? QStringLiteral("\nare members of:") : QStringLiteral("\nis a member of:")));
    IdList in, all;
    m_dm.GetContactGroups(m_contact, in);
    m_dm.GetGroups(all);
    ui.lb_InGroups->clear();
    ui.lb_AvailGroups->clear();
    // Ids of the contact's own groups, used to keep them out of the second list. With groups 3, 5
    // and 8 and a contact in 5, the set holds 5, the left list shows 5 and the right one 3 and 8.
    QSet<int> member;
    for (const auto &g : in) {
        member.insert(g.second);
        ui.lb_InGroups->addItem(entry(g.first, g.second));
    }
    for (const auto &g : all)
        if (!member.contains(g.second))
            ui.lb_AvailGroups->addItem(entry(g.first, g.second));
}

void TGroupsTab::AddClicked()
{
    QListWidgetItem *item = ui.lb_AvailGroups->currentItem();
    // A list can keep a current item that is no longer selected, so both are checked. m_contact is
    // 0 until a contact has been announced, and nothing may be written for it.
    if (!item || !item->isSelected() || m_contact <= 0)
        return;
    // The database goes first: when it throws, the handler returns with both lists unchanged,
    // still matching what is stored.
    try {
        m_dm.AddGroupMember(m_contact, item->data(Qt::UserRole).toInt());
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    // takeItem detaches the entry without deleting it, and addItem hands it to the other list,
    // which then owns it. Id and hint move along with it.
    ui.lb_InGroups->addItem(ui.lb_AvailGroups->takeItem(ui.lb_AvailGroups->row(item)));
}

void TGroupsTab::RemoveClicked()
{
    QListWidgetItem *item = ui.lb_InGroups->currentItem();
    if (!item || !item->isSelected() || m_contact <= 0)
        return;
    const int group = item->data(Qt::UserRole).toInt();
    // Group id 0 stands for All, which the contact cannot leave; this is refused before the
    // database is touched.
    if (group == 0) {
        Ui().message(QStringLiteral("You may not remove people from All"));
        return;
    }
    try {
        m_dm.DelGroupMember(m_contact, group);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    ui.lb_AvailGroups->addItem(ui.lb_InGroups->takeItem(ui.lb_InGroups->row(item)));
}

void TGroupsTab::GroupsClicked()
{
    // The editor stays alive to the end of the function because contactsRemoved is asked after
    // Manage has returned.
    TFrmEditGroup editor(m_dm, window());
    editor.Manage();
    Refresh();
    // Navigation may be null, in which case only this tab is brought up to date.
    if (INavigation *nav = Navigation()) {
        nav->RefreshGroupList();
        if (editor.contactsRemoved())
            nav->LoadGroup();  // an undone import took contacts away
    }
}

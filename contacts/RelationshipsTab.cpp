#include "RelationshipsTab.h"

#include "DataModuleUnit.h"
#include "HelpLinks.h"
#include "Navigation.h"
#include "UserInteraction.h"
#include "WidgetText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTreeWidget>

#include <optional>

namespace {
const char *kNothing = "Nothing to display.";
const char *kLoadHint = "Click here to load this contact";
}

TRelationshipsTab::TRelationshipsTab(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RelationshipsTab"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->addWidget(TreeView1, 0, 0, 2, 1);

    btn_LoadDownlinePerson = new QPushButton(this);
    btn_LoadDownlinePerson->setObjectName(QStringLiteral("btn_LoadDownlinePerson"));
    btn_LoadDownlinePerson->setToolTip(QString::fromLatin1(kLoadHint));
    // The caption holds a name: cut to the column, never widening it.
    btn_LoadDownlinePerson->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(btn_LoadDownlinePerson, 0, 1);

    memo_downline = new QTextBrowser(this);
    memo_downline->setObjectName(QStringLiteral("memo_downline"));
    memo_downline->setOpenLinks(false);
    memo_downline->setOpenExternalLinks(false);
    memo_downline->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(memo_downline, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // Floats along the bottom of the tab while there is nothing to show.
    pnl_DownlineHelp = new QLabel(QStringLiteral("<a href=\"#443\" style=\"color: navy\">Click here to learn more about "
                                                 "effective use of Relationships</a>"),
                                  this);
    pnl_DownlineHelp->setTextFormat(Qt::RichText);
    pnl_DownlineHelp->setObjectName(QStringLiteral("pnl_DownlineHelp"));
    pnl_DownlineHelp->setToolTip(QStringLiteral("Click here to go to the help file"));
    pnl_DownlineHelp->setAlignment(Qt::AlignCenter);
    pnl_DownlineHelp->setAutoFillBackground(true);
    pnl_DownlineHelp->setFrameShape(QFrame::StyledPanel);
    pnl_DownlineHelp->hide();

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TRelationshipsTab::NodeClicked);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            NodeClicked(item);
    });
    connect(btn_LoadDownlinePerson, &QPushButton::clicked, this, &TRelationshipsTab::LoadPersonClicked);
    connect(pnl_DownlineHelp, &QLabel::linkActivated, this, [this] { OpenHelpTopic(443, this); });
    connect(memo_downline, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { Ui().openUrl(url); });
    connect(memo_downline, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(memo_downline);
        QAction *copy = menu.addAction(QStringLiteral("Copy to Clipboard"));
        if (menu.exec(memo_downline->viewport()->mapToGlobal(pos)) != copy)
            return;
        QTextCursor cursor = memo_downline->textCursor();
        QApplication::clipboard()->setText(cursor.hasSelection() ? cursor.selection().toPlainText()
                                                                 : memo_downline->toPlainText());
        cursor.clearSelection();
        memo_downline->setTextCursor(cursor);
    });
    Reset();
}

void TRelationshipsTab::Reset() {
    btn_LoadDownlinePerson->setEnabled(false);
    btn_LoadDownlinePerson->setText(QStringLiteral("No Contact Selected"));
    btn_LoadDownlinePerson->setToolTip(QString::fromLatin1(kLoadHint));
    memo_downline->setHtml(QStringLiteral("<html><body>Click on contact at left to view.</body></html>"));
    m_person = 0;
    m_built = false;
}

void TRelationshipsTab::contactChanged(int contactId, bool force) {
    (void)force;
    m_contact = contactId;
    Reset();
    if (isVisible())
        BuildTree();
}

void TRelationshipsTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_built)
        BuildTree();
    PlaceHelp();
}

void TRelationshipsTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    PlaceHelp();
}

void TRelationshipsTab::PlaceHelp() {
    // Along the bottom of the tab, 8 pixels from the left edge, 50 high, as wide as the
    // tab less 16.
    pnl_DownlineHelp->setGeometry(8, height() - 50 - 4, width() - 16, 50);
    pnl_DownlineHelp->raise();
    // While the panel shows, the tree and the viewer end above it instead of under it.
    layout()->setContentsMargins(4, 4, 4, pnl_DownlineHelp->isHidden() ? 4 : 50 + 8);
}

void TRelationshipsTab::BuildTree() {
    if (!dm)
        return;
    TreeView1->setUpdatesEnabled(false);
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    pnl_DownlineHelp->hide();
    PlaceHelp();
    // Thousands of small reads follow; in one read transaction the database file is locked
    // and checked once instead of once per read. Nothing is written: the guard simply ends
    // the transaction when the tree is built.
    std::optional<TransactionGuard> snapshot;
    try {
        snapshot.emplace(dm->AdsConnection1);
    } catch (const DbError &) {
        // Without it the reads still work, one lock each.
    }

    auto *root = new QTreeWidgetItem(TreeView1, {dm->GetFirstName(m_contact)});
    // Every node carries its whole text as hint: a long name is cut at the tree's edge.
    root->setToolTip(0, PlainHint(root->text(0)));
    IdList downline;
    dm->GetDownline(m_contact, downline);
    if (downline.isEmpty()) {
        memo_downline->setHtml(QLatin1String(kNothing));
        pnl_DownlineHelp->show();
        PlaceHelp();
    }
    QList<QTreeWidgetItem *> children;
    IdList second;
    for (const auto &d : std::as_const(downline)) {
        dm->GetDownline(d.second, second);
        auto *child = new QTreeWidgetItem(root, {d.first + QStringLiteral(" (") + QString::number(second.size()) + QLatin1Char(')')});
        child->setData(0, Qt::UserRole, d.second);
        child->setToolTip(0, PlainHint(child->text(0)));
        for (const auto &e : std::as_const(second)) {
            auto *grandchild = new QTreeWidgetItem(
                child, {e.first + QStringLiteral(" (") + QString::number(dm->CountDownline(e.second)) + QLatin1Char(')')});
            grandchild->setData(0, Qt::UserRole, e.second);
            grandchild->setToolTip(0, PlainHint(grandchild->text(0)));
        }
    }
    m_built = true;
    TreeView1->expandAll();
    TreeView1->setUpdatesEnabled(true);
}

void TRelationshipsTab::NodeClicked(QTreeWidgetItem *item) {
    if (!item || !item->data(0, Qt::UserRole).isValid())
        return;
    const int id = item->data(0, Qt::UserRole).toInt();
    QStringList lines;
    dm->GetHomeHtml(id, lines);
    memo_downline->setHtml(lines.join(QLatin1Char('\n')));
    SetElidedText(btn_LoadDownlinePerson, QStringLiteral("Go to ") + dm->GetFirstName(id) + QStringLiteral("'s Record"),
                  QString::fromLatin1(kLoadHint));
    btn_LoadDownlinePerson->setEnabled(true);
    m_person = id;
}

void TRelationshipsTab::LoadPersonClicked() {
    INavigation *nav = Navigation();
    if (!nav || m_person <= 0)
        return;
    nav->GoToContact(m_person);
    nav->LoadContact(false);
}

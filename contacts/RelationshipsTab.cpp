#include "contacts/RelationshipsTab.h"

#include "contacts/ContactStore.h"
#include "data/DataModuleUnit.h"
#include "contacts/HelpLinks.h"
#include "app/Navigation.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidget>

namespace {
const char *kNothing = "Nothing to display.";
const char *kLoadHint = "Click here to load this contact";
// The root's contacts read at once: more than any window shows. A longer first level
// follows a page at a time as the view nears the end of what is read.
constexpr int kRootPage = 128;
// The next page is read once fewer first-level nodes than this lie below the view, so a
// user scrolling down meets no end before it.
constexpr int kRootMargin = 32;
// Rows filled below the top of the view however small it is, so a tree that is not laid
// out yet still shows its first screenful whole.
const int kMinRowsFilled = 40;
}  // namespace

TRelationshipsTab::~TRelationshipsTab() { qDeleteAll(m_dropped); }

TRelationshipsTab::TRelationshipsTab(Tdm &data, QWidget *parent) : QWidget(parent), m_dm(data)
{
    setObjectName(QStringLiteral("RelationshipsTab"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);

    ui.TreeView1 = new QTreeWidget(this);
    ui.TreeView1->setObjectName(QStringLiteral("TreeView1"));
    ui.TreeView1->setHeaderHidden(true);
    ui.TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every node is one line of text in the same font: the view then takes one row's height
    // for all instead of laying out each node's text to size the tree, which a first level of
    // a thousand contacts would pay at each layout.
    ui.TreeView1->setUniformRowHeights(true);
    grid->addWidget(ui.TreeView1, 0, 0, 2, 1);

    ui.btn_LoadDownlinePerson = new QPushButton(this);
    ui.btn_LoadDownlinePerson->setObjectName(QStringLiteral("btn_LoadDownlinePerson"));
    ui.btn_LoadDownlinePerson->setToolTip(QString::fromLatin1(kLoadHint));
    // The caption holds a name: cut to the column, never widening it.
    ui.btn_LoadDownlinePerson->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(ui.btn_LoadDownlinePerson, 0, 1);

    ui.memo_downline = new QTextBrowser(this);
    ui.memo_downline->setObjectName(QStringLiteral("memo_downline"));
    ui.memo_downline->setOpenLinks(false);
    ui.memo_downline->setOpenExternalLinks(false);
    ui.memo_downline->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(ui.memo_downline, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // Floats along the bottom of the tab while there is nothing to show.
    ui.pnl_DownlineHelp =
        new QLabel(QStringLiteral("<a href=\"#443\" style=\"color: navy\">Click here to learn more about "
                                  "effective use of Relationships</a>"),
                   this);
    ui.pnl_DownlineHelp->setTextFormat(Qt::RichText);
    ui.pnl_DownlineHelp->setObjectName(QStringLiteral("pnl_DownlineHelp"));
    ui.pnl_DownlineHelp->setToolTip(QStringLiteral("Click here to go to the help file"));
    ui.pnl_DownlineHelp->setAlignment(Qt::AlignCenter);
    ui.pnl_DownlineHelp->setAutoFillBackground(true);
    ui.pnl_DownlineHelp->setFrameShape(QFrame::StyledPanel);
    ui.pnl_DownlineHelp->hide();

    connect(ui.TreeView1, &QTreeWidget::itemClicked, this, &TRelationshipsTab::NodeClicked);
    connect(ui.TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            NodeClicked(item);
    });
    connect(ui.TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (item->parent())
            BuildLevel(item);
        else
            FillInSight();  // the root opened again: its nodes in sight get their levels
    });
    ui.TreeView1->installEventFilter(this);
    connect(ui.TreeView1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TRelationshipsTab::FillInSight);
    connect(ui.btn_LoadDownlinePerson, &QPushButton::clicked, this, &TRelationshipsTab::LoadPersonClicked);
    connect(ui.pnl_DownlineHelp, &QLabel::linkActivated, this, [this] { OpenHelpTopic(443, this); });
    connect(ui.memo_downline, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { Ui().openUrl(url); });
    connect(ui.memo_downline, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(ui.memo_downline);
        QAction *copy = menu.addAction(QStringLiteral("Copy to Clipboard"));
        if (menu.exec(ui.memo_downline->viewport()->mapToGlobal(pos)) != copy)
            return;
        QTextCursor cursor = ui.memo_downline->textCursor();
        QApplication::clipboard()->setText(cursor.hasSelection() ? cursor.selection().toPlainText()
                                                                 : ui.memo_downline->toPlainText());
        cursor.clearSelection();
        ui.memo_downline->setTextCursor(cursor);
    });
    Reset();
}

void TRelationshipsTab::Reset()
{
    ui.btn_LoadDownlinePerson->setEnabled(false);
    ui.btn_LoadDownlinePerson->setText(QStringLiteral("No Contact Selected"));
    ui.btn_LoadDownlinePerson->setToolTip(QString::fromLatin1(kLoadHint));
    ui.memo_downline->setHtml(QStringLiteral("<html><body>Click on contact at left to view.</body></html>"));
    m_person = 0;
    m_built = false;
    m_rootMore = false;
}

void TRelationshipsTab::contactChanged(int contactId, bool force)
{
    (void)force;
    m_contact = contactId;
    Reset();
    if (isVisible())
        BuildTree();
}

void TRelationshipsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_built)
        BuildTree();
    PlaceHelp();
}

void TRelationshipsTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceHelp();
    FillInSight();
}

void TRelationshipsTab::PlaceHelp()
{
    // Along the bottom of the tab, 8 pixels from the left edge, 50 high, as wide as the
    // tab less 16.
    ui.pnl_DownlineHelp->setGeometry(8, height() - 50 - 4, width() - 16, 50);
    ui.pnl_DownlineHelp->raise();
    // While the panel shows, the tree and the viewer end above it instead of under it.
    layout()->setContentsMargins(4, 4, 4, ui.pnl_DownlineHelp->isHidden() ? 4 : 50 + 8);
}

namespace {

// A contact of the downline: its entry and count as text, its id (Qt::UserRole), whether
// its own contacts are still to be read, and its whole text as hint (a long name is cut at
// the tree's edge), made when the hint is asked for.
class DownlineNode : public QTreeWidgetItem {
public:
    explicit DownlineNode(const DownlineEntry &e)
        : QTreeWidgetItem(QStringList{e.text + QStringLiteral(" (") + QString::number(e.count) + QLatin1Char(')')})
    {
        setData(0, Qt::UserRole, e.id);
    }
    QVariant data(int column, int role) const override
    {
        if (role == Qt::ToolTipRole && column == 0)
            return PlainHint(text(0));
        return QTreeWidgetItem::data(column, role);
    }
    bool pending = false;
};

// Adds one level under parent in one insertion (items set up before they join the tree
// signal nothing).
void addLevel(QTreeWidgetItem *parent, const QVector<DownlineEntry> &level, bool expandable)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(level.size());
    for (const DownlineEntry &e : level) {
        auto *item = new DownlineNode(e);
        if (expandable && e.count > 0) {
            item->pending = true;
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        items.append(item);
    }
    parent->addChildren(items);
}
}  // namespace

void TRelationshipsTab::BuildTree()
{
    if (!m_dm.Connected())
        return;
    ui.TreeView1->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(ui.TreeView1);
        // The tree shown before leaves the view now and is destroyed at the next turn of the
        // event loop, after this tree's first paint: a big downline shown earlier costs
        // nothing here.
        while (ui.TreeView1->topLevelItemCount() > 0)
            m_dropped.append(ui.TreeView1->takeTopLevelItem(0));
        if (!m_dropped.isEmpty())
            QTimer::singleShot(0, this, [this] {
                qDeleteAll(m_dropped);
                m_dropped.clear();
            });
        ui.pnl_DownlineHelp->hide();
        PlaceHelp();

        auto *root = new QTreeWidgetItem(QStringList{m_dm.GetFirstName(m_contact)});
        root->setToolTip(0, PlainHint(root->text(0)));
        // The root's contacts come with their counts from one query, a page at a time; the
        // contacts of each of them are read when that node comes into sight or is expanded
        // (FillInSight, BuildLevel), so a downline of thousands costs what one screen of it
        // shows. Further pages are read as scrolling brings their place near.
        const QVector<DownlineEntry> downline =
            ReadDownlineLevel(m_dm, m_contact, std::numeric_limits<qint64>::min(), kRootPage);
        if (downline.isEmpty()) {
            ui.memo_downline->setHtml(QLatin1String(kNothing));
            ui.pnl_DownlineHelp->show();
            PlaceHelp();
        }
        addLevel(root, downline, true);
        ui.TreeView1->addTopLevelItem(root);
        m_built = true;
        m_rootMore = downline.size() == kRootPage;
        root->setExpanded(true);
    }
    // A new tree starts at its top, wherever the tree before it was scrolled to.
    ui.TreeView1->verticalScrollBar()->setValue(0);
    FillInSight();
    // The levels read for the nodes in sight are laid out now, before the first paint: left
    // to the view, the layout would run at that paint and change the scroll bar, and the
    // tree would be painted twice.
    ui.TreeView1->doItemsLayout();
    ui.TreeView1->setUpdatesEnabled(true);
}

bool TRelationshipsTab::ReadNextRootPage()
{
    if (!m_rootMore || !m_dm.Connected() || ui.TreeView1->topLevelItemCount() == 0)
        return false;
    QTreeWidgetItem *root = ui.TreeView1->topLevelItem(0);
    const qint64 after = root->child(root->childCount() - 1)->data(0, Qt::UserRole).toLongLong();
    const QVector<DownlineEntry> page = ReadDownlineLevel(m_dm, m_contact, after, kRootPage);
    m_rootMore = page.size() == kRootPage;
    const QSignalBlocker block(ui.TreeView1);
    addLevel(root, page, true);
    return !page.isEmpty();
}

bool TRelationshipsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.TreeView1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_End)
        FillToEnd();
    return QWidget::eventFilter(watched, event);
}

void TRelationshipsTab::FillToEnd()
{
    // End (and Ctrl+End) goes to the last row of the whole tree, not of what is read so far:
    // the rest of the first level is read, and the last screenful gets its levels before the
    // view moves there, so that no level opens above the row it lands on afterwards.
    if (!m_built || ui.TreeView1->topLevelItemCount() == 0 || !ui.TreeView1->topLevelItem(0)->isExpanded())
        return;  // a closed root is the tree's last row
    while (ReadNextRootPage()) {
    }
    QTreeWidgetItem *root = ui.TreeView1->topLevelItem(0);
    const int rows = RowsInSight();
    for (int i = root->childCount() - 1, seen = 0; i >= 0 && seen < rows; --i) {
        QTreeWidgetItem *child = root->child(i);
        BuildLevel(child);
        seen += 1 + (child->isExpanded() ? child->childCount() : 0);
    }
}

int TRelationshipsTab::RowsInSight() const
{
    // Every node is one line high (uniform rows).
    const int rowHeight = std::max(1, ui.TreeView1->visualItemRect(ui.TreeView1->topLevelItem(0)).height());
    return std::max(kMinRowsFilled, ui.TreeView1->viewport()->height() / rowHeight + 1);
}

void TRelationshipsTab::BuildLevel(QTreeWidgetItem *item)
{
    auto *node = dynamic_cast<DownlineNode *>(item);
    if (!node || !node->pending)
        return;
    node->pending = false;
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const QSignalBlocker block(ui.TreeView1);
    addLevel(node, ReadDownlineLevel(m_dm, node->data(0, Qt::UserRole).toInt()), false);
    node->setExpanded(true);
}

void TRelationshipsTab::FillInSight()
{
    // Every node shows expanded: the first-level nodes from the top of the view down to its
    // bottom get their contacts now, the others as scrolling brings them into sight. The
    // rows are counted from the tree itself, one level at a time. The root's next page is
    // read when the view reaches the end of the nodes read, or comes within a margin of it.
    if (!m_built || m_filling || ui.TreeView1->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *root = ui.TreeView1->topLevelItem(0);
    if (!root->isExpanded() || root->childCount() == 0)
        return;
    m_filling = true;
    int first = 0;
    if (QTreeWidgetItem *top = ui.TreeView1->itemAt(0, 0); top && top != root)
        first = root->indexOfChild(top->parent() == root ? top : top->parent());
    const int rows = RowsInSight();
    int i = std::max(first, 0);
    for (int seen = 0; seen < rows; ++i) {
        if (i == root->childCount() && !ReadNextRootPage())
            break;
        QTreeWidgetItem *child = root->child(i);
        BuildLevel(child);
        seen += 1 + (child->isExpanded() ? child->childCount() : 0);
    }
    if (root->childCount() - i < kRootMargin)
        ReadNextRootPage();
    m_filling = false;
}

void TRelationshipsTab::NodeClicked(QTreeWidgetItem *item)
{
    if (!item || !item->data(0, Qt::UserRole).isValid())
        return;
    const int id = item->data(0, Qt::UserRole).toInt();
    QStringList lines;
    m_dm.GetHomeHtml(id, lines);
    ui.memo_downline->setHtml(lines.join(QLatin1Char('\n')));
    SetElidedText(ui.btn_LoadDownlinePerson,
                  QStringLiteral("Go to ") + m_dm.GetFirstName(id) + QStringLiteral("'s Record"),
                  QString::fromLatin1(kLoadHint));
    ui.btn_LoadDownlinePerson->setEnabled(true);
    m_person = id;
}

void TRelationshipsTab::LoadPersonClicked()
{
    INavigation *nav = Navigation();
    if (!nav || m_person <= 0)
        return;
    nav->GoToContact(m_person);
    nav->LoadContact(false);
}

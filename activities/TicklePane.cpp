#include "activities/TicklePane.h"

#include "activities/ActivityEditors.h"
#include "app/AdvGrid.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmDeadlineUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Navigation.h"
#include "app/PlanLinks.h"
#include "data/ContactCare.h"
#include "data/OccasionDays.h"
#include "data/TickleListPages.h"
#include "app/Prefs.h"
#include "activities/TickleImages.h"
#include "activities/Tickler.h"
#include "app/UserInteraction.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
const QString kActivate = QStringLiteral("Select to activate this contact");
const QString kDateForm = QStringLiteral("MM/dd/yyyy");

bool largeScreen(const TPrefs &prefs) { return prefs.IsYes(QStringLiteral("LargeScreen")); }

// The look shared by the tickler and deadline grids.
void styleGrid(TAdvGrid *grid)
{
    grid->verticalHeader()->setDefaultSectionSize(21);
    grid->setImages(TickleImages());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setMouseTracking(true);
    // A compact font, so that a date fits its 64-pixel column as the column widths intend.
    QFont font = grid->font();
    font.setPixelSize(11);
    grid->setFont(font);
}

// The width a column needs to show each of texts whole in the grid's font (the style's
// cell margins, the grid line and a pixel for rounding included), and at least least.
int WidthFor(const TAdvGrid *g, const QStringList &texts, int least)
{
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2;
    int width = least;
    for (const QString &text : texts)
        width = std::max(width, g->fontMetrics().horizontalAdvance(text) + margin);
    return width;
}

// The widest date the grids show, in their form.
const QString kWidestDate = QStringLiteral("00/00/0000");

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: maroon; font-size: 16px; }"));
    return l;
}
// A birthday or anniversary: no activity behind it (id 0), nothing to complete.
void fillOccasion(TAdvGrid *g, int r, const OccasionRow &b)
{
    g->setCellValue(0, r, 0);
    g->setCellImage(1, r, ImgGift);
    g->setCellValue(1, r, 0);
    g->setCellValue(2, r, b.contactId);
    g->setCells(3, r, b.lastName + QStringLiteral(", ") + b.firstName);
    g->setCells(4, r, b.date.toString(kDateForm));
    g->setCells(5, r, OccasionName(b.kind));
    g->setCellValue(5, r, int(b.kind) + 1);  // 1 birthday, 2 anniversary
    const QString hint = b.giftIdea.isEmpty() ? kActivate : b.giftIdea;
    g->setCellHint(1, r, b.giftIdea);
    for (int c = 3; c <= 5; ++c)
        g->setCellHint(c, r, hint);
}

// The type column's value of a "Keep in touch" row (birthdays and anniversaries are 1 and 2).
constexpr int kKeepInTouchRow = 3;

// A contact due a call to keep in touch: no activity behind it (id 0); its tick column
// schedules the call.
void fillKeepInTouch(TAdvGrid *g, int r, const KeepInTouchRow &k)
{
    g->setCellValue(0, r, 0);
    g->setCellImage(1, r, ImgOpen);
    g->setCellValue(1, r, 0);
    g->setCellHint(1, r, QStringLiteral("Select to schedule the call"));
    g->setCellValue(2, r, k.contactId);
    g->setCells(3, r, k.lastName + QStringLiteral(", ") + k.firstName);
    g->setCells(4, r, k.lastDone.toString(kDateForm));
    g->setCells(5, r, QStringLiteral("Keep in touch"));
    g->setCellValue(5, r, kKeepInTouchRow);
    for (int c = 3; c <= 5; ++c)
        g->setCellHint(c, r, kActivate);
}
}  // namespace

TTicklePane::TTicklePane(Tdm &data, TPrefs &prefs, QTabWidget *pages, QWidget *page, QWidget *parent)
    : QWidget(parent), m_dm(data), m_prefs(prefs), m_pages(pages), m_page(page)
{
    setObjectName(QStringLiteral("TicklePane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ui.splitter = new QSplitter(Qt::Vertical, this);
    ui.splitter->setObjectName(QStringLiteral("Splitter_tickle"));
    ui.splitter->setToolTip(QStringLiteral("Drag here to resize display"));
    ui.splitter->setChildrenCollapsible(false);
    layout->addWidget(ui.splitter);

    // Upper part: the view and the tickler.
    auto *upper = new QWidget(ui.splitter);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(2);
    auto *view = new QGroupBox(QStringLiteral("View"), upper);
    view->setObjectName(QStringLiteral("gb_view"));
    auto *viewLayout = new QHBoxLayout(view);
    viewLayout->setContentsMargins(4, 0, 4, 0);
    auto *group = new QButtonGroup(this);
    auto radio = [&](QRadioButton *&b, const char *name, const char *text, int tag) {
        b = new QRadioButton(QLatin1String(text), view);
        b->setObjectName(QLatin1String(name));
        viewLayout->addWidget(b);
        group->addButton(b, tag);
    };
    radio(ui.rg_today, "rg_today", "Today", ViewToday);
    radio(ui.rg_thisweek, "rg_thisweek", "This Week", ViewThisWeek);
    radio(ui.rg_thismonth, "rg_thismonth", "This Month", ViewThisMonth);
    radio(ui.rg_all, "rg_all", "All", ViewAll);
    ui.rg_today->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &TTicklePane::SetView);
    upperLayout->addWidget(view);

    ui.sg_tickle = new TAdvGrid(upper);
    ui.sg_tickle->setObjectName(QStringLiteral("sg_tickle"));
    styleGrid(ui.sg_tickle);
    ui.sg_tickle->setSelectionMode(QAbstractItemView::NoSelection);
    ui.sg_tickle->setColRow(6, 2);
    ui.sg_tickle->setFixedCols(1);
    upperLayout->addWidget(ui.sg_tickle, 1);
    connect(ui.sg_tickle, &TAdvGrid::gridCellClicked, this, &TTicklePane::TickleClicked);
    ui.sg_tickle->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.sg_tickle, &QWidget::customContextMenuRequested, this, &TTicklePane::TickleMenu);

    // Lower part: the deadlines.
    auto *lower = new QWidget(ui.splitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(2);
    auto *heading = new QHBoxLayout;
    heading->addWidget(caption(QStringLiteral("Deadlines"), lower));
    heading->addStretch(1);
    ui.bb_newDeadline = new QPushButton(QStringLiteral("New"), lower);
    ui.bb_newDeadline->setObjectName(QStringLiteral("bb_newDeadline"));
    ui.bb_newDeadline->setToolTip(QStringLiteral("Click to create a new deadline"));
    ui.bb_EditDeadline = new QPushButton(QStringLiteral("  Edit"), lower);
    ui.bb_EditDeadline->setObjectName(QStringLiteral("bb_EditDeadline"));
    ui.bb_EditDeadline->setToolTip(QStringLiteral("Click to edit selected deadline"));
    heading->addWidget(ui.bb_newDeadline);
    heading->addWidget(ui.bb_EditDeadline);
    lowerLayout->addLayout(heading);
    ui.sg_deadlines = new TAdvGrid(lower);
    ui.sg_deadlines->setObjectName(QStringLiteral("sg_deadlines"));
    styleGrid(ui.sg_deadlines);
    ui.sg_deadlines->setColRow(4, 2);
    ui.sg_deadlines->setFixedCols(0);
    lowerLayout->addWidget(ui.sg_deadlines, 1);
    connect(ui.bb_newDeadline, &QPushButton::clicked, this, &TTicklePane::NewDeadlineClicked);
    connect(ui.bb_EditDeadline, &QPushButton::clicked, this, &TTicklePane::EditDeadlineClicked);
    connect(ui.sg_deadlines, &TAdvGrid::gridCellClicked, this, &TTicklePane::DeadlineClicked);
    connect(ui.sg_deadlines, &TAdvGrid::gridCellDoubleClicked, this, &TTicklePane::DeadlineDoubleClicked);
    // A click on the heading row clears the selected deadline.
    connect(ui.sg_deadlines, &TAdvGrid::cellClicked, this, [this](int row, int) {
        if (row < ui.sg_deadlines->fixedRows()) {
            m_selectedDeadline = 0;
            ui.sg_deadlines->clearSelection();
        }
    });

    ui.splitter->addWidget(upper);
    ui.splitter->addWidget(lower);
    ui.splitter->setSizes({280, 200});

    TickleView = ViewToday;
    if (m_pages)
        connect(m_pages, &QTabWidget::currentChanged, this, [this] {
            if (IsShowing()) {
                RefreshTickleGrid();
                RefreshDeadlines();
            }
        });
    setTickler(this);
}

TTicklePane::~TTicklePane() { setTickler(nullptr); }

bool TTicklePane::IsShowing() const { return m_pages && m_page && m_pages->currentWidget() == m_page; }

void TTicklePane::SetView(int view)
{
    TickleView = view;
    for (QRadioButton *b : {ui.rg_all, ui.rg_today, ui.rg_thisweek, ui.rg_thismonth})
        b->setChecked(false);
    QRadioButton *checked = view == ViewToday       ? ui.rg_today
                            : view == ViewThisWeek  ? ui.rg_thisweek
                            : view == ViewThisMonth ? ui.rg_thismonth
                                                    : ui.rg_all;
    checked->setChecked(true);
    RefreshTickleGrid();
}

void TTicklePane::RefreshTickleGrid()
{
    if (!IsShowing() || !m_dm.Connected())
        return;
    // The activities are counted by due date and the birthdays and anniversaries by day
    // here; their rows are read a stretch at a time as they come into sight, so a long view
    // costs what it shows.
    m_tickleStamp = ReadDataStamp(m_dm);
    std::shared_ptr<TickleListPages> activities;
    try {
        activities = std::make_shared<TickleListPages>(m_dm, TickleView, Clock::today());
    } catch (const DbError &e) {
        // The grid keeps what it showed.
        Ui().error(e.text());
        return;
    }
    auto occasions = std::make_shared<OccasionDays>(m_dm, TickleView, Clock::today());
    const QDateTime now = Clock::now();
    // The contacts due a call to keep in touch, counted afresh and shown first: none while no
    // contact keeps in touch.
    auto keep = std::make_shared<QVector<KeepInTouchRow>>();
    try {
        *keep = LoadKeepInTouchDue(*dm, Clock::today());
    } catch (const DbError &) {
        // The rows of the activities still show.
    }
    const int keepCount = int(keep->size());

    // Activities and birthdays in one list by day; on the same day the activities first.
    // The list is a run of pieces, each a stretch of activities or one day's occasions.
    struct Piece {
        int row;    // the piece's first data row, from 0
        int first;  // its first activity, or its first occasion
        int count;
        bool activities;
    };
    auto pieces = std::make_shared<QVector<Piece>>();
    int count = 0;
    auto add = [&](bool isActivities, int first, int n) {
        if (n <= 0)
            return;
        if (isActivities && !pieces->isEmpty() && pieces->last().activities)
            pieces->last().count += n;
        else
            pieces->append({count, first, n, isActivities});
        count += n;
    };
    const QVector<TickleListPages::Due> &dues = activities->dues();
    int due = 0;
    for (const OccasionDays::Day &d : occasions->days()) {
        const int from = due < dues.size() ? dues[due].first : activities->count();
        while (due < dues.size() && (!dues[due].date.isValid() || dues[due].date <= d.date))
            ++due;
        const int to = due < dues.size() ? dues[due].first : activities->count();
        add(true, from, to - from);
        add(false, d.first, d.count);
    }
    const int rest = due < dues.size() ? dues[due].first : activities->count();
    add(true, rest, activities->count() - rest);
    const int listed = count;
    count += keepCount;

    TAdvGrid *g = ui.sg_tickle;
    g->setUpdatesEnabled(false);
    g->clearRows();
    g->setColRow(6, std::max(2, count + 1));
    g->setRowTexts(0, {QString(), QString(), QString(), QStringLiteral("Contact"), QStringLiteral("Date"),
                       QStringLiteral("Type")});
    const bool large = largeScreen(m_prefs);
    // The row number and the date are shown whole; the type column gives up what they need.
    const int number = WidthFor(g, {QString::number(g->rowCount() - 1)}, 20);
    const int date = WidthFor(g, {kWidestDate, QStringLiteral("Date")}, 64);
    const int type = (large ? 172 : 72) - (g->rowCount() > 10 ? 20 : 0) - (number - 20) - (date - 64);
    g->setColumnWidths({number, 20, 20, large ? 150 : 100, date, type});

    // The rows are written as they come into sight: a long view costs what it shows.
    auto fill = [this, g, activities, occasions, pieces, keep, keepCount, listed, now](int first, int last) {
        TickleDataChanged();
        for (int r = first; r < last && r - 1 < listed + keepCount; ++r) {
            g->setCells(0, r, QString::number(r));
            const int d = r - 1 - keepCount;  // the row among the activities and occasions
            if (d < 0) {
                fillKeepInTouch(g, r, keep->at(r - 1));
                g->setCellAlignment(1, r, Qt::AlignHCenter | Qt::AlignTop);
                continue;
            }
            // The piece holding data row d: the last that starts at or before it.
            const auto piece = std::upper_bound(pieces->cbegin(), pieces->cend(), d,
                                                [](int row, const Piece &p) { return row < p.row; })
                               - 1;
            const int at = piece->first + (d - piece->row);
            if (!piece->activities) {
                if (const OccasionRow *occasion = occasions->at(at))
                    fillOccasion(g, r, *occasion);
            } else if (const TickleRow *activity = activities->at(at)) {
                const TickleRow &t = *activity;
                const int status = TickleStatus(t.date, now);
                g->setCellValue(0, r, t.completed ? 1 : 0);
                g->setCellImage(1, r, t.completed ? ImgDone : ImgOpen);
                g->setCellValue(1, r, t.id);
                g->setCellHint(
                    1, r, t.completed ? QStringLiteral("Select to view notes") : QStringLiteral("Select to Complete"));
                g->setCellImage(2, r, status == 3 ? ImgOnTime : status == 4 ? ImgLate : ImgVeryLate);
                g->setCellValue(2, r, t.contactId);
                g->setCellHint(2, r, TickleStatusHint(status));
                g->setCells(3, r, t.lastName + QStringLiteral(", ") + t.firstName);
                g->setCellValue(3, r, t.typeId);
                g->setCells(4, r, t.date.toString(kDateForm));
                g->setCellValue(4, r, status);
                g->setCells(5, r, t.typeName);
                for (int c = 3; c <= 5; ++c)
                    g->setCellHint(c, r, kActivate);
            }
            g->setCellAlignment(1, r, Qt::AlignHCenter | Qt::AlignTop);
            g->setCellAlignment(2, r, Qt::AlignHCenter | Qt::AlignTop);
        }
    };
    // An empty view keeps its one blank row.
    g->setRowSource(std::max(1, count), fill);
    g->setUpdatesEnabled(true);
}

void TTicklePane::TickleDataChanged()
{
    // The rows about to be read would come from changed data (an activity added or removed
    // since the counts would shift them): they are written as read for now, and the list is
    // read again as soon as the event loop turns.
    if (m_tickleReloadQueued || !m_dm.Connected() || !m_tickleStamp.valid())
        return;
    const DataStamp now = ReadDataStamp(m_dm);
    if (!now.valid() || now == m_tickleStamp)
        return;
    m_tickleReloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_tickleReloadQueued = false;
        QScrollBar *bar = ui.sg_tickle->verticalScrollBar();
        const int at = bar->value();
        RefreshTickleGrid();
        bar->setValue(at);
    });
}

void TTicklePane::TickleClicked(int col, int row)
{
    TAdvGrid *g = ui.sg_tickle;
    if (col == 0 || row < 1 || row >= g->rowCount())
        return;
    const int contact = g->cellValue(2, row).toInt();
    const int id = g->cellValue(1, row).toInt();
    const bool completed = g->cellValue(0, row).toInt() == 1;
    if (col >= 2) {
        if (contact == 0)
            return;
        if (INavigation *nav = Navigation()) {
            nav->GoToContact(contact);
            nav->LoadContact(false);
        }
        ShowContactPage(this, "TS_Activities");
        return;
    }
    if (id == 0 && contact > 0 && g->cellValue(5, row).toInt() == kKeepInTouchRow) {
        try {
            ScheduleKeepInTouchCall(*dm, contact, Clock::today());
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
        RefreshTickleGrid();
        return;
    }
    if (id == 0)
        return;  // an empty row, or a birthday
    if (completed) {
        if (FrmAddNote(m_dm)->EditNote(id))
            RefreshTickleGrid();
        return;
    }
    if (contact == 0 || !FrmAddNote(m_dm)->CompleteActivity(id))
        return;
    // Marked in place: the list keeps its order until it is reloaded.
    g->setCellValue(0, row, 1);
    g->setCellImage(1, row, ImgDone);
    g->setCellHint(1, row, QStringLiteral("Select to view notes"));
    if (INavigation *nav = Navigation()) {
        nav->GoToContact(contact);
        nav->LoadContact(false);
    }
    ShowContactPage(this, "TS_Notes");
    LoadNotes();
}

void TTicklePane::TickleMenu(const QPoint &at)
{
    TAdvGrid *g = ui.sg_tickle;
    const int row = g->indexAt(at).row();
    IGreetingSender *greetings = GreetingSender();
    if (row < 1 || row >= g->rowCount() || !greetings || g->cellValue(1, row).toInt() != 0)
        return;
    const int kind = g->cellValue(5, row).toInt();  // 1 birthday, 2 anniversary
    const int contact = g->cellValue(2, row).toInt();
    if ((kind != 1 && kind != 2) || contact == 0)
        return;
    QMenu menu(this);
    QAction *send = menu.addAction(QStringLiteral("Send Greeting..."));
    send->setObjectName(QStringLiteral("MSendOccasionGreeting"));
    if (menu.exec(g->viewport()->mapToGlobal(at)) == send)
        greetings->sendGreeting(contact, kind, QDate::fromString(g->cells(4, row), kDateForm));
}

void TTicklePane::RefreshDeadlines()
{
    if (!IsShowing() || !m_dm.Connected())
        return;
    bool ok = false;
    const QVector<DeadlineRow> rows = m_dm.LoadDeadlines(&ok);
    if (!ok)
        return;
    const QDate today = Clock::today();
    TAdvGrid *g = ui.sg_deadlines;
    g->setUpdatesEnabled(false);
    g->clearRows();
    g->setColRow(4, std::max(2, int(rows.size()) + 1));
    g->setRowTexts(0, {QStringLiteral("Status"), QStringLiteral("Deadline"), QStringLiteral("Days Left"),
                       QStringLiteral("Description")});
    // Headings and dates whole; the description gives up what they need.
    const int status = WidthFor(g, {QStringLiteral("Status")}, 40);
    const int date = WidthFor(g, {kWidestDate, QStringLiteral("Deadline")}, 65);
    const int days = WidthFor(g, {QStringLiteral("Days Left"), QStringLiteral("-00000")}, 55);
    g->setColumnWidths(
        {status, date, days, (largeScreen(m_prefs) ? 282 : 131) - (status - 40) - (date - 65) - (days - 55)});
    for (int i = 0; i < rows.size(); ++i) {
        const DeadlineRow &d = rows[i];
        const int r = i + 1;
        if (d.state >= 1 && d.state <= 3)
            g->setCellImage(0, r, d.state - 1);
        g->setCellValue(0, r, d.id);
        g->setCellAlignment(0, r, Qt::AlignHCenter | Qt::AlignTop);
        g->setCellHint(0, r, d.stateName);
        g->setCells(1, r, d.date.toString(kDateForm));
        g->setCellValue(1, r, d.state);
        if (d.date.isValid())
            g->setCellHint(1, r, QLocale().dayName(d.date.dayOfWeek(), QLocale::LongFormat));
        g->setCells(2, r, d.date.isValid() ? QString::number(DaysLeft(d.date, today)) : QString());
        g->setCellValue(2, r, d.date.isValid() ? DayOfWeekSundayFirst(d.date) : 0);
        g->setCellAlignment(2, r, Qt::AlignCenter);
        g->setCells(3, r, d.description);
    }
    g->clearSelection();
    g->setCurrentCell(-1, -1);
    g->setUpdatesEnabled(true);
}

void TTicklePane::DeadlineClicked(int col, int row)
{
    const int id = ui.sg_deadlines->cellValue(0, row).toInt();
    if (id == 0)
        return;
    m_selectedDeadline = id;
    if (col == 0)
        OpenDeadline(id);
}

void TTicklePane::DeadlineDoubleClicked(int col, int row)
{
    const int id = ui.sg_deadlines->cellValue(0, row).toInt();
    if (id == 0)
        return;
    m_selectedDeadline = id;
    if (col != 0)
        OpenDeadline(id);
}

void TTicklePane::EditDeadlineClicked()
{
    if (m_selectedDeadline != 0)
        OpenDeadline(m_selectedDeadline);
}

void TTicklePane::OpenDeadline(int id)
{
    {
        TFrmDeadline dialog(m_dm, this);
        dialog.EditDeadline(id);
    }
    RefreshDeadlines();
}

void TTicklePane::NewDeadlineClicked()
{
    {
        TFrmDeadline dialog(m_dm, this);
        dialog.NewDeadline();
    }
    RefreshDeadlines();
}

void TTicklePane::contactChanged(int, bool force)
{
    // A contact edited or deleted may change the names and rows of the tickler.
    if (force)
        RefreshTickleGrid();
}

void TTicklePane::largeScreenChanged(bool)
{
    // Column widths are chosen inside the refreshes, so both run again to apply the new size. On a
    // hidden page this waits until the page is shown.
    RefreshTickleGrid();
    RefreshDeadlines();
}

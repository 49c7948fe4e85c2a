/*
 * Builds the goal pages and keeps their grids in step with the database and the preferences.
 * Activating the window compares a key of everything the pages depend on and, when it differs,
 * sets the flags, chooses the visible pages, fills the rows and then the figures. The grids hold
 * working state: the item id is the value of column 0, and the weekly grids keep total and target
 * as text in columns 1 and 2. Rows must therefore exist before figures are shown, and the daily
 * refresh must run before the weekly percentages are computed. An edited Add cell is stored as a
 * difference, after which its row is read again.
 */
#include "goals/GoalTabs.h"

#include "app/AdvGrid.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "goals/FrmGoalWizardUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "app/UserInteraction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Goals;

namespace {

// Both the grids' row height and the sum in heightForRows use this value; if they differed, the
// panels would be sized for the wrong number of rows.
constexpr int kRowHeight = 23;
// The height of one activity or productivity panel in the two window sizes. LayoutHeaders may
// shift height between the two panels of a page, but their sum stays twice this value.
constexpr int kNormalPanel = 209, kLargePanel = 275;
// The values index the list made by flagImages, so the two orders must agree.
enum FlagImage { FlagRed, FlagYellow, FlagGreen };

// The three 16 × 16 flags of the "How am I doing?" column.
QList<QIcon> flagImages()
{
    QList<QIcon> icons;
    // Red, yellow, green: the order of FlagImage.
    for (const QColor &c : {QColor(Qt::red), QColor(0xF0, 0xD0, 0x00), QColor(0x00, 0xA0, 0x00)}) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(3, 1, 3, 15);
        p.setBrush(c);
        p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(14, 5), QPoint(4, 9)}));
        icons << QIcon(pm);
    }
    return icons;
}

// Translates a mark to its image index by name, so the numeric order of Mark does not matter.
int flagFor(Mark m) { return m == Mark::Green ? FlagGreen : m == Mark::Yellow ? FlagYellow : FlagRed; }

// Read anew at each call, so cells filled later follow a changed tooltip palette.
QColor tooltipColour() { return QToolTip::palette().color(QPalette::ToolTipBase); }

// The grids have no header row of their own; the labels of TGoalPanel stand in for it.
void setupGrid(TAdvGrid *g, int columns)
{
    g->setFixedRows(0);
    g->setColRow(columns, 0);
    g->verticalHeader()->setDefaultSectionSize(kRowHeight);
    g->verticalHeader()->setMinimumSectionSize(kRowHeight);
    g->setImages(flagImages());
    QFont f = g->font();
    f.setPointSize(8);
    g->setFont(f);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without a horizontal scroll bar a column beyond the grid's edge cannot be reached, so the
    // widths set in LayoutHeaders have to fit the pane.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Starts at 1, since column 0 holds the name and keeps its default alignment.
    for (int c = 1; c < columns; ++c)
        g->setColumnAlignment(c, Qt::AlignCenter);
}

QList<int> widths(std::initializer_list<int> w) { return QList<int>(w); }

// Money is never cut ("$12…" reads as twelve dollars): the results grids shrink their text,
// down to 5 points, until every figure after the name fits its column.
void FitFigures(TAdvGrid *g)
{
    // Must run after the texts and the column widths are set, because it measures one against the
    // other. ShowFinancial, RefreshWeeklySummary and LayoutHeaders call it for that reason.
    QFont f = g->font();
    // Each call begins at 8 points again, so the text grows back once the figures are shorter or
    // the columns wider. If nothing fits, the grid stays at 5 points.
    for (int points = 8; points >= 5; --points) {
        f.setPointSize(points);
        g->setFont(f);
        bool fits = true;
        for (int r = 0; r < g->rowCount() && fits; ++r)
            for (int c = 1; c < g->columnCount() && fits; ++c) {  // the name may be cut (its hint shows it)
                const QModelIndex index = g->model()->index(r, c);
                // The grid line takes one pixel of the column, so it is added to the width the
                // cell asks for. Empty cells are skipped.
                if (!index.data(Qt::DisplayRole).toString().isEmpty())
                    fits = g->sizeHintForIndex(index).width() + (g->showGrid() ? 1 : 0) <= g->columnWidth(c);
            }
        if (fits)
            return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Panels

TGoalPanel::TGoalPanel(const char *name, const QString &captionText, const char *gridName, int columns, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    m_top = new QHBoxLayout;
    m_top->setContentsMargins(0, 0, 0, 0);
    ui.caption = new QLabel(captionText, this);
    ui.caption->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    m_top->addWidget(ui.caption);
    m_top->addStretch(1);
    layout->addLayout(m_top);
    // The header has no layout: placeTitles sets the position of its labels by hand to match the
    // grid's columns.
    m_header = new QWidget(this);
    layout->addWidget(m_header);
    // Column 0 gets no label, so titles[i] belongs to grid column i + 1. The other methods count
    // on this shift.
    for (int c = 1; c < columns; ++c) {
        auto *t = new QLabel(m_header);
        t->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        t->setTextFormat(Qt::PlainText);
        ui.titles << t;
    }
    ui.grid = new TAdvGrid(this);
    ui.grid->setObjectName(QLatin1String(gridName));
    setupGrid(ui.grid, columns);
    layout->addWidget(ui.grid, 1);
}

// Sets widths and titles together. Surplus entries in either list are ignored, and a title without
// a new text keeps its old one.
void TGoalPanel::setLayout(const QList<int> &w, const QStringList &titleTexts)
{
    bool twoLines = false;
    for (int c = 0; c < w.size() && c < ui.grid->columnCount(); ++c)
        ui.grid->setColumnWidth(c, w[c]);
    for (int i = 0; i < ui.titles.size() && i < titleTexts.size(); ++i) {
        // The texts come with \r\n; with a plain \n the label breaks the line and the test below
        // finds the break.
        const QString text = QString(titleTexts[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        ui.titles[i]->setText(text);
        twoLines = twoLines || text.contains(QLatin1Char('\n'));
    }
    // One title of two lines is enough to make the whole header tall, so that all titles share a
    // bottom edge.
    m_header->setFixedHeight(twoLines ? 30 : 16);
    // Changing column widths does not resize the panel, so resizeEvent cannot be relied on to move
    // the titles.
    placeTitles();
}

// The number counts titles, not grid columns: 0 is the title above grid column 1. A number out of
// range gives an empty text.
QString TGoalPanel::titleText(int column) const
{
    return column >= 0 && column < ui.titles.size() ? ui.titles.at(column)->text() : QString();
}

// Added behind the stretch of the caption line, so the widget sits at the right end.
void TGoalPanel::setCorner(QWidget *w) { m_top->addWidget(w); }

// The height at which the given number of rows shows without scrolling: margins, caption line,
// header, the two gaps between the three parts, the grid's frame and the rows. Ten rows alone take
// 230 pixels, more than a whole normal panel.
int TGoalPanel::heightForRows(int rows) const
{
    // The header's height is read from its maximum, which setFixedHeight has set and which holds
    // even before the panel is shown. setLayout must therefore have run once.
    const QMargins m = layout()->contentsMargins();
    return m.top() + m.bottom() + m_top->sizeHint().height() + m_header->maximumHeight() + 2 * layout()->spacing()
           + 2 * ui.grid->frameWidth() + rows * kRowHeight;
}

void TGoalPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTitles();
}

void TGoalPanel::placeTitles()
{
    // Each title sits over its column; the caption over the first.
    const int h = m_header->height();
    // The grid's columns begin inside its frame, so the frame width is part of the first offset.
    int x = ui.grid->frameWidth() + ui.grid->columnWidth(0);
    for (int i = 0; i < ui.titles.size(); ++i) {
        const int w = ui.grid->columnWidth(i + 1);
        ui.titles[i]->setGeometry(x, 0, w, h);
        x += w;
    }
}

// ---------------------------------------------------------------------------------------
// Chart

TWeeklyChart::TWeeklyChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chart_weekly"));
    setAutoFillBackground(true);
    setToolTip(QStringLiteral("Each bar is one week's total as a share of the weekly goal; the line marks 100 %"));
}

// Keeps its own copy, so painting needs no database; update() only schedules the repaint.
void TWeeklyChart::setHistory(const WeeklyHistory &history)
{
    m_history = history;
    update();
}

// Draws one row per series with the name at the left and one bar per week, oldest first. Every
// position is worked out from the current size, so a resize needs no further handling.
void TWeeklyChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const auto &series = m_history.series;
    const int weeks = int(m_history.weeks.size());
    const QFontMetrics fm = p.fontMetrics();
    const int top = fm.height() + 4;
    p.setPen(Qt::black);
    p.drawText(QRect(4, 0, width() - 8, top), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Last %1 weeks, share of each weekly goal").arg(weeks));
    // The heading is already drawn. Leaving here also avoids dividing by zero series or zero weeks
    // below.
    if (series.isEmpty() || weeks == 0)
        return;
    const int nameWidth = 96;
    // The space under the heading is shared evenly: 276 free pixels and 6 series give rows of 46.
    // No row gets less than 12 pixels.
    const int rowHeight = std::max(12, (height() - top - 4) / int(series.size()));
    const int barArea = width() - nameWidth - 8;
    // The step stays fractional and is cut to whole pixels per bar, so the rounding loss does not
    // add up across the weeks.
    const double barStep = double(barArea) / weeks;
    constexpr qint64 kScale = 150;  // the top of a row is 150 % of the goal
    for (int s = 0; s < series.size(); ++s) {
        const int y0 = top + s * rowHeight;
        const int base = y0 + rowHeight - 2;
        const int span = rowHeight - 4;
        p.setPen(Qt::black);
        p.drawText(QRect(4, y0, nameWidth - 6, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(series[s].name, Qt::ElideRight, nameWidth - 6));
        const QVector<qint64> shares = series[s].percents();
        for (int w = 0; w < weeks && w < shares.size(); ++w) {
            // The limit is for the drawing alone: a negative week gives no bar, and one above 150
            // % stops at the top of its row instead of running into the next.
            const qint64 share = std::clamp<qint64>(shares[w], 0, kScale);
            // With a span of 30 pixels, 75 % gives 30 * 75 / 150 = 15 pixels.
            const int h = int(span * share / kScale);
            const QRect bar(nameWidth + int(w * barStep) + 1, base - h, std::max(2, int(barStep) - 2), h);
            // The colour uses the share before limiting and measures it against the whole week's
            // target, not against the pace of the day.
            const Mark m = MarkFor(shares[w]);
            p.fillRect(bar, m == Mark::Green    ? QColor(0x00, 0xA0, 0x00)
                            : m == Mark::Yellow ? QColor(0xE0, 0xB0, 0x00)
                                                : QColor(0xD0, 0x30, 0x30));
        }
        // The goal: 100 % of the weekly target.
        const int goalY = base - int(span * 100 / kScale);
        // The goal line lies at two thirds of the span, for example 20 of 30 pixels above the
        // base, because the scale runs to 150 %. It is drawn after the bars and stays visible
        // across them.
        p.setPen(QPen(Qt::darkBlue, 1, Qt::DashLine));
        p.drawLine(nameWidth, goalY, width() - 4, goalY);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(nameWidth, base, width() - 4, base);
    }
}

// ---------------------------------------------------------------------------------------
// Pages

TDailyGoalsTab::TDailyGoalsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DailyGoals"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The numbers are grid columns, name included. The activities have one more because they show
    // the tickle list's count beside the Add cell.
    ui.pnl_DailyA = new TGoalPanel("pnl_DailyA", QStringLiteral("Activities"), "asg_DailyA", 5, this);
    ui.pnl_DailyI = new TGoalPanel("pnl_DailyI", QStringLiteral("Productivity"), "asg_DailyI", 4, this);
    ui.pnl_DailyR = new TGoalPanel("pnl_DailyR", QStringLiteral("Results"), "asg_DailyR", 4, this);
    ui.asg_DailyA = ui.pnl_DailyA->grid();
    ui.asg_DailyI = ui.pnl_DailyI->grid();
    ui.asg_DailyR = ui.pnl_DailyR->grid();
    // Column 3 is the Add cell of the activities. The same number appears in SetupGoalGrids and
    // AddEdited and has to change in all three places.
    ui.asg_DailyA->setColumnEditor(3, TAdvGrid::SpinEditor, {}, 0, 1000);
    // An indicator's day may be set below zero, to take back what an earlier day of the week
    // counted too much.
    ui.asg_DailyI->setColumnEditor(2, TAdvGrid::SpinEditor, {}, -1000, 1000);
    ui.bb_RefreshDailyGoals = new QPushButton(QStringLiteral("Refresh"), ui.pnl_DailyA);
    ui.bb_RefreshDailyGoals->setObjectName(QStringLiteral("bb_RefreshDailyGoals"));
    ui.bb_RefreshDailyGoals->setToolTip(QStringLiteral("Click to Refresh Goals"));
    ui.bb_RefreshDailyGoals->setFixedSize(56, 18);
    ui.pnl_DailyA->setCorner(ui.bb_RefreshDailyGoals);
    layout->addWidget(ui.pnl_DailyA);
    layout->addWidget(ui.pnl_DailyI);
    // The stretch takes the spare height, so the results panel stays at the bottom of the page.
    layout->addStretch(1);
    layout->addWidget(ui.pnl_DailyR);
    ui.pnl_DailyR->setFixedHeight(kRowHeight + 60);
}

// The page can exist before TGoalTabs has set itself as owner; until then the call does nothing.
void TDailyGoalsTab::windowActivated()
{
    if (m_owner)
        m_owner->windowActivated();
}

void TDailyGoalsTab::largeScreenChanged(bool large)
{
    if (m_owner)
        m_owner->largeScreenChanged(large);
}

TWeeklySummaryTab::TWeeklySummaryTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WeeklySummary"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ui.stack_weekly = new QStackedWidget(this);
    ui.stack_weekly->setObjectName(QStringLiteral("stack_weekly"));
    auto *panels = new QWidget(ui.stack_weekly);
    auto *pl = new QVBoxLayout(panels);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    ui.pnl_weeklyA = new TGoalPanel("pnl_weeklyA", QStringLiteral("Activities"), "asg_weeklyA", 5, panels);
    ui.pnl_weeklyI = new TGoalPanel("pnl_weeklyI", QStringLiteral("Productivity"), "asg_weeklyI", 5, panels);
    pl->addWidget(ui.pnl_weeklyA);
    pl->addWidget(ui.pnl_weeklyI);
    pl->addStretch(1);
    ui.chart_weekly = new TWeeklyChart(ui.stack_weekly);
    ui.chart_weekly->setObjectName(QStringLiteral("chart_weekly"));
    // The order of adding sets the indexes used by the button below: 0 for the panels, 1 for the
    // chart.
    ui.stack_weekly->addWidget(panels);
    ui.stack_weekly->addWidget(ui.chart_weekly);
    layout->addWidget(ui.stack_weekly, 1);
    ui.pnl_weeklyR = new TGoalPanel("pnl_weeklyR", QStringLiteral("Results"), "asg_weeklyR", 5, this);
    // Low enough that the two panels above keep their whole height in the normal size.
    ui.pnl_weeklyR->setFixedHeight(kRowHeight + 56);
    layout->addWidget(ui.pnl_weeklyR);
    ui.asg_weeklyA = ui.pnl_weeklyA->grid();
    ui.asg_weeklyI = ui.pnl_weeklyI->grid();
    ui.asg_weeklyR = ui.pnl_weeklyR->grid();

    ui.bb_WeeklyChart = new QPushButton(QStringLiteral("12 Weeks"), this);
    ui.bb_WeeklyChart->setObjectName(QStringLiteral("bb_WeeklyChart"));
    ui.bb_WeeklyChart->setToolTip(QStringLiteral("Show the last twelve weeks against the goals"));
    ui.bb_WeeklyChart->setCheckable(true);
    ui.bb_WeeklyChart->setFixedSize(64, 18);
    ui.pnl_weeklyR->setCorner(ui.bb_WeeklyChart);
    // This connection only turns the page. TGoalTabs connects to the same signal to load the
    // history.
    connect(ui.bb_WeeklyChart, &QPushButton::toggled, ui.stack_weekly,
            [this](bool on) { ui.stack_weekly->setCurrentIndex(on ? 1 : 0); });
}

TGoalsTab::TGoalsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GoalsTab"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    ui.memo_goals = new QLabel(this);
    ui.memo_goals->setObjectName(QStringLiteral("memo_goals"));
    ui.memo_goals->setTextFormat(Qt::PlainText);
    ui.memo_goals->setWordWrap(true);  // a line wider than the pane wraps instead of being cut
    ui.memo_goals->setText(QStringList{
        QStringLiteral("This tab represents your progress "), QStringLiteral("against the Goals you have set."),
        QString(), QStringLiteral("You must complete the Goal Wizard "), QStringLiteral("before using this Goals tab."),
        QString(), QStringLiteral("The Goal Wizard can be found in the "),
        QStringLiteral("menu under Goals, or you can select the "), QStringLiteral("link below.")}
                               .join(QLatin1Char('\n')));
    layout->addWidget(ui.memo_goals, 0, Qt::AlignHCenter);
    ui.lbl_RunGoalWizard = new QLabel(QStringLiteral("Click here to run the Goal Wizard."), this);
    ui.lbl_RunGoalWizard->setObjectName(QStringLiteral("lbl_RunGoalWizard"));
    ui.lbl_RunGoalWizard->setTextFormat(Qt::PlainText);
    ui.lbl_RunGoalWizard->setStyleSheet(QStringLiteral("color: navy; text-decoration: underline;"));
    ui.lbl_RunGoalWizard->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the link is made by watching its mouse events.
    ui.lbl_RunGoalWizard->installEventFilter(this);
    layout->addSpacing(12);
    layout->addWidget(ui.lbl_RunGoalWizard, 0, Qt::AlignHCenter);
    layout->addStretch(2);
}

bool TGoalsTab::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release of the left button. Returning true ends the handling of that event;
    // everything else goes on to the base class.
    if (watched == ui.lbl_RunGoalWizard && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Q_EMIT runWizard();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The goal pages together

TGoalTabs::TGoalTabs(Tdm &data, TPrefs &prefs, QTabWidget *pane, QWidget *dialogParent)
    : QObject(dialogParent), m_dm(data), m_prefs(prefs), m_pane(pane), m_dialogParent(dialogParent)
{
    // The pages are made without a parent; whoever puts them into the pane gives them one. Until
    // then pageOf finds no page for them.
    daily = new TDailyGoalsTab;
    daily->m_owner = this;
    weekly = new TWeeklySummaryTab;
    goals = new TGoalsTab;
    connect(goals, &TGoalsTab::runWizard, this, [this] { RunGoalWizard(); });
    // The error is caught inside the slot, since Qt does not support exceptions thrown through a
    // signal's delivery.
    connect(daily->ui.bb_RefreshDailyGoals, &QPushButton::clicked, this, [this] {
        try {
            RefreshDailyGoals();
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
    });
    connect(daily->ui.asg_DailyA, &TAdvGrid::cellEdited, this, [this](int col, int row) { AddEdited(true, col, row); });
    connect(daily->ui.asg_DailyI, &TAdvGrid::cellEdited, this,
            [this](int col, int row) { AddEdited(false, col, row); });
    // The history is loaded when the chart is opened, so those who never open it do not pay for
    // the queries.
    connect(weekly->ui.bb_WeeklyChart, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            RefreshChart();
    });
    // Opening the Weekly Summary computes its percentages then, which also takes in cells changed
    // by edits on the daily page. The pane may be null, in which case the page changes are not
    // followed.
    if (m_pane)
        connect(m_pane, &QTabWidget::currentChanged, this, [this] {
            // The null test matters: without a current page and with the view not yet placed, both
            // sides would be null and count as equal.
            if (m_pane->currentWidget() && m_pane->currentWidget() == pageOf(weekly))
                RefreshWeeklySummary();
        });
    LayoutHeaders();
}

int TGoalTabs::Pace() { return PacePercent(StartDayOfWeek); }

// Climbs from the view through its parents until it meets a widget that is a page of the pane, so
// the view may be the page itself or lie deeper in it. Gives null without a pane or before the
// view is placed.
QWidget *TGoalTabs::pageOf(QWidget *view) const
{
    // The page of the pane that holds the view (the view sits in it once placed).
    for (QWidget *w = view; w; w = w->parentWidget())
        if (m_pane && m_pane->indexOf(w) >= 0)
            return w;
    return nullptr;
}

void TGoalTabs::ApplyFlags()
{
    // Without a connection the flags are left alone; a later activation sets them, as the key then
    // differs.
    if (!m_dm.Connected())
        return;
    try {
        ApplyGoalFlags(m_dm, m_prefs);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
}

// Collects all that the figures depend on. Two equal keys mean that a refill would show the same,
// so anything new that the pages come to depend on has to be added here.
TGoalTabs::FillKey TGoalTabs::currentKey() const
{
    FillKey key;
    // A closed database gives a null pointer and no stamp, so connecting counts as a change.
    key.db = m_dm.Connected() ? &m_dm : nullptr;
    if (key.db)
        key.stamp = ReadDataStamp(m_dm);
    // The preference lines are kept as a whole, so a change to any of them counts, even one the
    // goals do not use.
    key.prefs = m_prefs.lines;
    // With the day in the key, the first activation after midnight refills the pages although no
    // row has changed.
    key.today = Clock::today();
    return key;
}

void TGoalTabs::windowActivated()
{
    // The activation refreshes the pages only when something they show may have changed: a
    // row written by this program or by another, the preferences, or the day.
    FillKey key = currentKey();
    if (!m_filled || !(*m_filled == key)) {
        // Cleared before the work starts, so an attempt that fails leaves no key behind and the
        // next activation does not take the pages for filled.
        m_filled.reset();
        ApplyFlags();
        bool filled = true;
        try {
            ShowGoalTabs();
        } catch (...) {
            // The grids keep what they show; the next activation tries again.
            filled = false;
        }
        // Keeping the key from the start would make the next activation see the program's own flag
        // updates as a change and fill everything again.
        if (filled) {
            // The flags may have written rows or set a preference: the key is taken after.
            m_filled = currentKey();
        }
    }
    // The flag is cleared before the call is queued, so further activations, including those
    // caused by the wizard's own window, do not open a second one.
    if (FirstRun) {
        // The run that began with the set-up wizard continues with the Goal Wizard, once,
        // after the activation has finished.
        FirstRun = false;
        // The queued call runs from the event loop after this handler has returned; a modal dialog
        // opened directly would hold up the activation until it closed.
        QMetaObject::invokeMethod(
            this, [this] { RunGoalWizard(); }, Qt::QueuedConnection);
    }
}

// Returns true when the user has accepted the wizard, even if showing the new figures then failed.
// A missing connection or a cancelled dialog gives false and leaves the pages alone.
bool TGoalTabs::RunGoalWizard()
{
    if (!m_dm.Connected())
        return false;
    TFrmGoalWizard wizard(m_prefs, m_dialogParent);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    try {
        ShowGoalTabs();
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // m_filled is not renewed here, so preferences changed by the wizard lead to one more fill at
    // the next activation.
    ApplyFlags();
    return true;
}

// Shows either the two figure pages or the page that invites to the wizard, never both. It lets a
// DbError pass, so each caller decides whether to report it.
void TGoalTabs::ShowGoalTabs()
{
    if (!m_dm.Connected())
        return;
    const bool set = m_prefs.IsYes(QStringLiteral("GoalsSet"));
    if (m_pane) {
        auto show = [this](QWidget *view, bool visible) {
            // A view that is not in the pane yet is passed over.
            if (QWidget *page = pageOf(view))
                m_pane->setTabVisible(m_pane->indexOf(page), visible);
        };
        show(daily, set);
        show(weekly, set);
        show(goals, !set);
    }
    if (!set)
        return;
    // The rows come first: RefreshDailyGoals goes by the grids' row counts and reads ids and
    // targets from their cells.
    SetupGoalGrids();
    RefreshDailyGoals();
    // The Weekly Summary on screen follows the figures just computed.
    if (m_pane && m_pane->currentWidget() && m_pane->currentWidget() == pageOf(weekly))
        RefreshWeeklySummary();
}

void TGoalTabs::SetupGoalGrids()
{
    // Fills a daily grid and its weekly partner with the same items in the same order. The Show
    // methods depend on this, since they use one row number for both.
    auto fill = [](TAdvGrid *day, TAdvGrid *week, const QVector<GoalItem> &items, int addCol,
                   const QStringList &dayHints) {
        // An open editor is closed before its row is removed.
        day->endEdit();
        day->clearRows();
        week->clearRows();
        day->setDataRowCount(int(items.size()));
        week->setDataRowCount(int(items.size()));
        for (int r = 0; r < items.size(); ++r) {
            day->setCells(0, r, items[r].name);
            // The id goes in as the cell's value beside the visible name. The Show methods and
            // AddEdited find the item by it.
            day->setCellValue(0, r, items[r].id);
            // The value of the Add cell is the last stored figure, against which an edit is
            // compared; it is 0 until the refresh sets it.
            day->setCellValue(addCol, r, 0);
            // The tint marks the cell that can be edited.
            day->setCellColour(addCol, r, tooltipColour());
            week->setCells(0, r, items[r].name);
            week->setCellValue(0, r, items[r].id);
            // The target is kept as text in this cell, and later calculations read it from here
            // rather than from the preferences.
            week->setCells(2, r, items[r].target);
            // Hint c belongs to column c + 1, as the name column gets none.
            for (int c = 0; c < dayHints.size(); ++c)
                day->setCellHint(c + 1, r, dayHints[c]);
            const QStringList weekHints{QStringLiteral("Weekly Total Completed"), QStringLiteral("Weekly Goal"),
                                        QStringLiteral("Percent of Weekly Goal Completed"),
                                        QStringLiteral("Progress Indicator")};
            for (int c = 0; c < weekHints.size(); ++c)
                week->setCellHint(c + 1, r, weekHints[c]);
        }
    };
    // The hints follow the columns of each grid, and 3 and 2 are the Add columns given to the
    // editors in TDailyGoalsTab.
    fill(daily->ui.asg_DailyA, weekly->ui.asg_weeklyA, ActivityItems(m_prefs), 3,
         {QStringLiteral("Amount of Goal Due Today"), QStringLiteral("Today's Completed from Tickle List"),
          QStringLiteral("Select to Add Unscheduled Activity"), QStringLiteral("Today's Totals")});
    fill(daily->ui.asg_DailyI, weekly->ui.asg_weeklyI, IndicatorItems(m_prefs), 2,
         {QStringLiteral("Amount of Goal Due Today"), QStringLiteral("Select to Add Unscheduled Indicator"),
          QStringLiteral("Today's Totals")});

    TAdvGrid *dr = daily->ui.asg_DailyR, *wr = weekly->ui.asg_weeklyR;
    dr->clearRows();
    wr->clearRows();
    dr->setDataRowCount(1);
    wr->setDataRowCount(1);
    const QString name = ResultsName(m_prefs);
    dr->setCells(0, 0, name);
    wr->setCells(0, 0, name);
    // The preference text is shown as it stands behind the sign. This cell is for display: the
    // money calculations parse the preference and test here only whether the cell is empty.
    wr->setCells(2, 0, QStringLiteral("$") + m_prefs.Get(QStringLiteral("RevenueGoal")));
    const QStringList dayHints{QStringLiteral("Amount of Goal Due Today"),
                               QStringLiteral("Add Sales through individual transactions"),
                               QStringLiteral("Today's Totals")};
    for (int c = 0; c < dayHints.size(); ++c)
        dr->setCellHint(c + 1, 0, dayHints[c]);
    const QStringList weekHints{QStringLiteral("Weekly Revenue Total"), QStringLiteral("Weekly Revenue Goal"),
                                QStringLiteral("Percent of Goal Completed"), QStringLiteral("Progress Indicator")};
    for (int c = 0; c < weekHints.size(); ++c)
        wr->setCellHint(c + 1, 0, weekHints[c]);
    // The number of rows has changed, and the last column's width and the panels' heights depend
    // on it.
    LayoutHeaders();
}

// One set of figures serves all rows, so the page shows a single reading and the queries do not
// multiply with the items. A DbError thrown on the way is left to the caller.
void TGoalTabs::RefreshDailyGoals()
{
    if (!m_dm.Connected())
        return;
    const DayFigures figures = LoadDayFigures(m_dm);
    for (int r = 0; r < daily->ui.asg_DailyA->dataRowCount(); ++r)
        ShowActivity(r, figures);
    for (int r = 0; r < daily->ui.asg_DailyI->dataRowCount(); ++r)
        ShowIndicator(r, figures);
    ShowFinancial(figures);
}

// Reads the whole set of figures again even for one row, so a single update and a full refresh
// take the same path.
void TGoalTabs::UpdateActivity(int row)
{
    if (m_dm.Connected())
        ShowActivity(row, LoadDayFigures(m_dm));
}

void TGoalTabs::UpdateIndicator(int row)
{
    if (m_dm.Connected())
        ShowIndicator(row, LoadDayFigures(m_dm));
}

void TGoalTabs::UpdateFinancial()
{
    if (m_dm.Connected())
        ShowFinancial(LoadDayFigures(m_dm));
}

void TGoalTabs::ShowActivity(int row, const DayFigures &figures)
{
    TAdvGrid *day = daily->ui.asg_DailyA, *week = weekly->ui.asg_weeklyA;
    // An empty target cell stays at 0, and DueToday then asks for its minimum of 1.
    qint64 target = 0;
    const QString goalCell = week->cells(2, row);
    if (!goalCell.trimmed().isEmpty() && !ParseWhole(goalCell, &target))
        return;  // a target that is not a number leaves the row as it is
    // An item with no completed entries this week is missing from the map, and value() gives zeros
    // for it.
    const ActivityCounts c = figures.activities.value(day->cellValue(0, row).toInt());
    const int done = c.doneThisWeek;
    const int scheduled = c.doneTodayScheduled;
    const int unscheduled = c.doneTodayUnscheduled;
    week->setCells(1, row, QString::number(done));
    day->setCells(2, row, QString::number(scheduled));
    day->setCells(3, row, QString::number(unscheduled));
    // The stored figure is kept beside the text, so that AddEdited can tell what the user changed
    // and restore the cell after a wrong entry.
    day->setCellValue(3, row, unscheduled);
    day->setCells(4, row, QString::number(scheduled + unscheduled));
    // With a target of 10, a pace of 60 and 4 done this week, 6 - 4 = 2 are due.
    day->setCells(1, row, QString::number(DueToday(target, Pace(), done)));
}

// Unlike ShowActivity, this writes the counts before it looks at the target, so a target that is
// not a number leaves just the Due Today cell as it was.
void TGoalTabs::ShowIndicator(int row, const DayFigures &figures)
{
    TAdvGrid *day = daily->ui.asg_DailyI, *week = weekly->ui.asg_weeklyI;
    const LedgerSums sums = figures.indicators.value(day->cellValue(0, row).toInt());
    const qint64 done = sums.thisWeek;
    const qint64 today = sums.today;
    week->setCells(1, row, QString::number(done));
    day->setCells(2, row, QString::number(today));
    // AddEdited takes this value as the old figure. It may be negative, since the indicator's
    // editor goes down to -1000.
    day->setCellValue(2, row, today);
    day->setCells(3, row, QString::number(today));
    qint64 target = 0;
    const QString goalCell = week->cells(2, row);
    if (!goalCell.trimmed().isEmpty() && !ParseWhole(goalCell, &target))
        return;
    day->setCells(1, row, QString::number(DueToday(target, Pace(), done)));
}

void TGoalTabs::ShowFinancial(const DayFigures &figures)
{
    if (!m_dm.Connected())
        return;
    TAdvGrid *day = daily->ui.asg_DailyR, *week = weekly->ui.asg_weeklyR;
    const qint64 weekCents = figures.salesWeekCents;
    const qint64 todayCents = figures.salesTodayCents;
    week->setCells(1, 0, MoneyText(weekCents));
    day->setCells(2, 0, MoneyText(todayCents));
    // Sales cannot be typed in here, so the Add Sale column and the daily total show the same sum.
    day->setCells(3, 0, MoneyText(todayCents));
    qint64 goal = 0;
    const QString goalText = m_prefs.Get(QStringLiteral("RevenueGoal"));
    // An empty goal goes on with 0, for which DueTodayCents counts one currency unit; a text that
    // is not an amount leaves the due cell alone.
    if (!week->cells(2, 0).isEmpty() && !goalText.trimmed().isEmpty() && !ParseMoney(goalText, &goal))
        return;
    // A goal of 1,000.00 at a pace of 50 with 200.00 sold leaves 500.00 - 200.00 = 300.00 due.
    day->setCells(1, 0, MoneyText(DueTodayCents(goal, Pace(), weekCents)));
    FitFigures(day);
}

// Works out percentages and flags from the totals and targets already in the weekly cells, so the
// daily refresh must have written column 1 before.
void TGoalTabs::RefreshWeeklySummary()
{
    const int pace = Pace();
    for (TAdvGrid *g : {weekly->ui.asg_weeklyA, weekly->ui.asg_weeklyI}) {
        for (int r = 0; r < g->dataRowCount(); ++r) {
            const WeeklyFigure f = WeeklyCount(g->cells(2, r), g->cells(1, r), pace);
            g->setCells(3, r, f.percentText());
            g->setCellImage(4, r, flagFor(f.mark));
        }
    }
    TAdvGrid *wr = weekly->ui.asg_weeklyR;
    // Before SetupGoalGrids has run there is no results row to fill.
    if (wr->dataRowCount() < 1 || !m_dm.Connected())
        return;
    // Starts at 0 % and red, which is what stays on show when the goal cannot be read as an
    // amount.
    WeeklyFigure f;
    // 100 cents is the goal used when the preference is empty.
    qint64 goal = 100;
    const QString goalText = m_prefs.Get(QStringLiteral("RevenueGoal"));
    const bool goalOk = goalText.trimmed().isEmpty() || ParseMoney(goalText, &goal);
    if (goalOk) {
        // The sales are summed again from the database instead of being read back from the cell,
        // which holds formatted text such as "$1,250.50".
        const qint64 sales = (!wr->cells(1, 0).isEmpty() && m_dm.Connected()) ? SalesThisWeek(m_dm) : 0;
        f = WeeklyMoney(wr->cells(2, 0).isEmpty() ? 100 : goal, sales, pace);
    }
    wr->setCells(3, 0, f.percentText());
    wr->setCellImage(4, 0, flagFor(f.mark));
    FitFigures(wr);
    // While the chart is hidden it is left alone; opening it loads what has changed.
    if (weekly->ui.bb_WeeklyChart->isChecked())
        RefreshChart();
}

void TGoalTabs::RefreshChart()
{
    if (!m_dm.Connected())
        return;
    // Twelve weeks of history are read again only when something they come from changed.
    FillKey key = currentKey();
    // m_charted is separate from m_filled, because the chart is loaded at other times than the
    // grids.
    if (m_charted && *m_charted == key)
        return;
    weekly->ui.chart_weekly->setHistory(LoadWeeklyHistory(m_dm, m_prefs, 12));
    // The key was taken before the reading, so a row written in the meantime makes the next call
    // read again instead of being missed.
    m_charted = std::move(key);
}

// Turns an edited Add cell into a change of the stored figure. The cell holds the new total for
// today, not an amount to add, so the difference from the old value is what gets stored.
void TGoalTabs::AddEdited(bool activity, int col, int row)
{
    TAdvGrid *g = activity ? daily->ui.asg_DailyA : daily->ui.asg_DailyI;
    const int addCol = activity ? 3 : 2;
    if (col != addCol || !m_dm.Connected())
        return;
    const QString text = g->cells(col, row);
    qint64 value = 0;
    // Empty text is refused too: clearing the cell brings the old figure back and does not mean 0.
    if (text.trimmed().isEmpty() || !ParseWhole(text, &value)) {
        // Only whole numbers are taken: the cell shows its stored figure again.
        g->setCells(col, row, QString::number(g->cellValue(col, row).toLongLong()));
        return;
    }
    const qint64 old = g->cellValue(col, row).toLongLong();
    // Leaving the editor without a change writes nothing.
    if (value == old)
        return;
    const int id = g->cellValue(0, row).toInt();
    try {
        // Typing 5 over 3 passes on +2, typing 1 over 3 passes on -2.
        if (activity)
            m_dm.AdjustUnscheduled(id, int(value - old));
        else
            AddProductivity(m_dm, id, value - old);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // Runs after a failed write as well, so the cell goes back to what the database holds and its
    // kept value stays true for the next edit.
    if (activity)
        UpdateActivity(row);
    else
        UpdateIndicator(row);
}

void TGoalTabs::largeScreenChanged(bool large)
{
    m_large = large;
    // Open editors are closed before the columns change their width under them.
    daily->ui.asg_DailyA->endEdit();
    daily->ui.asg_DailyI->endEdit();
    LayoutHeaders();
}

// Sets widths, titles and heights for the current size and row counts. It runs at construction,
// after the rows are filled and when the size changes; the order inside matters, since both the
// text fitting and the height sharing use what setLayout has set.
void TGoalTabs::LayoutHeaders()
{
    const bool large = m_large;
    const int h = large ? kLargePanel : kNormalPanel;
    const QString due = large ? QStringLiteral("Due Today") : QStringLiteral("  Due\r\nToday");
    const QString dayTotal = large ? QStringLiteral("Daily Total") : QStringLiteral("Daily\r\nTotal");
    const QStringList weekTitles =
        large ? QStringList{QStringLiteral("Weekly Total"), QStringLiteral("Weekly Goal"), QStringLiteral("% Goal"),
                            QStringLiteral("How am\r\nI doing?")}  // one line is wider than its column
              : QStringList{QStringLiteral("Weekly\r\nTotal"), QStringLiteral("Weekly\r\nGoal"),
                            QStringLiteral(" %\r\nGoal"), QStringLiteral("How am\r\nI doing?")};
    // The last column is wider while no scroll bar is needed.
    const bool fewA = daily->ui.asg_DailyA->dataRowCount() < 8, fewI = daily->ui.asg_DailyI->dataRowCount() < 8;
    const bool fewWA = weekly->ui.asg_weeklyA->dataRowCount() < 8, fewWI = weekly->ui.asg_weeklyI->dataRowCount() < 8;
    // At the normal size the widths of each panel add up to 292, or to 277 when 8 or more rows
    // call for a scroll bar: the last column gives up 15 pixels. A change to one column has to be
    // made good in another of the same panel.
    daily->ui.pnl_DailyA->setLayout(large ? widths({125, 79, 80, 80, 80}) : widths({95, 45, 45, 45, fewA ? 62 : 47}),
                                    {due, QStringLiteral("From\r\nTickle"), QStringLiteral("Add"), dayTotal});
    daily->ui.pnl_DailyI->setLayout(large ? widths({125, 110, 110, 99}) : widths({106, 60, 62, fewI ? 64 : 49}),
                                    {due, QStringLiteral("Add"), dayTotal});
    // The results rows hold money: at the normal size their figures take room from the name.
    daily->ui.pnl_DailyR->setLayout(large ? widths({125, 110, 110, 98}) : widths({92, 66, 67, 67}),
                                    {due, QStringLiteral("Add Sale"), dayTotal});
    weekly->ui.pnl_weeklyA->setLayout(large ? widths({125, 80, 80, 80, 80}) : widths({95, 45, 45, 45, fewWA ? 62 : 47}),
                                      weekTitles);
    weekly->ui.pnl_weeklyI->setLayout(large ? widths({125, 80, 80, 80, 80}) : widths({95, 45, 45, 45, fewWI ? 62 : 47}),
                                      weekTitles);
    weekly->ui.pnl_weeklyR->setLayout(large ? widths({125, 79, 80, 80, 80}) : widths({62, 72, 62, 46, 50}), weekTitles);
    // The results grids are fitted again because their columns have just changed.
    FitFigures(daily->ui.asg_DailyR);
    FitFigures(weekly->ui.asg_weeklyR);
    // Each page's activity and productivity panels share their two heights: a panel whose
    // rows need more than its height takes what the other leaves unused, so that no row is
    // shown half and scrolled to while the other panel has blank room.
    auto share = [h](TGoalPanel *a, TGoalPanel *b) {
        // The needs are measured after setLayout, whose header height is part of them.
        const int needA = a->heightForRows(a->grid()->dataRowCount());
        const int needB = b->heightForRows(b->grid()->dataRowCount());
        int heightA = h;
        // With h = 209, a need of 260 for the first panel and 150 for the second, the first lacks
        // 51 and the second can spare 59, so the first grows to 260 and the second gets 158.
        if (needA > h && needB < h)
            heightA = h + std::min(needA - h, h - needB);
        else if (needB > h && needA < h)
            heightA = h - std::min(needB - h, h - needA);
        // When both panels fit, or both need more than h, each stays at h. Either way the two add
        // up to 2 * h, so the page's total height does not move.
        a->setFixedHeight(heightA);
        b->setFixedHeight(2 * h - heightA);
    };
    share(daily->ui.pnl_DailyA, daily->ui.pnl_DailyI);
    share(weekly->ui.pnl_weeklyA, weekly->ui.pnl_weeklyI);
}

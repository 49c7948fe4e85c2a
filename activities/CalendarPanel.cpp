/*
 * Lays out a row of small read-only month calendars with month names above them and three buttons
 * below. Start-up and the buttons change months through ShowMonths, which keeps the first month in
 * m_first, turns the pages and then renews the captions. Three calendars are made and filled in
 * either mode; PlaceControls shows the third only when m_large is set, so a change of mode needs
 * new places and captions but no new pages. The constructor must make all the controls before
 * PlaceControls and InitCalendars run, since both use them without a null check.
 */
#include "activities/CalendarPanel.h"

#include <algorithm>

#include "app/Clock.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "app/WidgetText.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>

namespace {
constexpr int kCalWidth = 156;
constexpr int kCalHeight = 128;
constexpr int kLabelHeight = 20;
constexpr int kGap = 4;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;

QCalendarWidget *makeCalendar(QWidget *parent, const char *name)
{
    auto *c = new QCalendarWidget(parent);
    c->setObjectName(QLatin1String(name));
    c->setNavigationBarVisible(false);
    c->setSelectionMode(QCalendarWidget::NoSelection);
    c->setGridVisible(true);
    c->setFirstDayOfWeek(Qt::Sunday);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    c->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    c->setFocusPolicy(Qt::NoFocus);
    QFont f = c->font();
    f.setPixelSize(10);
    c->setFont(f);
    QTextCharFormat weekEnd;
    weekEnd.setForeground(QColor(0x00, 0x00, 0x80));
    // A format set for a single date is laid over the weekday's, so today keeps its maroon on a
    // weekend.
    c->setWeekdayTextFormat(Qt::Saturday, weekEnd);
    c->setWeekdayTextFormat(Qt::Sunday, weekEnd);
    // The seven columns share the narrow width; the month never scrolls sideways.
    if (auto *view = c->findChild<QTableView *>()) {
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Seven columns in 156 pixels get about 22 each, and only about 14 when three calendars
        // share the smallest panel. The low minimum lets the stretched sections shrink that far
        // instead of running past the edge.
        view->horizontalHeader()->setMinimumSectionSize(8);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view->verticalHeader()->setMinimumSectionSize(8);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
    return c;
}

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { color: maroon; font-size: 16px; }"));
    return l;
}
}  // namespace

TCalendarPanel::TCalendarPanel(TPrefs &prefs, QWidget *parent) : QWidget(parent), m_prefs(prefs)
{
    setObjectName(QStringLiteral("pnl_calendar"));
    ui.cal1 = makeCalendar(this, "cal1");
    ui.cal2 = makeCalendar(this, "cal2");
    ui.cal3 = makeCalendar(this, "cal3");
    ui.lbl_month1 = makeLabel(this, "lbl_month1");
    ui.lbl_month2 = makeLabel(this, "lbl_month2");
    ui.lbl_month3 = makeLabel(this, "lbl_month3");
    auto button = [this](const char *name, const QString &text, const char *hint) {
        QPushButton *b = NamedButton(this, name, text, QLatin1String(hint));
        b->resize(kButtonWidth, kButtonHeight);
        return b;
    };
    ui.bb_prevMonth = button("bb_prevMonth", QString(), "Click to change months");
    ui.bb_today = button("bb_today", QStringLiteral("Today"), "Click to focus calendar on today");
    ui.bb_nextMonth = button("bb_nextMonth", QString(), "Click to change months");
    connect(ui.bb_prevMonth, &QPushButton::clicked, this, [this] { MoveMonths(-1); });
    connect(ui.bb_nextMonth, &QPushButton::clicked, this, [this] { MoveMonths(1); });
    connect(ui.bb_today, &QPushButton::clicked, this, &TCalendarPanel::TodayClicked);

    // The height is 20 + 128 + 24 and three gaps of 4, 184 pixels. The width is at least 2 * 156 +
    // 3 * 4 = 324, just enough for two calendars at full width.
    setFixedHeight(kLabelHeight + kCalHeight + kButtonHeight + 3 * kGap);
    setMinimumWidth(2 * kCalWidth + 3 * kGap);
    m_large = m_prefs.IsYes(QStringLiteral("LargeScreen"));
    PlaceControls();
    InitCalendars();
}

void TCalendarPanel::PlaceControls()
{
    const int calTop = kLabelHeight + kGap;
    const int buttonTop = calTop + kCalHeight + kGap;
    QCalendarWidget *cals[] = {ui.cal1, ui.cal2, ui.cal3};
    QLabel *labels[] = {ui.lbl_month1, ui.lbl_month2, ui.lbl_month3};
    // The calendars shown share the panel's width (at most their own width each), so the
    // last one is never cut at the pane's edge.
    const int shown = m_large ? 3 : 2;
    // At a width of 324 two calendars get (324 - 12) / 2 = 156 pixels, while three get (324 - 16)
    // / 3 = 102. Three reach their full 156 from a width of 484.
    const int calWidth = std::min(kCalWidth, (width() - (shown + 1) * kGap) / shown);
    for (int i = 0; i < 3; ++i) {
        const int x = kGap + i * (calWidth + kGap);
        labels[i]->setGeometry(x, 0, calWidth, kLabelHeight);
        cals[i]->setGeometry(x, calTop, calWidth, kCalHeight);
    }
    ui.cal3->setVisible(m_large);
    ui.lbl_month3->setVisible(m_large);
    ui.bb_prevMonth->move(kGap, buttonTop);
    if (m_large) {
        ui.bb_today->move(ui.cal2->x() + 43, buttonTop);
        // QRect::right() is x + width - 1, so 1 is added back to get the true edge; the button
        // ends 4 pixels short of it.
        ui.bb_nextMonth->move(ui.cal3->geometry().right() + 1 - kButtonWidth - 4, buttonTop);
    } else {
        ui.bb_today->move(123, buttonTop);
        ui.bb_nextMonth->move(240, buttonTop);
    }
}

void TCalendarPanel::ShowMonths(const QDate &first)
{
    // Counting from the first of the month keeps addMonths exact, whatever day was passed in:
    // November gives November, December and January of the next year.
    m_first = QDate(first.year(), first.month(), 1);
    const QDate today = Clock::today();
    QTextCharFormat todayFormat;
    todayFormat.setForeground(QColor(0x80, 0x00, 0x00));
    todayFormat.setFontWeight(QFont::Bold);
    QCalendarWidget *cals[] = {ui.cal1, ui.cal2, ui.cal3};
    for (int i = 0; i < 3; ++i) {
        const QDate month = m_first.addMonths(i);
        cals[i]->setDateTextFormat(QDate(), QTextCharFormat());  // forget yesterday's mark
        cals[i]->setDateTextFormat(today, todayFormat);
        cals[i]->setCurrentPage(month.year(), month.month());
    }
    UpdateMonthCaptions();
}

void TCalendarPanel::InitCalendars()
{
    const QDate today = Clock::today();
    ShowMonths(QDate(today.year(), today.month(), 1));
}

void TCalendarPanel::UpdateMonthCaptions()
{
    const QLocale locale;
    QLabel *labels[] = {ui.lbl_month1, ui.lbl_month2, ui.lbl_month3};
    QCalendarWidget *cals[] = {ui.cal1, ui.cal2, ui.cal3};
    for (int i = 0; i < 3; ++i)
        labels[i]->setText(locale.monthName(cals[i]->monthShown(), QLocale::LongFormat) + QLatin1Char(' ')
                           + QString::number(cals[i]->yearShown()));
    const QDate before = m_first.addMonths(-1);
    // The button names the month that would come into view. With March first, two calendars end at
    // April and it reads May; three end at May and it reads June.
    const QDate after = m_first.addMonths(m_large ? 3 : 2);
    ui.bb_prevMonth->setText(locale.monthName(before.month(), QLocale::ShortFormat));
    ui.bb_nextMonth->setText(locale.monthName(after.month(), QLocale::ShortFormat));
}

void TCalendarPanel::MoveMonths(int months) { ShowMonths(m_first.addMonths(months)); }

void TCalendarPanel::TodayClicked()
{
    const QDate today = Clock::today();
    const QDate current(today.year(), today.month(), 1);
    // With three calendars the current month goes in the middle: in June they show May to July.
    // With two it comes first, so they show June and July.
    ShowMonths(m_large ? current.addMonths(-1) : current);
}

void TCalendarPanel::windowActivated() { ui.bb_today->click(); }

void TCalendarPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

void TCalendarPanel::largeScreenChanged(bool large)
{
    // m_first stays as it is, but the month named on the next button depends on the number of
    // calendars, so the captions are renewed too.
    m_large = large;
    PlaceControls();
    UpdateMonthCaptions();
}

void TCalendarPanel::preferencesChanged()
{
    const bool large = m_prefs.IsYes(QStringLiteral("LargeScreen"));
    // This is called for other preferences as well; the layout is redone only when the mode
    // differs.
    if (large != m_large)
        largeScreenChanged(large);
}

#pragma once
// The goal pages of the right-hand pane: "Daily Goals" (what is due today, what is done, and
// the Add cells), "Weekly Summary" (the week against the targets, with a mark and a chart of
// the last twelve weeks) and "Goals" (shown while no goals are set). TGoalTabs drives the
// three: it rebuilds the rows from the preferences and recomputes the figures on every
// activation of the main window.
#include "goals/GoalStore.h"
#include "app/MainView.h"

#include <QDate>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <optional>

class Tdm;
class TPrefs;
class TAdvGrid;
class TGoalTabs;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QTabWidget;

// One panel of a goal page: a maroon caption, the column titles over the grid, the grid.
class TGoalPanel : public QWidget {
    Q_OBJECT
public:
    TGoalPanel(const char *name, const QString &caption, const char *gridName, int columns, QWidget *parent);
    TAdvGrid *grid() const { return ui.grid; }
    // The title shown over a column after the first (column 0 is the second grid column).
    QString titleText(int column) const;
    // Column widths and title texts ("\r\n" breaks a title into two lines).
    void setLayout(const QList<int> &widths, const QStringList &titleTexts);
    // A button at the right of the caption line.
    void setCorner(QWidget *w);
    // The height that shows rows whole, without scrolling.
    int heightForRows(int rows) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Widgets {
        TAdvGrid *grid = nullptr;
        QLabel *caption = nullptr;
        QVector<QLabel *> titles;  // one per column after the first
    };
    Widgets ui;
    void placeTitles();
    QWidget *m_header = nullptr;
    QHBoxLayout *m_top = nullptr;
};

// The twelve-week chart: one row per tracked item, one bar per week showing the week's
// total as a share of the weekly target, with the 100 % line marked.
class TWeeklyChart : public QWidget {
    Q_OBJECT
public:
    explicit TWeeklyChart(QWidget *parent = nullptr);
    void setHistory(const Goals::WeeklyHistory &history);
    const Goals::WeeklyHistory &history() const { return m_history; }
    QSize sizeHint() const override { return {300, 360}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Goals::WeeklyHistory m_history;
};

// The Daily Goals page. Its MainView calls go to the object that drives the goal pages.
class TDailyGoalsTab : public QWidget, public MainView {
    Q_OBJECT
public:
    explicit TDailyGoalsTab(QWidget *parent = nullptr);

    void windowActivated() override;
    void largeScreenChanged(bool large) override;

private:
    friend class TGoalTabs;
    struct Widgets {
        TGoalPanel *pnl_DailyA = nullptr, *pnl_DailyI = nullptr, *pnl_DailyR = nullptr;
        TAdvGrid *asg_DailyA = nullptr, *asg_DailyI = nullptr, *asg_DailyR = nullptr;
        QPushButton *bb_RefreshDailyGoals = nullptr;
    };
    Widgets ui;
    TGoalTabs *m_owner = nullptr;
};

class TWeeklySummaryTab : public QWidget {
    Q_OBJECT
public:
    explicit TWeeklySummaryTab(QWidget *parent = nullptr);

private:
    friend class TGoalTabs;
    struct Widgets {
        TGoalPanel *pnl_weeklyA = nullptr, *pnl_weeklyI = nullptr, *pnl_weeklyR = nullptr;
        TAdvGrid *asg_weeklyA = nullptr, *asg_weeklyI = nullptr, *asg_weeklyR = nullptr;
        // Switches the two upper panels for the twelve-week chart and back.
        QPushButton *bb_WeeklyChart = nullptr;
        QStackedWidget *stack_weekly = nullptr;
        TWeeklyChart *chart_weekly = nullptr;
    };
    Widgets ui;
};

class TGoalsTab : public QWidget {
    Q_OBJECT
public:
    explicit TGoalsTab(QWidget *parent = nullptr);

Q_SIGNALS:
    void runWizard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Widgets {
        QLabel *memo_goals = nullptr;
        QLabel *lbl_RunGoalWizard = nullptr;  // "Click here to run the Goal Wizard."
    };
    Widgets ui;
};

class TGoalTabs : public QObject, public MainView {
    Q_OBJECT
public:
    // The pages go into the pane's pages with the main window's AddView; the dialogs the
    // goal pages open are parented to dialogParent.
    TGoalTabs(Tdm &data, TPrefs &prefs, QTabWidget *pane, QWidget *dialogParent);
    TDailyGoalsTab *daily = nullptr;
    TWeeklySummaryTab *weekly = nullptr;
    TGoalsTab *goals = nullptr;

    // Share of the weekly targets due by the end of the start-up day, in percent.
    static int Pace();

    void ShowGoalTabs();
    void SetupGoalGrids();
    void RefreshDailyGoals();
    void UpdateActivity(int row);
    void UpdateIndicator(int row);
    void UpdateFinancial();
    void RefreshWeeklySummary();
    void RefreshChart();
    // Goals > Goal Wizard: runs the wizard; unless it is cancelled, refreshes the goal
    // pages and the goal flags. Returns true when the wizard finished.
    bool RunGoalWizard();

    void windowActivated() override;
    void largeScreenChanged(bool large) override;
    bool largeScreen() const { return m_large; }

private:
    Tdm &m_dm;
    TPrefs &m_prefs;
    // What the goal pages were filled from: the database and its state, the preferences and
    // the day. Pages filled under an equal key need no refresh.
    struct FillKey {
        const void *db = nullptr;
        Goals::DataStamp stamp;
        QStringList prefs;
        QDate today;
        bool operator==(const FillKey &o) const
        {
            return db == o.db && stamp == o.stamp && prefs == o.prefs && today == o.today;
        }
    };
    FillKey currentKey() const;
    void ShowActivity(int row, const Goals::DayFigures &figures);
    void ShowIndicator(int row, const Goals::DayFigures &figures);
    void ShowFinancial(const Goals::DayFigures &figures);
    void AddEdited(bool activity, int col, int row);
    void LayoutHeaders();
    void ApplyFlags();
    QWidget *pageOf(QWidget *view) const;

    QTabWidget *m_pane;
    QWidget *m_dialogParent;
    bool m_large = false;
    std::optional<FillKey> m_filled;   // the last activation that filled the pages
    std::optional<FillKey> m_charted;  // what the chart was last read under
};

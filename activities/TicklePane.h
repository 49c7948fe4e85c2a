#pragma once
// The Tickle page of the right-hand pane: the view selector and the tickler grid on top,
// the deadlines list below a splitter. The grids reload only while the page is showing.
#include "data/DataStamp.h"
#include "app/MainView.h"
#include <QWidget>

class Tdm;
class TPrefs;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class TAdvGrid;

class TTicklePane : public QWidget, public MainView {
    Q_OBJECT
public:
    // pages is the pane's page control and page the page this pane fills; the grids load
    // whenever that page becomes the current one.
    TTicklePane(Tdm &data, TPrefs &prefs, QTabWidget *pages, QWidget *page, QWidget *parent = nullptr);
    ~TTicklePane() override;

    void RefreshTickleGrid();
    void RefreshDeadlines();
    // Sets the view (0 All, 1 Today, 2 This Week, 3 This Month) as its radio button does.
    void SetView(int view);
    bool IsShowing() const;

    // The deadline whose row was selected last (0 none); it survives a reload.
    int selectedDeadline() const { return m_selectedDeadline; }
    void NewDeadlineClicked();
    void EditDeadlineClicked();

    void contactChanged(int contactId, bool force) override;
    void largeScreenChanged(bool large) override;

private:
    Tdm &m_dm;
    TPrefs &m_prefs;
    struct Widgets {
        QRadioButton *rg_today = nullptr;
        QRadioButton *rg_thisweek = nullptr;
        QRadioButton *rg_thismonth = nullptr;
        QRadioButton *rg_all = nullptr;
        TAdvGrid *sg_tickle = nullptr;
        QSplitter *splitter = nullptr;
        QPushButton *bb_newDeadline = nullptr;
        QPushButton *bb_EditDeadline = nullptr;
        TAdvGrid *sg_deadlines = nullptr;
    };
    Widgets ui;

    QTabWidget *m_pages;
    QWidget *m_page;
    int m_selectedDeadline = 0;
    // The data the tickler's counts were read under. Rows not yet in sight are read later;
    // once the data has changed they would no longer match the counts, so the list is then
    // read again (keeping its scroll position) instead.
    DataStamp m_tickleStamp;
    bool m_tickleReloadQueued = false;
    void TickleDataChanged();
    void TickleClicked(int col, int row);
    void TickleMenu(const QPoint &at);  // "Send Greeting..." on a birthday or anniversary
    void DeadlineClicked(int col, int row);
    void DeadlineDoubleClicked(int col, int row);
    void OpenDeadline(int id);
};

#pragma once
// The month calendars under the reminders: two read-only months side by side (three in
// the large-screen mode) with their month names, and buttons to move a month back or
// forward and to return to today. Every activation of the main window returns to today.
#include "app/MainView.h"
#include <QDate>
#include <QWidget>

class TPrefs;
class QCalendarWidget;
class QLabel;
class QPushButton;

class TCalendarPanel : public QWidget, public MainView {
    Q_OBJECT
public:
    explicit TCalendarPanel(TPrefs &prefs, QWidget *parent = nullptr);

    // Sets the calendars to the current month and the two after it, then the captions.
    void InitCalendars();
    void UpdateMonthCaptions();
    void TodayClicked();
    void MoveMonths(int months);
    // The month cal1 shows (its first day).
    QDate firstMonth() const { return m_first; }
    bool large() const { return m_large; }

    void windowActivated() override;
    void largeScreenChanged(bool large) override;
    void preferencesChanged() override;

private:
    TPrefs &m_prefs;
    struct Widgets {
        QCalendarWidget *cal1 = nullptr;
        QCalendarWidget *cal2 = nullptr;
        QCalendarWidget *cal3 = nullptr;
        QLabel *lbl_month1 = nullptr;
        QLabel *lbl_month2 = nullptr;
        QLabel *lbl_month3 = nullptr;
        QPushButton *bb_prevMonth = nullptr;
        QPushButton *bb_today = nullptr;
        QPushButton *bb_nextMonth = nullptr;
    };
    Widgets ui;

    QDate m_first;
    bool m_large = false;
    void ShowMonths(const QDate &first);
    void PlaceControls();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

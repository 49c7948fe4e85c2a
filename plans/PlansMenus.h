#pragma once
// The menu items of the follow-up plans, added after the items already in their menus:
// File > "Start a Plan...", "Follow-up Plans...", "Send Greeting...", "Keep in Touch...",
// "Parties..." (before Exit, which stays last); Groups >
// "Start a Plan for This Group...". Also what a new or deleted order does with its plan
// (IOrderPlans) and the greeting the tickler's birthday and anniversary rows offer
// (IGreetingSender), installed while the menus exist.
#include "app/PlanLinks.h"

#include <QObject>
#include <functional>

class INavigation;
class QAction;
class QMainWindow;
class Tdm;

class TPlansMenus : public QObject, public IOrderPlans, public IGreetingSender {
    Q_OBJECT
public:
    // window's menu bar must hold the menus named "MFile" and "MGroups". db gives the data
    // module when an item is chosen (none yet while the main window is being built).
    TPlansMenus(QMainWindow *window, INavigation *navigation, std::function<Tdm *()> db);
    ~TPlansMenus() override;

    void orderCreated(int orderId, int contactId, const QDate &orderDate) override;
    void orderDeleting(int orderId) override;
    void sendGreeting(int contactId, int occasion, const QDate &on) override;

private:
    QMainWindow *m_window;
    INavigation *m_navigation;
    std::function<Tdm *()> m_db;
};

// The main window's composition: which view goes into which page, and which window each
// menu item opens. The features live in their own folders; this file only places and wires
// them, one block per subsystem.
#include "FrmMainFormUnit.h"
#include "GoalTabs.h"

#include <QAction>

void TFrmMainForm::ComposeViews() {
    // Contacts: Groups, Personal Info and Relationships tabs.

    // Activities: Activities and Notes tabs, the Tickle page of the right-hand pane.

    // Goals: Daily Goals, Weekly Summary and Goals pages.
    auto *goalTabs = new TGoalTabs(PageControlPersistent, this);
    AddView(ts_daily, goalTabs->daily);
    AddView(ts_weekly, goalTabs->weekly);
    AddView(ts_goals, goalTabs->goals);

    // Transactions: the Transactions tab.

}

void TFrmMainForm::ConnectMenus() {
    // Contacts: Groups > Group Management.

    // Goals: Goals > Goal Wizard.
    // The menus are built before the views: the goal pages are looked up when chosen.
    connect(MGoalWizard, &QAction::triggered, this, [this] {
        if (auto *goalTabs = findChild<TGoalTabs *>())
            goalTabs->RunGoalWizard();
    });
    MGoalWizard->setVisible(true);

    // Search: Search > By Contact Information, By Transaction Information.

    // Sales Mentor: Selling Techniques > Sales Mentor, Help > Vantorel Help.

    // Backup and restore: File > Backup, File > Restore.

    // Import: File > Import.

    // Service: File > Preferences, Help > About, Check for Updates, Feedback, Support.

}

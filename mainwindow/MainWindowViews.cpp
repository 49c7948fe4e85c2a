// The main window's composition: which view goes into which page, and which window each
// menu item opens. The features live in their own folders; this file only places and wires
// them, one block per subsystem.
#include "FrmMainFormUnit.h"
#include "FrmImportUnit.h"

#include <QAction>

void TFrmMainForm::ComposeViews() {
    // Contacts: Groups, Personal Info and Relationships tabs.

    // Activities: Activities and Notes tabs, the Tickle page of the right-hand pane.

    // Goals: Daily Goals, Weekly Summary and Goals pages.

    // Transactions: the Transactions tab.

}

void TFrmMainForm::ConnectMenus() {
    // Contacts: Groups > Group Management.

    // Goals: Goals > Goal Wizard.

    // Search: Search > By Contact Information, By Transaction Information.

    // Sales Mentor: Selling Techniques > Sales Mentor, Help > Vantorel Help.

    // Backup and restore: File > Backup, File > Restore.

    // Import: File > Import.
    connect(MImport, &QAction::triggered, this, [this] {
        TFrm_Import wizard(this);
        if (wizard.exec() == QDialog::Accepted) {
            RefreshGroupList();
            LoadGroup();
        }
    });
    MImport->setVisible(true);

    // Service: File > Preferences, Help > About, Check for Updates, Feedback, Support.

}

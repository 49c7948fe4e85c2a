// The main window's composition: which view goes into which page, and which window each
// menu item opens. The features live in their own folders; this file only places and wires
// them, one block per subsystem.
#include "FrmMainFormUnit.h"
#include "FrmAboutUnit.h"
#include "FrmPreferencesUnit.h"
#include "GlobalsUnit.h"
#include "Prefs.h"

#include "CalendarPanel.h"
#include "ContactTabs.h"
#include "FrmMentorUnit.h"
#include "FrmSearchUnit.h"
#include "TicklePane.h"
#include "TransactionsTab.h"

#include <QAction>
#include <QLayout>

void TFrmMainForm::ComposeViews() {
    // Contacts: Groups, Personal Info and Relationships tabs.

    // Activities: Activities and Notes tabs, the Tickle page of the right-hand pane.
    AddView(TS_Activities, new TActivitiesTab(PageControlContact, TS_Activities));
    AddView(TS_Notes, new TNotesTab(PageControlContact, TS_Notes));
    AddView(TS_Tickle, new TTicklePane(PageControlPersistent, TS_Tickle));
    {
        // The month calendars go under the reminders memo and the build-message panel.
        auto *calendars = new TCalendarPanel(TS_Reminders);
        TS_Reminders->layout()->addWidget(calendars);
        m_views.append(calendars);
    }

    // Goals: Daily Goals, Weekly Summary and Goals pages.

    // Transactions: the Transactions tab.
    AddView(TS_Transactions, new TTransactionsTab(TS_Transactions));

}

void TFrmMainForm::ConnectMenus() {
    // Contacts: Groups > Group Management.

    // Goals: Goals > Goal Wizard.

    // Search: Search > By Contact Information, By Transaction Information.
    const auto showSearch = [this](bool transactions) {
        {
            TFrmSearch search(this);
            if (transactions)
                search.ShowTransactionPage();
            search.exec();
        }
        RefreshGroupList();   // the search may have made a group
    };
    connect(MSearchContact, &QAction::triggered, this, [showSearch] { showSearch(false); });
    connect(MSearchTransaction, &QAction::triggered, this, [showSearch] { showSearch(true); });
    MSearchContact->setVisible(true);
    MSearchTransaction->setVisible(true);

    // Sales Mentor: Selling Techniques > Sales Mentor, Help > Vantorel Help.
    connect(MSalesMentor, &QAction::triggered, this, [this] { ShowMentor(388, this); });
    connect(MVantorelHelp, &QAction::triggered, this, [this] { ShowMentor(389, this); });
    MSalesMentor->setVisible(true);
    MVantorelHelp->setVisible(true);

    // Backup and restore: File > Backup, File > Restore.

    // Import: File > Import.

    // Service: File > Preferences, Help > About, Check for Updates, Feedback, Support.
    connect(MPreferences, &QAction::triggered, this, [this] {
        {
            TFrmPreferences dialog(*Prefs, this);
            dialog.exec();
        }
        // Whatever the dialog's result: "&Save" may have stored values before a Cancel.
        ApplyPreferenceEffects();
        SetBuildMessageHidden(Prefs->IsYes(QStringLiteral("HideBldMsg")));
        LoadContact(true);  // the sponsor label carries the sponsor title
    });
    MPreferences->setVisible(true);
    const auto showAbout = [this](bool check) {
        TFrmAbout about(this);
        // Taking an offered update ends the program once the About box has closed.
        about.closeRequest = [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); };
        if (check)
            about.StartCheck();
        about.exec();
    };
    connect(MAbout, &QAction::triggered, this, [showAbout] { showAbout(false); });
    connect(MCheckUpdates, &QAction::triggered, this, [showAbout] { showAbout(true); });
    MAbout->setVisible(true);
    MCheckUpdates->setVisible(true);

}

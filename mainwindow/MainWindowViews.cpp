// The main window's composition: which view goes into which page, and which window each
// menu item opens. The features live in their own folders; this file only places and wires
// them, one block per subsystem.
#include "mainwindow/FrmMainFormUnit.h"
#include "backup/BackupCommands.h"
#include "backup/BackupScript.h"
#include "service/FrmAboutUnit.h"
#include "service/FrmFeedbackUnit.h"
#include "app/InstallSettings.h"
#include "app/UserInteraction.h"
#include "service/FrmPreferencesUnit.h"
#include "app/GlobalsUnit.h"
#include "goals/GoalTabs.h"
#include "app/Prefs.h"
#include "app/SafeOpen.h"
#include "service/SafetyBackup.h"

#include "activities/CalendarPanel.h"
#include "activities/ContactTabs.h"
#include "contacts/FrmEditGroupUnit.h"
#include "contacts/FrmEditRecordUnit.h"
#include "contacts/GroupsTab.h"
#include "contacts/PersonalInfoTab.h"
#include "contacts/RelationshipsTab.h"
#include "mentor/FrmMentorUnit.h"
#include "search/FrmSearchUnit.h"
#include "activities/TicklePane.h"
#include "transactions/TransactionsTab.h"

#include "import/FrmImportUnit.h"
#include "exchange/ExchangeMenus.h"
#include "plans/PlansMenus.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QPushButton>

void TFrmMainForm::ComposeViews()
{
    // Contacts: Groups, Personal Info and Relationships tabs; the contact editor behind
    // "  New", "  Edit" and the name.
    AddView(TS_Groups, new TGroupsTab(TS_Groups));
    AddView(TS_Personal, new TPersonalInfoTab(TS_Personal));
    AddView(TS_Downline, new TRelationshipsTab(TS_Downline));
    connect(bb_add, &QPushButton::clicked, this, [this] {
        if (EditRecordForm(this)->AddContact()) {
            const int id = dm->dmTPeople.fieldInt(QStringLiteral("id"));
            CurrentGroupId = 0;
            LoadGroup();
            GoToContact(id);
            LoadContact(true);
        } else {
            dm->SelectContact(CurrentContactId);  // the cursor returns to the contact shown
        }
    });
    auto edit = [this] {
        switch (EditRecordForm(this)->EditContact(CurrentContactId)) {
        case TFrmEditRecord::Saved: LoadContact(true); break;
        case TFrmEditRecord::Deleted: LoadGroup(); break;
        case TFrmEditRecord::Cancelled: break;
        }
    };
    connect(bb_edit, &QPushButton::clicked, this, edit);
    connect(lbl_contact, &ClickLabel::clicked, this, edit);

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
    auto *goalTabs = new TGoalTabs(PageControlPersistent, this);
    AddView(ts_daily, goalTabs->daily);
    AddView(ts_weekly, goalTabs->weekly);
    AddView(ts_goals, goalTabs->goals);

    // Transactions: the Transactions tab.
    AddView(TS_Transactions, new TTransactionsTab(TS_Transactions));
}

void TFrmMainForm::ConnectMenus()
{
    // Contacts: Groups > Group Management.
    connect(MGroupManagement, &QAction::triggered, this, [this] {
        TFrmEditGroup editor(this);
        editor.Manage();
        if (auto *groups = findChild<TGroupsTab *>())
            groups->Refresh();
        RefreshGroupList();
        if (editor.contactsRemoved())
            LoadGroup();  // an undone import took contacts away
    });
    MGroupManagement->setVisible(true);

    // Goals: Goals > Goal Wizard.
    // The menus are built before the views: the goal pages are looked up when chosen.
    connect(MGoalWizard, &QAction::triggered, this, [this] {
        if (auto *goalTabs = findChild<TGoalTabs *>())
            goalTabs->RunGoalWizard();
    });
    MGoalWizard->setVisible(true);

    // Search: Search > By Contact Information, By Transaction Information.
    const auto showSearch = [this](bool transactions) {
        {
            TFrmSearch search(this);
            if (transactions)
                search.ShowTransactionPage();
            search.exec();
        }
        RefreshGroupList();  // the search may have made a group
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
    connect(MBackup, &QAction::triggered, this, [this] { BackupCommand(this); });
    connect(MRestore, &QAction::triggered, this, [this] {
        if (!RestoreCommand(this))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RefreshGroupList();
        CurrentGroupId = 0;
        SelectGroupEntry(0);
        LoadGroup();
        QApplication::restoreOverrideCursor();
    });
    MBackup->setVisible(true);
    MRestore->setVisible(true);
    // The safety copy written before an update and for a feedback report.
    setSafetyBackupWriter([] { return WriteSafetyBackup().ok; });

    // Import: File > Import.
    connect(MImport, &QAction::triggered, this, [this] {
        TFrm_Import wizard(this);
        if (wizard.exec() == QDialog::Accepted) {
            RefreshGroupList();
            LoadGroup();
        }
    });
    MImport->setVisible(true);

    // vCard and calendar export, duplicates: their items follow each menu's own.
    new TExchangeMenus(this, this);
    new TPlansMenus(this, this, *dm);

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
        about.closeRequest = [this] {
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        };
        if (check)
            about.StartCheck();
        about.exec();
    };
    connect(MAbout, &QAction::triggered, this, [showAbout] { showAbout(false); });
    connect(MCheckUpdates, &QAction::triggered, this, [showAbout] { showAbout(true); });
    MAbout->setVisible(true);
    MCheckUpdates->setVisible(true);
    connect(MFeedback, &QAction::triggered, this, [this] {
        SaveIniFile();  // the attached settings file is the current one
        TFrmFeedback feedback(this);
        feedback.exec();
    });
    connect(MSupport, &QAction::triggered, this,
            [] { OpenWebAddress(InstallSetting(QStringLiteral("web/site")) + QStringLiteral("/support/email.php")); });
    MFeedback->setVisible(true);
    MSupport->setVisible(true);
}

// The main window's composition: which view goes into which page, and which window each
// menu item opens. The features live in their own folders; this file only places and wires
// them, one block per subsystem.
#include "mainwindow/FrmMainFormUnit.h"
#include "mainwindow/FeatureWiring.h"
#include "backup/BackupCommands.h"
#include "backup/BackupScript.h"
#include "service/FrmAboutUnit.h"
#include "service/FrmFeedbackUnit.h"
#include "app/InstallSettings.h"
#include "app/UserInteraction.h"
#include "service/FrmPreferencesUnit.h"
#include "app/GlobalsUnit.h"
#include "app/MainView.h"
#include "goals/GoalTabs.h"
#include "app/Prefs.h"
#include "app/SafeOpen.h"
#include "service/SafetyBackup.h"

#include "activities/ActivityEditors.h"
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
#include "sync/SyncMenus.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

void TFrmMainForm::ComposeViews()
{
    // What the features need of one another (the group picker, the knowledge base, the
    // import's undo).
    WireFeatureLinks();
    // Contacts: Groups, Personal Info and Relationships tabs; the contact editor behind
    // "  New", "  Edit" and the name.
    AddView(ui.TS_Groups, new TGroupsTab(m_dm, ui.TS_Groups));
    AddView(ui.TS_Personal, new TPersonalInfoTab(m_dm, m_prefs, ui.TS_Personal));
    AddView(ui.TS_Downline, new TRelationshipsTab(m_dm, ui.TS_Downline));
    connect(ui.bb_add, &QPushButton::clicked, this, [this] {
        if (EditRecordForm(m_dm, m_prefs, this)->AddContact()) {
            const int id = m_dm.dmTPeople.fieldInt(QStringLiteral("id"));
            CurrentGroupId = 0;
            LoadGroup();
            GoToContact(id);
            LoadContact(true);
        } else {
            m_dm.SelectContact(CurrentContactId);  // the cursor returns to the contact shown
        }
    });
    auto edit = [this] {
        switch (EditRecordForm(m_dm, m_prefs, this)->EditContact(CurrentContactId)) {
        case TFrmEditRecord::Saved: LoadContact(true); break;
        case TFrmEditRecord::Deleted: LoadGroup(); break;
        case TFrmEditRecord::Cancelled: break;
        }
    };
    connect(ui.bb_edit, &QPushButton::clicked, this, edit);
    connect(ui.lbl_contact, &ClickLabel::clicked, this, edit);

    // Activities: Activities and Notes tabs, the Tickle page of the right-hand pane; the
    // activity and note editors they open, which end with the window.
    CreateActivityEditors(m_dm, this);
    AddView(ui.TS_Activities, new TActivitiesTab(m_dm, ui.PageControlContact, ui.TS_Activities));
    AddView(ui.TS_Notes, new TNotesTab(m_dm, ui.PageControlContact, ui.TS_Notes));
    AddView(ui.TS_Tickle, new TTicklePane(m_dm, m_prefs, ui.PageControlPersistent, ui.TS_Tickle));
    {
        // The month calendars go under the reminders memo and the build-message panel.
        auto *calendars = new TCalendarPanel(m_prefs, ui.TS_Reminders);
        ui.TS_Reminders->layout()->addWidget(calendars);
        m_views.append(calendars);
    }

    // Goals: Daily Goals, Weekly Summary and Goals pages.
    auto *goalTabs = new TGoalTabs(m_dm, m_prefs, ui.PageControlPersistent, this);
    AddView(ui.ts_daily, goalTabs->daily);
    AddView(ui.ts_weekly, goalTabs->weekly);
    AddView(ui.ts_goals, goalTabs->goals);

    // Transactions: the Transactions tab.
    AddView(ui.TS_Transactions, new TTransactionsTab(m_dm, m_prefs, ui.TS_Transactions));
}

namespace {
// The check mark of View > Large Window, told of every switch of the window's size.
class LargeWindowMark : public QObject, public MainView {
public:
    LargeWindowMark(QAction *item, QObject *parent) : QObject(parent), m_item(item) {}
    void largeScreenChanged(bool large) override { m_item->setChecked(large); }

private:
    QAction *m_item;
};
}  // namespace

void TFrmMainForm::ConnectMenus()
{
    // Contacts: Groups > Group Management.
    connect(ui.MGroupManagement, &QAction::triggered, this, [this] {
        TFrmEditGroup editor(m_dm, this);
        editor.Manage();
        if (auto *groups = findChild<TGroupsTab *>())
            groups->Refresh();
        RefreshGroupList();
        if (editor.contactsRemoved())
            LoadGroup();  // an undone import took contacts away
    });
    ui.MGroupManagement->setVisible(true);

    // Goals: Goals > Goal Wizard.
    // The menus are built before the views: the goal pages are looked up when chosen.
    connect(ui.MGoalWizard, &QAction::triggered, this, [this] {
        if (auto *goalTabs = findChild<TGoalTabs *>())
            goalTabs->RunGoalWizard();
    });
    ui.MGoalWizard->setVisible(true);

    // Search: Search > By Contact Information, By Transaction Information.
    const auto showSearch = [this](bool transactions) {
        {
            TFrmSearch search(m_dm, this);
            if (transactions)
                search.ShowTransactionPage();
            search.exec();
        }
        RefreshGroupList();  // the search may have made a group
    };
    connect(ui.MSearchContact, &QAction::triggered, this, [showSearch] { showSearch(false); });
    connect(ui.MSearchTransaction, &QAction::triggered, this, [showSearch] { showSearch(true); });
    ui.MSearchContact->setVisible(true);
    ui.MSearchTransaction->setVisible(true);

    // Sales Mentor: Selling Techniques > Sales Mentor, Help > Vantorel Help.
    connect(ui.MSalesMentor, &QAction::triggered, this, [this] { ShowMentor(388, this); });
    connect(ui.MVantorelHelp, &QAction::triggered, this, [this] { ShowMentor(389, this); });
    ui.MSalesMentor->setVisible(true);
    ui.MVantorelHelp->setVisible(true);

    // Backup and restore: File > Backup, File > Restore.
    connect(ui.MBackup, &QAction::triggered, this, [this] { BackupCommand(this); });
    connect(ui.MRestore, &QAction::triggered, this, [this] {
        if (!RestoreCommand(this))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RefreshGroupList();
        CurrentGroupId = 0;
        SelectGroupEntry(0);
        LoadGroup();
        QApplication::restoreOverrideCursor();
    });
    ui.MBackup->setVisible(true);
    ui.MRestore->setVisible(true);
    // The safety copy written before an update and for a feedback report.
    setSafetyBackupWriter([] { return WriteSafetyBackup().ok; });

    // Import: File > Import.
    connect(ui.MImport, &QAction::triggered, this, [this] {
        TFrm_Import wizard(m_prefs, this);
        if (wizard.exec() == QDialog::Accepted) {
            RefreshGroupList();
            LoadGroup();
        }
    });
    ui.MImport->setVisible(true);

    // vCard and calendar export, duplicates: their items follow each menu's own.
    new TExchangeMenus(m_dm, m_prefs, this, this);
    new TPlansMenus(this, this, [this] { return &m_dm; });
    // Phone sync: File > Phone Sync..., before Exit; runs on its own timer.
    new TSyncMenus(m_dm, m_prefs, this, this);

    // Service: File > Preferences, Help > About, Check for Updates, Feedback, Support.
    connect(ui.MPreferences, &QAction::triggered, this, [this] {
        {
            TFrmPreferences dialog(m_prefs, this);
            dialog.exec();
        }
        // Whatever the dialog's result: "&Save" may have stored values before a Cancel.
        ApplyPreferenceEffects();
        SetBuildMessageHidden(m_prefs.IsYes(QStringLiteral("HideBldMsg")));
        LoadContact(true);  // the sponsor label carries the sponsor title
    });
    ui.MPreferences->setVisible(true);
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
    connect(ui.MAbout, &QAction::triggered, this, [showAbout] { showAbout(false); });
    connect(ui.MCheckUpdates, &QAction::triggered, this, [showAbout] { showAbout(true); });
    ui.MAbout->setVisible(true);
    ui.MCheckUpdates->setVisible(true);
    connect(ui.MFeedback, &QAction::triggered, this, [this] {
        SaveIniFile();  // the attached settings file is the current one
        TFrmFeedback feedback(m_dm, this);
        feedback.exec();
    });
    connect(ui.MSupport, &QAction::triggered, this,
            [] { OpenWebAddress(InstallSetting(QStringLiteral("web/site")) + QStringLiteral("/support/email.php")); });
    ui.MFeedback->setVisible(true);
    ui.MSupport->setVisible(true);

    // View > Large Window: the large size by keyboard and menu, as well as by the caption's
    // maximise button. Its mark follows the mode however the mode was switched.
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("MView"));
    QAction *large = view->addAction(QStringLiteral("&Large Window"));
    large->setObjectName(QStringLiteral("MLargeWindow"));
    large->setCheckable(true);
    large->setChecked(m_large);
    large->setShortcut(QKeySequence(Qt::Key_F11));
    // Refused (large fonts, a low screen): the mark returns to the mode kept.
    connect(large, &QAction::triggered, this, [this, large] {
        ToggleLargeScreen();
        large->setChecked(m_large);
    });
    m_views.append(new LargeWindowMark(large, this));
}

// The main window's composition: which view goes into which page, and which window each
// menu item opens. The features live in their own folders; this file only places and wires
// them, one block per subsystem.
#include "FrmMainFormUnit.h"
#include "FrmAboutUnit.h"
#include "FrmPreferencesUnit.h"
#include "GlobalsUnit.h"
#include "Prefs.h"

#include "FrmEditGroupUnit.h"
#include "FrmEditRecordUnit.h"
#include "GroupsTab.h"
#include "PersonalInfoTab.h"
#include "RelationshipsTab.h"
#include "FrmMentorUnit.h"
#include "FrmSearchUnit.h"
#include "TransactionsTab.h"

#include <QAction>
#include <QPushButton>

void TFrmMainForm::ComposeViews() {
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
        case TFrmEditRecord::Saved:
            LoadContact(true);
            break;
        case TFrmEditRecord::Deleted:
            LoadGroup();
            break;
        case TFrmEditRecord::Cancelled:
            break;
        }
    };
    connect(bb_edit, &QPushButton::clicked, this, edit);
    connect(lbl_contact, &ClickLabel::clicked, this, edit);

    // Activities: Activities and Notes tabs, the Tickle page of the right-hand pane.

    // Goals: Daily Goals, Weekly Summary and Goals pages.

    // Transactions: the Transactions tab.
    AddView(TS_Transactions, new TTransactionsTab(TS_Transactions));

}

void TFrmMainForm::ConnectMenus() {
    // Contacts: Groups > Group Management.
    connect(MGroupManagement, &QAction::triggered, this, [this] {
        TFrmEditGroup editor(this);
        editor.Manage();
        if (auto *groups = findChild<TGroupsTab *>())
            groups->Refresh();
        RefreshGroupList();
    });
    MGroupManagement->setVisible(true);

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

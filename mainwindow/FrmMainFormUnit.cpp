/*
 * Builds the main window, drives its start-up and shut-down, and holds it to one of two sizes. The
 * constructor makes the widgets and registers the window for navigation; FormCreate then fills the
 * globals, reads the ini file, makes sure that a contact exists and loads the first group. After
 * that the views in m_views are told of activation, mode changes and preference changes.
 * FormDestroy ends this once, whether closing or destruction comes first, and the flags m_created,
 * m_iniLoaded, m_destroyed and Closing decide which of its steps run.
 */
#include "mainwindow/FrmMainFormUnit.h"

#include "backup/BackupCommands.h"
#include "app/Clock.h"
#include "contacts/FrmEditRecordUnit.h"
#include "contacts/FrmFirstTimeWizardUnit.h"
#include "app/DataLocations.h"
#include "app/GlobalsUnit.h"
#include "app/IniStore.h"
#include "app/Prefs.h"
#include "mainwindow/IniAutoSave.h"
#include "mainwindow/StartUp.h"
#include "data/TextFold.h"
#include "app/Trace.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QColor kWindowColour(0xFF, 0xFF, 0xBE);
const QColor kLetterBarColour(0xBA, 0xBA, 0xE5);
// The window settles at one of these two sizes. BuildUi also uses them as its minimum and maximum,
// so both modes stay reachable by a plain resize.
const QSize kNormalSize(774, 545);
const QSize kLargeSize(925, 700);

// Gives decimal text, so the 0xF030 passed in changeEvent is traced as 61488.
QString num(int n) { return QString::number(n); }

// An empty page of a page control, named as the rest of the program refers to it.
QWidget *addPage(QTabWidget *tabs, const char *name, const char *caption)
{
    // The page gets no layout here. AddView or BuildRightPane installs it later, and a widget can
    // hold only one.
    auto *page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    tabs->addTab(page, QLatin1String(caption));
    return page;
}

}  // namespace

// Reports the press, not the release. The handlers of clicked() run before the base class sees the
// event, so they must not delete the label directly.
void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mousePressEvent(event);
}

TFrmMainForm::TFrmMainForm(Tdm &data, TPrefs &prefs, QWidget *parent) : QMainWindow(parent), m_dm(data), m_prefs(prefs)
{
    setObjectName(QStringLiteral("FrmMainForm"));
    // A single-shot timer fires once per start, so repeating while a button is held needs a fresh
    // start after each tick, and the interval can differ each time.
    m_repeatTimer.setSingleShot(true);
    connect(&m_repeatTimer, &QTimer::timeout, this, &TFrmMainForm::RepeatTick);
    BuildUi();
    // Registered after BuildUi, so that Navigation() does not lead to a window whose widget
    // pointers are still null.
    setNavigation(this);
}

// Covers a window that is destroyed without having been closed; after closeEvent the FormDestroy
// call returns at once. The navigation is cleared only while it still points here, so the
// registration of another window survives.
TFrmMainForm::~TFrmMainForm()
{
    FormDestroy();
    if (Navigation() == this)
        setNavigation(nullptr);
}

// ---------------------------------------------------------------------------------------
// Layout

void TFrmMainForm::BuildUi()
{
    // Size bounds of the two modes; the window keeps the size of its mode (resizeEvent).
    setMinimumSize(kNormalSize);
    // The maximum is the large size even in normal mode. It is resizeEvent, not these bounds, that
    // keeps the window at the size of its mode.
    setMaximumSize(kLargeSize);
    resize(kNormalSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    // Compact tabs, so that every tab of the two page controls fits their fixed widths (the
    // contact tabs' captions carry their own blanks on both sides). The rule names the two
    // page controls: the dialogs opened from this window keep the ordinary tab style. The
    // smaller font is the tab bars' own, so the tabs are sized and drawn with the same font.
    setStyleSheet(QStringLiteral("#PageControlContact > QTabBar::tab, #PageControlPersistent > QTabBar::tab "
                                 "{ padding: 2px 1px; margin: 0px; }"));

    // Runs before the panels are built, so ConnectMenus, which it calls, finds their pointers in
    // ui still null. A menu handler may use them when it is triggered, not while it is being
    // connected.
    BuildMenus();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnl_main"));
    setCentralWidget(central);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 4, 4);
    row->setSpacing(4);

    ui.pnl_letters = new QWidget(central);
    ui.pnl_letters->setObjectName(QStringLiteral("pnl_letters"));
    ui.pnl_letters->setFixedWidth(33);
    ui.pnl_letters->setAutoFillBackground(true);
    QPalette letterPal = ui.pnl_letters->palette();
    letterPal.setColor(QPalette::Window, kLetterBarColour);
    ui.pnl_letters->setPalette(letterPal);
    row->addWidget(ui.pnl_letters);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    middle->setContentsMargins(0, 4, 0, 0);
    middle->addWidget(BuildContactPanel());

    QTabWidget *tabs = ui.PageControlContact = new QTabWidget(central);
    tabs->setObjectName(QStringLiteral("PageControlContact"));
    tabs->setFixedWidth(401);
    auto addTab = [tabs](const char *name, const char *caption) { return addPage(tabs, name, caption); };
    ui.TS_Activities = addTab("TS_Activities", " Activities ");
    ui.TS_Groups = addTab("TS_Groups", " Groups ");
    ui.TS_Transactions = addTab("TS_Transactions", " Transactions ");
    ui.TS_Notes = addTab("TS_Notes", " Notes ");
    ui.TS_Personal = addTab("TS_Personal", " Personal Info ");
    ui.TS_Downline = addTab("TS_Downline", " Relationships ");
    middle->addWidget(ui.PageControlContact, 1);
    row->addLayout(middle);

    // The right pane takes all the width that is left. The letter bar, the middle column, two gaps
    // and the right margin use 33 + 401 + 8 + 4 = 446 pixels, which leaves 328 in normal mode and
    // 479 in large mode.
    row->addWidget(BuildRightPane(), 1);
    for (QTabWidget *pages : {ui.PageControlContact, ui.PageControlPersistent}) {
        QFont small = pages->tabBar()->font();
        small.setPointSize(8);
        pages->tabBar()->setFont(small);
    }
    // Comes last because the views are placed into pages that must exist by then.
    ComposeViews();
}

// The item helper stores each new action in ui through its reference parameter and hides it.
// ConnectMenus therefore has to run before the closing loop, which judges a menu by the items
// visible at that moment.
void TFrmMainForm::BuildMenus()
{
    auto item = [this](QMenu *menu, QAction *&action, const char *name, const char *text) {
        action = menu->addAction(QLatin1String(text));
        action->setObjectName(QLatin1String(name));
        action->setVisible(false);  // shown once its window is wired in ConnectMenus
    };
    auto menu = [this](const char *name, const char *text) {
        QMenu *m = menuBar()->addMenu(QLatin1String(text));
        m->setObjectName(QLatin1String(name));
        return m;
    };

    QMenu *file = menu("MFile", "&File");
    item(file, ui.MBackup, "MBackup", "&Backup");
    item(file, ui.MRestore, "MRestore", "&Restore");
    item(file, ui.MImport, "MImport", "&Import");
    item(file, ui.MPreferences, "MPreferences", "&Preferences");
    file->addSeparator();
    item(file, ui.MExit, "MExit", "E&xit");
    // Exit needs no feature window, so it is shown and wired here. It also keeps the File menu
    // visible when none of its other items are.
    ui.MExit->setVisible(true);
    connect(ui.MExit, &QAction::triggered, this, &QWidget::close);

    item(menu("MGoals", "&Goals"), ui.MGoalWizard, "MGoalWizard", "&Goal Wizard");
    item(menu("MGroups", "Groups"), ui.MGroupManagement, "MGroupManagement", "Group Management");
    QMenu *search = menu("MSearch", "&Search");
    item(search, ui.MSearchContact, "MSearchContact", "By Contact Information");
    item(search, ui.MSearchTransaction, "MSearchTransaction", "By Transaction Information");

    QMenu *history = menu("MHistory", "&History");
    // The slot number is captured by value, so each action keeps its own: MHistory1 calls
    // HistoryClicked(0) and MHistory10 calls HistoryClicked(9). The count must match the size of
    // ui.MHistory.
    for (int i = 0; i < 10; ++i) {
        QAction *entry = history->addAction(QString());
        entry->setObjectName(QStringLiteral("MHistory%1").arg(i + 1));
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this, [this, i] { HistoryClicked(i); });
        ui.MHistory[i] = entry;
    }

    item(menu("MSellingTechniques", "&Selling Techniques"), ui.MSalesMentor, "MSalesMentor", "Sales Mentor");
    QMenu *help = menu("MHelp", "&Help");
    item(help, ui.MAbout, "MAbout", "&About");
    item(help, ui.MCheckUpdates, "MCheckUpdates", "Check for Updates");
    item(help, ui.MVantorelHelp, "MVantorelHelp", "Vantorel Help");
    help->addSeparator();
    item(help, ui.MFeedback, "MFeedback", "&Feedback");
    item(help, ui.MSupport, "MSupport", "Support");

    ConnectMenus();
    // A menu all of whose items are hidden is hidden with them (History always shows).
    for (QAction *a : menuBar()->actions()) {
        if (QMenu *m = a->menu()) {
            bool any = false;
            for (QAction *sub : m->actions())
                any = any || (!sub->isSeparator() && sub->isVisible());
            a->setVisible(any || m == history);
        }
    }
}

// The page must not have a layout yet. A view that is not a MainView is still shown but is told of
// no events, and the order of the calls is the order in which the registered views are notified.
void TFrmMainForm::AddView(QWidget *page, QWidget *view)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    if (auto *v = dynamic_cast<MainView *>(view))
        m_views.append(v);
}

// The controls sit at fixed coordinates inside 401 by 189 pixels, so making one taller means
// moving those below it. The viewer ends at 80 + 88 = 168, and the sponsor line runs from 169 to
// 187.
QWidget *TFrmMainForm::BuildContactPanel()
{
    ui.pnl_contact = new QWidget(this);
    ui.pnl_contact->setObjectName(QStringLiteral("pnl_contact"));
    ui.pnl_contact->setFixedSize(401, 189);

    ui.lbl_contact = new ClickLabel(ui.pnl_contact);
    ui.lbl_contact->setObjectName(QStringLiteral("lbl_contact"));
    QFont nameFont = ui.lbl_contact->font();
    nameFont.setBold(true);
    nameFont.setPointSize(16);
    ui.lbl_contact->setFont(nameFont);
    ui.lbl_contact->setTextFormat(Qt::PlainText);  // a stored name, shown as typed
    ui.lbl_contact->setGeometry(6, 0, 390, 28);
    ui.lbl_contact->setCursor(Qt::PointingHandCursor);

    ui.cb_groups = new QComboBox(ui.pnl_contact);
    ui.cb_groups->setObjectName(QStringLiteral("cb_groups"));
    ui.cb_groups->setGeometry(6, 30, 170, 24);
    ui.cb_groups->setToolTip(QStringLiteral("Choose the group of contacts to browse"));
    // The activated signal comes from a choice by the user, not from an index set in code, so
    // selecting an entry from the program does not call GroupChosen.
    connect(ui.cb_groups, &QComboBox::activated, this, &TFrmMainForm::GroupChosen);

    ui.bb_previous = new QPushButton(QStringLiteral("\u25C0"), ui.pnl_contact);
    ui.bb_previous->setObjectName(QStringLiteral("bb_previous"));
    ui.bb_previous->setGeometry(182, 30, 36, 24);
    // Uses pressed and released instead of clicked, because stepping has to begin while the button
    // is down and stop when it is let go.
    connect(ui.bb_previous, &QPushButton::pressed, this, [this] { StepPressed(-1); });
    connect(ui.bb_previous, &QPushButton::released, this, &TFrmMainForm::StepReleased);

    ui.bb_next = new QPushButton(QStringLiteral("\u25B6"), ui.pnl_contact);
    ui.bb_next->setObjectName(QStringLiteral("bb_next"));
    ui.bb_next->setGeometry(222, 30, 36, 24);
    connect(ui.bb_next, &QPushButton::pressed, this, [this] { StepPressed(1); });
    connect(ui.bb_next, &QPushButton::released, this, &TFrmMainForm::StepReleased);

    ui.bb_add = new QPushButton(QStringLiteral("  New"), ui.pnl_contact);
    ui.bb_add->setObjectName(QStringLiteral("bb_add"));
    ui.bb_add->setGeometry(264, 30, 64, 24);
    ui.bb_edit = new QPushButton(QStringLiteral("  Edit"), ui.pnl_contact);
    ui.bb_edit->setObjectName(QStringLiteral("bb_edit"));
    ui.bb_edit->setGeometry(332, 30, 64, 24);

    auto makeSelector = [this](const char *name, const QString &caption, int x, int w) {
        auto *b = new QPushButton(caption, ui.pnl_contact);
        b->setObjectName(QLatin1String(name));
        // All three look like buttons; the chosen one shows pressed.
        b->setCheckable(true);
        b->setGeometry(x, 56, w, 22);
        return b;
    };
    ui.bb_home = makeSelector("bb_home", QStringLiteral("Home"), 6, 70);
    ui.bb_work1 = makeSelector("bb_work1", QStringLiteral("Work 1"), 80, 120);
    ui.bb_work2 = makeSelector("bb_work2", QStringLiteral("Work 2"), 204, 120);
    // A click on a checkable button flips its state before clicked is emitted. AddressClicked sets
    // all three states again, so a second click on the chosen button leaves it pressed instead of
    // releasing it.
    connect(ui.bb_home, &QPushButton::clicked, this, [this] { AddressClicked(0); });
    connect(ui.bb_work1, &QPushButton::clicked, this, [this] { AddressClicked(1); });
    connect(ui.bb_work2, &QPushButton::clicked, this, [this] { AddressClicked(2); });

    ui.Viewer = new QTextBrowser(ui.pnl_contact);
    ui.Viewer->setObjectName(QStringLiteral("Viewer"));
    // Room for six lines (a couple's name and a five-line address) without a scroll bar.
    ui.Viewer->setGeometry(6, 80, 390, 88);
    QFont viewerFont = ui.Viewer->font();
    viewerFont.setPointSize(8);
    ui.Viewer->setFont(viewerFont);
    ui.Viewer->document()->setDocumentMargin(2);
    // With link following off, a click on a link only emits anchorClicked. The viewer keeps
    // showing the address, and the link goes to Ui().openUrl.
    ui.Viewer->setOpenLinks(false);
    ui.Viewer->setOpenExternalLinks(false);
    ui.Viewer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.Viewer, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { Ui().openUrl(url); });
    connect(ui.Viewer, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(ui.Viewer);
        QAction *copy = menu.addAction(QStringLiteral("Copy to Clipboard"));
        copy->setObjectName(QStringLiteral("CopytoClipboard1"));
        // The position arrives in viewport coordinates, as for any scroll area, so the viewport
        // maps it. exec returns null when the menu is dismissed, and then nothing is copied.
        if (menu.exec(ui.Viewer->viewport()->mapToGlobal(pos)) == copy)
            CopyViewer();
    });

    ui.lbl_Sponsor = new ClickLabel(ui.pnl_contact);
    ui.lbl_Sponsor->setObjectName(QStringLiteral("lbl_Sponsor"));
    ui.lbl_Sponsor->setGeometry(6, 169, 390, 18);
    ui.lbl_Sponsor->setTextFormat(Qt::PlainText);
    ui.lbl_Sponsor->setCursor(Qt::PointingHandCursor);
    ui.lbl_Sponsor->setStyleSheet(QStringLiteral("QLabel { color: navy; text-decoration: underline; }"));
    connect(ui.lbl_Sponsor, &ClickLabel::clicked, this, &TFrmMainForm::SponsorClicked);
    return ui.pnl_contact;
}

QWidget *TFrmMainForm::BuildRightPane()
{
    ui.pnl_persistent = new QWidget(this);
    ui.pnl_persistent->setObjectName(QStringLiteral("pnl_persistent"));
    ui.pnl_persistent->setAutoFillBackground(true);
    QPalette pal = ui.pnl_persistent->palette();
    // Child widgets inherit the main window's palette, so without its own colour the pane would
    // take on the window's yellow. The application palette still holds the ordinary button colour.
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    ui.pnl_persistent->setPalette(pal);
    auto *layout = new QVBoxLayout(ui.pnl_persistent);
    layout->setContentsMargins(0, 4, 0, 0);

    ui.PageControlPersistent = new QTabWidget(ui.pnl_persistent);
    ui.PageControlPersistent->setObjectName(QStringLiteral("PageControlPersistent"));
    layout->addWidget(ui.PageControlPersistent);
    auto addTab = [this](const char *name, const char *caption) {
        return addPage(ui.PageControlPersistent, name, caption);
    };
    ui.TS_Reminders = addTab("TS_Reminders", "Reminders");
    ui.TS_Tickle = addTab("TS_Tickle", "Tickle");
    ui.ts_daily = addTab("ts_daily", "Daily Goals");
    ui.ts_weekly = addTab("ts_weekly", "Weekly Summary");
    ui.ts_goals = addTab("ts_goals", "Goals");

    // Reminders: the memo above the build-message panel; the memo ends 4 pixels above the
    // panel, or fills the tab while the panel is hidden.
    auto *rem = new QVBoxLayout(ui.TS_Reminders);
    rem->setContentsMargins(4, 4, 4, 4);
    rem->setSpacing(4);
    ui.Memo_reminders = new QPlainTextEdit(ui.TS_Reminders);
    ui.Memo_reminders->setObjectName(QStringLiteral("Memo_reminders"));
    ui.Memo_reminders->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rem->addWidget(ui.Memo_reminders, 1);

    ui.pnl_buildMsg = new QFrame(ui.TS_Reminders);
    ui.pnl_buildMsg->setObjectName(QStringLiteral("pnl_buildMsg"));
    ui.pnl_buildMsg->setFrameShape(QFrame::StyledPanel);
    // Room for the whole build message (three lines, the last one wrapping in the pane's
    // width) without a scroll bar.
    ui.pnl_buildMsg->setFixedHeight(QFontMetrics(font()).lineSpacing() * 5 + 20);
    auto *msgLayout = new QHBoxLayout(ui.pnl_buildMsg);
    msgLayout->setContentsMargins(2, 2, 2, 2);
    ui.memo_buildMsg = new QPlainTextEdit(ui.pnl_buildMsg);
    ui.memo_buildMsg->setObjectName(QStringLiteral("memo_buildMsg"));
    ui.memo_buildMsg->setReadOnly(true);
    msgLayout->addWidget(ui.memo_buildMsg, 1);
    ui.lbl_hideBuildMsg = new ClickLabel(QStringLiteral("X"), ui.pnl_buildMsg);
    // The object name differs from the member name: a search by object name has to use
    // pnl_hideBuildMsg.
    ui.lbl_hideBuildMsg->setObjectName(QStringLiteral("pnl_hideBuildMsg"));
    ui.lbl_hideBuildMsg->setToolTip(QStringLiteral("Hide update messages?"));
    ui.lbl_hideBuildMsg->setCursor(Qt::PointingHandCursor);
    ui.lbl_hideBuildMsg->setAlignment(Qt::AlignCenter);
    ui.lbl_hideBuildMsg->setFixedSize(16, 16);
    ui.lbl_hideBuildMsg->setFrameShape(QFrame::Box);
    msgLayout->addWidget(ui.lbl_hideBuildMsg, 0, Qt::AlignTop | Qt::AlignRight);
    // The panel is hidden even when Prefs is null. The stored Yes is read by FormCreate at the
    // next start; a changed build shows the panel again for that run without resetting the
    // preference.
    connect(ui.lbl_hideBuildMsg, &ClickLabel::clicked, this, [this] {
        SetBuildMessageHidden(true);
        if (Prefs)
            Prefs->Set(QStringLiteral("HideBldMsg"), QStringLiteral("Yes"));
    });
    rem->addWidget(ui.pnl_buildMsg);
    return ui.pnl_persistent;
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

bool TFrmMainForm::FormCreate(const QString &programPath)
{
    // Set before InitGlobals can fail, because FormDestroy does nothing while it is false and the
    // globals of a failed start would not be freed.
    m_created = true;
    // Each early return in this method sets Closing along with returning false. FormDestroy then
    // skips the automatic backup, and FormActivate leaves the views alone.
    if (!InitGlobals(this, programPath, m_dm, m_prefs)) {
        Closing = true;
        return false;
    }
    try {
        CreateLetters();
    } catch (...) {
        // A failure while building the letter bar leaves it incomplete but usable.
    }
    ui.PageControlContact->setCurrentWidget(ui.TS_Activities);
    ui.PageControlPersistent->setCurrentWidget(ui.TS_Reminders);
    // Must follow InitGlobals, since it dereferences Prefs, and must precede the preference checks
    // below, since it reads the stored settings.
    LoadIniFile();
    // The window starts in normal mode, so one toggle reaches the large one. When the toggle is
    // refused, as on a screen 600 pixels high, the preference keeps its Yes for a later start.
    if (Prefs->IsYes(QStringLiteral("LargeScreen")))
        ToggleLargeScreen();

    try {
        // The contact count replaces the first-run flag just read from the ini file. The safety
        // backup is tried first, and the wizard opens only when nothing was restored.
        FirstRun = dm->CountContacts() == 0;
        if (FirstRun && RestoreSafetyBackup(this)) {
            FirstRun = false;  // refilled from the safety backup that an update left behind
        } else if (FirstRun) {
            FreeSplash();
            TFrmFirstTimeWizard wizard(m_dm, m_prefs, this);
            if (wizard.exec() != QDialog::Accepted) {
                Closing = true;
                return false;
            }
        }
        // Checked on every path, because a restored backup or an accepted wizard does not by
        // itself prove that there is a contact, and the title needs contact 1.
        if (dm->CountContacts() == 0) {
            FreeSplash();
            Ui().message(QStringLiteral("Something is wrong, no data was found"));
            Closing = true;
            return false;
        }

        // With the first name Ann in contact 1, the title becomes "Ann's Vantorel".
        setWindowTitle(dm->GetFirstName(1) + QStringLiteral("'s Vantorel"));
        // Done before the first group is loaded, so that the optional tabs and the sponsor line
        // are already shown or hidden when the first contact appears.
        ApplyPreferenceEffects();

        // The selector needs its entries before one can be selected, and selecting does not load
        // anything through GroupChosen, so LoadGroup is called explicitly at the end.
        RefreshGroupList();
        CurrentGroupId = 0;
        SelectGroupEntry(0);
        LoadGroup();

        SetBuildMessageHidden(Prefs->IsYes(QStringLiteral("HideBldMsg")));
        ui.memo_buildMsg->setPlainText(QString(BuildMessage).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        ui.memo_buildMsg->moveCursor(QTextCursor::Start);

        // Any difference counts, so a return to an older build runs this block as well.
        if (FileVersion != LastBuild) {
            // A new build runs for the first time: tell the user what changed and bring the
            // seed rows up to date.
            SetBuildMessageHidden(false);
            dm->SeedDeadlineStatus();
            dm->SeedIndicators();
            dm->SeedTickleTypes();
            dm->ShiftTickleTypes();
        }
        dm->PurgeFinishedDeadlines();
    } catch (const DbError &e) {
        FreeSplash();
        Ui().error(e.text());
        Closing = true;
        return false;
    }
    ReportAutoBackupFailure();
    // Set only after the seeding has succeeded. After a DbError LastBuild keeps its old value, and
    // that is the value SaveIniFile puts into its state.
    LastBuild = FileVersion;
    TraceFlow(QStringLiteral("leaving FormCreate"));
    return true;
}

void TFrmMainForm::FormDestroy()
{
    if (m_destroyed || !m_created)
        return;
    // Set before the other steps, because the automatic save, SaveIniIfLoaded and the delayed
    // editor preparation test it and must refuse from here on.
    m_destroyed = true;
    m_repeatTimer.stop();
    ContactList.clear();
    // When the start-up stopped before the ini file was read, the file is left untouched so
    // that its reminders, history and preferences are not lost.
    if (m_iniAutoSave)
        m_iniAutoSave->stop();
    // The preferences outlive the window, and the handler captures the window, so a change made
    // later would otherwise call into a destroyed object.
    if (Prefs)
        Prefs->onChange = nullptr;
    if (m_iniLoaded)
        SaveIniFile();
    // Closing is set when the start-up failed or was cancelled, and no backup is made of such a
    // run.
    if (!Closing)
        AutoBackupAtClose();
    // Comes after the save, which still reads Prefs, and after the backup.
    FreeGlobals();
}

// The window object can live on after it is closed, so later events may find the data freed;
// FormActivate and paintEvent test for that.
void TFrmMainForm::closeEvent(QCloseEvent *event)
{
    FormDestroy();
    event->accept();
}

void TFrmMainForm::showEvent(QShowEvent *event)
{
    FreeSplash();
    // The window opens centred on the screen, as it is placed after a change of mode.
    if (!m_placed) {
        // Centring happens once, so a window that is hidden and shown again stays where the user
        // moved it.
        m_placed = true;
        CentreWindow(this);
    }
    QMainWindow::showEvent(event);
}

void TFrmMainForm::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // Once the window has first been painted, the next idle moment builds the contact
    // editor, so that its first opening does not pay for it; the first paint never waits.
    if (!m_editorPrepared) {
        // Set when the work is queued, not when it is done, so further paints before the timer
        // fires do not queue it again.
        m_editorPrepared = true;
        QTimer::singleShot(0, this, [this] {
            // Tested when the timer fires, since the window may have been closed in between. If
            // the test fails, the preparation is not tried again.
            if (dm && m_created && !m_destroyed && !Closing)
                PrepareEditRecordForm(m_dm, m_prefs, this);
        });
    }
}

void TFrmMainForm::changeEvent(QEvent *event)
{
    // The same event also reports the loss of activation, which isActiveWindow filters out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    if (event->type() == QEvent::WindowStateChange && !m_stateGuard) {
        // The window is never maximised by the system: maximising (the button, a double
        // click on the caption) toggles the program's own two sizes instead.
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        const Qt::WindowStates now = windowState();
        const Qt::WindowStates maximised = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (now & maximised) {
            TraceDetail(QStringLiteral("SysCommand MAX ") + num(0xF030));
            // setWindowState sends a WindowStateChange of its own, and the guard keeps that one
            // from being handled as an action of the user.
            m_stateGuard = true;
            setWindowState(now & ~maximised);
            m_stateGuard = false;
            // Maximising twice therefore goes from 774 x 545 to 925 x 700 and back again.
            ToggleLargeScreen();
        } else if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized)) {
            TraceDetail(QStringLiteral("SysCommand MIN ") + num(0xF020));
        } else if (before & Qt::WindowMinimized) {
            TraceDetail(QStringLiteral("SysCommand ") + num(0xF120));
        }
    }
    QMainWindow::changeEvent(event);
}

void TFrmMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Dragging an edge never changes the size: the window returns to the size of its mode.
    const QSize wanted = m_large ? kLargeSize : kNormalSize;
    // The correction waits for the event loop, so it does not resize from inside a resize event. A
    // drag in normal mode to 800 x 560 queues a return to 774 x 545. The queued code reads the
    // mode and size afresh, because a toggle or an earlier correction may have settled them
    // already.
    if (!m_resizing && event->size() != wanted && !(windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, this, [this] {
            const QSize mode = m_large ? kLargeSize : kNormalSize;
            if (size() != mode && !(windowState() & Qt::WindowMinimized)) {
                m_resizing = true;
                resize(mode);
                m_resizing = false;
            }
        });
}

void TFrmMainForm::ToggleLargeScreen()
{
    const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen the rectangle is empty and its height is 0, so going large is refused
    // while going back to normal is still allowed.
    const QRect area = scr ? scr->geometry() : QRect();
    if (LargeFonts || (!m_large && area.height() < kLargeSize.height()))
        return;
    // Flipped before the resize, so that resizeEvent already takes the new size as the wanted one
    // and does not queue a return to the old size.
    m_large = !m_large;
    if (Prefs)
        Prefs->Set(QStringLiteral("LargeScreen"), m_large ? QStringLiteral("Yes") : QStringLiteral("No"));
    m_resizing = true;
    resize(m_large ? kLargeSize : kNormalSize);
    m_resizing = false;
    // The screen's own origin is added so that the window stays on its current monitor. On a 1920
    // x 1080 screen at the origin, the large window lands at x = 995 / 2 = 497 and y = 380 / 2 =
    // 190.
    if (scr)
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    // The calendars, goal panels and grids of the views lay themselves out for the new size.
    for (MainView *v : m_views)
        v->largeScreenChanged(m_large);
}

void TFrmMainForm::FormActivate()
{
    TraceFlow(QStringLiteral("Form Activate"));
    if (Closing)
        return;
    FreeSplash();
    // An activation can arrive before FormCreate or after FormDestroy, so the views are told only
    // while dm is set.
    if (!dm)
        return;
    for (MainView *v : m_views)
        v->windowActivated();
}

void TFrmMainForm::LoadIniFile()
{
    const IniState state = LoadIniState(ConfigFolder() + QStringLiteral("vrn.ini"), *Prefs);
    FirstRun = state.firstRun;
    LastBuild = state.lastBuild;
    // Filled before textChanged is connected below, so that loading the text does not count as
    // typing and start a save.
    ui.Memo_reminders->setPlainText(state.reminders.join(QLatin1Char('\n')));
    History = state.history;
    m_iniLoaded = true;
    RebuildHistoryMenu();
    if (!m_iniAutoSave) {
        // A save while the user works says nothing when it fails (a box at every change
        // would stop the work); the trace has it, and the save at the end reports it.
        m_iniAutoSave = new TIniAutoSave(
            [this] {
                // These conditions are tested when the save is due, not when it was requested,
                // since the shut-down may have begun in the meantime.
                if (m_iniLoaded && !m_destroyed && Prefs)
                    SaveIniFile(false);
            },
            this);
        connect(ui.Memo_reminders, &QPlainTextEdit::textChanged, m_iniAutoSave, &TIniAutoSave::afterTyping);
    }
    // Installed after the ini file has been read, so that filling the preferences from it does not
    // request a save of the same file.
    Prefs->onChange = [this] { m_iniAutoSave->soon(); };
}

void TFrmMainForm::SaveIniFile(bool reportFailure)
{
    IniState state;
    state.firstRun = FirstRun;
    state.lastBuild = LastBuild;
    const QString text = ui.Memo_reminders->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is stored as no lines at
    // all. Blank lines inside the text are kept: "a", an empty line and "b" give three entries,
    // which LoadIniFile joins back to the same text.
    state.reminders = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    state.history = History;
    if (SaveIniState(ConfigFolder() + QStringLiteral("vrn.ini"), state, FileVersion, *Prefs, {}))
        return;
    // Traced in either case; the message box appears only when the caller asked for a report.
    TraceFlow(QStringLiteral("vrn.ini could not be written"));
    if (reportFailure)
        Ui().error(QStringLiteral("The settings file \"vrn.ini\" could not be written."));
}

void TFrmMainForm::SaveIniIfLoaded()
{
    // Once m_destroyed is set, FormDestroy has taken over the saving, and the globals may already
    // be freed.
    if (m_iniLoaded && !m_destroyed && Prefs)
        SaveIniFile();
}

void TFrmMainForm::ApplyPreferenceEffects()
{
    // Tabs are hidden, not removed, so each page keeps its view and its place in the order. The
    // index is looked up from the page, so reordering the tabs does not break this.
    ui.PageControlContact->setTabVisible(ui.PageControlContact->indexOf(ui.TS_Transactions),
                                         Prefs->IsYes(QStringLiteral("UseInvoices")));
    const bool network = Prefs->IsYes(QStringLiteral("UseNetwork"));
    ui.PageControlContact->setTabVisible(ui.PageControlContact->indexOf(ui.TS_Downline), network);
    ui.lbl_Sponsor->setVisible(network);
    // The views are told last, when the tabs and the sponsor line already match the preferences.
    for (MainView *v : m_views)
        v->preferencesChanged();
}

// Changes only what is on screen. A caller that wants the choice remembered has to store
// HideBldMsg itself, as the "X" does.
void TFrmMainForm::SetBuildMessageHidden(bool hide) { ui.pnl_buildMsg->setVisible(!hide); }

// ---------------------------------------------------------------------------------------
// Address panel

void TFrmMainForm::SelectAddressButton(int which)
{
    // setChecked does not emit clicked, so this does not lead back into AddressClicked. A value
    // outside 0 to 2 leaves all three buttons released.
    ui.bb_home->setChecked(which == 0);
    ui.bb_work1->setChecked(which == 1);
    ui.bb_work2->setChecked(which == 2);
}

void TFrmMainForm::AddressClicked(int which)
{
    // The buttons and the viewer are drawn once, when the panel that holds them is unfrozen:
    // freezing the whole window would draw all of it again.
    ui.pnl_contact->setUpdatesEnabled(false);
    SelectAddressButton(which);
    QStringList lines;
    if (which == 0)
        dm->GetHomeHtml(CurrentContactId, lines);
    else if (which == 1)
        dm->GetWork1Html(CurrentContactId, lines);
    else
        dm->GetWork2Html(CurrentContactId, lines);
    ShowHtml(lines);
    ui.pnl_contact->setUpdatesEnabled(true);
}

// The newline between the lines is ordinary white space in HTML, so a visible line break has to
// come from tags in the lines themselves.
void TFrmMainForm::ShowHtml(const QStringList &lines) { ui.Viewer->setHtml(lines.join(QLatin1Char('\n'))); }

void TFrmMainForm::CopyViewer()
{
    QTextCursor cursor = ui.Viewer->textCursor();
    // Without a selection the whole text is copied. The selection is converted through its
    // fragment because selectedText would put Unicode paragraph separators where line breaks
    // belong.
    const QString text = cursor.hasSelection() ? cursor.selection().toPlainText() : ui.Viewer->toPlainText();
    QApplication::clipboard()->setText(text);
    cursor.clearSelection();
    // textCursor returned a copy, so the cleared selection shows in the viewer only after the
    // cursor is set back.
    ui.Viewer->setTextCursor(cursor);
}

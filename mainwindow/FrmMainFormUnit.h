#pragma once
// The main window: the contact browser. It always shows one current contact of the
// current group and lets the user move by letter, group, previous/next (repeating while
// held), history and the sponsor link.
#include "mainwindow/ContactBrowser.h"
#include "data/DataModuleUnit.h"
#include "app/MainView.h"
#include "app/Navigation.h"
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <array>

class QAction;
class TIniAutoSave;
class TPrefs;
class QComboBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QWidget;

// A label that reports clicks (letters of the letter bar, the sponsor link, the name).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    int number = 0;  // 1 for A ... 26 for Z in the letter bar

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class TFrmMainForm : public QMainWindow, public INavigation {
    Q_OBJECT
public:
    // data and prefs outlive the window; FormCreate connects and fills them.
    TFrmMainForm(Tdm &data, TPrefs &prefs, QWidget *parent = nullptr);
    ~TFrmMainForm() override;

    // Start-up inside the window's creation; programPath is the program file, whose folder
    // holds "vrn.ini" and "data/". Returns false when the program must end (Closing set).
    bool FormCreate(const QString &programPath);
    // Shut-down: saves the ini file and frees the data module (once).
    void FormDestroy();
    // Saves the ini file (reminders, history, preferences) when the start-up has read it
    // and the shut-down has not run yet: for the session manager's save request at
    // log-out and for the end of the application, which may not reach FormDestroy.
    void SaveIniIfLoaded();

    // Navigation.
    int currentContactId() const override { return CurrentContactId; }
    int currentGroupId() const override { return CurrentGroupId; }
    void LoadContact(bool force) override;
    void LoadGroup() override;
    void GoToContact(int id) override;
    void RefreshGroupList() override;
    void CreateLetters();

    void SetBuildMessageHidden(bool hide);
    // Switches between the normal (774 x 545) and the large-screen (925 x 700) size; refused
    // with large fonts, and towards large on a screen less than 700 pixels high.
    void ToggleLargeScreen();
    bool isLargeScreen() const { return m_large; }
    void ApplyPreferenceEffects();

    int CurrentContactId = 0;
    int CurrentGroupId = 0;
    std::array<int, 10> History{};
    const ContactBrowser &contactList() const { return ContactList; }  // the current group in name order
    int contactIndex() const { return ContactIndex; }                  // the current contact's position in it

    // The views placed by ComposeViews, in the order they are told of events.
    const QVector<MainView *> &views() const { return m_views; }

    QTimer *repeatTimer() { return &m_repeatTimer; }
    int repeatInterval() const { return m_repeatInterval; }
    int highlightedLetter() const { return m_highlighted; }  // 0 none, 1..26
    int shownContact() const { return m_shownContact; }

    // Previous/next as the mouse drives them (public so tests can press and release).
    void StepPressed(int direction);  // +1 next, -1 previous
    void StepReleased();
    void LetterClicked(int number);  // 1 = A
    void GroupChosen(int index);     // the selector's entry index
    void HistoryClicked(int slot);   // 0 ... 9
    void SponsorClicked();
    void AddressClicked(int which);  // 0 home, 1 work 1, 2 work 2
    void RepeatTick();               // one tick of the repeat timer

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The controls and menu items, found by their object names from outside.
    struct Widgets {
        QWidget *pnl_letters = nullptr;
        QVector<ClickLabel *> Letters;  // Lbl_A ... Lbl_Z
        QWidget *pnl_contact = nullptr;
        ClickLabel *lbl_contact = nullptr;
        QComboBox *cb_groups = nullptr;
        QPushButton *bb_previous = nullptr, *bb_next = nullptr, *bb_add = nullptr, *bb_edit = nullptr;
        QPushButton *bb_home = nullptr, *bb_work1 = nullptr, *bb_work2 = nullptr;
        QTextBrowser *Viewer = nullptr;
        ClickLabel *lbl_Sponsor = nullptr;
        QTabWidget *PageControlContact = nullptr;
        QWidget *TS_Activities = nullptr, *TS_Groups = nullptr, *TS_Transactions = nullptr, *TS_Notes = nullptr,
                *TS_Personal = nullptr, *TS_Downline = nullptr;
        QWidget *pnl_persistent = nullptr;
        QTabWidget *PageControlPersistent = nullptr;
        QWidget *TS_Reminders = nullptr, *TS_Tickle = nullptr, *ts_daily = nullptr, *ts_weekly = nullptr,
                *ts_goals = nullptr;
        QPlainTextEdit *Memo_reminders = nullptr;
        QFrame *pnl_buildMsg = nullptr;
        QPlainTextEdit *memo_buildMsg = nullptr;
        ClickLabel *lbl_hideBuildMsg = nullptr;  // the "X"
        std::array<QAction *, 10> MHistory{};
        // The menu bar, in its order. An item whose window does not exist yet stays hidden.
        QAction *MBackup = nullptr, *MRestore = nullptr, *MImport = nullptr, *MPreferences = nullptr, *MExit = nullptr;
        QAction *MGoalWizard = nullptr;
        QAction *MGroupManagement = nullptr;
        QAction *MSearchContact = nullptr, *MSearchTransaction = nullptr;
        QAction *MSalesMentor = nullptr;
        QAction *MAbout = nullptr, *MCheckUpdates = nullptr, *MVantorelHelp = nullptr, *MFeedback = nullptr,
                *MSupport = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;
    TPrefs &m_prefs;
    void BuildUi();
    void BuildMenus();
    // Creates the feature views (tabs, panes) into their pages and wires the menu items to
    // the feature windows (MainWindowViews.cpp).
    void ComposeViews();
    void ConnectMenus();
    // Places view as the only content of page and registers it when it is a MainView.
    void AddView(QWidget *page, QWidget *view);
    QVector<MainView *> m_views;
    QWidget *BuildContactPanel();
    QWidget *BuildRightPane();
    void FormActivate();
    void UpdateHistory();
    void RebuildHistoryMenu();
    void HighlightLetter(const QString &name);
    void ShowNameOnly();
    // Moves to the next (+1) or previous (-1) contact showing only its name; false at the
    // end of the group.
    bool Step(int direction);
    void PlaceCurrentContact();
    void SelectGroupEntry(int groupId);
    void ShowHtml(const QStringList &lines);
    void SelectAddressButton(int which);
    void LoadIniFile();
    void SaveIniFile(bool reportFailure = true);
    void CopyViewer();

    ContactBrowser::Place m_place;  // the current contact's place in ContactList
    ContactBrowser ContactList;
    ContactPosition ContactIndex{ContactList, m_place};
    std::array<int, 26> LetterCounts{};
    int m_lastLoaded = -1;
    int m_shownContact = 0;
    QDateTime m_lastLoadTime;
    int m_highlighted = 0;
    QTimer m_repeatTimer;
    int m_repeatInterval = 500;
    int m_repeatDirection = 1;
    bool m_iniLoaded = false;
    TIniAutoSave *m_iniAutoSave = nullptr;  // from the ini file's reading on
    bool m_destroyed = false;
    bool m_created = false;
    bool m_large = false;           // large-screen mode
    bool m_resizing = false;        // the program itself is changing the size
    bool m_placed = false;          // centred on the screen at the first showing
    bool m_editorPrepared = false;  // the contact editor's build is under way or done
    bool m_stateGuard = false;      // undoing a maximise
};

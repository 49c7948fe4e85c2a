/*
 * Declares two widgets that follow the main window through MainView. contactChanged stores the
 * contact, the load methods read it, and clicks in the grids set the selection that the edit
 * methods act on. The data module, the page control and the page are referred to, not owned, and
 * must stay alive while the tabs use them.
 */
#pragma once
// The contact's " Activities " tab (last and next contact, open activities and those
// completed today) and " Notes " tab (priority notes and account notes with their
// attachments). Both follow the main window's current contact.
#include "app/MainView.h"
#include <QWidget>

class Tdm;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TAdvGrid;

class TActivitiesTab : public QWidget, public MainView {
    Q_OBJECT
public:
    // pages is the contact page control, page the tab this view fills.
    TActivitiesTab(Tdm &data, QTabWidget *pages, QWidget *page, QWidget *parent = nullptr);
    ~TActivitiesTab() override;

    void RefreshContactActivity();
    void LoadActivityGrid();
    int contactId() const { return m_contact; }
    int selectedActivity() const { return m_selected; }

    void contactChanged(int contactId, bool force) override;

private:
    Tdm &m_dm;
    struct Widgets {
        QLabel *lbl_lastcontact = nullptr;
        QLabel *lbl_nextcontact = nullptr;
        QPushButton *bb_newActivity = nullptr;
        QPushButton *bb_EditActivity = nullptr;
        TAdvGrid *sg_Activity = nullptr;
    };
    Widgets ui;

    QTabWidget *m_pages;
    QWidget *m_page;
    // 0 means that no contact is shown; nothing can then be scheduled.
    int m_contact = 0;
    // The identifier from the row clicked last, 0 for none; each successful load of the grid sets
    // it back to 0.
    int m_selected = 0;
    // Has a meaning only while m_selected is not 0, and decides which editor opens.
    bool m_selectedCompleted = false;
    void Select(int row);
    void CellClicked(int col, int row);
    void CellDoubleClicked(int col, int row);
    void EditSelected();
    void ScheduleClicked();
};

class TNotesTab : public QWidget, public MainView {
    Q_OBJECT
public:
    TNotesTab(Tdm &data, QTabWidget *pages, QWidget *page, QWidget *parent = nullptr);
    ~TNotesTab() override;

    void LoadNotes();
    void OpenSelectedNote();
    int selectedNote() const { return m_selected; }
    bool openAttachment() const { return m_openAttachment; }

    void contactChanged(int contactId, bool force) override;

private:
    Tdm &m_dm;
    struct Widgets {
        QPushButton *bb_addPriorityNote = nullptr;
        QPushButton *bb_EditPriorityNote = nullptr;
        QPushButton *bb_AddNote = nullptr;
        QPushButton *BB_EditNote = nullptr;
        TAdvGrid *sg_PriorityNotes = nullptr;
        TAdvGrid *sg_notes = nullptr;
        QSplitter *splitter = nullptr;
    };
    Widgets ui;

    QTabWidget *m_pages;
    QWidget *m_page;
    int m_contact = 0;
    // One selection serves both grids, so clicking a note in either replaces it.
    int m_selected = 0;
    // Set by a click on a paperclip; the selected note's file then opens instead of its editor.
    bool m_openAttachment = false;
    bool IsShowing() const;
    void NewNote(bool priority);
    void CellClicked(TAdvGrid *grid, int col, int row);
};

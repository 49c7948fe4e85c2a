#pragma once
// Refresh routines of the activity views, for the rest of the program: the contact
// editor, for instance, refreshes the tickler after deleting a contact. Each does nothing
// when its view does not exist.

// Reloads the tickler grid when the Tickle tab is the active tab.
void RefreshTickleGrid();
// Reloads the deadlines list when the Tickle tab is the active tab.
void RefreshDeadlines();
// Reloads the current contact's last and next contact texts and activity grid.
void RefreshContactActivity();
// Reloads the current contact's priority notes and account notes.
void LoadNotes();

class TTicklePane;
class TActivitiesTab;
class TNotesTab;
class QWidget;
// The views register themselves when created.
void setTickler(TTicklePane *pane);
void setActivitiesTab(TActivitiesTab *tab);
void setNotesTab(TNotesTab *tab);

// Shows the page of the main window's contact page control with that object name
// ("TS_Activities", "TS_Notes") when it exists. from is any widget of the window.
void ShowContactPage(QWidget *from, const char *pageName);

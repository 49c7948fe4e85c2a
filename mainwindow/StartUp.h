#pragma once
#include <QString>

class QWidget;
class TFrmMainForm;

// The program's entry: single-instance check, splash, main window, message loop.
int VrnMain(int argc, char **argv);

// The installation's database: "data/five.add" in the program's folder. The lock against
// a second copy lies in its folder.
QString DatabaseFile(const QString &programFolder);

// Fills the application state, creates Prefs and dm and connects to "data/five.add" in the
// program's folder. Returns true when the connection is open and the tables are open.
bool InitGlobals(QWidget *mainWindow, const QString &programPath);
// Frees dm (closing the connection) and Prefs.
void FreeGlobals();

// The splash window of the running start-up, or null once it is freed.
void FreeSplash();

// Closes the open modal dialogs, the top one first, as their own Cancel would.
void CloseModalDialogs();
// Ends the running program on a termination request (SIGTERM, log-out): the dialogs are
// cancelled, then every event loop is left, so the callers of those dialogs finish (a
// cancelled new contact takes its group row back) before the main window's shut-down
// frees the database.
void RequestShutDown();
// The ini file is saved when the session manager asks at log-out and when the application
// ends, besides the main window's own shut-down.
void InstallShutDownSaves(TFrmMainForm &mainForm);

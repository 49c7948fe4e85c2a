#pragma once
#include <QString>

class QWidget;
class Tdm;
class TFrmMainForm;
class TPrefs;

// The program's entry: single-instance check, splash, main window, message loop.
int VrnMain(int argc, char **argv);

// Fills the application state, installs prefs and data as Prefs and dm and connects data to
// "data/five.add" in the program's folder. Returns true when the connection is open and the
// tables are open.
bool InitGlobals(QWidget *mainWindow, const QString &programPath, Tdm &data, TPrefs &prefs);
// Closes dm's connection and clears dm and Prefs; the objects stay with their owner.
void FreeGlobals();

// The splash window of the running start-up: shown at once, freed when the main window
// shows or before a message that ends the start-up.
void ShowSplash();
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

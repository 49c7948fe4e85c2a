#pragma once
#include <QString>

class QWidget;

// The program's entry: single-instance check, splash, main window, message loop.
int VrnMain(int argc, char **argv);

// Fills the application state, creates Prefs and dm and connects to "data/five.add" in the
// program's folder. Returns true when the connection is open and the tables are open.
bool InitGlobals(QWidget *mainWindow, const QString &programPath);
// Frees dm (closing the connection) and Prefs.
void FreeGlobals();

// The splash window of the running start-up, or null once it is freed.
void FreeSplash();

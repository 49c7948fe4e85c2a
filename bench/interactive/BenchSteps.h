#pragma once
// The steps that bench_interactive times, each driven through the windows' public
// functions. They are kept in one file so that a change of those functions is mended in
// one place.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Opens the main window on the program folder and prints one line "step<TAB>cpu<TAB>wall"
// (median milliseconds) per step, then "peak<TAB>MB". Start-up is timed by starting
// 'program' with "startup FOLDER T0" in fresh processes. Returns the exit code.
int RunSteps(const QString &folder, const QString &program);

// The start-up of a fresh process, from its exec (processor time) or from 'startNs'
// (CLOCK_REALTIME of the parent just before it started the process) to the first painted
// main window. Prints "cpu<TAB>wall<TAB>peak MB".
int RunStartUp(const QString &folder, qint64 startNs);

// Loads the group "All" through the data module as the contact browser does, `times` times
// over one connection (as a session switches to the group again), and prints the number of
// contacts; for setting beside the sqlite3 shell running GroupQueryForShell(times).
int LoadGroupAll(const QString &folder, int times = 1);
// The very statement LoadGroupAll runs, with the group's id written in, `times` times over,
// one line each, for the shell.
QByteArray GroupQueryForShell(int times = 1);

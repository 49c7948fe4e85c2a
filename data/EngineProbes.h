#pragma once
// Looks into the engine for diagnosis and for the tests that check the program's use of it:
// how much work a statement costs, and a table made unreadable to see how readers fail.
#include <QString>

class Connection;

// Runs one statement on conn and returns the number of the engine's instructions it took,
// its triggers' included; -1 when it fails.
int EngineStatementSteps(const Connection &conn, const QString &sql);

// From now on every read of table (any letter case) on conn is refused by the engine, as
// if the table could not be read; an empty name lifts the refusal. One table at a time for
// the whole process. Throws DbError when the connection is not open.
void RefuseEngineReads(const Connection &conn, const QString &table);

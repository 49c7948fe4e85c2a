#pragma once
// Tests of what the database's triggers keep (counts, sort keys, last purchases) share one
// shape: a table of kinds of write made to a small fixture, and after each write what is kept
// compared with what is made afresh from the rows. This is that shape: the writes every such
// test makes the same way (statements on another connection, a transaction rolled back, a
// backup restored, an import through the import's own connection, every table emptied), the
// data table over the cases, and the checks around one write.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

class DmTest;
class Tdm;
class TdmImport;

// A write made to the test's database: db is its data module, folder the program folder.
// It may use QCOMPARE and QVERIFY; a failure ends the test row.
using Write = std::function<void(Tdm &db, const QString &folder)>;

struct WriteCase {
    const char *name;
    Write write;
};

// Runs one of our own statements on db's connection.
void RunSql(Tdm &db, const char *statement);

// The statements, in order, on db's connection.
Write Statements(const QStringList &statements);
// The statements, in order, on a second connection to the database file, opened for them.
Write OnAnotherConnection(const QStringList &statements);
// The writes of inside, in a transaction that is then rolled back.
Write RolledBack(Write inside);
// A backup script written, the changes made, and the script restored; both must succeed.
Write RestoredAfter(Write changes);
// Every table emptied, as the program empties them.
Write AllTablesEmptied();

// A contact as the import stages it, column -> value; the source ("WAB") is added.
using StagedContact = QMap<QString, QString>;

// Stages the contacts in the program folder's staging file, one section each from "1", and
// imports them through store as the group "Imported", as the wizard runs a run. Returns the
// group's id; a failing run throws as the import does.
int ImportStaged(TdmImport &store, const QString &folder, const QList<StagedContact> &contacts);
// The contacts imported through the import's own connection, and then, when undone, the run
// undone (every contact of it removed).
Write Imported(const QList<StagedContact> &contacts, bool undone);

// One row per case in the current test's data table, named after the case, with the case's
// index in the column "write".
void AddWriteRows(std::span<const WriteCase> cases);

// check() before the write, the write, check() again, then afterwards() (when given): each a
// function of QCOMPARE and QVERIFY. Stops at the first failure.
void CheckAroundWrite(const WriteCase &write, DmTest &t, const std::function<void()> &check,
                      const std::function<void()> &afterwards = {});

#pragma once
// Backup scripts: the whole database written as INSERT statements, and read back.
//
// A script holds, for every row of every user table (in the order of Tdm::TableNames), five
// lines: "INSERT INTO table", "  (col,col,...)", "VALUES", "  (value,value,...);" and an
// empty line, each ended by CR LF; text is UTF-8. Reading accepts only statements of that
// form: values are bound as parameters, never run as SQL text.
//
// No Qt Widgets here: the dialogs that drive these functions live in BackupCommands.
#include <QString>
#include <QStringList>
#include <functional>

class Tdm;

// Progress of a long backup or restore: done out of total (rows when writing, bytes of the
// script when restoring).
using BackupProgress = std::function<void(qint64 done, qint64 total)>;

struct BackupResult {
    bool ok = false;
    QString error;     // why the script could not be written (empty when ok)
    qint64 rows = 0;   // rows written
};

// Writes the script to folder + fileName (folder ends with a path separator), replacing an
// existing file only once the new one is complete: it is written to a temporary file in the
// same folder and renamed. Each table's part goes first to its work file "<table>.bak" in
// workFolder (created when missing; the file of an empty table is deleted). A table that
// cannot be read is skipped and its work file left as it was.
BackupResult WriteBackupScript(Tdm &db, const QString &workFolder, const QString &folder,
                               const QString &fileName, const BackupProgress &progress = {});
// The same with the running program's data module and AppFolder + "backups/" as work folder.
BackupResult WriteBackupScript(const QString &folder, const QString &fileName,
                               const BackupProgress &progress = {});
// The safety copy "newbackup.sql" in the program folder (before an update, for feedback).
BackupResult WriteSafetyBackup(const BackupProgress &progress = {});

// Deletes every row of the backed-up tables (seed tables included) in one transaction, then
// re-derives the identifier counters. Throws DbError; then nothing is deleted.
void ClearAllTables(Tdm &db);

struct RestoreResult {
    int statements = 0;  // complete statements found in the script
    int restored = 0;    // rows inserted
    int failed = 0;      // statements refused (not of the backup form, or rejected by the database)
    bool ok = false;     // the database now holds the script's rows
    QString error;       // a failure that stopped the restore (file unreadable, database error)
};

// Replaces the content of the database by the rows of the script at path, all or nothing.
// The script is first read up to its first restorable row; only when there is one are the
// tables emptied (ClearAllTables) and the rows inserted, inside one transaction, followed
// by the removal of duplicate memberships and the counter resynchronisation. When no row
// could be inserted, or the engine fails on something other than a row, everything is rolled
// back and the database keeps its old content. Each refused statement is counted and traced.
RestoreResult RunBackupScript(Tdm &db, const QString &path, const BackupProgress &progress = {});

// The safety copy in folder, found whatever the letter case of its name; empty when absent.
QString FindSafetyBackup(const QString &folder);

#pragma once
// Backup scripts: the whole database written as INSERT statements, and read back.
//
// A script holds, for every row of every user table (in the order of Tdm::TableNames), five
// lines: "INSERT INTO table", "  (col,col,...)", "VALUES", "  (value,value,...);" and an
// empty line, each ended by CR LF; text is UTF-8. Its last line is the end mark (EndMark.h),
// a comment that counts the rows. Reading accepts only statements of that form: values are
// bound as parameters, never run as SQL text.
//
// No Qt Widgets here: the dialogs that drive these functions live in BackupCommands. The
// writer is ScriptWriter.cpp, the restore ScriptRestore.cpp.
#include <QString>
#include <QStringList>
#include <functional>

class Tdm;

// Progress of a long backup or restore: done out of total (rows when writing, bytes of the
// script when restoring).
using BackupProgress = std::function<void(qint64 done, qint64 total)>;

struct BackupResult {
    bool ok = false;
    QString error;    // why the script could not be written (empty when ok)
    qint64 rows = 0;  // rows written
};

// Writes the script to folder + fileName (folder ends with a path separator), replacing an
// existing file only once the new one is complete: it is written, readable by its owner only,
// to a temporary file in the same folder and renamed. A copy of each table's part is left in
// its work file "<table>.bak" in workFolder (created when missing; the file of an empty table
// is deleted); work files are never read back. A table that cannot be read completely fails
// the whole backup (the error names the table and the engine's reason) and the file at the
// target stays as it was.
BackupResult WriteBackupScript(Tdm &db, const QString &workFolder, const QString &folder, const QString &fileName,
                               const BackupProgress &progress = {});
// The same with the running program's data module and AppFolder + "backups/" as work folder.
BackupResult WriteBackupScript(const QString &folder, const QString &fileName, const BackupProgress &progress = {});
// The safety copy "newbackup.sql" in the program folder (before an update, for feedback).
BackupResult WriteSafetyBackup(const BackupProgress &progress = {});

// Deletes every row of the backed-up tables (seed tables included) in one transaction, then
// re-derives the identifier counters. Throws DbError; then nothing is deleted.
void ClearAllTables(Tdm &db);

struct RestoreResult {
    int statements = 0;       // complete statements found in the script
    int restored = 0;         // rows inserted
    int failed = 0;           // statements refused (not of the backup form, or rejected by the database)
    bool ok = false;          // the database now holds the script's rows
    bool declined = false;    // No to "the script may be incomplete": nothing was changed
    bool undone = false;      // No to "rows were refused": everything was rolled back
    QString error;            // a failure that stopped the restore (file unreadable, database error)
    bool incomplete = false;  // the script may lack rows (no end mark, or one that does not match)
    int contacts = 0;         // contacts the database holds after the restore
    QStringList missing;      // what the script held no row of, in words ("groups", "activities")
};

// What the database holds after a restore, for the user: "Restored " + path for a complete
// script; for an incomplete one, how many contacts came back and what was not in the file.
QString RestoredText(const RestoreResult &result, const QString &path);

// A question to the user (Yes proceeds); the texts say what is at stake.
using RestoreConfirm = std::function<bool(const QString &question)>;

// Replaces the content of the database by the rows of the script at path, all or nothing.
// The script is first read whole without changing anything: when it holds no restorable row,
// nothing happens. When its end mark is missing (an older script, or one cut off) or does not
// match the rows found, confirm is asked before anything is emptied. Then the tables are
// emptied (ClearAllTables) and the rows inserted, inside one transaction; when statements
// were refused, confirm is asked again before the commit. The removal of duplicate
// memberships and the counter resynchronisation follow. A complete script gives back the
// database as it was backed up; after one that may lack rows, the rows the program relies on
// are rebuilt before the commit: group 0 "All" with every contact in it, the owner (contact
// 1) when there are contacts, and the seed rows of the lookup tables.
// The file is read twice; when the second read differs from the first (the file was changed
// meanwhile), everything is rolled back. When no row could be inserted, the
// engine fails on something other than a row, or the user says No, everything is rolled back
// and the database keeps its old content. Each refused statement is counted and traced.
// Without confirm, every question is taken as Yes (the result's counts tell what happened).
RestoreResult RunBackupScript(Tdm &db, const QString &path, const BackupProgress &progress = {},
                              const RestoreConfirm &confirm = {});

// The safety copy in folder, found whatever the letter case of its name; empty when absent.
QString FindSafetyBackup(const QString &folder);

#pragma once
// Automatic backups: when the program closes normally it writes a backup script into
// "backups/auto/" of the program folder, named by date and time, reads it back into a
// scratch database to check that every row is there, and keeps the last ten.
#include <QString>
#include <QStringList>

class Tdm;

struct AutoBackupResult {
    bool ok = false;
    QString file;  // the new backup (removed again when it failed its check)
    QString error;
};

// The folder of the automatic backups, ending with '/'.
QString AutoBackupFolder(const QString &programFolder);
// The automatic backups in the folder, newest first by the moment they were made (the time in
// their names; within one second the plain name came first, then "-2", "-3", ...). Files
// whose names are not of that form are not counted.
QStringList AutoBackupsNewestFirst(const QString &programFolder);
// Writes and checks a new automatic backup of db; the oldest beyond the `keep` newest are
// deleted only after the new one checked out. A failure (a table that cannot be read, a
// backup that does not read back) is traced and recorded for the next start, and leaves the
// kept backups as they were.
AutoBackupResult WriteAutoBackup(Tdm &db, const QString &programFolder, int keep = 10);
// The failure recorded by the last automatic backup, if any; reading it forgets it, so it is
// shown once.
QString TakeAutoBackupFailure(const QString &programFolder);
// True when the folder holds automatic backups.
bool HasAutoBackups(const QString &programFolder);

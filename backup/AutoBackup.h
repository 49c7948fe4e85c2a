#pragma once
// Automatic backups: when the program closes normally it writes a backup script into
// "backups/auto/" of the program folder, named by date and time, reads it back into a
// scratch database to check that every row is there, and keeps the last ten.
#include <QString>

class Tdm;

struct AutoBackupResult {
    bool ok = false;
    QString file;   // the new backup (removed again when it failed its check)
    QString error;
};

// The folder of the automatic backups, ending with '/'.
QString AutoBackupFolder(const QString &programFolder);
// Writes and checks a new automatic backup of db; older ones beyond `keep` are deleted only
// after the new one checked out. A failure is traced and recorded for the next start.
AutoBackupResult WriteAutoBackup(Tdm &db, const QString &programFolder, int keep = 10);
// The failure recorded by the last automatic backup, if any; reading it forgets it, so it is
// shown once.
QString TakeAutoBackupFailure(const QString &programFolder);
// True when the folder holds automatic backups.
bool HasAutoBackups(const QString &programFolder);

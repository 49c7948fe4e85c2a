#pragma once
// What a backup that was killed part way leaves behind, found again and removed: the
// unfinished script under its hidden temporary name beside the target, the work files of the
// tables, and the scratch folder of an automatic backup's check. Only files of our own
// making are touched: our names, owned by the user, regular files (never a link), and none
// that a running backup still holds.
#include <QString>

// Locks the unfinished script a backup is writing (open descriptor fd) for as long as it is
// open, so that no cleaning takes it for a leftover.
void HoldUnfinishedBackup(int fd);

// Removes the unfinished scripts in folder (".vrn-XXXXXX" holding a script's beginning,
// or nothing for over a minute) that no running backup holds. Returns how many it removed.
int RemoveUnfinishedBackups(const QString &folder);

// The template of an automatic backup's scratch folder in tempFolder, and the file in it
// that names the process checking there.
QString ScratchFolderTemplate(const QString &tempFolder);
void MarkScratchFolder(const QString &scratchFolder);
// Removes the scratch folders in tempFolder whose process has ended. Returns how many.
int RemoveStaleScratchFolders(const QString &tempFolder);

// At start-up and before an automatic backup: all of the above for the program folder
// (its safety copy, the automatic backups and the work files) and the temporary folder.
void RemoveBackupLeftovers(const QString &programFolder);

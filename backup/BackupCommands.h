#pragma once
// The backup and restore commands of the main window, the set-up wizard and the start-up:
// dialogs, cursor, progress and messages around the window-free BackupScript.
#include <QString>

class QWidget;

// File > Backup: asks where, writes the script and reports "Backup file created: " + path.
void BackupCommand(QWidget *parent);
// File > Restore: confirms, asks for the file and restores it. True when the database now
// holds the restored rows (the caller then shows group 0); on failure the old content stays.
bool RestoreCommand(QWidget *parent);
// The set-up wizard's Restore button: asks for the file and restores it. True when restored.
bool WizardRestore(QWidget *parent);
// Start-up on an empty database: restores the safety backup "newbackup.sql" of the program
// folder when there is one. True when rows were restored.
bool RestoreSafetyBackup(QWidget *parent);
// Shut-down: the automatic backup (never stops the closing). Start-up: shows, once, the
// failure of the last one, and removes what backups killed part way left behind.
void AutoBackupAtClose();
void ReportAutoBackupFailure();

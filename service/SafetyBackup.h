#pragma once
// The safety backup written before an update starts and before a feedback report is sent:
// the whole database as "newbackup.sql" in the program folder. The backup subsystem
// installs the writer; until it does, no safety backup is made.
#include <QString>
#include <functional>

// Writes the safety backup; returns true when it was written completely.
using SafetyBackupWriter = std::function<bool()>;
void setSafetyBackupWriter(SafetyBackupWriter writer);
bool MakeSafetyBackup();

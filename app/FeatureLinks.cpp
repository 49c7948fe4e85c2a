/*
 * Holds one process-wide pointer per feature link, which its setter replaces and its getter
 * returns as it stands. The pointers are not owned: nothing here deletes an implementation, so it
 * must outlive its use through the link.
 */
#include "app/FeatureLinks.h"

namespace {
IGroupPicker *g_groupPicker = nullptr;
IHelpTopics *g_helpTopics = nullptr;
IImportUndo *g_importUndo = nullptr;
IBackupRestore *g_backupRestore = nullptr;
IUpdateChecks *g_updateChecks = nullptr;
}  // namespace

IGroupPicker *GroupPicker() { return g_groupPicker; }
void setGroupPicker(IGroupPicker *picker) { g_groupPicker = picker; }
IHelpTopics *HelpTopics() { return g_helpTopics; }
void setHelpTopics(IHelpTopics *topics) { g_helpTopics = topics; }
IImportUndo *ImportUndoLink() { return g_importUndo; }
void setImportUndoLink(IImportUndo *undo) { g_importUndo = undo; }
IBackupRestore *BackupRestore() { return g_backupRestore; }
void setBackupRestore(IBackupRestore *restore) { g_backupRestore = restore; }
IUpdateChecks *UpdateChecks() { return g_updateChecks; }
void setUpdateChecks(IUpdateChecks *checks) { g_updateChecks = checks; }

/*
 * Registers the addresses of five feature objects with the link setters, so each object must live
 * as long as its link is used.
 */
#include "mainwindow/FeatureWiring.h"

#include "backup/BackupLinks.h"
#include "contacts/ContactLinks.h"
#include "import/ImportLinks.h"
#include "mentor/MentorLinks.h"
#include "service/ServiceLinks.h"

void WireFeatureLinks()
{
    setGroupPicker(&GroupDialogPicker());
    setHelpTopics(&MentorHelpTopics());
    setImportUndoLink(&ImportRunUndo());
    setBackupRestore(&WizardBackupRestore());
    setUpdateChecks(&WizardUpdateChecks());
}

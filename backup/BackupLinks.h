#pragma once
// The backups' side of the links other features use (installed by the main window).
#include "app/FeatureLinks.h"

// The set-up wizard's restore.
IBackupRestore &WizardBackupRestore();

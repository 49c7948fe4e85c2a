/*
 * Adapts WizardRestore to the IBackupRestore interface through one stateless object.
 */
#include "backup/BackupLinks.h"

#include "backup/BackupCommands.h"

namespace {
class WizardRestoreLink : public IBackupRestore {
public:
    bool restoreFromWizard(QWidget *parent) override { return WizardRestore(parent); }
};
}  // namespace

IBackupRestore &WizardBackupRestore()
{
    // Lives until program exit, so callers may keep the reference.
    static WizardRestoreLink restore;
    return restore;
}

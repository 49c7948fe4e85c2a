#include "service/SafetyBackup.h"

namespace {
SafetyBackupWriter &writer()
{
    static SafetyBackupWriter w;
    return w;
}
}  // namespace

void setSafetyBackupWriter(SafetyBackupWriter w) { writer() = std::move(w); }

bool MakeSafetyBackup() { return writer() ? writer()() : false; }

#include "service/ServiceLinks.h"

#include "app/GlobalsUnit.h"
#include "service/UpdateCheck.h"
#include "service/UpdateCheckLabel.h"

namespace {
class WizardChecks : public IUpdateChecks {
public:
    UpdateCheckDriver *wizardCheck(QLabel *label, QObject *parent) override
    {
        return new UpdateCheckLabel(label, WizardUpdateTexts(), parent);
    }
    bool startUpdater() override { return !PackageManagerUpdates() && StartUpdater(FileVersion); }
};
}  // namespace

IUpdateChecks &WizardUpdateChecks()
{
    static WizardChecks checks;
    return checks;
}

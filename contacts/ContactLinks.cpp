/*
 * Runs the group dialog behind the IGroupPicker interface, building a new one per pick, so dm must
 * be set by then.
 */
#include "contacts/ContactLinks.h"

#include "contacts/FrmEditGroupUnit.h"
#include "data/DataModuleUnit.h"

namespace {
class GroupDialog : public IGroupPicker {
public:
    int pickGroup(QWidget *parent) override
    {
        TFrmEditGroup picker(*dm, parent);
        return picker.PickGroup();
    }
};
}  // namespace

IGroupPicker &GroupDialogPicker()
{
    static GroupDialog dialog;
    return dialog;
}

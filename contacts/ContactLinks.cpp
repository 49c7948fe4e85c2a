#include "contacts/ContactLinks.h"

#include "contacts/FrmEditGroupUnit.h"

namespace {
class GroupDialog : public IGroupPicker {
public:
    int pickGroup(QWidget *parent) override
    {
        TFrmEditGroup picker(parent);
        return picker.PickGroup();
    }
};
}  // namespace

IGroupPicker &GroupDialogPicker()
{
    static GroupDialog dialog;
    return dialog;
}

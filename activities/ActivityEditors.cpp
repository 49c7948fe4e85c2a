#include "activities/ActivityEditors.h"

#include "data/DataModuleUnit.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmEditActionUnit.h"

#include <QComboBox>
#include <QPointer>

namespace {
QPointer<TFrmEditAction> g_editAction;
QPointer<TFrmAddNote> g_addNote;
}  // namespace

void CreateActivityEditors(QWidget *parent)
{
    if (!g_editAction)
        g_editAction = new TFrmEditAction(parent);
    if (!g_addNote)
        g_addNote = new TFrmAddNote(parent);
}

TFrmEditAction *FrmEditAction()
{
    if (!g_editAction)
        g_editAction = new TFrmEditAction(nullptr);
    return g_editAction;
}

TFrmAddNote *FrmAddNote()
{
    if (!g_addNote)
        g_addNote = new TFrmAddNote(nullptr);
    return g_addNote;
}

void FreeActivityEditors()
{
    delete g_editAction.data();
    delete g_addNote.data();
}

void FillTickleTypes(QComboBox *box)
{
    const QSignalBlocker block(box);
    box->clear();
    if (!dm)
        return;
    TableCursor &types = dm->dmTTickleTypes;
    try {
        // Names may have changed since the last use (the goal wizard names types 9 to 11).
        types.refresh();
        for (types.first(); !types.eof(); types.next())
            box->addItem(types.fieldText(QStringLiteral("name")), types.fieldInt(QStringLiteral("id")));
    } catch (const DbError &) {
        // An unreadable list leaves the box empty; the editors then refuse or keep the type.
    }
}

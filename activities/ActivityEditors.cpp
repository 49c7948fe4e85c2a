#include "activities/ActivityEditors.h"

#include "data/DataModuleUnit.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmEditActionUnit.h"

#include <QComboBox>
#include <QPointer>

namespace {
QPointer<TFrmEditAction> g_editAction;
QPointer<TFrmAddNote> g_addNote;
const Tdm *g_editorsOf = nullptr;  // the module the editors were made for

// Drops editors made for another module: they hold its cursors.
void keepEditorsOf(const Tdm &data)
{
    if (g_editorsOf == &data)
        return;
    FreeActivityEditors();
    g_editorsOf = &data;
}
}  // namespace

void CreateActivityEditors(Tdm &data, QWidget *parent)
{
    keepEditorsOf(data);
    if (!g_editAction)
        g_editAction = new TFrmEditAction(data, parent);
    if (!g_addNote)
        g_addNote = new TFrmAddNote(data, parent);
}

TFrmEditAction *FrmEditAction(Tdm &data)
{
    keepEditorsOf(data);
    if (!g_editAction)
        g_editAction = new TFrmEditAction(data, nullptr);
    return g_editAction;
}

TFrmAddNote *FrmAddNote(Tdm &data)
{
    keepEditorsOf(data);
    if (!g_addNote)
        g_addNote = new TFrmAddNote(data, nullptr);
    return g_addNote;
}

void FreeActivityEditors()
{
    delete g_editAction.data();
    delete g_addNote.data();
    g_editorsOf = nullptr;
}

void FillTickleTypes(Tdm &data, QComboBox *box)
{
    const QSignalBlocker block(box);
    box->clear();
    if (!data.Connected())
        return;
    TableCursor &types = data.dmTTickleTypes;
    try {
        // Names may have changed since the last use (the goal wizard names types 9 to 11).
        types.refresh();
        for (types.first(); !types.eof(); types.next())
            box->addItem(types.fieldText(QStringLiteral("name")), types.fieldInt(QStringLiteral("id")));
    } catch (const DbError &) {
        // An unreadable list leaves the box empty; the editors then refuse or keep the type.
    }
}

#pragma once
// The two activity editors are made once per data module and reused by every caller: the
// main window makes them as its children when it builds its views, so they end with it
// and never outlive the module they edit.
class QWidget;
class Tdm;
class TFrmEditAction;
class TFrmAddNote;

// Makes the editors of data, children of parent, in place of any made for another module.
void CreateActivityEditors(Tdm &data, QWidget *parent);
// The editors of data; made (without a parent) on first use when none exist for it.
TFrmEditAction *FrmEditAction(Tdm &data);
TFrmAddNote *FrmAddNote(Tdm &data);
void FreeActivityEditors();

// Fills a type drop-down with the types that can be picked (isTickle), in identifier
// order; the item data is the type's id.
class QComboBox;
void FillTickleTypes(Tdm &data, QComboBox *box);

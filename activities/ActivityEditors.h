#pragma once
// The two activity editors live for the whole run: the start-up creates them once (as
// children of the main window) and every caller reuses them.
class QWidget;
class TFrmEditAction;
class TFrmAddNote;

void CreateActivityEditors(QWidget *parent);
// The editors; created (without a parent) on first use when the start-up has not made them.
TFrmEditAction *FrmEditAction();
TFrmAddNote *FrmAddNote();
void FreeActivityEditors();

// Fills a type drop-down with the types that can be picked (isTickle), in identifier
// order; the item data is the type's id.
class QComboBox;
void FillTickleTypes(QComboBox *box);

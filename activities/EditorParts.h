#pragma once
// Pieces the activity, note and deadline editors are built from, so that their controls
// are named, look and answer the keyboard alike.
#include <QLatin1String>
#include <QString>

#include <functional>

class FieldBinder;
class QDateEdit;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TableCursor;

// Names a control (tests find it by this name) and gives it its hint.
template <typename W>
W *named(W *w, const char *name, const char *hint = nullptr)
{
    w->setObjectName(QLatin1String(name));
    if (hint)
        w->setToolTip(QLatin1String(hint));
    return w;
}

// A date box: pop-up calendar with weeks from Sunday, dates as MM/dd/yyyy.
QDateEdit *NewEditorDate(QWidget *parent, const char *name, const char *hint);

// The row at the foot of an editor: Delete alone on the left, Cancel and the default
// button on the right. Enter presses the default button, never Delete or Cancel.
QHBoxLayout *EditorButtonRow(QPushButton *remove, QPushButton *cancel, QPushButton *ok);

// A notes box that Tab and Shift+Tab leave like any other control; Ctrl+Tab types a tab.
void TabLeavesMemo(QPlainTextEdit *memo);

// Stores the controls into the cursor's row, runs fill for the values no control shows,
// and writes the row. The row is written while the dialog is still open: an engine error
// is shown and everything typed stays in place. True when written.
bool PostEditor(FieldBinder &binder, TableCursor &cursor, const std::function<void()> &fill = {});

// Asks the question and, on Yes, deletes the cursor's row (dropping unsaved changes). An
// engine error is shown. True when the row is gone.
bool ConfirmRemove(TableCursor &cursor, const QString &question);

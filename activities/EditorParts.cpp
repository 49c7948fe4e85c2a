/*
 * Makes the controls the editor dialogs share and carries out their two final steps, writing a row
 * and deleting it. PostEditor and ConfirmRemove catch DbError, show it and return false, so the
 * result tells a dialog whether it may close.
 */
#include "activities/EditorParts.h"

#include "data/Binding.h"
#include "data/Engine.h"
#include "app/UserInteraction.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

QDateEdit *NewEditorDate(QWidget *parent, const char *name, const char *hint)
{
    auto *edit = named(new QDateEdit(parent), name, hint);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    return edit;
}

namespace {
// Types a tab on Ctrl+Tab, which the box would otherwise not see as text.
class CtrlTabTypesTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The modifiers must be exactly Ctrl; a plain Tab goes on to the box, which gives up
            // the focus.
            if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
                // The cast is unchecked, so this filter may be installed only on a QPlainTextEdit.
                static_cast<QPlainTextEdit *>(watched)->insertPlainText(QStringLiteral("\t"));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void TabLeavesMemo(QPlainTextEdit *memo)
{
    memo->setTabChangesFocus(true);
    memo->installEventFilter(new CtrlTabTypesTab(memo));
}

QHBoxLayout *EditorButtonRow(QPushButton *remove, QPushButton *cancel, QPushButton *ok)
{
    ok->setDefault(true);
    // In a dialog an auto-default button becomes the default while it has the focus, and Enter
    // would then press it.
    remove->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    return row;
}

bool PostEditor(FieldBinder &binder, TableCursor &cursor, const std::function<void()> &fill)
{
    try {
        // fill runs after the controls are stored, so its value stands where both set a field.
        binder.store();
        if (fill)
            fill();
        // In any other state there is nothing to post, and the result is still true.
        if (cursor.state() == TableCursor::Insert || cursor.state() == TableCursor::Edit)
            cursor.post();
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    return true;
}

bool ConfirmRemove(TableCursor &cursor, const QString &question)
{
    if (Ui().confirmDestructive(question) != UserInteraction::Yes)
        return false;
    try {
        cursor.remove();  // an edit in progress is dropped first; a new row is simply dropped
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    return true;
}

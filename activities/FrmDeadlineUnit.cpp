/*
 * Edits one row of the deadline cursor dmTDeadline in a modal dialog. NewDeadline appends a row
 * with starting values and EditDeadline selects a stored one; both then call Run, which refills
 * the status list, loads the row and waits. On OK the widgets are stored in the row and the row is
 * posted, Cancel and Escape drop the pending changes, and Delete ends with its own result code.
 */
#include "activities/FrmDeadlineUnit.h"

#include "data/Binding.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "activities/EditorParts.h"
#include "app/UserInteraction.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCharFormat>

// Builds the widgets once and ties four of them to fields of dmTDeadline. The row itself is not
// read here but in Run, after the cursor has been placed.
TFrmDeadline::TFrmDeadline(Tdm &data, QWidget *parent) : QDialog(parent), m_dm(data)
{
    setObjectName(QStringLiteral("FrmDeadline"));
    setWindowTitle(QStringLiteral("Add / Edit Deadlines"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    ui.DBLookupComboBox_status = named(new QComboBox(this), "DBLookupComboBox_status", "The status of this deadline");
    ui.DBEdit_description = named(new QLineEdit(this), "DBEdit_description", "Describe this deadline");
    ui.DBDateEdit_date = NewEditorDate(this, "DBDateEdit_date", "Select the date of the deadline");
    // Qt returns null here unless the date edit has its calendar popup switched on, so these lines
    // rely on NewEditorDate doing that.
    QCalendarWidget *calendar = ui.DBDateEdit_date->calendarWidget();
    QTextCharFormat weekEnd;
    weekEnd.setForeground(Qt::red);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekEnd);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekEnd);
    ui.DBMemo_note = named(new QPlainTextEdit(this), "DBMemo_note", "Notes about this deadline");
    ui.bb_delete = named(new QPushButton(QStringLiteral("Delete"), this), "bb_delete", "Delete this deadline?");
    ui.bb_cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "bb_cancel", "Cancel?");
    ui.bb_ok = named(new QPushButton(QStringLiteral("OK"), this), "bb_ok", "Save changes?");

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Status"), this), 0, 0);
    grid->addWidget(ui.DBLookupComboBox_status, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date"), this), 0, 2);
    grid->addWidget(ui.DBDateEdit_date, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
    grid->addWidget(ui.DBEdit_description, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Notes"), this), 2, 0, 1, 4);
    grid->addWidget(ui.DBMemo_note, 3, 0, 1, 4);
    grid->addLayout(EditorButtonRow(ui.bb_delete, ui.bb_cancel, ui.bb_ok), 4, 0, 1, 4);
    resize(400, 260);

    m_binder = new FieldBinder(m_dm.dmTDeadline, this);
    m_binder->bindCombo(ui.DBLookupComboBox_status, QStringLiteral("dstatus_id"));
    m_binder->bindEdit(ui.DBEdit_description, QStringLiteral("description"));
    m_binder->bindDate(ui.DBDateEdit_date, QStringLiteral("date"));
    m_binder->bindMemo(ui.DBMemo_note, QStringLiteral("note"));

    connect(ui.bb_ok, &QPushButton::clicked, this, &TFrmDeadline::accept);
    // Cancel and Escape share reject(), so neither asks before dropping what was typed.
    connect(ui.bb_cancel, &QPushButton::clicked, this, &TFrmDeadline::reject);
    connect(ui.bb_delete, &QPushButton::clicked, this, &TFrmDeadline::DeleteClicked);
}

// Expects the cursor to be on the wanted row already, and returns Accepted (1), Rejected (0) or
// Deleted (2).
int TFrmDeadline::Run()
{
    {
        // Clearing the combo and adding its first item change the current index; without the
        // blocker, listeners would take that for a choice of status. The block ends before load(),
        // when signals are wanted again.
        const QSignalBlocker block(ui.DBLookupComboBox_status);
        ui.DBLookupComboBox_status->clear();
        TableCursor &states = m_dm.dmTDeadlineStatus;
        // If reading fails halfway, the combo keeps the statuses added so far and the dialog still
        // opens.
        try {
            states.refresh();
            for (states.first(); !states.eof(); states.next())
                ui.DBLookupComboBox_status->addItem(states.fieldText(QStringLiteral("name")),
                                                    states.fieldInt(QStringLiteral("id")));
        } catch (const DbError &) {
            // An unreadable list leaves the state as it is stored.
        }
    }
    m_binder->load();
    ui.DBEdit_description->setFocus();
    return exec();
}

// The starting values go into the row before Run, which loads them into the widgets. The date is
// tomorrow: on 31 December the dialog opens with 1 January of the next year.
bool TFrmDeadline::NewDeadline()
{
    m_dm.AppendDeadline();
    m_dm.dmTDeadline.setField(QStringLiteral("date"), Clock::today().addDays(1));
    m_dm.dmTDeadline.setField(QStringLiteral("dstatus_id"), 1);
    return Run() == Accepted;
}

bool TFrmDeadline::EditDeadline(int id)
{
    // A selection kept from before a delete may name a deadline that is gone.
    if (!m_dm.SelectDeadline(id))
        return false;
    // Saved (1) and deleted (2) both give true; a cancelled edit gives false, just as a missing
    // row does.
    return Run() != Rejected;
}

void TFrmDeadline::accept()
{
    try {
        // Has to come before the test below, since modified() can only reflect the widgets once
        // their values are in the row.
        m_binder->store();
        TableCursor &d = m_dm.dmTDeadline;
        // A new row is posted even if the user typed nothing, because OK is what creates it; an
        // existing row without changes is cancelled instead of being written again.
        if ((d.state() == TableCursor::Edit && d.modified()) || d.state() == TableCursor::Insert)
            d.post();
        else
            d.cancel();
    } catch (const DbError &e) {
        // The dialog stays open with everything typed.
        Ui().error(e.text());
        // Skips the base accept(), so exec() keeps running and OK can be tried again.
        return;
    }
    QDialog::accept();
}

// The pending row is dropped before the dialog closes, so the cursor is out of its edit by the
// time Run returns.
void TFrmDeadline::reject()
{
    m_dm.dmTDeadline.cancel();
    QDialog::reject();
}

// done() bypasses accept(), so the widgets are not stored into a row that has just been removed.
void TFrmDeadline::DeleteClicked()
{
    if (ConfirmRemove(m_dm.dmTDeadline, QStringLiteral("Are you sure you wish to delete this deadline?")))
        done(Deleted);
}

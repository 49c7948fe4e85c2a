/*
 * Schedules an activity or edits an open one through a modal dialog on the activity cursor
 * dmtTickle. ScheduleActivity appends a row and fills in its starting values, EditActivity selects
 * a row and puts it into edit; Run then loads it and shows the dialog. The time field follows the
 * time-sensitive box through ShowTimeState. Since the dialog is reused, each entry method sets the
 * heading and the Delete button for its own job.
 */
#include "activities/FrmEditActionUnit.h"

#include "activities/ActivityEditors.h"
#include "data/Binding.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "activities/EditorParts.h"
#include "app/UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace {
// The two captions of DB_UseTime, swapped by ShowTimeState so that the box states in words what
// its tick means.
const QString kTimeSensitive = QStringLiteral("This activity is time sensitive.");
const QString kNotTimeSensitive = QStringLiteral("This activity is NOT time sensitive.");
}  // namespace

TFrmEditAction::TFrmEditAction(Tdm &data, QWidget *parent) : QDialog(parent), m_dm(data)
{
    setObjectName(QStringLiteral("FrmEditAction"));
    setWindowTitle(QStringLiteral("Schedule Activity"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    ui.lbl_ScheduleAction = named(new QLabel(this), "lbl_ScheduleAction");
    // The heading includes a name from the data; as plain text, a name holding something like
    // "<b>" is shown as typed instead of being read as markup.
    ui.lbl_ScheduleAction->setTextFormat(Qt::PlainText);
    ui.lbl_ScheduleAction->setStyleSheet(QStringLiteral("QLabel { color: maroon; font-size: 16px; }"));

    ui.DBDateEdit1 = NewEditorDate(this, "DBDateEdit1", "The date for this action");
    ui.DBLookupComboBox1 = named(new QComboBox(this), "DBLookupComboBox1", "Select the type of action");
    ui.DBMemo1 = named(new QPlainTextEdit(this), "DBMemo1", "Record any notes for this action");
    ui.DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TabLeavesMemo(ui.DBMemo1);
    // Starts with the caption that fits an unticked box, the state of a new QCheckBox.
    ui.DB_UseTime = named(new QCheckBox(kNotTimeSensitive, this), "DB_UseTime");
    ui.lbl_time = named(new QLabel(QStringLiteral("Time:"), this), "lbl_time");
    ui.JvDBTime = named(new QTimeEdit(this), "JvDBTime");
    ui.bb_delete = named(new QPushButton(QStringLiteral("Delete"), this), "bb_delete", "Delete?");
    ui.bb_cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "bb_cancel", "Cancel?");
    ui.bb_done = named(new QPushButton(QStringLiteral("OK"), this), "bb_done", "Done?");

    auto *grid = new QGridLayout(this);
    grid->addWidget(ui.lbl_ScheduleAction, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Date:"), this), 1, 0);
    grid->addWidget(ui.DBDateEdit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Type:"), this), 1, 2);
    grid->addWidget(ui.DBLookupComboBox1, 1, 3);
    grid->addWidget(ui.DB_UseTime, 2, 0, 1, 2);
    grid->addWidget(ui.lbl_time, 2, 2);
    grid->addWidget(ui.JvDBTime, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Notes:"), this), 3, 0, 1, 4);
    grid->addWidget(ui.DBMemo1, 4, 0, 1, 4);
    grid->addLayout(EditorButtonRow(ui.bb_delete, ui.bb_cancel, ui.bb_done), 5, 0, 1, 4);
    resize(420, 300);

    m_binder = new FieldBinder(m_dm.dmtTickle, this);
    m_binder->bindDate(ui.DBDateEdit1, QStringLiteral("date"));
    m_binder->bindCombo(ui.DBLookupComboBox1, QStringLiteral("tickletype_id"));
    m_binder->bindMemo(ui.DBMemo1, QStringLiteral("note"));
    m_binder->bindCheck(ui.DB_UseTime, QStringLiteral("useTime"));
    m_binder->bindTime(ui.JvDBTime, QStringLiteral("time"));

    // toggled also fires when load() changes the box, which clicked would not, so the time field
    // follows the row as well as the user.
    connect(ui.DB_UseTime, &QCheckBox::toggled, this, &TFrmEditAction::ShowTimeState);
    connect(ui.bb_done, &QPushButton::clicked, this, &TFrmEditAction::accept);
    connect(ui.bb_cancel, &QPushButton::clicked, this, &TFrmEditAction::reject);
    connect(ui.bb_delete, &QPushButton::clicked, this, &TFrmEditAction::DeleteClicked);
}

// Disabling leaves the time in its field, so unticking the box and ticking it again brings back
// the same time.
void TFrmEditAction::ShowTimeState(bool useTime)
{
    ui.JvDBTime->setEnabled(useTime);
    ui.lbl_time->setEnabled(useTime);
    ui.DB_UseTime->setText(useTime ? kTimeSensitive : kNotTimeSensitive);
}

// Expects the row to be selected or appended, with its starting values set, before the call. Types
// are filled before load() so that the combo has its items when the row's type arrives.
int TFrmEditAction::Run()
{
    FillTickleTypes(m_dm, ui.DBLookupComboBox1);
    m_binder->load();
    // toggled is silent when the state does not change: on a first run with useTime false the box
    // stays unticked, no signal comes, and without this call the time field would still be
    // enabled.
    ShowTimeState(ui.DB_UseTime->isChecked());
    ui.DBMemo1->setFocus();
    return exec();
}

// Stores an open activity for the given contact if the user presses OK. Delete is off because
// there is no stored row to remove yet.
bool TFrmEditAction::ScheduleActivity(int contactId)
{
    ui.bb_delete->setEnabled(false);
    ui.lbl_ScheduleAction->setText(QStringLiteral("Schedule New Activity for ") + m_dm.GetFirstNames());
    TableCursor &t = m_dm.dmtTickle;
    m_dm.AppendTickle();
    t.setField(QStringLiteral("contact_id"), contactId);
    t.setField(QStringLiteral("priority"), false);
    t.setField(QStringLiteral("completed"), false);
    t.setField(QStringLiteral("date"), Clock::today());
    // Set although useTime starts false, so that ticking the box offers 8:00 as a starting point.
    t.setField(QStringLiteral("time"), QTime(8, 0));
    t.setField(QStringLiteral("tickletype_id"), 1);
    t.setField(QStringLiteral("useTime"), false);
    return Run() == Accepted;
}

// True for OK and for Delete, false when the user cancels or the row cannot be selected.
bool TFrmEditAction::EditActivity(int tickleId)
{
    // A selection kept from before a delete may name a row that is gone: nothing to edit.
    if (!m_dm.SelectTickle(tickleId))
        return false;
    // Needed on each call, because an earlier ScheduleActivity on the same dialog leaves the
    // button disabled.
    ui.bb_delete->setEnabled(true);
    ui.lbl_ScheduleAction->setText(QStringLiteral("Edit Scheduled Activity for ") + m_dm.GetFirstNames());
    m_dm.dmtTickle.edit();
    return Run() != Rejected;
}

void TFrmEditAction::accept()
{
    // Closes only after a successful post; otherwise the dialog remains open with the entries
    // still in the widgets.
    if (PostEditor(*m_binder, m_dm.dmtTickle))
        QDialog::accept();
}

// Reached from both Cancel and Escape, and drops the pending row without asking.
void TFrmEditAction::reject()
{
    m_dm.dmtTickle.cancel();
    QDialog::reject();
}

// Ends exec() with 2, which EditActivity reports as true. When ConfirmRemove returns false, the
// user is back in the open dialog.
void TFrmEditAction::DeleteClicked()
{
    if (ConfirmRemove(m_dm.dmtTickle, QStringLiteral("Are you sure you wish to delete this activity?")))
        done(Deleted);
}

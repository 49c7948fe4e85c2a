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

TFrmDeadline::TFrmDeadline(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDeadline"));
    setWindowTitle(QStringLiteral("Add / Edit Deadlines"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    DBLookupComboBox_status = named(new QComboBox(this), "DBLookupComboBox_status", "The status of this deadline");
    DBEdit_description = named(new QLineEdit(this), "DBEdit_description", "Describe this deadline");
    DBDateEdit_date = NewEditorDate(this, "DBDateEdit_date", "Select the date of the deadline");
    QCalendarWidget *calendar = DBDateEdit_date->calendarWidget();
    QTextCharFormat weekEnd;
    weekEnd.setForeground(Qt::red);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekEnd);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekEnd);
    DBMemo_note = named(new QPlainTextEdit(this), "DBMemo_note", "Notes about this deadline");
    bb_delete = named(new QPushButton(QStringLiteral("Delete"), this), "bb_delete", "Delete this deadline?");
    bb_cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "bb_cancel", "Cancel?");
    bb_ok = named(new QPushButton(QStringLiteral("OK"), this), "bb_ok", "Save changes?");

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Status"), this), 0, 0);
    grid->addWidget(DBLookupComboBox_status, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date"), this), 0, 2);
    grid->addWidget(DBDateEdit_date, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
    grid->addWidget(DBEdit_description, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Notes"), this), 2, 0, 1, 4);
    grid->addWidget(DBMemo_note, 3, 0, 1, 4);
    grid->addLayout(EditorButtonRow(bb_delete, bb_cancel, bb_ok), 4, 0, 1, 4);
    resize(400, 260);

    m_binder = new FieldBinder(dm->dmTDeadline, this);
    m_binder->bindCombo(DBLookupComboBox_status, QStringLiteral("dstatus_id"));
    m_binder->bindEdit(DBEdit_description, QStringLiteral("description"));
    m_binder->bindDate(DBDateEdit_date, QStringLiteral("date"));
    m_binder->bindMemo(DBMemo_note, QStringLiteral("note"));

    connect(bb_ok, &QPushButton::clicked, this, &TFrmDeadline::accept);
    connect(bb_cancel, &QPushButton::clicked, this, &TFrmDeadline::reject);
    connect(bb_delete, &QPushButton::clicked, this, &TFrmDeadline::DeleteClicked);
}

int TFrmDeadline::Run()
{
    {
        const QSignalBlocker block(DBLookupComboBox_status);
        DBLookupComboBox_status->clear();
        TableCursor &states = dm->dmTDeadlineStatus;
        try {
            states.refresh();
            for (states.first(); !states.eof(); states.next())
                DBLookupComboBox_status->addItem(states.fieldText(QStringLiteral("name")),
                                                 states.fieldInt(QStringLiteral("id")));
        } catch (const DbError &) {
            // An unreadable list leaves the state as it is stored.
        }
    }
    m_binder->load();
    DBEdit_description->setFocus();
    return exec();
}

bool TFrmDeadline::NewDeadline()
{
    dm->AppendDeadline();
    dm->dmTDeadline.setField(QStringLiteral("date"), Clock::today().addDays(1));
    dm->dmTDeadline.setField(QStringLiteral("dstatus_id"), 1);
    return Run() == Accepted;
}

bool TFrmDeadline::EditDeadline(int id)
{
    // A selection kept from before a delete may name a deadline that is gone.
    if (!dm->SelectDeadline(id))
        return false;
    return Run() != Rejected;
}

void TFrmDeadline::accept()
{
    try {
        m_binder->store();
        TableCursor &d = dm->dmTDeadline;
        if ((d.state() == TableCursor::Edit && d.modified()) || d.state() == TableCursor::Insert)
            d.post();
        else
            d.cancel();
    } catch (const DbError &e) {
        // The dialog stays open with everything typed.
        Ui().error(e.text());
        return;
    }
    QDialog::accept();
}

void TFrmDeadline::reject()
{
    dm->dmTDeadline.cancel();
    QDialog::reject();
}

void TFrmDeadline::DeleteClicked()
{
    if (ConfirmRemove(dm->dmTDeadline, QStringLiteral("Are you sure you wish to delete this deadline?")))
        done(Deleted);
}

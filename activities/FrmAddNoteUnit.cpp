/*
 * Runs one modal dialog for three jobs on the activity cursor dmtTickle. AddNote, CompleteActivity
 * and EditNote put the cursor on a new or existing row and set m_completing, then Run loads that
 * row into the widgets and waits for the user. The way out decides the row's fate: accept posts
 * it, CancelClicked drops the pending changes, and DeleteClicked ends with Deleted. The widgets
 * and flags are reused from one run to the next, so the entry methods and Run set afresh whatever
 * differs between the jobs.
 */
#include "activities/FrmAddNoteUnit.h"

#include "activities/ActivityEditors.h"
#include "data/Binding.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "activities/EditorParts.h"
#include "app/SafeOpen.h"
#include "app/UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {
// The width of the attachment column.
constexpr int kMaxAttachLength = 255;
}  // namespace

TFrmAddNote::TFrmAddNote(Tdm &data, QWidget *parent) : QDialog(parent), m_dm(data)
{
    setObjectName(QStringLiteral("FrmAddNote"));
    // CustomizeWindowHint with only a title asks for a window without a close button, which leaves
    // the dialog's own buttons and Escape as the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    ui.DBCB_Priority =
        named(new QCheckBox(QStringLiteral("Priority &Note"), this), "DBCB_Priority", "Is this a priority note?");
    ui.DBCB_notetype = named(new QComboBox(this), "DBCB_notetype");
    ui.DBMemo_note = named(new QPlainTextEdit(this), "DBMemo_note");
    TabLeavesMemo(ui.DBMemo_note);
    ui.DBEdit_Attach = named(new QLineEdit(this), "DBEdit_Attach");
    // Typing stops at the column width; BrowseClicked checks the length itself, because setText
    // would cut a longer path without a word.
    ui.DBEdit_Attach->setMaxLength(kMaxAttachLength);
    ui.btn_attach = named(new QPushButton(QStringLiteral("(. . .)"), this), "btn_attach", "Browse for attachment");
    ui.bb_view = named(new QPushButton(QStringLiteral("&View"), this), "bb_view", "View Attachment?");
    ui.bb_clear = named(new QPushButton(QStringLiteral("Clear"), this), "bb_clear", "Clear Attachment?");
    ui.bb_delete = named(new QPushButton(QStringLiteral("Delete"), this), "bb_delete", "Delete this note?");
    ui.bb_cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "bb_cancel", "Cancel editing?");
    ui.bb_apply = named(new QPushButton(this), "bb_apply", "This will apply selections to tickle list.");
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one of these;
    // turning that off leaves Enter to the buttons of the bottom row.
    for (QPushButton *b : {ui.btn_attach, ui.bb_view, ui.bb_clear})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Note Type"), this), 0, 0);
    grid->addWidget(ui.DBCB_notetype, 0, 1);
    grid->addWidget(ui.DBCB_Priority, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Notes"), this), 1, 0, 1, 4);
    grid->addWidget(ui.DBMemo_note, 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Attachment"), this), 3, 0);
    grid->addWidget(ui.DBEdit_Attach, 3, 1);
    grid->addWidget(ui.btn_attach, 3, 2);
    auto *attachButtons = new QHBoxLayout;
    attachButtons->addWidget(ui.bb_view);
    attachButtons->addWidget(ui.bb_clear);
    grid->addLayout(attachButtons, 3, 3);
    grid->addLayout(EditorButtonRow(ui.bb_delete, ui.bb_cancel, ui.bb_apply), 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    resize(460, 320);

    m_binder = new FieldBinder(m_dm.dmtTickle, this);
    m_binder->bindCheck(ui.DBCB_Priority, QStringLiteral("priority"));
    m_binder->bindCombo(ui.DBCB_notetype, QStringLiteral("tickletype_id"));
    m_binder->bindMemo(ui.DBMemo_note, QStringLiteral("note"));
    m_binder->bindEdit(ui.DBEdit_Attach, QStringLiteral("attach"));
    // Run clears this flag after loading, so reject can tell the user's changes from the dialog's
    // own.
    connect(m_binder, &FieldBinder::edited, this, [this] { m_edited = true; });

    connect(ui.btn_attach, &QPushButton::clicked, this, &TFrmAddNote::BrowseClicked);
    connect(ui.bb_view, &QPushButton::clicked, this, &TFrmAddNote::ViewClicked);
    connect(ui.bb_clear, &QPushButton::clicked, this, &TFrmAddNote::ClearClicked);
    connect(ui.bb_delete, &QPushButton::clicked, this, &TFrmAddNote::DeleteClicked);
    // Cancel is wired past reject(), so it drops the changes without the question that Escape
    // asks.
    connect(ui.bb_cancel, &QPushButton::clicked, this, &TFrmAddNote::CancelClicked);
    connect(ui.bb_apply, &QPushButton::clicked, this, &TFrmAddNote::accept);
}

// Shows the row the cursor already stands on and returns Accepted (1), Rejected (0) or Deleted
// (2). The caller must have selected or appended the row and set m_completing first.
int TFrmAddNote::Run(const QString &caption, const QString &applyText, bool canDelete)
{
    setWindowTitle(caption);
    ui.bb_apply->setText(applyText);
    ui.bb_delete->setEnabled(canDelete);
    // The type list is filled before load(), so that the combo has its items when the row's type
    // is put into it.
    FillTickleTypes(m_dm, ui.DBCB_notetype);
    m_binder->load();
    ui.bb_view->setEnabled(!ui.DBEdit_Attach->text().isEmpty());
    ui.DBMemo_note->setFocus();
    QTextCursor caret = ui.DBMemo_note->textCursor();
    if (m_completing) {
        // What happened is written below the activity's note, never into it.
        caret.movePosition(QTextCursor::End);
        // A note "Call back" becomes "Call back" plus a line break, with the caret on the new
        // line; an empty note gets no break, so the outcome starts on its first line.
        if (!ui.DBMemo_note->document()->isEmpty())
            caret.insertText(QStringLiteral("\n"));
    } else {
        caret.movePosition(QTextCursor::Start);
    }
    // textCursor() returns a copy, so the moved caret has no effect until it is handed back.
    ui.DBMemo_note->setTextCursor(caret);
    // Must come after load() and the inserted line break, or an untouched note could count as
    // edited and Escape would ask for nothing.
    m_edited = false;
    return exec();
}

// A note is stored as an activity that is already completed, due and done on the same day. The
// fields are set before Run because Run loads them into the widgets, and Delete is off because the
// row is not stored yet.
bool TFrmAddNote::AddNote(int contactId, bool priority)
{
    m_completing = false;
    TableCursor &t = m_dm.dmtTickle;
    m_dm.AppendTickle();
    // Read once, so that date and donedate agree even when midnight passes between the two
    // assignments.
    const QDate today = Clock::today();
    t.setField(QStringLiteral("contact_id"), contactId);
    t.setField(QStringLiteral("completed"), true);
    t.setField(QStringLiteral("date"), today);
    t.setField(QStringLiteral("donedate"), today);
    t.setField(QStringLiteral("priority"), priority);
    t.setField(QStringLiteral("tickletype_id"), 8);
    return Run(QStringLiteral("Add New Note"), QStringLiteral("&Save"), false) == Accepted;
}

// Returns false both when the row cannot be selected and when the user backs out. The completion
// fields are not touched here; accept() sets them, so a cancelled dialog leaves the activity open.
bool TFrmAddNote::CompleteActivity(int tickleId)
{
    if (!m_dm.SelectTickle(tickleId))
        return false;
    m_completing = true;
    const QString contact = m_dm.GetContactName(m_dm.dmtTickle.fieldInt(QStringLiteral("contact_id")));
    m_dm.dmtTickle.edit();
    const QString caption =
        contact.isEmpty() ? QStringLiteral("Complete Activity") : QStringLiteral("Complete Activity for ") + contact;
    const bool done = Run(caption, QStringLiteral("Com&plete"), false) == Accepted;
    m_completing = false;
    return done;
}

// Comparing with Rejected rather than Accepted lets a deletion (2) count as a change, so the
// caller knows to refresh its list.
bool TFrmAddNote::EditNote(int tickleId)
{
    if (!m_dm.SelectTickle(tickleId))
        return false;
    m_completing = false;
    m_dm.dmtTickle.edit();
    return Run(QStringLiteral("Edit Note"), QStringLiteral("&Save"), true) != Rejected;
}

void TFrmAddNote::accept()
{
    // An index of -1 means no type is chosen; returning without the base accept() keeps the dialog
    // open with the text in place.
    if (ui.DBCB_notetype->currentIndex() < 0) {
        Ui().message(QStringLiteral("You must select a Note Type"));
        return;
    }
    TableCursor &t = m_dm.dmtTickle;
    // The callback works on the row's fields rather than the widgets, so it counts on the binder's
    // values having been stored before it runs.
    const bool posted = PostEditor(*m_binder, t, [&] {
        if (m_completing) {
            // The line started for the outcome is not kept when nothing was written on it.
            QString note = t.field(QStringLiteral("note")).toString();
            // Every trailing break goes, including those the user typed, while inner ones stay:
            // "Call back", "Done" and two empty lines are stored as just the first two lines.
            if (note.endsWith(QLatin1Char('\n'))) {
                while (note.endsWith(QLatin1Char('\n')))
                    note.chop(1);
                t.setField(QStringLiteral("note"), note);
            }
            t.setField(QStringLiteral("donedate"), Clock::today());
            t.setField(QStringLiteral("completed"), true);
        }
    });
    // When posting fails the dialog stays open, and the user can correct the entry or cancel.
    if (posted)
        QDialog::accept();
}

// QDialog calls this for Escape. Any answer but Yes returns before the base class is reached,
// which keeps the dialog open.
void TFrmAddNote::reject()
{
    if (m_edited
        && Ui().confirmDestructive(QStringLiteral("Discard the changes you made to this note?"))
               != UserInteraction::Yes)
        return;
    CancelClicked();
}

// Calls the base reject() by name: the override would ask its question and then come back here.
void TFrmAddNote::CancelClicked()
{
    m_dm.dmtTickle.cancel();
    QDialog::reject();
}

void TFrmAddNote::BrowseClicked()
{
    const QString picked = Ui().openFileName(QStringLiteral("Select attachment"), QString(), QString());
    if (picked.isEmpty())
        return;
    const QString path = QFileInfo(picked).absoluteFilePath();
    // A path of exactly 255 characters is accepted, one of 256 is refused and the field keeps what
    // it had.
    if (path.size() > kMaxAttachLength) {
        Ui().message(QStringLiteral("The full path of this file is longer than 255 characters, so it cannot be "
                                    "stored. Please move the file to a folder with a shorter path."));
        return;
    }
    ui.DBEdit_Attach->setText(path);
    ui.bb_view->setEnabled(true);
}

void TFrmAddNote::ViewClicked()
{
    const QString path = ui.DBEdit_Attach->text();
    // The field can be emptied by hand while the button is enabled, so the text is tested again
    // here; spaces alone count as empty.
    if (path.trimmed().isEmpty()) {
        Ui().message(QStringLiteral("You must select an attachment to view."));
        return;
    }
    OpenAttachment(path);
}

// Empties the field and disables View together, the same pairing that Run sets up from the loaded
// path.
void TFrmAddNote::ClearClicked()
{
    ui.DBEdit_Attach->clear();
    ui.bb_view->setEnabled(false);
}

// done() ends exec() directly, without accept() or reject(), so neither the note type check nor
// the discard question gets in the way of a removal. If ConfirmRemove returns false, the dialog
// stays open.
void TFrmAddNote::DeleteClicked()
{
    if (ConfirmRemove(m_dm.dmtTickle, QStringLiteral("Are you sure you wish to delete this note?")))
        done(Deleted);
}

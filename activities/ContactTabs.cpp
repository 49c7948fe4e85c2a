/*
 * Fills the two contact pages, one with activities and one with notes, and opens the editors from
 * them. Each tab stores the contact it is told about, loads that contact's rows through the data
 * module and hides the row's identifier and a flag in cell values. A click reads these back into
 * the selection, and the buttons and double clicks act on that selection. When an editor reports a
 * change, the lists are loaded again from the database instead of being patched. The activities
 * load at every contact change, the notes only while their page is in front.
 */
#include "activities/ContactTabs.h"

#include "activities/ActivityEditors.h"
#include "app/AdvGrid.h"
#include "data/DataModuleUnit.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmEditActionUnit.h"
#include "app/SafeOpen.h"
#include "activities/TickleImages.h"
#include "activities/Tickler.h"
#include "app/UserInteraction.h"
#include "app/GridColumns.h"
#include "app/WidgetText.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Both tabs show dates in this one form, which the widths of the date columns are chosen for.
const QString kDateForm = QStringLiteral("MM/dd/yyyy");

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: maroon; font-size: 16px; }"));
    return l;
}

TAdvGrid *grid(QWidget *parent, const char *name, int rowHeight)
{
    auto *g = new TAdvGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setMouseTracking(true);
    // A compact font, so that a date fits its 64-pixel column as the column widths intend.
    QFont font = g->font();
    font.setPixelSize(11);
    g->setFont(font);
    return g;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Activities tab

TActivitiesTab::TActivitiesTab(Tdm &data, QTabWidget *pages, QWidget *page, QWidget *parent)
    : QWidget(parent), m_dm(data), m_pages(pages), m_page(page)
{
    setObjectName(QStringLiteral("ActivitiesTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    auto *texts = new QGridLayout;
    auto value = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        // Type names and dates are shown as they are; characters that look like markup are not
        // interpreted.
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        f.setPixelSize(11);
        l->setFont(f);
        return l;
    };
    ui.lbl_lastcontact = value("lbl_lastcontact");
    ui.lbl_nextcontact = value("lbl_nextcontact");
    // A long activity type or date text is cut at the tab's edge, whole in the hint.
    for (QLabel *l : {ui.lbl_lastcontact, ui.lbl_nextcontact})
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(caption(QStringLiteral("Last Contact"), this), 0, 0);
    texts->addWidget(ui.lbl_lastcontact, 0, 1);
    texts->addWidget(caption(QStringLiteral("Next Contact"), this), 1, 0);
    texts->addWidget(ui.lbl_nextcontact, 1, 1);
    texts->setColumnStretch(1, 1);
    layout->addLayout(texts);

    auto *buttons = new QHBoxLayout;
    ui.bb_newActivity = NamedButton(this, "bb_newActivity", QStringLiteral("Schedule New Activity"),
                                    "Click here to schedule a new activity for this contact");
    ui.bb_EditActivity = NamedButton(this, "bb_EditActivity", QStringLiteral("Edit Selected Activity"),
                                     "Click here to edit the selected activity");
    buttons->addWidget(ui.bb_newActivity);
    buttons->addWidget(ui.bb_EditActivity);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    ui.sg_Activity = grid(this, "sg_Activity", 21);
    ui.sg_Activity->setImages(TickleImages());
    // One heading row and one blank row stand here until the first load. Column 0, the row number,
    // is fixed.
    ui.sg_Activity->setColRow(5, 2);
    ui.sg_Activity->setFixedCols(1);
    for (int c = 1; c <= 3; ++c)
        ui.sg_Activity->setColumnAlignment(c, Qt::AlignCenter);
    layout->addWidget(ui.sg_Activity, 1);

    connect(ui.bb_newActivity, &QPushButton::clicked, this, &TActivitiesTab::ScheduleClicked);
    connect(ui.bb_EditActivity, &QPushButton::clicked, this, &TActivitiesTab::EditSelected);
    connect(ui.sg_Activity, &TAdvGrid::gridCellClicked, this, &TActivitiesTab::CellClicked);
    connect(ui.sg_Activity, &TAdvGrid::gridCellDoubleClicked, this, &TActivitiesTab::CellDoubleClicked);
    // Coming to the front reloads the grid, which also clears the selection. Without a page
    // control the tab loads only through contactChanged and direct calls.
    if (m_pages)
        connect(m_pages, &QTabWidget::currentChanged, this, [this] {
            if (m_pages->currentWidget() == m_page)
                LoadActivityGrid();
        });
    // The tab makes itself known once its controls exist, as a refresh through this pointer uses
    // them. The destructor passes null in its place.
    setActivitiesTab(this);
}

TActivitiesTab::~TActivitiesTab() { setActivitiesTab(nullptr); }

// The second argument is ignored: the texts and the grid are read again even when the same contact
// is announced twice.
void TActivitiesTab::contactChanged(int contactId, bool)
{
    m_contact = contactId;
    RefreshContactActivity();
}

void TActivitiesTab::RefreshContactActivity()
{
    if (!m_dm.Connected())
        return;
    // Contact 0 (no contact shown) owns only the unscheduled activities, which never give
    // these texts.
    SetElidedText(ui.lbl_lastcontact,
                  m_contact ? m_dm.GetLastContact(m_contact) : QStringLiteral("No Activities on File"));
    SetElidedText(ui.lbl_nextcontact,
                  m_contact ? m_dm.GetNextContact(m_contact) : QStringLiteral("No Activities Scheduled"));
    // The texts and the grid come from separate queries, so both are renewed together after a
    // change; otherwise a completed activity could still stand as the next contact.
    LoadActivityGrid();
}

void TActivitiesTab::LoadActivityGrid()
{
    if (!m_dm.Connected())
        return;
    QVector<ContactActivityRow> rows;
    try {
        // With contact 0 nothing is queried and rows stays empty, which clears the grid below.
        if (m_contact)
            rows = m_dm.LoadContactActivities(m_contact);
    } catch (const DbError &e) {
        // The rows are read before the grid is touched, so after an error the former list and
        // selection stay, and painting has not been switched off yet.
        Ui().error(e.text());
        return;
    }
    TAdvGrid *g = ui.sg_Activity;
    g->setUpdatesEnabled(false);
    g->clearRows();
    // One row is added for the heading, and at least one blank row follows it: no activities give
    // 2 rows, three activities give 4.
    g->setColRow(5, std::max(2, int(rows.size()) + 1));
    g->setRowTexts(0, {QString(), QString(), QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Note")});
    g->setColumnWidths({20, 20, 77, 99, 159});
    // The rows are written as they come into sight; an empty list keeps its one blank row.
    g->setRowSource(std::max(1, int(rows.size())), [g, rows](int first, int last) {
        // Row r shows rows[r - 1] because row 0 is the heading, and last is exclusive. For an
        // empty list blank row 1 is still offered, and r <= rows.size() stops the loop before
        // rows[0] is read. The function holds its own copy of rows, since it runs after
        // LoadActivityGrid has returned.
        for (int r = first; r < last && r <= rows.size(); ++r) {
            const ContactActivityRow &a = rows[r - 1];
            g->setCells(0, r, QString::number(r));
            // The value in column 0 is the completed flag and the one in column 1 the activity's
            // identifier. Select reads both from these places, so the columns must change
            // together.
            g->setCellValue(0, r, a.completed ? 1 : 0);
            g->setCellImage(1, r, a.completed ? ImgDone : ImgOpen);
            g->setCellValue(1, r, a.id);
            g->setCellHint(1, r, QStringLiteral("Select to Complete or View"));
            g->setCells(2, r, a.date.toString(kDateForm));
            g->setCells(3, r, a.typeName);
            g->setCellHint(3, r, QStringLiteral("Double Click to View"));
            g->setCells(4, r, FirstNoteLine(a.note));
            g->setCellHint(4, r, QStringLiteral("Double Click to View"));
        }
    });
    FitColumnsToText(g, 4);
    g->clearSelection();
    // No cell stays current, to match the selection cleared below.
    g->setCurrentCell(-1, -1);
    g->setUpdatesEnabled(true);
    // The identifier selected before may no longer be in the list, so the user has to click again
    // before editing.
    m_selected = 0;
    m_selectedCompleted = false;
}

void TActivitiesTab::Select(int row)
{
    // A blank row has no value in column 1; it reads as 0, which the callers take as no activity.
    m_selected = ui.sg_Activity->cellValue(1, row).toInt();
    m_selectedCompleted = ui.sg_Activity->cellValue(0, row).toInt() == 1;
}

void TActivitiesTab::CellClicked(int col, int row)
{
    Select(row);
    // Any click selects the row, but only the picture in column 1 opens an editor. A completed
    // activity opens as a note to edit, an open one is completed.
    if (col != 1 || m_selected == 0)
        return;
    // The editor is asked for at each use and not kept in a member, because it is deleted when
    // editors for another module are made.
    const bool changed =
        m_selectedCompleted ? FrmAddNote(m_dm)->EditNote(m_selected) : FrmAddNote(m_dm)->CompleteActivity(m_selected);
    if (changed) {
        // This clears m_selected by way of LoadActivityGrid, so the identifier must not be used
        // after it.
        RefreshContactActivity();
        ::RefreshTickleGrid();
    }
}

void TActivitiesTab::CellDoubleClicked(int col, int row)
{
    // Columns 0 and 1 are left out: a single click on the picture already opens an editor, and a
    // double click would open a second one after it.
    if (col < 2)
        return;
    Select(row);
    EditSelected();
}

void TActivitiesTab::EditSelected()
{
    if (m_selected == 0)
        return;
    // The flag chooses the editor. A completed activity is edited as a note and renews this tab;
    // an open one goes to the schedule editor, and a change there renews the tickle grid as well.
    if (m_selectedCompleted) {
        if (FrmAddNote(m_dm)->EditNote(m_selected))
            RefreshContactActivity();
    } else if (FrmEditAction(m_dm)->EditActivity(m_selected)) {
        ::RefreshTickleGrid();
        RefreshContactActivity();
    }
}

void TActivitiesTab::ScheduleClicked()
{
    // A new activity has to belong to a contact, so the button does nothing while none is shown.
    if (m_contact == 0)
        return;
    if (FrmEditAction(m_dm)->ScheduleActivity(m_contact)) {
        ::RefreshTickleGrid();
        RefreshContactActivity();
    }
}

// ---------------------------------------------------------------------------------------
// Notes tab

TNotesTab::TNotesTab(Tdm &data, QTabWidget *pages, QWidget *page, QWidget *parent)
    : QWidget(parent), m_dm(data), m_pages(pages), m_page(page)
{
    setObjectName(QStringLiteral("NotesTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ui.splitter = new QSplitter(Qt::Vertical, this);
    ui.splitter->setObjectName(QStringLiteral("Splitter_notes"));
    ui.splitter->setToolTip(QStringLiteral("Drag here to resize"));
    ui.splitter->setChildrenCollapsible(false);
    layout->addWidget(ui.splitter);

    // Builds one half of the splitter: a title with its two buttons above a grid. The controls are
    // first made as children of the tab and move into the section here, so they must exist before
    // it is called. The order of the calls is the order from top to bottom.
    auto section = [this](const QString &title, QPushButton *newButton, QPushButton *editButton, TAdvGrid *g) {
        auto *w = new QWidget(ui.splitter);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto *h = new QHBoxLayout;
        h->addWidget(caption(title, w));
        h->addStretch(1);
        newButton->setParent(w);
        editButton->setParent(w);
        h->addWidget(newButton);
        h->addWidget(editButton);
        v->addLayout(h);
        g->setParent(w);
        v->addWidget(g, 1);
        ui.splitter->addWidget(w);
    };
    ui.bb_addPriorityNote = NamedButton(this, "bb_addPriorityNote", QStringLiteral("New"),
                                        "Click here to add a new Priority Note for this contact");
    ui.bb_EditPriorityNote =
        NamedButton(this, "bb_EditPriorityNote", QStringLiteral("  Edit"), "Click here to edit the selected Note");
    ui.bb_AddNote =
        NamedButton(this, "bb_AddNote", QStringLiteral("New"), "Click here to add a new Note for this contact");
    ui.BB_EditNote = NamedButton(this, "BB_EditNote", QStringLiteral("  Edit"), "Click here to edit the selected Note");
    ui.sg_PriorityNotes = grid(this, "sg_PriorityNotes", 19);
    ui.sg_notes = grid(this, "sg_notes", 19);
    // The paperclip is the only picture, so its index is 0; fillNotes relies on that.
    ui.sg_notes->setImages({QIcon(PaperclipImage())});
    for (TAdvGrid *g : {ui.sg_PriorityNotes, ui.sg_notes}) {
        g->setColRow(4, 1);
        g->setFixedCols(0);
    }
    section(QStringLiteral("Priority Notes"), ui.bb_addPriorityNote, ui.bb_EditPriorityNote, ui.sg_PriorityNotes);
    section(QStringLiteral("Account Notes"), ui.bb_AddNote, ui.BB_EditNote, ui.sg_notes);
    // The sizes go to the sections by position, so they are set after both have been added.
    ui.splitter->setSizes({120, 300});

    connect(ui.bb_addPriorityNote, &QPushButton::clicked, this, [this] { NewNote(true); });
    connect(ui.bb_AddNote, &QPushButton::clicked, this, [this] { NewNote(false); });
    // Both Edit buttons share one handler, as there is one selection for the two lists: the note
    // clicked last is opened, whichever list it is in.
    for (QPushButton *b : {ui.bb_EditPriorityNote, ui.BB_EditNote})
        connect(b, &QPushButton::clicked, this, &TNotesTab::OpenSelectedNote);
    for (TAdvGrid *g : {ui.sg_PriorityNotes, ui.sg_notes}) {
        connect(g, &TAdvGrid::gridCellClicked, this, [this, g](int col, int row) { CellClicked(g, col, row); });
        // The row is selected again first, so the double click acts on its own cell. On the
        // paperclip this opens the attachment, elsewhere in the row the note.
        connect(g, &TAdvGrid::gridCellDoubleClicked, this, [this, g](int col, int row) {
            CellClicked(g, col, row);
            OpenSelectedNote();
        });
        // A click on the heading row clears the selected note.
        connect(g, &TAdvGrid::cellClicked, this, [this, g](int row, int) {
            // This signal passes the row first, while the grid's own two signals above pass the
            // column first.
            if (row < g->fixedRows()) {
                m_selected = 0;
                m_openAttachment = false;
            }
        });
    }
    if (m_pages)
        connect(m_pages, &QTabWidget::currentChanged, this, [this] {
            if (IsShowing())
                LoadNotes();
        });
    setNotesTab(this);
}

TNotesTab::~TNotesTab() { setNotesTab(nullptr); }

// False without a page control, in which case a change of contact loads nothing.
bool TNotesTab::IsShowing() const { return m_pages && m_pages->currentWidget() == m_page; }

void TNotesTab::contactChanged(int contactId, bool)
{
    // The contact is kept even while the page is hidden. The notes are then read when the page
    // comes to the front, so stepping through contacts costs no note queries.
    m_contact = contactId;
    if (IsShowing())
        LoadNotes();
}

namespace {
// Fills a note grid; priority grids have no type column and no paperclip.
void fillNotes(TAdvGrid *g, const QVector<NoteRow> &rows, bool priority)
{
    g->clearRows();
    g->setColRow(4, int(rows.size()) + 1);
    // An empty list is a heading row alone, and its first cell, widened to 297 pixels, carries the
    // message.
    if (rows.isEmpty()) {
        g->setRowTexts(0, {priority ? QStringLiteral("                         No Priority Notes on File")
                                    : QStringLiteral("                               No Notes on File")});
        g->setColumnWidths({297, 20, 64, 0});
        g->setColumnWidth(3, 0);
        return;
    }
    const QString hint = QStringLiteral("Double Click to View / Edit");
    if (priority) {
        g->setRowTexts(0, {QString(), QStringLiteral("Date"), QStringLiteral("Notes"), QString()});
        g->setColumnWidths({20, 64, 292, 87});
    } else {
        g->setRowTexts(0, {QString(), QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Notes")});
        g->setColumnWidths({20, 64, 100, 197});
    }
    // The rows are written as they come into sight.
    g->setRowSource(int(rows.size()), [g, rows, priority, hint](int first, int last) {
        for (int r = first; r < last && r <= rows.size(); ++r) {
            const NoteRow &n = rows[r - 1];
            // An attachment of blanks counts as none. The flag goes into column 0, where
            // CellClicked looks for it, and the note's identifier into column 1.
            const bool attached = !priority && !n.attach.trimmed().isEmpty();
            g->setCellValue(0, r, attached ? 1 : 0);
            if (attached)
                g->setCellImage(0, r, 0);
            g->setCellValue(1, r, n.id);
            g->setCells(1, r, n.doneDate.toString(kDateForm));
            if (priority) {
                g->setCells(2, r, FirstNoteLine(n.note));
            } else {
                g->setCells(2, r, n.typeName);
                g->setCells(3, r, FirstNoteLine(n.note));
            }
            for (int c = 0; c < 4; ++c)
                g->setCellHint(c, r, hint);
        }
    });
    // The index is that of the note column, which stands one place further right when there is a
    // type column.
    FitColumnsToText(g, priority ? 2 : 3);
}
}  // namespace

void TNotesTab::LoadNotes()
{
    if (!m_dm.Connected())
        return;
    // Both lists appear at once. Only this tab's redrawing is held: holding the whole main
    // window's would repaint all of it when released, though nothing else changed.
    setUpdatesEnabled(false);
    bool ok = false;
    QVector<NoteRow> rows = m_contact ? m_dm.LoadPriorityNotes(m_contact, &ok) : QVector<NoteRow>();
    // If ok comes back false, the grid keeps the rows it had. With contact 0 no query runs and ok
    // stays false, so the second condition lets the empty list through and the message appears.
    if (ok || !m_contact)
        fillNotes(ui.sg_PriorityNotes, rows, true);
    rows = m_contact ? m_dm.LoadAccountNotes(m_contact, &ok) : QVector<NoteRow>();
    if (ok || !m_contact)
        fillNotes(ui.sg_notes, rows, false);
    setUpdatesEnabled(true);
}

void TNotesTab::CellClicked(TAdvGrid *grid, int col, int row)
{
    const int id = grid->cellValue(1, row).toInt();
    // A row without an identifier leaves the earlier selection as it was.
    if (id == 0)
        return;
    m_selected = id;
    // All three conditions must hold: a click on the date of a note with an attachment gives
    // false, and the note itself opens.
    m_openAttachment = grid == ui.sg_notes && col == 0 && grid->cellValue(0, row).toInt() == 1;
}

void TNotesTab::OpenSelectedNote()
{
    if (m_selected == 0)
        return;
    if (m_openAttachment) {
        // The grid keeps only a flag, so the attachment's name is looked up by identifier at this
        // moment. Opening it changes no note, and the list is not reloaded.
        OpenAttachment(m_dm.GetTickleAttachment(m_selected));
        return;
    }
    if (FrmAddNote(m_dm)->EditNote(m_selected))
        LoadNotes();
}

void TNotesTab::NewNote(bool priority)
{
    if (m_contact == 0)
        return;
    if (FrmAddNote(m_dm)->AddNote(m_contact, priority))
        LoadNotes();
}

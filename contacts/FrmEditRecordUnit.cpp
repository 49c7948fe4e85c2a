// The contact editor's behaviour: opening it on a new or stored contact, the change check,
// the name rules, saving, cancelling and deleting. Its pages are built in
// FrmEditRecordPages.cpp.
#include "contacts/FrmEditRecordUnit.h"

#include "data/Binding.h"
#include "contacts/ContactRules.h"
#include "contacts/ContactStore.h"
#include "data/DataModuleUnit.h"
#include "app/HintTiming.h"
#include "app/Prefs.h"
#include "app/GlobalsUnit.h"
#include "data/ProfileText.h"
#include "contacts/SponsorModel.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

TFrmEditRecord *FrmEditRecord = nullptr;

TFrmEditRecord *EditRecordForm(Tdm &data, TPrefs &prefs, QWidget *owner)
{
    if (FrmEditRecord && !FrmEditRecord->edits(data))
        delete FrmEditRecord;  // made for a module that is no longer the one shown
    if (!FrmEditRecord)
        new TFrmEditRecord(data, prefs, owner);  // registers itself
    return FrmEditRecord;
}

void PrepareEditRecordForm(Tdm &data, TPrefs &prefs, QWidget *owner)
{
    TFrmEditRecord *editor = EditRecordForm(data, prefs, owner);
    editor->ensurePolished();  // the editor and every child of it
    if (QLayout *layout = editor->layout())
        layout->activate();  // the size hints, and with them the fonts they measure
}

namespace {

const char *kChanged = "You have made changes to this contact.";
const int kEditorWidth = 820;
const char *kUnchanged = "You have made no changes to this contact since it was saved.";

}  // namespace

TFrmEditRecord::TFrmEditRecord(Tdm &data, TPrefs &prefs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(data), m_prefs(prefs)
{
    setObjectName(QStringLiteral("FrmEditRecord"));
    setWindowTitle(QStringLiteral("Edit Contact Information"));
    setModal(true);
    if (!FrmEditRecord)
        FrmEditRecord = this;

    m_people = new FieldBinder(m_dm.dmTPeople, this);
    m_x1 = new FieldBinder(m_dm.dmTPeopleX1, this);
    m_x2 = new FieldBinder(m_dm.dmTPeopleX2, this);
    // The first change of a row starts its edit, so "&Save" knows there is something to save.
    for (FieldBinder *b : {m_people, m_x1, m_x2})
        connect(b, &FieldBinder::edited, this, [this, b] {
            m_edited = true;
            b->store();
        });

    auto *layout = new QVBoxLayout(this);
    ui.lbl_name = new QLabel(this);
    ui.lbl_name->setObjectName(QStringLiteral("lbl_name"));
    ui.lbl_name->setTextFormat(Qt::PlainText);
    QFont bold = ui.lbl_name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    ui.lbl_name->setFont(bold);
    ui.lbl_name->setStyleSheet(QStringLiteral("color: maroon;"));
    // The heading and the name captions are cut to the dialog's fixed width, never widen it.
    ui.lbl_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(ui.lbl_name);

    ui.PageControl1 = new QTabWidget;
    ui.PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // On a short screen (large fonts) the pages scroll; OK and Cancel stay in sight.
    layout->addWidget(ScrollableWhenShort(ui.PageControl1), 1);
    ui.TS_Contact1 = BuildHomePage();
    ui.TS_Work1 = BuildWorkPage(1);
    ui.TS_Work2 = BuildWorkPage(2);
    ui.TS_Personal1 = BuildPersonalPage(1);
    ui.TS_Personal2 = BuildPersonalPage(2);
    ui.PageControl1->addTab(ui.TS_Contact1, QStringLiteral("Home Information"));
    ui.PageControl1->addTab(ui.TS_Work1, QStringLiteral("Work Information"));
    ui.PageControl1->addTab(ui.TS_Work2, QStringLiteral("Work Information"));
    ui.PageControl1->addTab(ui.TS_Personal1, QStringLiteral("Personal Information"));
    ui.PageControl1->addTab(ui.TS_Personal2, QStringLiteral("Personal Information"));

    ui.StatusBar1 = new QStatusBar(this);
    ui.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    ui.StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(ui.StatusBar1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto button = [this, bottom](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = NamedButton(this, name, caption, hint);
        bottom->addWidget(b);
        return b;
    };
    ui.bb_delete = button("bb_delete", QStringLiteral("Delete"), QStringLiteral("Delete this contact?"));
    ui.bb_cancel = button("bb_cancel", QStringLiteral("Cancel"), QStringLiteral("Cancel editing?"));
    ui.bb_save = button("bb_save", QStringLiteral("&Save"), QStringLiteral("Apply changes?"));
    ui.bb_ok = button("bb_ok", QStringLiteral("OK"), QStringLiteral("Done?"));
    ui.bb_ok->setDefault(true);
    layout->addLayout(bottom);
    connect(ui.bb_delete, &QPushButton::clicked, this, &TFrmEditRecord::DeleteClicked);
    connect(ui.bb_cancel, &QPushButton::clicked, this, &TFrmEditRecord::CancelClicked);
    connect(ui.bb_save, &QPushButton::clicked, this, &TFrmEditRecord::SaveClicked);
    connect(ui.bb_ok, &QPushButton::clicked, this, &TFrmEditRecord::OkClicked);

    m_checkTimer.setInterval(250);
    connect(&m_checkTimer, &QTimer::timeout, this, &TFrmEditRecord::CheckChanges);
    // The width never grows with the names shown; the height is the layout's.
    setFixedWidth(kEditorWidth);
    resize(kEditorWidth, 560);
}

TFrmEditRecord::~TFrmEditRecord()
{
    if (FrmEditRecord == this)
        FrmEditRecord = nullptr;
}

// ---------------------------------------------------------------------------------------
// Opening

void TFrmEditRecord::FillLookups()
{
    for (QComboBox *c : {ui.DBLC_Title1, ui.DBLC_Title2}) {
        const QSignalBlocker block(c);
        c->clear();
        c->addItem(QString(), 0);
        for (m_dm.dmTTitle.first(); !m_dm.dmTTitle.eof(); m_dm.dmTTitle.next())
            c->addItem(m_dm.dmTTitle.fieldText(QStringLiteral("name")), m_dm.dmTTitle.fieldInt(QStringLiteral("id")));
    }
    // The sponsor list starts over at each use, so that it holds every current contact; it
    // reads its first page now and the rest as the list is scrolled.
    const QSignalBlocker block(ui.DBLC_Sponsor);
    try {
        sponsors()->open(m_dm.AdsConnection1);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }

    const bool network = m_prefs.IsYes(QStringLiteral("UseNetwork"));
    const QString title = m_prefs.Get(QStringLiteral("SponsorTitle"));
    ui.lbl_Sponsor->setText(title);
    ui.btn_NoSponsor->setText(ShortcutSafe(QStringLiteral("No ") + title));
    for (QWidget *w : {static_cast<QWidget *>(ui.lbl_Sponsor), static_cast<QWidget *>(ui.DBLC_Sponsor),
                       static_cast<QWidget *>(ui.btn_NoSponsor)})
        w->setVisible(network);
}

void TFrmEditRecord::LoadFields()
{
    // The current sponsor's entry is read on its own when its page is not read yet, so the
    // box shows the name at once.
    if (const int sponsor = m_dm.GetSponsorId(); sponsor > 0) {
        const QSignalBlocker block(ui.DBLC_Sponsor);
        sponsors()->include(sponsor);
    }
    for (FieldBinder *b : {m_people, m_x1, m_x2})
        b->load();
    for (QButtonGroup *g : {ui.SectionButtons1, ui.SectionButtons2})
        g->button(0)->setChecked(true);
    ui.Sections1->setCurrentIndex(0);
    ui.Sections2->setCurrentIndex(0);
    m_dirtyKnown = false;
    CheckChanges();
    // A long stored text shows from its start, not from its end.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setCursorPosition(0);
}

SponsorModel *TFrmEditRecord::sponsors() const { return static_cast<SponsorModel *>(ui.DBLC_Sponsor->model()); }

void TFrmEditRecord::CaptionPerson1(const QString &first)
{
    m_first1 = first.trimmed().isEmpty() ? QString() : first;
    FitTabCaptions();
    SetElidedText(ui.lbl_Work1For, QStringLiteral("Work Information for ") + first);
    SetElidedText(ui.lbl_Personal1For, first);
}

void TFrmEditRecord::FitTabCaptions()
{
    // Each name tab reads the first name + a fixed ending. When the five captions are wider
    // than the bar, the names (not the endings) are cut, all to the same width, until the
    // tabs fit; the whole caption is then the tab's hint.
    QTabBar *bar = ui.PageControl1->tabBar();
    const int room = kEditorWidth - 2 * 12;
    const QFontMetrics fm = bar->fontMetrics();
    struct Tab {
        QWidget *page;
        const QString *name;
        const char *ending;
        const char *unnamed;
    };
    const Tab tabs[] = {{ui.TS_Work1, &m_first1, "'s Work", "Work Information"},
                        {ui.TS_Personal1, &m_first1, "'s Personal Information", "Personal Information"},
                        {ui.TS_Work2, &m_first2, "'s Work", "Work Information"},
                        {ui.TS_Personal2, &m_first2, "'s Personal Information", "Personal Information"}};
    int longest = std::max(fm.horizontalAdvance(m_first1), fm.horizontalAdvance(m_first2));
    for (int budget = longest;; budget = std::max(budget - 8, 24)) {
        for (const Tab &t : tabs) {
            const int i = ui.PageControl1->indexOf(t.page);
            if (t.name->isEmpty()) {
                ui.PageControl1->setTabText(i, QLatin1String(t.unnamed));
                ui.PageControl1->setTabToolTip(i, QString());
                continue;
            }
            const QString whole = *t.name + QLatin1String(t.ending);
            const QString shown = ElideText(*t.name, fm, budget) + QLatin1String(t.ending);
            ui.PageControl1->setTabText(i, ShortcutSafe(shown));
            ui.PageControl1->setTabToolTip(i, shown == whole ? QString() : PlainHint(whole));
        }
        if (bar->sizeHint().width() <= room || budget <= 24)
            break;
    }
}

void TFrmEditRecord::ShowPerson2(const QString &first)
{
    const bool shown = !first.trimmed().isEmpty();
    ui.PageControl1->setTabVisible(ui.PageControl1->indexOf(ui.TS_Work2), shown);
    ui.PageControl1->setTabVisible(ui.PageControl1->indexOf(ui.TS_Personal2), shown);
    m_first2 = shown ? first : QString();
    FitTabCaptions();
    if (!shown)
        return;
    SetElidedText(ui.lbl_Work2For, QStringLiteral("Work Information for ") + first);
    SetElidedText(ui.lbl_Personal2For, first);
}

void TFrmEditRecord::SetCaptions(int id)
{
    SetElidedText(ui.lbl_name, m_dm.GetContactName(id));
    ShowPerson2(edit(QStringLiteral("c2_fname"))->text());
    CaptionPerson1(edit(QStringLiteral("c1_fname"))->text());
}

int TFrmEditRecord::Run()
{
    // The editor's hints are long; they stay up longer while it is open.
    const HintHidePauseScope hints(4500);
    m_checkTimer.start();
    m_edited = false;
    const int result = exec();
    m_checkTimer.stop();
    return result;
}

bool TFrmEditRecord::AddContact()
{
    m_mode = QStringLiteral("Add");
    FillLookups();
    SetElidedText(ui.lbl_name, QStringLiteral("New Contact Information"));
    ui.bb_delete->setEnabled(false);
    try {
        m_id = m_dm.NextValue(QStringLiteral("people"));
        m_dm.dmTPeople.setFilter(QStringLiteral("id=") + QString::number(m_id));
        m_dm.dmTPeople.setFiltered(true);
        m_dm.dmTPeople.append();
        m_dm.dmTPeople.setField(QStringLiteral("id"), m_id);
        m_dm.dmTPeople.setField(QStringLiteral("sponsor_id"), 0);
        m_dm.AddGroupMember(m_id, 0);
        int primary = 1;
        for (TableCursor *x : {&m_dm.dmTPeopleX1, &m_dm.dmTPeopleX2}) {
            x->append();
            x->setField(QStringLiteral("id"), m_dm.NextValue(QStringLiteral("people_x")));
            x->setField(QStringLiteral("isPrimary"), primary--);
        }
    } catch (const DbError &e) {
        CancelEdits();
        Ui().error(e.text());
        return false;
    }
    LoadFields();
    ui.PageControl1->setCurrentWidget(ui.TS_Contact1);
    ShowPerson2(QString());
    CaptionPerson1(QString());
    ui.DBLC_Title1->setFocus();
    const int result = Run();
    if (result == Saved)
        return true;
    if (result == Cancelled) {
        try {
            m_dm.DelGroupMember(m_id, 0);
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
    }
    return false;
}

TFrmEditRecord::Result TFrmEditRecord::EditContact(int id)
{
    m_mode = QStringLiteral("Edit");
    m_id = id;
    FillLookups();
    ui.bb_delete->setEnabled(true);
    m_dm.SelectContact(id);
    try {
        // Missing profile rows are made at once, as showing the profile does.
        EnsureProfileRows(m_dm);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    LoadFields();
    ui.PageControl1->setCurrentWidget(ui.TS_Contact1);
    SetCaptions(id);
    edit(QStringLiteral("c1_fname"))->setFocus();
    return Result(Run());
}

TFrmEditRecord::Result TFrmEditRecord::EditProfile(int id, bool primary)
{
    m_mode = QStringLiteral("EditPersonal");
    m_id = id;
    FillLookups();
    ui.bb_delete->setEnabled(true);
    m_dm.SelectContact(id);
    try {
        EnsureProfileRows(m_dm);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    LoadFields();
    SetCaptions(id);
    ui.PageControl1->setCurrentWidget(primary ? ui.TS_Personal1 : ui.TS_Personal2);
    return Result(Run());
}

void TFrmEditRecord::showEvent(QShowEvent *event)
{
    // As tall as the pages ask where the screen has room (CentreWindow makes it fit).
    if (layout())
        resize(width(), std::max(height(), layout()->totalSizeHint().height()));
    CentreWindow(this);
    QDialog::showEvent(event);
    // Placed again once the window manager has framed it: at the first showing the frame's
    // size is not known yet, and the title bar could end above the screen's top.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            CentreWindow(this);
    });
}

void TFrmEditRecord::hideEvent(QHideEvent *event)
{
    m_checkTimer.stop();
    QDialog::hideEvent(event);
}

void TFrmEditRecord::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels, asking first when something was typed; Enter (outside a box that
    // takes it) is OK, the default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (!m_edited
            || Ui().confirmDestructive(QStringLiteral("Discard the changes you made to this contact?"))
                   == UserInteraction::Yes)
            CancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmEditRecord::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmEditRecord::reject() { CancelClicked(); }

// ---------------------------------------------------------------------------------------
// While open

bool TFrmEditRecord::Dirty() const
{
    for (const TableCursor *c : {&m_dm.dmTPeople, &m_dm.dmTPeopleX1, &m_dm.dmTPeopleX2})
        if (c->state() == TableCursor::Edit || c->state() == TableCursor::Insert)
            return true;
    return false;
}

void TFrmEditRecord::CheckChanges()
{
    if (!m_dm.Connected())
        return;
    const bool dirty = Dirty();
    ui.bb_save->setEnabled(dirty);
    if (!m_dirtyKnown || dirty != m_lastDirty)
        ui.StatusBar1->showMessage(QLatin1String(dirty ? kChanged : kUnchanged));
    m_lastDirty = dirty;
    m_dirtyKnown = true;
    const bool named = !edit(QStringLiteral("c1_lname"))->text().trimmed().isEmpty()
                       && !edit(QStringLiteral("c1_fname"))->text().trimmed().isEmpty();
    ui.bb_ok->setEnabled(named);
    if (!named)
        ui.bb_save->setEnabled(false);
}

void TFrmEditRecord::FirstName1Left() { CaptionPerson1(edit(QStringLiteral("c1_fname"))->text()); }

void TFrmEditRecord::FirstName2Left()
{
    const QString first = edit(QStringLiteral("c2_fname"))->text();
    if (first.trimmed().isEmpty())
        return;
    ShowPerson2(first);
    QLineEdit *last2 = edit(QStringLiteral("c2_lname"));
    if (last2->text().isEmpty()) {
        // Contact 1's last name as it will be stored (trimmed, capital first letter), so
        // the couple's names compare equal.
        const QString last1 = edit(QStringLiteral("c1_lname"))->text();
        QString normalised;
        last2->setText(NormaliseLastName(last1, normalised) ? normalised : last1);
        m_people->store();
    }
}

void TFrmEditRecord::NoSponsorClicked()
{
    ui.DBLC_Sponsor->setCurrentIndex(0);  // the empty entry, id 0
    m_people->store();
    m_dm.dmTPeople.setField(QStringLiteral("sponsor_id"), 0);
}

bool TFrmEditRecord::CheckLastName()
{
    QLineEdit *last = edit(QStringLiteral("c1_lname"));
    QString name;
    if (!NormaliseLastName(last->text(), name)) {
        Ui().message(LastNameMessage());
        ui.PageControl1->setCurrentWidget(ui.TS_Contact1);
        last->setFocus();
        return false;
    }
    if (last->text() != name) {
        last->setText(name);
        m_people->store();
    }
    return true;
}

bool TFrmEditRecord::SaveContact()
{
    try {
        TransactionGuard transaction(m_dm.AdsConnection1);
        for (TableCursor *c : {&m_dm.dmTPeople, &m_dm.dmTPeopleX1, &m_dm.dmTPeopleX2})
            if (c->state() != TableCursor::Browse)
                c->post();
        transaction.commit();
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    return true;
}

void TFrmEditRecord::CancelEdits()
{
    // The profile rows first: cancelling the contact row makes its detail rows follow it,
    // which would store their pending changes.
    m_dm.dmTPeopleX1.cancel();
    m_dm.dmTPeopleX2.cancel();
    m_dm.dmTPeople.cancel();
}

void TFrmEditRecord::OkClicked()
{
    CheckChanges();
    if (!ui.bb_ok->isEnabled() || !CheckLastName())
        return;
    if (!SaveContact())
        return;
    done(Saved);
}

void TFrmEditRecord::SaveClicked()
{
    CheckChanges();
    if (!ui.bb_save->isEnabled() || !CheckLastName())
        return;
    if (SaveContact()) {
        SetElidedText(ui.lbl_name, m_dm.GetContactName(m_id));
        LoadFields();
    }
}

void TFrmEditRecord::CancelClicked()
{
    CancelEdits();
    done(Cancelled);
}

void TFrmEditRecord::DeleteClicked()
{
    if (m_id == 1) {
        Ui().message(QStringLiteral("You cannot delete this contact"));
        return;
    }
    if (Ui().confirmDestructive(
            QStringLiteral("Are you sure you wish to delete this contact?\r\nYou will lose all associated Notes, "
                           "Reminders, etc."))
        != UserInteraction::Yes)
        return;
    CancelEdits();
    try {
        DeleteContactRecord(m_dm, m_id);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    done(Deleted);
}

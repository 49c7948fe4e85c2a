// The contact editor's behaviour: opening it on a new or stored contact, the change check,
// the name rules, saving, cancelling and deleting. Its pages are built in
// FrmEditRecordPages.cpp.
#include "FrmEditRecordUnit.h"

#include "Binding.h"
#include "ContactRules.h"
#include "ContactStore.h"
#include "DataModuleUnit.h"
#include "HintTiming.h"
#include "Prefs.h"
#include "GlobalsUnit.h"
#include "ProfileText.h"
#include "SponsorModel.h"
#include "UserInteraction.h"
#include "WidgetText.h"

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
#include <QTabWidget>
#include <QVBoxLayout>

TFrmEditRecord *FrmEditRecord = nullptr;

TFrmEditRecord *EditRecordForm(QWidget *owner)
{
    if (!FrmEditRecord)
        new TFrmEditRecord(owner);  // registers itself
    return FrmEditRecord;
}

namespace {

const char *kChanged = "You have made changes to this contact.";
const char *kUnchanged = "You have made no changes to this contact since it was saved.";

}  // namespace

TFrmEditRecord::TFrmEditRecord(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmEditRecord"));
    setWindowTitle(QStringLiteral("Edit Contact Information"));
    setModal(true);
    if (!FrmEditRecord)
        FrmEditRecord = this;

    // The binders exist only with a data module; the start-up creates the editor after it.
    if (dm) {
        m_people = new FieldBinder(dm->dmTPeople, this);
        m_x1 = new FieldBinder(dm->dmTPeopleX1, this);
        m_x2 = new FieldBinder(dm->dmTPeopleX2, this);
        // The first change of a row starts its edit, so "&Save" knows there is something to save.
        for (FieldBinder *b : {m_people, m_x1, m_x2})
            connect(b, &FieldBinder::edited, this, [b] { b->store(); });
    }

    auto *layout = new QVBoxLayout(this);
    lbl_name = new QLabel(this);
    lbl_name->setObjectName(QStringLiteral("lbl_name"));
    lbl_name->setTextFormat(Qt::PlainText);
    QFont bold = lbl_name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    lbl_name->setFont(bold);
    lbl_name->setStyleSheet(QStringLiteral("color: maroon;"));
    layout->addWidget(lbl_name);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    TS_Contact1 = BuildHomePage();
    TS_Work1 = BuildWorkPage(1);
    TS_Work2 = BuildWorkPage(2);
    TS_Personal1 = BuildPersonalPage(1);
    TS_Personal2 = BuildPersonalPage(2);
    PageControl1->addTab(TS_Contact1, QStringLiteral("Home Information"));
    PageControl1->addTab(TS_Work1, QStringLiteral("Work Information"));
    PageControl1->addTab(TS_Work2, QStringLiteral("Work Information"));
    PageControl1->addTab(TS_Personal1, QStringLiteral("Personal Information"));
    PageControl1->addTab(TS_Personal2, QStringLiteral("Personal Information"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto button = [this, bottom](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = NamedButton(this, name, caption, hint);
        bottom->addWidget(b);
        return b;
    };
    bb_delete = button("bb_delete", QStringLiteral("Delete"), QStringLiteral("Delete this contact?"));
    bb_cancel = button("bb_cancel", QStringLiteral("Cancel"), QStringLiteral("Cancel editing?"));
    bb_save = button("bb_save", QStringLiteral("&Save"), QStringLiteral("Apply changes?"));
    bb_ok = button("bb_ok", QStringLiteral("OK"), QStringLiteral("Done?"));
    layout->addLayout(bottom);
    connect(bb_delete, &QPushButton::clicked, this, &TFrmEditRecord::DeleteClicked);
    connect(bb_cancel, &QPushButton::clicked, this, &TFrmEditRecord::CancelClicked);
    connect(bb_save, &QPushButton::clicked, this, &TFrmEditRecord::SaveClicked);
    connect(bb_ok, &QPushButton::clicked, this, &TFrmEditRecord::OkClicked);

    m_checkTimer.setInterval(250);
    connect(&m_checkTimer, &QTimer::timeout, this, &TFrmEditRecord::CheckChanges);
    resize(780, 560);
}

TFrmEditRecord::~TFrmEditRecord() {
    if (FrmEditRecord == this)
        FrmEditRecord = nullptr;
}

// ---------------------------------------------------------------------------------------
// Opening

void TFrmEditRecord::FillLookups() {
    for (QComboBox *c : {DBLC_Title1, DBLC_Title2}) {
        const QSignalBlocker block(c);
        c->clear();
        c->addItem(QString(), 0);
        for (dm->dmTTitle.first(); !dm->dmTTitle.eof(); dm->dmTTitle.next())
            c->addItem(dm->dmTTitle.fieldText(QStringLiteral("name")), dm->dmTTitle.fieldInt(QStringLiteral("id")));
    }
    // The sponsor list is read again for each use, so that it holds every current contact.
    QVector<QPair<QString, int>> rows{{QString(), 0}};
    try {
        dm->ReadSponsorList(rows);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    const QSignalBlocker block(DBLC_Sponsor);
    static_cast<SponsorModel *>(DBLC_Sponsor->model())->reset(std::move(rows));

    const bool network = Prefs && Prefs->IsYes(QStringLiteral("UseNetwork"));
    const QString title = Prefs ? Prefs->Get(QStringLiteral("SponsorTitle")) : QString();
    lbl_Sponsor->setText(title);
    btn_NoSponsor->setText(ShortcutSafe(QStringLiteral("No ") + title));
    for (QWidget *w : {static_cast<QWidget *>(lbl_Sponsor), static_cast<QWidget *>(DBLC_Sponsor),
                       static_cast<QWidget *>(btn_NoSponsor)})
        w->setVisible(network);
}

void TFrmEditRecord::LoadFields() {
    for (FieldBinder *b : {m_people, m_x1, m_x2})
        b->load();
    for (QButtonGroup *g : {SectionButtons1, SectionButtons2})
        g->button(0)->setChecked(true);
    Sections1->setCurrentIndex(0);
    Sections2->setCurrentIndex(0);
    m_dirtyKnown = false;
    CheckChanges();
}

void TFrmEditRecord::CaptionPerson1(const QString &first) {
    const bool named = !first.trimmed().isEmpty();
    PageControl1->setTabText(PageControl1->indexOf(TS_Work1),
                             named ? ShortcutSafe(first + QStringLiteral("'s Work")) : QStringLiteral("Work Information"));
    PageControl1->setTabText(PageControl1->indexOf(TS_Personal1),
                             named ? ShortcutSafe(first + QStringLiteral("'s Personal Information"))
                                   : QStringLiteral("Personal Information"));
    lbl_Work1For->setText(QStringLiteral("Work Information for ") + first);
    lbl_Personal1For->setText(first);
}

void TFrmEditRecord::ShowPerson2(const QString &first) {
    const bool shown = !first.trimmed().isEmpty();
    PageControl1->setTabVisible(PageControl1->indexOf(TS_Work2), shown);
    PageControl1->setTabVisible(PageControl1->indexOf(TS_Personal2), shown);
    if (!shown)
        return;
    PageControl1->setTabText(PageControl1->indexOf(TS_Work2), ShortcutSafe(first + QStringLiteral("'s Work")));
    PageControl1->setTabText(PageControl1->indexOf(TS_Personal2),
                             ShortcutSafe(first + QStringLiteral("'s Personal Information")));
    lbl_Work2For->setText(QStringLiteral("Work Information for ") + first);
    lbl_Personal2For->setText(first);
}

void TFrmEditRecord::SetCaptions(int id) {
    lbl_name->setText(dm->GetContactName(id));
    ShowPerson2(edit(QStringLiteral("c2_fname"))->text());
    CaptionPerson1(edit(QStringLiteral("c1_fname"))->text());
}

int TFrmEditRecord::Run() {
    // The editor's hints are long; they stay up longer while it is open.
    const HintHidePauseScope hints(4500);
    m_checkTimer.start();
    const int result = exec();
    m_checkTimer.stop();
    return result;
}

bool TFrmEditRecord::AddContact() {
    m_mode = QStringLiteral("Add");
    FillLookups();
    lbl_name->setText(QStringLiteral("New Contact Information"));
    bb_delete->setEnabled(false);
    try {
        m_id = dm->NextValue(QStringLiteral("people"));
        dm->dmTPeople.setFilter(QStringLiteral("id=") + QString::number(m_id));
        dm->dmTPeople.setFiltered(true);
        dm->dmTPeople.append();
        dm->dmTPeople.setField(QStringLiteral("id"), m_id);
        dm->dmTPeople.setField(QStringLiteral("sponsor_id"), 0);
        dm->AddGroupMember(m_id, 0);
        int primary = 1;
        for (TableCursor *x : {&dm->dmTPeopleX1, &dm->dmTPeopleX2}) {
            x->append();
            x->setField(QStringLiteral("id"), dm->NextValue(QStringLiteral("people_x")));
            x->setField(QStringLiteral("isPrimary"), primary--);
        }
    } catch (const DbError &e) {
        CancelEdits();
        Ui().error(e.text());
        return false;
    }
    LoadFields();
    PageControl1->setCurrentWidget(TS_Contact1);
    ShowPerson2(QString());
    CaptionPerson1(QString());
    DBLC_Title1->setFocus();
    const int result = Run();
    if (result == Saved)
        return true;
    if (result == Cancelled) {
        try {
            dm->DelGroupMember(m_id, 0);
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
    }
    return false;
}

TFrmEditRecord::Result TFrmEditRecord::EditContact(int id) {
    m_mode = QStringLiteral("Edit");
    m_id = id;
    FillLookups();
    bb_delete->setEnabled(true);
    dm->SelectContact(id);
    try {
        // Missing profile rows are made at once, as showing the profile does.
        EnsureProfileRows(*dm);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    LoadFields();
    PageControl1->setCurrentWidget(TS_Contact1);
    SetCaptions(id);
    edit(QStringLiteral("c1_fname"))->setFocus();
    return Result(Run());
}

TFrmEditRecord::Result TFrmEditRecord::EditProfile(int id, bool primary) {
    m_mode = QStringLiteral("EditPersonal");
    m_id = id;
    FillLookups();
    bb_delete->setEnabled(true);
    dm->SelectContact(id);
    try {
        EnsureProfileRows(*dm);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    LoadFields();
    SetCaptions(id);
    PageControl1->setCurrentWidget(primary ? TS_Personal1 : TS_Personal2);
    return Result(Run());
}

void TFrmEditRecord::showEvent(QShowEvent *event) {
    CentreWindow(this);
    QDialog::showEvent(event);
}

void TFrmEditRecord::hideEvent(QHideEvent *event) {
    m_checkTimer.stop();
    QDialog::hideEvent(event);
}

void TFrmEditRecord::keyPressEvent(QKeyEvent *event) {
    // The editor closes only through its buttons: Escape would throw away what was typed.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmEditRecord::closeEvent(QCloseEvent *event) {
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// While open

bool TFrmEditRecord::Dirty() const {
    for (const TableCursor *c : {&dm->dmTPeople, &dm->dmTPeopleX1, &dm->dmTPeopleX2})
        if (c->state() == TableCursor::Edit || c->state() == TableCursor::Insert)
            return true;
    return false;
}

void TFrmEditRecord::CheckChanges() {
    if (!dm)
        return;
    const bool dirty = Dirty();
    bb_save->setEnabled(dirty);
    if (!m_dirtyKnown || dirty != m_lastDirty)
        StatusBar1->showMessage(QLatin1String(dirty ? kChanged : kUnchanged));
    m_lastDirty = dirty;
    m_dirtyKnown = true;
    const bool named = !edit(QStringLiteral("c1_lname"))->text().trimmed().isEmpty()
                       && !edit(QStringLiteral("c1_fname"))->text().trimmed().isEmpty();
    bb_ok->setEnabled(named);
    if (!named)
        bb_save->setEnabled(false);
}

void TFrmEditRecord::FirstName1Left() {
    CaptionPerson1(edit(QStringLiteral("c1_fname"))->text());
}

void TFrmEditRecord::FirstName2Left() {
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

void TFrmEditRecord::NoSponsorClicked() {
    DBLC_Sponsor->setCurrentIndex(0);  // the empty entry, id 0
    m_people->store();
    dm->dmTPeople.setField(QStringLiteral("sponsor_id"), 0);
}

bool TFrmEditRecord::CheckLastName() {
    QLineEdit *last = edit(QStringLiteral("c1_lname"));
    QString name;
    if (!NormaliseLastName(last->text(), name)) {
        Ui().message(LastNameMessage());
        PageControl1->setCurrentWidget(TS_Contact1);
        last->setFocus();
        return false;
    }
    if (last->text() != name) {
        last->setText(name);
        m_people->store();
    }
    return true;
}

bool TFrmEditRecord::SaveContact() {
    try {
        TransactionGuard transaction(dm->AdsConnection1);
        for (TableCursor *c : {&dm->dmTPeople, &dm->dmTPeopleX1, &dm->dmTPeopleX2})
            if (c->state() != TableCursor::Browse)
                c->post();
        transaction.commit();
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    return true;
}

void TFrmEditRecord::CancelEdits() {
    // The profile rows first: cancelling the contact row makes its detail rows follow it,
    // which would store their pending changes.
    dm->dmTPeopleX1.cancel();
    dm->dmTPeopleX2.cancel();
    dm->dmTPeople.cancel();
}

void TFrmEditRecord::OkClicked() {
    CheckChanges();
    if (!bb_ok->isEnabled() || !CheckLastName())
        return;
    if (!SaveContact())
        return;
    done(Saved);
}

void TFrmEditRecord::SaveClicked() {
    CheckChanges();
    if (!bb_save->isEnabled() || !CheckLastName())
        return;
    if (SaveContact()) {
        lbl_name->setText(dm->GetContactName(m_id));
        LoadFields();
    }
}

void TFrmEditRecord::CancelClicked() {
    CancelEdits();
    done(Cancelled);
}

void TFrmEditRecord::DeleteClicked() {
    if (m_id == 1) {
        Ui().message(QStringLiteral("You cannot delete this contact"));
        return;
    }
    if (Ui().confirm(QStringLiteral("Are you sure you wish to delete this contact?\r\nYou will lose all associated Notes, "
                                    "Reminders, etc."))
        != UserInteraction::Yes)
        return;
    CancelEdits();
    try {
        DeleteContactRecord(*dm, m_id);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    done(Deleted);
}

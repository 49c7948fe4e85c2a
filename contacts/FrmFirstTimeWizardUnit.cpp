/*
 * Walks a new user through five pages and stores the owner's contact record at the end. The
 * constructor builds the pages and buttons, then ShowPage() moves between them for Next and Back.
 * Typing on the owner page makes StartRow() open a new row in the module's people cursor, but the
 * values reach the database in Finish(), which writes the contact and its first profile row in one
 * transaction and then sets the preferences. A successful Finish or restore accepts the dialog;
 * other exits go through reject(), which drops a pending row.
 */
#include "contacts/FrmFirstTimeWizardUnit.h"

#include "data/Binding.h"
#include "contacts/ContactRules.h"
#include "data/DataModuleUnit.h"
#include "app/DataLocations.h"
#include "app/FeatureLinks.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "app/Trace.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <utility>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const char *kMaroon = "color: maroon;";

// BuildPage() joins these entries with newlines, so each string is one line on the page and an
// empty string is a blank line. The label is not told to wrap, so a long entry makes the page
// wider.
QStringList welcomeLines()
{
    return {QStringLiteral("Welcome to Dravik Corporation's Vantorel"),
            QString(),
            QStringLiteral("As we strive to make the best software possible, we are constantly updating "),
            QStringLiteral("Vantorel.  As a result, it would be best if we made sure you are running the "),
            QStringLiteral("latest version possible before beginning."),
            QString(),
            QStringLiteral("From time to time you will want to select Help -> Check for Updates, which is found "),
            QStringLiteral("on the main menu.  This uses the Internet to check for updates to the software.  This "),
            QStringLiteral("will ensure that you always have the best we have to offer.")};
}

QStringList restoreLines()
{
    return {QStringLiteral("Is this the first time you are installing Vantorel?"), QString(),
            QStringLiteral("Or do you wish to restore from a backup?"), QString(),
            QStringLiteral("If this is your first time using Vantorel, please click \"Next\"")};
}

QStringList introLines()
{
    return {QStringLiteral("The following screens will help us setup and personalize your "),
            QStringLiteral("experience using our software."),
            QString(),
            QStringLiteral("In order for this software to function properly, you must complete "),
            QStringLiteral("these few steps."),
            QString(),
            QStringLiteral("Please let us know what you think of Vantorel, by selecting Help -> "),
            QStringLiteral("Feedback from the main menu.  Your feedback helps us make a better product for "),
            QStringLiteral("you.")};
}

QStringList closingLines()
{
    return {QStringLiteral("Thank you."),
            QString(),
            QStringLiteral("Since this is your first time using Vantorel, we will start by setting up "),
            QStringLiteral("some goals to help you be successful in your business."),
            QString(),
            QStringLiteral("Click \"Finish\" below to continue to the Goals Wizard."),
            QString(),
            QStringLiteral("This process should take 5 to 10 minutes.")};
}
}  // namespace

// The build order matters: the page stack comes first because the pages are made as its children,
// the pages come before the loop that numbers them, and the buttons come before ShowPage(0), which
// uses them.
TFrmFirstTimeWizard::TFrmFirstTimeWizard(Tdm &data, TPrefs &prefs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(data), m_prefs(prefs)
{
    setObjectName(QStringLiteral("FrmFirstTimeWizard"));
    setWindowTitle(QStringLiteral("Vantorel Customization Wizard"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    ui.PageControl = new QStackedWidget(this);
    ui.PageControl->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(ui.PageControl, 1);

    ui.StepA = BuildPage("StepA", welcomeLines());
    ui.lbl_check = new QLabel(QStringLiteral("Check for updates to this software"), ui.StepA);
    ui.lbl_check->setObjectName(QStringLiteral("lbl_check"));
    ui.lbl_check->setToolTip(QStringLiteral("Use the Internet to check for updates"));
    ui.lbl_check->setStyleSheet(QStringLiteral("color: navy; text-decoration: underline;"));
    ui.lbl_check->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter() watches this label for the left button and
    // starts the check.
    ui.lbl_check->installEventFilter(this);
    ui.lbl_Latest = new QLabel(ui.StepA);
    ui.lbl_Latest->setObjectName(QStringLiteral("lbl_Latest"));
    ui.lbl_Latest->setToolTip(QStringLiteral("Click here to download the latest updates"));
    // Hidden at the start and handed to the update driver below. Nothing in the wizard itself
    // shows it, so without an update service it stays hidden.
    ui.lbl_Latest->hide();
    ui.StepA->layout()->addWidget(ui.lbl_check);
    ui.StepA->layout()->addWidget(ui.lbl_Latest);
    // UpdateChecks() may return null. ui.updateCheck is then not set here, which is why
    // changeEvent() and eventFilter() test it before each use.
    if (IUpdateChecks *checks = UpdateChecks()) {
        ui.updateCheck = checks->wizardCheck(ui.lbl_Latest, this);
        ui.updateCheck->setObjectName(QStringLiteral("updateCheck"));
        // Taking the offer starts the updater and ends the wizard without OK, so the program
        // ends and writes nothing.
        connect(ui.updateCheck, &UpdateCheckDriver::offerClicked, this, [this, checks] {
            // A packaged install leaves updates to the package manager, which startUpdater
            // said: the wizard stays.
            if (!checks->startUpdater() && PackagedInstall())
                return;
            // The virtual reject() is called rather than QDialog's own, so a row already started
            // on the owner page is cancelled before the wizard ends.
            reject();
        });
    }

    ui.StepB = BuildPage("StepB", restoreLines());
    ui.bb_Restore = new QPushButton(QStringLiteral("&Restore"), ui.StepB);
    ui.bb_Restore->setObjectName(QStringLiteral("bb_Restore"));
    ui.bb_Restore->setToolTip(QStringLiteral("Restore from backup?"));
    connect(ui.bb_Restore, &QPushButton::clicked, this, [this] {
        // Without a restore service the click does nothing. A successful restore accepts the
        // dialog without passing through Finish(), so no owner record is written and neither the
        // preferences nor FirstRun are set here. When it returns false the wizard stays on this
        // page.
        if (BackupRestore() && BackupRestore()->restoreFromWizard(this))
            accept();
    });
    // The button keeps its natural size, under the question it answers.
    static_cast<QBoxLayout *>(ui.StepB->layout())->addWidget(ui.bb_Restore, 0, Qt::AlignLeft);

    ui.Step1 = BuildPage("Step1", introLines());
    ui.Step2 = BuildOwnerPage();
    ui.Step4 = BuildPage("Step4", closingLines());
    // The order of this list gives the pages their indexes: StepA 0, StepB 1, Step1 2, Step2 3 and
    // Step4 4. ShowPage(), Next() and Finish() use 3 for the owner page and 4 for the last one as
    // plain numbers, so adding or moving a page means changing them too.
    for (QWidget *page : {ui.StepA, ui.StepB, ui.Step1, ui.Step2, ui.Step4})
        ui.PageControl->addWidget(page);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ui.BB_Back = new QPushButton(QStringLiteral("&Back"), this);
    ui.BB_Back->setObjectName(QStringLiteral("BB_Back"));
    ui.BB_Back->setToolTip(QStringLiteral("Go back to the last step?"));
    ui.BB_Next = new QPushButton(QStringLiteral("&Next"), this);
    ui.BB_Next->setObjectName(QStringLiteral("BB_Next"));
    ui.BB_Next->setToolTip(QStringLiteral("Continue to the next step?"));
    ui.bb_finished = new QPushButton(QStringLiteral("&Finish"), this);
    ui.bb_finished->setObjectName(QStringLiteral("bb_finished"));
    buttons->addWidget(ui.BB_Back);
    buttons->addWidget(ui.BB_Next);
    buttons->addWidget(ui.bb_finished);
    layout->addLayout(buttons);
    connect(ui.BB_Back, &QPushButton::clicked, this, &TFrmFirstTimeWizard::Back);
    connect(ui.BB_Next, &QPushButton::clicked, this, &TFrmFirstTimeWizard::Next);
    connect(ui.bb_finished, &QPushButton::clicked, this, [this] {
        // Finish() reports its own errors and returns false. The dialog then stays open, so the
        // user can correct the entry or try again.
        if (Finish())
            accept();
    });

    // Comes last because it sets the first state of the buttons: Back disabled, Finish hidden and
    // Next the default.
    ShowPage(0);
}

TFrmFirstTimeWizard::~TFrmFirstTimeWizard() = default;

// Makes a text page whose object name is name and whose label is name plus "_text". The parent
// alone does not put it in the stack; the constructor's addWidget loop does that. The layout has
// to stay a box layout, since the constructor casts StepB's layout to QBoxLayout to align its
// button.
QWidget *TFrmFirstTimeWizard::BuildPage(const char *name, const QStringList &lines)
{
    auto *page = new QWidget(ui.PageControl);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(lines.join(QLatin1Char('\n')), page);
    text->setObjectName(QLatin1String(name) + QStringLiteral("_text"));
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    // The stretch holds the text at the top. Widgets that the constructor adds to the layout
    // afterwards come below the stretch, at the foot of the page.
    layout->addStretch(1);
    return page;
}

// Lays out the owner's form and binds its boxes to columns of the people cursor. The title table
// has to be readable by now, because the title boxes are filled while the page is being built.
QWidget *TFrmFirstTimeWizard::BuildOwnerPage()
{
    auto *page = new QWidget(ui.PageControl);
    page->setObjectName(QStringLiteral("Step2"));
    auto *outer = new QVBoxLayout(page);
    auto *heading = new QLabel(QStringLiteral("Please enter the following information about yourself"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    outer->addWidget(heading);

    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    auto label = [page](const QString &text) {
        auto *l = new QLabel(text, page);
        // The leading asterisk only chooses the colour here. The fields that are enforced come
        // from the separate list in Next(), so changing a caption does not change the check.
        if (text.startsWith(QLatin1Char('*')))
            l->setStyleSheet(QLatin1String(kMaroon));
        return l;
    };
    auto edit = [page](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Both title boxes are filled by walking the one shared title cursor. first() is needed on
    // each call, since filling the first box leaves the cursor at its end and the second box would
    // otherwise hold just the empty entry. That entry carries id 0, meaning no title.
    auto titles = [this, page](const char *name) {
        auto *c = new QComboBox(page);
        c->setObjectName(QLatin1String(name));
        c->addItem(QString(), 0);
        for (m_dm.dmTTitle.first(); !m_dm.dmTTitle.eof(); m_dm.dmTTitle.next())
            c->addItem(m_dm.dmTTitle.fieldText(QStringLiteral("name")), m_dm.dmTTitle.fieldInt(QStringLiteral("id")));
        return c;
    };

    grid->addWidget(label(QStringLiteral("*Title")), 0, 1);
    grid->addWidget(label(QStringLiteral("*First Name")), 0, 2);
    grid->addWidget(label(QStringLiteral("Middle")), 0, 3);
    grid->addWidget(label(QStringLiteral("*Last Name")), 0, 4);

    // One row of the grid per person: title, first, middle and last name.
    auto nameRow = [&](int row, const QString &caption, QWidget *title, QWidget *first, QWidget *middle,
                       QWidget *last) {
        // The caption takes column 0 and the four fields take columns 1 to 4, under the headings
        // placed in row 0. The order title, first, middle, last therefore has to match the order
        // of those headings.
        grid->addWidget(label(caption), row, 0);
        int column = 1;
        for (QWidget *w : {title, first, middle, last})
            grid->addWidget(w, row, column++);
    };
    ui.DBLC_Title1 = titles("DBLC_Title1");
    ui.Edit_Firstname = edit("Edit_Firstname");
    ui.DBEdit14 = edit("DBEdit14");
    ui.Edit_Lastname = edit("Edit_Lastname");
    nameRow(1, QStringLiteral("*Contact One"), ui.DBLC_Title1, ui.Edit_Firstname, ui.DBEdit14, ui.Edit_Lastname);
    ui.DBLookupComboBox2 = titles("DBLookupComboBox2");
    ui.DBEdit_c2_fname = edit("DBEdit_c2_fname");
    ui.DBEdit17 = edit("DBEdit17");
    ui.DBEdit_c2_lname = edit("DBEdit_c2_lname");
    nameRow(2, QStringLiteral("Contact Two"), ui.DBLookupComboBox2, ui.DBEdit_c2_fname, ui.DBEdit17,
            ui.DBEdit_c2_lname);

    grid->addWidget(label(QStringLiteral("Home Business")), 3, 0);
    ui.DBEdit3 = edit("DBEdit3");
    // Starts in column 1 and spans four columns, so the box is as wide as the four name fields
    // together.
    grid->addWidget(ui.DBEdit3, 3, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("*Address")), 4, 0);
    ui.DBEdit6 = edit("DBEdit6");
    grid->addWidget(ui.DBEdit6, 4, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("Address")), 5, 0);
    ui.DBEdit7 = edit("DBEdit7");
    grid->addWidget(ui.DBEdit7, 5, 1, 1, 4);

    auto *cityRow = new QHBoxLayout;
    ui.DBEdit8 = edit("DBEdit8");
    ui.DBEdit9 = edit("DBEdit9");
    ui.DBEdit9->setMaximumWidth(60);
    ui.Edit_Zip = edit("Edit_Zip");
    ui.Edit_Zip->setMaximumWidth(90);
    // Only the city box has a stretch factor, so it takes the width left over by the narrow state
    // and zip boxes.
    cityRow->addWidget(ui.DBEdit8, 1);
    cityRow->addWidget(label(QStringLiteral("*State")));
    cityRow->addWidget(ui.DBEdit9);
    cityRow->addWidget(label(QStringLiteral("*Zip")));
    cityRow->addWidget(ui.Edit_Zip);
    grid->addWidget(label(QStringLiteral("*City")), 6, 0);
    grid->addLayout(cityRow, 6, 1, 1, 4);

    auto *phoneRow = new QHBoxLayout;
    ui.DBEdit4 = edit("DBEdit4");
    ui.DBEdit12 = edit("DBEdit12");
    ui.DBEdit13 = edit("DBEdit13");
    phoneRow->addWidget(ui.DBEdit4, 1);
    phoneRow->addWidget(label(QStringLiteral("Fax")));
    phoneRow->addWidget(ui.DBEdit12, 1);
    phoneRow->addWidget(label(QStringLiteral("Cell")));
    phoneRow->addWidget(ui.DBEdit13, 1);
    grid->addWidget(label(QStringLiteral("*Phone")), 7, 0);
    grid->addLayout(phoneRow, 7, 1, 1, 4);

    grid->addWidget(label(QStringLiteral("*Email")), 8, 0);
    ui.Edit_email = edit("Edit_email");
    grid->addWidget(ui.Edit_email, 8, 1, 1, 4);

    auto *footnote = label(QStringLiteral("(* Required Fields)"));
    // This caption starts with a bracket, not an asterisk, so label() left it uncoloured.
    footnote->setStyleSheet(QLatin1String(kMaroon));
    outer->addWidget(footnote);
    outer->addStretch(1);

    {
        // Many of the box names say nothing about their content, so this list is what ties a box
        // to its column: DBEdit8 holds the city and DBEdit9 the state, for instance. A box moved
        // in the grid above needs its binding checked here. Finish() copies the boxes to the row
        // through this binder.
        m_binder = new FieldBinder(m_dm.dmTPeople, this);
        m_binder->bindCombo(ui.DBLC_Title1, QStringLiteral("title_id1"));
        m_binder->bindEdit(ui.Edit_Firstname, QStringLiteral("c1_fname"));
        m_binder->bindEdit(ui.DBEdit14, QStringLiteral("c1_mname"));
        m_binder->bindEdit(ui.Edit_Lastname, QStringLiteral("c1_lname"));
        m_binder->bindCombo(ui.DBLookupComboBox2, QStringLiteral("title_id2"));
        m_binder->bindEdit(ui.DBEdit_c2_fname, QStringLiteral("c2_fname"));
        m_binder->bindEdit(ui.DBEdit17, QStringLiteral("c2_mname"));
        m_binder->bindEdit(ui.DBEdit_c2_lname, QStringLiteral("c2_lname"));
        m_binder->bindEdit(ui.DBEdit3, QStringLiteral("business_name"));
        m_binder->bindEdit(ui.DBEdit6, QStringLiteral("home_addr1"));
        m_binder->bindEdit(ui.DBEdit7, QStringLiteral("home_addr2"));
        m_binder->bindEdit(ui.DBEdit8, QStringLiteral("home_city"));
        m_binder->bindEdit(ui.DBEdit9, QStringLiteral("home_state"));
        m_binder->bindEdit(ui.Edit_Zip, QStringLiteral("home_zip"));
        m_binder->bindEdit(ui.DBEdit4, QStringLiteral("home_phone"));
        m_binder->bindEdit(ui.DBEdit12, QStringLiteral("home_fax"));
        m_binder->bindEdit(ui.DBEdit13, QStringLiteral("home_mobile"));
        m_binder->bindEdit(ui.Edit_email, QStringLiteral("home_email"));
        // The owner's row is started as soon as the user types into one of the fields.
        connect(m_binder, &FieldBinder::edited, this, &TFrmFirstTimeWizard::StartRow);
    }
    return page;
}

// Runs on each edited signal and once more from Finish(). The test for Browse makes repeated calls
// harmless: the first one appends a row, and later ones find the cursor already inserting and
// leave that row alone.
void TFrmFirstTimeWizard::StartRow()
{
    if (m_dm.dmTPeople.state() == TableCursor::Browse)
        m_dm.dmTPeople.append();
}

int TFrmFirstTimeWizard::currentPage() const { return ui.PageControl->currentIndex(); }

// Expects an index from 0 to 4; Next() and Back() keep within that range. Buttons and focus are
// worked out from the index alone, so a jump such as Finish() going back to page 3 leaves them
// right as well.
void TFrmFirstTimeWizard::ShowPage(int index)
{
    ui.PageControl->setCurrentIndex(index);
    // Finish shows before Next is disabled, and takes the focus that Next held (a mouse
    // click leaves it there), so that Enter finishes rather than going back.
    const bool focusOnButtons = ui.BB_Next->hasFocus() || ui.BB_Back->hasFocus();
    // The button focus was read before this point because disabling a focused widget makes Qt move
    // the focus away, after which hasFocus() could no longer tell.
    ui.bb_finished->setVisible(index == 4);
    ui.bb_finished->setDefault(index == 4);
    ui.BB_Next->setDefault(index != 4);
    ui.BB_Back->setEnabled(index != 0);
    ui.BB_Next->setEnabled(index != 4);
    // Going Back from page 1 to page 0 disables the Back button that held the focus, so Next takes
    // it over. On page 4 it is Next that is disabled, and Finish gets the focus however the page
    // was reached.
    if (index == 4)
        ui.bb_finished->setFocus();
    else if (focusOnButtons && !ui.BB_Back->isEnabled())
        ui.BB_Next->setFocus();
    // Comes after the button focus so that it wins: the owner page opens with the cursor in its
    // first field.
    if (index == 3)
        ui.DBLC_Title1->setFocus();
}

// Leaves the owner page only when its required fields are filled; the other pages have no check.
// Since Finish is shown on page 4 alone, a user gets to it through this check, also after going
// back to change something.
void TFrmFirstTimeWizard::Next()
{
    const int page = currentPage();
    if (page == 3) {
        // Only first name, last name, zip and e-mail are enforced; a field of blanks counts
        // as empty, since the stored value would be empty.
        // The message names the first empty field and the focus goes to it, so the user
        // sees what is missing without hunting for it.
        const std::pair<QLineEdit *, const char *> required[] = {{ui.Edit_Firstname, "First Name"},
                                                                 {ui.Edit_Lastname, "Last Name"},
                                                                 {ui.Edit_Zip, "Zip"},
                                                                 {ui.Edit_email, "Email"}};
        // Checks in the order of the list and stops at the first gap. With a first name entered
        // but both last name and zip empty, the message says "Missing: Last Name" and the zip is
        // reported on a later try.
        for (const auto &[field, caption] : required) {
            if (field->text().trimmed().isEmpty()) {
                Ui().message(QStringLiteral("Please complete all required fields\r\nMissing: ")
                             + QLatin1String(caption));
                field->setFocus();
                return;
            }
        }
    }
    if (page < 4)
        ShowPage(page + 1);
}

// Makes no check, so a half-filled owner page can be left backwards. The typed text and the
// started row stay as they are until Finish() or reject().
void TFrmFirstTimeWizard::Back()
{
    if (currentPage() > 0)
        ShowPage(currentPage() - 1);
}

// Returns true only when the owner's record is committed. On false the user has been told why and
// the wizard is still usable.
bool TFrmFirstTimeWizard::Finish()
{
    QString lastName;
    if (!NormaliseLastName(ui.Edit_Lastname->text(), lastName)) {
        Ui().message(LastNameMessage());
        // ShowPage(3) puts the focus in the title box, so the last name can take it only after
        // that call.
        ShowPage(3);
        ui.Edit_Lastname->setFocus();
        return false;
    }
    ui.Edit_Lastname->setText(lastName);

    try {
        // The guard lives inside the try block, so after an exception it is already destroyed when
        // the handler starts to tidy the cursors.
        TransactionGuard transaction(m_dm.AdsConnection1);
        // Does nothing when typing has already started the row; otherwise it makes sure there is
        // one for store() to write into.
        StartRow();
        m_binder->store();
        // Set after store(), so the normalised name is the one posted whatever the binder wrote
        // for this column.
        m_dm.dmTPeople.setField(QStringLiteral("c1_lname"), lastName);
        // The owner has the fixed id 1 instead of one from NextValue(), and the contact editor
        // relies on it: its DeleteClicked() refuses to delete contact 1. A sponsor_id of 0 means
        // no sponsor.
        m_dm.dmTPeople.setField(QStringLiteral("id"), 1);
        m_dm.dmTPeople.setField(QStringLiteral("sponsor_id"), 0);
        m_dm.dmTPeople.post();

        m_dm.AddGroupMember(1, 0);

        // The profile row is given no contact id in this method, so the owner has to be the
        // selected contact before the row is appended. Only the first person's row is made here;
        // the contact editor calls EnsureProfileRows() for missing ones when it opens a contact.
        m_dm.SelectContact(1);
        m_dm.dmTPeopleX1.append();
        m_dm.dmTPeopleX1.setField(QStringLiteral("id"), m_dm.NextValue(QStringLiteral("people_x")));
        m_dm.dmTPeopleX1.setField(QStringLiteral("isprimary"), true);
        m_dm.dmTPeopleX1.post();

        m_dm.UpdateLastValues();
        // Commit is the last step, so a DbError from any step above skips it and goes to the
        // handler.
        transaction.commit();
    } catch (const DbError &e) {
        // The failure may come before or after either post(), so each cursor is cancelled only if
        // it still has an open row. With the people cursor back in Browse, another press of Finish
        // makes StartRow() append a fresh row. The refresh is for a contact that was posted but
        // never committed.
        if (m_dm.dmTPeople.state() != TableCursor::Browse)
            m_dm.dmTPeople.cancel();
        if (m_dm.dmTPeopleX1.state() != TableCursor::Browse)
            m_dm.dmTPeopleX1.cancel();
        m_dm.dmTPeople.refresh();
        Ui().error(e.text());
        return false;
    }

    // The preferences are set only once the owner's record is safely stored.
    m_prefs.Set(QStringLiteral("UseInvoices"), QStringLiteral("Yes"));
    // The contact editor builds its captions from this value, so its sponsor button reads "No
    // Referrer".
    m_prefs.Set(QStringLiteral("SponsorTitle"), QStringLiteral("Referrer"));
    // With "Yes" here the contact editor shows its sponsor label, list and button; otherwise it
    // hides all three.
    m_prefs.Set(QStringLiteral("UseNetwork"), QStringLiteral("Yes"));
    // Reached only after the commit, so neither a failed attempt nor a restore sets it in this
    // class.
    FirstRun = true;
    TraceDetail(QStringLiteral("leaving ui.bb_finished in FirstTimeWizard"));
    return true;
}

void TFrmFirstTimeWizard::showEvent(QShowEvent *event)
{
    // Shown before the main window: centred on the screen rather than at its corner.
    CentreWindow(this);
    QDialog::showEvent(event);
}

void TFrmFirstTimeWizard::keyPressEvent(QKeyEvent *event)
{
    // The wizard ends by Finish, a restore or the update offer; Escape must not throw away
    // what the user typed and end the program.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The event is accepted and kept from QDialog, whose own handler would turn Escape into
        // reject().
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmFirstTimeWizard::closeEvent(QCloseEvent *event)
{
    // A close request from the window system (the desktop's close command) is the one way
    // out besides the buttons: it asks first, since it ends the program.
    if (event->spontaneous()
        && Ui().confirmDestructive(QStringLiteral("Do you want to stop the set-up?\r\nNothing you entered is kept, "
                                                  "and Vantorel closes."))
               != UserInteraction::Yes) {
        // Ignoring the event keeps the window open. A close() called from code is not spontaneous
        // and skips the question.
        event->ignore();
        return;
    }
    // For a visible dialog the base handler calls reject(), so the pending row is cancelled on
    // this way out too.
    QDialog::closeEvent(event);
}

// Cancels the started row before the dialog ends, because the cursor belongs to the data module
// and would otherwise keep an unfinished insert after the wizard has gone. In Browse there is
// nothing to cancel.
void TFrmFirstTimeWizard::reject()
{
    if (m_dm.dmTPeople.state() != TableCursor::Browse)
        m_dm.dmTPeople.cancel();
    QDialog::reject();
}

// Qt sends ActivationChange both when the window gains and when it loses activation; the
// isActiveWindow() test keeps the gains.
void TFrmFirstTimeWizard::changeEvent(QEvent *event)
{
    // Every activation of the wizard checks for a newer build (a running check goes on).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ui.updateCheck)
        ui.updateCheck->start();
    QDialog::changeEvent(event);
}

bool TFrmFirstTimeWizard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.lbl_check && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (ui.updateCheck)
            ui.updateCheck->start();
        // The press counts as handled even when there is no update driver. Other buttons and other
        // objects go on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

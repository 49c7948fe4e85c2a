/*
 * Runs a five-page import wizard in which Next does the work of the current page, and that work
 * itself moves on to the following page. Contacts read from the ticked sources are staged in an
 * INI file, one numbered section each, and shown one to a grid row; edits go back to the staging,
 * and the ticked sections go to the database in a single run. A row's status comes from the
 * database's key lists and the repeats within the staging. The grid may be sorted, so once it is
 * filled a row's section is read from its index cell.
 */
#include "import/FrmImportUnit.h"
#include "app/AdvGrid.h"
#include "app/Clock.h"
#include "import/DmImportUnit.h"
#include "import/FrmImportGMUnit.h"
#include "app/GlobalsUnit.h"
#include "import/GoldMine.h"
#include "app/IniFile.h"
#include "import/OutLookTools.h"
#include "app/Prefs.h"
#include "app/SafeFile.h"
#include "app/UserInteraction.h"
#include "import/WindowsAddressBook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Grid columns. The four from colFirst to colEmail are the editable ones and must stay next to
// each other, because cellEdited tests for them as a range.
enum Column { colIndex = 0, colImport = 1, colStatus = 2, colFirst = 3, colLast = 4, colPhone = 5, colEmail = 6 };
// Each entry of the source list carries its TImportSource under this role, so its text can change,
// as the GoldMine entry's does after a login, without losing what it stands for.
constexpr int kSourceRole = Qt::UserRole + 1;

// The status images, in the order of TImportStatus: missing, duplicate, ready.
QIcon StatusIcon(const QColor &colour, const QString &mark)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, mark);
    return QIcon(pm);
}

QList<QIcon> StatusIcons()
{
    // The position in this list is the number stored as a cell's image and read back by rowStatus
    // as a TImportStatus, so a reordered list would show the wrong sign for a status.
    return {StatusIcon(QColor(200, 40, 40), QStringLiteral("!")), StatusIcon(QColor(230, 160, 0), QStringLiteral("?")),
            StatusIcon(QColor(40, 150, 40), QStringLiteral("\u2713"))};
}

QLabel *TextLabel(const QStringList &lines, QWidget *parent)
{
    auto *l = new QLabel(lines.join(QLatin1Char('\n')), parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString Section(int s) { return QString::number(s); }

}  // namespace

// Builds the pages, then the private staging file, then the database connection, and last fits the
// window to the screen. Widgets belong to their Qt parents; the staging and the store are owned by
// the dialog's smart pointers, which the destructor releases in a set order. A database that
// cannot be opened does not throw out of here: the error is shown and the dialog stays open
// without Next.
TFrm_Import::TFrm_Import(TPrefs &prefs, QWidget *parent, const QString &databasePath, const ImportSettings &settings)
    : QDialog(parent), m_prefs(prefs), m_settings(settings)
{
    setObjectName(QStringLiteral("Frm_Import"));
    setWindowTitle(QStringLiteral("Vantorel Import"));
    setMinimumSize(781, 545);
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    ui.PageControl1 = named(new QStackedWidget(this), "PageControl1");
    auto page = [&](const char *name, const char *caption) {
        auto *w = named(new QWidget(ui.PageControl1), name);
        w->setWindowTitle(QLatin1String(caption));
        ui.PageControl1->addWidget(w);
        return w;
    };
    ui.TS_Step1 = page("TS_Step1", "Step 1 ");
    ui.TS_Step2 = page("TS_Step2", "Step 2 - Identify Imports");
    ui.TS_Step3 = page("TS_Step3", "Step 3 - Select Imports");
    ui.TS_Step4 = page("TS_Step4", "Step 4 - Summarize");
    ui.TS_Step5 = page("TS_Step5", "Import");

    // Page 1: welcome, and the files the Outlook and address-book sources read.
    {
        auto *l = new QVBoxLayout(ui.TS_Step1);
        l->addWidget(TextLabel(
            {QStringLiteral("Welcome to the Vantorel import tool."), QString(),
             QStringLiteral("First we will try to identify what data is available for import."), QString(),
             QStringLiteral(
                 "If we cannot find the data you expect to find, please let use know by selecting Help -> Feedback "),
             QStringLiteral("from the main screen of Vantorel, and let us know what you feel is missing."),
             QStringLiteral("This will help us improve our processes and better serve you.")},
            ui.TS_Step1));
        l->addSpacing(16);
        auto *grid = new QGridLayout;
        ui.Edit_OutlookFile = named(new QLineEdit(ui.TS_Step1), "Edit_OutlookFile");
        ui.Edit_OutlookFile->setPlaceholderText(QStringLiteral("No file chosen"));
        ui.btn_OutlookFile = named(new QPushButton(QStringLiteral("Choose File..."), ui.TS_Step1), "btn_OutlookFile");
        ui.Edit_AddressBook = named(new QLineEdit(ui.TS_Step1), "Edit_AddressBook");
        ui.Edit_AddressBook->setPlaceholderText(QStringLiteral("No file or folder chosen"));
        ui.btn_AddressBookFile =
            named(new QPushButton(QStringLiteral("Choose File..."), ui.TS_Step1), "btn_AddressBookFile");
        ui.btn_AddressBookFolder =
            named(new QPushButton(QStringLiteral("Choose Folder..."), ui.TS_Step1), "btn_AddressBookFolder");
        grid->addWidget(
            new QLabel(QStringLiteral("Outlook, Google Contacts or Thunderbird export (.csv):"), ui.TS_Step1), 0, 0);
        grid->addWidget(ui.Edit_OutlookFile, 0, 1);
        grid->addWidget(ui.btn_OutlookFile, 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Address book (vCard .vcf file or folder):"), ui.TS_Step1), 1, 0);
        grid->addWidget(ui.Edit_AddressBook, 1, 1);
        grid->addWidget(ui.btn_AddressBookFile, 1, 2);
        grid->addWidget(ui.btn_AddressBookFolder, 1, 3);
        l->addLayout(grid);
        l->addStretch();
        ui.Edit_OutlookFile->setText(m_prefs.Get(QStringLiteral("ImportOutlookFile")));
        ui.Edit_AddressBook->setText(m_prefs.Get(QStringLiteral("ImportAddressBook")));
        connect(ui.btn_OutlookFile, &QPushButton::clicked, this, [this] {
            const QString f =
                Ui().openFileName(QStringLiteral("Contacts Export"), QStringLiteral("Contacts (*.csv);;All Files (*)"),
                                  ui.Edit_OutlookFile->text());
            if (!f.isEmpty())
                ui.Edit_OutlookFile->setText(f);
        });
        connect(ui.btn_AddressBookFile, &QPushButton::clicked, this, [this] {
            const QString f =
                Ui().openFileName(QStringLiteral("Address Book"),
                                  QStringLiteral("vCard (*.vcf *.vcard);;All Files (*)"), ui.Edit_AddressBook->text());
            if (!f.isEmpty())
                ui.Edit_AddressBook->setText(f);
        });
        connect(ui.btn_AddressBookFolder, &QPushButton::clicked, this, [this] {
            const QString f = QFileDialog::getExistingDirectory(this, QStringLiteral("Address Book Folder"),
                                                                ui.Edit_AddressBook->text());
            if (!f.isEmpty())
                ui.Edit_AddressBook->setText(f);
        });
    }
    // Page 2.
    {
        auto *l = new QGridLayout(ui.TS_Step2);
        l->addWidget(
            TextLabel(
                {QStringLiteral("Please select from the following data sources."), QString(),
                 QStringLiteral("If we did not find the data you expected to find, please let use know by selecting "),
                 QStringLiteral("Help -> Feedback from the main screen of Vantorel, and tell us what "),
                 QStringLiteral("you were trying to import."),
                 QStringLiteral("This will help us improve our processes and better serve you.")},
                ui.TS_Step2),
            0, 0, 1, 2);
        ui.clb_importable = named(new QListWidget(ui.TS_Step2), "clb_importable");
        l->addWidget(ui.clb_importable, 1, 0);
        l->addWidget(TextLabel({QStringLiteral("It is advisable to only select one import source "),
                                QStringLiteral("at a time, in order to prevent duplication of "),
                                QStringLiteral("contacts in Vantorel.")},
                               ui.TS_Step2),
                     1, 1, Qt::AlignTop);
        ui.lbl_ProcessStatus = named(new QLabel(ui.TS_Step2), "lbl_ProcessStatus");
        ui.lbl_ProcessStatus->setTextFormat(Qt::PlainText);
        l->addWidget(ui.lbl_ProcessStatus, 2, 0, 1, 2);
        connect(ui.clb_importable, &QListWidget::itemChanged, this, &TFrm_Import::sourceItemChanged);
    }
    // Page 3.
    {
        auto *l = new QGridLayout(ui.TS_Step3);
        auto *heading = new QLabel(QStringLiteral("Select contacts to import into Vantorel"), ui.TS_Step3);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        l->addWidget(heading, 0, 0, 1, 2);
        auto *legend = new QHBoxLayout;
        const QList<QIcon> icons = StatusIcons();
        const QList<QPair<QString, QString>> captions = {
            {QStringLiteral("OK to import"), QStringLiteral("These contacts are ready to import")},
            {QStringLiteral("Possible Duplicates"),
             QStringLiteral("Might be a duplicate entry, select contact to determine")},
            {QStringLiteral("Missing Information"), QStringLiteral("Must have Firstname and Lastname to import")}};
        // The legend runs ready, duplicate, missing, while the icons are in the order of
        // TImportStatus, so each caption looks up its icon here: caption 0, "OK to import", takes
        // the icon at isReady.
        const int iconOf[] = {isReady, isDuplicate, isMissing};
        for (int i = 0; i < 3; ++i) {
            auto *img = new QLabel(ui.TS_Step3);
            img->setPixmap(icons.at(iconOf[i]).pixmap(16, 16));
            img->setToolTip(captions.at(i).second);
            auto *cap = new QLabel(captions.at(i).first, ui.TS_Step3);
            cap->setToolTip(captions.at(i).second);
            legend->addWidget(img);
            legend->addWidget(cap);
            legend->addSpacing(12);
        }
        legend->addStretch();
        l->addLayout(legend, 1, 0);
        ui.sg1 = named(new TAdvGrid(ui.TS_Step3), "sg1");
        ui.sg1->setImages(icons);
        ui.sg1->setColRow(9, 2);
        ui.sg1->setFixedRows(1);
        for (int c : {colFirst, colLast, colPhone, colEmail})
            ui.sg1->setColumnEditor(c, TAdvGrid::TextEditor);
        ui.sg1->setColumnAlignment(colStatus, Qt::AlignCenter);
        l->addWidget(ui.sg1, 2, 0, 3, 1);
        auto *bottom = new QHBoxLayout;
        ui.cb_ImportAll = named(new QCheckBox(QStringLiteral("Select All Importable"), ui.TS_Step3), "cb_ImportAll");
        ui.cb_ImportAll->setToolTip(QStringLiteral("Click here to select all directly importable contacts"));
        ui.Label2 = named(new QLabel(ui.TS_Step3), "Label2");
        bottom->addWidget(ui.cb_ImportAll);
        bottom->addStretch();
        bottom->addWidget(ui.Label2);
        l->addLayout(bottom, 5, 0);
        auto memo = [&](const char *name, const char *caption, const char *hint, int row) {
            auto *box = new QVBoxLayout;
            box->addWidget(new QLabel(QLatin1String(caption), ui.TS_Step3));
            auto *m = named(new QPlainTextEdit(ui.TS_Step3), name);
            m->setReadOnly(true);
            m->setToolTip(QLatin1String(hint));
            m->setMaximumWidth(260);
            box->addWidget(m);
            l->addLayout(box, row, 1);
            return m;
        };
        ui.Memo_vrn = memo("Memo_vrn", "Information in Vantorel", "Information already contained in Vantorel", 2);
        ui.Memo_import = memo("Memo_import", "Information to Import", "Information you are preparing to import", 3);
        ui.memo_comments = memo("memo_comments", "Comments", "Comments about the selected contact", 4);
        l->setColumnStretch(0, 1);
        connect(ui.sg1, &TAdvGrid::cellEdited, this, &TFrm_Import::cellEdited);
        connect(ui.sg1, &TAdvGrid::checkToggled, this, &TFrm_Import::checkToggled);
        // The selection model below reports only a change of row, so a click on the row that is
        // already current needs this second way in. A click on another row may call ShowRow twice,
        // which merely refills the memos.
        connect(ui.sg1, &TAdvGrid::gridCellClicked, this, [this](int, int row) { ShowRow(row); });
        // The arrow keys, Page Up and Page Down show the row they reach, as a click does.
        connect(ui.sg1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) { ShowRow(current.row()); });
        connect(ui.cb_ImportAll, &QCheckBox::toggled, this, &TFrm_Import::importAllToggled);
    }
    // Page 4.
    {
        auto *l = new QVBoxLayout(ui.TS_Step4);
        ui.lbl_ImportInfo = named(new QLabel(ui.TS_Step4), "lbl_ImportInfo");
        l->addWidget(ui.lbl_ImportInfo);
        l->addSpacing(12);
        l->addWidget(TextLabel(
            {QStringLiteral("By default, all contacts are contained in the group 'All'"),
             QStringLiteral(
                 "In addition to this group, these contacts you are importing today will be part of a group called:")},
            ui.TS_Step4));
        ui.lbl_newGroup = named(new QLabel(ui.TS_Step4), "lbl_newGroup");
        ui.lbl_newGroup->setTextFormat(Qt::PlainText);
        ui.lbl_newGroup->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
        l->addWidget(ui.lbl_newGroup);
        l->addWidget(TextLabel(
            {QStringLiteral(
                 "Feel free to rename this group to anything appropriate by selecting Group -> Group Management "),
             QStringLiteral("from the main menu of Vantorel after you have finished the import.")},
            ui.TS_Step4));
        l->addStretch();
    }
    // Page 5.
    {
        auto *l = new QVBoxLayout(ui.TS_Step5);
        ui.lbl_importProgress = named(new QLabel(ui.TS_Step5), "lbl_importProgress");
        l->addWidget(ui.lbl_importProgress);
        ui.memo_finished =
            named(TextLabel({QStringLiteral("You may now select Back to import more contacts from other data sources,"),
                             QStringLiteral("or select OK to exit the Vantorel import tool.")},
                            ui.TS_Step5),
                  "memo_finished");
        ui.memo_finished->hide();
        l->addWidget(ui.memo_finished);
        ui.lbl_notImported = named(new QLabel(ui.TS_Step5), "lbl_notImported");
        ui.lbl_notImported->setTextFormat(Qt::PlainText);
        ui.memo_notImported = named(new QPlainTextEdit(ui.TS_Step5), "memo_notImported");
        ui.memo_notImported->setReadOnly(true);
        ui.lbl_notImported->hide();
        ui.memo_notImported->hide();
        l->addWidget(ui.lbl_notImported);
        l->addWidget(ui.memo_notImported, 1);
        l->addStretch();
    }

    ui.bb_back = named(new QPushButton(QStringLiteral("Back"), this), "bb_back");
    ui.bb_back->setToolTip(QStringLiteral("Go back to the previous step?"));
    ui.bb_back->setEnabled(false);
    ui.bb_Next = named(new QPushButton(QStringLiteral("Next"), this), "bb_Next");
    ui.bb_Next->setToolTip(QStringLiteral("Continue to the next step?"));
    ui.bb_Next->setDefault(true);
    ui.bb_cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "bb_cancel");
    ui.bb_cancel->setToolTip(QStringLiteral("Cancel Import Process?"));
    ui.bb_ok = named(new QPushButton(QStringLiteral("OK"), this), "bb_ok");
    ui.bb_ok->setToolTip(QStringLiteral("Close Importer?"));
    ui.bb_ok->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ui.bb_back, ui.bb_Next, ui.bb_cancel, ui.bb_ok})
        buttons->addWidget(b);
    // Enter always means Next. A dialog's buttons otherwise become the default while they
    // hold the focus, and Next gives its focus away (to Cancel) while it is disabled during
    // a step, so Enter on the following page would throw the whole set-up away.
    for (QPushButton *b : {ui.bb_back, ui.bb_cancel, ui.bb_ok})
        b->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui.PageControl1);
    layout->addLayout(buttons);
    connect(ui.bb_Next, &QPushButton::clicked, this, &TFrm_Import::Next);
    connect(ui.bb_back, &QPushButton::clicked, this, &TFrm_Import::Back);
    connect(ui.bb_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Once a run has added contacts, Cancel closes with the accepted result, so the caller can
    // tell that the database has changed. This matters after Back from the last page, where Cancel
    // is enabled again.
    connect(ui.bb_cancel, &QPushButton::clicked, this, [this] { m_imported ? accept() : reject(); });
    ui.PageControl1->setCurrentWidget(ui.TS_Step1);

    // The staging file lies in a folder made for this wizard that only the user may enter
    // (mode 0700, a fresh random name), under the user's runtime folder or else the
    // temporary folder; never at a fixed name in a folder every user may write, where a
    // link laid in advance would send the saves into another of the user's files.
    const QString base = PrivateRuntimeFolder();
    // QTemporaryDir replaces the XXXXXX with random characters and deletes the folder and its
    // content when it is destroyed. It must exist before the staging file is opened, since
    // stagingPath builds on it.
    m_stagingDir = std::make_unique<QTemporaryDir>((base.isEmpty() ? QDir::tempPath() : base)
                                                   + QStringLiteral("/vrn-import-XXXXXX"));
    m_ini = std::make_unique<TIniFile>(stagingPath());
    m_ini->Clear();
    try {
        // On failure m_store stays null. Next is disabled here and, through the m_store test in
        // Next and Back, stays so; Retrieve and Import rely on that and use m_store without a
        // check.
        m_store = std::make_unique<TdmImport>(databasePath);
    } catch (const DbError &e) {
        Ui().error(e.text());
        ui.bb_Next->setEnabled(false);
    }
    // As large as it was laid out to be, never beyond the screen it opens on: at 120 dpi a
    // 1366 x 768 screen holds 1093 x 614 of the window's pixels, and a title bar and a task
    // bar take their share.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // Leaves room for the frame and the title bar. An available area of 1093 x 614 leaves 1077
        // x 550, so the minimum stays 781 x 545 and the window opens at 900 x 550; one of 800 x
        // 600 leaves 784 x 536, which lowers the minimum height to 536 and opens the window at 784
        // x 536.
        const int width = room.width() - 16, height = room.height() - 64;
        setMinimumSize(qMin(781, width), qMin(545, height));
        resize(qMin(900, width), qMin(600, height));
    } else {
        resize(900, 600);
    }
}

TFrm_Import::~TFrm_Import()
{
    // The order counts: m_ini goes before m_stagingDir, so that the object working on the staging
    // file is gone before the folder is deleted under it.
    m_outlook.reset();
    m_wab.reset();
    m_ini.reset();
    m_store.reset();
    m_stagingDir.reset();  // the staging file and its folder
}

QString TFrm_Import::stagingPath() const
{
    // Empty when the private folder could not be created, rather than a path somewhere else.
    return m_stagingDir && m_stagingDir->isValid() ? m_stagingDir->filePath(QStringLiteral("tempVRN.ini")) : QString();
}

void TFrm_Import::failImportBeforeContact(int n)
{
    if (m_store)
        m_store->failBeforeContact = n;
}

void TFrm_Import::progress(QLabel *label, const QString &text, bool force)
{
    label->setText(text);
    // Repaint at most ten times a second, so a long run shows progress without spending
    // its time on painting.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // One time stamp serves all labels. With a last paint at 5000 ms, a call at 5060 is skipped
    // and one at 5100 paints; force paints in any case. repaint draws at once, which is needed
    // because the long steps do not return to the event loop for each contact.
    if (force || now - m_lastPaint >= 100) {
        m_lastPaint = now;
        label->repaint();
    }
}

void TFrm_Import::Next()
{
    ui.bb_Next->setEnabled(false);
    ui.bb_back->setEnabled(false);
    QWidget *page = ui.PageControl1->currentWidget();
    bool ok = true;
    // A step that succeeds changes the page itself. Those of the first three pages report trouble
    // on their own and stay where they are, so their results are not needed here; the buttons are
    // set from the page now showing.
    if (page == ui.TS_Step1)
        IdentifySources();
    else if (page == ui.TS_Step2)
        Retrieve();
    else if (page == ui.TS_Step3)
        Summarise();
    else if (page == ui.TS_Step4)
        ok = Import();
    if (!ok)
        return;  // a failed import run leaves only Cancel
    // The step may have changed the page, so the current one is asked for again instead of using
    // page. After a finished run this turns Back on, which Import had turned off, and so opens the
    // way to a further import.
    ui.bb_Next->setEnabled(ui.PageControl1->currentWidget() != ui.TS_Step5 && m_store);
    ui.bb_back->setEnabled(ui.PageControl1->currentWidget() != ui.TS_Step1);
}

void TFrm_Import::Back()
{
    QWidget *page = ui.PageControl1->currentWidget();
    if (page == ui.TS_Step2)
        ui.PageControl1->setCurrentWidget(ui.TS_Step1);
    else if (page == ui.TS_Step3)
        ui.PageControl1->setCurrentWidget(ui.TS_Step2);
    else if (page == ui.TS_Step4)
        ui.PageControl1->setCurrentWidget(ui.TS_Step3);
    else if (page == ui.TS_Step5) {
        // Skips pages 3 and 4, whose rows were just imported. Going on from page 2 runs Retrieve,
        // which empties the staging and loads the database keys afresh, so that the next contacts
        // are also compared with those just added.
        ui.PageControl1->setCurrentWidget(ui.TS_Step2);
        ui.bb_cancel->setEnabled(true);
        ui.bb_ok->setDefault(false);
        ui.bb_Next->setDefault(true);
        ui.memo_finished->hide();
        ui.lbl_notImported->hide();
        ui.memo_notImported->hide();
    }
    ui.bb_Next->setEnabled(ui.PageControl1->currentWidget() != ui.TS_Step5 && m_store);
    ui.bb_back->setEnabled(ui.PageControl1->currentWidget() != ui.TS_Step1);
}

// Saves both paths, opens each source afresh and lists those that could be used, all unticked. An
// empty path skips its source without complaint; a path that cannot be read is reported and keeps
// the user on page 1, even when another source was found, until the path is corrected or emptied.
void TFrm_Import::IdentifySources()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList problems;
    const QString outlookFile = ui.Edit_OutlookFile->text().trimmed();
    const QString addressBook = ui.Edit_AddressBook->text().trimmed();
    m_prefs.Set(QStringLiteral("ImportOutlookFile"), outlookFile);
    m_prefs.Set(QStringLiteral("ImportAddressBook"), addressBook);
    m_outlook = std::make_unique<TOutlookConnect>();
    m_outlook->fileName = outlookFile;
    if (!outlookFile.isEmpty()) {
        m_outlook->setConnected(true);
        if (!m_outlook->Connected())
            problems.append(m_outlook->lastError());
    }
    m_wab = std::make_unique<TWinAddressBook>();
    m_wab->setToDefaultAddressBook();
    m_wab->fileName = addressBook;
    bool wabLoaded = false;
    if (!addressBook.isEmpty()) {
        try {
            m_wab->loadFile();
            wabLoaded = true;
        } catch (const std::exception &e) {
            problems.append(QStringLiteral("The address book \"%1\" cannot be read.").arg(addressBook));
        }
    }

    // Building the list fires itemChanged as flags, ticks and roles are set; the guard keeps those
    // signals from being taken for the user's choice.
    m_changingSources = true;
    ui.clb_importable->clear();
    auto add = [this](const QString &text, TImportSource source) {
        auto *item = new QListWidgetItem(text, ui.clb_importable);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kSourceRole, int(source));
    };
    if (m_outlook->Connected())
        add(QStringLiteral("Outlook [%1 Contacts]").arg(m_outlook->contactCount()), srcOutlook);
    m_gm = std::make_unique<TGoldMine>(m_settings);
    if (m_gm->IsInstalled()) {
        // The login starts over from the installation folder and the settings each time the
        // sources are identified, so one typed earlier in the login dialog is replaced.
        m_login.sysDir = m_gm->InstallationFolder();
        m_login.baseDir = m_login.sysDir + QStringLiteral("/GMBase");
        m_login.commonDir = m_login.sysDir + QStringLiteral("/Common");
        m_login.user = m_settings.goldMineUser;
        m_login.password = m_settings.goldMinePassword;
        add(QStringLiteral("GoldMine 5 [Select to Login]"), srcGoldMine);
    }
    if (wabLoaded)
        add(QStringLiteral("Windows Address Book [%1 Contacts]").arg(m_wab->contacts.size()), srcWAB);
    m_changingSources = false;
    QApplication::restoreOverrideCursor();
    if (!problems.isEmpty()) {
        // Stays on this page, where the file can be chosen again.
        Ui().message(problems.join(QLatin1Char('\n')));
        return;
    }
    ui.PageControl1->setCurrentWidget(ui.TS_Step2);
}

// Ticking GoldMine opens its login dialog at once, and cancelling that dialog takes the tick away
// again. A tick on another source and the removal of a tick pass straight through.
void TFrm_Import::sourceItemChanged(QListWidgetItem *item)
{
    if (m_changingSources || item->data(kSourceRole).toInt() != srcGoldMine || item->checkState() != Qt::Checked)
        return;
    // setText and setCheckState below fire itemChanged for this same item; without the guard the
    // handler would be entered again from within itself.
    m_changingSources = true;
    TFrmImportGM dlg(*m_gm, this);
    QStringList users;
    if (!m_gm->UserList(m_login.sysDir, users))
        users.clear();
    dlg.setLogin(m_login, users);
    if (dlg.exec() == QDialog::Accepted) {
        // m_login is what Retrieve later logs in with, so it is taken only from an accepted
        // dialog.
        m_login = dlg.login();
        item->setText(QStringLiteral("GoldMine 5 [%1 Contacts]").arg(dlg.contactCount()));
    } else {
        item->setCheckState(Qt::Unchecked);
    }
    m_changingSources = false;
}

// Stages the contacts of every ticked source and fills the grid. On success it shows page 3 and
// returns true; on a refusal, a key list that cannot be loaded or no contacts at all it returns
// false and page 2 stays. A refusal comes before anything is cleared, so the earlier staging and
// rows are left intact.
bool TFrm_Import::Retrieve()
{
    // A contacts file may hold more than a contact here can take: name what would be left
    // behind and let the user stop before anything is staged.
    for (int i = 0; i < ui.clb_importable->count(); ++i) {
        const QListWidgetItem *item = ui.clb_importable->item(i);
        if (item->checkState() == Qt::Checked && item->data(kSourceRole).toInt() == srcOutlook && m_outlook
            && !m_outlook->unimportedColumns().isEmpty()
            && Ui().confirmYesNo(UnimportedColumnsQuestion(m_outlook->unimportedColumns())) != UserInteraction::Yes)
            return false;
        if (item->checkState() == Qt::Checked && item->data(kSourceRole).toInt() == srcWAB && m_wab
            && !m_wab->unimported.isEmpty()
            && Ui().confirmYesNo(UnimportedFieldsQuestion(m_wab->unimported)) != UserInteraction::Yes)
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The key lists are cleared first so that a second pass does not add to the old keys; loading
    // them anew also brings in the contacts of a run just finished.
    m_emailKeys.clear();
    m_lastNameKeys.clear();
    try {
        m_store->LoadEmailKeys(m_emailKeys);
        m_store->LoadLastNameKeys(m_lastNameKeys);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        Ui().error(e.text());
        return false;
    }
    {
        // Unticking the box normally runs importAllToggled over every row; here the rows are about
        // to be thrown away.
        const QSignalBlocker block(ui.cb_ImportAll);
        ui.cb_ImportAll->setChecked(false);
    }
    // m_row is the next free section. The sources share it and carry on from each other: if the
    // first stages 40 contacts, it stands at 41 and the second begins there. In the end the
    // sections are 1 to m_row - 1.
    m_row = 1;
    m_ini->Clear();
    ui.sg1->clearRows();
    ui.sg1->setColRow(9, 2);
    const StagingProgress show = [this](int s) {
        progress(ui.lbl_ProcessStatus, QStringLiteral("Retrieving Contact %1").arg(s));
    };
    for (int i = 0; i < ui.clb_importable->count(); ++i) {
        QListWidgetItem *item = ui.clb_importable->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // One failing source does not stop the others. The wait cursor is taken off for the
        // message and put back, which keeps exactly one override for the restore at the end.
        try {
            switch (item->data(kSourceRole).toInt()) {
            case srcOutlook: RetrieveOutlook(*m_outlook, *m_ini, m_row, show); break;
            case srcWAB: RetrieveWab(*m_wab, *m_ini, m_row, show); break;
            case srcGoldMine: RetrieveGoldMine(*m_gm, m_login, *m_ini, m_row, show); break;
            }
        } catch (const std::exception &e) {
            QApplication::restoreOverrideCursor();
            Ui().error(QString::fromLocal8Bit(e.what()));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    if (m_row == 1) {
        QApplication::restoreOverrideCursor();
        Ui().message(QStringLiteral("Please select something to Import"));
        return false;
    }
    // Must come before the loop below, since statusOf asks m_repeats about each row that is
    // otherwise ready.
    m_repeats.build(*m_ini, m_row - 1);
    ui.sg1->setUpdatesEnabled(false);
    // One row for the headings plus one for each contact: 3 contacts leave m_row at 4, which is
    // just the row count needed.
    ui.sg1->setColRow(9, m_row);
    for (int s = 1; s < m_row; ++s) {
        const QString sec = Section(s);
        ui.sg1->setCells(colIndex, s, sec);
        ui.sg1->setCellValue(colIndex, s, s);
        ui.sg1->addCheckBox(colImport, s, false);
        ui.sg1->setCells(colFirst, s, m_ini->ReadString(sec, QStringLiteral("c1_fname"), {}));
        ui.sg1->setCells(colLast, s, m_ini->ReadString(sec, QStringLiteral("c1_lname"), {}));
        ui.sg1->setCells(colPhone, s, ShownPhone(*m_ini, s).shown);
        ui.sg1->setCells(colEmail, s, m_ini->ReadString(sec, QStringLiteral("home_email"), {}));
        // Last in the row, because statusOf reads the names, the email and the section from the
        // grid's cells, not from the staging.
        ui.sg1->setCellImage(colStatus, s, statusOf(s));
        progress(ui.lbl_ProcessStatus, QStringLiteral("Processing Contact %1").arg(s));
    }
    ui.sg1->setUpdatesEnabled(true);
    // Nothing of an earlier run's rows stays in sight: no row is chosen yet.
    ui.sg1->setCurrentIndex(QModelIndex());
    ui.Memo_vrn->clear();
    ui.Memo_import->clear();
    ui.memo_comments->clear();
    ui.Label2->setText(QStringLiteral("Count: %1").arg(ui.sg1->dataRowCount()));
    // Set before sizeColumns, which measures row 0 as well.
    ui.sg1->setRowTexts(0, {QStringLiteral("Index"), QStringLiteral("Import"), QStringLiteral("Status"),
                            QStringLiteral("First"), QStringLiteral("Last"), QStringLiteral("Phone"),
                            QStringLiteral("Email")});
    sizeColumns();
    QApplication::restoreOverrideCursor();
    ui.PageControl1->setCurrentWidget(ui.TS_Step3);
    return true;
}

void TFrm_Import::sizeColumns()
{
    // Sized to the content of the first rows (measuring 100,000 rows would take long).
    const QFontMetrics fm(ui.sg1->font());
    for (int c = 0; c < ui.sg1->colCount(); ++c) {
        int w = fm.horizontalAdvance(ui.sg1->cells(c, 0));
        // Measures data rows up to 1999 at most; a wider text further down does not widen its
        // column.
        for (int r = 1; r < qMin(ui.sg1->rowCount(), 2000); ++r)
            w = qMax(w, fm.horizontalAdvance(ui.sg1->cells(c, r)));
        if (c == colImport || c == colStatus)
            w = qMax(w, 20);
        ui.sg1->setColumnWidth(c, w + 10);
    }
    ui.sg1->setColumnWidth(colIndex, 40);
}

// The status is kept only as the image number in the grid, so whoever changes a name, an email or
// a repeat has to set the image again before calling this.
TImportStatus TFrm_Import::rowStatus(int row) const { return TImportStatus(ui.sg1->cellImage(colStatus, row)); }

// The key lists decide first; a repeat within the file only turns a ready row into a duplicate. If
// sections 3 and 7 hold the same new contact and earlierOf(7) gives 3, section 7 becomes a
// duplicate, while section 3, with nothing before it, stays ready.
TImportStatus TFrm_Import::statusOf(int row) const
{
    const TImportStatus status = ImportStatus(ui.sg1->cells(colFirst, row), ui.sg1->cells(colLast, row),
                                              ui.sg1->cells(colEmail, row), m_emailKeys, m_lastNameKeys);
    if (status == isReady && m_repeats.earlierOf(ui.sg1->cellValue(colIndex, row).toInt()) > 0)
        return isDuplicate;
    return status;
}

// Sets the status again for the rows whose standing as a repeat may have changed through the edit
// of section: correcting section 3 can free section 7, which had repeated it. The staging must
// hold the edit before this is called.
void TFrm_Import::refreshRepeated(int section)
{
    const QList<int> touched = m_repeats.update(*m_ini, section);
    if (touched.size() == 1)
        return;  // the row itself, whose status its edit sets anyway
    // Rows are found by their section (the grid may be sorted).
    for (int r = 1; r <= ui.sg1->dataRowCount(); ++r) {
        // The binary search needs touched in ascending order.
        if (!std::binary_search(touched.begin(), touched.end(), ui.sg1->cellValue(colIndex, r).toInt()))
            continue;
        const TImportStatus status = statusOf(r);
        if (status != rowStatus(r)) {
            ui.sg1->setCellImage(colStatus, r, status);
            // A row with missing information may not stay ticked. A row that becomes a duplicate
            // keeps its tick.
            if (status == isMissing && ui.sg1->isChecked(colImport, r))
                ui.sg1->setChecked(colImport, r, false);
        }
    }
}

// Takes an edited cell into the staging, in an order that counts: correct the last name, write the
// section, refresh the repeats from it, then set the row's image, which ShowRow reads.
void TFrm_Import::cellEdited(int col, int row)
{
    if (row < 1 || col < colFirst || col > colEmail)
        return;
    if (col == colLast) {
        const QString v = ui.sg1->cells(colLast, row);
        if (!v.isEmpty() && !StartsWithCapital(v))
            ui.sg1->setCells(colLast, row, CorrectLastName(v));
    }
    const int section = ui.sg1->cellValue(colIndex, row).toInt();
    const QString sec = Section(section);
    m_ini->WriteString(sec, QStringLiteral("c1_fname"), ui.sg1->cells(colFirst, row));
    m_ini->WriteString(sec, QStringLiteral("c1_lname"), ui.sg1->cells(colLast, row));
    // The phone is written only when its own cell was edited, then read back, so that the cell
    // shows what ShownPhone makes of the stored value.
    if (col == colPhone) {
        WriteShownPhone(*m_ini, section, ui.sg1->cells(colPhone, row));
        ui.sg1->setCells(colPhone, row, ShownPhone(*m_ini, section).shown);
    }
    m_ini->WriteString(sec, QStringLiteral("home_email"), ui.sg1->cells(colEmail, row));
    refreshRepeated(section);
    const TImportStatus status = statusOf(row);
    if (status != rowStatus(row))
        ui.sg1->setCellImage(colStatus, row, status);
    if (status == isMissing && ui.sg1->isChecked(colImport, row))
        ui.sg1->setChecked(colImport, row, false);
    ShowRow(row);
}

// Refuses a tick on a row that lacks information, and shows that row so that its comments are in
// view. A duplicate may be ticked by hand. The untick made here, should it be signalled too, comes
// with checked false and changes nothing.
void TFrm_Import::checkToggled(int col, int row, bool checked)
{
    if (col != colImport || row < 1)
        return;
    if (checked && rowStatus(row) == isMissing) {
        ui.sg1->setChecked(colImport, row, false);
        ShowRow(row);
    }
}

// Ticking selects only ready rows and leaves a duplicate ticked by hand as it is; unticking clears
// every row, those ticked by hand included.
void TFrm_Import::importAllToggled(bool checked)
{
    for (int r = 1; r <= ui.sg1->dataRowCount(); ++r)
        if (!checked)
            ui.sg1->setChecked(colImport, r, false);
        else if (rowStatus(r) == isReady)
            ui.sg1->setChecked(colImport, r, true);
}

void TFrm_Import::ShowRow(int row)
{
    // Rows outside the data, such as the headings or the -1 of an invalid index, are ignored and
    // leave the memos as they were.
    if (row < 1 || row > ui.sg1->dataRowCount())
        return;
    ui.Memo_vrn->clear();
    ui.Memo_import->clear();
    ui.memo_comments->clear();
    const int section = ui.sg1->cellValue(colIndex, row).toInt();
    ui.Memo_import->setPlainText(ImportInfoLines(*m_ini, section).join(QLatin1Char('\n')));
    const TImportStatus status = rowStatus(row);
    ui.memo_comments->setPlainText(ImportComments(status, *m_ini, section).join(QLatin1Char('\n')));
    if (status == isDuplicate) {
        // A negative id means that no contact in the database matches. A match there is shown in
        // preference to an earlier row of the file, which is used only when id is negative.
        const int id = DuplicateContactId(*m_ini, section, m_emailKeys, m_lastNameKeys);
        if (const int earlier = m_repeats.earlierOf(section); id < 0 && earlier > 0) {
            // Repeats an earlier row of the file: that row is what it is shown against.
            ui.memo_comments->setPlainText(RepeatedComments(earlier).join(QLatin1Char('\n')));
            ui.Memo_vrn->setPlainText(QStringLiteral("Row %1 of this file:\n").arg(earlier)
                                      + ImportInfoLines(*m_ini, earlier).join(QLatin1Char('\n')));
        } else if (id >= 0 && m_store) {
            QStringList lines;
            try {
                m_store->DescribeContact(id, lines);
            } catch (const DbError &) {
                // A description that broke off partway is not shown; the memo is left empty and
                // the wizard goes on.
                lines.clear();
            }
            ui.Memo_vrn->setPlainText(lines.join(QLatin1Char('\n')));
        }
    } else if (status == isReady) {
        ui.Memo_vrn->setPlainText(QStringLiteral("This contact does not currently appear in\nVantorel"));
    }
}

bool TFrm_Import::Summarise()
{
    int n = 0;
    for (int r = 1; r <= ui.sg1->dataRowCount(); ++r)
        if (ui.sg1->isChecked(colImport, r))
            ++n;
    if (n == 0) {
        Ui().message(QStringLiteral("Please select something to Import"));
        return false;
    }
    ui.lbl_ImportInfo->setText(QStringLiteral("You are preparing to import %1 contacts.").arg(n));
    // Fixed here and not in Import, so that the group created has the very name shown on page 4,
    // even if the minute changes before Next is pressed.
    m_groupName = QStringLiteral("Imported ") + Clock::now().toString(QStringLiteral("MM-dd-yy HH:mm"));
    ui.lbl_newGroup->setText(m_groupName);
    ui.PageControl1->setCurrentWidget(ui.TS_Step4);
    return true;
}

// Sends the ticked rows to the database and reports on the last page. The run is one transaction,
// which is why the message after a DbError can say that no contact was added. In that case it
// returns false, and Next then leaves both itself and Back disabled.
bool TFrm_Import::Import()
{
    progress(ui.lbl_importProgress, QStringLiteral("Initializing Import . . ."), true);
    ui.PageControl1->setCurrentWidget(ui.TS_Step5);
    // Holds section numbers, not row numbers, in the order the grid shows the rows, so a sorted
    // grid decides the order handed to ImportRun.
    QList<int> sections;
    for (int r = 1; r <= ui.sg1->dataRowCount(); ++r)
        if (ui.sg1->isChecked(colImport, r))
            sections.append(ui.sg1->cellValue(colIndex, r).toInt());
    if (!sections.isEmpty()) {
        try {
            m_store->ImportRun(sections, *m_ini, m_groupName, [this](int i, int n) {
                progress(ui.lbl_importProgress, QStringLiteral("Importing Contact %1 of %2").arg(i).arg(n));
            });
        } catch (const DbError &e) {
            ui.lbl_importProgress->setText(QStringLiteral("The import was not done: no contact was added."));
            Ui().error(e.text());
            return false;
        }
    }
    ui.lbl_importProgress->setText(QStringLiteral("Finished importing %1 contacts.").arg(sections.size()));
    if (!m_store->Notes.isEmpty()) {
        const QStringList &notes = m_store->Notes;
        // Keeps the message to a readable length: with 23 notes it lists 20 and adds "3 more
        // values were cut."
        QString text = notes.mid(0, 20).join(QLatin1Char('\n'));
        if (notes.size() > 20)
            text += QStringLiteral("\n%1 more values were cut.").arg(notes.size() - 20);
        Ui().message(text);
    }
    ui.memo_finished->show();
    // The rows left out, and why, so that nothing is left behind unnoticed.
    QStringList left;
    for (int r = 1; r <= ui.sg1->dataRowCount(); ++r) {
        if (ui.sg1->isChecked(colImport, r))
            continue;
        const int section = ui.sg1->cellValue(colIndex, r).toInt();
        QString name = (ui.sg1->cells(colFirst, r) + QLatin1Char(' ') + ui.sg1->cells(colLast, r)).trimmed();
        if (name.isEmpty())
            name = ui.sg1->cells(colEmail, r).isEmpty() ? QStringLiteral("(no name)") : ui.sg1->cells(colEmail, r);
        // The name and the reason go in through one arg call, which fills both places at once;
        // with separate calls, a name containing %3 would be taken for a marker.
        left << QStringLiteral("Row %1, %2: %3")
                    .arg(section)
                    .arg(name, NotImportedReason(rowStatus(r), *m_ini, section, m_repeats.earlierOf(section) > 0));
    }
    ui.lbl_notImported->setText(
        left.isEmpty() ? QString() : QStringLiteral("%1 rows of the file were not imported:").arg(left.size()));
    ui.memo_notImported->setPlainText(left.join(QLatin1Char('\n')));
    ui.lbl_notImported->setVisible(!left.isEmpty());
    ui.memo_notImported->setVisible(!left.isEmpty());
    // Stays true for the life of the dialog, also through a later run that fails, because the
    // contacts of this one are in the database.
    m_imported = true;
    ui.bb_ok->setEnabled(true);
    ui.bb_ok->setDefault(true);  // Enter closes the finished import
    ui.bb_cancel->setEnabled(false);
    ui.bb_back->setEnabled(false);
    return true;
}

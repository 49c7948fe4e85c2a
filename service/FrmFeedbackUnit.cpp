/*
 * Collects the user's comments and a report on program, database, screen, computer and printers,
 * and mails them together with the ticked files. SendNow makes the attachments and builds the
 * report on the dialog's own thread, then hands plain copies to a worker thread that does the
 * mailing. The worker's end brings control back to sent, which closes the dialog or shows the
 * mailbox for a message by hand. m_sending is set from the click until sent runs and blocks a
 * second send as well as closing. ConnectionConfirmed, a global flag, picks the hint shown when
 * the dialog appears.
 */
#include "service/FrmFeedbackUnit.h"

#include "data/DataModuleUnit.h"
#include "service/FeedbackReport.h"
#include "app/DataLocations.h"
#include "app/GlobalsUnit.h"
#include "service/LfbArchive.h"
#include "service/SafetyBackup.h"
#include "service/UpdateCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace {
QString sizeText(qint64 bytes)
{
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// A failing query gives a null string instead of an exception, so a database in trouble cannot
// stop the report that may describe it.
QString sqliteVersion(Tdm &db)
{
    try {
        QSqlQuery q = db.AdsConnection1.run(QStringLiteral("SELECT sqlite_version()"));
        return q.next() ? q.value(0).toString() : QString();
    } catch (...) {
        return QString();
    }
}
}  // namespace

TFrmFeedback::TFrmFeedback(Tdm &db, QWidget *parent) : QDialog(parent), m_dm(db)
{
    setObjectName(QStringLiteral("FrmFeedback"));
    setWindowTitle(QStringLiteral("Feedback"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    ui.Label1 = new QLabel(QStringLiteral("Comments / Feedback / Suggestions  (Requires Internet Access)"), this);
    ui.Label1->setObjectName(QStringLiteral("Label1"));
    ui.Label1->setTextFormat(Qt::PlainText);
    layout->addWidget(ui.Label1);
    ui.Memo1 = new QPlainTextEdit(this);
    ui.Memo1->setObjectName(QStringLiteral("Memo1"));
    layout->addWidget(ui.Memo1, 1);

    auto *attachLabel =
        new QLabel(QStringLiteral("These files will be attached (untick a file to leave it out):"), this);
    attachLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(attachLabel);
    ui.lst_attachments = new QListWidget(this);
    ui.lst_attachments->setObjectName(QStringLiteral("lst_attachments"));
    // Long descriptions wrap inside the list rather than hide behind a scroll bar.
    ui.lst_attachments->setWordWrap(true);
    ui.lst_attachments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.lst_attachments->setMaximumHeight(72);
    // The size is read once, when the dialog is built. It is the size of the database file itself,
    // while the attachment is made later from an SQL dump, hence the wording "before compression".
    const qint64 dbSize = QFileInfo(AppFolder + QStringLiteral("data/five.add")).size();
    m_backupItem = new QListWidgetItem(
        QStringLiteral(
            "backup.lfb - a compressed copy of your whole contact database (%1 before compression), made when you send")
            .arg(sizeText(dbSize)),
        ui.lst_attachments);
    // Leaving out the selectable flag means a row offers nothing but its tick box.
    m_backupItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    m_backupItem->setCheckState(Qt::Checked);
    const QFileInfo ini(ConfigFolder() + QStringLiteral("vrn.ini"));
    m_iniItem = new QListWidgetItem(QStringLiteral("vrn.ini - your settings (%1)").arg(sizeText(ini.size())),
                                    ui.lst_attachments);
    m_iniItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    m_iniItem->setCheckState(Qt::Checked);
    // A missing file has size 0 and its row is hidden, but the row stays ticked. SendNow therefore
    // has to test isHidden as well as the tick.
    m_iniItem->setHidden(!ini.exists());
    layout->addWidget(ui.lst_attachments);

    ui.lbl_status = new QLabel(QStringLiteral("Connection to internet not yet determined."), this);
    ui.lbl_status->setObjectName(QStringLiteral("lbl_status"));
    ui.lbl_status->setTextFormat(Qt::PlainText);
    ui.lbl_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(ui.lbl_status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ui.bb_finished = new QPushButton(QStringLiteral("&Send Now"), this);
    ui.bb_finished->setObjectName(QStringLiteral("bb_finished"));
    ui.bb_finished->setToolTip(QStringLiteral("Send Feedback?"));
    ui.bb_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ui.bb_cancel->setObjectName(QStringLiteral("bb_cancel"));
    ui.bb_cancel->setToolTip(QStringLiteral("Cancel Feedback?"));
    buttons->addWidget(ui.bb_finished);
    buttons->addWidget(ui.bb_cancel);
    layout->addLayout(buttons);
    connect(ui.bb_finished, &QPushButton::clicked, this, &TFrmFeedback::SendNow);
    connect(ui.bb_cancel, &QPushButton::clicked, this, &TFrmFeedback::reject);
    resize(560, 420);
}

void TFrmFeedback::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Clears the red that sent leaves behind after a failure, so a dialog shown again starts with
    // a neutral status line.
    ui.lbl_status->setStyleSheet(QString());
    ui.lbl_status->setText(ConnectionConfirmed ? QString()
                                               : QStringLiteral("Please connect to the internet before submitting"));
}

// Cancel, the Esc key and the window's close button all end up here, so this one test keeps the
// dialog alive while the worker runs.
void TFrmFeedback::reject()
{
    if (m_sending)
        return;  // the mail is on its way; the dialog closes when it is done
    QDialog::reject();
}

QStringList TFrmFeedback::BuildReport(const QString &backupState) const
{
    FeedbackFacts f;
    // Empty lines are kept: "a", a blank line and "b" give three entries, and an empty memo gives
    // one empty entry.
    f.comments = ui.Memo1->toPlainText().split(QLatin1Char('\n'));
    f.version = ProductVersion;
    f.build = FileVersion;
    f.appFolder = AppFolder;
    f.contacts = m_dm.CountContacts();
    f.ownerEmail = m_dm.GetHomeEmail(1);
    f.backupState = backupState;
    f.databaseLines =
        DatabaseInformationLines(sqliteVersion(m_dm), QFileInfo(UpdaterProgram()).path() + QLatin1Char('/'));
    // Without a screen the size is an invalid QSize, so width and height are reported as -1 and
    // the resolution falls back to 96.
    const QScreen *s = screen();
    const QSize screenSize = s ? s->size() : QSize();
    // The order matters, as the fields are filled by position: screen size, window size with its
    // frame, window size without it, then dots per inch.
    f.screen = {screenSize.width(),
                screenSize.height(),
                frameGeometry().width(),
                frameGeometry().height(),
                width(),
                height(),
                s ? qRound(s->logicalDotsPerInchX()) : 96};
    f.computerLines = ComputerInformationLines(screenSize.width(), screenSize.height());
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    QStringList names;
    for (const QPrinterInfo &p : printers)
        names << p.printerName();
    f.printerLines = PrinterInformationLines(names, QPrinterInfo::defaultPrinterName());
    return BuildFeedbackReport(f);
}

// The steps depend on each other: the backup must be tried before BuildReport, because its outcome
// is a line of the report. All of this runs before the worker starts, so the busy cursor also
// covers the time the backup takes.
void TFrmFeedback::SendNow()
{
    if (m_sending)
        return;
    m_sending = true;
    ui.bb_finished->setEnabled(false);
    setCursor(Qt::BusyCursor);

    // A fresh backup of the database, attached only when this run made it: an older
    // "backup.lfb" would be reported as current.
    QStringList attachments;
    QString backupState = QStringLiteral("not attached (left out by the user)");
    if (m_backupItem->checkState() == Qt::Checked) {
        bool made = MakeSafetyBackup();
        const QString archive = AppFolder + QStringLiteral("backup.lfb");
        if (made) {
            // A failed compression is treated like a failed backup: the mail still goes out,
            // without the archive, and the report says so.
            try {
                lfb::Compress(QFile::encodeName(AppFolder + QStringLiteral("newbackup.sql")).toStdString(),
                              QFile::encodeName(archive).toStdString());
            } catch (const std::exception &) {
                made = false;
            }
        }
        if (made) {
            attachments << archive;
            backupState = QStringLiteral("attached");
        } else {
            backupState = QStringLiteral("the backup of the database could not be made; none is attached");
        }
    }
    if (m_iniItem->checkState() == Qt::Checked && !m_iniItem->isHidden())
        attachments << ConfigFolder() + QStringLiteral("vrn.ini");

    const QStringList report = BuildReport(backupState);
    const QString name = m_dm.GetContactName(1);
    const MailSettings settings = ReadMailSettings();
    // The mail goes out on a worker thread, so the window keeps painting while the server
    // answers; the dialog ignores Cancel and Send until it is done.
    auto *result = new MailResult;
    // The worker gets copies of the settings, name, report and file list, so it touches neither
    // the widgets nor the database object, which stay with the dialog's thread.
    QThread *worker = QThread::create(
        [settings, name, report, attachments, result] { *result = SendFeedback(settings, name, report, attachments); });
    // Passing this as the context object makes the lambda run on the dialog's thread, where sent
    // may change widgets. The finished signal comes after the worker's function has returned, so
    // the result is complete when it is read and can then be deleted.
    connect(worker, &QThread::finished, this, [this, worker, result] {
        const MailResult r = *result;
        delete result;
        worker->deleteLater();
        sent(r);
    });
    worker->start();
}

void TFrmFeedback::sent(const MailResult &result)
{
    // Must be cleared on both paths: after a failure the dialog stays open, and the user can then
    // cancel or try again.
    m_sending = false;
    ui.bb_finished->setEnabled(true);
    unsetCursor();
    if (result.sent) {
        // Emitted before accept, so directly connected receivers run while the dialog is still
        // open.
        Q_EMIT sendFinished(true);
        accept();
        return;
    }
    // The next showing of the dialog will ask the user to connect again, unless something sets the
    // flag in between.
    ConnectionConfirmed = false;
    ui.lbl_status->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    ui.lbl_status->setText(QStringLiteral("Error sending feedback\nPlease send feedback via email to\n")
                           + ReadMailSettings().mailbox);
    Q_EMIT sendFinished(false);
}

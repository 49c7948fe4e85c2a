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

QString sqliteVersion()
{
    if (!dm)
        return QString();
    try {
        QSqlQuery q = dm->AdsConnection1.run(QStringLiteral("SELECT sqlite_version()"));
        return q.next() ? q.value(0).toString() : QString();
    } catch (...) {
        return QString();
    }
}
}  // namespace

TFrmFeedback::TFrmFeedback(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFeedback"));
    setWindowTitle(QStringLiteral("Feedback"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Comments / Feedback / Suggestions  (Requires Internet Access)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    layout->addWidget(Label1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    layout->addWidget(Memo1, 1);

    auto *attachLabel =
        new QLabel(QStringLiteral("These files will be attached (untick a file to leave it out):"), this);
    attachLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(attachLabel);
    lst_attachments = new QListWidget(this);
    lst_attachments->setObjectName(QStringLiteral("lst_attachments"));
    // Long descriptions wrap inside the list rather than hide behind a scroll bar.
    lst_attachments->setWordWrap(true);
    lst_attachments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lst_attachments->setMaximumHeight(72);
    const qint64 dbSize = QFileInfo(AppFolder + QStringLiteral("data/five.add")).size();
    m_backupItem = new QListWidgetItem(
        QStringLiteral(
            "backup.lfb - a compressed copy of your whole contact database (%1 before compression), made when you send")
            .arg(sizeText(dbSize)),
        lst_attachments);
    m_backupItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    m_backupItem->setCheckState(Qt::Checked);
    const QFileInfo ini(ConfigFolder() + QStringLiteral("vrn.ini"));
    m_iniItem =
        new QListWidgetItem(QStringLiteral("vrn.ini - your settings (%1)").arg(sizeText(ini.size())), lst_attachments);
    m_iniItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    m_iniItem->setCheckState(Qt::Checked);
    m_iniItem->setHidden(!ini.exists());
    layout->addWidget(lst_attachments);

    lbl_status = new QLabel(QStringLiteral("Connection to internet not yet determined."), this);
    lbl_status->setObjectName(QStringLiteral("lbl_status"));
    lbl_status->setTextFormat(Qt::PlainText);
    lbl_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lbl_status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb_finished = new QPushButton(QStringLiteral("&Send Now"), this);
    bb_finished->setObjectName(QStringLiteral("bb_finished"));
    bb_finished->setToolTip(QStringLiteral("Send Feedback?"));
    bb_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bb_cancel->setObjectName(QStringLiteral("bb_cancel"));
    bb_cancel->setToolTip(QStringLiteral("Cancel Feedback?"));
    buttons->addWidget(bb_finished);
    buttons->addWidget(bb_cancel);
    layout->addLayout(buttons);
    connect(bb_finished, &QPushButton::clicked, this, &TFrmFeedback::SendNow);
    connect(bb_cancel, &QPushButton::clicked, this, &TFrmFeedback::reject);
    resize(560, 420);
}

void TFrmFeedback::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lbl_status->setStyleSheet(QString());
    lbl_status->setText(ConnectionConfirmed ? QString()
                                            : QStringLiteral("Please connect to the internet before submitting"));
}

void TFrmFeedback::reject()
{
    if (m_sending)
        return;  // the mail is on its way; the dialog closes when it is done
    QDialog::reject();
}

QStringList TFrmFeedback::BuildReport(const QString &backupState) const
{
    FeedbackFacts f;
    f.comments = Memo1->toPlainText().split(QLatin1Char('\n'));
    f.version = ProductVersion;
    f.build = FileVersion;
    f.appFolder = AppFolder;
    if (dm) {
        f.contacts = dm->CountContacts();
        f.ownerEmail = dm->GetHomeEmail(1);
    }
    f.backupState = backupState;
    f.databaseLines = DatabaseInformationLines(sqliteVersion(), QFileInfo(UpdaterProgram()).path() + QLatin1Char('/'));
    const QScreen *s = screen();
    const QSize screenSize = s ? s->size() : QSize();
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

void TFrmFeedback::SendNow()
{
    if (m_sending)
        return;
    m_sending = true;
    bb_finished->setEnabled(false);
    setCursor(Qt::BusyCursor);

    // A fresh backup of the database, attached only when this run made it: an older
    // "backup.lfb" would be reported as current.
    QStringList attachments;
    QString backupState = QStringLiteral("not attached (left out by the user)");
    if (m_backupItem->checkState() == Qt::Checked) {
        bool made = MakeSafetyBackup();
        const QString archive = AppFolder + QStringLiteral("backup.lfb");
        if (made) {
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
    const QString name = dm ? dm->GetContactName(1) : QString();
    const MailSettings settings = ReadMailSettings();
    // The mail goes out on a worker thread, so the window keeps painting while the server
    // answers; the dialog ignores Cancel and Send until it is done.
    auto *result = new MailResult;
    QThread *worker = QThread::create(
        [settings, name, report, attachments, result] { *result = SendFeedback(settings, name, report, attachments); });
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
    m_sending = false;
    bb_finished->setEnabled(true);
    unsetCursor();
    if (result.sent) {
        Q_EMIT sendFinished(true);
        accept();
        return;
    }
    ConnectionConfirmed = false;
    lbl_status->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    lbl_status->setText(QStringLiteral("Error sending feedback\nPlease send feedback via email to\n")
                        + ReadMailSettings().mailbox);
    Q_EMIT sendFinished(false);
}

/*
 * Drives an update as a chain of asynchronous transfers: the server's reply is split into tokens,
 * and ProcessTokens works through them. A "Get" token starts the installer download and leaves the
 * loop; the manifest is fetched after it, and only then does ProcessTokens resume at m_next,
 * normally to meet "Run", which checks the file and starts it. One transfer runs at a time, held
 * in m_reply, and m_step tells the shared reply handlers which stage the arriving data belongs to.
 * Closing or destroying the window aborts whatever is running.
 */
#include "updater/FrmUpdaterUnit.h"

#include "updater/UpdateManifest.h"
#include "updater/UpdateReply.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kMaxReply = 64 * 1024;  // the reply of the update server
constexpr qint64 kMaxManifest = 4096;    // a manifest is four short lines

const char *kVerificationFailed = "The update failed verification and was not started.";
const char *kNotNewer = "Not started: the update is not newer than this build.";
const char *kDownloadFailed = "Error downloading the update";
const char *kTooLarge = "Stopped: the download is larger than any update.";
}  // namespace

// The fields ownBuild and packaged are not read from the file and keep their defaults here, so the
// caller has to set them where they matter.
UpdaterSettings ReadUpdaterSettings(const QString &folder)
{
    const QSettings file(QDir(folder).filePath(QStringLiteral("install.ini")), QSettings::IniFormat);
    UpdaterSettings s;
    s.server =
        file.value(QStringLiteral("update/server"), QStringLiteral("https://www.vantorel.com")).toString().trimmed();
    s.publicKeyHex = file.value(QStringLiteral("update/public_key")).toString().trimmed();
    bool ok = false;
    const int timeout = file.value(QStringLiteral("update/timeout_seconds")).toString().toInt(&ok);
    // Only a positive whole number is taken: "90" gives 90, while a missing entry, "abc", "0" or
    // "-5" gives 60.
    s.timeoutSeconds = ok && timeout > 0 ? timeout : 60;
    s.tempFolder = QDir::tempPath();
    s.programFolder = folder;
    return s;
}

TFrm_Updater::TFrm_Updater(const QString &query, const UpdaterSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_query(query), m_settings(settings)
{
    setObjectName(QStringLiteral("Frm_Updater"));
    setWindowTitle(QStringLiteral("Dravik Updater"));
    auto *layout = new QVBoxLayout(this);
    ui.lbl_Status = new QLabel(QStringLiteral("Status"), this);
    ui.lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    // Plain text keeps any markup in a status message from being interpreted.
    ui.lbl_Status->setTextFormat(Qt::PlainText);
    ui.lbl_Status->setStyleSheet(QStringLiteral("QLabel { color: maroon; }"));
    layout->addWidget(ui.lbl_Status);
    auto *bar = new QHBoxLayout;
    ui.pBar = new QProgressBar(this);
    ui.pBar->setObjectName(QStringLiteral("pBar"));
    ui.pBar->setRange(0, 100);
    ui.pBar->setValue(0);
    ui.pBar->setTextVisible(false);
    ui.lbl_Percent = new QLabel(QStringLiteral("0%"), this);
    ui.lbl_Percent->setObjectName(QStringLiteral("lbl_Percent"));
    ui.lbl_Percent->setStyleSheet(QStringLiteral("QLabel { color: maroon; }"));
    // The minimum width keeps the bar from being resized as the text grows from "0%" to "100%".
    ui.lbl_Percent->setMinimumWidth(40);
    bar->addWidget(ui.pBar, 1);
    bar->addWidget(ui.lbl_Percent);
    layout->addLayout(bar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ui.Btn_Start = new QPushButton(QStringLiteral("&Start"), this);
    ui.Btn_Start->setObjectName(QStringLiteral("Btn_Start"));
    ui.Btn_Close = new QPushButton(QStringLiteral("&Close"), this);
    ui.Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    buttons->addWidget(ui.Btn_Start);
    buttons->addWidget(ui.Btn_Close);
    layout->addLayout(buttons);
    // Not part of the layout and hidden: it only holds the text of the last reply, or the note
    // queryFailed writes.
    ui.Memo1 = new QPlainTextEdit(this);
    ui.Memo1->setObjectName(QStringLiteral("Memo1"));
    ui.Memo1->setReadOnly(true);
    ui.Memo1->hide();
    connect(ui.Btn_Start, &QPushButton::clicked, this, &TFrm_Updater::Start);
    connect(ui.Btn_Close, &QPushButton::clicked, this, &QWidget::close);
    ui.lbl_Status->setText(QStringLiteral("Retrieving Update Information . . ."));
    setFixedSize(400, 130);
}

// Without the abort, a reply still running could call the handlers below while the members they
// use are being destroyed.
TFrm_Updater::~TFrm_Updater() { abortTransfer(); }

QString TFrm_Updater::installerPath() const
{
    return m_folder ? m_folder->filePath(QStringLiteral("vrnUpdate")) : QString();
}

QString TFrm_Updater::logPath() const { return QDir(m_settings.programFolder).filePath(QStringLiteral("update.log")); }

void TFrm_Updater::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing acts; a check is never started twice.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A packaged installation stops here with Start disabled, so neither the timer nor the button
    // begins a transfer.
    if (m_settings.packaged) {
        ui.pBar->hide();
        ui.lbl_Percent->hide();
        ui.Btn_Start->setEnabled(false);
        ui.lbl_Status->setWordWrap(true);
        ui.lbl_Status->setText(QString::fromUtf8(kUpdaterPackagedText));
        return;
    }
    // With no query the window waits for the Start button; with one, the check starts by itself.
    if (m_query.isEmpty()) {
        setWindowTitle(QStringLiteral("Dravik Corporation Installer"));
        ui.pBar->hide();
        ui.lbl_Percent->hide();
        ui.lbl_Status->setText(QStringLiteral("This will download and install the latest Vantorel"));
    } else {
        // Let the window paint before the request goes out.
        QTimer::singleShot(0, this, &TFrm_Updater::Start);
    }
}

void TFrm_Updater::closeEvent(QCloseEvent *event)
{
    abortTransfer();
    QWidget::closeEvent(event);
}

// Used by both closing and destruction, so it must bear being called twice: the second call finds
// no reply and no open file.
void TFrm_Updater::abortTransfer()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // Aborting makes a reply emit finished. Clearing m_reply and disconnecting first keeps
        // that signal from running the handlers and moving on to the next step.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // The file is open only while the installer is being received, so what is removed here is a
    // partial download. A complete one is left to its temporary folder.
    if (m_installer.isOpen()) {
        m_installer.close();
        m_installer.remove();
    }
    m_step = Step::Idle;
}

// Starts one transfer and wires its handlers. Callers must set m_step first, because the handlers
// read it to decide where the data goes, which limit applies and what follows.
QNetworkReply *TFrm_Updater::get(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Update Checker 1.1"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setTransferTimeout(1000 * m_settings.timeoutSeconds);
    m_body.clear();
    transferStarted();
    m_reply = m_net.get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &TFrm_Updater::progress);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray data = m_reply->readAll();
        if (m_step == Step::Installer) {
            // The size is checked before writing, so the file doesn't grow past the limit. The
            // abort leads to the finished handler, which calls downloadFailed.
            if (m_installer.size() + data.size() > m_settings.maxInstallerBytes) {
                m_reply->setProperty("tooLarge", true);
                m_reply->abort();
            } else if (m_installer.write(data) != data.size()) {
                // A short write, for example on a full disk, ends the download as an ordinary
                // failure, without the "tooLarge" mark.
                m_reply->abort();
            }
            return;
        }
        m_body += data;
        // The reply and the manifest are collected in memory, so their limits are small: 65536
        // bytes for the reply and 4096 for the manifest.
        const qint64 limit = m_step == Step::Query ? kMaxReply : kMaxManifest;
        if (m_body.size() > limit) {
            m_body.clear();
            m_reply->setProperty("tooLarge", true);
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply *reply = m_reply;
        if (!reply)
            return;
        // Cleared before the switch because the steps below may call get(), which stores the next
        // reply in m_reply; clearing it afterwards would lose that one.
        m_reply = nullptr;
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError && !reply->property("tooLarge").toBool();
        if (ok && m_step != Step::Installer)
            m_body += reply->readAll();
        switch (m_step) {
        case Step::Query: ok ? queryDone() : queryFailed(); break;
        case Step::Installer:
            ok ? downloadDone() : downloadFailed();
            // downloadFailed has already set its general message; this replaces it with the
            // specific one, so the order matters.
            if (reply->property("tooLarge").toBool())
                ui.lbl_Status->setText(QString::fromLatin1(kTooLarge));
            break;
        case Step::Manifest:
            // A failed manifest transfer doesn't stop the run here. Token processing goes on, and
            // "Run" then refuses the installer because m_haveManifest is false.
            m_haveManifest = ok;
            m_manifest = ok ? m_body : QByteArray();
            ProcessTokens();
            break;
        case Step::Idle: break;
        }
    });
    return m_reply;
}

void TFrm_Updater::transferStarted()
{
    ui.pBar->setValue(0);
    ui.lbl_Percent->setText(QStringLiteral("0%"));
}

void TFrm_Updater::progress(qint64 received, qint64 total)
{
    if (total <= 0)
        return;  // the size was not announced: the bar stays as it is
    // The division rounds down and the result is kept within 0 to 100: 3 of 7 bytes give 300 / 7 =
    // 42.
    const int percent = int(qBound(qint64(0), received * 100 / total, qint64(100)));
    ui.pBar->setValue(percent);
    ui.lbl_Percent->setText(QString::number(percent) + QLatin1Char('%'));
    ui.lbl_Percent->repaint();
}

void TFrm_Updater::Start()
{
    if (m_reply)
        return;  // a transfer is running
    ui.Btn_Start->setEnabled(false);
    ui.pBar->show();
    ui.lbl_Percent->show();
    ui.lbl_Status->setText(QStringLiteral("Retrieving Update Information . . ."));
    setCursor(Qt::BusyCursor);
    const QString query = m_query.isEmpty() ? QStringLiteral("build=NEW") : m_query;
    m_step = Step::Query;
    // A later press of Start must not resume old tokens or trust an earlier manifest, so the state
    // of the previous run is cleared before the request.
    m_tokens.clear();
    m_next = 0;
    m_started = false;
    m_haveManifest = false;
    m_running = RunningBuild(m_query, m_settings.ownBuild);
    get(m_settings.server + QStringLiteral("/downloads/latest.php?") + query);
}

void TFrm_Updater::queryFailed()
{
    m_step = Step::Idle;
    ui.Memo1->setPlainText(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                           + QStringLiteral(" could not get out"));
    ui.lbl_Status->setText(QStringLiteral("Error connecting to update site"));
    unsetCursor();
}

void TFrm_Updater::queryDone()
{
    m_step = Step::Idle;
    // Line breaks become commas so the tokenizer gets a single line: "Get", a URL and "Run" on
    // three lines arrive as one comma-separated text.
    const QString text = QString::fromUtf8(m_body).replace(QLatin1Char('\n'), QLatin1Char(','));
    m_tokens = TokenizeUpdateReply(text);
    ui.Memo1->setPlainText(m_tokens.join(QLatin1Char('\n')));
    ProcessTokens();
}

// Called once after the reply and again after each manifest, going on from m_next. For the tokens
// "Get", URL, "Run", the first call consumes two and returns with m_next = 2; the second starts at
// "Run". Unknown tokens are skipped.
void TFrm_Updater::ProcessTokens()
{
    m_step = Step::Idle;
    ui.Btn_Start->setEnabled(false);
    unsetCursor();
    while (m_next < m_tokens.size()) {
        const QString token = m_tokens[m_next++];
        if (token == QLatin1String("Latest")) {
            ui.lbl_Status->setText(QStringLiteral("You are running the latest build."));
            // Moving to the end drops whatever follows "Latest" in the reply.
            m_next = m_tokens.size();
            break;
        }
        if (token == QLatin1String("Get")) {
            ui.lbl_Status->setText(QStringLiteral("Downloading updated software . . ."));
            ui.lbl_Status->repaint();
            // A manifest from an earlier "Get" must not vouch for the file about to be downloaded.
            m_haveManifest = false;
            m_manifest.clear();
            const QUrl url(m_next < m_tokens.size() ? m_tokens[m_next++] : QString());
            // Only web addresses are fetched; "Get" with no URL fails as a download.
            if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
                downloadFailed();
                return;
            }
            // Each download goes into a fresh folder only this user can enter (0700, a
            // name nobody can guess), so no file another user made in the shared
            // temporary folder can block or replace the installer.
            m_folder = std::make_unique<QTemporaryDir>(
                QDir(m_settings.tempFolder).filePath(QStringLiteral("vrnUpdate-XXXXXX")));
            if (!m_folder->isValid()) {
                m_folder.reset();
                downloadFailed();
                return;
            }
            // The local file is always named "vrnUpdate", so the name from the URL is kept
            // separately for CheckInstaller.
            m_fileName = url.fileName();
            m_installer.setFileName(installerPath());
            // NewOnly makes the open fail if the name already exists, instead of writing into an
            // existing file.
            if (!m_installer.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                downloadFailed();
                return;
            }
            // No execute permission yet; the owner gets it only after CheckInstaller has accepted
            // the file.
            m_installer.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            m_step = Step::Installer;
            // Kept with the file so that downloadDone can build the manifest's address from it.
            m_installer.setProperty("url", url.toString(QUrl::FullyEncoded));
            get(url.toString(QUrl::FullyEncoded));
            // Returns without finishTokens: the download is now running, and the remaining tokens
            // wait for the manifest step.
            return;
        }
        if (token == QLatin1String("Run")) {
            const QString path = installerPath();
            // With no manifest or no download folder the check isn't even called, and the result
            // counts as a bad manifest.
            const ManifestCheck check =
                m_haveManifest && !path.isEmpty()
                    ? CheckInstaller(m_manifest, m_settings.publicKeyHex, path, m_fileName, m_running)
                    : ManifestCheck::BadManifest;
            if (check == ManifestCheck::Accepted) {
                ui.lbl_Status->setText(QStringLiteral("Installing latest build . . ."));
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                if (startInstaller(path)) {
                    // Set only when the start succeeded; finishTokens closes the window on it.
                    // Otherwise the folder keeps its automatic removal.
                    m_started = true;
                    // The installer runs from the folder after this program has ended.
                    m_folder->setAutoRemove(false);
                    Q_EMIT installerStarted(path);
                }
            } else {
                ui.lbl_Status->setText(
                    QString::fromLatin1(check == ManifestCheck::NotNewer ? kNotNewer : kVerificationFailed));
                // A refused installer is deleted at once rather than left until the folder goes.
                if (!path.isEmpty())
                    QFile::remove(path);
            }
        }
    }
    finishTokens();
}

void TFrm_Updater::downloadDone()
{
    m_installer.close();
    // Closing flushes buffered data, so a write that fails only at that point shows up here and
    // not in the readyRead handler.
    if (m_installer.error() != QFileDevice::NoError) {
        downloadFailed();
        return;
    }
    m_step = Step::Manifest;
    get(m_installer.property("url").toString() + QStringLiteral(".manifest"));
}

bool TFrm_Updater::startInstaller(const QString &path)
{
    // The installer's output goes to a log in the program folder, never to this program's
    // own output, which may be a pipe that has closed since (the installer would die there
    // half way). The log is opened without following a link; a link there gets no output.
    QString log = QProcess::nullDevice();
    const QByteArray logName = QFile::encodeName(logPath());
    const int fd = ::open(logName.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    // If the open fails or the name is not a regular file, the null device stays in place: the
    // installer still starts, only without a log.
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            log = logPath();
        ::close(fd);
    }
    // The installer installs into the folder it is given: this installation's, wherever it
    // lies, never a default folder of its own.
    QProcess installer;
    installer.setProgram(path);
    const QString folder = QDir(m_settings.programFolder).absolutePath();
    installer.setArguments({folder});
    // Installers made before they took the folder as their argument read it from here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTOREL_HOME"), folder);
    installer.setProcessEnvironment(environment);
    // The working directory is the private download folder, not the installation, which the
    // installer gets as its argument.
    installer.setWorkingDirectory(QFileInfo(path).absolutePath());
    installer.setStandardInputFile(QProcess::nullDevice());
    installer.setStandardOutputFile(log, QIODevice::Append);
    installer.setStandardErrorFile(log, QIODevice::Append);
    // True means only that the process was launched; it runs on independently and its exit code
    // isn't seen here.
    return installer.startDetached();
}

void TFrm_Updater::downloadFailed()
{
    m_step = Step::Idle;
    // Failures before the file was opened also come here, hence the test. The file is closed
    // before its folder is deleted.
    if (m_installer.isOpen())
        m_installer.close();
    m_folder.reset();  // the partial download goes with its folder
    ui.lbl_Status->setText(QString::fromLatin1(kDownloadFailed));
    unsetCursor();
    // Nothing further of this reply is processed; "&Start" stays disabled.
    m_next = m_tokens.size();
}

void TFrm_Updater::finishTokens()
{
    ui.Btn_Start->setEnabled(true);
    // The close waits for the event loop, so the handler that led here returns before the window
    // shuts.
    if (m_started)
        QTimer::singleShot(0, this, &QWidget::close);
}

#pragma once
// The updater's only window: asks the update server what to do, downloads the installer
// into a fresh private folder with its signed manifest, verifies both and starts the
// installer from there. Nothing that fails verification, and no build older than or equal
// to the running one, is started.
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStringList>
#include <QVersionNumber>
#include <QWidget>
#include <memory>

class QLabel;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTemporaryDir;

// The marker file beside the programs of a portable installation; without it the files are
// the package manager's. The program's own start-up reads the same marker and says the same
// text (the updater links and includes nothing of the program, so a test keeps both equal).
inline constexpr char kUpdaterPortableMarker[] = "portable";
inline constexpr char kUpdaterPackagedText[] =
    "This copy of Vantorel was installed by the package manager, which also brings its updates. "
    "Update it with your software centre or with \"sudo apt update && sudo apt upgrade\".";

struct UpdaterSettings {
    QString server;           // the update server, for example "https://www.vantorel.com"
    QString publicKeyHex;     // the installer's Ed25519 public key
    QString tempFolder;       // each download gets a fresh private folder in here
    QString programFolder;    // the installation; the installer's output goes to its "update.log"
    QString ownBuild;         // this updater's build: nothing older or equal is installed
    int timeoutSeconds = 60;  // a transfer that stalls this long fails
    bool packaged = false;    // the package manager owns the files: nothing is downloaded
    // An installer is some tens of MB; a download growing past this is stopped.
    qint64 maxInstallerBytes = qint64(1) << 30;
};
// The settings of the installation file "install.ini" in folder, with their defaults.
UpdaterSettings ReadUpdaterSettings(const QString &folder);

class TFrm_Updater : public QWidget {
    Q_OBJECT
public:
    // query: the command-line argument, passed on as the query text; empty when none.
    TFrm_Updater(const QString &query, const UpdaterSettings &settings, QWidget *parent = nullptr);
    ~TFrm_Updater() override;

    // The downloaded installer ("vrnUpdate" in this run's private folder); empty before
    // a download.
    QString installerPath() const;
    // The file the installer's output is appended to.
    QString logPath() const;
    void Start();

Q_SIGNALS:
    // After the verified installer was started.
    void installerStarted(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Widgets {
        QLabel *lbl_Status = nullptr;
        QProgressBar *pBar = nullptr;
        QLabel *lbl_Percent = nullptr;
        QPushButton *Btn_Start = nullptr;
        QPushButton *Btn_Close = nullptr;
        QPlainTextEdit *Memo1 = nullptr;
    };
    Widgets ui;
    enum class Step { Idle, Query, Installer, Manifest };
    QNetworkReply *get(const QString &url);
    void transferStarted();
    void progress(qint64 received, qint64 total);
    void queryDone();
    void queryFailed();
    void ProcessTokens();
    void downloadDone();
    bool startInstaller(const QString &path);
    void downloadFailed();
    void finishTokens();
    void abortTransfer();

    QString m_query;
    UpdaterSettings m_settings;
    QNetworkAccessManager m_net;
    QPointer<QNetworkReply> m_reply;
    Step m_step = Step::Idle;
    QByteArray m_body;
    std::unique_ptr<QTemporaryDir> m_folder;  // this run's private download folder
    QFile m_installer;
    QString m_fileName;  // the installer's name in its URL, which the manifest must name
    QByteArray m_manifest;
    bool m_haveManifest = false;  // the manifest belongs to the file downloaded in this run
    QVersionNumber m_running;     // the build that is installed
    QStringList m_tokens;
    int m_next = 0;          // the next token to process
    bool m_started = false;  // the installer was started
    bool m_shownOnce = false;
};

#pragma once
// The updater's only window: asks the update server what to do, downloads the installer
// with its signature, verifies it and starts it. Nothing that fails verification is started.
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

struct UpdaterSettings {
    QString server;          // the update server, for example "https://www.vantorel.com"
    QString publicKeyHex;    // the installer's Ed25519 public key
    QString tempFolder;      // where "vrnUpdate" is written
    int timeoutSeconds = 60; // a transfer that stalls this long fails
};
// The settings of the installation file "install.ini" in folder, with their defaults.
UpdaterSettings ReadUpdaterSettings(const QString &folder);

class TFrm_Updater : public QWidget {
    Q_OBJECT
public:
    // query: the command-line argument, passed on as the query text; empty when none.
    TFrm_Updater(const QString &query, const UpdaterSettings &settings, QWidget *parent = nullptr);
    ~TFrm_Updater() override;

    QLabel *lbl_Status = nullptr;
    QProgressBar *pBar = nullptr;
    QLabel *lbl_Percent = nullptr;
    QPushButton *Btn_Start = nullptr;
    QPushButton *Btn_Close = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    QString installerPath() const;
    void Start();

Q_SIGNALS:
    // After the verified installer was started.
    void installerStarted(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Step { Idle, Query, Installer, Signature };
    QNetworkReply *get(const QString &url);
    void transferStarted();
    void progress(qint64 received, qint64 total);
    void queryDone();
    void queryFailed();
    void ProcessTokens();
    void downloadDone();
    void signatureDone();
    void downloadFailed();
    void finishTokens();
    void abortTransfer();

    QString m_query;
    UpdaterSettings m_settings;
    QNetworkAccessManager m_net;
    QPointer<QNetworkReply> m_reply;
    Step m_step = Step::Idle;
    QByteArray m_body;
    QFile m_installer;
    QByteArray m_signature;
    bool m_haveSignature = false;  // the signature belongs to the file downloaded in this run
    QStringList m_tokens;
    int m_next = 0;                // the next token to process
    bool m_started = false;        // the installer was started
    bool m_shownOnce = false;
};

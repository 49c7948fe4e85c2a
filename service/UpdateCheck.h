#pragma once
// The update check: asks the update server whether this build is the latest. The request
// runs asynchronously with a time limit, so no window freezes while it waits.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
#include <QNetworkReply>

// True once a check has received a reply; false at start, after a check that could not
// reach the server and after feedback could not be sent.
extern bool ConnectionConfirmed;

enum class UpdateCheckOutcome {
    NoConnection,   // no reply: no network, unknown host, HTTP error, time limit, unusable reply
    UpToDate,       // the reply's first line is exactly "Latest"
    UpdateOffered,  // any other first line
};

// The outcome a reply text gives. An empty reply, one that is not UTF-8 text and one larger
// than kMaxUpdateReply are not replies of the update server: NoConnection.
UpdateCheckOutcome ClassifyUpdateReply(const QByteArray &reply);
constexpr qint64 kMaxUpdateReply = 64 * 1024;

// The request URL: the update server (installation setting "update/server") +
// "/downloads/latest.php?build=" + build.
QString UpdateQueryUrl(const QString &build);

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit TUpdateCheck(QObject *parent = nullptr);
    ~TUpdateCheck() override;
    // Starts a check of build; a check still running is abandoned first. finished() follows,
    // and ConnectionConfirmed is set from the outcome before it is emitted.
    void start(const QString &build);
    bool running() const { return m_reply != nullptr; }

Q_SIGNALS:
    void finished(UpdateCheckOutcome outcome);

private:
    void done();
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLarge = false;
};

// A packaged install is updated by the package manager: says so and returns true; false
// (and nothing said) for a portable install, whose updater replaces its own files.
bool PackageManagerUpdates();

// Starts the updater program "update" from the program folder with the single argument
// "build=" + build. Returns false when it could not be started (callers go on regardless).
bool StartUpdater(const QString &build);

#include "service/UpdateCheck.h"

#include "app/DataLocations.h"
#include "app/GlobalsUnit.h"
#include "app/InstallSettings.h"
#include "app/UserInteraction.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

bool ConnectionConfirmed = false;

UpdateCheckOutcome ClassifyUpdateReply(const QByteArray &reply)
{
    if (reply.isEmpty() || reply.size() > kMaxUpdateReply)
        return UpdateCheckOutcome::NoConnection;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(reply);
    if (decoder.hasError() || text.contains(QChar(0)))
        return UpdateCheckOutcome::NoConnection;
    // The first line, ended by CR LF, LF or CR.
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
        ++end;
    return text.left(end) == QLatin1String("Latest") ? UpdateCheckOutcome::UpToDate : UpdateCheckOutcome::UpdateOffered;
}

QString UpdateQueryUrl(const QString &build)
{
    QUrl url(InstallSetting(QStringLiteral("update/server")) + QStringLiteral("/downloads/latest.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("build"), build);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

TUpdateCheck::TUpdateCheck(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this)) {}

TUpdateCheck::~TUpdateCheck()
{
    if (m_reply) {
        // abort() emits finished at once; without the disconnect it would run done() during
        // destruction.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void TUpdateCheck::start(const QString &build)
{
    if (m_reply) {
        QNetworkReply *old = m_reply;
        m_reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    m_body.clear();
    m_tooLarge = false;
    QNetworkRequest request{QUrl(UpdateQueryUrl(build))};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Dravik Version Checker"));
    // Qt takes milliseconds, so the default of 20 seconds becomes 20000.
    request.setTransferTimeout(1000 * InstallSettingInt(QStringLiteral("update/timeout_seconds"), 20));
    m_reply = m_net->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_body += m_reply->readAll();
        if (m_body.size() > kMaxUpdateReply) {
            m_tooLarge = true;
            // done() runs inside this call and clears m_reply, so nothing after it may use the
            // pointer.
            m_reply->abort();  // finished follows
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateCheck::done);
}

void TUpdateCheck::done()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    // Deletion waits for the event loop because the reply is still emitting the signal that led
    // here.
    reply->deleteLater();
    UpdateCheckOutcome outcome = UpdateCheckOutcome::NoConnection;
    if (!m_tooLarge && reply->error() == QNetworkReply::NoError) {
        m_body += reply->readAll();
        outcome = ClassifyUpdateReply(m_body);
    }
    ConnectionConfirmed = outcome != UpdateCheckOutcome::NoConnection;
    Q_EMIT finished(outcome);
}

bool StartUpdater(const QString &build)
{
    return QProcess::startDetached(UpdaterProgram(), {QStringLiteral("build=") + build}, AppFolder);
}

bool PackageManagerUpdates()
{
    if (!PackagedInstall())
        return false;
    Ui().message(QString::fromUtf8(kPackagedUpdateText));
    return true;
}

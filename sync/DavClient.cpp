#include "sync/DavClient.h"

#include <QEventLoop>
#include <QTimer>
#include <QNetworkRequest>
#include <QXmlStreamReader>
#include <QtNetwork/qtnetwork-config.h>
#if QT_CONFIG(ssl)
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#endif

namespace {

constexpr int kTimeoutMs = 30000;
constexpr int kMaxDepth = 64;

QString fingerprintOf(const QByteArray &digest)
{
    QStringList pairs;
    for (char c : digest)
        pairs.append(QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper());
    return pairs.join(QLatin1Char(':'));
}

int statusOfLine(const QString &line)
{
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

}  // namespace

DavClient::DavClient(const QString &user, const QString &password, const QString &pinned) : m_pinned(pinned)
{
    m_auth = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

DavReply DavClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                         const QHash<QByteArray, QByteArray> &headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Authorization", m_auth);
    request.setRawHeader("User-Agent", "Vantorel");
    if (!body.isEmpty() && !headers.contains("Content-Type"))
        request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key(), it.value());
    QNetworkReply *reply = m_nam.sendCustomRequest(request, method, body);
    DavReply out;
#if QT_CONFIG(ssl)
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&out, reply, this](const QList<QSslError> &) {
        const QSslCertificate cert = reply->sslConfiguration().peerCertificate();
        out.fingerprint = fingerprintOf(cert.digest(QCryptographicHash::Sha256));
        if (!m_pinned.isEmpty() && out.fingerprint.compare(m_pinned, Qt::CaseInsensitive) == 0)
            reply->ignoreSslErrors();
        else
            out.tlsUntrusted = true;
    });
#endif
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    if (m_stopped) {
        QObject::connect(&poll, &QTimer::timeout, reply, [this, reply] {
            if (m_stopped())
                reply->abort();
        });
        poll.start(50);
    }
    if (!reply->isFinished())
        loop.exec();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    // A connection that broke (or a proxy that failed) leaves no usable answer, whatever
    // part of it arrived.
    if (out.error != QNetworkReply::NoError && out.error < QNetworkReply::ContentAccessDenied)
        out.status = 0;
    out.errorText = reply->errorString();
    out.body = reply->readAll();
    out.etag = reply->rawHeader("ETag");
    // An answer of HTTP 1.0 cut short ends like a whole one: its announced length tells.
    bool announced = false;
    const qint64 length = reply->rawHeader("Content-Length").toLongLong(&announced);
    if (out.status && announced && out.body.size() < length) {
        out.status = 0;
        out.error = QNetworkReply::RemoteHostClosedError;
        out.errorText = QStringLiteral("the connection broke before the answer was complete");
    }
    if (reply->hasRawHeader("Location"))
        out.location = url.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
    reply->deleteLater();
    return out;
}

const XmlNode *XmlNode::child(const QString &n) const
{
    for (const XmlNode &c : children)
        if (c.name == n)
            return &c;
    return nullptr;
}

QVector<const XmlNode *> XmlNode::all(const QString &n) const
{
    QVector<const XmlNode *> out;
    for (const XmlNode &c : children)
        if (c.name == n)
            out.append(&c);
    return out;
}

bool ParseXml(const QByteArray &body, XmlNode *root, QString *error)
{
    QXmlStreamReader xml(body);
    QVector<XmlNode *> stack;
    *root = XmlNode();
    bool seenRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (stack.size() >= kMaxDepth) {
                *error = QStringLiteral("the server's reply is nested too deeply");
                return false;
            }
            XmlNode *node;
            if (stack.isEmpty()) {
                if (seenRoot)
                    break;
                seenRoot = true;
                node = root;
            } else {
                stack.last()->children.append(XmlNode());
                node = &stack.last()->children.last();
            }
            node->ns = xml.namespaceUri().toString();
            node->name = xml.name().toString();
            stack.append(node);
        } else if (xml.isEndElement()) {
            if (!stack.isEmpty())
                stack.removeLast();
        } else if (xml.isCharacters() && !stack.isEmpty()) {
            stack.last()->text += xml.text();
        }
        // Children were appended to a vector: the pointers above them in the stack stay
        // valid because only the last element's vector grows.
    }
    if (xml.hasError() || !seenRoot) {
        *error = QStringLiteral("the server's reply is not well-formed XML (%1)")
                     .arg(xml.hasError() ? xml.errorString() : QStringLiteral("empty"));
        return false;
    }
    return true;
}

QString DavEntry::prop(const QString &name) const
{
    const auto it = props.constFind(name);
    return it == props.constEnd() ? QString() : it->text.trimmed();
}

QString DecodedPath(const QString &href)
{
    const QUrl u(href.trimmed());
    QString path = u.isRelative() && !href.startsWith(QLatin1Char('/')) ? href.trimmed() : u.path(QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(path.toUtf8());
}

bool ParseMultiStatus(const QByteArray &body, MultiStatus *out, QString *error)
{
    XmlNode root;
    if (!ParseXml(body, &root, error))
        return false;
    if (root.name != QLatin1String("multistatus")) {
        *error = QStringLiteral("the server's reply is not a WebDAV multistatus");
        return false;
    }
    if (const XmlNode *t = root.child(QStringLiteral("sync-token")))
        out->syncToken = t->text.trimmed();
    for (const XmlNode *r : root.all(QStringLiteral("response"))) {
        DavEntry e;
        const XmlNode *href = r->child(QStringLiteral("href"));
        if (!href)
            continue;
        e.href = DecodedPath(href->text);
        if (const XmlNode *s = r->child(QStringLiteral("status")))
            e.status = statusOfLine(s->text);
        for (const XmlNode *ps : r->all(QStringLiteral("propstat"))) {
            const XmlNode *s = ps->child(QStringLiteral("status"));
            const int st = s ? statusOfLine(s->text) : 200;
            const XmlNode *prop = ps->child(QStringLiteral("prop"));
            if (st < 200 || st >= 300 || !prop)
                continue;
            for (const XmlNode &p : prop->children)
                e.props.insert(p.name, p);
        }
        out->entries.append(e);
    }
    return true;
}

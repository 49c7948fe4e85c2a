#pragma once
// The WebDAV requests of the sync (PROPFIND, REPORT, MKCOL, GET, PUT, DELETE) over
// QNetworkAccessManager, each waited for in a local event loop: call it only on the sync's
// own thread. Redirects are followed by the caller (a 302 must not turn a PROPFIND into a
// GET). The multistatus replies are read into a small tree; a broken reply is an error,
// never a crash.
#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QVector>
#include <functional>

struct DavReply {
    int status = 0;  // HTTP status, 0 when no answer came
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    QByteArray body;
    QByteArray etag;
    QUrl location;  // of a redirect, resolved against the request
    bool tlsUntrusted = false;
    QString fingerprint;  // SHA-256 of the server's certificate, hex pairs, when TLS failed
    bool ok() const { return status >= 200 && status < 300; }
};

class DavClient {
public:
    // pinned: the SHA-256 fingerprint the user accepted for a certificate the system does
    // not trust (empty: only trusted certificates).
    DavClient(const QString &user, const QString &password, const QString &pinned);
    DavReply send(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                  const QHash<QByteArray, QByteArray> &headers = {});
    // Polled while a request runs: true aborts it (the reply then has no status).
    void setStopped(std::function<bool()> stopped) { m_stopped = std::move(stopped); }
    bool stopped() const { return m_stopped && m_stopped(); }

private:
    QNetworkAccessManager m_nam;
    QByteArray m_auth;
    QString m_pinned;
    std::function<bool()> m_stopped;
};

// An element of a reply: name with its namespace, text, children.
struct XmlNode {
    QString ns, name, text;
    QVector<XmlNode> children;
    const XmlNode *child(const QString &name) const;  // the first child of that local name
    QVector<const XmlNode *> all(const QString &name) const;
};
// Parses a reply; false (with *error) when the text is not well-formed XML.
bool ParseXml(const QByteArray &body, XmlNode *root, QString *error);

// One <response> of a multistatus reply.
struct DavEntry {
    QString href;                   // the path, percent-decoded
    int status = 0;                 // the response's own status (sync-collection's 404), 0 when it has propstats
    QHash<QString, XmlNode> props;  // local name -> the property, of 2xx propstats only
    QString prop(const QString &name) const;  // its text, trimmed
};
struct MultiStatus {
    QVector<DavEntry> entries;
    QString syncToken;
};
// Reads a 207 body; false (with *error) when it is not a multistatus.
bool ParseMultiStatus(const QByteArray &body, MultiStatus *out, QString *error);
// The path of an href (absolute or not), percent-decoded, for comparing.
QString DecodedPath(const QString &href);

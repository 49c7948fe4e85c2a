/*
 * A contacts server runs as a child process on a free local port, and a proxy inside the test
 * process stands in front of it. The proxy gathers a whole request, checks the login, applies a
 * fault or calls the before hook, then relays the request over a new connection and passes the
 * answer back. Its sockets depend on the event loop of the thread that made it, so a test that
 * waits must keep events flowing, as Phone::run does. An exchange ends with its connection: the
 * closing marks the end of the answer.
 */
#include "tests/sync/DavPeers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>
#include <stdexcept>

namespace {

// The phone's HTTP: list (PROPFIND + GET of each), put, delete, with Basic login.
const char kPhoneScript[] = R"PY(
import base64, http.client, json, sys, urllib.parse, xml.etree.ElementTree as ET
op, url, user, password = sys.argv[1:5]
u = urllib.parse.urlsplit(url)
auth = 'Basic ' + base64.b64encode((user + ':' + password).encode()).decode()
def req(method, path, body=None, headers={}):
    c = http.client.HTTPConnection(u.hostname, u.port, timeout=30)
    h = {'Authorization': auth}
    h.update(headers)
    c.request(method, path, body=body, headers=h)
    r = c.getresponse()
    data = r.read()
    return r.status, r.getheader('ETag') or '', data
if op == 'list':
    st, _, data = req('PROPFIND', u.path, b'<?xml version="1.0"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>',
                      {'Depth': '1', 'Content-Type': 'application/xml'})
    out = []
    for r in ET.fromstring(data).findall('{DAV:}response'):
        href = urllib.parse.unquote(r.find('{DAV:}href').text)
        if href.rstrip('/') == urllib.parse.unquote(u.path).rstrip('/'):
            continue
        s, etag, text = req('GET', urllib.parse.quote(href))
        if s == 200:
            out.append({'href': href, 'etag': etag, 'text': text.decode('utf-8')})
    print(json.dumps(out))
elif op == 'put':
    body = sys.stdin.buffer.read()
    h = {'Content-Type': 'text/vcard; charset=utf-8'}
    if len(sys.argv) > 5 and sys.argv[5]:
        h['If-Match'] = sys.argv[5]
    print(req('PUT', u.path, body, h)[0])
elif op == 'delete':
    print(req('DELETE', u.path)[0])
)PY";

// A started process may not listen yet, so this tries real connections, up to 200 ms each with a
// 50 ms pause, until one succeeds or ms has run out.
bool waitForPort(quint16 port, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (s.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The prefix "content-length:" has 15 characters, so "Content-Length: 42" leaves " 42", trimmed to
// 42. Without such a line the result is 0, and the request counts as complete at its blank line.
int contentLength(const QByteArray &head)
{
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            return line.mid(15).trimmed().toInt();
    return 0;
}

}  // namespace

// Port 0 lets the system choose a free number. The listener closes on return, so that the server
// process can bind that number itself.
quint16 FreeLocalPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

DavProxy::DavProxy(quint16 upstream) : m_upstream(upstream)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            // A request can arrive in several pieces, so each connection keeps its own buffer,
            // which lives until the disconnected handler below deletes it.
            auto *buffer = new QByteArray;
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                *buffer += s->readAll();
                const int end = buffer->indexOf("\r\n\r\n");
                // The 4 is the length of the blank-line mark. With the mark at 100 and a body of
                // 20 bytes, serving waits until 124 bytes are there.
                if (end < 0 || buffer->size() < end + 4 + contentLength(buffer->left(end)))
                    return;
                // The request is handed over as a property and the buffer cleared first, because
                // serve may close the socket, and the disconnected handler then deletes the
                // buffer. Nothing may touch it after serve.
                s->setProperty("request", *buffer);
                buffer->clear();
                serve(s);
            });
            connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                delete buffer;
                s->deleteLater();
            });
        }
    });
}

// The order of the steps matters: the method is recorded first, even for a request that is then
// refused. The login comes before the faults, so a refused request uses up no fault and reaches
// neither the before hook nor the server.
void DavProxy::serve(QTcpSocket *client)
{
    QByteArray request = client->property("request").toByteArray();
    const int end = request.indexOf("\r\n\r\n");
    QList<QByteArray> lines = request.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray method = first.value(0), path = first.value(1);
    methods.append(method);
    auto answer = [client](const QByteArray &status) {
        client->write("HTTP/1.1 " + status
                      + "\r\nContent-Length: 0\r\nWWW-Authenticate: Basic realm=\"test\"\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
    };
    // With an empty auth the check is off and a request passes without a login.
    bool authorized = auth.isEmpty();
    QByteArray head = lines.value(0).trimmed() + "\r\n";
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray l = lines[i].trimmed();
        if (l.toLower().startsWith("authorization:") && l.mid(14).trimmed() == auth)
            authorized = true;
        // The client's own Connection line is left out because "Connection: close" is added when
        // the request is sent on; the read loop below needs the server to close when it is done.
        if (!l.isEmpty() && !l.toLower().startsWith("connection:"))
            head += l + "\r\n";
    }
    if (!authorized)
        return answer("401 Unauthorized");
    bool drop = false;
    for (int i = 0; i < faults.size(); ++i) {
        Fault &f = faults[i];
        if (!f.method.isEmpty() && f.method != method)
            continue;
        // With skip = 2 the first two matching requests see 2 and 1 and go past this fault, and
        // the third sees 0 and is hit. A request that goes past is still tried against the later
        // faults.
        if (f.skip-- > 0)
            continue;
        // Taking the fault out makes it apply once. It also invalidates f, so the copy is used
        // from here on and the loop must not go round again.
        const Fault hit = faults.takeAt(i);
        // A status takes precedence over drop, and the request then reaches neither the before
        // hook nor the server.
        if (hit.status)
            return answer(QByteArray::number(hit.status) + " Injected");
        drop = hit.drop;
        break;
    }
    // The hook runs in full before the server is contacted, so what it changes there is already in
    // place when this request arrives.
    if (before)
        before(method, path);
    QTcpSocket up;
    up.connectToHost(QStringLiteral("127.0.0.1"), m_upstream);
    if (!up.waitForConnected(5000))
        return answer("502 Bad Gateway");
    up.write(head + "Connection: close\r\n\r\n" + request.mid(end + 4));
    QByteArray response;
    // Reads until the server closes the connection or sends nothing for 30 seconds; the length
    // stated in the answer is not consulted.
    while (up.state() == QAbstractSocket::ConnectedState && up.waitForReadyRead(30000))
        response += up.readAll();
    // Bytes that came in together with the closing are still in the socket when the loop ends.
    response += up.readAll();
    // By now the server has carried out the request in full, so a dropped PUT may be stored
    // although the client sees a broken answer. Half is counted over headers and body together.
    if (drop) {
        client->write(response.left(response.size() / 2));
        // abort throws away what is not yet sent, so the half answer has to be flushed first.
        client->flush();
        client->abort();
        return;
    }
    client->write(response);
    client->disconnectFromHost();
}

DavServer::DavServer(Kind kind, const QString &user, const QString &password)
{
    const quint16 port = FreeLocalPort();
    const QString dir = m_dir.path();
    if (kind == Radicale) {
        QFile users(dir + QStringLiteral("/users"));
        users.open(QIODevice::WriteOnly);
        users.write((user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
        users.close();
        QFile config(dir + QStringLiteral("/config"));
        config.open(QIODevice::WriteOnly);
        config.write(
            QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                           "htpasswd_encryption = plain\n[rights]\ntype = owner_only\n[storage]\n"
                           "filesystem_folder = %2/collections\n[web]\ntype = none\n[logging]\nlevel = warning\n")
                .arg(port)
                .arg(dir)
                .toUtf8());
        // Both files are closed before the start, so their contents are written out when the
        // server reads them.
        config.close();
        m_process.start(QStringLiteral("radicale"), {QStringLiteral("--config"), dir + QStringLiteral("/config")});
    } else {
        m_process.start(QStringLiteral("xandikos"),
                        {QStringLiteral("-d"), dir + QStringLiteral("/store"), QStringLiteral("-l"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                         QStringLiteral("--current-user-principal"), QLatin1Char('/') + user + QLatin1Char('/'),
                         QStringLiteral("--autocreate")});
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A running process is not enough: the port must answer too, or the first request of a test
    // could come too early.
    if (!m_process.waitForStarted(5000) || !waitForPort(port, 15000))
        throw std::runtime_error("the server did not start: " + name(kind).toStdString());
    m_port = port;
    m_proxy = new DavProxy(port);
    // The same text a client sends for Basic login, compared whole by the proxy, so user and
    // password must match exactly.
    m_proxy->auth = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    // The address book the tests sync with, made as any client makes one.
    const QString home = kind == Radicale ? QLatin1Char('/') + user + QLatin1Char('/')
                                          : QLatin1Char('/') + user + QStringLiteral("/contacts/");
    // base() reads the proxy's port, so the proxy must exist by now. It ends in a slash and home
    // begins with one, hence the chopped character. For user ann the path is /ann/book/ on
    // radicale and /ann/contacts/book/ on xandikos.
    m_book = base().chopped(1) + home + QStringLiteral("book/");
}

DavServer::~DavServer()
{
    delete m_proxy;
    m_process.kill();
    // Waiting lets the process end before m_dir, declared first and so destroyed last, removes its
    // folder.
    m_process.waitForFinished(5000);
}

QString DavServer::base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_proxy->port()); }
QString DavServer::directBase() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
QString DavServer::bookUrl() const { return m_book; }

QByteArray Phone::run(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(kPhoneScript)} + args);
    p.waitForStarted();
    p.write(input);
    // For a put the script reads its input to the end, so it would wait forever if the channel
    // stayed open.
    p.closeWriteChannel();
    // The phone talks to the proxy, which this thread serves: keep its events flowing.
    QDeadlineTimer deadline(60000);
    while (!p.waitForFinished(10) && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return p.readAllStandardOutput();
}

// When the script prints no valid JSON the list is empty, which looks the same as an empty book.
QList<Phone::Card> Phone::list(const QString &bookUrl)
{
    QList<Card> out;
    const QJsonArray cards =
        QJsonDocument::fromJson(run({QStringLiteral("list"), bookUrl, m_user, m_password})).array();
    for (const QJsonValue &v : cards) {
        const QJsonObject o = v.toObject();
        out.append({o.value(QStringLiteral("href")).toString(), o.value(QStringLiteral("etag")).toString().toUtf8(),
                    o.value(QStringLiteral("text")).toString().toUtf8()});
    }
    return out;
}

// ifMatch becomes the script's fifth argument. When it is empty no If-Match header is sent and the
// write is unconditional. Without a printed status the result is 0.
int Phone::put(const QString &url, const QByteArray &text, const QByteArray &ifMatch)
{
    return run({QStringLiteral("put"), url, m_user, m_password, QString::fromUtf8(ifMatch)}, text).trimmed().toInt();
}

int Phone::remove(const QString &url)
{
    return run({QStringLiteral("delete"), url, m_user, m_password}).trimmed().toInt();
}

#include "tests/support/LocalPeers.h"

#include <memory>

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

LocalHttpServer::LocalHttpServer()
{
    // No port is given, so the system picks a free one and base() reads it back; servers running
    // side by side do not collide.
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the test HTTP server cannot listen");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                // A head may arrive in several reads; the blank line marks its end. The client's
                // body, if there is one, is not waited for.
                if (!buffer->contains("\r\n\r\n"))
                    return;
                socket->setProperty("request", *buffer);
                buffer->clear();
                serve(socket);
            });
            connect(socket, &QTcpSocket::disconnected, socket, [socket] { socket->deleteLater(); });
        }
    });
}

QString LocalHttpServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

void LocalHttpServer::route(const QString &path, const Response &response) { m_routes.insert(path, response); }

void LocalHttpServer::serve(QTcpSocket *socket)
{
    const QByteArray request = socket->property("request").toByteArray();
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QString target = QString::fromLatin1(first.value(1));
    requests.append(target);
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("user-agent:"))
            userAgents.append(QString::fromLatin1(line.mid(11).trimmed()));
    }
    const QString path = QUrl::fromPercentEncoding(target.section(QLatin1Char('?'), 0, 0).toLatin1());
    Response r;
    if (m_routes.contains(path)) {
        r = m_routes.value(path);
    } else {
        r.status = 404;
        r.body = "not found";
    }
    if (r.silent)
        return;
    const qint64 length = r.announced >= 0 ? r.announced : r.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Error")
                      + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length)
                      + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    sendPieces(socket, r.body, qMax(1, r.pieces), true);
}

void LocalHttpServer::sendPieces(QTcpSocket *socket, QByteArray rest, int pieces, bool close)
{
    const qsizetype n = pieces <= 1 ? rest.size() : rest.size() / pieces;
    socket->write(rest.left(n));
    socket->flush();
    rest.remove(0, n);
    if (!rest.isEmpty()) {
        QTimer::singleShot(5, socket,
                           [this, socket, rest, pieces, close] { sendPieces(socket, rest, pieces - 1, close); });
    } else if (close) {
        socket->disconnectFromHost();
    }
}

LocalSmtpServer::LocalSmtpServer()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the test SMTP server cannot listen");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            // Shared by both handlers: a line may make the server hang up, which runs the
            // disconnect handler while the read handler is still walking the buffer.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                qsizetype end;
                while (socket->state() == QAbstractSocket::ConnectedState && (end = buffer->indexOf("\r\n")) >= 0) {
                    const QByteArray line = buffer->left(end);
                    buffer->remove(0, end + 2);
                    onLine(socket, line);
                }
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_data.remove(socket);
                m_inData.remove(socket);
                socket->deleteLater();
            });
            socket->write("220 localhost test SMTP\r\n");
        }
    });
}

quint16 LocalSmtpServer::port() const { return m_server.serverPort(); }

void LocalSmtpServer::onLine(QTcpSocket *socket, const QByteArray &line)
{
    if (m_inData.value(socket)) {
        if (line == ".") {
            m_inData[socket] = false;
            if (fault == ErrorAfterData) {
                socket->write("554 Transaction failed\r\n");
            } else {
                messages.append(m_data.take(socket));
                socket->write("250 OK queued\r\n");
            }
            return;
        }
        m_data[socket] += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
        return;
    }
    commands.append(QString::fromLatin1(line));
    const QByteArray verb = line.left(4).toUpper();
    if (verb == "EHLO" || verb == "HELO") {
        socket->write(offersLogin && verb == "EHLO" ? "250-localhost\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN\r\n"
                                                    : "250 localhost\r\n");
    } else if (verb == "STAR") {
        socket->write("454 TLS not available\r\n");  // this server speaks no TLS
    } else if (verb == "AUTH") {
        socket->write("235 Authentication successful\r\n");
    } else if (verb == "MAIL") {
        if (fault == DropAfterMailFrom) {
            socket->disconnectFromHost();
            return;
        }
        socket->write("250 OK\r\n");
    } else if (verb == "RCPT") {
        socket->write("250 OK\r\n");
    } else if (verb == "DATA") {
        m_inData[socket] = true;
        m_data[socket].clear();
        socket->write("354 End data with <CR><LF>.<CR><LF>\r\n");
    } else if (verb == "QUIT") {
        socket->write("221 Bye\r\n");
        socket->disconnectFromHost();
    } else {
        socket->write("250 OK\r\n");
    }
}

quint16 ClosedLocalPort()
{
    // Nothing holds the port after close(), so it refuses connections as long as no other program
    // takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

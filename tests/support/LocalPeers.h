#pragma once
// Real network peers for tests, listening on 127.0.0.1 in the test's own thread: a small
// HTTP server with fixed responses per path, and a small SMTP server that records the mail
// it receives and can be told to fail.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        bool silent = false;    // never answer (the client's time limit must end it)
        qint64 announced = -1;  // Content-Length to announce; larger than body = cut short
        int pieces = 1;         // the body is sent in this many pieces, one per event-loop turn
    };
    LocalHttpServer();
    QString base() const;  // "http://127.0.0.1:port"
    // The response for a path (without the query); unknown paths get 404.
    void route(const QString &path, const Response &response);
    QStringList requests;  // request targets in order ("/downloads/latest.php?build=1")
    QStringList userAgents;

private:
    void serve(QTcpSocket *socket);
    void sendPieces(QTcpSocket *socket, QByteArray rest, int pieces, bool close);
    QTcpServer m_server;
    QHash<QString, Response> m_routes;
};

class LocalSmtpServer : public QObject {
    Q_OBJECT
public:
    enum Fault {
        NoFault,
        ErrorAfterData,     // answers the end of the message with 554
        DropAfterMailFrom,  // closes the connection after MAIL FROM
    };
    LocalSmtpServer();
    quint16 port() const;
    Fault fault = NoFault;
    bool offersLogin = false;    // EHLO offers STARTTLS and AUTH PLAIN and LOGIN; every login
                                 // succeeds, STARTTLS is always refused (this server has no TLS)
    QList<QByteArray> messages;  // the DATA of each accepted message, dot-unstuffed
    QStringList commands;        // every command line received

private:
    void onLine(QTcpSocket *socket, const QByteArray &line);
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_data;  // a message being received
    QHash<QTcpSocket *, bool> m_inData;
};

// A TCP port on 127.0.0.1 where nothing listens (connections are refused).
quint16 ClosedLocalPort();

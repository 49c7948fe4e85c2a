#pragma once
// The real servers and the phone of the sync tests: radicale or xandikos started on
// 127.0.0.1 with a fresh folder, always behind a small proxy that checks the password
// (xandikos has no login of its own), can answer a request with an error status, break
// the stream, or let the test act between two requests; and a phone that edits the server
// directly (python3 with plain HTTP, as a phone's address book does).
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

class DavProxy : public QObject {
    Q_OBJECT
public:
    explicit DavProxy(quint16 upstream);
    quint16 port() const { return m_server.serverPort(); }
    QByteArray auth;  // the Authorization every request must carry
    struct Fault {
        QByteArray method;  // "" matches every method
        int status = 0;     // answered instead of the server
        bool drop = false;  // half the server's answer, then the connection breaks
        int skip = 0;       // matching requests let through before this one applies
    };
    QList<Fault> faults;  // each applies once
    // Called before a request goes on (method, path): the test acts "between" two steps.
    std::function<void(const QByteArray &, const QByteArray &)> before;
    QList<QByteArray> methods;  // of every request, in order

private:
    void serve(class QTcpSocket *client);
    QTcpServer m_server;
    quint16 m_upstream;
};

class DavServer {
public:
    enum Kind { Radicale, Xandikos };
    // Starts the server; QFAIL-worthy failures throw std::runtime_error.
    DavServer(Kind kind, const QString &user, const QString &password);
    ~DavServer();
    QString base() const;        // "http://127.0.0.1:PORT/" of the proxy
    QString directBase() const;  // the server itself (radicale checks the password itself)
    QString bookUrl() const;     // an address book made at start
    DavProxy &proxy() { return *m_proxy; }
    static QString name(Kind kind)
    {
        return kind == Radicale ? QStringLiteral("radicale") : QStringLiteral("xandikos");
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    DavProxy *m_proxy = nullptr;
    QString m_book;
    quint16 m_port = 0;
};

// The phone: every call is one python3 run of plain HTTP against the server.
class Phone {
public:
    Phone(const QString &user, const QString &password) : m_user(user), m_password(password) {}
    struct Card {
        QString href;
        QByteArray etag, text;
    };
    QList<Card> list(const QString &bookUrl);                                             // every card with its text
    int put(const QString &url, const QByteArray &text, const QByteArray &ifMatch = {});  // HTTP status
    int remove(const QString &url);

private:
    QByteArray run(const QStringList &args, const QByteArray &input = {});
    QString m_user, m_password;
};

quint16 FreeLocalPort();

#pragma once
// The phone sync: this program as a CardDAV client of the server the user already has.
//
// Setting up an account and running one sync:
//
//     SyncAccount account;
//     account.address = "https://dav.example.org";   // a URL, a host, or an e-mail address
//     account.user = "ann";
//     account.databasePath = ".../data/five.add";
//     FixedSecret secret("app password");            // or the desktop's secret store
//     Discovery d = Discover(account, secret);       // address books, or what is wrong
//     account.bookUrl = d.books.value(0).url;        // or CreateAddressBook(..., "Vantorel")
//     SyncResult r = RunSync(account, secret, {});   // one run, on the calling thread
//     r.outcome, r.message, r.in, r.out, r.log
//
// Discover, CreateAddressBook and RunSync wait for the network: call them on a thread of
// their own. SyncWorker (below) is that thread for a window: it runs them there and reports
// back through queued signals, so the interface never waits.
//
// How a contact maps to a card: one card per contact record, person 1 in the standard
// properties (N, FN, TITLE, BDAY ...), the second person of a couple in X-VANTOREL-PARTNER
// (last;first;middle) with X-SPOUSE showing the name to phones (an edit of X-SPOUSE on a
// phone lands on the second person), the partner's dates and title in X-VANTOREL-PARTNER-*.
// Whatever else a card holds (photos, more phones, labels, categories) is kept: the
// contact's fields are merged into the server's last text.
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <atomic>
#include <functional>

struct SyncAccount {
    QString address;  // what the user typed: URL, host, or e-mail address
    QString user;
    QString bookUrl;            // the address book synced (from Discover or CreateAddressBook)
    QString pinnedFingerprint;  // SHA-256 of an untrusted certificate the user accepted
    QString databasePath;       // the main database
    int groupId = 0;            // the group that goes to the phone (0: "All")
};

// Where the password comes from (the desktop's secret store, a file, a question).
class SecretProvider {
public:
    virtual ~SecretProvider() = default;
    // Empty when there is none (the run then fails as a refused login would).
    virtual QString password(const SyncAccount &account) = 0;
};

class FixedSecret : public SecretProvider {
public:
    explicit FixedSecret(const QString &password) : m_password(password) {}
    QString password(const SyncAccount &) override { return m_password; }

private:
    QString m_password;
};

enum class SyncOutcome {
    Ok,
    AuthFailed,    // wrong user name or password
    NotCardDav,    // no address books at that address
    Google,        // Google accounts need OAuth
    Insecure,      // plain http to another computer
    TlsUntrusted,  // certificate not trusted (fingerprint in the result)
    Network,       // no answer: no network, refused, dropped, timed out
    ServerError,   // the server answered with an error status
    BadReply,      // the server's reply could not be read
    Database,      // the database could not be read or written
    DeletesHeld,   // finished, but the deletions waited for the user's yes
    Stopped,       // stopped before the end (the next run resumes)
};

struct SyncResult {
    SyncOutcome outcome = SyncOutcome::Ok;
    int status = 0;       // the HTTP status of a server error
    QString message;      // for the user, plain
    QString fingerprint;  // with TlsUntrusted
    int in = 0;           // contacts changed, made or deleted here from the server
    int out = 0;          // cards sent or deleted on the server
    int conflicts = 0;    // fields both sides changed (kept in the conflicts list)
    int heldDeletes = 0;  // deletions the user declined
    QDateTime finished;   // UTC
    QStringList log;      // one line per step and per change (never a password)
    bool ok() const { return outcome == SyncOutcome::Ok || outcome == SyncOutcome::DeletesHeld; }
};

struct AddressBook {
    QString url;
    QString name;
};

struct Discovery {
    SyncResult result;  // outcome Ok when the server was found
    QString homeUrl;    // where address books are made
    QVector<AddressBook> books;
};

struct SyncOptions {
    // Asked before a run deletes more than 20 contacts, or more than a tenth of them (on
    // either side); false keeps them all this time. Without it such deletions wait.
    std::function<bool(int deletions, int total)> confirmDeletes;
    // Progress: done of total steps of the current phase.
    std::function<void(int done, int total)> progress;
    // Polled between and during requests: true stops the run (nothing is lost).
    std::function<bool()> stopped;
};

Discovery Discover(const SyncAccount &account, SecretProvider &secrets);
// Makes an address book named name under the home of the discovery; its URL, or empty with
// *result saying why.
QString CreateAddressBook(const SyncAccount &account, SecretProvider &secrets, const QString &homeUrl,
                          const QString &name, SyncResult *result);
SyncResult RunSync(const SyncAccount &account, SecretProvider &secrets, const SyncOptions &options);
// "Synced 14:02: 3 in, 1 out", or what went wrong, for a status bar.
QString SyncSummary(const SyncResult &result);

// The sync's own thread: the calls run there one after another; the results come back as
// queued signals to the thread that made the worker.
class SyncWorker : public QObject {
    Q_OBJECT
public:
    explicit SyncWorker(QObject *parent = nullptr);
    ~SyncWorker() override;  // waits for a running call to end (bounded by its time limits)
    void discover(const SyncAccount &account, SecretProvider *secrets);
    void createBook(const SyncAccount &account, SecretProvider *secrets, const QString &homeUrl, const QString &name);
    void sync(const SyncAccount &account, SecretProvider *secrets, const SyncOptions &options);
    bool busy() const { return m_pending > 0; }
    // Stops the running call soon (a sync ends with outcome Stopped); later calls run.
    void stop() { m_stop = true; }

signals:
    void discovered(const Discovery &discovery);
    void bookCreated(const QString &url, const SyncResult &result);
    void synced(const SyncResult &result);
    void progress(int done, int total);

private:
    class QThread *m_thread;
    QObject *m_context;  // lives in m_thread
    int m_pending = 0;
    std::atomic<bool> m_stop{false};
};

Q_DECLARE_METATYPE(SyncResult)
Q_DECLARE_METATYPE(Discovery)

/*
 * Timers, requests and the program's close lead to start(), which hands the account from the
 * preferences and the password to the worker; the worker's signal brings the outcome to
 * onSynced(). There success clears the failure count, a refused password leads to a question, and
 * other failures arm a one-shot retry. A run needs a configured account and a password, held in
 * memory or read by syncNow() from the secret store. m_asked keeps timer ticks from repeating the
 * question until setPassword() clears it.
 */
#include "sync/PhoneSyncController.h"

#include "app/Prefs.h"
#include "sync/SyncSecrets.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

namespace {
constexpr int kFirstRunMs = 2 * 60 * 1000;  // a while after start-up
constexpr int kMaxBackoffMinutes = 60;
}  // namespace

PhoneSyncController::PhoneSyncController(TPrefs &prefs, std::function<QString()> databasePath, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_databasePath(std::move(databasePath)), m_worker(new SyncWorker(this))
{
    connect(m_worker, &SyncWorker::synced, this, &PhoneSyncController::onSynced);
    connect(m_worker, &SyncWorker::progress, this, [this](int done, int total) {
        emit statusText(QStringLiteral("Syncing with the phone's server: %1 of %2").arg(done).arg(total));
    });
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &PhoneSyncController::syncNow);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &PhoneSyncController::syncNow);
    // The periodic timer stays idle until this shot, unless applyPreferences() is called sooner.
    // With this as the context, Qt drops the shot if the controller is destroyed first.
    QTimer::singleShot(kFirstRunMs, this, [this] {
        applyPreferences();
        if (configured())
            syncNow();
    });
}

PhoneSyncController::~PhoneSyncController() = default;

SyncAccount PhoneSyncController::account() const
{
    SyncAccount a;
    a.address = m_prefs.Get(QStringLiteral("SyncServer"));
    a.user = m_prefs.Get(QStringLiteral("SyncUser"));
    a.bookUrl = m_prefs.Get(QStringLiteral("SyncBook"));
    a.pinnedFingerprint = m_prefs.Get(QStringLiteral("SyncPin"));
    a.groupId = m_prefs.GetInt(QStringLiteral("SyncGroup"));
    a.databasePath = m_databasePath();
    return a;
}

void PhoneSyncController::saveAccount(const SyncAccount &a)
{
    m_prefs.Set(QStringLiteral("SyncServer"), a.address);
    m_prefs.Set(QStringLiteral("SyncUser"), a.user);
    m_prefs.Set(QStringLiteral("SyncBook"), a.bookUrl);
    m_prefs.Set(QStringLiteral("SyncPin"), a.pinnedFingerprint);
    m_prefs.Set(QStringLiteral("SyncGroup"), QString::number(a.groupId));
    // The secrets object is built from the user and the address, so a cached one is stale after a
    // change; secrets() makes a new one on its next use.
    delete m_secrets;
    m_secrets = nullptr;
    applyPreferences();
}

bool PhoneSyncController::configured() const
{
    // The server and the user are not checked: only the book and the database path decide.
    return !m_prefs.Get(QStringLiteral("SyncBook")).isEmpty() && !m_databasePath().isEmpty();
}

SyncSecrets &PhoneSyncController::secrets()
{
    if (!m_secrets) {
        const SyncAccount a = account();
        m_secrets =
            new SyncSecrets(a.user + QLatin1Char('@') + a.address, QFileInfo(m_databasePath()).absolutePath(), this);
    }
    return *m_secrets;
}

void PhoneSyncController::applyPreferences()
{
    int minutes = m_prefs.GetInt(QStringLiteral("SyncMinutes"));
    if (minutes <= 0)
        minutes = 15;
    m_timer.start(minutes * 60 * 1000);
}

void PhoneSyncController::syncNow()
{
    if (!configured() || m_worker->busy())
        return;
    if (m_havePassword) {
        start();
        return;
    }
    // start() is called from the callback, once there is an answer. setPassword() keeps the
    // password in memory, so later runs skip the store.
    secrets().read([this](const QString &pw, bool storeAnswered) {
        if (!pw.isEmpty()) {
            setPassword(pw);
            start();
        } else if (!m_asked) {
            m_asked = true;
            emit passwordNeeded(storeAnswered ? QStringLiteral("The password of the phone's server is needed.")
                                              : QStringLiteral("The desktop's secret store did not answer: the "
                                                               "password of the phone's server is needed."));
        }
    });
}

void PhoneSyncController::syncAtClose(int ms)
{
    if (!configured() || !m_havePassword)
        return;
    if (!m_worker->busy())
        start();
    // Without this loop a confirmDeletes question queued to this thread would go unanswered while
    // we wait. It ends at synced or after ms, whichever comes first.
    QEventLoop loop;
    connect(m_worker, &SyncWorker::synced, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (m_worker->busy())
        loop.exec();
    m_worker->stop();
}

void PhoneSyncController::start()
{
    emit statusText(QStringLiteral("Syncing with the phone's server..."));
    SyncOptions o;
    if (confirmDeletes) {
        // The question is the interface's: the sync's thread waits for its answer, never the
        // other way round.
        o.confirmDeletes = [this](int n, int total) {
            // Capturing yes by reference works because the blocking call returns only after the
            // lambda has run. Made on this object's own thread, the call would deadlock.
            bool yes = false;
            QMetaObject::invokeMethod(
                this, [&] { yes = confirmDeletes(n, total); }, Qt::BlockingQueuedConnection);
            return yes;
        };
    }
    m_worker->sync(account(), m_password.get(), o);
}

void PhoneSyncController::onSynced(const SyncResult &r)
{
    emit finished(r);
    if (r.ok()) {
        m_failures = 0;
        emit statusText(SyncSummary(r));
        return;
    }
    if (r.outcome == SyncOutcome::AuthFailed) {
        // Asked once: a refused password is not tried again and again.
        m_havePassword = false;
        m_password.reset();
        emit statusText(SyncSummary(r));
        if (!m_asked) {
            m_asked = true;
            emit passwordNeeded(r.message);
        }
        return;
    }
    ++m_failures;
    // The pause doubles: the first failure gives 1 << 0 = 1 minute, the fourth 1 << 3 = 8, and
    // from the seventh on 1 << 6 = 64 is cut to 60. The inner limit also keeps the shift from
    // overflowing in a long outage.
    const int minutes = qMin(kMaxBackoffMinutes, 1 << qMin(m_failures - 1, 6));
    m_retry.start(minutes * 60 * 1000);
    emit statusText(SyncSummary(r) + QStringLiteral(" Trying again in %1 min.").arg(minutes));
}

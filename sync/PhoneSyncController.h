#pragma once
// Runs the phone sync for the program: a while after start-up, every few minutes
// (preference "SyncMinutes", default 15) and on demand; failures retried later with a
// growing pause. Never waits on the network (the runs go to SyncWorker's thread) and never
// shows a box: it reports a status text and asks for a password through a signal. No
// windows here.
#include "sync/SyncEngine.h"

#include <QObject>
#include <QTimer>
#include <memory>

class TPrefs;
class SyncSecrets;

class PhoneSyncController : public QObject {
    Q_OBJECT
public:
    PhoneSyncController(TPrefs &prefs, std::function<QString()> databasePath, QObject *parent = nullptr);
    ~PhoneSyncController() override;

    // The account as the preferences hold it (the password is never among them).
    SyncAccount account() const;
    void saveAccount(const SyncAccount &account);
    bool configured() const;
    SyncWorker &worker() { return *m_worker; }
    SyncSecrets &secrets();

    // The password for this run of the program (asked, or read from the store).
    void setPassword(const QString &password)
    {
        m_password = std::make_unique<FixedSecret>(password);
        m_havePassword = true;
        m_asked = false;
    }
    SecretProvider *password() { return m_password.get(); }
    bool havePassword() const { return m_havePassword; }

    void syncNow();
    // At the program's close: one run, waited for at most ms (the interface keeps
    // answering meanwhile); a run still going then stops, to go on next time.
    void syncAtClose(int ms);
    void applyPreferences();  // the timer's interval
    // Asked on the sync's thread before many deletions; answered on the interface's.
    std::function<bool(int deletions, int total)> confirmDeletes;

signals:
    void statusText(const QString &text);
    void passwordNeeded(const QString &why);  // ask the user once; then setPassword and syncNow
    void finished(const SyncResult &result);

private:
    void start();
    void onSynced(const SyncResult &r);
    TPrefs &m_prefs;
    std::function<QString()> m_databasePath;
    SyncWorker *m_worker;
    SyncSecrets *m_secrets = nullptr;
    std::unique_ptr<FixedSecret> m_password;
    bool m_havePassword = false;
    bool m_asked = false;
    QTimer m_timer, m_retry;
    int m_failures = 0;
};

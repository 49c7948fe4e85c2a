#pragma once
// "Keep a calendar file up to date": while the preference is on, the calendar file is
// written again whenever the database has changed (the data module's connection counts
// every row it changes; the count is read every two seconds). The file is written by a
// worker thread over a connection of its own and replaces the old one in a single rename,
// so a calendar program or a synced folder never sees half a file. No windows here.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class Connection;
class QThread;
class TPrefs;

// The preferences that hold the setting.
extern const char *const kKeepCalendarPref;  // "Yes" when on
extern const char *const kCalendarFilePref;  // the file

class TCalendarSync : public QObject {
    Q_OBJECT
public:
    // source gives the data module's connection (null while there is none).
    explicit TCalendarSync(std::function<const Connection *()> source, QObject *parent = nullptr);
    ~TCalendarSync() override;

    // The file to keep up to date; empty switches it off. A new file is written at once.
    void setTarget(const QString &path);
    QString target() const { return m_target; }
    // Reads the preferences and follows them.
    void applyPreferences(const TPrefs &prefs);

    // Checks for changes now (the timer calls this) and starts a rewrite when needed.
    void poll();
    // Waits until a running rewrite has finished (tests, shut-down).
    void waitForIdle();
    QString lastError() const { return m_lastError; }
    int rewrites() const { return m_rewrites; }

Q_SIGNALS:
    void written(bool ok, const QString &error);

private:
    std::function<const Connection *()> m_source;
    QString m_target;
    QTimer m_timer;
    qint64 m_seen = -1;  // change count when the last rewrite started; -1: none yet
    QThread *m_worker = nullptr;
    bool m_again = false;
    QString m_lastError;
    int m_rewrites = 0;
    void start(const Connection &conn);
};

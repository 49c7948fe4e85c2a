#pragma once
#include <QString>

// Guards against a second running copy on one installation: an exclusive, non-blocking
// lock on a file named after the mutex in the folder of the installation's database
// ("Global\OneCopyVRNMutex" locks "<database folder>/OneCopyVRNMutex.lock"). The lock
// belongs to the database, not to the session: whatever the environment says (the runtime
// folder, the temporary folder), every copy started on that database meets the same file.
// The kernel drops the lock when the process dies. The file is created readable by the
// user only, never through a link, and is left in place when the lock is released.
class SingleInstanceLock {
public:
    // folder: the folder of the database; empty when none is known (then there is no guard).
    SingleInstanceLock(const QString &name, const QString &folder);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;
    // True when this process now holds the lock; false when another process (or another
    // lock object) holds it. Also true when the lock file cannot be made at all (no
    // database folder yet, a link in its place): the guard is then missing, and the
    // program starts and says what it finds rather than ending without a word.
    //
    // Also false, with problem() set, when the lock file belongs to another user: the
    // program says so instead of ending silently.
    bool tryAcquire();
    QString lockPath() const { return m_path; }
    QString problem() const { return m_problem; }

private:
    QString m_path;
    QString m_problem;
    int m_fd = -1;
};

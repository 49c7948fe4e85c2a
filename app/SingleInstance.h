#pragma once
#include <QString>

// Guards against a second running copy: an exclusive, non-blocking lock on a file named
// after the mutex in the user's runtime folder. The kernel drops it when the process dies.
// "Global\OneCopyVRNMutex" locks "$XDG_RUNTIME_DIR/OneCopyVRNMutex.lock"; without a runtime
// folder, "OneCopyVRNMutex-<uid>.lock" in the temporary folder. The file is created
// readable by the user only and is left in place when the lock is released.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString &name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;
    // True when this process now holds the lock; false when another process (or another
    // lock object) holds it. Also true when the lock file cannot be made at all: the guard
    // is then missing, and the program starts rather than ending without a word.
    bool tryAcquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

#pragma once
#include <QString>

// Guards against a second running copy: an exclusive, non-blocking lock on a file named
// after the mutex in the user's runtime folder. The kernel drops it when the process dies.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString &name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;
    // True when this process now holds the lock; false when another process holds it.
    bool tryAcquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

#pragma once
#include <QString>

// Guards against a second running copy: an exclusive, non-blocking lock on a file named
// after the mutex in the user's runtime folder. The kernel drops it when the process dies.
// "Global\OneCopyVRNMutex" locks "$XDG_RUNTIME_DIR/OneCopyVRNMutex.lock"; without a runtime
// folder, "vrn-<uid>/OneCopyVRNMutex.lock" in the temporary folder, in a folder only the
// user may write (made with mode 0700). Another local user may have made that folder first
// (or a file or link of that name): it is then not used, and the lock lives in the user's
// own program folder instead, so no one else can keep the program from starting. The file
// is created readable by the user only and is left in place when the lock is released.
class SingleInstanceLock {
public:
    // programFolder: where the lock goes when the temporary folder's one cannot be used.
    explicit SingleInstanceLock(const QString &name, const QString &programFolder = QString());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;
    // True when this process now holds the lock; false when another process (or another
    // lock object) holds it. Also true when the lock file cannot be made at all: the guard
    // is then missing, and the program starts rather than ending without a word.
    //
    // Also false, with problem() set, when the lock file belongs to another user, or when
    // the temporary folder's lock folder cannot be used and there is no program folder to
    // fall back to: the program says so instead of ending silently.
    bool tryAcquire();
    QString lockPath() const { return m_path; }
    QString problem() const { return m_problem; }

private:
    QString m_dir;           // the private folder made in the temporary folder; empty when not used
    QString m_fallbackPath;  // the lock file in the program folder
    QString m_path;
    QString m_problem;
    int m_fd = -1;
};

#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// "Global\OneCopyVRNMutex" -> "OneCopyVRNMutex": the part after the last backslash or
// slash, with anything but letters, digits, '.', '-' and '_' turned into '_'.
QString fileStem(const QString &name)
{
    QString stem = name.mid(qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    for (QChar &c : stem) {
        const bool plain = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('.')
                           || c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!plain)
            c = QLatin1Char('_');
    }
    if (stem.isEmpty() || stem.startsWith(QLatin1Char('.')))
        stem.prepend(QLatin1String("vrn"));
    return stem;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const QString &name)
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir()) {
        m_path = QDir(runtimeDir).filePath(fileStem(name) + QLatin1String(".lock"));
    } else {
        // The temporary folder is shared by every user: the user id in the name keeps one
        // user's copy from blocking another's.
        m_path = QDir(QDir::tempPath())
                     .filePath(fileStem(name) + QLatin1Char('-') + QString::number(getuid())
                               + QLatin1String(".lock"));
    }
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
    }
}

bool SingleInstanceLock::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a lock file there is no guard; starting anyway beats ending silently
        // for a reason the user cannot see.
        return true;
    }
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_fd = fd;
        return true;
    }
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(fd);
    return !heldElsewhere;
}

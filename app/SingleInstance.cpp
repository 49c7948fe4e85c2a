#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder)
{
    if (!folder.isEmpty())
        m_path = QDir(folder).filePath(fileStem(name) + QLatin1String(".lock"));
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
    m_problem.clear();
    if (m_path.isEmpty())
        return true;  // no database folder known: no guard (see the header)
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a lock file there is no guard; starting anyway beats ending silently
        // for a reason the user cannot see.
        return true;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_uid != getuid()) {
        // Someone else made the file: holding it would let that user keep the program
        // from starting.
        close(fd);
        m_problem = QStringLiteral("Vantorel cannot make sure that only one copy of it runs: the file\n%1\n"
                                   "belongs to another user.\n\nPlease remove that file (or ask the "
                                   "administrator to) and start Vantorel again.")
                        .arg(m_path);
        return false;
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

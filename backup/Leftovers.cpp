#include "backup/Leftovers.h"

#include "app/Trace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kScratchPrefix = QStringLiteral("vrn-check-");
const QString kOwnerFile = QStringLiteral("owner.pid");

// A regular file or folder (not a link) of the user's own.
bool ours(const QString &path, bool folder)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return st.st_uid == ::getuid() && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

bool processGone(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

void HoldUnfinishedBackup(int fd)
{
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);  // released when the descriptor closes, or the process ends
}

int RemoveUnfinishedBackups(const QString &folder)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.vrn-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!temporary.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (!ours(path, false))
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A backup still writing holds its file; any other file of that name is not ours to
        // take unless it is the beginning of a script.
        bool leftover = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (leftover) {
            char head[11] = {};
            const ssize_t n = ::read(fd, head, sizeof head);
            const QFileInfo info(path);
            leftover = (n == qint64(sizeof head) && std::memcmp(head, "INSERT INTO", sizeof head) == 0)
                       || (n == 0 && info.lastModified().secsTo(QDateTime::currentDateTime()) > 60);
        }
        if (leftover && ::unlink(QFile::encodeName(path).constData()) == 0) {
            ++removed;
            TraceFlow(QStringLiteral("removed an unfinished backup ") + path);
        }
        ::close(fd);
    }
    return removed;
}

QString ScratchFolderTemplate(const QString &tempFolder)
{
    return tempFolder + QLatin1Char('/') + kScratchPrefix + QStringLiteral("XXXXXX");
}

void MarkScratchFolder(const QString &scratchFolder)
{
    QFile f(scratchFolder + QLatin1Char('/') + kOwnerFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        f.write(QByteArray::number(qint64(::getpid())));
}

int RemoveStaleScratchFolders(const QString &tempFolder)
{
    static const QRegularExpression scratch(QStringLiteral("^vrn-check-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(tempFolder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!scratch.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (!ours(path, true))
            continue;
        QFile owner(path + QLatin1Char('/') + kOwnerFile);
        qint64 pid = 0;
        if (owner.open(QIODevice::ReadOnly))
            pid = owner.read(32).trimmed().toLongLong();
        owner.close();
        // Without its owner file (killed in the moment after the folder was made) it is
        // stale once it is an hour old.
        const bool stale =
            pid > 0 ? processGone(pid) : QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        if (stale && QDir(path).removeRecursively()) {
            ++removed;
            TraceFlow(QStringLiteral("removed the scratch folder of an unfinished backup check ") + path);
        }
    }
    return removed;
}

void RemoveBackupLeftovers(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return;
    RemoveUnfinishedBackups(programFolder);
    RemoveUnfinishedBackups(programFolder + QStringLiteral("backups/auto/"));
    // The tables' work files: a finished backup leaves none under the temporary name.
    const QDir work(programFolder + QStringLiteral("backups/"));
    for (const QString &name : work.entryList({QStringLiteral("*.bak.tmp")}, QDir::Files))
        if (ours(work.filePath(name), false))
            QFile::remove(work.filePath(name));
    RemoveStaleScratchFolders(QDir::tempPath());
}

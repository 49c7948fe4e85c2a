#include "app/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

int CheckTarget(const char *path)
{
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return S_ISREG(st.st_mode) ? 0 : EINVAL;
}

int CreateNew(const char *path)
{
    // O_EXCL refuses any name that exists, a dangling link included; O_NOFOLLOW says the
    // same of links once more. The umask can only take bits away from 0600.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int CreateBeside(const std::string &target, std::string &tempPath)
{
    // "folder/name.ext" becomes "folder/.vrn-XXXXXX.ext": a short name of its own, so a
    // target near the file-name limit still leaves room, with the target's extension for
    // writers that choose their format by it.
    const std::size_t nameStart = target.rfind('/') + 1;  // 0 without a slash
    const std::size_t dot = target.rfind('.');
    std::string suffix;
    if (dot != std::string::npos && dot > nameStart && target.size() - dot <= 10)
        suffix = target.substr(dot);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        std::string name = target.substr(0, nameStart) + ".vrn-";
        for (const unsigned char r : random)
            name += kLetters[r % (sizeof kLetters - 1)];
        name += suffix;
        const int fd = CreateNew(name.c_str());
        if (fd >= 0) {
            tempPath = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int Replace(const char *temp, const char *target)
{
    if (const int error = CheckTarget(target))
        return error;
    return ::rename(temp, target) == 0 ? 0 : errno;
}

int RenameNoReplace(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the flag: a hard link refuses a taken name just as well.
    if (::link(from, to) != 0)
        return errno;
    ::unlink(from);
    return 0;
}

bool IsPrivateFolder(const char *path)
{
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace safefile

QString PrivateRuntimeFolder()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !safefile::IsPrivateFolder(QFile::encodeName(folder).constData()))
        return QString();
    return folder;
}

AtomicFile::AtomicFile(const QString &target) : m_target(target) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open()
{
    discard();
    m_error.clear();
    if (m_target.isEmpty()) {
        fail(ENOENT);
        return false;
    }
    const std::string target = QFile::encodeName(QFileInfo(m_target).absoluteFilePath()).toStdString();
    if (const int error = safefile::CheckTarget(target.c_str())) {
        fail(error);
        return false;
    }
    std::string temp;
    const int fd = safefile::CreateBeside(target, temp);
    if (fd < 0) {
        fail(errno);
        return false;
    }
    m_tempPath = QFile::decodeName(QByteArray::fromStdString(temp));
    m_file = std::make_unique<QFile>();
    if (!m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_error = m_file->errorString();
        discard();
        return false;
    }
    return true;
}

bool AtomicFile::commit()
{
    if (!m_file) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The file was not opened.");
        return false;
    }
    const bool written = m_file->flush() && m_file->error() == QFileDevice::NoError;
    const QString writeError = m_file->errorString();
    const int syncError = ::fsync(m_file->handle()) == 0 ? 0 : errno;
    if (!written) {
        m_error = writeError;
        discard();
        return false;
    }
    if (syncError) {
        fail(syncError);
        discard();
        return false;
    }
    // The file stays open until what landed under the target name is compared with it, so
    // its inode cannot be freed and given to a file or link laid in its place meanwhile.
    struct stat mine {};
    const bool known = ::fstat(m_file->handle(), &mine) == 0;
    const QByteArray temp = QFile::encodeName(m_tempPath);
    const QByteArray target = QFile::encodeName(QFileInfo(m_target).absoluteFilePath());
    if (const int error = safefile::Replace(temp.constData(), target.constData())) {
        fail(error);
        discard();
        return false;
    }
    m_tempPath.clear();
    // The temporary name lies in a folder others may write: whoever swapped it for a file or
    // a link of their own before the rename has now put that under the target name.
    struct stat landed {};
    const bool ours = known && ::lstat(target.constData(), &landed) == 0 && S_ISREG(landed.st_mode)
                      && landed.st_dev == mine.st_dev && landed.st_ino == mine.st_ino;
    m_file->close();
    m_file.reset();
    if (!ours) {
        m_error = QStringLiteral("Another program replaced the file while it was being saved; it was not saved.");
        return false;
    }
    return true;
}

void AtomicFile::discard()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
    }
}

void AtomicFile::fail(int error)
{
    switch (error) {
    case ELOOP:
        m_error = QStringLiteral("The name is a symbolic link, and Vantorel writes no file through a link.");
        break;
    case EISDIR: m_error = QStringLiteral("The name is a folder."); break;
    case EINVAL: m_error = QStringLiteral("The name is not a plain file."); break;
    default: m_error = QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
    }
}

QString MakePrivateWorkFolder(QString *error)
{
    QStringList parents;
    if (const QString runtime = PrivateRuntimeFolder(); !runtime.isEmpty())
        parents << runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        QDir().mkpath(cache);
        if (safefile::IsPrivateFolder(QFile::encodeName(cache).constData()))
            parents << cache;
    }
    for (const QString &parent : std::as_const(parents)) {
        QByteArray name = QFile::encodeName(parent + QStringLiteral("/vrn-XXXXXX"));
        if (!::mkdtemp(name.data()))
            continue;
        // mkdtemp makes it 0700; checked once more, as the folder every writer relies on.
        if (!safefile::IsPrivateFolder(name.constData())) {
            ::rmdir(name.constData());
            continue;
        }
        return QFile::decodeName(name);
    }
    if (error)
        *error = QStringLiteral("There is no private folder to prepare the file in (the runtime and the cache "
                                "folder are missing or others may write them).");
    return QString();
}

StagedFile::StagedFile(const QString &target) : m_target(target) {}

StagedFile::~StagedFile() { removeFolder(); }

bool StagedFile::open()
{
    removeFolder();
    m_error.clear();
    AtomicFile check(m_target);
    if (!check.open()) {
        m_error = check.errorString();
        return false;
    }
    check.discard();
    m_folder = MakePrivateWorkFolder(&m_error);
    if (m_folder.isEmpty())
        return false;
    QString name = QFileInfo(m_target).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("file"));
    m_path = m_folder + QLatin1Char('/') + name;
    return true;
}

bool StagedFile::commit()
{
    if (m_path.isEmpty()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The file was not opened.");
        return false;
    }
    const int in = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
        removeFolder();
        return false;
    }
    AtomicFile out(m_target);
    bool ok = out.open();
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (out.device().write(buffer, n) != n)
            ok = false;
    }
    ::close(in);
    if (ok)
        ok = out.commit();
    if (!ok && m_error.isEmpty())
        m_error = out.errorString();
    removeFolder();
    return ok;
}

void StagedFile::removeFolder()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
    m_path.clear();
}

/*
 * Gives a packaged install its working files: it creates the user's folders, then copies the main
 * database and the knowledge base out of the template folder. PrepareUserData stops at the first
 * failure and returns its sentence, so later steps can rely on the folders existing. Both copies
 * go through copyInto, whose replace flag decides whether a file already at the target survives.
 * The knowledge base is additionally compared by content version before it is copied.
 */
#include "data/UserDataTemplates.h"

#include "app/SafeFile.h"
#include "data/Engine.h"

#include <QFile>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// Copies source to target through a temporary file beside it (owner only, synced), then
// renames it into place: over an existing target when replace is set, else only while no
// file has the name (one that appeared meanwhile is kept). Empty on success, else the
// system's reason.
QString copyInto(const QString &source, const QString &target, bool replace)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    std::string temp;
    const int fd = safefile::CreateBeside(QFile::encodeName(target).toStdString(), temp);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    QFile out;
    // From here on out owns fd through AutoCloseHandle; only when this open fails must the
    // descriptor be closed by hand.
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return out.errorString();
    }
    QString problem;
    while (problem.isEmpty() && !in.atEnd()) {
        // Copies in pieces of 1 MiB (1 << 20 bytes), so memory use does not grow with the
        // database.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            problem = in.errorString();
        else if (out.write(chunk) != chunk.size())
            problem = out.errorString();
    }
    // Flushing moves Qt's buffer to the system and fsync moves it to disk; both come before the
    // rename, so the final name never refers to unsynced contents.
    if (problem.isEmpty() && (!out.flush() || ::fsync(fd) != 0))
        problem = QString::fromLocal8Bit(std::strerror(errno));
    out.close();
    if (problem.isEmpty()) {
        const QByteArray to = QFile::encodeName(target);
        const int rc = replace ? safefile::Replace(temp.c_str(), to.constData())
                               : safefile::RenameNoReplace(temp.c_str(), to.constData());
        // After a successful rename the temporary name is gone, so this returns before the unlink
        // below.
        if (rc == 0)
            return QString();
        // EEXIST without replace counts as success: problem stays empty, the temporary copy is
        // removed and the file already there is kept.
        if (rc != EEXIST || replace)
            problem = QString::fromLocal8Bit(std::strerror(rc));
    }
    ::unlink(temp.c_str());
    return problem;
}
}  // namespace

int KnowledgeBaseContentVersion(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return 0;
    try {
        Connection conn;
        conn.open(path);
        QSqlQuery q = conn.run(QStringLiteral("SELECT MAX(version) FROM content_version"));
        // MAX over an empty table still yields one row holding NULL, which toInt turns into 0.
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const DbError &) {
        return 0;  // not a knowledge base, or none that can be read
    }
}

QString PrepareUserData(const DataLocations &where)
{
    if (where.portable)
        return QString();
    if (where.dataFolder.isEmpty() || where.configFolder.isEmpty())
        return QStringLiteral("Vantorel cannot find your data folders: HOME is not set.");
    // The name is appended directly, so dataFolder has to end with a slash.
    const QString data = where.dataFolder + QStringLiteral("data/");
    for (const QString &folder : {where.dataFolder, data, where.configFolder}) {
        if (!MakePrivateFolder(folder))
            return QStringLiteral("Vantorel cannot create the folder %1.").arg(QDir::toNativeSeparators(folder));
    }

    const QString database = data + QStringLiteral("five.add");
    if (!QFileInfo::exists(database)) {
        const QString shipped = where.templateFolder + QStringLiteral("five.add");
        if (!QFileInfo(shipped).isFile())
            return QStringLiteral("The database template %1 is missing: reinstall the vantorel package.").arg(shipped);
        const QString problem = copyInto(shipped, database, false);
        if (!problem.isEmpty())
            return QStringLiteral("Vantorel cannot create %1: %2").arg(database, problem);
    }

    // The knowledge base is read only: a newer one shipped replaces the user's copy.
    const QString mentor = data + QStringLiteral("mentor.add");
    const QString shippedMentor = where.templateFolder + QStringLiteral("mentor.add");
    if (QFileInfo(shippedMentor).isFile()) {
        const bool have = QFileInfo::exists(mentor);
        // A user's copy at version 3 gives way to a shipped 4, but equal versions leave it alone.
        // An unreadable user's copy counts as 0 and is replaced by any shipped version from 1 up.
        if (!have || KnowledgeBaseContentVersion(mentor) < KnowledgeBaseContentVersion(shippedMentor)) {
            const QString problem = copyInto(shippedMentor, mentor, have);
            if (!problem.isEmpty())
                return QStringLiteral("Vantorel cannot create %1: %2").arg(mentor, problem);
        }
    }
    return QString();
}

#include "app/DataLocations.h"

#include "app/GlobalsUnit.h"
#include "app/SafeFile.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

#ifndef VRN_TEMPLATES_FROM_BIN
#define VRN_TEMPLATES_FROM_BIN "../share/vantorel"
#endif
#ifndef VRN_UPDATER_FROM_BIN
#define VRN_UPDATER_FROM_BIN "../lib/vantorel/update"
#endif

namespace {
DataLocations g_where;
bool g_set = false;

QString withSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The user's folder of a kind, as QStandardPaths names it for the application "Vantorel"
// (whatever name the running process carries, so tools and tests see the same folders).
QString userFolder(QStandardPaths::StandardLocation generic)
{
    const QString base = QStandardPaths::writableLocation(generic);
    return base.isEmpty() ? QString() : withSlash(base + QStringLiteral("/Vantorel"));
}

bool makePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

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
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return out.errorString();
    }
    QString problem;
    while (problem.isEmpty() && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            problem = in.errorString();
        else if (out.write(chunk) != chunk.size())
            problem = out.errorString();
    }
    if (problem.isEmpty() && (!out.flush() || ::fsync(fd) != 0))
        problem = QString::fromLocal8Bit(std::strerror(errno));
    out.close();
    if (problem.isEmpty()) {
        const QByteArray to = QFile::encodeName(target);
        const int rc = replace ? safefile::Replace(temp.c_str(), to.constData())
                               : safefile::RenameNoReplace(temp.c_str(), to.constData());
        if (rc == 0)
            return QString();
        if (rc != EEXIST || replace)
            problem = QString::fromLocal8Bit(std::strerror(rc));
    }
    ::unlink(temp.c_str());
    return problem;
}
}  // namespace

DataLocations ChooseDataLocations(const QString &programFolder, const QString &templateFolder)
{
    DataLocations where;
    where.programFolder = withSlash(QFileInfo(programFolder).absoluteFilePath());
    where.portable = IsPortableFolder(where.programFolder);
    if (where.portable) {
        where.dataFolder = where.programFolder;
        where.configFolder = where.programFolder;
        return where;
    }
    where.dataFolder = userFolder(QStandardPaths::GenericDataLocation);
    where.configFolder = userFolder(QStandardPaths::GenericConfigLocation);
    where.templateFolder =
        withSlash(templateFolder.isEmpty() ? where.programFolder + QStringLiteral(VRN_TEMPLATES_FROM_BIN)
                                           : QFileInfo(templateFolder).absoluteFilePath());
    return where;
}

QString LockFallbackFolder(const QString &programFolder)
{
    const DataLocations where = ChooseDataLocations(programFolder);
    if (!where.portable && !where.dataFolder.isEmpty())
        makePrivateFolder(where.dataFolder);
    return where.dataFolder;
}

int KnowledgeBaseContentVersion(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return 0;
    sqlite3 *db = nullptr;
    int version = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT MAX(version) FROM content_version", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return version;
}

QString PrepareUserData(const DataLocations &where)
{
    if (where.portable)
        return QString();
    if (where.dataFolder.isEmpty() || where.configFolder.isEmpty())
        return QStringLiteral("Vantorel cannot find your data folders: HOME is not set.");
    const QString data = where.dataFolder + QStringLiteral("data/");
    for (const QString &folder : {where.dataFolder, data, where.configFolder}) {
        if (!makePrivateFolder(folder))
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
        if (!have || KnowledgeBaseContentVersion(mentor) < KnowledgeBaseContentVersion(shippedMentor)) {
            const QString problem = copyInto(shippedMentor, mentor, have);
            if (!problem.isEmpty())
                return QStringLiteral("Vantorel cannot create %1: %2").arg(mentor, problem);
        }
    }
    return QString();
}

void SetDataLocations(const DataLocations &where)
{
    g_where = where;
    g_set = true;
}

bool PackagedInstall() { return g_set && !g_where.portable; }

QString ConfigFolder() { return PackagedInstall() ? g_where.configFolder : AppFolder; }

QString ProgramFolder() { return PackagedInstall() ? g_where.programFolder : AppFolder; }

QString UpdaterProgram()
{
    return PackagedInstall() ? QDir::cleanPath(g_where.programFolder + QStringLiteral(VRN_UPDATER_FROM_BIN))
                             : AppFolder + QStringLiteral("update");
}

/*
 * Decides whether an install is portable or packaged and derives its folders from that.
 * ChooseDataLocations computes the set without storing it, and LockFolder builds on it, so both
 * work before any locations are set. SetDataLocations stores a set, and the queries below it read
 * that stored copy. Until it is called they answer as for a portable install, through AppFolder.
 */
#include "app/DataLocations.h"

#include "app/GlobalsUnit.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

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
    // cleanPath drops a trailing slash except on the root, so "/usr/bin" and "/usr/bin/" both give
    // "/usr/bin/", and "/" stays "/".
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The user's folder of a kind, as QStandardPaths names it for the application "Vantorel"
// (whatever name the running process carries, so tools and tests see the same folders).
QString userFolder(QStandardPaths::StandardLocation generic)
{
    const QString base = QStandardPaths::writableLocation(generic);
    // An empty base must stay empty, as the suffix alone would name "/Vantorel/" at the root;
    // LockFolder tests for the empty value.
    return base.isEmpty() ? QString() : withSlash(base + QStringLiteral("/Vantorel"));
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
    // With the default define, a program in /usr/bin/ gets /usr/bin/../share/vantorel, which
    // withSlash cleans to /usr/share/vantorel/.
    return where;
}

QString LockFolder(const QString &programFolder)
{
    const DataLocations where = ChooseDataLocations(programFolder);
    if (where.dataFolder.isEmpty())
        return QString();
    const QString folder = where.dataFolder + QStringLiteral("data");
    if (!where.portable)
        MakePrivateFolder(folder);
    return folder;
}

bool MakePrivateFolder(const QString &folder)
{
    // Every folder made here is the user's alone, its missing parents too (as the XDG rules
    // ask of the base folders); a parent that exists keeps its mode.
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    // Climbs to the nearest existing folder, prepending so that parents are made before their
    // children; the root is its own parent, which ends the climb. With only /home/u present,
    // /home/u/a/b gives /home/u/a, then /home/u/a/b.
    for (QString at = target; !QFileInfo::exists(at) && at != QFileInfo(at).path(); at = QFileInfo(at).path())
        missing.prepend(at);
    for (const QString &at : std::as_const(missing)) {
        // The mode is given at creation, so the folder is never open to others in between. EEXIST
        // passes because another process may have made the folder since the check above.
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what a plain file of that name gives, hence the isDir test.
    return QFileInfo(target).isDir()
           && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SetDataLocations(const DataLocations &where)
{
    g_where = where;
    g_set = true;
}

bool PackagedInstall() { return g_set && !g_where.portable; }

QString ConfigFolder() { return PackagedInstall() ? g_where.configFolder : AppFolder; }

QString UpdaterProgram()
{
    return PackagedInstall() ? QDir::cleanPath(g_where.programFolder + QStringLiteral(VRN_UPDATER_FROM_BIN))
                             : AppFolder + QStringLiteral("update");
}

#pragma once
// Where an installation keeps its files.
//  - Portable: a marker file beside the program (the program folder that
//    scripts/install-and-run.sh lays out) keeps everything in that folder: data/, backups/,
//    vrn.ini and install.ini beside the programs.
//  - Packaged: without the marker (the programs under /usr/bin), each user's files go to
//    the folders of the XDG base-directory rules: data/ and backups/ under the user's data
//    location, vrn.ini and install.ini under the user's configuration location. The
//    databases there are copies of the templates the package ships under its data folder
//    (share/vantorel beside the bin folder); the program never creates tables itself.
// Qt Core only: the start-up, the tests and the tools share it.
#include <QDir>
#include <QFileInfo>
#include <QString>

// The marker's name in the program folder.
inline constexpr char kPortableMarker[] = "portable";

// True when folder holds the portable marker (inline: the updater, which links none of the
// program's libraries, asks it too).
inline bool IsPortableFolder(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QLatin1String(kPortableMarker))).isFile();
}

// What a packaged install says when asked to update itself: its files belong to the
// package manager, which brings the updates.
inline constexpr char kPackagedUpdateText[] =
    "This copy of Vantorel was installed by the package manager, which also brings its updates. "
    "Update it with your software centre or with \"sudo apt update && sudo apt upgrade\".";

struct DataLocations {
    bool portable = true;
    QString programFolder;   // the folder of vrn and its updater, ending with '/'
    QString dataFolder;      // data/ and backups/ (AppFolder), ending with '/'
    QString configFolder;    // vrn.ini and install.ini, ending with '/'
    QString templateFolder;  // packaged: the shipped five.add and mentor.add, ending with '/'
};

// The locations for a program in programFolder. A packaged install reads the user's
// folders from QStandardPaths (for the application name "Vantorel"); templateFolder
// defaults to the package's data folder relative to programFolder.
DataLocations ChooseDataLocations(const QString &programFolder, const QString &templateFolder = QString());

// The folder of the installation's database ("data" in the data folder), which holds the
// single-instance lock: the program folder's of a portable install, the user's (made when
// missing) of a packaged one. Callable before the application object exists.
QString LockFolder(const QString &programFolder);

// Makes folder and its missing parents, each readable by the user only; an existing folder
// becomes so too. False when it cannot.
bool MakePrivateFolder(const QString &folder);

// The locations of the running program, set by the start-up.
void SetDataLocations(const DataLocations &where);
// True after the start-up found a packaged install.
bool PackagedInstall();
// The folder of vrn.ini and install.ini; AppFolder in a portable install (and whenever the
// start-up did not set the locations, as in tests), ending with '/'.
QString ConfigFolder();
// The updater program of this install.
QString UpdaterProgram();

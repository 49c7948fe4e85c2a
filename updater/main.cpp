// The updater: started by the main program with "build=" + its build, or by the user with
// no argument to fetch the latest installer.
#include "updater/FrmUpdaterUnit.h"
#include "updater/Version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <csignal>

// The program's version mark, read by the main program's report without running this one.
[[gnu::used]] static const char kVersionMark[] = "VRN-FileVersion=" VRN_FILE_VERSION;

int main(int argc, char **argv)
{
    // Started from a pipeline that has ended, a warning written to the closed output must
    // not end the updater half way.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik Updater"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dravik Updater"));
    const QStringList args = QApplication::arguments();
    UpdaterSettings settings = ReadUpdaterSettings(QApplication::applicationDirPath());
    settings.ownBuild = QStringLiteral(VRN_FILE_VERSION);
    // Without the portable marker beside it, the installation is the package manager's.
    settings.packaged =
        !QFileInfo(QDir(QApplication::applicationDirPath()).filePath(QLatin1String(kUpdaterPortableMarker))).isFile();
    TFrm_Updater window(args.value(1), settings);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}

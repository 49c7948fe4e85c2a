// The updater: started by the main program with "build=" + its build, or by the user with
// no argument to fetch the latest installer.
#include "FrmUpdaterUnit.h"
#include "Version.h"

#include <QApplication>
#include <QScreen>

// The program's version mark, read by the main program's report without running this one.
[[gnu::used]] static const char kVersionMark[] = "VRN-FileVersion=" VRN_FILE_VERSION;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik Updater"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dravik Updater"));
    const QStringList args = QApplication::arguments();
    TFrm_Updater window(args.value(1), ReadUpdaterSettings(QApplication::applicationDirPath()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}

#include "mainwindow/StartUp.h"

#include "data/DataModuleUnit.h"
#include "mainwindow/FeatureWiring.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "mainwindow/FrmSplashUnit.h"
#include "app/DataLocations.h"
#include "app/GlobalsUnit.h"
#include "data/UserDataTemplates.h"
#include "app/HintTiming.h"
#include "app/Prefs.h"
#include "app/SingleInstance.h"
#include "app/Trace.h"
#include "app/UserInteraction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QPointer<TFrmSplash> g_splash;

// A termination request (log-out, `kill`) ends the program through the normal shut-down,
// so the ini file is saved as on File > Exit.
int g_signalPipe[2] = {-1, -1};
void onTerminateSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}
}  // namespace

void CloseModalDialogs()
{
    // A dialog that refuses to close (or stays up) ends the loop; the application's exit
    // still ends its event loop.
    for (int i = 0; i < 64; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->close() || modal == QApplication::activeModalWidget())
            break;
    }
}

void RequestShutDown()
{
    CloseModalDialogs();
    QCoreApplication::exit(0);
}

void InstallShutDownSaves(TFrmMainForm &mainForm)
{
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainForm,
                     [&mainForm](QSessionManager &) { mainForm.SaveIniIfLoaded(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &mainForm, [&mainForm] { mainForm.SaveIniIfLoaded(); });
}

void ShowSplash()
{
    g_splash = new TFrmSplash;
    g_splash->show();
    g_splash->repaint();
    QApplication::processEvents();
}

void FreeSplash()
{
    if (g_splash) {
        g_splash->hide();
        g_splash->deleteLater();
        g_splash.clear();
    }
}

bool InitGlobals(QWidget *mainWindow, const QString &programPath, Tdm &data, TPrefs &prefs)
{
    TraceDetail(QStringLiteral("start init globals"));
    InitAppState();
    const QScreen *screen =
        mainWindow && mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
    LargeFonts = screen && qRound(screen->logicalDotsPerInchX()) != 96;

    Prefs = &prefs;
    const DataLocations where = ChooseDataLocations(QFileInfo(programPath).absolutePath());
    SetDataLocations(where);
    AppFolder = where.dataFolder;

    dm = &data;
    // The splash stays on top of every window and takes no clicks while a message is up:
    // it goes before a message that ends the start-up, or that message is never seen.
    if (const QString problem = PrepareUserData(where); !problem.isEmpty()) {
        FreeSplash();
        Ui().error(problem);
        return false;
    }
    const QString path = AppFolder + QStringLiteral("data/five.add");
    if (!QFileInfo::exists(path)) {
        FreeSplash();
        Ui().message(QStringLiteral("No Database is present."));
        return false;
    }
    try {
        TraceDetail(QStringLiteral("about to connect"));
        dm->Connect(path);
        TraceDetail(QStringLiteral("Prior to setting all active"));
        dm->OpenTables();
        TraceDetail(QStringLiteral("After setting all to active"));
    } catch (const DbError &e) {
        FreeSplash();
        Ui().error(e.text());
        return false;
    }
    return true;
}

void FreeGlobals()
{
    // The objects belong to whoever built the main window and outlive its views: only the
    // connection ends here.
    if (dm)
        dm->AdsConnection1.close();
    dm = nullptr;
    Prefs = nullptr;
}

int VrnMain(int argc, char **argv)
{
    // One copy per database: the lock lies beside it, in the folder of the installation's
    // data, whatever the session's runtime folder. The program's folder is read before the
    // application object exists to say it.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // The lock against a second copy lies beside the installation's database, whatever
    // the session's runtime or temporary folder.
    SingleInstanceLock instance(QStringLiteral("Global\\OneCopyVRNMutex"),
                                exe.isEmpty() ? QString() : LockFolder(QFileInfo(exe).absolutePath()));
    if (!instance.tryAcquire()) {
        // Another copy runs: end silently. A lock that another user planted is said.
        if (!instance.problem().isEmpty()) {
            QApplication app(argc, argv);
            Ui().error(instance.problem());
        }
        return 0;
    }
    // The set-up wizard and the start-up's windows run before the main window exists.
    WireFeatureLinks();

    TraceFlow(QStringLiteral("Start Program"));
    Closing = false;

    QApplication app(argc, argv);
    InstallHintTiming(app);
    // No application display name: the window system would append it to every window
    // title, and each window's caption must read exactly as the window sets it.
    QApplication::setApplicationName(QStringLiteral("Vantorel"));

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        std::signal(SIGTERM, onTerminateSignal);
        std::signal(SIGINT, onTerminateSignal);
    }

    ShowSplash();

    int result = 0;
    {
        // The data module and the preferences exist before the views that are given them
        // and end after them; the start-up fills and connects them.
        Tdm data;
        TPrefs prefs;
        TFrmMainForm mainForm(data, prefs);
        setUiParent(&mainForm);
        bool running = false;
        bool terminateRequested = false;
        if (g_signalPipe[0] >= 0) {
            auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &mainForm);
            QObject::connect(notifier, &QSocketNotifier::activated, &mainForm, [&running, &terminateRequested] {
                char c;
                [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
                terminateRequested = true;
                // A modal dialog of the start-up (the set-up wizard) is
                // cancelled; a running program ends its loops, and the
                // main window's shut-down follows them.
                if (running)
                    RequestShutDown();
                else
                    CloseModalDialogs();
            });
        }
        InstallShutDownSaves(mainForm);
        const bool started = mainForm.FormCreate(QApplication::applicationFilePath());
        TraceFlow(QStringLiteral("After Create Main "));
        TraceFlow(QStringLiteral("After All Creates "));
        if (started && !terminateRequested) {
            running = true;
            mainForm.show();
            result = app.exec();
        }
        FreeSplash();
        mainForm.FormDestroy();
        setUiParent(nullptr);
    }
    return result;
}

// The import wizard on a small screen (1366 x 768) at 96 and 120 dots per inch
// (VRN_TEST_DPI): every page fits the screen with room for a title bar and a task bar, and
// nothing on a page sticks out of it or is cut.
#include "app/Prefs.h"
#include "import/FrmImportUnit.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowFit.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

class TestImportFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPageFitsASmallScreen()
    {
        // At 120 dpi the screen's 1366 x 768 pixels are 1093 x 614 of the window's.
        QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE((QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(), QSize(1366, 768));
        TestProgram program;
        TPrefs prefs;
        ImportSettings settings;
        settings.goldMineLibrary = QStringLiteral("libno-goldmine-here.so");
        TFrm_Import w(prefs, nullptr, program.databasePath(), settings);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A title bar and a task bar take their share of the 768 pixels.
        const int room = screen->availableGeometry().height() - int(80 / screen->devicePixelRatio());
        auto *pages = child<QStackedWidget>(&w, QStringLiteral("PageControl1"));
        QStringList problems;
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("import wizard page %1").arg(i + 1);
            if (w.height() > room || w.minimumSizeHint().height() > room)
                problems << QStringLiteral("%1: %2 px tall (at least %3), room for %4")
                                .arg(name)
                                .arg(w.height())
                                .arg(w.minimumSizeHint().height())
                                .arg(room);
            problems << WindowFitProblems(&w, name);
            const QByteArray shots = qgetenv("VRN_SHOTS_DIR");
            if (!shots.isEmpty())
                w.grab().save(
                    QDir(QString::fromLocal8Bit(shots))
                        .filePath(QStringLiteral("import-page%1-%2dpi.png").arg(i + 1).arg(qgetenv("QT_FONT_DPI"))));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char **argv)
{
    const QByteArray dpi = qEnvironmentVariableIsSet("VRN_TEST_DPI") ? qgetenv("VRN_TEST_DPI") : QByteArray("96");
    const QString config =
        QDir::temp().filePath(QStringLiteral("vrn-importfit-%1.json").arg(QCoreApplication::applicationPid()));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_FONT_DPI", dpi);
    int result = 0;
    {
        QApplication app(argc, argv);
        TestImportFit test;
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}

#include "tst_importfit.moc"

// The real program laid out as the package lays it out (bin/vrn beside share/vantorel with
// the template databases, no portable marker), started headless by a user with nothing yet:
// the user's databases are made in the user's data folder from the templates, the settings
// go to the configuration folder, and nothing is written beside the program.
#include "tests/app/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

class TestPackagedStart : public QObject {
    Q_OBJECT

    static QStringList filesUnder(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

private Q_SLOTS:
    void firstStartMakesTheUsersFoldersFromTheTemplates()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        const QString share = root.filePath(QStringLiteral("usr/share/vantorel"));
        const QString home = root.filePath(QStringLiteral("home"));
        const QString made = root.filePath(QStringLiteral("made"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(share) && QDir().mkpath(home));
        QVERIFY(QFile::copy(QStringLiteral(VRN_PROGRAM), bin + QStringLiteral("/vrn")));
        QCOMPARE(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(MAKE_DB_SCRIPT), made}), 0);
        for (const char *name : {"five.add", "mentor.add"})
            QVERIFY(QFile::copy(made + QStringLiteral("/data/") + QLatin1String(name),
                                share + QLatin1Char('/') + QLatin1String(name)));

        // A user's environment: the XDG folders left to their defaults under HOME.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "VANTOREL_HOME"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString trace = root.filePath(QStringLiteral("trace.log"));
        env.insert(QStringLiteral("VRN_TRACE_FILE"), trace);
        QProcess vrn;
        vrn.setProcessEnvironment(env);
        vrn.start(bin + QStringLiteral("/vrn"), {});
        QVERIFY(vrn.waitForStarted());
        // The set-up wizard is up on the empty database once the letter bar is made.
        QTRY_VERIFY_WITH_TIMEOUT(readBytes(trace).contains("Leaving Create Letters"), 30000);
        ::kill(static_cast<pid_t>(vrn.processId()), SIGTERM);
        QVERIFY(vrn.waitForFinished(20000));
        QCOMPARE(vrn.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vrn.exitCode(), 0);

        const QString data = home + QStringLiteral("/.local/share/Vantorel/data/");
        for (const char *name : {"five.add", "mentor.add"}) {
            QCOMPARE(readBytes(data + QLatin1String(name)), readBytes(share + QLatin1Char('/') + QLatin1String(name)));
            QCOMPARE(unixMode(data + QLatin1String(name)), 0600);
        }
        // The single-copy lock lies beside the database.
        QCOMPARE(filesUnder(home), (QStringList{QStringLiteral(".config/Vantorel/vrn.ini"),
                                                QStringLiteral(".local/share/Vantorel/data/OneCopyVRNMutex.lock"),
                                                QStringLiteral(".local/share/Vantorel/data/five.add"),
                                                QStringLiteral(".local/share/Vantorel/data/mentor.add")}));
        QCOMPARE(filesUnder(root.filePath(QStringLiteral("usr"))),
                 (QStringList{QStringLiteral("bin/vrn"), QStringLiteral("share/vantorel/five.add"),
                              QStringLiteral("share/vantorel/mentor.add")}));
    }
};

QTEST_GUILESS_MAIN(TestPackagedStart)
#include "tst_packagedstart.moc"

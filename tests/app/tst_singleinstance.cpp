// The single-instance lock: a second holder is refused while the first lives, in this
// process or another, and a holder that dies leaves the lock free.
#include "app/SingleInstance.h"
#include "tests/app/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QString kMutex = QStringLiteral("Global\\OneCopyVRNMutex");
}

class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;  // a fresh runtime folder for each test

private slots:
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }

    void lockFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("mutex name") << kMutex << "OneCopyVRNMutex.lock";
        QTest::newRow("slashes and blanks") << "a/b c\u00E9"
                                            << "b_c_.lock";
        QTest::newRow("nothing after the backslash") << "Global\\"
                                                     << "vrn.lock";
        QTest::newRow("parent folder") << ".."
                                       << "vrn...lock";
    }
    void lockFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QCOMPARE(SingleInstanceLock(name).lockPath(), QDir(m_runtime->path()).filePath(fileName));
    }

    // Without a runtime folder the lock lives in a private folder of the user's inside the
    // shared temporary folder.
    void withoutRuntimeFolderAPrivateFolderPerUser()
    {
        QTemporaryDir tmp;
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
        const QString dir = QDir(tmp.path()).filePath(QStringLiteral("vrn-%1").arg(getuid()));
        SingleInstanceLock lock(kMutex, m_runtime->path());
        QCOMPARE(lock.lockPath(), QDir(dir).filePath(QStringLiteral("OneCopyVRNMutex.lock")));
        QVERIFY(lock.tryAcquire());
        QVERIFY(lock.problem().isEmpty());
        QCOMPARE(lock.lockPath(), QDir(dir).filePath(QStringLiteral("OneCopyVRNMutex.lock")));
        QCOMPARE(QFileInfo(dir).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    }

    // Another local user made "vrn-<uid>" in the temporary folder before the program ran
    // (or a file or link of that name): the lock falls back to the program folder, and
    // still keeps a second copy out; with no program folder known, the problem is said.
    void foreignLockFolderFallsBackToProgramFolder_data()
    {
        QTest::addColumn<QString>("laid");
        QTest::newRow("folder others may write") << "open folder";
        QTest::newRow("folder of another user") << "foreign folder";
        QTest::newRow("file") << "file";
        QTest::newRow("link to a folder") << "link";
    }
    void foreignLockFolderFallsBackToProgramFolder()
    {
        QFETCH(QString, laid);
        QTemporaryDir tmp, program, elsewhere;
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
        const QString dir = QDir(tmp.path()).filePath(QStringLiteral("vrn-%1").arg(getuid()));
        const QByteArray dirName = QFile::encodeName(dir);
        if (laid == QLatin1String("file")) {
            writeBytes(dir, "mine");
        } else if (laid == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere.path(), dir));
        } else {
            QCOMPARE(::mkdir(dirName.constData(), 0700), 0);
            if (laid == QLatin1String("open folder")) {
                QCOMPARE(::chmod(dirName.constData(), 0777), 0);
            } else {
                if (getuid() != 0)
                    QSKIP("Giving a folder to another user needs root");
                QCOMPARE(::chown(dirName.constData(), 65534, 65534), 0);
            }
        }
        const QString fallback = QDir(program.path()).filePath(QStringLiteral("OneCopyVRNMutex.lock"));
        SingleInstanceLock first(kMutex, program.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(first.problem().isEmpty());
        QCOMPARE(first.lockPath(), fallback);
        QCOMPARE(unixMode(fallback), 0600);
        SingleInstanceLock second(kMutex, program.path());
        QVERIFY(!second.tryAcquire());
        QVERIFY(second.problem().isEmpty());
        QVERIFY(QDir(elsewhere.path()).isEmpty());

        SingleInstanceLock noProgramFolder(kMutex);
        QVERIFY(!noProgramFolder.tryAcquire());
        QVERIFY(noProgramFolder.problem().contains(dir));
    }

    void secondLockRefusedWhileTheFirstIsHeld()
    {
        auto first = std::make_unique<SingleInstanceLock>(kMutex);
        QVERIFY(first->tryAcquire());
        QVERIFY(first->tryAcquire());  // holding it already
        QCOMPARE(unixMode(first->lockPath()), 0600);
        SingleInstanceLock second(kMutex);
        QVERIFY(!second.tryAcquire());
        QVERIFY(SingleInstanceLock(QStringLiteral("Global\\OtherMutex")).tryAcquire());
        first.reset();
        QVERIFY(second.tryAcquire());
    }

    void holderThatDiesLeavesTheLockFree()
    {
        const QByteArray path = QFile::encodeName(SingleInstanceLock(kMutex).lockPath());
        int ready[2];
        QCOMPARE(pipe(ready), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Only plain system calls in the child: take the lock, report, wait to be killed.
            const int fd = open(path.constData(), O_RDWR | O_CREAT, 0600);
            const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        // The child dies at the latest when the test leaves, whatever fails on the way.
        bool reaped = false;
        auto reap = [&] {
            if (!std::exchange(reaped, true)) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        };
        const auto killAtExit = qScopeGuard(reap);
        close(ready[1]);
        char ok = 0;
        QCOMPARE(read(ready[0], &ok, 1), ssize_t(1));
        close(ready[0]);
        QCOMPARE(ok, '1');

        SingleInstanceLock lock(kMutex);
        QVERIFY(!lock.tryAcquire());
        reap();
        QVERIFY(lock.tryAcquire());
    }

    // Without a lock file there is no guard, and the program is let start.
    void lockFileThatCannotBeMadeDoesNotBlock()
    {
        SingleInstanceLock lock(kMutex);
        QVERIFY(QDir().mkpath(lock.lockPath()));  // a folder where the file should be
        QVERIFY(lock.tryAcquire());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

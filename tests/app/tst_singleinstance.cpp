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

    std::unique_ptr<QTemporaryDir> m_data;  // the database folder, fresh for each test

private slots:
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
    }
    void cleanup() { qunsetenv("XDG_RUNTIME_DIR"); }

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
        QCOMPARE(SingleInstanceLock(name, m_data->path()).lockPath(), QDir(m_data->path()).filePath(fileName));
    }

    // The lock belongs to the database: copies started with different runtime folders (or
    // none) still meet, and copies on different databases do not.
    void sessionsDoNotSplitTheLock_data()
    {
        QTest::addColumn<QByteArray>("firstRuntime");
        QTest::addColumn<QByteArray>("secondRuntime");
        QTest::newRow("different runtime folders") << QByteArray("a") << QByteArray("b");
        QTest::newRow("a runtime folder, then none") << QByteArray("a") << QByteArray();
    }
    void sessionsDoNotSplitTheLock()
    {
        QFETCH(QByteArray, firstRuntime);
        QFETCH(QByteArray, secondRuntime);
        QTemporaryDir runtimes, otherData;
        const auto setRuntime = [&](const QByteArray &name) {
            if (name.isEmpty()) {
                qunsetenv("XDG_RUNTIME_DIR");
            } else {
                QVERIFY(QDir(runtimes.path()).mkpath(QString::fromLatin1(name)));
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimes.path()) + '/' + name);
            }
        };
        setRuntime(firstRuntime);
        SingleInstanceLock first(kMutex, m_data->path());
        QVERIFY(first.tryAcquire());
        setRuntime(secondRuntime);
        SingleInstanceLock second(kMutex, m_data->path());
        QVERIFY(!second.tryAcquire());
        QVERIFY(second.problem().isEmpty());
        QVERIFY(SingleInstanceLock(kMutex, otherData.path()).tryAcquire());
        QCOMPARE(QDir(runtimes.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name), QStringList());
    }

    // A lock file laid by another user would let that user keep the program from starting:
    // it is said instead of ending silently.
    void lockFileOfAnotherUserIsSaid()
    {
        if (getuid() != 0)
            QSKIP("Giving a file to another user needs root");
        const QString path = QDir(m_data->path()).filePath(QStringLiteral("OneCopyVRNMutex.lock"));
        writeBytes(path, "");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        SingleInstanceLock lock(kMutex, m_data->path());
        QVERIFY(!lock.tryAcquire());
        QVERIFY(lock.problem().contains(path));
    }

    void secondLockRefusedWhileTheFirstIsHeld()
    {
        auto first = std::make_unique<SingleInstanceLock>(kMutex, m_data->path());
        QVERIFY(first->tryAcquire());
        QVERIFY(first->tryAcquire());  // holding it already
        QCOMPARE(unixMode(first->lockPath()), 0600);
        SingleInstanceLock second(kMutex, m_data->path());
        QVERIFY(!second.tryAcquire());
        QVERIFY(SingleInstanceLock(QStringLiteral("Global\\OtherMutex"), m_data->path()).tryAcquire());
        first.reset();
        QVERIFY(second.tryAcquire());
    }

    void holderThatDiesLeavesTheLockFree()
    {
        const QByteArray path = QFile::encodeName(SingleInstanceLock(kMutex, m_data->path()).lockPath());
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

        SingleInstanceLock lock(kMutex, m_data->path());
        QVERIFY(!lock.tryAcquire());
        reap();
        QVERIFY(lock.tryAcquire());
    }

    // Without a lock file there is no guard, and the program is let start.
    void lockFileThatCannotBeMadeDoesNotBlock()
    {
        SingleInstanceLock lock(kMutex, m_data->path());
        QVERIFY(QDir().mkpath(lock.lockPath()));  // a folder where the file should be
        QVERIFY(lock.tryAcquire());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

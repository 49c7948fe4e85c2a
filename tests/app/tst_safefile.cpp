// Writing a file where another local user may have laid something under its name: only a
// missing name or a plain file of the user's is written, owner-only whatever the umask, and
// a link laid between the check and the rename is never written through.
#include "app/SafeFile.h"
#include "tests/app/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

// Drives AtomicFile through open, write and commit against different things laid under the target
// name, then checks the target, the file a link points to and the folder itself. Each test and
// data row gets a fresh folder from init, so whatever one row lays there cannot affect the next. A
// temporary file exists between open and commit, and leftovers must find none once a write has
// been committed, refused or dropped.
class TestSafeFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;

    // Hidden is needed because the names start with a dot, and System lists broken links and
    // special files too.
    QStringList leftovers() const
    {
        return QDir(m_dir->path())
            .entryList({QStringLiteral(".vrn-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_target = m_dir->filePath(QStringLiteral("out.txt"));
    }

    void targetKinds_data()
    {
        QTest::addColumn<QString>("laid");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("plain file") << "file" << true;
        QTest::newRow("link to a file") << "link" << false;
        // The target is a link here, but its victim is never created: only the exact word "link"
        // makes one.
        QTest::newRow("link to a name not yet taken") << "dangling link" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("FIFO") << "fifo" << false;
    }
    void targetKinds()
    {
        QFETCH(QString, laid);
        QFETCH(bool, written);
        const QString victim = m_dir->filePath(QStringLiteral("victim"));
        const QByteArray target = QFile::encodeName(m_target);
        if (laid == QLatin1String("file") || laid == QLatin1String("link"))
            writeBytes(laid == QLatin1String("file") ? m_target : victim, "old");
        if (laid.contains(QLatin1String("link")))
            QVERIFY(QFile::link(victim, m_target));
        if (laid == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(m_target));
        if (laid == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(target.constData(), 0600), 0);

        // With the mask cleared, nothing strips permission bits, so the 0600 checked below must
        // come from AtomicFile itself. The old mask is restored before the first comparison, since
        // a failing QCOMPARE returns at once.
        const mode_t oldMask = ::umask(0);
        AtomicFile file(m_target);
        const bool opened = file.open();
        ::umask(oldMask);
        QCOMPARE(opened, written);
        if (written) {
            QCOMPARE(file.device().write("new"), qint64(3));
            QVERIFY(file.commit());
            QCOMPARE(readBytes(m_target), QByteArray("new"));
            QCOMPARE(unixMode(m_target), 0600);
        } else {
            QVERIFY(!file.errorString().isEmpty());
            // Calling commit after a refused open must fail too, not put an empty file in place.
            QVERIFY(!file.commit());
        }
        // Only the "link" row has a victim with content; in the others an empty result means
        // nothing was written through to that name.
        QCOMPARE(readBytes(victim), laid == QLatin1String("link") ? QByteArray("old") : QByteArray());
        QCOMPARE(leftovers(), QStringList());
    }

    // A link laid after the file was opened is caught at the rename; the temporary file goes.
    void linkLaidWhileWriting()
    {
        const QString victim = m_dir->filePath(QStringLiteral("victim"));
        writeBytes(victim, "old");
        AtomicFile file(m_target);
        QVERIFY(file.open());
        file.device().write("new");
        // The name was free when open checked it, so only commit can notice this link.
        QVERIFY(QFile::link(victim, m_target));
        QVERIFY(!file.commit());
        QVERIFY(file.errorString().contains(QStringLiteral("symbolic link")));
        QCOMPARE(readBytes(victim), QByteArray("old"));
        QCOMPARE(QFileInfo(m_target).symLinkTarget(), victim);
        // The AtomicFile is still alive here, so the failed commit has to remove the temporary
        // file without waiting for the destructor.
        QCOMPARE(leftovers(), QStringList());
    }

    // A file given up, or one whose writer gave up, leaves the target as it was.
    void discardKeepsTheTarget()
    {
        // Leaving the inner block destroys the AtomicFile uncommitted, and "half" must vanish with
        // it.
        writeBytes(m_target, "old");
        {
            AtomicFile file(m_target);
            QVERIFY(file.open());
            file.device().write("half");
        }
        QCOMPARE(readBytes(m_target), QByteArray("old"));
        QCOMPARE(leftovers(), QStringList());
    }

    void renameNoReplace()
    {
        const QByteArray from = QFile::encodeName(m_dir->filePath(QStringLiteral("from")));
        const QByteArray to = QFile::encodeName(m_target);
        writeBytes(QFile::decodeName(from), "new");
        // The link points nowhere, so an existence check that follows links would call the name
        // free; the rename must still see it as taken.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), m_target));
        // The error number is the return value itself, with 0 for success.
        QCOMPARE(safefile::RenameNoReplace(from.constData(), to.constData()), EEXIST);
        QVERIFY(QFile::remove(m_target));
        QCOMPARE(safefile::RenameNoReplace(from.constData(), to.constData()), 0);
        QCOMPARE(readBytes(m_target), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(QFile::decodeName(from)));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"

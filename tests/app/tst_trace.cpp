// The trace sink: silent unless VRN_TRACE_FILE names a file, and never failing its caller.
#include "app/Trace.h"
#include "tests/app/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The slots share one temporary folder that lives as long as this object, so a file left by one
// test is still there for the next. Qt Test runs the slots in the order they are declared, and the
// silent cases come first because they need the folder still empty.
class TestTrace : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init()
    {
        // The test folder becomes the current directory, so a trace sent to a relative name would
        // land where the tests look for it.
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }
    // The environment belongs to the whole process: without this, a file name set by one row would
    // reach the next.
    void cleanup() { qunsetenv("VRN_TRACE_FILE"); }

    void silentWithoutAFileName_data()
    {
        QTest::addColumn<bool>("setEmpty");
        QTest::newRow("variable unset") << false;
        QTest::newRow("variable empty") << true;
    }
    void silentWithoutAFileName()
    {
        QFETCH(bool, setEmpty);
        if (setEmpty)
            qputenv("VRN_TRACE_FILE", QByteArray());
        else
            qunsetenv("VRN_TRACE_FILE");
        TraceFlow(QStringLiteral("Start Program"));
        TraceDetail(QStringLiteral("start init globals"));
        // Hidden entries are listed as well, so a dot file would also count as noise.
        QVERIFY(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    void appendsOneLinePerMessage()
    {
        const QString path = m_dir.filePath(QStringLiteral("trace.log"));
        qputenv("VRN_TRACE_FILE", QFile::encodeName(path));
        TraceFlow(QStringLiteral("Start Program"));
        // The break inside the message must come out as a blank, or the split below would give
        // four parts instead of three.
        TraceDetail(QStringLiteral("two\nlines"));
        const QList<QByteArray> lines = readBytes(path).split('\n');
        QCOMPARE(lines.size(), 3);  // two lines and the empty rest after the last break
        QVERIFY2(lines[0].endsWith(" flow: Start Program"), lines[0].constData());
        QVERIFY2(lines[1].endsWith(" detail: two lines"), lines[1].constData());
        QCOMPARE(unixMode(path), 0600);
    }

    void unwritableFileFailsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder does not exist") << "missing/trace.log";
        // "." resolves to the test folder itself, which exists but cannot be opened for writing as
        // a file.
        QTest::newRow("name of a folder") << ".";
    }
    void unwritableFileFailsNothing()
    {
        QFETCH(QString, name);
        qputenv("VRN_TRACE_FILE", QFile::encodeName(m_dir.filePath(name)));
        QVERIFY_THROWS_NO_EXCEPTION(TraceFlow(QStringLiteral("Form Activate")));
        QVERIFY_THROWS_NO_EXCEPTION(TraceDetail(QStringLiteral("about to connect")));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
    }
};

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"

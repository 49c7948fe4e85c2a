// Where an installation keeps its files: the portable marker keeps everything in the program
// folder; without it each user's files go to the XDG folders, filled from the package's
// templates on the first start without ever overwriting the user's database, and with the
// knowledge base replaced only by a newer content version.
#include "app/DataLocations.h"
#include "app/GlobalsUnit.h"
#include "app/InstallSettings.h"
#include "data/Engine.h"
#include "data/UserDataTemplates.h"
#include "tests/app/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A knowledge base holding only its content version (none when version is 0).
void writeKnowledgeBase(const QString &path, int version)
{
    writeBytes(path, QByteArray());  // an empty file is an empty database
    Connection conn;
    conn.open(path);
    conn.run(QStringLiteral("CREATE TABLE content_version (version INTEGER NOT NULL)"));
    if (version > 0)
        conn.run(QStringLiteral("INSERT INTO content_version VALUES (1), (?)"), {version});
}
}  // namespace

class TestDataLocations : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> root;
    QString bin, share, dataHome, configHome;

private Q_SLOTS:
    // A packaged layout under a fresh root: root/usr/bin, root/usr/share/vantorel, and the
    // user's XDG folders pointed into the root.
    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        bin = root->filePath(QStringLiteral("usr/bin"));
        share = root->filePath(QStringLiteral("usr/share/vantorel"));
        dataHome = root->filePath(QStringLiteral("home/.local/share"));
        configHome = root->filePath(QStringLiteral("home/.config"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(share));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
        writeBytes(share + QStringLiteral("/five.add"), "shipped main database");
        writeKnowledgeBase(share + QStringLiteral("/mentor.add"), 3);
    }

    void cleanup()
    {
        SetDataLocations(DataLocations{});
        AppFolder.clear();
    }

    void folderChoice_data()
    {
        QTest::addColumn<QString>("marker");  // "file", "folder" or "" (none)
        QTest::addColumn<bool>("portable");
        QTest::newRow("marker file: portable") << "file" << true;
        QTest::newRow("no marker: packaged") << "" << false;
        QTest::newRow("a folder named like the marker: packaged") << "folder" << false;
    }
    void folderChoice()
    {
        QFETCH(QString, marker);
        QFETCH(bool, portable);
        const QString markerPath = bin + QLatin1Char('/') + QLatin1String(kPortableMarker);
        if (marker == QLatin1String("file"))
            writeBytes(markerPath, "");
        else if (marker == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(markerPath));

        const DataLocations where = ChooseDataLocations(bin);
        const QString program = bin + QLatin1Char('/');
        QCOMPARE(where.portable, portable);
        QCOMPARE(where.programFolder, program);
        QCOMPARE(where.dataFolder, portable ? program : dataHome + QStringLiteral("/Vantorel/"));
        QCOMPARE(where.configFolder, portable ? program : configHome + QStringLiteral("/Vantorel/"));
        QCOMPARE(where.templateFolder, portable ? QString() : share + QLatin1Char('/'));

        // The running program's files follow the choice.
        SetDataLocations(where);
        AppFolder = where.dataFolder;
        QCOMPARE(PackagedInstall(), !portable);
        QCOMPARE(InstallSettingsPath(), where.configFolder + QStringLiteral("install.ini"));
        QCOMPARE(ConfigFolder(), where.configFolder);
        QCOMPARE(UpdaterProgram(), portable ? program + QStringLiteral("update")
                                            : root->filePath(QStringLiteral("usr/lib/vantorel/update")));
        QCOMPARE(LockFolder(bin), where.dataFolder + QStringLiteral("data"));
        QVERIFY(QFileInfo(where.dataFolder).isDir());

        // A portable install is laid out by its installer: nothing is made for it.
        QCOMPARE(PrepareUserData(where), QString());
        QCOMPARE(QFileInfo::exists(configHome), !portable);
    }

    // Each row: what the user has before the start, what the user has after it.
    void firstStart_data()
    {
        QTest::addColumn<QByteArray>("database");  // the user's main database; null: none
        QTest::addColumn<int>("mentorBefore");     // the user's content version; -1: no file
        QTest::addColumn<int>("mentorAfter");
        QTest::newRow("new user: both copied") << QByteArray() << -1 << 3;
        QTest::newRow("existing database never touched") << QByteArray("my contacts") << 3 << 3;
        QTest::newRow("empty existing database never touched") << QByteArray("") << 3 << 3;
        QTest::newRow("older knowledge base replaced") << QByteArray("my contacts") << 2 << 3;
        QTest::newRow("knowledge base without a version replaced") << QByteArray("my contacts") << 0 << 3;
        QTest::newRow("newer knowledge base kept") << QByteArray("my contacts") << 4 << 4;
    }
    void firstStart()
    {
        QFETCH(QByteArray, database);
        QFETCH(int, mentorBefore);
        QFETCH(int, mentorAfter);
        const DataLocations where = ChooseDataLocations(bin);
        const QString data = where.dataFolder + QStringLiteral("data/");
        if (!database.isNull() || mentorBefore >= 0)
            QVERIFY(QDir().mkpath(data));
        if (!database.isNull())
            writeBytes(data + QStringLiteral("five.add"), database);
        if (mentorBefore >= 0)
            writeKnowledgeBase(data + QStringLiteral("mentor.add"), mentorBefore);

        QCOMPARE(PrepareUserData(where), QString());
        QCOMPARE(readBytes(data + QStringLiteral("five.add")),
                 database.isNull() ? QByteArray("shipped main database") : database);
        QCOMPARE(KnowledgeBaseContentVersion(data + QStringLiteral("mentor.add")), mentorAfter);
        // The user's folders and the copies are the user's alone, the base folders the start
        // made too; no temporary file stays.
        QStringList privateFolders{where.dataFolder, data, configHome, where.configFolder};
        if (database.isNull() && mentorBefore < 0)
            privateFolders << dataHome;
        for (const QString &folder : std::as_const(privateFolders))
            QCOMPARE(unixMode(folder), 0700);
        if (database.isNull())
            QCOMPARE(unixMode(data + QStringLiteral("five.add")), 0600);
        if (mentorAfter != mentorBefore)
            QCOMPARE(unixMode(data + QStringLiteral("mentor.add")), 0600);
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // A second start changes nothing.
        const QByteArray mentorBytes = readBytes(data + QStringLiteral("mentor.add"));
        QCOMPARE(PrepareUserData(where), QString());
        QCOMPARE(readBytes(data + QStringLiteral("mentor.add")), mentorBytes);
    }

    void missingTemplateSaidAndNothingMade()
    {
        QVERIFY(QFile::remove(share + QStringLiteral("/five.add")));
        const DataLocations where = ChooseDataLocations(bin);
        QCOMPARE(
            PrepareUserData(where),
            QStringLiteral("The database template %1/five.add is missing: reinstall the vantorel package.").arg(share));
        QVERIFY(!QFileInfo::exists(where.dataFolder + QStringLiteral("data/five.add")));
        QVERIFY(!QFileInfo::exists(where.dataFolder + QStringLiteral("data/mentor.add")));
    }
};

QTEST_GUILESS_MAIN(TestDataLocations)
#include "tst_datalocations.moc"

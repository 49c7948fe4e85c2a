// Installation settings (file values over compiled-in defaults) and the version mark that
// GetFileVersionText reads from our programs.
#include "app/FileVersionText.h"
#include "app/GlobalsUnit.h"
#include "app/InstallSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lays files with known bytes in one temporary folder and compares what the readers return. The
// folder is shared by the whole class, so init runs before every test and data row to point
// AppFolder at it and remove the settings file left by an earlier one. Settings are looked up by
// key alone, which is why AppFolder has to be set first, while GetFileVersionText is handed a
// path.
class TestInstallation : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        // QVERIFY returns without a value, so it does not fit a function returning QString; qFatal
        // ends the whole run instead.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return f.fileName();
    }

private Q_SLOTS:
    void init()
    {
        AppFolder = dir.path() + QLatin1Char('/');
        QFile::remove(InstallSettingsPath());
    }

    void fileValuesOverDefaults()
    {
        QCOMPARE(InstallSetting(QStringLiteral("mail/port")), QStringLiteral("25"));
        QCOMPARE(InstallSettingInt(QStringLiteral("mail/fallback_port"), 0), 5190);
        QCOMPARE(InstallSetting(QStringLiteral("no/such")), QString());
        // The lookups above ran in this same process, so the new values show only if no earlier
        // answer is kept.
        write(QStringLiteral("install.ini"), "[mail]\nhost=127.0.0.1\nport=2525\npassword=a,b \"c\"\nfallback_port=\n"
                                             "[update]\ntimeout_seconds=soon\n");
        QCOMPARE(InstallSetting(QStringLiteral("mail/host")), QStringLiteral("127.0.0.1"));
        QCOMPARE(InstallSettingInt(QStringLiteral("mail/port"), 0), 2525);
        // Comma and quotes come back as written; the INI format of QSettings would split this
        // value into a list at the comma.
        QCOMPARE(InstallSetting(QStringLiteral("mail/password")), QStringLiteral("a,b \"c\""));
        // An empty value, and a key of another section, keep the default.
        QCOMPARE(InstallSetting(QStringLiteral("mail/fallback_port")), QStringLiteral("5190"));
        QCOMPARE(InstallSetting(QStringLiteral("update/server")),
                 InstallSettingDefault(QStringLiteral("update/server")));
        // "soon" is not a number, so the caller's 7 is returned.
        QCOMPARE(InstallSettingInt(QStringLiteral("update/timeout_seconds"), 7), 7);
    }

    void fileVersionText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray mark(VRN_FILE_VERSION_MARKER);
        // The literal is split because the E would otherwise count as another hex digit of \x7f.
        // Length 10 is 1 + 8 + 1 bytes, keeping the final NUL.
        QTest::newRow("marked") << QByteArray("\x7f"
                                              "ELF junk\0",
                                              10)
                                       + mark + "2.1.0.102" + '\0' + "tail"
                                << "2.1.0.102";
        // A bare marker (as in the reader itself) is skipped for the real mark after it.
        QTest::newRow("bare marker first") << mark + '\0' + "x" + mark + "3.0" + '\0' << "3.0";
        QTest::newRow("no mark") << QByteArray("plain text") << "error";
        QTest::newRow("mark without version") << mark + "abc" + '\0' << "error";
        // The version runs into the end of the file with no NUL to close it.
        QTest::newRow("unterminated") << mark + "1.2"
                                      << "error";
        QTest::newRow("empty file") << QByteArray() << "error";
    }
    void fileVersionText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(GetFileVersionText(write(QStringLiteral("prog"), bytes)), expected);
    }

    void fileVersionOfMissingFileAndFolder()
    {
        QCOMPARE(GetFileVersionText(dir.filePath(QStringLiteral("absent"))), QStringLiteral("File Not Found"));
        QCOMPARE(GetFileVersionText(dir.path()), QStringLiteral("error"));
    }
};

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"

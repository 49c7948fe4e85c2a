// The updater end to end against a real HTTP server on 127.0.0.1, with a key pair made by
// the test: the reply, the download with its progress, verification and the start of the
// installer; and every way an installer must not be started.
#include "FrmUpdaterUnit.h"
#include "LocalPeers.h"
#include "UpdateReply.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sodium.h>

class TestUpdater : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<LocalHttpServer> http;
    QByteArray publicKey, secretKey;
    QString marker;  // written by the stand-in installer when it runs
    int starts = 0;  // installerStarted signals of the last run

    QByteArray installer(const QByteArray &padding = QByteArray(300 * 1024, '#')) {
        return "#!/bin/sh\necho ran > '" + marker.toUtf8() + "'\nexit 0\n" + padding + "\n";
    }
    QByteArray sign(const QByteArray &bytes) {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return sig;
    }
    void serve(const QString &path, const QByteArray &body, int pieces = 1, qint64 announced = -1) {
        LocalHttpServer::Response r;
        r.body = body;
        r.pieces = pieces;
        r.announced = announced;
        http->route(path, r);
    }
    QString url(const QString &path) const { return http->base() + path; }
    UpdaterSettings settings() const {
        UpdaterSettings s;
        s.server = http->base();
        s.publicKeyHex = QString::fromLatin1(publicKey.toHex());
        s.tempFolder = dir.path();
        s.timeoutSeconds = 2;
        return s;
    }
    // Runs the updater with the argument until it rests (idle, failed or closed).
    std::unique_ptr<TFrm_Updater> run(const QString &query, QList<int> *bar = nullptr) {
        auto w = std::make_unique<TFrm_Updater>(query, settings());
        starts = 0;
        connect(w.get(), &TFrm_Updater::installerStarted, this, [this] { ++starts; });
        if (bar)
            connect(w->pBar, &QProgressBar::valueChanged, this, [bar](int v) { bar->append(v); });
        w->show();
        const QStringList resting = {QStringLiteral("You are running the latest build."),
                                     QStringLiteral("Error connecting to update site"),
                                     QStringLiteral("Error downloading the update"),
                                     QStringLiteral("The update failed verification and was not started.")};
        (void)QTest::qWaitFor([&] {
            return !w->isVisible() || resting.contains(w->lbl_Status->text())
                   || (w->Btn_Start->isEnabled() && !w->Memo1->toPlainText().isEmpty());
        }, 15000);
        return w;
    }
    bool installerRan() {
        // The installer runs detached; give it a moment to write its mark.
        return QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000);
    }
    // Nothing was started: no start was reported and no installer left its mark.
    bool nothingStarted() {
        QTest::qWait(100);
        return starts == 0 && !QFile::exists(marker);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(sodium_init() >= 0);
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
        marker = dir.filePath(QStringLiteral("installer-ran"));
    }
    void init() {
        http = std::make_unique<LocalHttpServer>();
        QFile::remove(marker);
        QFile::remove(dir.filePath(QStringLiteral("vrnUpdate")));
    }
    void cleanup() { http.reset(); }

    void tokenizer_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("three lines") << "Get\r\nhttp://h/f\r\nRun\r\n" << QStringList{"Get", "http://h/f", "Run"};
        QTest::newRow("commas, blanks, tabs") << "Get,\thttp://h/f ,, Run" << QStringList{"Get", "http://h/f", "Run"};
        QTest::newRow("quoted URL") << "Get \"http://h/a b,c\"\nRun" << QStringList{"Get", "http://h/a b,c", "Run"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
        QTest::newRow("unterminated quote") << "Get \"http://h/x" << QStringList{"Get", "http://h/x"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void tokenizer() {
        QFETCH(QString, reply);
        QFETCH(QStringList, tokens);
        QCOMPARE(TokenizeUpdateReply(reply), tokens);
    }

    void latestBuild() {
        serve(QStringLiteral("/downloads/latest.php"), "Latest\n");
        auto w = run(QStringLiteral("build=2.1.0.102"));
        QCOMPARE(w->lbl_Status->text(), QStringLiteral("You are running the latest build."));
        QVERIFY(w->Btn_Start->isEnabled());
        QCOMPARE(http->requests, QStringList{QStringLiteral("/downloads/latest.php?build=2.1.0.102")});
        QCOMPARE(http->userAgents.value(0), QStringLiteral("Update Checker 1.1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Dravik Updater"));
    }

    void signedInstallerIsDownloadedVerifiedAndStarted() {
        const QByteArray bytes = installer();
        serve(QStringLiteral("/files/new build.bin"), bytes, 8);
        serve(QStringLiteral("/files/new build.bin.sig"), sign(bytes));
        serve(QStringLiteral("/downloads/latest.php"),
              "Get\n\"" + url(QStringLiteral("/files/new build.bin")).toUtf8() + "\"\nRun\n");
        QList<int> bar;
        auto w = run(QStringLiteral("build=1"), &bar);
        QVERIFY(installerRan());
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(w->lbl_Status->text(), QStringLiteral("Installing latest build . . ."));
        // The bar followed the download up to 100 (a loaded machine may read the whole
        // file at once, so no value between is required).
        QVERIFY(bar.contains(100));
        const QFile::Permissions perms = QFile::permissions(dir.filePath(QStringLiteral("vrnUpdate")));
        QVERIFY(perms & QFile::ExeOwner);
        QVERIFY(!(perms & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ExeGroup)));
    }

    // Each row serves an installer and a signature that must not lead to a start.
    void badInstallersAreNeverStarted_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        const QString verification = QStringLiteral("The update failed verification and was not started.");
        QTest::newRow("tampered") << "tampered" << verification;
        QTest::newRow("unsigned") << "unsigned" << verification;
        QTest::newRow("signature of another file") << "other" << verification;
        QTest::newRow("signature of wrong length") << "short" << verification;
        QTest::newRow("other key") << "otherkey" << verification;
        QTest::newRow("download cut short") << "cut" << "Error downloading the update";
    }
    void badInstallersAreNeverStarted() {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        const QByteArray bytes = installer();
        QByteArray served = bytes, sig = sign(bytes);
        qint64 announced = -1;
        if (kind == QLatin1String("tampered"))
            served[20] = 'X';
        if (kind == QLatin1String("other"))
            sig = sign(installer("other"));
        if (kind == QLatin1String("short"))
            sig.chop(1);
        if (kind == QLatin1String("otherkey")) {
            QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0'), sk(crypto_sign_SECRETKEYBYTES, '\0');
            crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()));
            crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                                 reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                                 reinterpret_cast<const unsigned char *>(sk.constData()));
        }
        if (kind == QLatin1String("cut")) {
            announced = served.size();
            served.truncate(served.size() / 2);
        }
        serve(QStringLiteral("/f/vrn"), served, 1, announced);
        if (kind != QLatin1String("unsigned"))
            serve(QStringLiteral("/f/vrn.sig"), sig);
        serve(QStringLiteral("/downloads/latest.php"), "Get\n" + url(QStringLiteral("/f/vrn")).toUtf8() + "\nRun\n");
        auto w = run(QStringLiteral("build=1"));
        QCOMPARE(w->lbl_Status->text(), status);
        QVERIFY(w->isVisible());
        QVERIFY(nothingStarted());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("vrnUpdate"))));
    }

    void oddRepliesStartNothing_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("startEnabled");
        QTest::newRow("Run before Get, old file left") << QByteArray("Run\n") << "The update failed verification and was not started." << true;
        QTest::newRow("Get without URL") << QByteArray("Get") << "Error downloading the update" << false;
        QTest::newRow("Get with a file URL") << QByteArray("Get file:///etc/passwd Run") << "Error downloading the update" << false;
        QTest::newRow("no known token") << QByteArray("hello world") << "Retrieving Update Information . . ." << true;
        QTest::newRow("wrong encoding") << QByteArray("\xff\xfe\x00G\x00" "e\x00t") << "Retrieving Update Information . . ." << true;
        QTest::newRow("huge") << QByteArray(100 * 1024, 'R') << "Error connecting to update site" << false;
    }
    void oddRepliesStartNothing() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, status);
        QFETCH(bool, startEnabled);
        // An older installer left in the temporary folder must never be run.
        QFile old(dir.filePath(QStringLiteral("vrnUpdate")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(installer());
        old.close();
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        serve(QStringLiteral("/downloads/latest.php"), reply);
        auto w = run(QStringLiteral("build=1"));
        QTRY_COMPARE(w->Btn_Start->isEnabled(), startEnabled);
        QCOMPARE(w->lbl_Status->text(), status);
        QVERIFY(nothingStarted());
    }

    void unreachableServer() {
        UpdaterSettings s = settings();
        s.server = QStringLiteral("http://127.0.0.1:%1").arg(ClosedLocalPort());
        TFrm_Updater w(QStringLiteral("build=1"), s);
        w.show();
        QTRY_COMPARE(w.lbl_Status->text(), QStringLiteral("Error connecting to update site"));
        QVERIFY(w.Memo1->toPlainText().endsWith(QStringLiteral(" could not get out")));
        QVERIFY(!w.Btn_Start->isEnabled());
    }

    void withoutArgumentTheUserStarts() {
        serve(QStringLiteral("/downloads/latest.php"), "Latest");
        TFrm_Updater w(QString(), settings());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Dravik Corporation Installer"));
        QCOMPARE(w.lbl_Status->text(), QStringLiteral("This will download and install the latest Vantorel"));
        QVERIFY(w.pBar->isHidden());
        QTest::qWait(50);
        QVERIFY(http->requests.isEmpty());
        QTest::mouseClick(w.Btn_Start, Qt::LeftButton);
        QTRY_COMPARE(w.lbl_Status->text(), QStringLiteral("You are running the latest build."));
        QCOMPARE(http->requests, QStringList{QStringLiteral("/downloads/latest.php?build=NEW")});
    }
};

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"

// The updater end to end against a real HTTP server on 127.0.0.1, with a key pair made by
// the test: the reply, the download with its progress into a private folder, the signed
// manifest, the start of the installer with its output in a log; and every way an
// installer must not be started, an older build served again among them.
#include "app/DataLocations.h"
#include "updater/FrmUpdaterUnit.h"
#include "tests/support/WindowFit.h"
#include "tests/support/LocalPeers.h"
#include "updater/UpdateManifest.h"
#include "updater/UpdateReply.h"
#include "tests/support/Widgets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sodium.h>

// Drives the updater window through its widgets while a local HTTP server plays the update site. A
// test registers the reply, the installer and its manifest with serve(), opens the window, usually
// through run(), and then judges the status label, the requests the server saw, the start signal
// and the marker file. Routes must be registered before the window is shown, because with a build
// argument it asks the server without a click. The temporary folder and the key pair last for the
// whole run, so init() clears what an earlier test left in the folder and starts a new server.
class TestUpdater : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Replaced for each test, so the list of requests starts empty. serve(), url() and settings()
    // use it and need it alive.
    std::unique_ptr<LocalHttpServer> http;
    // Made once in initTestCase(). The updater is given the public half through settings(), and
    // manifest() signs with the secret half.
    QByteArray publicKey, secretKey;
    QString marker;  // written by the stand-in installer when it runs
    // Kept here and not in the window, so it can still be read after the window has closed. It
    // must be set to 0 before each window that counts starts.
    int starts = 0;  // installerStarted signals of the last run

    static constexpr const char *kRunning = "1.0.0.5";  // the build the main program runs

    // The stand-in installer leaves its mark and writes to both of its outputs.
    QByteArray installer(const QByteArray &padding = QByteArray(300 * 1024, '#'))
    {
        // The script exits before the padding, so the shell never reaches those bytes; they only
        // give the download some size. The marker receives the first argument and the home
        // variable, which shows where the installer was told to install.
        return "#!/bin/sh\necho installing\necho warning >&2\necho \"$1|$VANTOREL_HOME\" > '" + marker.toUtf8()
               + "'\nexit 0\n" + padding + "\n";
    }
    QByteArray sign(const QByteArray &bytes, const QByteArray &key)
    {
        // The buffer must have its full size beforehand, because libsodium writes into it
        // directly. A detached signature has a fixed length, so the returned length is not needed
        // and nullptr is passed.
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                             reinterpret_cast<const unsigned char *>(key.constData()));
        return sig;
    }
    // The signed manifest of an installer as make-update.sh writes it.
    QByteArray manifest(const QByteArray &bytes, const QByteArray &file, const QByteArray &build = "1.0.0.6")
    {
        // The signature covers these exact bytes, including the line break before "signature=". A
        // change to the build, the file name or the digest after signing therefore makes it
        // invalid.
        const QByteArray body = "build=" + build + "\nfile=" + file + "\nsha256="
                                + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\n";
        return body + "signature=" + sign(body, secretKey).toHex() + "\n";
    }
    void serve(const QString &path, const QByteArray &body, int pieces = 1, qint64 announced = -1)
    {
        // announced lets a test declare a length other than that of the body, which is how the cut
        // download is made. pieces splits the body for the progress test.
        LocalHttpServer::Response r;
        r.body = body;
        r.pieces = pieces;
        r.announced = announced;
        http->route(path, r);
    }
    QString url(const QString &path) const { return http->base() + path; }
    UpdaterSettings settings() const
    {
        UpdaterSettings s;
        s.server = http->base();
        s.publicKeyHex = QString::fromLatin1(publicKey.toHex());
        s.tempFolder = dir.path();
        s.programFolder = dir.filePath(QStringLiteral("prog"));
        // Used only when the argument names no valid build; the tests that offer an installer pass
        // kRunning instead.
        s.ownBuild = QStringLiteral("1.0.0.2");
        // Well below the 15 seconds run() waits, so a stalled transfer can end in its own error
        // status first.
        s.timeoutSeconds = 2;
        s.maxInstallerBytes = 1 << 20;
        return s;
    }
    // Runs the updater with the argument until it rests (idle, failed or closed).
    std::unique_ptr<TFrm_Updater> run(const QString &query, QList<int> *bar = nullptr)
    {
        auto w = std::make_unique<TFrm_Updater>(query, settings());
        starts = 0;
        // Connected before show(), so that no start can be missed.
        connect(w.get(), &TFrm_Updater::installerStarted, this, [this] { ++starts; });
        if (bar)
            connect(child<QProgressBar>(w.get(), QStringLiteral("pBar")), &QProgressBar::valueChanged, this,
                    [bar](int v) { bar->append(v); });
        w->show();
        // The final statuses. A final text missing here, with the button disabled, would make
        // run() wait its full 15 seconds.
        const QStringList resting = {QStringLiteral("You are running the latest build."),
                                     QStringLiteral("Error connecting to update site"),
                                     QStringLiteral("Error downloading the update"),
                                     QStringLiteral("The update failed verification and was not started."),
                                     QStringLiteral("Not started: the update is not newer than this build."),
                                     QStringLiteral("Stopped: the download is larger than any update.")};
        (void)QTest::qWaitFor(
            [&] {
                // The last condition catches replies without a known token, whose status never
                // changes to a final one: the button is enabled again and the memo has text. The
                // memo is checked too because an enabled button alone does not show that anything
                // has happened yet.
                return !w->isVisible() || resting.contains(child<QLabel>(w.get(), QStringLiteral("lbl_Status"))->text())
                       || (child<QPushButton>(w.get(), QStringLiteral("Btn_Start"))->isEnabled()
                           && !child<QPlainTextEdit>(w.get(), QStringLiteral("Memo1"))->toPlainText().isEmpty());
            },
            15000);
        // The result of the wait is ignored: after a timeout the window is returned as it is, and
        // the caller's status check reports the difference. The window may be closed by now but
        // still exists, so its widgets can be read.
        return w;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A missing file reads as empty, so a caller can poll for a log that does not exist yet.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool installerRan()
    {
        // The installer runs detached; give it a moment to write its mark.
        return QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000);
    }
    // Nothing was started: no start was reported and no installer left its mark.
    bool nothingStarted()
    {
        // There is no event to wait for when nothing happens, so a wrongly started installer gets
        // 100 ms to show itself. The signal and the marker are both checked, as either alone could
        // miss a start.
        QTest::qWait(100);
        return starts == 0 && !QFile::exists(marker);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the other libsodium calls. It returns 1 when already initialised and -1
        // on failure, hence the test for >= 0.
        QVERIFY(sodium_init() >= 0);
        // Both arrays need their final size first, since the key pair is written straight into
        // their memory.
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
        marker = dir.filePath(QStringLiteral("installer-ran"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("prog")));
    }
    void init()
    {
        http = std::make_unique<LocalHttpServer>();
        QFile::remove(marker);
        // The name is a plain file in one test and a folder in another. QFile::remove() takes away
        // only the file and removeRecursively() only the folder, so both are called.
        QFile::remove(dir.filePath(QStringLiteral("vrnUpdate")));
        QDir(dir.filePath(QStringLiteral("vrnUpdate"))).removeRecursively();
        for (const QString &folder : QDir(dir.path()).entryList({QStringLiteral("vrnUpdate-*")}, QDir::Dirs))
            QDir(dir.filePath(folder)).removeRecursively();
        // The installer's output is appended, so an old log would spoil the exact comparison of
        // its content.
        QFile::remove(dir.filePath(QStringLiteral("prog/update.log")));
    }
    // No download folder of a run that did not start its installer stays behind.
    int downloadFolders() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("vrnUpdate-*")}, QDir::Dirs).size();
    }
    void cleanup() { http.reset(); }

    void tokenizer_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("three lines") << "Get\r\nhttp://h/f\r\nRun\r\n" << QStringList{"Get", "http://h/f", "Run"};
        // A run of separators counts as one, so " ,, " yields no empty tokens.
        QTest::newRow("commas, blanks, tabs") << "Get,\thttp://h/f ,, Run" << QStringList{"Get", "http://h/f", "Run"};
        // Inside quotes, blanks and commas belong to the token, which lets a reply name a file
        // with a blank.
        QTest::newRow("quoted URL") << "Get \"http://h/a b,c\"\nRun" << QStringList{"Get", "http://h/a b,c", "Run"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
        // A missing closing quote is tolerated: the token runs to the end of the reply.
        QTest::newRow("unterminated quote") << "Get \"http://h/x" << QStringList{"Get", "http://h/x"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void tokenizer()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, tokens);
        QCOMPARE(TokenizeUpdateReply(reply), tokens);
    }

    void latestBuild()
    {
        serve(QStringLiteral("/downloads/latest.php"), "Latest\n");
        auto w = run(QStringLiteral("build=2.1.0.102"));
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_Status"))->text(),
                 QStringLiteral("You are running the latest build."));
        QVERIFY(child<QPushButton>(w.get(), QStringLiteral("Btn_Start"))->isEnabled());
        // The whole list is compared, so any second request would fail the test. The build is
        // passed on just as it came in the argument.
        QCOMPARE(http->requests, QStringList{QStringLiteral("/downloads/latest.php?build=2.1.0.102")});
        QCOMPARE(http->userAgents.value(0), QStringLiteral("Update Checker 1.1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Dravik Updater"));
    }

    void runningBuild_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("build");
        QTest::newRow("the main program's build") << "build=1.0.0.7"
                                                  << "1.0.0.7";
        // The argument wins even when it is older than the updater's own build.
        QTest::newRow("an older main program") << "build=1.0.0.1"
                                               << "1.0.0.1";
        QTest::newRow("no build: the updater's own") << "build=NEW"
                                                     << "1.0.0.2";
        QTest::newRow("no argument") << ""
                                     << "1.0.0.2";
        QTest::newRow("not a build") << "build=1.0.0.7x"
                                     << "1.0.0.2";
    }
    void runningBuild()
    {
        QFETCH(QString, query);
        QFETCH(QString, build);
        QCOMPARE(RunningBuild(query, QStringLiteral("1.0.0.2")), QVersionNumber::fromString(build));
    }

    // The download goes into a fresh folder of its own: a file or folder another user made
    // under the old fixed name in the shared temporary folder neither blocks nor receives it.
    // The installer runs from there with its output appended to the program folder's log.
    void signedInstallerIsDownloadedVerifiedAndStarted()
    {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("vrnUpdate")));  // cannot be removed as a file
        const QByteArray bytes = installer();
        // The blank in the name makes the quotes in the reply necessary and appears as %20 in the
        // request, while the manifest carries the plain name.
        serve(QStringLiteral("/files/new build.bin"), bytes, 8);
        serve(QStringLiteral("/files/new build.bin.manifest"), manifest(bytes, "new build.bin"));
        serve(QStringLiteral("/downloads/latest.php"),
              "Get\n\"" + url(QStringLiteral("/files/new build.bin")).toUtf8() + "\"\nRun\n");
        QList<int> bar;
        auto w = run(QStringLiteral("build=") + QLatin1String(kRunning), &bar);
        QVERIFY(installerRan());
        // The window closes itself after a successful start; after a refusal it stays open.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_Status"))->text(),
                 QStringLiteral("Installing latest build . . ."));
        QVERIFY(http->requests.contains(QStringLiteral("/files/new%20build.bin.manifest")));
        // The bar followed the download up to 100 (a loaded machine may read the whole
        // file at once, so no value between is required).
        QVERIFY(bar.contains(100));
        // The window object outlives its closing, so the path can still be asked for.
        const QFileInfo file(w->installerPath());
        const QFileInfo folder(file.absolutePath());
        QCOMPARE(folder.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QVERIFY(folder.fileName().startsWith(QStringLiteral("vrnUpdate-")));
        // Qt reports the current user's rights beside the owner's. With the user bits masked out,
        // exactly the three owner rights must remain, so group and others have none.
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(file.permissions() & QFile::ExeOwner);
        QVERIFY(!(file.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ExeGroup)));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("vrnUpdate"))).isDir());
        const QString log = dir.filePath(QStringLiteral("prog/update.log"));
        // The installer is a separate process, so the log is polled. Both lines must be there,
        // which shows that standard output and standard error go to the same file.
        QTRY_COMPARE(readAll(log), QByteArray("installing\nwarning\n"));
        // It installs into this installation's folder, whatever the environment says.
        const QByteArray prog = QFile::encodeName(dir.filePath(QStringLiteral("prog")));
        QCOMPARE(readAll(marker), prog + '|' + prog + '\n');
        QVERIFY(!(QFile::permissions(log) & (QFile::ReadGroup | QFile::ReadOther)));
    }

    // A packaged install's files are the package manager's: with a newer signed installer
    // on offer, the updater asks nothing, downloads nothing and says where updates come from.
    void packagedInstallLeavesUpdatesToThePackageManager()
    {
        // The offer is valid and newer, so only the packaged flag can be what stops the update.
        const QByteArray bytes = installer();
        serve(QStringLiteral("/files/new.bin"), bytes);
        serve(QStringLiteral("/files/new.bin.manifest"), manifest(bytes, "new.bin"));
        serve(QStringLiteral("/downloads/latest.php"),
              "Get\n\"" + url(QStringLiteral("/files/new.bin")).toUtf8() + "\"\nRun\n");
        UpdaterSettings packaged = settings();
        packaged.packaged = true;
        // Built by hand because run() takes its settings from settings() and does not know this
        // status as a final one.
        TFrm_Updater w(QStringLiteral("build=") + QLatin1String(kRunning), packaged);
        starts = 0;
        connect(&w, &TFrm_Updater::installerStarted, this, [this] { ++starts; });
        w.show();
        QTest::qWait(300);
        QCOMPARE(child<QLabel>(&w, QStringLiteral("lbl_Status"))->text(),
                 QStringLiteral("This copy of Vantorel was installed by the package manager, which also brings its "
                                "updates. Update it with your software centre or with \"sudo apt update && sudo apt "
                                "upgrade\"."));
        QVERIFY(!child<QPushButton>(&w, QStringLiteral("Btn_Start"))->isEnabled());
        QVERIFY(http->requests.isEmpty());
        QVERIFY(nothingStarted());
    }

    // The updater and the program read the same marker and say the same text.
    void updaterAgreesWithTheProgram()
    {
        // The updater has its own constants for these texts. The wrappers make the comparison one
        // of content, not of pointers.
        QCOMPARE(QLatin1String(kUpdaterPortableMarker), QLatin1String(kPortableMarker));
        QCOMPARE(QLatin1String(kUpdaterPackagedText), QLatin1String(kPackagedUpdateText));
    }

    // Each row serves an installer and a manifest that must not lead to a start.
    void badInstallersAreNeverStarted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        const QString verification = QStringLiteral("The update failed verification and was not started.");
        const QString notNewer = QStringLiteral("Not started: the update is not newer than this build.");
        QTest::newRow("tampered installer") << "tampered" << verification;
        QTest::newRow("no manifest") << "nomanifest" << verification;
        QTest::newRow("manifest of another file") << "otherdigest" << verification;
        QTest::newRow("manifest naming another file") << "othername" << verification;
        QTest::newRow("manifest changed after signing") << "edited" << verification;
        QTest::newRow("manifest signed with another key") << "otherkey" << verification;
        QTest::newRow("manifest without signature") << "unsigned" << verification;
        // This manifest is correctly signed and matches its file, so only the comparison of builds
        // can refuse it. The separate status shows that this check was the one reached.
        QTest::newRow("older build served again") << "older" << notNewer;
        QTest::newRow("the running build again") << "same" << notNewer;
        QTest::newRow("download cut short") << "cut"
                                            << "Error downloading the update";
        QTest::newRow("larger than any installer")
            << "huge" << QStringLiteral("Stopped: the download is larger than any update.");
    }
    void badInstallersAreNeverStarted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        const QByteArray bytes = kind == QLatin1String("huge") ? installer(QByteArray(3 << 20, '#')) : installer();
        // Starts from a valid pair, and each kind then spoils one thing, so a refusal can be
        // traced to one check. The "huge" manifest stays valid, leaving the size as the only
        // reason.
        QByteArray served = bytes, man = manifest(bytes, "vrn");
        qint64 announced = -1;
        // Byte 20 is the first l of "installing" in the first echo line. The script still works
        // after the change, so it would leave its marker if it were started.
        if (kind == QLatin1String("tampered"))
            served[20] = 'X';
        // The signature is valid here, but the digest belongs to an installer with other padding.
        if (kind == QLatin1String("otherdigest"))
            man = manifest(installer("other"), "vrn");
        // Signature and digest both fit; only the signed name differs from the name in the URL.
        if (kind == QLatin1String("othername"))
            man = manifest(bytes, "vrnUpdate");
        // The raised number would still count as newer, so the build check cannot catch it, only
        // the signature.
        if (kind == QLatin1String("edited"))
            man.replace("build=1.0.0.6", "build=1.0.0.9");
        if (kind == QLatin1String("otherkey")) {
            // A second real key pair gives a well-formed signature over an unchanged body, so it
            // fails only against the updater's public key.
            QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0'), sk(crypto_sign_SECRETKEYBYTES, '\0');
            crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()),
                                reinterpret_cast<unsigned char *>(sk.data()));
            const QByteArray body = man.left(man.indexOf("signature="));
            man = body + "signature=" + sign(body, sk).toHex() + "\n";
        }
        if (kind == QLatin1String("unsigned"))
            man = man.left(man.indexOf("signature="));
        if (kind == QLatin1String("older"))
            man = manifest(bytes, "vrn", "1.0.0.4");
        // An equal build is refused as well: the offer must be strictly newer.
        if (kind == QLatin1String("same"))
            man = manifest(bytes, "vrn", kRunning);
        if (kind == QLatin1String("cut")) {
            // The full length is taken before the cut, so the server promises the whole file and
            // sends half of it.
            announced = served.size();
            served.truncate(served.size() / 2);
        }
        serve(QStringLiteral("/f/vrn"), served, 1, announced);
        if (kind != QLatin1String("nomanifest"))
            serve(QStringLiteral("/f/vrn.manifest"), man);
        serve(QStringLiteral("/downloads/latest.php"), "Get\n" + url(QStringLiteral("/f/vrn")).toUtf8() + "\nRun\n");
        auto w = run(QStringLiteral("build=") + QLatin1String(kRunning));
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_Status"))->text(), status);
        QVERIFY(w->isVisible());
        QCOMPARE(WindowFitProblems(w.get(), QStringLiteral("Frm_Updater")), QStringList());  // the status is read whole
        QVERIFY(nothingStarted());
        QVERIFY(!QFile::exists(w->installerPath()));
        // The folder count is taken once the window is destroyed, while the installer file must
        // already be gone with the window still open.
        w.reset();
        QCOMPARE(downloadFolders(), 0);
    }

    void oddRepliesStartNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("startEnabled");
        // Run without a download before it must not fall back on the file that the test leaves
        // under the old name.
        QTest::newRow("Run before Get, old file left")
            << QByteArray("Run\n") << "The update failed verification and was not started." << true;
        QTest::newRow("Get without URL") << QByteArray("Get") << "Error downloading the update" << false;
        // An address that is not a web address ends like a failed download.
        QTest::newRow("Get with a file URL")
            << QByteArray("Get file:///etc/passwd Run") << "Error downloading the update" << false;
        // Unknown words are passed over, so the status stays at the text of the request and the
        // button can be used again.
        QTest::newRow("no known token") << QByteArray("hello world") << "Retrieving Update Information . . ." << true;
        QTest::newRow("wrong encoding") << QByteArray("\xff\xfe\x00G\x00"
                                                      "e\x00t")
                                        << "Retrieving Update Information . . ." << true;
        // A reply of 100 KiB is treated as a failed connection.
        QTest::newRow("huge") << QByteArray(100 * 1024, 'R') << "Error connecting to update site" << false;
    }
    void oddRepliesStartNothing()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, status);
        QFETCH(bool, startEnabled);
        // An older installer left in the temporary folder must never be run.
        QFile old(dir.filePath(QStringLiteral("vrnUpdate")));
        // The old file is a working, executable installer, so running it by mistake would leave
        // the marker that nothingStarted() looks for.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(installer());
        old.close();
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        serve(QStringLiteral("/downloads/latest.php"), reply);
        auto w = run(QStringLiteral("build=1"));
        // Polled because run() may return on the status text before the button has reached its
        // final state.
        QTRY_COMPARE(child<QPushButton>(w.get(), QStringLiteral("Btn_Start"))->isEnabled(), startEnabled);
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("lbl_Status"))->text(), status);
        QVERIFY(nothingStarted());
    }

    void unreachableServer()
    {
        UpdaterSettings s = settings();
        // Nothing listens on this port, so the connection fails without leaving the machine.
        s.server = QStringLiteral("http://127.0.0.1:%1").arg(ClosedLocalPort());
        TFrm_Updater w(QStringLiteral("build=1"), s);
        w.show();
        QTRY_COMPARE(child<QLabel>(&w, QStringLiteral("lbl_Status"))->text(),
                     QStringLiteral("Error connecting to update site"));
        QVERIFY(child<QPlainTextEdit>(&w, QStringLiteral("Memo1"))
                    ->toPlainText()
                    .endsWith(QStringLiteral(" could not get out")));
        QVERIFY(!child<QPushButton>(&w, QStringLiteral("Btn_Start"))->isEnabled());
    }

    void withoutArgumentTheUserStarts()
    {
        serve(QStringLiteral("/downloads/latest.php"), "Latest");
        TFrm_Updater w(QString(), settings());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Dravik Corporation Installer"));
        QCOMPARE(child<QLabel>(&w, QStringLiteral("lbl_Status"))->text(),
                 QStringLiteral("This will download and install the latest Vantorel"));
        QVERIFY(child<QProgressBar>(&w, QStringLiteral("pBar"))->isHidden());
        QTest::qWait(50);
        // Without an argument the window must ask for nothing by itself; the pause before this
        // gives an unwanted request time to arrive.
        QVERIFY(http->requests.isEmpty());
        QTest::mouseClick(child<QPushButton>(&w, QStringLiteral("Btn_Start")), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(&w, QStringLiteral("lbl_Status"))->text(),
                     QStringLiteral("You are running the latest build."));
        // With no running build to report, the request says NEW, a value that RunningBuild() does
        // not take for a build.
        QCOMPARE(http->requests, QStringList{QStringLiteral("/downloads/latest.php?build=NEW")});
    }
};

// The tests show real widgets, so they need a QApplication and a usable Qt platform plugin.
QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"

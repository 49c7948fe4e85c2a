// Feedback by mail to a real SMTP server on 127.0.0.1: the report and its attachments as
// received, the fallback port, failures, and which backup may be attached.
#include "data/DataModuleUnit.h"
#include "service/FeedbackReport.h"
#include "service/FrmFeedbackUnit.h"
#include "app/GlobalsUnit.h"
#include "service/LfbArchive.h"
#include "tests/support/LocalPeers.h"
#include "service/SafetyBackup.h"
#include "tests/support/TestHarness.h"
#include "service/UpdateCheck.h"
#include "tests/support/Widgets.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// Drives the feedback dialog against a local mail server and checks what that server recorded.
// init() builds a fresh database and program folder, writes install.ini and vrn.ini there and
// installs a backup writer, and cleanup() takes these down again. A test that needs other settings
// or another backup writer sets them before it constructs the dialog. send() clicks the button and
// waits for the outcome, after which header(), bodyText() and attachments() take the raw message
// apart.
class TestFeedback : public QObject {
    Q_OBJECT

    std::unique_ptr<DmTest> t;
    // Created anew by init() for each test and each data row, so its messages and commands can be
    // counted from zero.
    std::unique_ptr<LocalSmtpServer> smtp;

    // The test server has no TLS: these settings allow plain mail (no login is sent).
    void settings(int port, int fallback, const QByteArray &extra = "starttls=No\n")
    {
        // WriteOnly truncates, so calling this again inside a test replaces the file that init()
        // wrote. The extra bytes follow timeout_seconds and so still belong to [mail]; they must
        // be whole lines of mail keys. A failed QVERIFY here leaves only this helper, and the
        // calling test runs on.
        QFile f(AppFolder + QStringLiteral("install.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[mail]\nhost=127.0.0.1\nport=%1\nfallback_port=%2\nmailbox=fb@example.org\n"
                               "timeout_seconds=3\n")
                    .arg(port)
                    .arg(fallback)
                    .toUtf8()
                + extra);
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(AppFolder + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A backup writer that writes a small script, as the backup subsystem would.
    void backupWorks()
    {
        // The writer reads AppFolder when it is called, not when it is installed. Its return value
        // tells the caller whether a backup was made; failedBackupAttachesNoStaleArchive() returns
        // false instead.
        setSafetyBackupWriter([this] {
            writeFile(QStringLiteral("newbackup.sql"), "INSERT INTO people\r\n");
            return true;
        });
    }
    // Sends and waits for the outcome.
    static bool send(TFrmFeedback &d)
    {
        // The spy has to exist before the click. wait() counts only signals that arrive after it
        // is entered, so this relies on the outcome coming through the event loop. The result is
        // false both for a reported failure and for no signal within 20 seconds, which is why
        // serverFailures() also checks the status label.
        QSignalSpy spy(&d, &TFrmFeedback::sendFinished);
        QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_finished")), Qt::LeftButton);
        return spy.wait(20000) && spy.first().first().toBool();
    }
    // The message's parts: [0] headers + text, then one per attachment (name -> bytes).
    static QByteArray header(const QByteArray &msg, const QByteArray &name)
    {
        // Only the part before the first blank line is searched, so headers of the inner parts are
        // not found. Splitting at the line feed leaves a carriage return that trimmed() removes.
        // The match is case-sensitive, and of a folded header only the first line comes back.
        for (const QByteArray &line : msg.left(msg.indexOf("\r\n\r\n")).split('\n')) {
            if (line.startsWith(name + ": "))
                return line.mid(name.size() + 2).trimmed();
        }
        return QByteArray();
    }
    static QMap<QString, QByteArray> attachments(const QByteArray &msg)
    {
        // A small state machine over the lines: a filename starts an attachment, the next blank
        // line starts its data, and a boundary line ends it. Parts without a filename are passed
        // over because name stays empty. QMap sorts by name, so keys() is alphabetical whatever
        // the order in the mail.
        QMap<QString, QByteArray> files;
        const QList<QByteArray> parts = msg.split('\n');
        QString name;
        bool inBody = false;
        QByteArray data;
        for (const QByteArray &raw : parts) {
            const QByteArray line = raw.trimmed();
            const qsizetype at = line.indexOf("filename=\"");
            if (at >= 0) {
                // Skips the ten characters of filename=" and drops the closing quote, so the name
                // must end the line: filename="vrn.ini" gives vrn.ini.
                name = QString::fromUtf8(line.mid(at + 10).chopped(1));
                inBody = false;
                data.clear();
                continue;
            }
            if (!name.isEmpty() && !inBody && line.isEmpty()) {
                inBody = true;
                continue;
            }
            if (inBody) {
                // Standard Base64 has no hyphen, so a line starting with two of them can only be a
                // boundary. An attachment is stored only here; one that is cut off before its
                // boundary does not appear in the result.
                if (line.startsWith("--")) {
                    files.insert(name, QByteArray::fromBase64(data));
                    name.clear();
                    inBody = false;
                } else {
                    // The lines are joined without their breaks and decoded in one go at the
                    // boundary.
                    data += line;
                }
            }
        }
        return files;
    }
    static QString bodyText(const QByteArray &msg)
    {
        // The text part is quoted-printable; undo soft breaks and escapes.
        const qsizetype start = msg.indexOf("quoted-printable");
        // Starts at the encoding header of the text part and goes to the blank line after it; the
        // 4 skips the two line breaks themselves.
        QByteArray qp = msg.mid(msg.indexOf("\r\n\r\n", start) + 4);
        const QByteArray type = header(msg, "Content-Type");
        // Takes all that follows boundary= on the header's first line, so the boundary has to be
        // unquoted and the last parameter there.
        const QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
        qp = qp.left(qp.indexOf("\r\n--" + boundary));
        // Soft breaks must go before the escapes are decoded, or the loop below would take the
        // line break after the equals sign for two hex digits.
        qp.replace("=\r\n", "");
        QByteArray out;
        for (qsizetype i = 0; i < qp.size(); ++i) {
            if (qp[i] == '=' && i + 2 < qp.size()) {
                // Each escape yields one byte: =C3=A9 becomes C3 and A9. Adding 2 here and 1 in
                // the loop header steps over all three characters.
                out += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else {
                out += qp[i];
            }
        }
        // Decoded as a whole, because a character such as é is spread over two escapes.
        return QString::fromUtf8(out);
    }

private Q_SLOTS:
    void init()
    {
        // The order matters: AppFolder must point to the new folder before settings() and
        // writeFile() use it, and the mail server must be up before its port can go into
        // install.ini.
        t = std::make_unique<DmTest>();
        AppFolder = t->program.folder();
        FileVersion = QStringLiteral("2.1.0.102");
        ProductVersion = QStringLiteral("2.1");
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, home_email) VALUES (1, 'Ann', 'Smith', 'ann@example.org');"
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (2, 'Bob', 'Adams')"));
        smtp = std::make_unique<LocalSmtpServer>();
        // The fallback port is closed, so mail that arrives in a test with these settings came
        // through the main port.
        settings(smtp->port(), ClosedLocalPort());
        writeFile(QStringLiteral("vrn.ini"), "[Preferences]\nUseInvoices=Yes\n");
        backupWorks();
        // With true the dialog opens with an empty status line; with false it asks the user to
        // connect first.
        ConnectionConfirmed = true;
    }
    void cleanup()
    {
        // The writer is global and its callback holds this fixture, so it is cleared before the
        // parts of the fixture are destroyed.
        setSafetyBackupWriter({});
        smtp.reset();
        t.reset();
    }

    void reportReachesTheMailbox()
    {
        TFrmFeedback d(t->dm);
        d.show();
        QCOMPARE(child<QLabel>(&d, QStringLiteral("lbl_status"))->text(), QString());
        // Text that is easily damaged in transport: quotes, an empty line, a leading dot, which
        // SMTP has to double on the wire, and a character outside ASCII.
        const QString comments = QStringLiteral("First line, with \"quotes\"\n\n.a dot line\nlast: é");
        child<QPlainTextEdit>(&d, QStringLiteral("Memo1"))->setPlainText(comments);
        QVERIFY(send(d));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(smtp->messages.size(), 1);
        const QByteArray msg = smtp->messages.first();
        // The number in front of the subject is the port the mail went through; fallbackPort()
        // checks the same for the second port.
        QCOMPARE(header(msg, "Subject"), QStringLiteral("%1 Feedback from Smith, Ann").arg(smtp->port()).toUtf8());
        QCOMPARE(header(msg, "X-Mailer"), QByteArray("Mailer"));
        QVERIFY(smtp->commands.contains(QStringLiteral("MAIL FROM:<fb@example.org>")));
        QVERIFY(smtp->commands.contains(QStringLiteral("RCPT TO:<fb@example.org>")));

        const QStringList lines = bodyText(msg).split(QStringLiteral("\r\n"));
        // The comments make four lines, the second one empty, so the report proper starts at index
        // 4.
        QCOMPARE(lines.mid(0, 4), comments.split(QLatin1Char('\n')));
        const QStringList expected = {QStringLiteral("------ VRN Information -----------------"),
                                      QStringLiteral("VRN 2.1 Build: 2.1.0.102"),
                                      QStringLiteral("Running from: ") + AppFolder,
                                      QStringLiteral("Total Contacts: 2"),
                                      QStringLiteral("Email: ann@example.org"),
                                      QStringLiteral("Backup: attached"),
                                      QStringLiteral("------ Database Information -----------------")};
        QCOMPARE(lines.mid(4, expected.size()), expected);
        QVERIFY(lines.contains(QStringLiteral("update       -- File Not Found")));
        QVERIFY(lines.contains(QStringLiteral("------ Printer Information -----------------")));
        // The amount depends on the machine, so only the form of the line is checked.
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
            return l.startsWith(QStringLiteral("RAM Total: ")) && l.endsWith(QStringLiteral(" KB"));
        }));

        const QMap<QString, QByteArray> files = attachments(msg);
        QCOMPARE(files.keys(), (QStringList{QStringLiteral("backup.lfb"), QStringLiteral("vrn.ini")}));
        QCOMPARE(files.value(QStringLiteral("vrn.ini")), QByteArray("[Preferences]\nUseInvoices=Yes\n"));
        // The attachment is compared with the archive in the program folder, so that file must
        // still be there after sending.
        QFile lfbFile(AppFolder + QStringLiteral("backup.lfb"));
        QVERIFY(lfbFile.open(QIODevice::ReadOnly));
        QCOMPARE(files.value(QStringLiteral("backup.lfb")), lfbFile.readAll());
    }

    void fallbackPort()
    {
        // The ports of init() swapped: the first attempt meets a closed port and only the second
        // can succeed.
        settings(ClosedLocalPort(), smtp->port());
        TFrmFeedback d(t->dm);
        d.show();
        QVERIFY(send(d));
        QCOMPARE(smtp->messages.size(), 1);
        QVERIFY(
            header(smtp->messages.first(), "Subject").startsWith(QByteArray::number(smtp->port()) + " Feedback from "));
    }

    void serverFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("error after the message") << int(LocalSmtpServer::ErrorAfterData);
        QTest::newRow("drops the connection") << int(LocalSmtpServer::DropAfterMailFrom);
        // The -1 is no fault of the server; it makes the test use closed ports only.
        QTest::newRow("no server") << -1;
    }
    void serverFailures()
    {
        QFETCH(int, fault);
        if (fault < 0)
            settings(ClosedLocalPort(), ClosedLocalPort());
        else
            settings(smtp->port(), smtp->port());
        // qMax turns -1 into 0 to keep the cast in range. In that row the settings name closed
        // ports, so this server is not contacted.
        smtp->fault = LocalSmtpServer::Fault(qMax(0, fault));
        TFrmFeedback d(t->dm);
        d.show();
        QVERIFY(!send(d));
        // After a failure the dialog stays open with its button enabled, so the user can try again
        // or copy the address from the message.
        QVERIFY(d.isVisible());
        QVERIFY(child<QPushButton>(&d, QStringLiteral("bb_finished"))->isEnabled());
        QCOMPARE(child<QLabel>(&d, QStringLiteral("lbl_status"))->text(),
                 QStringLiteral("Error sending feedback\nPlease send feedback via email to\nfb@example.org"));
        QVERIFY(child<QLabel>(&d, QStringLiteral("lbl_status"))->styleSheet().contains(QStringLiteral("red")));
        // init() set this to true, so the failed sending itself must have cleared it.
        QVERIFY(!ConnectionConfirmed);
        QVERIFY(smtp->messages.isEmpty());
        // Both ports were tried.
        if (fault >= 0)
            QCOMPARE(smtp->commands.count(QStringLiteral("MAIL FROM:<fb@example.org>")), 2);
    }

    // A login never goes out without TLS, and TLS is required unless the installation
    // explicitly allows plain mail; the server here offers STARTTLS and a login, and
    // refuses STARTTLS when it is asked.
    void loginOnlyOverTls_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("sent");
        // These lines take the place of the default starttls=No in settings(), so a row without a
        // starttls key tests what applies when the key is absent.
        const QByteArray login = "user=seller\npassword=Pw-0f-Seller\n";
        QTest::newRow("login, TLS by default") << login << false;
        // Allowing plain mail does not help once a login is configured: STARTTLS is still asked
        // for, refused, and nothing is sent.
        QTest::newRow("login, plain allowed") << QByteArray(login + "starttls=No\n") << false;
        QTest::newRow("login, TLS required") << QByteArray(login + "starttls=Yes\n") << false;
        QTest::newRow("no login, TLS by default") << QByteArray() << false;
        QTest::newRow("no login, plain allowed") << QByteArray("starttls=no\n") << true;
    }
    void loginOnlyOverTls()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, sent);
        smtp->offersLogin = true;
        settings(smtp->port(), smtp->port(), extra);
        TFrmFeedback d(t->dm);
        d.show();
        QCOMPARE(send(d), sent);
        QCOMPARE(smtp->messages.size(), sent ? 1 : 0);
        // Compares two conditions: STARTTLS is absent exactly when the mail is expected to go out.
        // In the plain row the client does not ask for it, and in the other four it asks and gives
        // up.
        QCOMPARE(smtp->commands.filter(QStringLiteral("STARTTLS")).isEmpty(), sent);
        QVERIFY(smtp->commands.filter(QStringLiteral("AUTH")).isEmpty());
        QCOMPARE(smtp->commands.filter(QStringLiteral("MAIL FROM")).isEmpty(), !sent);
        QVERIFY(!child<QLabel>(&d, QStringLiteral("lbl_status"))->text().contains(QStringLiteral("Pw-0f-Seller")));
    }

    void failedBackupAttachesNoStaleArchive()
    {
        // An archive from an earlier run lies ready. As the writer reports failure, it must not be
        // attached as if it were current.
        writeFile(QStringLiteral("backup.lfb"), "an old archive");
        setSafetyBackupWriter([] { return false; });
        // Only brings up the hint checked below; sending still works.
        ConnectionConfirmed = false;
        TFrmFeedback d(t->dm);
        d.show();
        QCOMPARE(child<QLabel>(&d, QStringLiteral("lbl_status"))->text(),
                 QStringLiteral("Please connect to the internet before submitting"));
        QVERIFY(send(d));
        const QByteArray msg = smtp->messages.value(0);
        QCOMPARE(attachments(msg).keys(), QStringList{QStringLiteral("vrn.ini")});
        QVERIFY(bodyText(msg).contains(
            QStringLiteral("Backup: the backup of the database could not be made; none is attached")));
    }

    void untickedFilesStayHome()
    {
        TFrmFeedback d(t->dm);
        d.show();
        QCOMPARE(child<QListWidget>(&d, QStringLiteral("lst_attachments"))->count(), 2);
        // Only the start is compared, as the entry may show more than the file name.
        QVERIFY(child<QListWidget>(&d, QStringLiteral("lst_attachments"))
                    ->item(0)
                    ->text()
                    .startsWith(QStringLiteral("backup.lfb")));
        QCOMPARE(child<QListWidget>(&d, QStringLiteral("lst_attachments"))->item(0)->checkState(), Qt::Checked);
        for (int i = 0; i < 2; ++i)
            child<QListWidget>(&d, QStringLiteral("lst_attachments"))->item(i)->setCheckState(Qt::Unchecked);
        QVERIFY(send(d));
        const QByteArray msg = smtp->messages.value(0);
        QVERIFY(attachments(msg).isEmpty());
        // Searches the raw message too, since attachments() does not report a part that has no
        // closing boundary.
        QVERIFY(!msg.contains("filename="));
        QVERIFY(bodyText(msg).contains(QStringLiteral("Backup: not attached (left out by the user)")));
    }

    void amountsAndPrinters()
    {
        QCOMPARE(FormatAmount(0, "MB"), QStringLiteral("0 MB"));
        QCOMPARE(FormatAmount(999, "KB"), QStringLiteral("999 KB"));
        QCOMPARE(FormatAmount(1234567, "KB"), QStringLiteral("1,234,567 KB"));
        // Larger than 32 bits can hold, so the amount has to be carried in a 64-bit type.
        QCOMPARE(FormatAmount(123456789012LL, "MB"), QStringLiteral("123,456,789,012 MB"));
        // The default printer is found by its name, and numbering starts at 1.
        QCOMPARE(PrinterInformationLines({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B")),
                 (QStringList{QStringLiteral("2 Printers Installed"), QStringLiteral("Printer 1: A"),
                              QStringLiteral("Printer 2: B (DEFAULT)")}));
        QCOMPARE(PrinterInformationLines({}, QString()), QStringList{QStringLiteral("0 Printers Installed")});
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"

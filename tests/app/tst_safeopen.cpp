// What may be handed to the desktop: a note's attachment only when it is a document (no
// program, script or desktop entry, whatever its name claims), and the web site only as an
// http or https address.
#include "app/SafeOpen.h"
#include "app/UserInteraction.h"
#include "tests/support/NameSwapper.h"
#include "tests/support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A desktop that opens what it is told to, or finds no program for it.
class DesktopUi : public UserInteraction {
public:
    bool hasProgram = true;
    QStringList messages;
    QList<QUrl> opened;
    void message(const QString &text) override { messages << text; }
    void error(const QString &text) override { messages << text; }
    Answer confirm(const QString &) override { return No; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void beep() override {}
    bool openUrl(const QUrl &url) override
    {
        if (hasProgram)
            opened << url;
        return hasProgram;
    }
};

// What one open request did on a desktop that has, or lacks, a program for it.
struct Outcome {
    bool opened = false;
    QStringList messages;
    int handed = 0;
};
Outcome onDesktop(bool hasProgram, const std::function<bool()> &open)
{
    auto owned = std::make_unique<DesktopUi>();
    DesktopUi *desktop = owned.get();
    desktop->hasProgram = hasProgram;
    auto previous = setUi(std::move(owned));
    Outcome outcome;
    outcome.opened = open();
    outcome.messages = desktop->messages;
    outcome.handed = desktop->opened.size();
    setUi(std::move(previous));
    return outcome;
}

}  // namespace

// Another user who owns the folder of a name: the moment the file it names is opened (by
// the check), the name is laid anew as a link to a program.
class Retargeter {
public:
    Retargeter(const QString &watched, const QString &name, const QString &program)
        : m_name(QFile::encodeName(name)), m_program(QFile::encodeName(program)),
          m_events(watched, IN_OPEN,
                   [this](const char *) { return m_once.exchange(true) ? false : LayLink(m_name, m_program); })
    {}
    bool done() const { return m_events.done() > 0; }

private:
    QByteArray m_name, m_program;
    std::atomic<bool> m_once{false};
    FileEvents m_events;  // last: its thread uses the members above
};

class TestSafeOpen : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString make(const QString &name, const QByteArray &bytes, bool executable = false)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        f.close();
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        f.setPermissions(p);
        return path;
    }

private Q_SLOTS:
    void attachments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("refused");
        const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n";
        QTest::newRow("PDF document") << "Quote Smith.pdf" << pdf << false << false;
        QTest::newRow("text document") << "notes.txt" << QByteArray("call back on Monday\n") << false << false;
        QTest::newRow("document without suffix") << "letter" << QByteArray("Dear Ann,\n") << false << false;
        QTest::newRow("executable bit") << "report.pdf" << pdf << true << true;
        QTest::newRow("shell script by name") << "setup.sh" << QByteArray("rm -rf ~\n") << false << true;
        QTest::newRow("script by its first line") << "invoice.txt" << QByteArray("#!/bin/sh\nid\n") << false << true;
        QTest::newRow("program by its content") << "photo.jpg"
                                                << QByteArray("\x7f"
                                                              "ELF\x02\x01\x01",
                                                              7)
                                                << false << true;
        QTest::newRow("desktop entry") << "Price list.desktop"
                                       << QByteArray("[Desktop Entry]\nType=Application\nExec=sh -c id\n") << false
                                       << true;
        QTest::newRow("desktop entry, other case") << "x.DESKTOP" << QByteArray("[Desktop Entry]\n") << false << true;
        QTest::newRow("Python script") << "tool.py" << QByteArray("import os\n") << false << true;
        QTest::newRow("Windows program") << "setup.exe" << QByteArray("MZ") << false << true;
    }
    void attachments()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QFETCH(bool, refused);
        const QString path = make(name, bytes, executable);
        QVERIFY(!path.isEmpty());
        const QString refusal = AttachmentRefusal(path);
        QCOMPARE(!refusal.isEmpty(), refused);
        if (refused)
            QVERIFY(refusal.endsWith(QStringLiteral("\r\n") + path));  // the full path is shown
        QFile::remove(path);
    }

    // What the user is told when View does not open an attachment.
    void attachmentViewAnswered_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("hasProgram");
        QTest::addColumn<QString>("message");  // %1: the path
        QTest::newRow("opened") << true << true << QString();
        QTest::newRow("no program for it") << true << false << "No program was found to open this attachment:\r\n%1";
        QTest::newRow("missing") << false << true << "The selected attachment cannot be found.";
    }
    void attachmentViewAnswered()
    {
        QFETCH(bool, exists);
        QFETCH(bool, hasProgram);
        QFETCH(QString, message);
        const QString path = exists ? make(QStringLiteral("Quote.odt"), "PK\x03\x04") : dir.filePath("gone.odt");
        const Outcome outcome = onDesktop(hasProgram, [&path] { return OpenAttachment(path); });
        QCOMPARE(outcome.opened, message.isEmpty());
        QCOMPARE(outcome.messages, message.isEmpty() ? QStringList() : QStringList{message.arg(path)});
        QCOMPARE(outcome.handed, message.isEmpty() ? 1 : 0);
    }

    // What the user is told when a web address (Help > Support, the About box's link) is
    // not opened.
    void webAddressOpenAnswered_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("hasProgram");
        QTest::addColumn<QString>("message");  // %1: the address
        const QString site = QStringLiteral("https://www.vantorel.com/support/email.php");
        QTest::newRow("opened") << site << true << QString();
        QTest::newRow("no browser") << site << false << "No web browser was found to open this address:\r\n%1";
        QTest::newRow("not a web address")
            << "file:///usr/bin/xterm" << true << "This is not a web address, so it was not opened:\r\n%1";
    }
    void webAddressOpenAnswered()
    {
        QFETCH(QString, address);
        QFETCH(bool, hasProgram);
        QFETCH(QString, message);
        const Outcome outcome = onDesktop(hasProgram, [&address] { return OpenWebAddress(address); });
        QCOMPARE(outcome.opened, message.isEmpty());
        QCOMPARE(outcome.messages, message.isEmpty() ? QStringList() : QStringList{message.arg(address)});
        QCOMPARE(outcome.handed, message.isEmpty() ? 1 : 0);
    }

    // A harmless name that links to a program is judged by the program.
    void linkToAProgram()
    {
        const QString target = make(QStringLiteral("run-me"), "echo hi\n", true);
        const QString link = dir.filePath(QStringLiteral("Brochure.pdf"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(!AttachmentRefusal(link).isEmpty());
    }

    // What was checked is what opens: a name swapped for a link to a program the moment its
    // document is read never leads the desktop to the program. A link is resolved once and
    // the document it names opens; a document in a folder others can write is refused.
    void checkedFileIsWhatOpens_data()
    {
        QTest::addColumn<bool>("sharedLink");
        QTest::addColumn<bool>("sharedDocument");
        QTest::newRow("link in a folder others can write") << true << false;
        QTest::newRow("link in a folder of the user's own") << false << false;
        QTest::newRow("document in a folder others can write") << false << true;
    }
    void checkedFileIsWhatOpens()
    {
        QFETCH(bool, sharedLink);
        QFETCH(bool, sharedDocument);
        TestProgram program(false);
        RecordingUi &ui = program.ui();
        const QString tool = make(QStringLiteral("tool"), "#!/bin/sh\nid\n", true);
        QTemporaryDir other;
        if (sharedLink || sharedDocument)
            QVERIFY(QFile::setPermissions(other.path(), QFileDevice::Permissions(0x7777)));
        QString document = make(QStringLiteral("Brochure-1.pdf"), "%PDF-1.4\n%%EOF\n");
        QString opened = other.filePath(QStringLiteral("Brochure.pdf"));  // what the note names
        if (sharedDocument) {
            QVERIFY(QFile::rename(document, opened));
            document = opened;
        } else {
            QVERIFY(QFile::link(document, opened));
        }
        const QString resolved = QFileInfo(document).canonicalFilePath();
        {
            Retargeter swap(document, opened, tool);
            OpenAttachment(opened);
            if (!ui.opened.isEmpty())
                QTRY_VERIFY(swap.done());  // the name is swapped by the time the desktop looks
        }
        for (const QUrl &url : std::as_const(ui.opened))
            QVERIFY2(QFileInfo(url.toLocalFile()).canonicalFilePath() != QFileInfo(tool).canonicalFilePath(),
                     qPrintable(url.toString()));
        if (sharedDocument) {
            QCOMPARE(ui.opened.size(), 0);
            QCOMPARE(ui.messages.size(), 1);
            QVERIFY2(ui.messages[0].contains(QStringLiteral("another user can change it")), qPrintable(ui.messages[0]));
            QVERIFY(ui.messages[0].endsWith(opened));
        } else {
            QCOMPARE(ui.opened, QList<QUrl>{QUrl::fromLocalFile(resolved)});
        }
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://www.vantorel.com/support/email.php" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
        QTest::newRow("local file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("plain path") << "/home/ann/run.sh" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("other scheme") << "smb://server/share/x.desktop" << false;
        QTest::newRow("no host") << "http:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QCOMPARE(IsWebAddress(QUrl(address)), web);
    }
};

QTEST_MAIN(TestSafeOpen)
#include "tst_safeopen.moc"

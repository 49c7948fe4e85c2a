/*
 * Gives a test a throwaway program folder with its own databases, and scripted answers where the
 * program would ask a user. TestProgram's constructor builds the folder, then puts its recorder
 * and a fixed time into the process-wide services; its destructor puts the previous user interface
 * back. openDm() connects a data module to that folder and publishes it through the global dm,
 * which DmTest has done at construction. These services are shared by the whole process, so a
 * second TestProgram made while one is alive replaces the first one's recorder and clock.
 */
#include "tests/support/TestHarness.h"

#include "app/Clock.h"
#include "app/DataLocations.h"
#include "data/DataModuleUnit.h"
#include "data/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <stdexcept>

void RecordingUi::message(const QString &text)
{
    messages.append(text);
    if (whileTelling)
        whileTelling(text);
}

void RecordingUi::error(const QString &text)
{
    messages.append(text);
    if (whileTelling)
        whileTelling(text);
}

UserInteraction::Answer RecordingUi::confirm(const QString &text)
{
    // The question is recorded and the callback run before an answer is taken, so whileAsking can
    // still queue the answer to the very question it is given.
    confirms.append(text);
    if (whileAsking)
        whileAsking(text);
    return answers.isEmpty() ? Cancel : answers.takeFirst();
}

UserInteraction::Answer RecordingUi::confirmDestructive(const QString &text)
{
    destructive.append(text);
    return confirm(text);
}

UserInteraction::Answer RecordingUi::confirmYesNo(const QString &text)
{
    yesNo.append(text);
    return confirm(text) == Yes ? Yes : No;
}

QString RecordingUi::openFileName(const QString &, const QString &, const QString &)
{
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString RecordingUi::saveFileName(const QString &, const QString &, const QString &defaultName)
{
    fileDefaults.append(defaultName);
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

void RecordingUi::beep() { ++beeps; }

bool RecordingUi::choosePrinter(QPrinter &printer, int pageCount)
{
    // The page count is noted even when the dialog is then cancelled. An empty string queued in
    // printFiles cancels one dialog, and a cancelled dialog leaves pageRanges untouched for the
    // next.
    printPageCounts.append(pageCount);
    const QString file = printFiles.isEmpty() ? QString() : printFiles.takeFirst();
    if (file.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    if (!pageRanges.isEmpty()) {
        const auto range = pageRanges.takeFirst();
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(range.first, range.second);
    }
    return true;
}

QString PdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool RecordingUi::previewPrint(QPrinter &printer, const std::function<void(QPrinter *)> &paint)
{
    ++previews;
    return UserInteraction::previewPrint(printer, paint);
}

bool RecordingUi::openUrl(const QUrl &url)
{
    opened.append(url);
    return true;
}

QStringList SqlRows(const Connection &conn, const QString &sql)
{
    QStringList out;
    QSqlQuery q = conn.run(sql);
    const int n = q.record().count();
    while (q.next()) {
        QStringList cols;
        // A NULL turns into an empty text here: a row of 1, NULL and x reads "1||x", just like one
        // with an empty string in the middle.
        for (int i = 0; i < n; ++i)
            cols << q.value(i).toString();
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

namespace {

QString readResource(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing resource " + name.toStdString());
    return QString::fromUtf8(f.readAll());
}

// Builds the database under a temporary name and renames it into place, like the
// installation script does, through the program's own script runner.
void createDatabase(const QString &path, const QStringList &scripts)
{
    if (QFileInfo::exists(path))
        return;
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        // The file is created empty first so that it is owner-only before data goes in; the block
        // closes it before the connection opens it.
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create " + tmp.toStdString());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    try {
        Connection conn;
        conn.open(tmp);
        Query q(conn);
        QString script;
        // The newline keeps a file whose last line is unterminated, such as a comment, from
        // running into the first statement of the next.
        for (const QString &s : scripts)
            script += readResource(s) + QLatin1Char('\n');
        q.executeScript(script);
    } catch (const DbError &e) {
        QFile::remove(tmp);
        throw std::runtime_error("cannot build " + path.toStdString() + ": " + e.text().toStdString());
    }
    // The final name appears only after the whole script has run, which is why the existence check
    // at the top can stand for "already built".
    if (!QFile::rename(tmp, path))
        throw std::runtime_error("cannot rename " + tmp.toStdString());
}

// The knowledge base is the same for every test program of a run: it is built once and
// copied into each program folder.
void createKnowledgeBase(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    static QTemporaryDir cache;
    if (!cache.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString built = cache.filePath(QStringLiteral("mentor.add"));
    // From the second call on, the cached file exists and this returns at once, leaving just the
    // copy below to be made.
    createDatabase(built, {QStringLiteral(":/sql/mentor_schema.sql"), QStringLiteral(":/sql/mentor_content.sql")});
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QFile::copy(built, tmp))
        throw std::runtime_error("cannot create " + tmp.toStdString());
    QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
    if (!QFile::rename(tmp, path))
        throw std::runtime_error("cannot rename " + tmp.toStdString());
}

}  // namespace

void CreateProgramDatabases(const QString &folder)
{
    const QString data = QDir(folder).filePath(QStringLiteral("data"));
    if (!QDir().mkpath(data))
        throw std::runtime_error("cannot create " + data.toStdString());
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The tables, then the trigger families in file-name order (as scripts/make-db.sh applies
    // them), then the rows that come with a new database.
    QStringList scripts{QStringLiteral(":/sql/schema.sql")};
    const QDir triggers(QStringLiteral(":/sql/triggers"));
    for (const QString &file : triggers.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        scripts.append(triggers.filePath(file));
    scripts << QStringLiteral(":/sql/plans.sql") << QStringLiteral(":/sql/seed.sql")
            << QStringLiteral(":/sql/plan_presets.sql");
    createDatabase(data + QStringLiteral("/five.add"), scripts);
    createKnowledgeBase(data + QStringLiteral("/mentor.add"));
}

TestProgram::TestProgram(bool withDatabase, const QDateTime &now)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    if (withDatabase)
        CreateProgramDatabases(folder());
    // Every network peer of the installation points at a closed loopback port, so no test
    // (nor the real program a test starts in this folder) ever reaches for an outside host.
    // Tests that talk to a peer write their own settings over these.
    // A program folder of the tests is a portable one: its data stays in it.
    QFile marker(folder() + QLatin1String(kPortableMarker));
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the portable marker");
    marker.close();
    QFile settings(folder() + QStringLiteral("install.ini"));
    if (!settings.open(QIODevice::WriteOnly)
        || settings.write("[update]\nserver=http://127.0.0.1:9\n"
                          "[web]\nsite=http://127.0.0.1:9\n"
                          "[mail]\nhost=127.0.0.1\nport=9\nfallback_port=9\n")
               < 0)
        throw std::runtime_error("cannot write install.ini");
    settings.close();
    auto ui = std::make_unique<RecordingUi>();
    // Ownership goes to setUi() below, so a plain pointer is kept for ui(). The shared services
    // are changed after the steps that throw here, because a constructor that fails runs no
    // destructor to restore them.
    m_ui = ui.get();
    m_previousUi = setUi(std::move(ui));
    Clock::setNow(now);
}

TestProgram::~TestProgram()
{
    // The global is cleared before the module goes, and only if it still points at this one, so
    // another program's module is not unhooked.
    if (dm == m_dm.get())
        dm = nullptr;
    m_dm.reset();
    setUi(std::move(m_previousUi));
    Clock::setNow(QDateTime());
}

QString TestProgram::folder() const { return m_dir.path() + QLatin1Char('/'); }

QString TestProgram::databasePath() const { return folder() + QStringLiteral("data/five.add"); }

Tdm &TestProgram::openDm()
{
    if (dm == m_dm.get())
        dm = nullptr;
    // The old module goes before the new one is made, so the two are not open on the same file
    // together. dm is set last, so a module that throws while connecting or opening is not
    // published.
    m_dm.reset();
    m_dm = std::make_unique<Tdm>();
    m_dm->Connect(databasePath());
    m_dm->OpenTables();
    dm = m_dm.get();
    return *m_dm;
}

// program is declared before dm in the class, so it is built first and this call is valid. The
// reference is bound once: calling program.openDm() later destroys the module it refers to.
DmTest::DmTest() : dm(program.openDm()) {}

void DmTest::exec(const QString &script) { Query(dm.AdsConnection1).executeScript(script); }

QStringList DmTest::rows(const QString &sql) { return SqlRows(dm.AdsConnection1, sql); }

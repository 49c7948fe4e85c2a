/*
 * Writes a timestamped backup script, proves it by restoring it into a temporary database with the
 * same schema, and only then deletes older backups. The file names carry the order: sorting and
 * deletion go by the stamp and number in the name, not by file times. A failure removes the new
 * file and leaves its reason in a text file beside the backups, which TakeAutoBackupFailure later
 * hands out and deletes.
 */
#include "backup/AutoBackup.h"

#include "backup/BackupScript.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "data/Engine.h"
#include "app/SafeFile.h"
#include "app/Trace.h"
#include "backup/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The name does not match kPattern, so the failure note is neither listed nor deleted as a backup.
const QString kFailureFile = QStringLiteral("last-failure.txt");
const QString kPattern = QStringLiteral("vrn-*.vrn");

// An empty database with the tables, indexes and schema version of db, in folder.
QString makeScratchDatabase(Tdm &db, const QString &folder)
{
    const QString path = folder + QStringLiteral("/check.add");
    {
        // SQLite accepts a file of zero length as an empty database. The block closes the file
        // before the connection opens it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw DbError(path + QStringLiteral(": ") + f.errorString());
    }
    QStringList statements;
    {
        // Indexes that SQLite makes for constraints have no SQL text, and names starting with
        // sqlite_ are reserved for its own tables, so both are left out. Tables come first because
        // indexes, views and triggers refer to them; rowid keeps the stored order within each
        // group.
        QSqlQuery q = db.AdsConnection1.run(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END, rowid"));
        while (q.next())
            statements << q.value(0).toString();
    }
    const int version = db.AdsConnection1.schemaVersion();
    Connection scratch;
    scratch.open(path);
    {
        TransactionGuard guard(scratch);
        for (const QString &s : std::as_const(statements))
            scratch.run(s);  // the database's own definitions
        guard.commit();
    }
    scratch.run(QStringLiteral("PRAGMA user_version = %1").arg(version));
    scratch.close();
    return path;
}

// When the note cannot be written, for instance because the folder could not be created, the trace
// is the only record.
void recordFailure(const QString &folder, const QString &text)
{
    TraceFlow(QStringLiteral("automatic backup failed: ") + text);
    AtomicFile f(folder + kFailureFile);
    if (f.open()) {
        f.device().write(text.toUtf8());
        f.commit();
    }
}

}  // namespace

QStringList AutoBackupsNewestFirst(const QString &programFolder)
{
    // "vrn-yyyyMMdd-HHmmss.vrn", and "vrn-yyyyMMdd-HHmmss-N.vrn" for the N-th of one second.
    static const QRegularExpression name(QStringLiteral("^vrn-(\\d{8}-\\d{6})(?:-(\\d{1,9}))?\\.vrn$"));
    struct Entry {
        QString file;
        QString stamp;  // fixed width: its text order is the order in time
        int number;
    };
    QVector<Entry> entries;
    for (const QString &file : QDir(AutoBackupFolder(programFolder)).entryList({kPattern}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        // A name without a number counts as 1, below "-2" of the same second. Nine digits at most
        // always fit an int.
        if (m.hasMatch())
            entries.append({file, m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
    }
    // The number is compared as a number, so "-10" counts as newer than "-9", which text order
    // would reverse.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    QStringList out;
    for (const Entry &e : std::as_const(entries))
        out << e.file;
    return out;
}

// The parts are simply joined, so programFolder must end with '/': "/opt/app/" gives
// "/opt/app/backups/auto/".
QString AutoBackupFolder(const QString &programFolder) { return programFolder + QStringLiteral("backups/auto/"); }

bool HasAutoBackups(const QString &programFolder)
{
    // A folder that does not exist lists no files and so gives false.
    return !QDir(AutoBackupFolder(programFolder)).entryList({kPattern}, QDir::Files).isEmpty();
}

AutoBackupResult WriteAutoBackup(Tdm &db, const QString &programFolder, int keep)
{
    AutoBackupResult result;
    const QString folder = AutoBackupFolder(programFolder);
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("The folder %1 could not be created.").arg(folder);
        recordFailure(folder, result.error);
        return result;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QStringLiteral("vrn-") + stamp + QStringLiteral(".vrn");
    // A second backup within the same second gets "-2", the next "-3", so an existing backup is
    // not overwritten.
    for (int n = 2; QFile::exists(folder + name); ++n)
        name = QStringLiteral("vrn-%1-%2.vrn").arg(stamp).arg(n);
    result.file = folder + name;

    RemoveBackupLeftovers(programFolder);
    const BackupResult written = WriteBackupScript(db, programFolder + QStringLiteral("backups/"), folder, name);
    if (!written.ok) {
        result.error = written.error;
    } else if (written.rows > 0) {
        // Read it back into a scratch database: every row must go in.
        try {
            // Declared before the database object, so it is destroyed after it: the folder is
            // removed only once check is gone.
            QTemporaryDir scratchDir(ScratchFolderTemplate(QDir::tempPath()));
            if (!scratchDir.isValid())
                throw DbError(QStringLiteral("No temporary folder for checking the backup."));
            MarkScratchFolder(scratchDir.path());  // a later run knows it for a leftover once we are gone
            const QString path = makeScratchDatabase(db, scratchDir.path());
            Tdm check;
            check.Connect(path);
            // A throwaway database: no need to wait for the disk.
            check.AdsConnection1.run(QStringLiteral("PRAGMA synchronous = OFF"));
            check.AdsConnection1.run(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            const RestoreResult r = RunBackupScript(check, result.file);
            // Success alone is not enough; the counts must agree as well. With 120 rows written
            // and 119 restored, the backup is rejected with "119 of 120 rows".
            if (!r.ok || r.failed != 0 || r.restored != written.rows)
                result.error = QStringLiteral("The backup %1 did not read back: %2 of %3 rows. %4")
                                   .arg(result.file)
                                   .arg(r.restored)
                                   .arg(written.rows)
                                   .arg(r.error)
                                   .trimmed();
        } catch (const DbError &e) {
            result.error = e.text();
        }
    }
    if (!result.error.isEmpty()) {
        // A rejected file must not stay, or it would take a place among the kept backups.
        // Returning here, before the deletion below, leaves the older ones untouched.
        QFile::remove(result.file);
        recordFailure(folder, result.error);
        return result;
    }

    const QStringList backups = AutoBackupsNewestFirst(programFolder);
    // The list already includes the new backup. With keep at 10 and 11 files, only index 10, the
    // oldest, goes. keep must be at least 1, or the new backup could be deleted too.
    for (qsizetype i = keep; i < backups.size(); ++i)
        QFile::remove(folder + backups.at(i));
    result.ok = true;
    return result;
}

QString TakeAutoBackupFailure(const QString &programFolder)
{
    const QString path = AutoBackupFolder(programFolder) + kFailureFile;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(f.readAll());
    // Windows does not delete a file that is still open, so it is closed before the removal.
    f.close();
    QFile::remove(path);
    return text;
}

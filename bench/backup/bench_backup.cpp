// Backup and restore of a large database. One step per run, so that an outside timer can
// time each step as a whole process (and the kill test can kill a restore):
//
//   bench_backup make FOLDER CONTACTS ACTIVITIES [SEED]  a program folder with a database of
//                                                        generated contacts and activities
//   bench_backup backup FOLDER FILE                      writes the backup script FILE
//   bench_backup restore FOLDER FILE                     restores FILE into FOLDER's database
//   bench_backup fingerprint FOLDER                      row counts and key sums per table
//
// Each step prints its time and the peak memory of the process.
#include "backup/BackupScript.h"
#include "data/DataModuleUnit.h"
#include "tests/support/Fixture.h"
#include "app/GlobalsUnit.h"
#include "tests/support/TestHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

// Returns the highest resident memory the process has reached, which Linux gives in KiB. The mark
// never falls, so a value read at the end covers the whole run.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Gives an absolute path that ends in a slash, because the callers append names such as
// data/five.add without adding a separator.
QString folderArg(const char *arg) { return QDir(QString::fromLocal8Bit(arg)).absolutePath() + QLatin1Char('/'); }

// The folder must end in a slash, as folderArg makes it. The caller owns the connection.
std::unique_ptr<Tdm> open(const QString &folder)
{
    auto db = std::make_unique<Tdm>();
    db->Connect(folder + QStringLiteral("data/five.add"));
    return db;
}

// The seed drives both the contacts and the activities, so the same arguments give the same rows.
// Adding or moving a draw from rng changes every value drawn after it. With activities wanted,
// contacts must be at least 1, since contact ids are drawn as 1 + rng() % contacts.
int make(const QString &folder, int contacts, int activities, quint32 seed)
{
    QDir().mkpath(folder);
    CreateProgramDatabases(folder);
    auto db = open(folder);
    FixtureOptions options;
    options.contacts = contacts;
    options.seed = seed;
    FillContacts(*db, options);

    // The texts hold semicolons, a line break, single quotes and an empty note, characters with a
    // meaning in an SQL script. The draw below uses % 5, so it has to follow the length of this
    // list.
    static const char *const kNotes[] = {"Called about the spring catalogue; call back Tuesday.", "Left a message.",
                                         "Party booked for 12 guests - bring samples;\nconfirm by e-mail",
                                         "Wants the 'Deluxe' set, asked about payment in two parts.", ""};
    std::mt19937 rng(seed);
    // One transaction spans all the inserts; otherwise each row would be a commit of its own.
    TransactionGuard guard(db->AdsConnection1);
    QSqlQuery q(db->AdsConnection1.db());
    q.prepare(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                             "donedate, note, attach, useTime, time) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
    const QDate base(2024, 1, 1);
    for (int i = 1; i <= activities; ++i) {
        const bool done = rng() % 2;
        // Days run from 0 to 899 after the base, that is up to 2026-06-18.
        const QDate date = base.addDays(int(rng() % 900));
        const bool timed = rng() % 3 == 0;
        // Values bind by position, so the calls must keep the order of the column list above.
        q.addBindValue(i);
        q.addBindValue(1 + int(rng() % contacts));
        q.addBindValue(1 + int(rng() % 12));
        q.addBindValue(done ? 1 : 0);
        q.addBindValue(rng() % 10 == 0 ? 1 : 0);
        q.addBindValue(dateToDb(date));
        // A completed activity gets a done date 0 to 4 days after its date, an open one NULL.
        q.addBindValue(done ? QVariant(dateToDb(date.addDays(int(rng() % 5)))) : QVariant());
        q.addBindValue(QString::fromUtf8(kNotes[rng() % 5]));
        q.addBindValue(QString());
        q.addBindValue(timed ? 1 : 0);
        // The hour is 8 to 17, padded to two digits: a draw of 0 gives 08:30:00, a draw of 9 gives
        // 17:30:00.
        q.addBindValue(timed ? QVariant(QStringLiteral("%1:30:00").arg(8 + int(rng() % 10), 2, 10, QLatin1Char('0')))
                             : QVariant());
        if (!q.exec()) {
            std::fprintf(stderr, "insert failed\n");
            return 1;
        }
    }
    q.finish();
    guard.commit();
    db->UpdateLastValues();
    return 0;
}

// Prints one line per table: name, row count and sum of ids. Ids 1, 2 and 3 give "3 6". Lost or
// extra rows and changed ids show up, but a changed text in another column does not.
void fingerprint(const QString &folder)
{
    auto db = open(folder);
    for (const QString &t : db->TableNames) {
        // The engine-assigned ids of some tables are not part of the content.
        const bool ownIds = t != QLatin1String("groupmembers") && t != QLatin1String("productivity")
                            && t != QLatin1String("order_item");
        // TOTAL gives 0.0 for an empty table, where SUM would give NULL.
        QSqlQuery q =
            db->AdsConnection1.run(QStringLiteral("SELECT COUNT(*), %1 FROM ").arg(ownIds ? "TOTAL(id)" : "0") + t);
        q.next();
        std::printf("%s %lld %.0f\n", qPrintable(t), q.value(0).toLongLong(), q.value(1).toDouble());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString step = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    QElapsedTimer timer;
    timer.start();
    int rc = 0;
    if (step == QLatin1String("make") && argc >= 5) {
        rc = make(folderArg(argv[2]), atoi(argv[3]), atoi(argv[4]), argc > 5 ? quint32(atoi(argv[5])) : 1);
    } else if (step == QLatin1String("backup") && argc == 4) {
        const QString folder = folderArg(argv[2]);
        AppFolder = folder;
        auto db = open(folder);
        // Splits FILE into folder and name, which are passed separately. A relative path is
        // resolved against the current directory.
        const QFileInfo target(QString::fromLocal8Bit(argv[3]));
        const BackupResult r = WriteBackupScript(*db, folder + QStringLiteral("backups/"),
                                                 target.absolutePath() + QLatin1Char('/'), target.fileName());
        if (!r.ok)
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(r.error));
        rc = r.ok ? 0 : 1;
        std::printf("rows %lld\n", r.rows);
    } else if (step == QLatin1String("restore") && argc == 4) {
        const QString folder = folderArg(argv[2]);
        AppFolder = folder;
        auto db = open(folder);
        const RestoreResult r = RunBackupScript(*db, QString::fromLocal8Bit(argv[3]));
        if (!r.ok)
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(r.error));
        rc = r.ok ? 0 : 1;
        std::printf("statements %d restored %d failed %d\n", r.statements, r.restored, r.failed);
    } else if (step == QLatin1String("fingerprint") && argc == 3) {
        // Returns before the time line is printed, so the output holds table lines only and two
        // runs can be compared as text.
        fingerprint(folderArg(argv[2]));
        return 0;
    } else {
        std::fprintf(stderr, "usage: bench_backup make|backup|restore|fingerprint FOLDER ...\n");
        // Exit code 2 marks a wrong call, 1 a step that failed.
        return 2;
    }
    // The branch's database object is already destroyed here, so the time includes closing it.
    std::printf("%s %.2f s, peak %ld KiB\n", argv[1], double(timer.elapsed()) / 1000, peakRssKb());
    return rc;
}

// The restore on arbitrary scripts, in a program folder made as the tests make theirs. A
// restore that does not succeed must leave the database as it was; one that does must have
// restored a row. Each input runs inside a savepoint that is rolled back afterwards, so
// every input starts from the same small database and no input pays for writing to disk.
// The database has no triggers and no secondary indexes: the restore sets those aside and
// lays them again for every script, work on the schema alone that no input changes and
// that took nineteen parts in twenty of each input's time.
#include "tests/backup/BackupFixture.h"
#include "backup/BackupScript.h"
#include "data/DataModuleUnit.h"
#include "data/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/TestHarness.h"

#include <QSqlQuery>
#include <memory>

namespace {

TestProgram *g_program = nullptr;
Tdm *g_db = nullptr;

// Rows per table, as one text; changes whenever any table gains or loses a row.
QString RowCounts(Tdm &db)
{
    QStringList parts;
    for (const QString &table : db.TableNames)
        parts << QStringLiteral("(SELECT count(*) FROM ") + table + QLatin1Char(')');
    return SqlRows(db.AdsConnection1, QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || ',' || ")))
        .join(QString());
}

QString g_counts;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::EnsureApplication();
    g_program = new TestProgram();
    g_db = &g_program->openDm();
    if (!qEnvironmentVariableIsEmpty("VRN_FUZZ_SEED_DIR")) {
        // A script the program writes of a database in which every column holds a value.
        FillEveryColumn(g_db->AdsConnection1, 1);
        const QString folder = fuzz::ScratchPath(QString());
        const BackupResult written =
            WriteBackupScript(*g_db, folder + QStringLiteral("work/"), folder, QStringLiteral("every-column.vrn"));
        if (!written.ok)
            abort();
        fuzz::WriteSeed(QStringLiteral("every-column.vrn"), ReadAll(folder + QStringLiteral("every-column.vrn")));
        fuzz::WriteSeed(
            QStringLiteral("one-row.vrn"),
            "INSERT INTO people\r\n  (id,lastname,firstname)\r\nVALUES\r\n  (7,'O''Brien','Zo\xc3\xab');\r\n\r\n");
    }
    QStringList schema;
    {
        QSqlQuery q = g_db->AdsConnection1.run(QStringLiteral(
            "SELECT type, name FROM sqlite_master WHERE type = 'trigger' OR (type = 'index' AND sql IS NOT NULL "
            "AND sql NOT LIKE 'CREATE UNIQUE%')"));
        while (q.next())
            schema << QStringLiteral("DROP %1 \"%2\"").arg(q.value(0).toString().toUpper(), q.value(1).toString());
    }
    for (const QString &drop : std::as_const(schema))
        g_db->AdsConnection1.run(drop);
    g_counts = RowCounts(*g_db);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString path = fuzz::InputFile(QStringLiteral("fuzz.vrn"), data, size);
    TransactionGuard input(g_db->AdsConnection1);  // never committed: rolled back at the end
    const RestoreResult result = RunBackupScript(*g_db, path);
    FUZZ_CHECK(result.restored + result.failed <= result.statements);
    if (result.ok)
        FUZZ_CHECK(result.restored > 0);
    else
        FUZZ_CHECK(RowCounts(*g_db) == g_counts);
    return 0;
}

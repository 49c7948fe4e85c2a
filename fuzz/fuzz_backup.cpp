// The restore on arbitrary scripts, in a program folder made as the tests make theirs. A
// restore that does not succeed must leave the database as it was; one that does replaces
// it, and later inputs start from what it restored.
#include "tests/backup/BackupFixture.h"
#include "backup/BackupScript.h"
#include "data/DataModuleUnit.h"
#include "data/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/TestHarness.h"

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
    g_counts = RowCounts(*g_db);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString path = fuzz::InputFile(QStringLiteral("fuzz.vrn"), data, size);
    const RestoreResult result = RunBackupScript(*g_db, path);
    FUZZ_CHECK(result.restored + result.failed <= result.statements);
    if (result.ok) {
        FUZZ_CHECK(result.restored > 0);
        g_counts = RowCounts(*g_db);
    } else {
        FUZZ_CHECK(RowCounts(*g_db) == g_counts);
    }
    return 0;
}

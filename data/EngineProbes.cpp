/*
 * Measures a statement's cost by running it once, and makes a table unreadable through SQLite's
 * authorizer callback, which compares against one process-wide name.
 */
#include "data/EngineProbes.h"

#include "data/Engine.h"
#include "data/EngineAccess.h"

#include <QByteArray>
#include <sqlite3.h>

namespace {

QByteArray g_refusedTable;

int refuseTable(void *, int action, const char *table, const char *, const char *, const char *)
{
    // SQLite asks this while compiling a statement, so a denied read fails at prepare, not at
    // step.
    return action == SQLITE_READ && table && g_refusedTable.compare(table, Qt::CaseInsensitive) == 0 ? SQLITE_DENY
                                                                                                     : SQLITE_OK;
}

}  // namespace

int EngineStatementSteps(const Connection &conn, const QString &sql)
{
    EngineStatement s;
    try {
        s.stmt = enginePrepare(conn, sql, {});
    } catch (const DbError &) {
        return -1;
    }
    // A statement that yields a row stops at SQLITE_ROW and so also returns -1.
    if (sqlite3_step(s.stmt) != SQLITE_DONE)
        return -1;
    return sqlite3_stmt_status(s.stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
}

void RefuseEngineReads(const Connection &conn, const QString &table)
{
    sqlite3 *engine = conn.isOpen() ? engineHandle(conn) : nullptr;
    if (!engine)
        throw DbError(QStringLiteral("The database is not open."));
    // A callback still installed on another connection follows this new name too.
    g_refusedTable = table.toUtf8();
    sqlite3_set_authorizer(engine, table.isEmpty() ? nullptr : refuseTable, nullptr);
}

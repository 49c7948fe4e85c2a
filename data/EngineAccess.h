#pragma once
// The engine behind a connection, for the few readers and writers that go through SQLite's
// own interface (a backup, a restore, the fingerprints of a large import run).
#include <QVariant>
#include <QVector>

class Connection;
struct sqlite3;
struct sqlite3_stmt;

// The engine's handle behind a connection; nullptr when it is not open.
sqlite3 *engineHandle(const Connection &conn);

// A prepared statement of the engine, finalized when it goes out of scope.
struct EngineStatement {
    sqlite3_stmt *stmt = nullptr;
    EngineStatement() = default;
    EngineStatement(const EngineStatement &) = delete;
    EngineStatement &operator=(const EngineStatement &) = delete;
    ~EngineStatement();
};

// Column c of a statement's current row as the database layer hands it over: integers as
// qlonglong, reals as double, text as QString, blobs as QByteArray, NULL as a null QString.
// type is the column's type (sqlite3_column_type) read before any other access to the value,
// since a conversion makes it undefined.
QVariant engineColumnValue(sqlite3_stmt *stmt, int c, int type);

// The statement sql prepared on conn's engine with params bound in order (engineBindValue);
// the caller finalizes it (EngineStatement). Throws DbError with the engine's message when the
// connection is not open, the statement does not prepare or a value does not bind.
sqlite3_stmt *enginePrepare(const Connection &conn, const QString &sql, const QVector<QVariant> &params);

// Binds a value to parameter index (from 1) the way the program's other statements bind it:
// a null string or an invalid value as NULL, whole numbers and flags as integers, reals as
// reals, text as text, bytes as a blob. Returns the engine's result code.
int engineBindValue(sqlite3_stmt *stmt, int index, const QVariant &v);

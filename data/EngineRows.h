#pragma once
// A row reader and a bulk writer over the engine's own interface, for the work that goes
// through many rows (a backup, a restore, the fingerprints of a large import run, the
// search): values are read by column index straight from the stored bytes and bound straight
// from the caller's, without a QVariant per value. The accessors are inline; a failure raises
// DbError with the engine's text and the statement (and leaves a trace line, as every failed
// statement does).
#include "data/Engine.h"
#include "data/EngineAccess.h"

#include <QByteArrayView>
#include <sqlite3.h>

class EngineRows {
public:
    // The engine's type of a value (type()), before any other access to it.
    static constexpr int Integer = SQLITE_INTEGER;
    static constexpr int Float = SQLITE_FLOAT;
    static constexpr int Text = SQLITE_TEXT;
    static constexpr int Blob = SQLITE_BLOB;
    static constexpr int Null = SQLITE_NULL;

    // Prepares sql with params bound in order (engineBindValue). Throws DbError.
    EngineRows(const Connection &conn, const QString &sql, const QVector<QVariant> &params = {}) : m_sql(sql)
    {
        m_stmt.stmt = enginePrepare(conn, sql, params);
    }
    EngineRows(const EngineRows &) = delete;
    EngineRows &operator=(const EngineRows &) = delete;

    // Steps to the next row; false after the last. Throws DbError when the read breaks off
    // (a damaged page, an I/O error).
    bool next()
    {
        const int rc = sqlite3_step(m_stmt.stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    QString sql() const { return m_sql; }
    int columns() const { return sqlite3_column_count(m_stmt.stmt); }
    const char *columnName(int c) const { return sqlite3_column_name(m_stmt.stmt, c); }
    // The index of the column named name (without regard to case); -1 when there is none.
    int column(const char *name) const
    {
        for (int i = 0, n = columns(); i < n; ++i)
            if (qstricmp(columnName(i), name) == 0)
                return i;
        return -1;
    }
    int type(int c) const { return sqlite3_column_type(m_stmt.stmt, c); }
    qint64 integer(int c) const { return sqlite3_column_int64(m_stmt.stmt, c); }
    double real(int c) const { return sqlite3_column_double(m_stmt.stmt, c); }
    // The stored UTF-8 text of a value (valid until the next step).
    QByteArrayView text(int c) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt.stmt, c));
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt.stmt, c));
    }
    // The text as the engine converts it to UTF-16 (what decides malformed bytes).
    QString text16(int c) const
    {
        const auto *p = static_cast<const char16_t *>(sqlite3_column_text16(m_stmt.stmt, c));
        return QString::fromUtf16(p, sqlite3_column_bytes16(m_stmt.stmt, c) / 2);
    }
    QByteArrayView blob(int c) const
    {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt.stmt, c));
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt.stmt, c));
    }
    // The value as the database layer hands it over (engineColumnValue); typeOfValue is type(c).
    QVariant value(int c, int typeOfValue) const { return engineColumnValue(m_stmt.stmt, c, typeOfValue); }
    QVariant value(int c) const { return value(c, type(c)); }

private:
    EngineStatement m_stmt;
    QString m_sql;
    [[noreturn]] void fail() const;
};

// One statement run many times with new values (an INSERT per row of a bulk load): bind the
// values (from 1), then run(); the values stay bound until they are bound anew.
class EngineBulk {
public:
    // Prepares sql. Throws DbError.
    EngineBulk(const Connection &conn, const QString &sql) : m_sql(sql) { m_stmt.stmt = enginePrepare(conn, sql, {}); }
    EngineBulk(const EngineBulk &) = delete;
    EngineBulk &operator=(const EngineBulk &) = delete;

    // Each returns false when the engine refuses the value (errorText() says why).
    bool bindNull(int index) { return sqlite3_bind_null(m_stmt.stmt, index) == SQLITE_OK; }
    bool bindInteger(int index, qint64 n) { return sqlite3_bind_int64(m_stmt.stmt, index, n) == SQLITE_OK; }
    bool bindReal(int index, double d) { return sqlite3_bind_double(m_stmt.stmt, index, d) == SQLITE_OK; }
    // UTF-8 text; an empty view binds an empty text, never NULL. With inPlace the bytes are
    // not copied: they must stay as they are until the next run().
    bool bindText(int index, QByteArrayView text, bool inPlace)
    {
        return sqlite3_bind_text(m_stmt.stmt, index, text.isNull() ? "" : text.data(), int(text.size()),
                                 inPlace ? SQLITE_STATIC : SQLITE_TRANSIENT)
               == SQLITE_OK;
    }

    enum Outcome {
        Done,     // the statement ran
        Refused,  // the row itself was refused (a constraint, a type, a size); the transaction goes on
        Failed,   // anything else, or a failure that ended the transaction: nothing may go on
    };
    // Runs the statement once with the values bound; errorText() says why when it did not run.
    Outcome run()
    {
        const int rc = sqlite3_step(m_stmt.stmt);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(m_stmt.stmt);
            return Done;
        }
        m_error = errorText();
        sqlite3_reset(m_stmt.stmt);
        const int code = rc & 0xff;
        if (code != SQLITE_CONSTRAINT && code != SQLITE_MISMATCH && code != SQLITE_TOOBIG && code != SQLITE_RANGE
            && code != SQLITE_ERROR)
            return Failed;
        // Some failures (a trigger's RAISE(ROLLBACK), an I/O error) end the transaction
        // themselves.
        return sqlite3_get_autocommit(sqlite3_db_handle(m_stmt.stmt)) ? Failed : Refused;
    }
    // The engine's text for the last failure (of a bind, or of the last run()).
    QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt.stmt))); }
    QString runError() const { return m_error; }
    QString sql() const { return m_sql; }

private:
    EngineStatement m_stmt;
    QString m_sql;
    QString m_error;
};

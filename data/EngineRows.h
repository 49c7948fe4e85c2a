#pragma once
// A row reader over the engine's own interface, for the readers that go through many rows
// (a backup, a restore, the fingerprints of a large import run, the search): values are read
// by column index straight from the stored bytes, without a QVariant per value. The
// accessors are inline; a failure raises DbError with the engine's text and the statement
// (and leaves a trace line, as every failed statement does).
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

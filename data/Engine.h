#pragma once
// The small cursor layer over SQLite (QtSql): connection, query, table cursor, transaction
// guard. Engine errors surface as DbError carrying the engine's text.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QHash>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Date forms: stored "yyyy-MM-dd", shown "MM/dd/yyyy"; time stored "HH:mm:ss".
QString dateToDb(const QDate &d);
QDate dateFromDb(const QVariant &v);
QString dateText(const QVariant &dbValue);  // "MM/dd/yyyy", empty for null/invalid

// One named connection to a database file. Owns the QSqlDatabase registration.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    // Opens the file (which must exist; the program never creates databases). Throws DbError.
    void open(const QString &path);
    void close();
    bool isOpen() const;
    QSqlDatabase db() const;
    QString path() const { return m_path; }
    int schemaVersion() const;  // PRAGMA user_version

private:
    QString m_name;
    QString m_path;
};

// A query: SQL text with named (":name") or positional ("?") parameters.
class Query {
public:
    explicit Query(Connection &conn);
    void setSql(const QString &sql);           // clears parameters and any open result
    QString sql() const { return m_sql; }
    void bind(const QString &name, const QVariant &value);  // named
    void addParam(const QVariant &value);                    // positional, in order
    void open();       // SELECT; throws DbError; positions on the first row
    void execute();    // other statements; throws DbError
    // Runs several statements separated by ";" (outside quotes) in one call, in one
    // transaction; throws DbError (and rolls back) on the first failing statement.
    void executeScript(const QString &script);
    int rowsAffected() const { return m_rowsAffected; }
    bool eof() const { return m_eof; }
    void next();
    QVariant value(const QString &column) const;
    QVariant value(int index) const;
    QString text(const QString &column) const;  // trailing blanks removed; null -> ""
    int integer(const QString &column) const;
    void close();
    bool isOpen() const { return m_open; }

private:
    Connection &m_conn;
    QString m_sql;
    QVector<QPair<QString, QVariant>> m_named;
    QVector<QVariant> m_positional;
    QSqlQuery m_query;
    bool m_open = false;
    bool m_eof = true;
    int m_rowsAffected = 0;
    void prepareAndExec();
};

// Runs the statements of a script one by one on the connection (no transaction of its own).
QStringList splitSqlScript(const QString &script);

// A table cursor: rows of one table in an index order, narrowed by a filter (an SQL
// condition written by our own code) and by a master link; append/edit/post/cancel/delete
// and fields by name. Rows are identified by their key list (rowids); the current row's
// values are read when the cursor moves, so a large table costs one integer per row.
class TableCursor {
public:
    enum State { Inactive, Browse, Edit, Insert };
    TableCursor(Connection &conn, const QString &table);
    QString tableName() const { return m_table; }

    void setIndexOrder(const QString &orderBy);   // e.g. "id" or "people_id"
    void setFilter(const QString &condition);     // empty = none; applied when filtered
    void setFiltered(bool on);
    // Master link: show only rows whose detailField equals master's current masterField;
    // an appended row receives that value. The detail refreshes when the master moves.
    void setMaster(TableCursor *master, const QString &masterField, const QString &detailField);

    void open();      // throws DbError
    void close();
    bool isActive() const { return m_state != Inactive; }
    void refresh();   // re-reads the key list, keeping the position on the same row if present
    State state() const { return m_state; }

    int recordCount() const;
    bool eof() const;   // no current row
    void first();
    void next();
    void prior();
    void last();
    bool locate(const QString &field, const QVariant &value);
    int recNo() const { return m_pos; }

    QVariant field(const QString &name) const;      // value of the current row (or of the edit buffer)
    QString fieldText(const QString &name) const;   // trailing blanks removed; null -> ""
    int fieldInt(const QString &name) const;
    void setField(const QString &name, const QVariant &value);  // only in Edit or Insert
    QStringList fieldNames() const;

    void append();   // Insert state with an empty buffer (master value filled in)
    void edit();     // Edit state on the current row
    void post();     // writes the buffer; throws DbError; back to Browse on the row written
    void cancel();   // drops the buffer
    void remove();   // deletes the current row; throws DbError

    // Called by the cursor on position or content changes (details re-read themselves).
    void addDetail(TableCursor *detail);

private:
    Connection &m_conn;
    QString m_table;
    QString m_order = QStringLiteral("rowid");
    QString m_filter;
    bool m_filtered = false;
    TableCursor *m_master = nullptr;
    QString m_masterField, m_detailField;
    QVector<TableCursor *> m_details;
    State m_state = Inactive;
    QVector<qint64> m_rowids;
    int m_pos = -1;
    QStringList m_columns;
    QHash<QString, QVariant> m_current;  // lower-case column -> value
    QHash<QString, QVariant> m_buffer;   // edit/insert buffer
    void loadKeys();
    void loadCurrent();
    void notifyDetails();
};

// Begins a transaction; commits on commit(); rolls back if destroyed without commit (also
// when an exception leaves the scope).
class TransactionGuard {
public:
    explicit TransactionGuard(Connection &conn);
    ~TransactionGuard();
    void commit();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

private:
    Connection &m_conn;
    bool m_done = false;
};

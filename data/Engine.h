#pragma once
// The small cursor layer over SQLite (QtSql): connection, query, table cursor, transaction
// guard. Engine errors surface as DbError carrying the engine's text.
#include <QDate>
#include <QTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QHash>
#include <stdexcept>

// An engine error. text() is the engine's own message (what the user is shown); what()
// adds the statement that failed, for diagnosis.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text);
    DbError(const QString &text, const QString &statement);
    QString text() const { return m_text; }
    QString statement() const { return m_statement; }

private:
    QString m_text;
    QString m_statement;
};

// Date forms: stored "yyyy-MM-dd", shown "MM/dd/yyyy"; time stored "HH:mm:ss".
QString dateToDb(const QDate &d);
QDate dateFromDb(const QVariant &v);
QString dateText(const QVariant &dbValue);  // "MM/dd/yyyy", empty for null/invalid
QString timeToDb(const QTime &t);           // "HH:mm:ss"; null for an invalid time
QTime timeFromDb(const QVariant &v);

// The stored form of a value: bool -> 0/1, QDate -> "yyyy-MM-dd" (QDateTime -> its date; the
// schema has no timestamp columns), QTime -> "HH:mm:ss", invalid dates and times -> NULL.
// With trimText, strings lose their trailing blanks (text columns are written that way).
QVariant dbValue(const QVariant &v, bool trimText);
// Text without its trailing blanks (leading blanks are kept).
QString trimRight(const QString &s);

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
    bool hasTable(const QString &table) const;
    // True while a transaction (or savepoint) is open on the connection.
    bool inTransaction() const;
    // Runs one statement with positional parameters and returns the forward-only result,
    // for reading large results row by row without a copy (read it, then let it go: an
    // unfinished result keeps a read lock). Throws DbError.
    QSqlQuery run(const QString &sql, const QVector<QVariant> &params = {}) const;

private:
    QString m_name;
    QString m_path;
};

// A query: SQL text with named (":name") or positional ("?") parameters. open() reads the
// whole result into memory and releases the statement at once, so an open query never holds
// the database: other statements, transactions and other connections are free to write.
class Query {
public:
    explicit Query(Connection &conn);
    void setSql(const QString &sql);  // clears parameters and any open result
    QString sql() const { return m_sql; }
    void bind(const QString &name, const QVariant &value);  // named
    void addParam(const QVariant &value);                   // positional, in order
    void open();                                            // SELECT; throws DbError; positions on the first row
    // other statements; throws DbError. Strings lose their trailing blanks (they are written
    // into text columns); open() binds them unchanged (LIKE patterns, comparisons).
    void execute();
    // Runs several statements separated by ";" (outside quotes) in one call, in one
    // transaction; throws DbError (and rolls back) on the first failing statement.
    void executeScript(const QString &script);
    int rowsAffected() const { return m_rowsAffected; }
    bool eof() const { return m_pos >= m_rows.size(); }
    void first();
    void next();
    int recordCount() const { return m_rows.size(); }
    int recNo() const { return m_pos; }
    QStringList fieldNames() const { return m_columns; }
    // Values of the current row; column names match without regard to case. An unknown
    // column throws DbError; reading past the last row gives null.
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
    QStringList m_columns;
    QHash<QString, int> m_columnIndex;  // lower-case name -> index
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
    bool m_open = false;
    int m_rowsAffected = 0;
    QSqlQuery run(bool trimText);
};

// Splits a script into its statements at each ";" outside quotes ('...', "...") and
// comments (-- to the end of the line, /* ... */). Comments are dropped, statements are
// trimmed, empty statements left out. (Statements with ";" inside, such as trigger bodies,
// are not supported.)
QStringList splitSqlScript(const QString &script);

// A table cursor: rows of one table in an index order, narrowed by a filter (an SQL
// condition written by our own code) and by a master link; append/edit/post/cancel/delete
// and fields by name. Rows are identified by their key list (rowids); the current row's
// values are read when the cursor moves, so a large table costs one integer per row.
//
// - Field names match without regard to case; an unknown name throws DbError.
// - The key list is read only when a position is asked for: recordCount(), recNo(),
//   next(), prior(), last() and remove(). open(), first(), locate(), edits, posts and a
//   move of the master find their row with one indexed read, so opening a cursor over a
//   table of a million rows costs what it costs over ten. Once read, the key list is read
//   again on refresh(), a change of index order, and after post() and remove(); a change
//   of filter or a move of the master drops it until a position is asked for again. Rows
//   that other statements add meanwhile appear with the next refresh().
// - Changing the filter, switching it on or off, or a move of the master puts the cursor on
//   the first visible row; refresh() keeps it on the same row while that row is visible.
// - Moving, refreshing or appending while in Edit or Insert posts the buffer first when it
//   holds changes, else cancels it (so a change is never silently lost).
// - eof() means "no current row": an empty set, or next() past the last row. In Insert
//   state there is a current row, the new one.
// - post() writes bool as 0/1, QDate as "yyyy-MM-dd", QTime as "HH:mm:ss", and strings
//   without trailing blanks (see dbValue()). An insert names only the fields that were set,
//   so the others take the column defaults. Afterwards the cursor sits on the written row
//   when it is visible under the filter and master link.
class TableCursor {
public:
    enum State { Inactive, Browse, Edit, Insert };
    TableCursor(Connection &conn, const QString &table);
    QString tableName() const { return m_table; }

    void setIndexOrder(const QString &orderBy);  // e.g. "id" or "people_id"
    void setFilter(const QString &condition);    // empty = none; applied when filtered
    void setFiltered(bool on);
    // Master link: show only rows whose detailField equals master's current masterField;
    // an appended row receives that value. The detail refreshes when the master moves.
    void setMaster(TableCursor *master, const QString &masterField, const QString &detailField);

    void open();  // throws DbError
    void close();
    bool isActive() const { return m_state != Inactive; }
    QString filter() const { return m_filter; }
    bool filtered() const { return m_filtered; }
    void refresh();  // re-reads the key list, keeping the position on the same row if present
    State state() const { return m_state; }

    int recordCount() const;
    bool eof() const;  // no current row
    void first();
    void next();
    void prior();
    void last();
    bool locate(const QString &field, const QVariant &value);
    int recNo() const;
    qint64 rowId() const;  // rowid of the current row; -1 when there is none (or inserting)

    QVariant field(const QString &name) const;     // value of the current row (or of the edit buffer)
    QString fieldText(const QString &name) const;  // trailing blanks removed; null -> ""
    int fieldInt(const QString &name) const;
    void setField(const QString &name, const QVariant &value);  // only in Edit or Insert
    QStringList fieldNames() const;                             // column names as the schema spells them
    bool hasField(const QString &name) const;
    bool modified() const { return m_modified; }  // setField() since append() or edit()

    void append();  // Insert state with an empty buffer (master value filled in)
    void edit();    // Edit state on the current row
    void post();    // writes the buffer; throws DbError (the buffer stays); back to Browse on
                    // the row written. Does nothing while browsing.
    void cancel();  // drops the buffer
    void remove();  // deletes the current row; throws DbError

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
    // The key list and the current row's place in it are read on demand (readKeys());
    // m_currentRow names the current row in either case (-1: none).
    mutable QVector<qint64> m_rowids;
    mutable int m_pos = -1;
    mutable bool m_keysRead = false;
    qint64 m_currentRow = -1;
    QStringList m_columns;
    QHash<QString, QString> m_columnByLower;  // lower-case name -> schema spelling
    QHash<QString, QVariant> m_current;       // lower-case column -> value
    QHash<QString, QVariant> m_buffer;        // edit/insert buffer, lower-case column -> value
    bool m_modified = false;                  // setField() since append() or edit()
    void loadKeys() const;
    void readKeys() const;               // loadKeys() once, placing m_pos on the current row
    qint64 firstRow() const;             // rowid of the first visible row; -1 when none
    bool isVisible(qint64 rowid) const;  // under the filter and master link now
    void placeOn(qint64 rowid);          // current row by rowid, without the key list
    void loadCurrent();
    void notifyDetails();
    void reload(bool keepRow);                  // keys + current row + details
    void checkBrowseMode();                     // posts or cancels a pending buffer
    QString column(const QString &name) const;  // schema spelling; throws when unknown
    QString whereClause(QVector<QVariant> &params) const;
    void masterChanged();
    void moveTo(int pos);  // posts or cancels a pending buffer, then moves
};

// Begins a transaction; commits on commit(); rolls back if destroyed without commit (also
// when an exception leaves the scope). Guards nest: each one is a savepoint, so an inner
// guard that rolls back undoes only its own part, and only the outermost commit reaches
// the file.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection &conn);
    ~TransactionGuard();
    void commit();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

private:
    Connection &m_conn;
    QString m_name;
    bool m_done = false;
};

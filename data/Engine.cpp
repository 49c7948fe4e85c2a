/*
 * Wraps SQLite, reached through Qt's SQL driver and for some calls directly, behind a connection,
 * an in-memory query, a script splitter and a savepoint guard. A connection must be open before
 * anything runs on it; opening also registers the text functions that later SQL may name.
 * Statements are prepared, bound and executed in one go, and a refusal is traced and thrown as
 * DbError. A query's rows are copied out in full before its cursor moves, so reading them needs no
 * live statement. The value helpers fix the stored form of dates, times and text on both ways.
 */
#include "data/Engine.h"
#include "data/EngineAccess.h"
#include "data/EngineRows.h"
#include "data/TextFold.h"
#include "app/Trace.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cctype>
#include <sqlite3.h>

namespace {

QString errorText(const QSqlError &e)
{
    const QString engine = e.databaseText();
    return engine.isEmpty() ? e.text() : engine;
}

// The error for a statement the engine refused or failed to run, after a trace line with the
// engine's text and the statement (never the bound values: they may hold what a user typed),
// so that a failure a caller absorbs into an empty result can still be found.
DbError statementFailed(const QString &text, const QString &sql)
{
    TraceDetail(QStringLiteral("statement failed: ") + text + QStringLiteral(" [") + sql + QLatin1Char(']'));
    return DbError(text, sql);
}

QSqlQuery runStatement(const Connection &conn, const QString &sql, const QVector<QVariant> &params = {})
{
    return conn.run(sql, params);
}

// Process-wide numbers that keep names apart: two Connection objects must not share a name in Qt's
// connection registry, and nested guards need different savepoints. The increment comes first, so
// the first names end in 1.
QAtomicInt connectionCounter;
QAtomicInt savepointCounter;

// FOLDCASE(text): the text with its case folded for every script (SQLite's own UPPER,
// LOWER and LIKE fold A-Z only). NULL stays NULL.
void foldCaseFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text is fetched before its byte count because fetching may convert the value, and the
    // count must be that of the converted UTF-8.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    // Plain ASCII (most names): only A-Z change, as FoldCase would change them, folded in
    // place of a copy without making a string of it (the search calls this for every row).
    char small[256];
    // At most 255 bytes take this path; 256 or more go through FoldCase even when plain ASCII. No
    // terminator is written, since the length is passed along.
    if (text && length < int(sizeof small)
        && std::all_of(text, text + length, [](char c) { return uchar(c) < 0x80; })) {
        for (int i = 0; i < length; ++i)
            small[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] - 'A' + 'a') : text[i];
        // SQLITE_TRANSIENT makes the engine take its own copy, which it needs because the buffer
        // ends with this call.
        sqlite3_result_text(ctx, small, length, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray folded = FoldCase(QString::fromUtf8(text, length)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// NAMEORDER: names in the order people expect, whatever their script and accents.
int nameCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    bool ascii = true;
    // Both scans stop at the first byte of 0x80 or more; one such byte in either name sends the
    // pair to CompareNames.
    for (int i = 0; ascii && i < lengthA; ++i)
        ascii = pa[i] < 0x80;
    for (int i = 0; ascii && i < lengthB; ++i)
        ascii = pb[i] < 0x80;
    if (ascii) {
        // Most names: compared as NOCASE would, without making strings of them.
        const int n = std::min(lengthA, lengthB);
        // "Ann" against "anna": three letters match, then 3 - 4 = -1 puts the shorter name first.
        // "ANN" and "ann" give 0, so the collation treats them as the same name.
        for (int i = 0; i < n; ++i) {
            const int ca = std::tolower(pa[i]), cb = std::tolower(pb[i]);
            if (ca != cb)
                return ca - cb;
        }
        return lengthA - lengthB;
    }
    return CompareNames(QString::fromUtf8(static_cast<const char *>(a), lengthA),
                        QString::fromUtf8(static_cast<const char *>(b), lengthB));
}

// Registers FOLDCASE and NAMEORDER on an open connection.
void registerTextFolding(const QSqlDatabase &db)
{
    // The registration belongs to this one engine connection, not to the file, so each open
    // repeats it; SQL naming FOLDCASE or NAMEORDER fails on a connection without it. The type name
    // is checked before the cast because the variant's bytes are then read as a sqlite3 pointer.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The database engine gives no handle for its text functions."));
    sqlite3 *engine = *static_cast<sqlite3 *const *>(handle.constData());
    if (sqlite3_create_function_v2(engine, kFoldCaseFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, foldCaseFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_collation_v2(engine, kNameCollation, SQLITE_UTF8, nullptr, nameCollation, nullptr)
               != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(engine)));
}

}  // namespace

// ---------------------------------------------------------------------------------------

DbError::DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

// what() carries both parts, the text and then the statement in brackets on a new line, while
// m_text keeps the message alone.
DbError::DbError(const QString &text, const QString &statement)
    : std::runtime_error((text + QStringLiteral("\n[") + statement + QLatin1Char(']')).toStdString()), m_text(text),
      m_statement(statement)
{}

// An invalid date becomes a null string, which binds as NULL.
QString dateToDb(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

namespace {
// The day of a stored "yyyy-MM-dd" text read straight from its ASCII digits; an invalid date
// for any other text, and for a day that does not exist, which the general parser then
// judges. The general parser costs some ten thousand instructions a date, and a list reads
// one per row.
QDate plainStoredDate(QStringView s)
{
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    int digits[8];
    int n = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 7)
            continue;
        // Only the digits 0 to 9 pass; digits of other scripts end the quick path.
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        digits[n++] = c - u'0';
    }
    // "2024-03-15" fills digits with 2,0,2,4,0,3,1,5 and gives 2024, 3 and 15. "2023-02-30" passes
    // the digit test, but QDate itself is then invalid.
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const QDate d(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    return year > 0 ? d : QDate();
}
}  // namespace

// Accepts a date, a date with time, or text. NULL, empty or unreadable text gives an invalid date,
// never an exception.
QDate dateFromDb(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Ten characters are the day part, so "2024-03-15 08:30:00" is read as 2024-03-15 and its time
    // is dropped.
    const QString text = v.toString().trimmed().left(10);
    const QDate plain = plainStoredDate(text);
    if (plain.isValid())
        return plain;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// The form for showing, month first: a stored "2024-03-15" becomes "03/15/2024". This text must
// not go back to the database, as dateFromDb does not read it.
QString dateText(const QVariant &dbValue)
{
    const QDate d = dateFromDb(dbValue);
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString timeToDb(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString(); }

QTime timeFromDb(const QVariant &v)
{
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    const QString s = v.toString().trimmed();
    // Seconds are optional: "08:30:00" matches here, "08:30" fails here and matches the shorter
    // form below. If both fail, the time returned is invalid.
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("HH:mm"));
    return t;
}

// Removes blanks only; a trailing tab or line break stays and also shields blanks before it. Text
// of blanks alone becomes empty.
QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

// Turns a program value into its stored form: booleans become 1 or 0, a date with time keeps only
// its day, and an invalid date or time becomes NULL. Text loses its trailing blanks only when
// trimText is set, which execute() asks for and open() does not, so search values are bound as
// given.
QVariant dbValue(const QVariant &v, bool trimText)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        return d.isValid() ? QVariant(dateToDb(d)) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? QVariant(timeToDb(t)) : QVariant();
    }
    case QMetaType::QString: return trimText ? QVariant(trimRight(v.toString())) : v;
    default: return v;
    }
}

// ---------------------------------------------------------------------------------------

Connection::Connection() : m_name(QStringLiteral("vrn_connection_%1").arg(++connectionCounter)) {}

Connection::~Connection() { close(); }

void Connection::open(const QString &path)
{
    close();
    // SQLite would by default create an empty database for a missing path, so a mistyped name has
    // to be refused before the driver sees it.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(QStringLiteral("The database file %1 does not exist.").arg(path));
    // The message is carried out of the inner block because removeDatabase needs each QSqlDatabase
    // copy of that name gone first.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A statement that meets another connection's lock waits up to 5000 ms before it fails as
        // busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            failure = errorText(db.lastError());
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(failure);
    }
    m_path = path;
    // SQLite opens a file without reading it, so one that is no database passes db.open() and
    // fails only at the first statement. A failure in this block closes the connection again,
    // leaving the object as if never opened.
    try {
        // The first read tells whether the file is a database at all.
        runStatement(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // With enforcement off, the engine neither refuses nor cascades deletes on account of
        // declared foreign keys; code that deletes a row must deal with its dependants.
        runStatement(*this, QStringLiteral("PRAGMA foreign_keys = OFF"));
        registerTextFolding(db());
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    // The test lets close() run on a connection that was never opened, and run twice, as open()
    // and the destructor need.
    if (QSqlDatabase::contains(m_name)) {
        {
            // The argument false stops Qt from opening the connection merely because it was looked
            // up.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    m_path.clear();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::db() const { return QSqlDatabase::database(m_name, false); }

// SQLite keeps this number in the file's header, and it is 0 until something sets it.
int Connection::schemaVersion() const
{
    QSqlQuery q = runStatement(*this, QStringLiteral("PRAGMA user_version"));
    return q.next() ? q.value(0).toInt() : 0;
}

// Gives null instead of throwing, and the callers differ: enginePrepare reports a closed database,
// inTransaction assumes a transaction is open. The handle stays owned by Qt's driver and must not
// be closed here.
sqlite3 *engineHandle(const Connection &conn)
{
    const QVariant handle = conn.db().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QVariant engineColumnValue(sqlite3_stmt *stmt, int c, int type)
{
    switch (type) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, c));
    case SQLITE_BLOB: {
        const char *p = static_cast<const char *>(sqlite3_column_blob(stmt, c));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, c)));
    }
    // NULL comes back as a null string variant, not an invalid one: isNull() is true, toString()
    // is empty and toInt() is 0.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default: break;
    }
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
    return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, c)));
}

// Binds the value as it stands, without the conversions of dbValue, so trailing blanks are kept.
// Returns the engine's result code; the caller throws.
int engineBindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short: return sqlite3_bind_int64(stmt, index, v.toLongLong());
    // The engine's integers are signed, so a value above the signed 64-bit maximum is stored as a
    // negative number with the same bits.
    case QMetaType::ULongLong: return sqlite3_bind_int64(stmt, index, qint64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (b.isNull())
            return sqlite3_bind_null(stmt, index);
        return sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: break;
    }
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index);
    const QString text = v.toString();
    if (text.isNull())
        return sqlite3_bind_null(stmt, index);
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

// The caller owns the returned statement and must finalize it, as EngineStatement does in its
// destructor. It is bound but not yet stepped.
sqlite3_stmt *enginePrepare(const Connection &conn, const QString &sql, const QVector<QVariant> &params)
{
    sqlite3 *engine = conn.isOpen() ? engineHandle(conn) : nullptr;
    if (!engine)
        throw statementFailed(QStringLiteral("The database is not open."), sql);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        // The message is copied before the finalize, as a later engine call may replace it.
        const QString error = QString::fromUtf8(sqlite3_errmsg(engine));
        sqlite3_finalize(stmt);
        throw statementFailed(error, sql);
    }
    // Engine parameters count from 1, the list from 0. More values than placeholders make the bind
    // fail and throw; placeholders left without a value read as NULL.
    for (int i = 0; i < params.size(); ++i) {
        if (engineBindValue(stmt, i + 1, params[i]) != SQLITE_OK) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(engine));
            sqlite3_finalize(stmt);
            throw statementFailed(error, sql);
        }
    }
    return stmt;
}

EngineStatement::~EngineStatement() { sqlite3_finalize(stmt); }

// The query returned has been executed and stands before its first row, so callers call next()
// before reading. Values are bound by position and without dbValue's conversions.
QSqlQuery Connection::run(const QString &sql, const QVector<QVariant> &params) const
{
    if (!isOpen())
        throw statementFailed(QStringLiteral("The database is not open."), sql);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw statementFailed(errorText(q.lastError()), sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw statementFailed(errorText(q.lastError()), sql);
    return q;
}

bool Connection::inTransaction() const
{
    if (!isOpen())
        return false;
    sqlite3 *engine = engineHandle(*this);
    // Unknown: taken as open, so nothing relies on it having ended.
    return !engine || sqlite3_get_autocommit(engine) == 0;
}

bool Connection::hasTable(const QString &table) const
{
    QSqlQuery q = runStatement(
        *this, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    return q.next();
}

// ---------------------------------------------------------------------------------------

Query::Query(Connection &conn) : m_conn(conn) {}

// Also forgets the bound values, so bind() and addParam() must come after it.
void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_named.clear();
    m_positional.clear();
    m_rowsAffected = 0;
}

// "id" and ":id" name the same parameter, and binding it again replaces the value.
void Query::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto &p : m_named) {
        if (p.first == key) {
            p.second = value;
            return;
        }
    }
    m_named.append({key, value});
}

// Values pile up in call order and survive close(); repeating a run with new values needs setSql()
// first.
void Query::addParam(const QVariant &value) { m_positional.append(value); }

QSqlQuery Query::run(bool trimText)
{
    if (!m_conn.isOpen())
        throw statementFailed(QStringLiteral("The database is not open."), m_sql);
    QSqlQuery q(m_conn.db());
    q.setForwardOnly(true);
    if (!q.prepare(m_sql))
        throw statementFailed(errorText(q.lastError()), m_sql);
    for (const auto &p : std::as_const(m_named))
        q.bindValue(p.first, dbValue(p.second, trimText));
    for (const QVariant &v : std::as_const(m_positional))
        q.addBindValue(dbValue(v, trimText));
    if (!q.exec())
        throw statementFailed(errorText(q.lastError()), m_sql);
    return q;
}

// Reads the whole result into memory and puts the cursor on the first row. The engine statement
// ends with this call, so an open Query holds no read lock, but a large result costs its full
// size.
void Query::open()
{
    close();
    QSqlQuery q = run(false);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i) {
        m_columns.append(rec.fieldName(i));
        // Names are matched in any case. If two columns share one, the name finds the later; the
        // earlier is reached by its index.
        m_columnIndex.insert(rec.fieldName(i).toLower(), i);
    }
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        m_rows.append(std::move(row));
    }
    // A step that fails part way ends the loop as the last row would.
    if (q.lastError().isValid())
        throw statementFailed(errorText(q.lastError()), m_sql);
    // Set last, so that a read that fails part way leaves the query not open.
    m_open = true;
    m_pos = 0;
}

void Query::execute()
{
    close();
    QSqlQuery q = run(true);
    m_rowsAffected = q.numRowsAffected();
}

// All statements take effect or none: a throw leaves through the guard, which rolls back.
// Afterwards m_rowsAffected holds the figure of the last statement only.
void Query::executeScript(const QString &script)
{
    close();
    const QStringList statements = splitSqlScript(script);
    TransactionGuard guard(m_conn);
    for (const QString &s : statements) {
        QSqlQuery q = runStatement(m_conn, s);
        m_rowsAffected = q.numRowsAffected();
    }
    guard.commit();
}

void Query::first() { m_pos = 0; }

void Query::next()
{
    // The position may reach the row count, one past the last row, and stays there; value(int)
    // then returns an invalid variant.
    if (m_pos < m_rows.size())
        ++m_pos;
}

// An unknown column throws, even with no current row, while a known column without a current row
// gives an invalid variant. After close() no column is known, so each name throws.
QVariant Query::value(const QString &column) const
{
    const auto it = m_columnIndex.constFind(column.toLower());
    if (it == m_columnIndex.constEnd())
        throw DbError(QStringLiteral("Column not found: %1").arg(column), m_sql);
    return value(*it);
}

QVariant Query::value(int index) const
{
    if (m_pos < 0 || m_pos >= m_rows.size() || index < 0 || index >= m_columns.size())
        return {};
    return m_rows.at(m_pos).at(index);
}

QString Query::text(const QString &column) const { return trimRight(value(column).toString()); }

int Query::integer(const QString &column) const { return value(column).toInt(); }

// Drops rows and columns but keeps the SQL and its parameters, so open() can run the same query
// again.
void Query::close()
{
    m_open = false;
    m_columns.clear();
    m_columnIndex.clear();
    m_rows.clear();
    m_pos = 0;
}

// ---------------------------------------------------------------------------------------

namespace {

// True while text is a CREATE TRIGGER statement whose body has not reached its END yet:
// the semicolons between BEGIN and END separate the body's own statements.
bool insideTriggerBody(const QString &text)
{
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("\\bEND\\s*$"), QRegularExpression::CaseInsensitiveOption);
    // Tested at each semicolon, before it is added. For "CREATE TRIGGER t ... BEGIN DELETE FROM a;
    // END;" the text at the first one ends in "a", so the body goes on; at the second it ends in
    // END and the trigger is complete.
    return head.match(text).hasMatch() && !end.match(text).hasMatch();
}

}  // namespace

// Cuts a script at the semicolons that end statements, dropping comments and empty statements,
// because the driver runs one statement at a time.
QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    QString cur;
    const qsizetype n = script.size();
    auto flush = [&] {
        const QString s = cur.trimmed();
        if (!s.isEmpty())
            out.append(s);
        cur.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // A quoted string or name; a doubled quote stands for itself.
            cur += c;
            // Copies up to the closing quote, so semicolons and comment marks inside count as
            // text: in 'it''s; ok' the doubled quote continues the string and the semicolon splits
            // nothing.
            for (++i; i < n; ++i) {
                cur += script.at(i);
                if (script.at(i) == c) {
                    if (i + 1 < n && script.at(i + 1) == c)
                        cur += script.at(++i);
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // Stops on the line break, which the outer loop then steps over; the break added in
            // its place keeps the words on either side apart.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            cur += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(script.at(i) == QLatin1Char('*') && i + 1 < n && script.at(i + 1) == QLatin1Char('/')))
                ++i;
            ++i;  // on the closing '/'
            cur += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            if (insideTriggerBody(cur))
                cur += c;  // ends a statement of the trigger's body, not the trigger
            else
                flush();
        } else {
            cur += c;
        }
    }
    // The last statement needs no semicolon.
    flush();
    return out;
}

// ---------------------------------------------------------------------------------------

TransactionGuard::TransactionGuard(Connection &conn)
    : m_conn(conn), m_name(QStringLiteral("vrn_savepoint_%1").arg(++savepointCounter))
{
    // A savepoint, unlike BEGIN, also works inside an open transaction, so guards can nest; with
    // none open it starts one.
    m_conn.run(QStringLiteral("SAVEPOINT ") + m_name);
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        // ROLLBACK TO undoes the changes but leaves the savepoint standing; the RELEASE after it
        // removes it and, if it was the outermost, ends the transaction.
        m_conn.run(QStringLiteral("ROLLBACK TO ") + m_name);
        m_conn.run(QStringLiteral("RELEASE ") + m_name);
    } catch (...) {
        // Nothing more can be done here; the engine drops an unfinished transaction when the
        // connection closes.
    }
}

void TransactionGuard::commit()
{
    if (m_done)
        return;
    // Releasing an inner guard only hands its changes to the enclosing transaction, whose rollback
    // still undoes them. m_done is set afterwards, so if RELEASE throws, the destructor still
    // rolls back.
    m_conn.run(QStringLiteral("RELEASE ") + m_name);
    m_done = true;
}

void EngineRows::fail() const
{
    // The engine keeps only the message of its latest call on the connection, so this must be
    // called right after the failing step.
    throw statementFailed(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt.stmt))), m_sql);
}

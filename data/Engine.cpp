#include "Engine.h"
#include "EngineAccess.h"
#include "TextFold.h"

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

QSqlQuery runStatement(const Connection &conn, const QString &sql, const QVector<QVariant> &params = {})
{
    return conn.run(sql, params);
}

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
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    // Plain ASCII (most names): only A-Z change, as FoldCase would change them, folded in
    // place of a copy without making a string of it (the search calls this for every row).
    char small[256];
    if (text && length < int(sizeof small) && std::all_of(text, text + length, [](char c) { return uchar(c) < 0x80; })) {
        for (int i = 0; i < length; ++i)
            small[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] - 'A' + 'a') : text[i];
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
    for (int i = 0; ascii && i < lengthA; ++i)
        ascii = pa[i] < 0x80;
    for (int i = 0; ascii && i < lengthB; ++i)
        ascii = pb[i] < 0x80;
    if (ascii) {
        // Most names: compared as NOCASE would, without making strings of them.
        const int n = std::min(lengthA, lengthB);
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
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The database engine gives no handle for its text functions."));
    sqlite3 *engine = *static_cast<sqlite3 *const *>(handle.constData());
    if (sqlite3_create_function_v2(engine, kFoldCaseFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, foldCaseFunction, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_collation_v2(engine, kNameCollation, SQLITE_UTF8, nullptr, nameCollation, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(engine)));
}

}  // namespace

// ---------------------------------------------------------------------------------------

DbError::DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

DbError::DbError(const QString &text, const QString &statement)
    : std::runtime_error((text + QStringLiteral("\n[") + statement + QLatin1Char(']')).toStdString()),
      m_text(text), m_statement(statement)
{
}

QString dateToDb(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate dateFromDb(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString dateText(const QVariant &dbValue)
{
    const QDate d = dateFromDb(dbValue);
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString timeToDb(const QTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QTime timeFromDb(const QVariant &v)
{
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    const QString s = v.toString().trimmed();
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("HH:mm"));
    return t;
}

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

QVariant dbValue(const QVariant &v, bool trimText)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        return d.isValid() ? QVariant(dateToDb(d)) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? QVariant(timeToDb(t)) : QVariant();
    }
    case QMetaType::QString:
        return trimText ? QVariant(trimRight(v.toString())) : v;
    default:
        return v;
    }
}

// ---------------------------------------------------------------------------------------

Connection::Connection() : m_name(QStringLiteral("vrn_connection_%1").arg(++connectionCounter)) {}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &path)
{
    close();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(QStringLiteral("The database file %1 does not exist.").arg(path));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            failure = errorText(db.lastError());
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(failure);
    }
    m_path = path;
    try {
        // The first read tells whether the file is a database at all.
        runStatement(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        runStatement(*this, QStringLiteral("PRAGMA foreign_keys = OFF"));
        registerTextFolding(db());
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    if (QSqlDatabase::contains(m_name)) {
        {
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

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

int Connection::schemaVersion() const
{
    QSqlQuery q = runStatement(*this, QStringLiteral("PRAGMA user_version"));
    return q.next() ? q.value(0).toInt() : 0;
}

sqlite3 *engineHandle(const Connection &conn)
{
    const QVariant handle = conn.db().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

EngineStatement::~EngineStatement()
{
    sqlite3_finalize(stmt);
}

QSqlQuery Connection::run(const QString &sql, const QVector<QVariant> &params) const
{
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."), sql);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()), sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw DbError(errorText(q.lastError()), sql);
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
        *this,
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    return q.next();
}

// ---------------------------------------------------------------------------------------

Query::Query(Connection &conn) : m_conn(conn) {}

void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_named.clear();
    m_positional.clear();
    m_rowsAffected = 0;
}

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

void Query::addParam(const QVariant &value)
{
    m_positional.append(value);
}

QSqlQuery Query::run(bool trimText)
{
    if (!m_conn.isOpen())
        throw DbError(QStringLiteral("The database is not open."), m_sql);
    QSqlQuery q(m_conn.db());
    q.setForwardOnly(true);
    if (!q.prepare(m_sql))
        throw DbError(errorText(q.lastError()), m_sql);
    for (const auto &p : std::as_const(m_named))
        q.bindValue(p.first, dbValue(p.second, trimText));
    for (const QVariant &v : std::as_const(m_positional))
        q.addBindValue(dbValue(v, trimText));
    if (!q.exec())
        throw DbError(errorText(q.lastError()), m_sql);
    return q;
}

void Query::open()
{
    close();
    QSqlQuery q = run(false);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i) {
        m_columns.append(rec.fieldName(i));
        m_columnIndex.insert(rec.fieldName(i).toLower(), i);
    }
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        m_rows.append(std::move(row));
    }
    m_open = true;
    m_pos = 0;
}

void Query::execute()
{
    close();
    QSqlQuery q = run(true);
    m_rowsAffected = q.numRowsAffected();
}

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

void Query::first()
{
    m_pos = 0;
}

void Query::next()
{
    if (m_pos < m_rows.size())
        ++m_pos;
}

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

QString Query::text(const QString &column) const
{
    return trimRight(value(column).toString());
}

int Query::integer(const QString &column) const
{
    return value(column).toInt();
}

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
    return head.match(text).hasMatch() && !end.match(text).hasMatch();
}

}  // namespace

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
    flush();
    return out;
}

// ---------------------------------------------------------------------------------------

namespace {

// The cursor's ORDER BY clause: its index order, with the rowid breaking ties so that the
// order of rows is the same at every reading.
QString orderClause(const QString &order)
{
    QString sql = QStringLiteral(" ORDER BY ") + order;
    if (order.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(", rowid");
    return sql;
}

}  // namespace

TableCursor::TableCursor(Connection &conn, const QString &table) : m_conn(conn), m_table(table) {}

void TableCursor::setIndexOrder(const QString &orderBy)
{
    if (orderBy == m_order)
        return;
    if (isActive())
        checkBrowseMode();
    m_order = orderBy;
    if (isActive())
        reload(true);
}

void TableCursor::setFilter(const QString &condition)
{
    if (condition == m_filter)
        return;
    if (isActive() && m_filtered)
        checkBrowseMode();
    m_filter = condition;
    if (isActive() && m_filtered)
        reload(false);
}

void TableCursor::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    if (isActive())
        reload(false);
}

void TableCursor::setMaster(TableCursor *master, const QString &masterField, const QString &detailField)
{
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (master)
        master->addDetail(this);
}

void TableCursor::addDetail(TableCursor *detail)
{
    if (!m_details.contains(detail))
        m_details.append(detail);
}

void TableCursor::open()
{
    if (isActive())
        return;
    QSqlQuery q = runStatement(m_conn, QStringLiteral("PRAGMA table_info(%1)").arg(m_table));
    m_columns.clear();
    m_columnByLower.clear();
    while (q.next()) {
        const QString name = q.value(1).toString();
        m_columns.append(name);
        m_columnByLower.insert(name.toLower(), name);
    }
    if (m_columns.isEmpty())
        throw DbError(QStringLiteral("no such table: %1").arg(m_table));
    m_state = Browse;
    m_buffer.clear();
    m_modified = false;
    try {
        reload(false);
    } catch (...) {
        close();
        throw;
    }
}

void TableCursor::close()
{
    if (!isActive())
        return;
    m_state = Inactive;
    m_rowids.clear();
    m_keysRead = false;
    m_currentRow = -1;
    m_current.clear();
    m_buffer.clear();
    m_modified = false;
    m_pos = -1;
    notifyDetails();
}

void TableCursor::refresh()
{
    if (!isActive())
        return;
    checkBrowseMode();
    reload(true);
}

void TableCursor::reload(bool keepRow)
{
    const qint64 keep = keepRow ? rowId() : -1;
    if (keepRow && m_keysRead) {
        // The place is known: a row that left the set gives its place to the next one.
        const int oldPos = m_pos;
        loadKeys();
        int pos = m_rowids.isEmpty() ? -1 : 0;
        if (keep >= 0) {
            const int idx = m_rowids.indexOf(keep);
            if (idx >= 0)
                pos = idx;
            else if (oldPos >= 0 && !m_rowids.isEmpty())
                pos = qMin(oldPos, int(m_rowids.size()) - 1);
        }
        m_pos = pos;
        m_currentRow = pos >= 0 && pos < m_rowids.size() ? m_rowids.at(pos) : -1;
    } else {
        // No place to keep: the kept row when still visible, else the first; the key list
        // waits until a position is asked for.
        m_rowids.clear();
        m_keysRead = false;
        m_pos = -1;
        m_currentRow = keep >= 0 && isVisible(keep) ? keep : firstRow();
    }
    loadCurrent();
    notifyDetails();
}

QString TableCursor::whereClause(QVector<QVariant> &params) const
{
    QStringList conditions;
    if (m_filtered && !m_filter.trimmed().isEmpty())
        conditions.append(QLatin1Char('(') + m_filter + QLatin1Char(')'));
    if (m_master) {
        const QVariant key = m_master->isActive() && !m_master->eof() ? m_master->field(m_masterField)
                                                                       : QVariant();
        if (key.isNull()) {
            conditions.append(QStringLiteral("0"));
        } else {
            conditions.append(column(m_detailField) + QStringLiteral(" = ?"));
            params.append(dbValue(key, false));
        }
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

void TableCursor::loadKeys() const
{
    QVector<QVariant> params;
    const QString sql = QStringLiteral("SELECT rowid FROM ") + m_table + whereClause(params) + orderClause(m_order);
    QSqlQuery q = runStatement(m_conn, sql, params);
    m_rowids.clear();
    while (q.next())
        m_rowids.append(q.value(0).toLongLong());
    m_keysRead = true;
}

void TableCursor::readKeys() const
{
    if (m_keysRead)
        return;
    loadKeys();
    // A current row that another statement deleted meanwhile has no place (-1) until the
    // cursor is moved; its values stay readable as they were.
    m_pos = m_currentRow >= 0 ? int(m_rowids.indexOf(m_currentRow)) : -1;
}

qint64 TableCursor::firstRow() const
{
    QVector<QVariant> params;
    const QString sql = QStringLiteral("SELECT rowid FROM ") + m_table + whereClause(params) + orderClause(m_order)
                        + QStringLiteral(" LIMIT 1");
    QSqlQuery q = runStatement(m_conn, sql, params);
    return q.next() ? q.value(0).toLongLong() : -1;
}

bool TableCursor::isVisible(qint64 rowid) const
{
    QVector<QVariant> params;
    QString where = whereClause(params);
    where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    params.append(rowid);
    return runStatement(m_conn, QStringLiteral("SELECT 1 FROM ") + m_table + where + QStringLiteral("rowid = ?"), params)
        .next();
}

void TableCursor::placeOn(qint64 rowid)
{
    if (rowid == m_currentRow)
        return;
    m_currentRow = rowid;
    loadCurrent();
    notifyDetails();
}

void TableCursor::loadCurrent()
{
    m_current.clear();
    if (m_currentRow < 0)
        return;
    QSqlQuery q = runStatement(m_conn, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(m_table),
                               {m_currentRow});
    if (!q.next())
        return;  // deleted by another statement since the keys were read
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        m_current.insert(rec.fieldName(i).toLower(), q.value(i));
}

void TableCursor::notifyDetails()
{
    for (TableCursor *d : std::as_const(m_details))
        if (d->isActive())
            d->masterChanged();
}

void TableCursor::masterChanged()
{
    checkBrowseMode();
    reload(false);
}

void TableCursor::checkBrowseMode()
{
    if (m_state != Edit && m_state != Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

QString TableCursor::column(const QString &name) const
{
    const auto it = m_columnByLower.constFind(name.toLower());
    if (it == m_columnByLower.constEnd())
        throw DbError(QStringLiteral("Field not found: %1.%2").arg(m_table, name));
    return *it;
}

int TableCursor::recordCount() const
{
    if (!isActive())
        return 0;
    readKeys();
    return m_rowids.size();
}

int TableCursor::recNo() const
{
    if (!isActive())
        return -1;
    readKeys();
    return m_pos;
}

bool TableCursor::eof() const
{
    if (m_state == Insert)
        return false;
    return m_currentRow < 0;
}

qint64 TableCursor::rowId() const
{
    if (m_state == Insert)
        return -1;
    return m_currentRow;
}

void TableCursor::moveTo(int pos)
{
    if (!isActive())
        return;
    checkBrowseMode();
    readKeys();
    if (m_rowids.isEmpty())
        pos = -1;
    if (pos == m_pos)
        return;
    m_pos = pos;
    m_currentRow = pos >= 0 && pos < m_rowids.size() ? m_rowids.at(pos) : -1;
    loadCurrent();
    notifyDetails();
}

void TableCursor::first()
{
    if (!isActive())
        return;
    checkBrowseMode();
    if (m_keysRead)
        moveTo(0);
    else
        placeOn(firstRow());
}

void TableCursor::next()
{
    if (!isActive())
        return;
    readKeys();
    // One step past the last row leaves no current row (eof); further steps stay there.
    if (m_pos >= 0 && m_pos < m_rowids.size())
        moveTo(m_pos + 1);
}

void TableCursor::prior()
{
    if (!isActive())
        return;
    readKeys();
    if (m_pos > 0)
        moveTo(qMin(m_pos, int(m_rowids.size())) - 1);
}

void TableCursor::last()
{
    if (!isActive())
        return;
    readKeys();
    moveTo(int(m_rowids.size()) - 1);
}

bool TableCursor::locate(const QString &field, const QVariant &value)
{
    if (!isActive())
        return false;
    checkBrowseMode();
    const QString col = column(field);
    QVector<QVariant> params;
    QString where = whereClause(params);
    where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    const QVariant v = dbValue(value, true);
    if (v.isNull()) {
        where += col + QStringLiteral(" IS NULL");
    } else {
        where += col + QStringLiteral(" = ?");
        params.append(v);
    }
    QSqlQuery q = runStatement(m_conn,
                               QStringLiteral("SELECT rowid FROM ") + m_table + where
                                   + QStringLiteral(" ORDER BY ") + m_order + QStringLiteral(" LIMIT 1"),
                               params);
    if (!q.next())
        return false;
    const qint64 row = q.value(0).toLongLong();
    if (!m_keysRead) {
        placeOn(row);
        return true;
    }
    const int idx = m_rowids.indexOf(row);
    if (idx < 0)
        return false;
    moveTo(idx);
    return true;
}

QVariant TableCursor::field(const QString &name) const
{
    const QString key = column(name).toLower();
    if (m_state == Insert)
        return m_buffer.value(key);
    if (m_state == Edit) {
        const auto it = m_buffer.constFind(key);
        if (it != m_buffer.constEnd())
            return *it;
    }
    return m_current.value(key);
}

QString TableCursor::fieldText(const QString &name) const
{
    return trimRight(field(name).toString());
}

int TableCursor::fieldInt(const QString &name) const
{
    return field(name).toInt();
}

void TableCursor::setField(const QString &name, const QVariant &value)
{
    if (m_state != Edit && m_state != Insert)
        throw DbError(QStringLiteral("Table %1 is not in edit or insert mode").arg(m_table));
    m_buffer.insert(column(name).toLower(), dbValue(value, true));
    m_modified = true;
}

QStringList TableCursor::fieldNames() const
{
    return m_columns;
}

bool TableCursor::hasField(const QString &name) const
{
    return m_columnByLower.contains(name.toLower());
}

void TableCursor::append()
{
    if (!isActive())
        throw DbError(QStringLiteral("Table %1 is not open").arg(m_table));
    checkBrowseMode();
    m_buffer.clear();
    if (m_master && m_master->isActive() && !m_master->eof())
        m_buffer.insert(column(m_detailField).toLower(), dbValue(m_master->field(m_masterField), false));
    m_modified = false;
    m_state = Insert;
    notifyDetails();
}

void TableCursor::edit()
{
    if (!isActive())
        throw DbError(QStringLiteral("Table %1 is not open").arg(m_table));
    if (m_state == Edit || m_state == Insert)
        return;
    if (eof())
        throw DbError(QStringLiteral("Table %1 has no current row to edit").arg(m_table));
    m_buffer.clear();
    m_modified = false;
    m_state = Edit;
}

void TableCursor::post()
{
    if (m_state == Insert) {
        QStringList cols, marks;
        QVector<QVariant> params;
        for (const QString &c : std::as_const(m_columns)) {
            const auto it = m_buffer.constFind(c.toLower());
            if (it == m_buffer.constEnd())
                continue;
            cols.append(c);
            marks.append(QStringLiteral("?"));
            params.append(*it);
        }
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const QSqlQuery q = runStatement(m_conn, sql, params);
        const qint64 written = q.lastInsertId().toLongLong();
        m_state = Browse;
        m_buffer.clear();
        m_modified = false;
        if (m_keysRead) {
            const int oldPos = m_pos;
            loadKeys();
            const int idx = m_rowids.indexOf(written);
            if (idx >= 0)
                m_pos = idx;
            else
                m_pos = m_rowids.isEmpty() ? -1 : qBound(0, oldPos, int(m_rowids.size()) - 1);
            m_currentRow = m_pos >= 0 ? m_rowids.at(m_pos) : -1;
        } else if (isVisible(written)) {
            m_currentRow = written;
        } else if (m_currentRow < 0 || !isVisible(m_currentRow)) {
            m_currentRow = firstRow();  // the row written lies outside the filter: stay where it was
        }
        loadCurrent();
        notifyDetails();
    } else if (m_state == Edit) {
        if (m_modified && !m_buffer.isEmpty()) {
            readKeys();  // a row that the change moves out of the set gives its place to the next
            QStringList sets;
            QVector<QVariant> params;
            for (const QString &c : std::as_const(m_columns)) {
                const auto it = m_buffer.constFind(c.toLower());
                if (it == m_buffer.constEnd())
                    continue;
                sets.append(c + QStringLiteral(" = ?"));
                params.append(*it);
            }
            params.append(rowId());
            runStatement(m_conn,
                         QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(m_table, sets.join(QStringLiteral(", "))),
                         params);
        }
        m_state = Browse;
        m_buffer.clear();
        m_modified = false;
        reload(true);
    }
}

void TableCursor::cancel()
{
    if (m_state != Edit && m_state != Insert)
        return;
    const bool inserting = m_state == Insert;
    m_state = Browse;
    m_buffer.clear();
    m_modified = false;
    if (inserting)
        notifyDetails();
}

void TableCursor::remove()
{
    if (!isActive())
        throw DbError(QStringLiteral("Table %1 is not open").arg(m_table));
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_state == Edit)
        cancel();
    if (eof())
        throw DbError(QStringLiteral("Table %1 has no current row to delete").arg(m_table));
    readKeys();  // the next row takes the deleted row's place
    runStatement(m_conn, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_table), {rowId()});
    const int oldPos = m_pos;
    loadKeys();
    m_pos = m_rowids.isEmpty() ? -1 : qMin(oldPos, int(m_rowids.size()) - 1);
    m_currentRow = m_pos >= 0 ? m_rowids.at(m_pos) : -1;
    loadCurrent();
    notifyDetails();
}

// ---------------------------------------------------------------------------------------

TransactionGuard::TransactionGuard(Connection &conn)
    : m_conn(conn), m_name(QStringLiteral("vrn_savepoint_%1").arg(++savepointCounter))
{
    runStatement(m_conn, QStringLiteral("SAVEPOINT ") + m_name);
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        runStatement(m_conn, QStringLiteral("ROLLBACK TO ") + m_name);
        runStatement(m_conn, QStringLiteral("RELEASE ") + m_name);
    } catch (...) {
        // Nothing more can be done here; the engine drops an unfinished transaction when the
        // connection closes.
    }
}

void TransactionGuard::commit()
{
    if (m_done)
        return;
    runStatement(m_conn, QStringLiteral("RELEASE ") + m_name);
    m_done = true;
}

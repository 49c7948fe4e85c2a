#include "BackupScript.h"

#include "DataModuleUnit.h"
#include "Engine.h"
#include "GlobalsUnit.h"
#include "Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

// ---------------------------------------------------------------------------------------
// Column kinds

enum class Kind { Integer, Number, Text, Memo, Date, Time, Logical };

// Kinds of the columns whose storage does not tell them (dates, times and flags are stored
// as text and integers). Every other column takes its kind from its declared type.
Kind columnKind(const QString &table, const QString &column, const QString &declType)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("people_x.isprimary"), Kind::Logical},
        {QStringLiteral("people_x.birthdate"), Kind::Date},
        {QStringLiteral("people_x.anniversary"), Kind::Date},
        {QStringLiteral("tickle.completed"), Kind::Logical},
        {QStringLiteral("tickle.priority"), Kind::Logical},
        {QStringLiteral("tickle.usetime"), Kind::Logical},
        {QStringLiteral("tickle.date"), Kind::Date},
        {QStringLiteral("tickle.donedate"), Kind::Date},
        {QStringLiteral("tickle.note"), Kind::Memo},
        {QStringLiteral("tickle.time"), Kind::Time},
        {QStringLiteral("tickle_type.istickle"), Kind::Logical},
        {QStringLiteral("tickle_type.isgoal"), Kind::Logical},
        {QStringLiteral("deadline.date"), Kind::Date},
        {QStringLiteral("deadline.note"), Kind::Memo},
        {QStringLiteral("orders.date"), Kind::Date},
        {QStringLiteral("indicators.isgoal"), Kind::Logical},
        {QStringLiteral("productivity.date"), Kind::Date},
    };
    const auto it = kinds.constFind(table.toLower() + QLatin1Char('.') + column.toLower());
    if (it != kinds.constEnd())
        return *it;
    const QString t = declType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Kind::Integer;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DOUB")))
        return Kind::Number;
    return Kind::Text;
}

// The tables whose backup names its columns; the others write every column but memos.
const QHash<QString, QStringList> &listedColumns()
{
    static const QHash<QString, QStringList> lists = {
        {QStringLiteral("tickle"),
         {QStringLiteral("id"), QStringLiteral("contact_id"), QStringLiteral("tickletype_id"),
          QStringLiteral("completed"), QStringLiteral("priority"), QStringLiteral("date"),
          QStringLiteral("donedate"), QStringLiteral("note"), QStringLiteral("attach"), QStringLiteral("time"),
          QStringLiteral("usetime")}},
        {QStringLiteral("deadline"),
         {QStringLiteral("id"), QStringLiteral("dstatus_id"), QStringLiteral("date"),
          QStringLiteral("description"), QStringLiteral("note")}},
        {QStringLiteral("groupmembers"), {QStringLiteral("group_id"), QStringLiteral("contact_id")}},
        {QStringLiteral("productivity"),
         {QStringLiteral("indicator_id"), QStringLiteral("date"), QStringLiteral("amount")}},
        {QStringLiteral("order_item"),
         {QStringLiteral("order_id"), QStringLiteral("item_id"), QStringLiteral("qty"), QStringLiteral("price"),
          QStringLiteral("line")}},
    };
    return lists;
}

struct Column {
    QString name;  // as the schema spells it
    Kind kind;
};

// The columns of a table in the table's order; empty when the table does not exist.
QVector<Column> tableColumns(const Connection &conn, const QString &table)
{
    QVector<Column> columns;
    // The table name comes from our own list.
    QSqlQuery q = conn.run(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    while (q.next()) {
        const QString name = q.value(1).toString();
        columns.append({name, columnKind(table, name, q.value(2).toString())});
    }
    return columns;
}

// The columns a backup writes for a table, in the table's own order.
QVector<Column> backupColumns(const Connection &conn, const QString &table)
{
    const QVector<Column> all = tableColumns(conn, table);
    const auto listed = listedColumns().constFind(table.toLower());
    QVector<Column> out;
    for (const Column &c : all) {
        if (listed != listedColumns().constEnd() ? listed->contains(c.name.toLower()) : c.kind != Kind::Memo)
            out.append(c);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Writing

// Plain decimal form with up to 15 significant digits, "." as the point, no exponent.
QString numberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);  // "-d.dddddddddddddde+XX"
    const QByteArray s(buf);
    const bool negative = s.startsWith('-');
    const qsizetype e = s.indexOf('e');
    QByteArray digits = s.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(1, 1);  // the point
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    const int exponent = s.mid(e + 1).toInt();
    QByteArray out;
    if (exponent < 0) {
        out = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= digits.size()) {
        out = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        out = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    return (negative ? QStringLiteral("-") : QString()) + QString::fromLatin1(out);
}

QString quoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : s) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

// Leading and trailing blanks and control characters removed (memo values).
QString trimMemo(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// Digits at s[from, from + n) as a number, or -1 (also when n is 0).
int digitsAt(QByteArrayView s, qsizetype from, qsizetype n)
{
    if (n <= 0)
        return -1;
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "HH:mm:ss" that is a valid time of day (the stored form and the script's form of a time).
bool isTimeOfDay(QByteArrayView s)
{
    if (s.size() != 8 || s[2] != ':' || s[5] != ':')
        return false;
    const int h = digitsAt(s, 0, 2), m = digitsAt(s, 3, 2), sec = digitsAt(s, 6, 2);
    return h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec);
}

// The stored "yyyy-MM-dd" as the script's M/d/yyyy (unquoted); false when the text has
// another shape, which the general date reading then handles.
bool quickStoredDate(QByteArrayView s, QByteArray &out)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate(y, m, d).isValid())
        return false;
    if (m >= 10)
        out += char('0' + m / 10);
    out += char('0' + m % 10);
    out += '/';
    if (d >= 10)
        out += char('0' + d / 10);
    out += char('0' + d % 10);
    out += '/';
    out += s.first(4);
    return true;
}

// Appends text in quotes, each quote doubled.
void appendQuoted(QByteArray &out, QByteArrayView text)
{
    out += '\'';
    const char *p = text.data();
    const char *const e = p + text.size();
    while (p < e) {
        const char *q = static_cast<const char *>(std::memchr(p, '\'', size_t(e - p)));
        if (!q) {
            out.append(p, e - p);
            break;
        }
        out.append(p, q - p + 1);
        out += '\'';
        p = q + 1;
    }
    out += '\'';
}

QString valueText(const QVariant &v, Kind kind)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (kind) {
    case Kind::Integer: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok && (v.typeId() != QMetaType::Double || double(n) == v.toDouble()))
            return QString::number(n);
        const double d = v.toDouble(&ok);
        return ok && std::isfinite(d) ? numberText(d) : quoted(v.toString());
    }
    case Kind::Number: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && std::isfinite(d) ? numberText(d) : quoted(v.toString());
    }
    case Kind::Logical: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            return quoted(v.toString());
        return n != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    case Kind::Date: {
        const QString s = v.toString();
        if (s.isEmpty())
            return QStringLiteral("NULL");
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        return quoted(d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : s);
    }
    case Kind::Time: {
        const QString s = v.toString();
        if (s.isEmpty())
            return QStringLiteral("NULL");
        const QTime t = timeFromDb(s);
        return quoted(t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : s);
    }
    case Kind::Memo:
        return quoted(trimMemo(v.toString()));
    case Kind::Text:
        break;
    }
    return quoted(v.toString());
}

// The engine's handle behind a connection; nullptr when it is not open.
sqlite3 *engineHandle(const Connection &conn)
{
    const QVariant handle = conn.db().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// A prepared statement of the engine, finalized when it goes out of scope.
struct EngineStatement {
    sqlite3_stmt *stmt = nullptr;
    EngineStatement() = default;
    EngineStatement(const EngineStatement &) = delete;
    EngineStatement &operator=(const EngineStatement &) = delete;
    ~EngineStatement() { sqlite3_finalize(stmt); }
};

// A column of the current row as the database layer hands it over (integers as qlonglong,
// reals as double, text as QString, null as a null QString).
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB: {
        const char *p = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        break;
    }
    const void *p = sqlite3_column_text16(stmt, i);
    return QVariant(QString(static_cast<const QChar *>(p), sqlite3_column_bytes16(stmt, i) / qsizetype(sizeof(QChar))));
}

// Appends the script form of column i of the current row. The common cases (whole numbers,
// flags, plain ASCII text, dates and times in their stored form) are written from the
// engine's bytes; everything else takes the general way through valueText.
void appendValue(QByteArray &out, sqlite3_stmt *stmt, int i, Kind kind)
{
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL) {
        out += "NULL";
        return;
    }
    if (type == SQLITE_INTEGER && (kind == Kind::Integer || kind == Kind::Logical)) {
        const qint64 n = sqlite3_column_int64(stmt, i);
        if (kind == Kind::Integer)
            out += QByteArray::number(n);
        else
            out += n != 0 ? "True" : "False";
        return;
    }
    if (type == SQLITE_TEXT) {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        const QByteArrayView text(p, sqlite3_column_bytes(stmt, i));
        if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; })) {
            switch (kind) {
            case Kind::Text:
                appendQuoted(out, text);
                return;
            case Kind::Memo: {
                qsizetype b = 0, e = text.size();
                while (b < e && uchar(text[b]) <= 0x20)
                    ++b;
                while (e > b && uchar(text[e - 1]) <= 0x20)
                    --e;
                appendQuoted(out, text.sliced(b, e - b));
                return;
            }
            case Kind::Date: {
                const qsizetype start = out.size();
                out += '\'';
                if (quickStoredDate(text, out)) {
                    out += '\'';
                    return;
                }
                out.truncate(start);
                break;
            }
            case Kind::Time:
                if (isTimeOfDay(text)) {
                    appendQuoted(out, text);
                    return;
                }
                break;
            default:
                break;
            }
        }
    }
    out += valueText(columnValue(stmt, i), kind).toUtf8();
}

constexpr qint64 kProgressStep = 2000;  // rows between progress calls

// Writes one table's part of the script to its work file. Returns false (error set) when the
// file cannot be written; a table that cannot be read is skipped (true, file untouched).
bool writeWorkFile(const Connection &conn, const QString &table, const QString &path, qint64 &done,
                   qint64 total, const BackupProgress &progress, QString &error)
{
    QVector<Column> columns;
    QStringList names;
    try {
        columns = backupColumns(conn, table);
    } catch (const DbError &e) {
        TraceDetail(QStringLiteral("backup skips table ") + table + QStringLiteral(": ") + e.text());
        return true;
    }
    if (columns.isEmpty())
        return true;
    for (const Column &c : std::as_const(columns))
        names.append(c.name);
    // Rows are read through the engine's own interface: values arrive as the stored UTF-8
    // bytes, without a round trip through UTF-16 per column.
    sqlite3 *db = engineHandle(conn);
    if (!db) {
        error = QStringLiteral("The database is not open.");
        return false;
    }
    EngineStatement select;
    // Table and column names come from the schema.
    const QByteArray sql = (QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                            table + QStringLiteral(" ORDER BY rowid"))
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &select.stmt, nullptr) != SQLITE_OK) {
        TraceDetail(QStringLiteral("backup skips table ") + table + QStringLiteral(": ") +
                    QString::fromUtf8(sqlite3_errmsg(db)));
        return true;
    }

    // Work files are written beside their old version and renamed; they need no flush to
    // disk of their own (the destination file is flushed before it replaces the old one).
    const QString tmpPath = path + QStringLiteral(".tmp");
    QFile file(tmpPath);
    const QByteArray head = "INSERT INTO " + table.toUtf8() + "\r\n  (" + names.join(QLatin1Char(',')).toUtf8() +
                            ")\r\nVALUES\r\n  (";
    bool any = false;
    QByteArray row;
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        if (!any) {
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                error = file.fileName() + QStringLiteral(": ") + file.errorString();
                return false;
            }
            any = true;
        }
        row.resize(0);
        row += head;
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                row += ',';
            appendValue(row, select.stmt, i, columns.at(i).kind);
        }
        row += ");\r\n\r\n";
        if (file.write(row) != row.size()) {
            error = file.fileName() + QStringLiteral(": ") + file.errorString();
            file.close();
            QFile::remove(tmpPath);
            return false;
        }
        if (++done % kProgressStep == 0 && progress)
            progress(done, total);
    }
    if (rc != SQLITE_DONE) {
        // The read broke off: keep the work file of the last complete read.
        TraceDetail(QStringLiteral("backup skips table ") + table + QStringLiteral(": ") +
                    QString::fromUtf8(sqlite3_errmsg(db)));
        file.close();
        QFile::remove(tmpPath);
        return true;
    }
    sqlite3_reset(select.stmt);
    if (!any) {
        QFile::remove(path);  // an empty table contributes nothing
        return true;
    }
    file.close();
    if (file.error() != QFile::NoError) {
        error = path + QStringLiteral(": ") + file.errorString();
        QFile::remove(tmpPath);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(tmpPath, path)) {
        error = path + QStringLiteral(": the work file could not be replaced.");
        return false;
    }
    return true;
}

bool appendFile(QSaveFile &dest, const QString &path, QString &error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + in.errorString();
        return false;
    }
    QByteArray buf;
    while (!in.atEnd()) {
        buf = in.read(1 << 20);
        if (buf.isEmpty() && in.error() != QFile::NoError) {
            error = path + QStringLiteral(": ") + in.errorString();
            return false;
        }
        if (dest.write(buf) != buf.size()) {
            error = dest.fileName() + QStringLiteral(": ") + dest.errorString();
            return false;
        }
    }
    return true;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// ---------------------------------------------------------------------------------------
// Reading

constexpr qsizetype kMaxStatementBytes = 64 << 20;  // a longer "statement" is not a row of ours

// Windows-1252 for the bytes 0x80-0x9F (scripts written by builds that used the 8-bit code
// page); the other bytes are Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

QString fromCp1252(const char *p, qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(p[i]);
        out[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return s;
}

// True when the bytes are UTF-8 (plain ASCII included); else they are read as Windows-1252.
bool isUtf8(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && uchar(p[i]) < 0x80)
        ++i;
    if (i == n)
        return true;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(bytes);
    Q_UNUSED(s);
    return !dec.hasError();
}

// One literal of a VALUES list; the spans point into the statement's bytes.
struct Literal {
    enum Type { Null, Text, Boolean, Number } type = Null;
    const char *p = nullptr;  // Text: the bytes between the quotes (quotes still doubled); Number: as written
    qsizetype n = 0;
    bool doubledQuotes = false;  // Text holds '' pairs
    bool flag = false;
};

// Takes apart a statement of the form "INSERT INTO name (name,...) VALUES (literal,...);"
// with blanks and line breaks between the parts. Each method reads one part and returns
// false when the text there is not what the form asks for.
class StatementParser {
public:
    explicit StatementParser(QByteArrayView bytes) : m_p(bytes.data()), m_n(bytes.size()) {}

    // "INSERT INTO table (column,...)"
    bool header(QByteArrayView &table, QVarLengthArray<QByteArrayView, 64> &columns)
    {
        if (!keyword("INSERT") || !keyword("INTO") || !identifier(table) || !symbol('('))
            return false;
        do {
            QByteArrayView c;
            if (!identifier(c))
                return false;
            columns.append(c);
        } while (symbol(','));
        return symbol(')');
    }
    qsizetype pos() const { return m_i; }
    void seek(qsizetype i) { m_i = i; }
    bool valuesStart() { return keyword("VALUES") && symbol('('); }
    bool symbol(char c)
    {
        skipBlanks();
        if (m_i < m_n && m_p[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // ");" and nothing but blanks after it
    bool end()
    {
        if (!symbol(')') || !symbol(';'))
            return false;
        skipBlanks();
        return m_i == m_n;
    }
    bool literal(Literal &out)
    {
        skipBlanks();
        if (m_i >= m_n)
            return false;
        if (m_p[m_i] == '\'') {
            const qsizetype b = ++m_i;
            bool doubled = false;
            for (;;) {
                const void *q = std::memchr(m_p + m_i, '\'', size_t(m_n - m_i));
                if (!q)
                    return false;
                m_i = static_cast<const char *>(q) - m_p + 1;
                if (m_i < m_n && m_p[m_i] == '\'') {
                    doubled = true;
                    ++m_i;
                    continue;
                }
                break;
            }
            out.type = Literal::Text;
            out.p = m_p + b;
            out.n = m_i - 1 - b;
            out.doubledQuotes = doubled;
            return true;
        }
        if (word("NULL")) {
            out.type = Literal::Null;
            return true;
        }
        if (word("TRUE")) {
            out.type = Literal::Boolean;
            out.flag = true;
            return true;
        }
        if (word("FALSE")) {
            out.type = Literal::Boolean;
            out.flag = false;
            return true;
        }
        // number: [-+]digits[.digits][e[-+]digits]
        const qsizetype b = m_i;
        if (m_i < m_n && (m_p[m_i] == '-' || m_p[m_i] == '+'))
            ++m_i;
        qsizetype digits = 0;
        while (m_i < m_n && isDigit(m_p[m_i]))
            ++m_i, ++digits;
        if (m_i < m_n && m_p[m_i] == '.') {
            ++m_i;
            while (m_i < m_n && isDigit(m_p[m_i]))
                ++m_i, ++digits;
        }
        if (digits == 0)
            return false;
        if (m_i < m_n && (m_p[m_i] == 'e' || m_p[m_i] == 'E')) {
            ++m_i;
            if (m_i < m_n && (m_p[m_i] == '-' || m_p[m_i] == '+'))
                ++m_i;
            qsizetype expDigits = 0;
            while (m_i < m_n && isDigit(m_p[m_i]))
                ++m_i, ++expDigits;
            if (expDigits == 0)
                return false;
        }
        if (m_i < m_n && isIdentChar(m_p[m_i]))
            return false;
        out.type = Literal::Number;
        out.p = m_p + b;
        out.n = m_i - b;
        return true;
    }

private:
    const char *m_p;
    qsizetype m_n;
    qsizetype m_i = 0;

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipBlanks()
    {
        while (m_i < m_n && isBlank(m_p[m_i]))
            ++m_i;
    }
    bool word(const char *w)
    {
        const qsizetype len = qsizetype(std::strlen(w));
        if (m_n - m_i < len || qstrnicmp(m_p + m_i, w, len) != 0)
            return false;
        if (m_i + len < m_n && isIdentChar(m_p[m_i + len]))
            return false;
        m_i += len;
        return true;
    }
    bool keyword(const char *w)
    {
        skipBlanks();
        return word(w);
    }
    bool identifier(QByteArrayView &out)
    {
        skipBlanks();
        if (m_i >= m_n || !isIdentStart(m_p[m_i]))
            return false;
        const qsizetype b = m_i;
        while (m_i < m_n && isIdentChar(m_p[m_i]))
            ++m_i;
        out = QByteArrayView(m_p + b, m_i - b);
        return true;
    }
};

// "M/d/yyyy" (the form backups write) as the stored "yyyy-MM-dd"; false when the text has
// another shape, which the general date reading then handles.
bool quickScriptDate(QByteArrayView s, QByteArray &out)
{
    const qsizetype a = s.indexOf('/');
    const qsizetype b = a < 0 ? -1 : s.indexOf('/', a + 1);
    if (b < 0 || s.size() - b - 1 != 4 || s[0] == '0' || s[a + 1] == '0')
        return false;
    const int m = a > 2 ? -1 : digitsAt(s, 0, a);
    const int d = b - a - 1 > 2 ? -1 : digitsAt(s, a + 1, b - a - 1);
    int y = digitsAt(s, b + 1, 4);
    if (m < 0 || d < 0 || y < 0 || !QDate(y, m, d).isValid())
        return false;
    out.resize(10);
    char *o = out.data();
    for (int i = 3; i >= 0; --i, y /= 10)
        o[i] = char('0' + y % 10);
    o[4] = o[7] = '-';
    o[5] = char('0' + m / 10);
    o[6] = char('0' + m % 10);
    o[8] = char('0' + d / 10);
    o[9] = char('0' + d % 10);
    return true;
}

// Raised when the engine fails on something other than a row: the restore stops and rolls back.
struct RestoreAbort {
    QString text;
};

// The script's statements, streamed: calls handle(bytes, offset) for each complete statement
// (a line that ends, trailing blanks ignored, with a ";" outside quotes ends it) until handle
// returns false. Statements longer than kMaxStatementBytes are handed over empty (refused).
// Returns false when the file cannot be read.
bool forEachStatement(const QString &path, const std::function<bool(QByteArrayView, qint64)> &handle,
                      qint64 &size, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    size = file.size();
    // A statement is a contiguous run of the file: it starts at its first byte that is not a
    // blank or line break and ends before the line break after its ";". Runs inside one chunk
    // are handed over in place; the part of a run that a chunk boundary cuts off waits in
    // carry.
    QByteArray carry;
    bool started = false;            // the current statement has begun
    bool overflow = false;           // the statement outgrew kMaxStatementBytes; it is dropped
    bool inQuote = false;
    bool endsWithSemicolon = false;  // the text so far ends, blanks aside, with ";" outside quotes
    qint64 chunkStart = 0;
    QByteArray chunk;
    for (bool first = true;; first = false) {
        chunk = file.read(1 << 20);
        if (chunk.isEmpty()) {
            if (file.error() != QFile::NoError) {
                error = path + QStringLiteral(": ") + file.errorString();
                return false;
            }
            break;
        }
        const char *p = chunk.constData();
        const qsizetype n = chunk.size();
        qsizetype i = (first && chunk.startsWith("\xEF\xBB\xBF")) ? 3 : 0;  // UTF-8 byte order mark
        qsizetype run = i;  // where the current statement's bytes in this chunk begin
        for (; i < n; ++i) {
            const char c = p[i];
            if (c == '\n' || c == '\r') {
                if (endsWithSemicolon) {
                    const qint64 length = carry.size() + (i - run);
                    bool go;
                    if (overflow || length > kMaxStatementBytes) {
                        go = handle(QByteArrayView(), chunkStart + i);
                    } else if (carry.isEmpty()) {
                        go = handle(QByteArrayView(p + run, i - run), chunkStart + i);
                    } else {
                        carry.append(p + run, i - run);
                        go = handle(carry, chunkStart + i);
                    }
                    if (!go)
                        return true;
                    carry.resize(0);
                    started = overflow = endsWithSemicolon = false;
                    run = i + 1;
                    continue;
                }
                if (!started && !inQuote) {
                    run = i + 1;  // blank lines between statements
                    continue;
                }
            } else if (c == '\'') {
                inQuote = !inQuote;
                endsWithSemicolon = false;
            } else if (c == ';' && !inQuote) {
                endsWithSemicolon = true;
            } else if (c == ' ' || c == '\t') {
                if (!started && !inQuote) {
                    run = i + 1;  // leading blanks
                    continue;
                }
            } else {
                endsWithSemicolon = false;
            }
            started = true;
        }
        if (started && !overflow) {
            if (carry.size() + (n - run) > kMaxStatementBytes) {
                overflow = true;
                carry = QByteArray();
            } else {
                carry.append(p + run, n - run);
            }
        }
        chunkStart += n;
    }
    if (endsWithSemicolon)
        handle(overflow ? QByteArrayView() : QByteArrayView(carry), chunkStart);  // the last line, without its line break
    return true;
}

QString traceText(QByteArrayView statement)
{
    constexpr qsizetype kMax = 2000;
    QString s = QString::fromUtf8(statement.first(qMin(kMax, statement.size())));
    if (statement.size() > kMax)
        s += QStringLiteral("...");
    return s;
}

// What the restore knows about a table of the backup list.
struct TargetTable {
    QString name;
    QHash<QByteArray, int> columnIndex;  // lower-case name -> index into columns
    QVector<Column> columns;
};

// The insert for one statement head ("INSERT INTO t (a,b,...)"): the target columns in the
// order of the head, and the prepared statement that binds them.
struct Shape {
    QVector<Kind> kinds;
    sqlite3_stmt *stmt = nullptr;
};

// Checks statements and inserts their rows through prepared statements of the engine itself:
// one per distinct statement head, so a script of a million rows of a few tables parses its
// heads a few times and binds values straight from the script's bytes.
class ScriptRunner {
public:
    explicit ScriptRunner(Tdm &db)
    {
        m_db = engineHandle(db.AdsConnection1);
        if (!m_db)
            throw RestoreAbort{QStringLiteral("The database is not open.")};
        for (const QString &t : db.TableNames) {
            TargetTable target;
            target.name = t;
            target.columns = tableColumns(db.AdsConnection1, t);
            if (target.columns.isEmpty())
                continue;  // a table of the list that this database does not have
            for (int i = 0; i < target.columns.size(); ++i)
                target.columnIndex.insert(target.columns.at(i).name.toLower().toLatin1(), i);
            m_tables.insert(t.toLower().toLatin1(), target);
        }
    }
    ~ScriptRunner() { finish(); }
    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    // Checks one statement and binds its values; returns the insert to step, or nullptr when
    // the statement is refused.
    sqlite3_stmt *check(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return nullptr;
        // The head ends at the first ")": names and keywords cannot hold one.
        const qsizetype close = bytes.indexOf(')');
        if (close < 0)
            return nullptr;
        const QByteArray head = QByteArray::fromRawData(bytes.data(), close + 1);
        const Shape *shape = nullptr;
        const auto known = m_shapes.constFind(head);
        if (known != m_shapes.constEnd())
            shape = &*known;
        else if (!(shape = addShape(bytes, close + 1)))
            return nullptr;

        StatementParser parser(bytes);
        parser.seek(close + 1);
        if (!parser.valuesStart())
            return nullptr;
        const bool utf8 = isUtf8(bytes);
        for (int i = 0; i < shape->kinds.size(); ++i) {
            Literal l;
            if ((i > 0 && !parser.symbol(',')) || !parser.literal(l))
                return nullptr;
            if (!bind(shape->stmt, i + 1, l, shape->kinds.at(i), utf8))
                throw RestoreAbort{QString::fromUtf8(sqlite3_errmsg(m_db))};
        }
        return parser.end() ? shape->stmt : nullptr;
    }

    // Inserts a checked row; false when the database refuses the row (counted as failed).
    // Throws RestoreAbort when the failure is not the row's own.
    bool insert(sqlite3_stmt *stmt)
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(stmt);
            return true;
        }
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
        // Errors of the row itself: constraint (duplicate key), datatype mismatch, too big.
        const int code = rc & 0xff;
        if (code != SQLITE_CONSTRAINT && code != SQLITE_MISMATCH && code != SQLITE_TOOBIG && code != SQLITE_RANGE &&
            code != SQLITE_ERROR)
            throw RestoreAbort{text};
        // Some failures (a trigger's RAISE(ROLLBACK), an I/O error) end the transaction
        // themselves; then nothing of the restore may go on.
        if (sqlite3_get_autocommit(m_db))
            throw RestoreAbort{text};
        return false;
    }

    void finish()
    {
        for (Shape &s : m_shapes)
            sqlite3_finalize(s.stmt);
        m_shapes.clear();
    }

private:
    sqlite3 *m_db = nullptr;
    QHash<QByteArray, TargetTable> m_tables;
    QHash<QByteArray, Shape> m_shapes;  // statement head as written -> its insert
    QByteArray m_text;                  // scratch for converted text values

    // Parses and checks a head not seen before; nullptr when it is refused.
    const Shape *addShape(QByteArrayView bytes, qsizetype headLength)
    {
        StatementParser parser(bytes);
        QByteArrayView tableName;
        QVarLengthArray<QByteArrayView, 64> names;
        if (!parser.header(tableName, names) || parser.pos() != headLength)
            return nullptr;
        const auto t = m_tables.constFind(tableName.toByteArray().toLower());
        if (t == m_tables.constEnd())
            return nullptr;
        Shape shape;
        QVarLengthArray<bool, 128> seen(t->columns.size(), false);
        QStringList columns, marks;
        for (const QByteArrayView name : names) {
            const auto c = t->columnIndex.constFind(name.toByteArray().toLower());
            if (c == t->columnIndex.constEnd() || seen[*c])
                return nullptr;
            seen[*c] = true;
            shape.kinds.append(t->columns.at(*c).kind);
            // Table and column names are the schema's own spellings, never the script's text.
            columns.append(t->columns.at(*c).name);
            marks.append(QStringLiteral("?"));
        }
        const QByteArray sql = (QStringLiteral("INSERT INTO ") + t->name + QStringLiteral(" (") +
                                columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                marks.join(QLatin1Char(',')) + QLatin1Char(')'))
                                   .toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &shape.stmt, nullptr) != SQLITE_OK)
            throw RestoreAbort{QString::fromUtf8(sqlite3_errmsg(m_db))};
        // Heads differ only in their blanks and letter case; a script with endless variations
        // must not hold endless statements.
        if (m_shapes.size() >= 256)
            finish();
        return &*m_shapes.insert(QByteArray(bytes.data(), headLength), shape);
    }

    // Binds a literal in the stored form of its column: 'M/d/yyyy' dates as "yyyy-MM-dd",
    // times as "HH:mm:ss", True/False as 1/0, numbers as integers when they have no point.
    bool bind(sqlite3_stmt *stmt, int index, const Literal &l, Kind kind, bool utf8)
    {
        switch (l.type) {
        case Literal::Null:
            return sqlite3_bind_null(stmt, index) == SQLITE_OK;
        case Literal::Boolean:
            return sqlite3_bind_int64(stmt, index, l.flag ? 1 : 0) == SQLITE_OK;
        case Literal::Number: {
            const char *b = l.p;
            const char *e = l.p + l.n;
            if (*b == '+')
                ++b;
            if (!std::any_of(b, e, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
                qint64 n = 0;
                const auto [end, ec] = std::from_chars(b, e, n);
                if (ec == std::errc() && end == e)
                    return sqlite3_bind_int64(stmt, index, n) == SQLITE_OK;
            }
            double d = 0;
            const auto [end, ec] = std::from_chars(b, e, d);
            if (ec != std::errc() || end != e)
                d = QByteArray(b, e - b).toDouble();  // out of range: the library's own answer
            return sqlite3_bind_double(stmt, index, d) == SQLITE_OK;
        }
        case Literal::Text:
            break;
        }
        // The text with its quotes undoubled, as UTF-8. Text that needs no change is bound in
        // place: the statement's bytes outlive the step that reads them, and every step
        // follows a check that bound all of the statement's values anew.
        QByteArrayView text(l.p, l.n);
        bool inPlace = true;
        if (l.doubledQuotes || !utf8) {
            inPlace = false;
            m_text.resize(0);
            for (qsizetype i = 0; i < l.n; ++i) {
                m_text.append(l.p[i]);
                if (l.p[i] == '\'')
                    ++i;
            }
            if (!utf8)
                m_text = fromCp1252(m_text.constData(), m_text.size()).toUtf8();
            text = m_text;
        }
        QByteArray converted;
        if (kind == Kind::Date) {
            if (!quickScriptDate(text, converted)) {
                const QDate d = QDate::fromString(QString::fromUtf8(text), QStringLiteral("M/d/yyyy"));
                if (d.isValid())
                    converted = dateToDb(d).toUtf8();
            }
        } else if (kind == Kind::Time && !isTimeOfDay(text)) {
            const QTime t = timeFromDb(QString::fromUtf8(text));
            if (t.isValid())
                converted = timeToDb(t).toUtf8();
        }
        if (!converted.isEmpty()) {
            text = converted;
            inPlace = false;
        }
        // An empty text stays an empty text (a null pointer would bind NULL).
        return sqlite3_bind_text(stmt, index, text.isNull() ? "" : text.data(), int(text.size()),
                                 inPlace ? SQLITE_STATIC : SQLITE_TRANSIENT) == SQLITE_OK;
    }
};

// Drops the indexes of the backup's tables that no row can violate (not unique, not the
// primary key's) and returns the statements that create them again. Built once over complete
// tables they cost a fraction of keeping them up to date row by row.
QStringList dropSecondaryIndexes(Tdm &db)
{
    QStringList drops, creates;
    {
        QSqlQuery q = db.AdsConnection1.run(
            QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        while (q.next()) {
            const QString sql = q.value(2).toString();
            const bool listed = std::any_of(db.TableNames.begin(), db.TableNames.end(), [&](const QString &t) {
                return t.compare(q.value(1).toString(), Qt::CaseInsensitive) == 0;
            });
            if (!listed || sql.simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive))
                continue;
            QString name = q.value(0).toString();
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            drops.append(QStringLiteral("DROP INDEX \"") + name + QLatin1Char('"'));
            creates.append(sql);
        }
    }
    for (const QString &drop : std::as_const(drops))
        db.AdsConnection1.run(drop);
    return creates;
}

void refreshCursors(Tdm &db)
{
    TableCursor *cursors[] = {&db.dmTPeople,     &db.dmTTitle,          &db.dmtTickle,
                              &db.dmTTicklesByContactID, &db.dmTTickleTypes, &db.dmTDeadline,
                              &db.dmTDeadlineStatus, &db.dmTGroupMembers, &db.dmTProductivity,
                              &db.dmTOrder,      &db.dmTItem};
    for (TableCursor *c : cursors) {
        try {
            if (c->isActive())
                c->refresh();
        } catch (const DbError &) {
            // A cursor that cannot re-read shows its old rows until its next move.
        }
    }
    try {
        if (db.dmTCompletedTickles.isActive())
            db.RefreshCompletedTickles();
    } catch (const DbError &) {
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------

BackupResult WriteBackupScript(Tdm &db, const QString &workFolder, const QString &folder, const QString &fileName,
                               const BackupProgress &progress)
{
    BackupResult result;
    if (!QDir().mkpath(workFolder)) {
        result.error = QStringLiteral("The folder %1 could not be created.").arg(workFolder);
        return result;
    }
    QFile::setPermissions(workFolder, kOwnerOnly | QFile::ExeOwner);
    const QString work = QDir(workFolder).absolutePath() + QLatin1Char('/');

    qint64 total = 0;
    for (const QString &t : db.TableNames) {
        try {
            QSqlQuery q = db.AdsConnection1.run(QStringLiteral("SELECT COUNT(*) FROM ") + t);
            total += q.next() ? q.value(0).toLongLong() : 0;
        } catch (const DbError &) {
        }
    }
    if (progress)
        progress(0, total);

    qint64 done = 0;
    for (const QString &t : db.TableNames) {
        if (!writeWorkFile(db.AdsConnection1, t, work + t + QStringLiteral(".bak"), done, total, progress,
                           result.error))
            return result;
        QFile::setPermissions(work + t + QStringLiteral(".bak"), kOwnerOnly);
    }

    QSaveFile dest(folder + fileName);
    dest.setDirectWriteFallback(false);
    if (!dest.open(QIODevice::WriteOnly)) {
        result.error = dest.fileName() + QStringLiteral(": ") + dest.errorString();
        return result;
    }
    for (const QString &t : db.TableNames) {
        const QString part = work + t + QStringLiteral(".bak");
        if (QFileInfo::exists(part) && !appendFile(dest, part, result.error)) {
            dest.cancelWriting();
            return result;
        }
    }
    if (!dest.commit()) {
        result.error = dest.fileName() + QStringLiteral(": ") + dest.errorString();
        return result;
    }
    QFile::setPermissions(folder + fileName, kOwnerOnly);
    if (progress)
        progress(total, total);
    result.rows = done;
    result.ok = true;
    return result;
}

BackupResult WriteBackupScript(const QString &folder, const QString &fileName, const BackupProgress &progress)
{
    if (!dm) {
        BackupResult r;
        r.error = QStringLiteral("The database is not open.");
        return r;
    }
    return WriteBackupScript(*dm, AppFolder + QStringLiteral("backups/"), folder, fileName, progress);
}

BackupResult WriteSafetyBackup(const BackupProgress &progress)
{
    return WriteBackupScript(AppFolder, QStringLiteral("newbackup.sql"), progress);
}

void ClearAllTables(Tdm &db)
{
    static const char *const kOrder[] = {"groups",  "tickle_type",  "dstatus",    "people", "people_x",
                                         "tickle",  "orders",       "deadline",   "groupmembers",
                                         "item",    "order_item",   "indicators", "productivity"};
    {
        TransactionGuard guard(db.AdsConnection1);
        for (const char *t : kOrder)
            db.AdsConnection1.run(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db.UpdateLastValues();
        guard.commit();
    }
    refreshCursors(db);
}

RestoreResult RunBackupScript(Tdm &db, const QString &path, const BackupProgress &progress)
{
    RestoreResult result;
    qint64 size = 0;
    try {
        ScriptRunner runner(db);

        // Nothing is changed unless the script holds a restorable row: look for the first one.
        bool restorable = false;
        if (!forEachStatement(
                path,
                [&](QByteArrayView s, qint64) {
                    restorable = runner.check(s) != nullptr;
                    return !restorable;
                },
                size, result.error))
            return result;
        if (!restorable) {
            // Count what was there, for the caller's message and the trace.
            forEachStatement(
                path,
                [&](QByteArrayView s, qint64) {
                    ++result.statements;
                    ++result.failed;
                    TraceDetail(traceText(s));
                    return true;
                },
                size, result.error);
            return result;
        }

        TransactionGuard guard(db.AdsConnection1);
        ClearAllTables(db);
        const QStringList indexes = dropSecondaryIndexes(db);
        qint64 lastReport = 0;
        const bool read = forEachStatement(
            path,
            [&](QByteArrayView s, qint64 offset) {
                ++result.statements;
                sqlite3_stmt *row = runner.check(s);
                if (row && runner.insert(row)) {
                    ++result.restored;
                } else {
                    ++result.failed;
                    TraceDetail(traceText(s));
                }
                if (progress && offset - lastReport >= (1 << 20)) {
                    lastReport = offset;
                    progress(offset, size);
                }
                return true;
            },
            size, result.error);
        runner.finish();
        if (!read || result.restored == 0) {
            result.ok = false;
            return result;  // the guard rolls back
        }
        for (const QString &create : indexes)
            db.AdsConnection1.run(create);
        db.RemoveDuplicateMemberships();
        db.UpdateLastValues();
        guard.commit();
        result.ok = true;
    } catch (const RestoreAbort &e) {
        result.ok = false;
        result.restored = 0;
        result.error = e.text;
    } catch (const DbError &e) {
        result.ok = false;
        result.restored = 0;
        result.error = e.text();
    }
    refreshCursors(db);
    if (progress)
        progress(size, size);
    return result;
}

QString FindSafetyBackup(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &n : names) {
        if (n.compare(QLatin1String("newbackup.sql"), Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    }
    return QString();
}

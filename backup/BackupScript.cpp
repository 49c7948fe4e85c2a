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
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <cstring>
#include <cmath>
#include <cstdio>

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

constexpr qint64 kProgressStep = 2000;  // rows between progress calls

// Writes one table's part of the script to its work file. Returns false (error set) when the
// file cannot be written; a table that cannot be read is skipped (true, file untouched).
bool writeWorkFile(const Connection &conn, const QString &table, const QString &path, qint64 &done,
                   qint64 total, const BackupProgress &progress, QString &error)
{
    QVector<Column> columns;
    QSqlQuery q;
    try {
        columns = backupColumns(conn, table);
        if (columns.isEmpty())
            return true;
        QStringList names;
        for (const Column &c : std::as_const(columns))
            names.append(c.name);
        // Table and column names come from the schema.
        q = conn.run(QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" ORDER BY rowid"));
    } catch (const DbError &e) {
        TraceDetail(QStringLiteral("backup skips table ") + table + QStringLiteral(": ") + e.text());
        return true;
    }

    // Work files are written beside their old version and renamed; they need no flush to
    // disk of their own (the destination file is flushed before it replaces the old one).
    const QString tmpPath = path + QStringLiteral(".tmp");
    QFile file(tmpPath);
    QByteArray head;
    {
        QStringList names;
        for (const Column &c : std::as_const(columns))
            names.append(c.name);
        head = "INSERT INTO " + table.toUtf8() + "\r\n  (" + names.join(QLatin1Char(',')).toUtf8() +
               ")\r\nVALUES\r\n  (";
    }
    bool any = false;
    QByteArray row;
    while (q.next()) {
        if (!any) {
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                error = file.fileName() + QStringLiteral(": ") + file.errorString();
                return false;
            }
            any = true;
        }
        QString values;
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                values += QLatin1Char(',');
            values += valueText(q.value(i), columns.at(i).kind);
        }
        row = head;
        row += values.toUtf8();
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
    if (q.lastError().isValid()) {
        // The read broke off: keep the work file of the last complete read.
        TraceDetail(QStringLiteral("backup skips table ") + table + QStringLiteral(": ") + q.lastError().text());
        file.close();
        QFile::remove(tmpPath);
        return true;
    }
    q.finish();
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

bool validUtf8(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(bytes);
    Q_UNUSED(s);
    return !dec.hasError();
}

// One literal of a VALUES list.
struct Literal {
    enum Type { Null, Text, Boolean, Number } type = Null;
    QString text;  // Text: the value; Number: the digits as written
    bool flag = false;
};

// A statement of the backup form, taken apart.
struct Insert {
    QString table;
    QStringList columns;
    QVector<Literal> values;
};

// Parses exactly "INSERT INTO name (name,...) VALUES (literal,...);" with blanks and line
// breaks between the parts; anything else is refused (false).
class StatementParser {
public:
    StatementParser(const QByteArray &bytes, bool utf8) : m_p(bytes.constData()), m_n(bytes.size()), m_utf8(utf8) {}

    bool parse(Insert &out)
    {
        if (!keyword("INSERT") || !keyword("INTO") || !identifier(out.table) || !symbol('('))
            return false;
        do {
            QString c;
            if (!identifier(c))
                return false;
            out.columns.append(c);
        } while (symbol(','));
        if (!symbol(')') || !keyword("VALUES") || !symbol('('))
            return false;
        do {
            Literal l;
            if (!literal(l))
                return false;
            out.values.append(std::move(l));
        } while (symbol(','));
        if (!symbol(')') || !symbol(';'))
            return false;
        skipBlanks();
        return m_i == m_n;
    }

private:
    const char *m_p;
    qsizetype m_n;
    bool m_utf8;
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
    bool symbol(char c)
    {
        skipBlanks();
        if (m_i < m_n && m_p[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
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
    bool identifier(QString &out)
    {
        skipBlanks();
        if (m_i >= m_n || !isIdentStart(m_p[m_i]))
            return false;
        const qsizetype b = m_i;
        while (m_i < m_n && isIdentChar(m_p[m_i]))
            ++m_i;
        out = QString::fromLatin1(m_p + b, m_i - b);
        return true;
    }
    bool literal(Literal &out)
    {
        skipBlanks();
        if (m_i >= m_n)
            return false;
        const char c = m_p[m_i];
        if (c == '\'') {
            ++m_i;
            QByteArray bytes;
            for (;;) {
                if (m_i >= m_n)
                    return false;
                const char d = m_p[m_i++];
                if (d == '\'') {
                    if (m_i < m_n && m_p[m_i] == '\'') {
                        bytes += '\'';
                        ++m_i;
                        continue;
                    }
                    break;
                }
                bytes += d;
            }
            out.type = Literal::Text;
            out.text = m_utf8 ? QString::fromUtf8(bytes) : fromCp1252(bytes.constData(), bytes.size());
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
        out.text = QString::fromLatin1(m_p + b, m_i - b);
        return true;
    }
};

// The stored form of a literal in a column of the given kind.
QVariant storedValue(const Literal &l, Kind kind)
{
    switch (l.type) {
    case Literal::Null:
        return QVariant();
    case Literal::Boolean:
        return l.flag ? 1 : 0;
    case Literal::Number: {
        if (!l.text.contains(QLatin1Char('.')) && !l.text.contains(QLatin1Char('e')) &&
            !l.text.contains(QLatin1Char('E'))) {
            bool ok = false;
            const qlonglong n = l.text.toLongLong(&ok);
            if (ok)
                return n;
        }
        return l.text.toDouble();
    }
    case Literal::Text:
        break;
    }
    if (kind == Kind::Date) {
        const QDate d = QDate::fromString(l.text, QStringLiteral("M/d/yyyy"));
        if (d.isValid())
            return dateToDb(d);
    } else if (kind == Kind::Time) {
        const QTime t = timeFromDb(l.text);
        if (t.isValid())
            return timeToDb(t);
    }
    return l.text;
}

// Raised when the engine fails on something other than a row: the restore stops and rolls back.
struct RestoreAbort {
    QString text;
};

// The script's statements, streamed: calls handle(bytes) for each complete statement (a line
// that ends, trailing blanks ignored, with a ";" outside quotes ends it). Statements longer
// than kMaxStatementBytes are handed over empty (refused). Returns false when the file
// cannot be read.
bool forEachStatement(const QString &path, const std::function<void(const QByteArray &, qint64)> &handle,
                      qint64 &size, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    size = file.size();
    QByteArray statement;
    bool overflow = false;          // the statement outgrew kMaxStatementBytes; it is dropped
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
        for (; i < n; ++i) {
            const char c = p[i];
            if (c == '\n' || c == '\r') {
                if (endsWithSemicolon) {
                    handle(overflow ? QByteArray() : statement, chunkStart + i);
                    statement.clear();
                    overflow = false;
                    endsWithSemicolon = false;
                    continue;
                }
                if (statement.isEmpty() && !inQuote && !overflow)
                    continue;  // blank lines between statements
            } else if (c == '\'') {
                inQuote = !inQuote;
                endsWithSemicolon = false;
            } else if (c == ';' && !inQuote) {
                endsWithSemicolon = true;
            } else if (c == ' ' || c == '\t') {
                if (statement.isEmpty() && !inQuote && !overflow)
                    continue;  // leading blanks
            } else {
                endsWithSemicolon = false;
            }
            if (overflow)
                continue;
            statement.append(c);
            if (statement.size() > kMaxStatementBytes) {
                overflow = true;
                statement = QByteArray();
            }
        }
        chunkStart += n;
    }
    if (endsWithSemicolon)
        handle(overflow ? QByteArray() : statement, chunkStart);  // the last line, without its line break
    return true;
}

QString traceText(const QByteArray &statement)
{
    constexpr qsizetype kMax = 2000;
    QString s = QString::fromUtf8(statement.left(kMax));
    if (statement.size() > kMax)
        s += QStringLiteral("...");
    return s;
}

// What the restore knows about a table of the backup list.
struct TargetTable {
    QString name;
    QHash<QString, int> columnIndex;  // lower-case name -> index into columns
    QVector<Column> columns;
};

class ScriptRunner {
public:
    explicit ScriptRunner(Tdm &db) : m_db(db)
    {
        for (const QString &t : db.TableNames) {
            TargetTable target;
            target.name = t;
            target.columns = tableColumns(db.AdsConnection1, t);
            if (target.columns.isEmpty())
                continue;  // a table of the list that this database does not have
            for (int i = 0; i < target.columns.size(); ++i)
                target.columnIndex.insert(target.columns.at(i).name.toLower(), i);
            m_tables.insert(t.toLower(), target);
        }
    }

    // Checks one statement; on success fills the table, the column indexes and the values.
    bool check(const QByteArray &bytes, const TargetTable *&table, QVector<int> &columns, QVector<QVariant> &values) const
    {
        if (bytes.isEmpty())
            return false;
        bool ascii = true;
        for (const char c : bytes) {
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        Insert ins;
        if (!StatementParser(bytes, ascii || validUtf8(bytes)).parse(ins))
            return false;
        const auto t = m_tables.constFind(ins.table.toLower());
        if (t == m_tables.constEnd() || ins.columns.size() != ins.values.size())
            return false;
        table = &*t;
        columns.clear();
        values.clear();
        QVarLengthArray<bool, 128> seen(t->columns.size(), false);
        for (int i = 0; i < ins.columns.size(); ++i) {
            const auto c = t->columnIndex.constFind(ins.columns.at(i).toLower());
            if (c == t->columnIndex.constEnd() || seen[*c])
                return false;
            seen[*c] = true;
            columns.append(*c);
            values.append(storedValue(ins.values.at(i), t->columns.at(*c).kind));
        }
        return true;
    }

    // Inserts a checked row; false when the database refuses the row (counted as failed).
    // Throws RestoreAbort when the failure is not the row's own.
    bool insert(const TargetTable &table, const QVector<int> &columns, const QVector<QVariant> &values)
    {
        QString key = table.name;
        for (int c : columns)
            key += QLatin1Char(',') + QString::number(c);
        auto it = m_prepared.find(key);
        if (it == m_prepared.end()) {
            QStringList names, marks;
            for (int c : columns) {
                names.append(table.columns.at(c).name);
                marks.append(QStringLiteral("?"));
            }
            QSqlQuery q(m_db.AdsConnection1.db());
            // Table and column names are the schema's own spellings, never the script's text.
            if (!q.prepare(QStringLiteral("INSERT INTO ") + table.name + QStringLiteral(" (") +
                           names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                           marks.join(QLatin1Char(',')) + QLatin1Char(')')))
                throw RestoreAbort{q.lastError().text()};
            it = m_prepared.insert(key, q);
        }
        QSqlQuery &q = *it;
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (q.exec())
            return true;
        const QSqlError e = q.lastError();
        const int code = e.nativeErrorCode().toInt() & 0xff;
        // Errors of the row itself: constraint (duplicate key), datatype mismatch, too big.
        constexpr int kError = 1, kTooBig = 18, kConstraint = 19, kMismatch = 20, kRange = 25;
        if (code != kConstraint && code != kMismatch && code != kTooBig && code != kRange && code != kError)
            throw RestoreAbort{e.text()};
        // Some failures (a trigger's RAISE(ROLLBACK), an I/O error) end the transaction
        // themselves; then nothing of the restore may go on. BEGIN succeeds only outside one.
        QSqlQuery probe(m_db.AdsConnection1.db());
        if (probe.exec(QStringLiteral("BEGIN"))) {
            probe.exec(QStringLiteral("ROLLBACK"));
            throw RestoreAbort{e.text()};
        }
        return false;
    }

    void finish()
    {
        for (QSqlQuery &q : m_prepared)
            q.finish();
        m_prepared.clear();
    }

private:
    Tdm &m_db;
    QHash<QString, TargetTable> m_tables;
    QHash<QString, QSqlQuery> m_prepared;
};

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
        const TargetTable *table = nullptr;
        QVector<int> columns;
        QVector<QVariant> values;

        // Read and check the whole script before anything is changed.
        int restorable = 0;
        if (!forEachStatement(
                path,
                [&](const QByteArray &s, qint64) {
                    if (runner.check(s, table, columns, values))
                        ++restorable;
                },
                size, result.error))
            return result;
        if (restorable == 0) {
            // Count what was there, for the caller's message and the trace.
            forEachStatement(
                path,
                [&](const QByteArray &s, qint64) {
                    ++result.statements;
                    ++result.failed;
                    TraceDetail(traceText(s));
                },
                size, result.error);
            return result;
        }

        TransactionGuard guard(db.AdsConnection1);
        ClearAllTables(db);
        qint64 lastReport = 0;
        const bool read = forEachStatement(
            path,
            [&](const QByteArray &s, qint64 offset) {
                ++result.statements;
                if (runner.check(s, table, columns, values) && runner.insert(*table, columns, values)) {
                    ++result.restored;
                } else {
                    ++result.failed;
                    TraceDetail(traceText(s));
                }
                if (progress && offset - lastReport >= (1 << 20)) {
                    lastReport = offset;
                    progress(offset, size);
                }
            },
            size, result.error);
        runner.finish();
        if (!read || result.restored == 0) {
            result.ok = false;
            return result;  // the guard rolls back
        }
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

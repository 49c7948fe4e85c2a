// The backup writer: every row of every backed-up table as INSERT statements, then the end
// mark that counts them.
#include "backup/BackupScript.h"
#include "data/DataModuleUnit.h"
#include "backup/EndMark.h"
#include "data/Engine.h"
#include "data/EngineRows.h"
#include "app/GlobalsUnit.h"
#include "app/SafeFile.h"
#include "backup/Leftovers.h"
#include "backup/ScriptColumns.h"
#include "data/FieldLimits.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

using namespace BackupDetail;

namespace {

// Plain decimal form with up to 15 significant digits, "." as the point, no exponent.
QString numberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    // "-d.dddddddddddddde+XX", as printf's "%.14e" writes it
    const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const QByteArray s(buf, written.ptr - buf);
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
    case Kind::Memo: return quoted(trimMemo(v.toString()));
    case Kind::Text: break;
    }
    return quoted(v.toString());
}

// Appends the script form of column i of the current row. The common cases (whole numbers,
// flags, plain ASCII text, dates and times in their stored form) are written from the
// engine's bytes; everything else takes the general way through valueText.
void appendValue(QByteArray &out, const EngineRows &row, int i, Kind kind)
{
    const int type = row.type(i);
    if (type == EngineRows::Null) {
        out += "NULL";
        return;
    }
    if (type == EngineRows::Integer && (kind == Kind::Integer || kind == Kind::Logical)) {
        const qint64 n = row.integer(i);
        if (kind == Kind::Integer)
            out += QByteArray::number(n);
        else
            out += n != 0 ? "True" : "False";
        return;
    }
    if (type == EngineRows::Text) {
        const QByteArrayView text = row.text(i);
        if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; })) {
            switch (kind) {
            case Kind::Text: appendQuoted(out, text); return;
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
            default: break;
            }
        }
    }
    out += valueText(row.value(i, type), kind).toUtf8();
}

constexpr qint64 kProgressStep = 2000;      // rows between progress calls
constexpr qsizetype kBlockBytes = 1 << 18;  // rows gathered before they are written

QString unreadable(const QString &table, const QString &reason)
{
    return QStringLiteral("The backup was not made: the table %1 could not be read (%2).").arg(table, reason);
}

// One table's part of the script, written to the script and, as a copy, to the table's work
// file. Returns false (error set) when the table cannot be read completely or a file cannot
// be written: the backup then fails as a whole, since a script without the table would not
// restore what the database holds.
class TableWriter {
public:
    TableWriter(const Connection &conn, QIODevice &dest, qint64 total, const BackupProgress &progress)
        : m_conn(conn), m_dest(dest), m_total(total), m_progress(progress)
    {}
    qint64 done() const { return m_done; }

    bool write(const QString &table, const QString &workPath, qint64 &rows, QString &error)
    {
        rows = 0;
        QVector<Column> columns;
        try {
            columns = backupColumns(m_conn, table);
        } catch (const DbError &e) {
            error = unreadable(table, e.text());
            return false;
        }
        if (columns.isEmpty()) {
            error = unreadable(table, QStringLiteral("it is not in the database"));
            return false;
        }
        QStringList names;
        for (const Column &c : std::as_const(columns))
            names.append(c.name);
        // Rows are read through the engine's own interface: values arrive as the stored UTF-8
        // bytes, without a round trip through UTF-16 per column.
        if (!m_conn.isOpen()) {
            error = QStringLiteral("The database is not open.");
            return false;
        }
        std::optional<EngineRows> select;
        try {
            // Table and column names come from the schema.
            select.emplace(m_conn, QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                       + table + QStringLiteral(" ORDER BY rowid"));
        } catch (const DbError &e) {
            error = unreadable(table, e.text());
            return false;
        }

        // The work file is written beside its old version and renamed once the table is read
        // completely. It needs no flush to disk of its own: nothing reads it back.
        const QString tmpPath = workPath + QStringLiteral(".tmp");
        QFile work(tmpPath);
        auto fail = [&](const QString &text) {
            error = text;
            work.close();
            QFile::remove(tmpPath);
            return false;
        };
        const QByteArray head =
            "INSERT INTO " + table.toUtf8() + "\r\n  (" + names.join(QLatin1Char(',')).toUtf8() + ")\r\nVALUES\r\n  (";
        // Rows are gathered and handed to both files in blocks: two writes per block instead
        // of two per row.
        QByteArray block;
        block.reserve(kBlockBytes + 4096);
        auto flush = [&]() {
            if (block.isEmpty())
                return true;
            if (m_dest.write(block) != block.size()) {
                error = QStringLiteral("The backup could not be written: ") + m_dest.errorString();
                return false;
            }
            if (work.write(block) != block.size()) {
                error = tmpPath + QStringLiteral(": ") + work.errorString();
                return false;
            }
            block.resize(0);
            return true;
        };
        for (;;) {
            try {
                if (!select->next())
                    break;
            } catch (const DbError &e) {  // the read broke off (a damaged page, an I/O error)
                return fail(unreadable(table, e.text()));
            }
            if (rows == 0) {
                if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return fail(tmpPath + QStringLiteral(": ") + work.errorString());
                if (!work.setPermissions(kOwnerOnly))
                    return fail(tmpPath + QStringLiteral(": ") + work.errorString());
            }
            const qsizetype rowStart = block.size();
            block += head;
            qsizetype keyStart = block.size(), keyEnd = block.size();
            for (int i = 0; i < columns.size(); ++i) {
                if (i)
                    block += ',';
                appendValue(block, *select, i, columns.at(i).kind);
                if (i == 0)
                    keyEnd = block.size();
            }
            block += ");\r\n\r\n";
            // A restore takes no longer statement: a backup holding one could not be
            // restored whole, so none is made.
            if (block.size() - rowStart > FieldLimits::kMaxStatementBytes - 4) {
                const QString key = QString::fromUtf8(block.mid(keyStart, qMin<qsizetype>(keyEnd - keyStart, 40)));
                return fail(QStringLiteral("The row %1 = %2 of the table %3 holds more than a restore can take back "
                                           "(%4 MB in one row); no backup was made. Shorten its longest text and "
                                           "make the backup again.")
                                .arg(names.value(0), key, table)
                                .arg(FieldLimits::kMaxStatementBytes >> 20));
            }
            if (block.size() >= kBlockBytes && !flush())
                return fail(error);
            ++rows;
            if (++m_done % kProgressStep == 0 && m_progress)
                m_progress(m_done, m_total);
        }
        if (!flush())
            return fail(error);
        if (rows == 0) {
            QFile::remove(workPath);  // an empty table contributes nothing
            return true;
        }
        work.close();
        if (work.error() != QFile::NoError)
            return fail(tmpPath + QStringLiteral(": ") + work.errorString());
        QFile::remove(workPath);
        if (!QFile::rename(tmpPath, workPath))
            return fail(workPath + QStringLiteral(": the work file could not be replaced."));
        return true;
    }

private:
    const Connection &m_conn;
    QIODevice &m_dest;
    qint64 m_total;
    const BackupProgress &m_progress;
    qint64 m_done = 0;
};

}  // namespace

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
            // Only the progress figure needs it; the table's own read reports the failure.
        }
    }

    // The script is written straight from the tables (the work files are copies, never read
    // back) into an owner-only file beside the target, never through a link, and it replaces
    // the file at the target only once every table was read whole.
    // What a killed backup left in the target folder goes first.
    RemoveUnfinishedBackups(folder);
    AtomicFile dest(folder + fileName);
    const QString target = folder + fileName;
    if (!dest.open()) {
        result.error = target + QStringLiteral(": ") + dest.errorString();
        return result;
    }
    HoldUnfinishedBackup(dest.device().handle());
    if (progress)
        progress(0, total);

    TableWriter writer(db.AdsConnection1, dest.device(), total, progress);
    RowTally tally;
    for (const QString &t : db.TableNames) {
        qint64 rows = 0;
        if (!writer.write(t, work + t + QStringLiteral(".bak"), rows, result.error))
            return result;  // the temporary file goes with dest
        tally.add(t, rows);
    }
    const QByteArray mark = EndMarkLine(tally);
    if (dest.device().write(mark) != mark.size()) {
        result.error = target + QStringLiteral(": ") + dest.device().errorString();
        return result;
    }
    if (!dest.commit()) {
        result.error = target + QStringLiteral(": ") + dest.errorString();
        return result;
    }
    if (progress)
        progress(total, total);
    result.rows = writer.done();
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

#include "backup/ScriptStatements.h"
#include "data/FieldLimits.h"

#include <QFile>
#include <QStringDecoder>

namespace BackupDetail {

namespace {

// A line break or a quote: the bytes that can end a statement or change how the rest reads.
inline bool isStop(char c) { return c == '\n' || c == '\r' || c == '\''; }

using FieldLimits::kMaxStatementBytes;  // a longer "statement" is not a row of ours

// Windows-1252 for the bytes 0x80-0x9F; the other bytes are Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

}  // namespace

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

bool isUtf8(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Plain ASCII, the common case, is checked eight bytes at a time.
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < n && uchar(p[i]) < 0x80)
        ++i;
    if (i == n)
        return true;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(bytes);
    Q_UNUSED(s);
    return !dec.hasError();
}

bool StatementParser::literal(Literal &out)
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

bool forEachStatement(const QString &path, const ScriptEvents &events, qint64 &size, bool &trailing, QString &error)
{
    trailing = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    size = file.size();
    // A statement (or a comment line) is a contiguous run of the file: it starts at its first
    // byte that is not a blank or line break and ends before the line break after its ";" (a
    // comment: before its own line break). Runs inside one chunk are handed over in place; the
    // part of a run that a chunk boundary cuts off waits in carry.
    QByteArray carry;
    bool started = false;   // the current statement has begun
    bool overflow = false;  // the statement outgrew kMaxStatementBytes; it is dropped
    bool inQuote = false;
    bool endsWithSemicolon = false;  // the text so far ends, blanks aside, with ";" outside quotes
    enum { NoComment, FirstDash, InComment } comment = NoComment;
    qint64 chunkStart = 0;
    QByteArray chunk;
    // The run so far, from carry and the current chunk (empty when it overflowed).
    auto runText = [&](const char *p, qsizetype run, qsizetype i) -> QByteArrayView {
        if (overflow || carry.size() + (i - run) > kMaxStatementBytes)
            return QByteArrayView();
        if (carry.isEmpty())
            return QByteArrayView(p + run, i - run);
        carry.append(p + run, i - run);
        return carry;
    };
    for (bool first = true;; first = false) {
        // Chunks of at most 1 MiB, no larger than what is left: a small script costs no
        // megabyte of memory.
        chunk = file.read(qBound(qint64(1), file.bytesAvailable(), qint64(1) << 20));
        if (chunk.isEmpty()) {
            if (file.error() != QFile::NoError) {
                error = path + QStringLiteral(": ") + file.errorString();
                return false;
            }
            break;
        }
        if (events.digest)
            events.digest->addData(chunk);
        const char *p = chunk.constData();
        const qsizetype n = chunk.size();
        qsizetype i = (first && chunk.startsWith("\xEF\xBB\xBF")) ? 3 : 0;  // UTF-8 byte order mark
        qsizetype run = i;  // where the current statement's bytes in this chunk begin
        for (; i < n; ++i) {
            // Fast paths over the bytes that change nothing but the statement's end: inside a
            // quoted text only the next quote matters; inside a statement, outside quotes,
            // only line breaks and quotes do, and the last byte that is not a blank tells
            // whether the text so far ends with ";".
            if (inQuote) {
                const void *q = std::memchr(p + i, '\'', size_t(n - i));
                if (!q) {
                    i = n;
                    break;
                }
                i = static_cast<const char *>(q) - p;
                inQuote = false;
                endsWithSemicolon = false;
                continue;
            }
            if (started && comment == NoComment) {
                char last = 0;
                while (i < n && !isStop(p[i])) {
                    if (p[i] != ' ' && p[i] != '\t')
                        last = p[i];
                    ++i;
                }
                if (last)
                    endsWithSemicolon = last == ';';
                if (i == n)
                    break;
            }
            const char c = p[i];
            if (comment == InComment) {
                if (c == '\n' || c == '\r') {
                    if (events.comment)
                        events.comment(runText(p, run, i));
                    carry.resize(0);
                    started = overflow = false;
                    comment = NoComment;
                    run = i + 1;
                }
                continue;
            }
            if (comment == FirstDash) {
                comment = NoComment;
                if (c == '-') {
                    comment = InComment;
                    continue;
                }
            }
            if (c == '\n' || c == '\r') {
                if (endsWithSemicolon) {
                    const bool go = events.statement(runText(p, run, i), chunkStart + i);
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
                if (c == '-' && !started)
                    comment = FirstDash;  // a comment line when the next byte is "-" too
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
    // The last line, without its line break.
    const QByteArrayView last = overflow ? QByteArrayView() : QByteArrayView(carry);
    if (comment == InComment) {
        if (events.comment)
            events.comment(last);
    } else if (endsWithSemicolon) {
        events.statement(last, chunkStart);
    } else if (started) {
        trailing = true;
    }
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

}  // namespace BackupDetail

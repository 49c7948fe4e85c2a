#pragma once
// Reading a backup script: the statements it holds, one by one, and the parts of each
// statement of the backup's form ("INSERT INTO name (name,...) VALUES (literal,...);").
// Internal to backup/.
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>
#include <QVarLengthArray>
#include <cstring>
#include <functional>

namespace BackupDetail {

// True when the bytes are UTF-8 (plain ASCII included); else they are read as Windows-1252.
bool isUtf8(QByteArrayView bytes);
// Windows-1252 text (scripts written by builds that used the 8-bit code page).
QString fromCp1252(const char *p, qsizetype n);

// What a pass over a script is told.
struct ScriptEvents {
    // Each complete statement with the offset of its end in the file; returning false stops
    // the pass. A statement longer than any row of ours is handed over empty (it is refused).
    std::function<bool(QByteArrayView statement, qint64 offset)> statement;
    // Each comment line ("--" at the start of a statement), without its line break.
    std::function<void(QByteArrayView line)> comment;
    // When set, every byte read from the file is added to it (a restore checks that its two
    // passes read the same file).
    QCryptographicHash *digest = nullptr;
};

// Reads the script at path and hands over its statements: a line that ends, trailing blanks
// ignored, with a ";" outside quotes ends a statement. A line that begins with "--" where a
// statement would begin is a comment. size is set to the file's size; trailing is set when
// text that ends no statement is left at the end (the script was cut off, or is no script).
// Returns false (error set) when the file cannot be read.
bool forEachStatement(const QString &path, const ScriptEvents &events, qint64 &size, bool &trailing, QString &error);

// A statement as text for the trace, shortened.
QString traceText(QByteArrayView statement);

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
        if (!target(table) || !symbol('('))
            return false;
        do {
            QByteArrayView c;
            if (!identifier(c))
                return false;
            columns.append(c);
        } while (symbol(','));
        return symbol(')');
    }
    // "INSERT INTO table"
    bool target(QByteArrayView &table) { return keyword("INSERT") && keyword("INTO") && identifier(table); }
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
    // One literal: a quoted text, NULL, True, False or a number.
    bool literal(Literal &out);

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

}  // namespace BackupDetail

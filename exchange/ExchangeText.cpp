/*
 * Produces escaped, folded content lines and writes them out through a buffer. Callers open an
 * ExportFile, write lines into it and commit once; WriteExport keeps that order. The first error
 * is kept in m_error, and from then on nothing more reaches the device and commit fails.
 */
#include "exchange/ExchangeText.h"

QString EscapeText(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case ',': out += QLatin1String("\\,"); break;
        case ';': out += QLatin1String("\\;"); break;
        case '\r':
            // CR LF is one break: the LF is skipped so that it does not give a second "\n".
            if (i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
            break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

QString StructuredValue(const QStringList &components)
{
    QStringList escaped;
    escaped.reserve(components.size());
    for (const QString &c : components)
        escaped.append(EscapeText(c));
    return escaped.join(QLatin1Char(';'));
}

QByteArray FoldedLine(const QByteArray &nameAndParams, const QString &value)
{
    const QByteArray line = nameAndParams + ':' + value.toUtf8();
    constexpr int kMax = 75;
    QByteArray out;
    out.reserve(line.size() + line.size() / 70 * 3 + 2);
    qsizetype pos = 0;
    int room = kMax;
    // An ASCII line of 200 octets is cut into 75, 74 and 51; with the leading blanks the lines
    // hold 75, 75 and 52.
    while (line.size() - pos > room) {
        qsizetype cut = pos + room;
        // Step back to the start of a UTF-8 sequence (continuation bytes are 10xxxxxx).
        while (cut > pos && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.append(line.constData() + pos, cut - pos);
        out.append("\r\n ");
        pos = cut;
        room = kMax - 1;  // the leading blank counts
    }
    out.append(line.constData() + pos, line.size() - pos);
    out.append("\r\n");
    return out;
}

ExportFile::ExportFile(const QString &path) : m_file(path) {}

bool ExportFile::open()
{
    if (!m_file.open()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void ExportFile::write(const QByteArray &lines)
{
    m_buffer.append(lines);
    // Blocks of at least 1 MiB go out; the rest waits for commit.
    if (m_buffer.size() >= (1 << 20))
        flush();
}

bool ExportFile::flush()
{
    if (m_error.isEmpty() && !m_buffer.isEmpty() && m_file.device().write(m_buffer) != m_buffer.size()) {
        m_error = m_file.device().errorString();
        m_file.discard();
    }
    // Emptied after a failure too, so an export that goes on writing does not pile up memory.
    m_buffer.clear();
    return m_error.isEmpty();
}

bool ExportFile::commit()
{
    if (!flush() || !m_file.commit()) {
        if (m_error.isEmpty())
            m_error = m_file.errorString();
        return false;
    }
    return true;
}

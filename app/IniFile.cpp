#include "app/IniFile.h"

#include <QFile>
#include <QTemporaryFile>

#include "app/SafeFile.h"

namespace {

const QChar kReplacement(0xFFFD);

bool isBlankLine(const QString &line) { return line.trimmed().isEmpty(); }

bool isComment(const QString &line) { return line.trimmed().startsWith(QLatin1Char(';')); }

// A line break inside a key or value would split it into two lines in the file.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString header(const QString &section) { return QLatin1Char('[') + oneLine(section) + QLatin1Char(']'); }

QString decode(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Byte-order marks at the start (an editor may have added one to a file that had one)
    // are no part of the text; the file is saved without them.
    qsizetype marks = 0;
    while (marks < text.size() && text.at(marks) == QChar(0xFEFF))
        ++marks;
    text.remove(0, marks);
    text.replace(QChar(0), kReplacement);
    return text;
}

// Splits at LF, CR LF and CR; a break at the very end does not start another line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

}  // namespace

TIniFile::TIniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        m_lines = splitLines(decode(file.readAll()));
}

TIniFile::~TIniFile() = default;

namespace {

bool isHeaderLine(const QString &line) { return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')); }

}  // namespace

void TIniFile::ensureIndex() const
{
    if (m_indexed)
        return;
    m_sectionIndex.clear();
    m_lastHeader = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (isHeaderLine(line)) {
            const QString key = line.toCaseFolded();
            if (!m_sectionIndex.contains(key))  // a repeated header: the first one counts
                m_sectionIndex.insert(key, i);
            m_lastHeader = i;
        }
    }
    m_indexed = true;
}

void TIniFile::insertLine(int pos, const QString &line)
{
    m_lines.insert(pos, line);
    if (!m_indexed)
        return;
    if (pos <= m_lastHeader) {
        invalidateIndex();
    } else if (isHeaderLine(line)) {
        const QString key = line.toCaseFolded();
        if (!m_sectionIndex.contains(key))
            m_sectionIndex.insert(key, pos);
        m_lastHeader = pos;
    }
}

int TIniFile::findSection(const QString &section, int from) const
{
    const QString wanted = header(section);
    if (from == 0) {
        ensureIndex();
        return m_sectionIndex.value(wanted.toCaseFolded(), -1);
    }
    for (int i = from; i < m_lines.size(); ++i) {
        if (m_lines.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TIniFile::sectionEnd(int headerLine) const
{
    for (int i = headerLine + 1; i < m_lines.size(); ++i) {
        if (m_lines.at(i).trimmed().startsWith(QLatin1Char('[')))
            return i;
    }
    return int(m_lines.size());
}

namespace {

// The first line of lines[from, end) that holds the key; -1 when none does.
int keyLine(const QStringList &lines, int from, int end, const QString &key)
{
    for (int i = from; i < end; ++i) {
        const QString &line = lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool startsSection(const QString &line) { return line.trimmed().startsWith(QLatin1Char('[')); }

}  // namespace

int TIniFile::findKey(int headerLine, const QString &key) const
{
    return keyLine(m_lines, headerLine + 1, sectionEnd(headerLine), key);
}

std::optional<QString> TIniFile::value(const QString &section, const QString &key) const
{
    QString line;
    if (const int b = spooledSection(section); b >= 0) {
        const QStringList lines = blockLines(b);
        const int k = keyLine(lines, 1, int(lines.size()), key);
        if (k < 0)
            return std::nullopt;
        line = lines.at(k);
    } else {
        const int h = findSection(section);
        if (h < 0)
            return std::nullopt;
        const int k = findKey(h, key);
        if (k < 0)
            return std::nullopt;
        line = m_lines.at(k);
    }
    const QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return value(section, key).value_or(def);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const auto v = value(section, key);
    return v ? *v != QLatin1String("0") : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    return ok ? n : def;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // Built at its exact size: a staging file holds millions of these lines.
    const QString k = oneLine(key), v = oneLine(value);
    QString line;
    line.reserve(k.size() + 1 + v.size());
    line.append(k).append(QLatin1Char('=')).append(v);
    if (const int b = spooledSection(section); b >= 0) {
        // A spooled section is changed as a copy held in memory, saved in its place.
        QStringList lines = blockLines(b);
        if (const int at = keyLine(lines, 1, int(lines.size()), key); at >= 0) {
            lines[at] = line;
        } else {
            int pos = int(lines.size());
            while (pos - 1 > 0 && isBlankLine(lines.at(pos - 1)))
                --pos;
            lines.insert(pos, line);
        }
        m_overlay.insert(b, lines);
        if (!BatchMode)
            UpdateFile();
        return;
    }
    const int h = findSection(section);
    if (h < 0) {
        int pos = int(m_lines.size());
        while (pos > 0 && isBlankLine(m_lines.at(pos - 1)))
            --pos;
        if (!m_lines.isEmpty())
            insertLine(pos++, QString());
        insertLine(pos++, header(section));
        insertLine(pos, line);
    } else if (const int k = findKey(h, key); k >= 0) {
        if (isHeaderLine(m_lines.at(k)))
            invalidateIndex();
        m_lines[k] = line;
    } else {
        int pos = sectionEnd(h);
        while (pos - 1 > h && isBlankLine(m_lines.at(pos - 1)))
            --pos;
        insertLine(pos, line);
    }
    if (!BatchMode)
        UpdateFile();
    else
        spoolIfLong();
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::ReadSectionValues(const QString &section, QStringList &list) const
{
    list.clear();
    if (const int b = spooledSection(section); b >= 0) {
        const QStringList lines = blockLines(b);
        for (int i = 1; i < lines.size(); ++i)
            if (!isBlankLine(lines.at(i)))
                list << lines.at(i);
        return;
    }
    const int h = findSection(section);
    if (h < 0)
        return;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        if (!isBlankLine(m_lines.at(i)))
            list << m_lines.at(i);
    }
}

void TIniFile::removeSection(const QString &section)
{
    unspool();
    invalidateIndex();
    for (int h = findSection(section); h >= 0; h = findSection(section, h)) {
        for (int i = sectionEnd(h) - 1; i > h; --i) {
            if (!isBlankLine(m_lines.at(i)) && !isComment(m_lines.at(i)))
                m_lines.removeAt(i);
        }
        m_lines.removeAt(h);
        invalidateIndex();
    }
}

void TIniFile::appendSection(const QString &section, const QStringList &list)
{
    unspool();
    invalidateIndex();
    m_lines << header(section);
    for (const QString &line : list)
        m_lines << oneLine(line);
}

void TIniFile::WriteSectionValues(const QString &section, const QStringList &list)
{
    EraseSection(section);
    appendSection(section, list);
}

void TIniFile::ReplaceSection(const QString &section, const QStringList &list)
{
    removeSection(section);
    appendSection(section, list);
}

void TIniFile::EraseSection(const QString &section)
{
    removeSection(section);
    UpdateFile();
}

bool TIniFile::UpdateFile()
{
    // Written to a temporary file beside the target (readable by the user only from the
    // start) and renamed over the old one, so a crash while saving leaves either the old
    // file or the new one. A target that is a symbolic link is refused: the staging file
    // may lie where another user could have laid a link to one of the user's files. The
    // text goes out in blocks, so a large file is never held twice in memory.
    AtomicFile save(m_path);
    if (!save.open())
        return false;
    QFile &file = save.device();
    constexpr qsizetype kBlock = 1 << 16;
    QByteArray bytes;
    bytes.reserve(kBlock + 1024);
    const auto flush = [&file, &bytes] {
        const bool ok = file.write(bytes) == bytes.size();
        bytes.resize(0);
        return ok;
    };
    for (int b = 0; b < m_blocks.size(); ++b) {
        if (const auto it = m_overlay.constFind(b); it != m_overlay.constEnd()) {
            for (const QString &line : *it) {
                bytes += line.toUtf8();
                bytes += '\n';
            }
        } else {
            const QByteArray spooled =
                m_spool->seek(m_blocks.at(b).offset) ? m_spool->read(m_blocks.at(b).size) : QByteArray();
            if (spooled.size() != m_blocks.at(b).size)
                return false;
            bytes += spooled;
        }
        if (bytes.size() >= kBlock && !flush())
            return false;
    }
    for (const QString &line : std::as_const(m_lines)) {
        bytes += line.toUtf8();
        bytes += '\n';
        if (bytes.size() >= kBlock && !flush())
            return false;
    }
    return flush() && save.commit();
}

void TIniFile::Clear()
{
    m_lines.clear();
    m_blocks.clear();
    m_spoolIndex.clear();
    m_overlay.clear();
    m_cachedBlock = -1;
    m_cachedLines.clear();
    m_allLines.clear();
    m_spool.reset();
    invalidateIndex();
}

const QStringList &TIniFile::lines() const
{
    if (!spooled())
        return m_lines;
    m_allLines.clear();
    for (int b = 0; b < m_blocks.size(); ++b)
        m_allLines += blockLines(b);
    m_allLines += m_lines;
    return m_allLines;
}

int TIniFile::spooledSection(const QString &section) const
{
    return spooled() ? m_spoolIndex.value(header(section).toCaseFolded(), -1) : -1;
}

QStringList TIniFile::blockLines(int block) const
{
    if (const auto it = m_overlay.constFind(block); it != m_overlay.constEnd())
        return *it;
    if (block == m_cachedBlock)
        return m_cachedLines;
    const SpoolBlock &where = m_blocks.at(block);
    QByteArray bytes;
    if (m_spool->seek(where.offset))
        bytes = m_spool->read(where.size);
    // Written by this object a moment ago; a read that comes back short is a failing disk,
    // and the block then reads as its header alone rather than as half a section.
    QStringList lines;
    if (bytes.size() == where.size) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes.at(i) == '\n') {
                lines << QString::fromUtf8(bytes.constData() + start, i - start);
                start = i + 1;
            }
        }
    }
    m_cachedBlock = block;
    m_cachedLines = lines;
    return lines;
}

void TIniFile::spoolIfLong()
{
    if (!BatchMode || m_lines.size() <= SpoolLines || m_path.isEmpty())
        return;
    // Everything before the last section moves; the last one may still be growing.
    int cut = int(m_lines.size()) - 1;
    while (cut > 0 && !startsSection(m_lines.at(cut)))
        --cut;
    if (cut <= 0)
        return;
    if (!m_spool) {
        auto spool = std::make_unique<QTemporaryFile>(m_path + QStringLiteral(".spool-XXXXXX"));
        if (!spool->open())
            return;  // no room beside the file: the lines stay in memory
        m_spool = std::move(spool);
    }
    const qint64 end = m_spool->size();
    QByteArray bytes;
    QVector<SpoolBlock> blocks;
    QStringList headers;  // of each new block; empty when it is not a section header
    for (int i = 0; i < cut; ++i) {
        const QString &line = m_lines.at(i);
        if (i == 0 || startsSection(line)) {
            blocks.append({end + bytes.size(), 0});
            headers.append(isHeaderLine(line) ? line.toCaseFolded() : QString());
        }
        bytes += line.toUtf8();
        bytes += '\n';
        blocks.last().size = end + bytes.size() - blocks.last().offset;
    }
    if (!m_spool->seek(end) || m_spool->write(bytes) != bytes.size() || !m_spool->flush()) {
        m_spool->resize(end);  // what could not be spooled stays in memory
        return;
    }
    for (int i = 0; i < blocks.size(); ++i) {
        const int index = int(m_blocks.size());
        m_blocks.append(blocks.at(i));
        if (!headers.at(i).isEmpty() && !m_spoolIndex.contains(headers.at(i)))
            m_spoolIndex.insert(headers.at(i), index);  // a repeated header: the first one counts
    }
    m_lines.erase(m_lines.begin(), m_lines.begin() + cut);
    invalidateIndex();
}

void TIniFile::unspool()
{
    if (!spooled())
        return;
    QStringList all = lines();
    Clear();
    m_lines = std::move(all);
}

namespace {

bool needsQuotes(const QString &item)
{
    for (const QChar c : item) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('"') || c == QLatin1Char(',') || c.isSpace()
            || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Blanks for the reader: every character up to the space, NUL included.
bool isBlank(QChar c) { return c.unicode() <= 0x20; }

}  // namespace

QString toCommaText(const QStringList &lines)
{
    if (lines.size() == 1 && lines.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList items;
    items.reserve(lines.size());
    for (const QString &line : lines) {
        if (needsQuotes(line)) {
            QString quoted = line;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            items << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            items << line;
        }
    }
    return items.join(QLatin1Char(','));
}

QStringList fromCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            // Up to the closing quote, a doubled quote standing for one; an unclosed quote
            // runs to the end of the text.
            for (++i; i < n; ++i) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i);
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(text.at(i)) && text.at(i) != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            if (i == n)
                items << QString();  // a comma at the end leaves an empty last item
        }
    }
    return items;
}

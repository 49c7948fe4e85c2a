#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class QTemporaryFile;

// The program's in-memory ini file: the whole file as a list of lines. Used for "vrn.ini"
// and for the import's staging file.
//
// A section starts at the first line that is exactly "[" + name + "]" (any case, no blanks)
// and runs to the next line whose trimmed text starts with "[". In it, a key line is the
// key, "=" and the value; keys match in any case. Lines are read split at LF, CR LF or CR
// and written ending with LF, as UTF-8. A file that is not text never fails the reader:
// bytes that are not UTF-8, and NUL bytes, become U+FFFD, and a key that cannot be found
// takes its default.
//
// A long batch of writes (the import stages a hundred thousand contacts) does not hold the
// whole file in memory: once more than SpoolLines lines are held, the sections before the
// last one move to a spool file beside the file (readable by the user only, removed with
// the object) and are read back from there when asked for. What the object reads and
// writes stays the same.
class TIniFile {
public:
    explicit TIniFile(const QString &path);  // loads the file when it exists
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    bool BatchMode = false;  // while true, writes only change the lines (in memory or spooled)
    int SpoolLines = 50000;  // lines held in memory during a batch before sections are spooled

    // The trimmed value; def when the section or key is missing or the value is empty.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Missing or empty: def; otherwise false exactly when the value is "0".
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // Missing, empty or not a whole decimal number: def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Replaces the key's line in place, or adds it after the last non-empty line of the
    // section; a new section goes after the file's last non-empty line, behind one empty
    // line. Line breaks in the key or value are written as blanks, so a value never spans
    // lines. Saves unless BatchMode is set.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteBool(const QString &section, const QString &key, bool value);  // "1" or "0"
    void WriteInteger(const QString &section, const QString &key, int value);
    // Clears the list and adds every line of the section that is not blank, whole (comments
    // included), in file order.
    void ReadSectionValues(const QString &section, QStringList &list) const;
    // EraseSection (which saves), then appends the header and the lines at the end of the
    // file; the appended lines reach the file with the next save.
    void WriteSectionValues(const QString &section, const QStringList &list);
    // Removes every occurrence of the section: its header and each line that is neither
    // empty nor a comment (trimmed text starting with ";"); those stay where they are.
    // Always saves, whatever BatchMode says.
    void EraseSection(const QString &section);
    // What WriteSectionValues does, in memory only: never saves. Lets a batch of writes
    // reach the file in one save.
    void ReplaceSection(const QString &section, const QStringList &list);
    // Saves the lines to the file: written to a temporary file in the same folder and
    // renamed over the old one, readable by the user only. Returns false on failure, and
    // when the file's name is a symbolic link (never written through).
    bool UpdateFile();
    void Clear();

    // Every line of the file as it would be saved (spooled sections read back).
    const QStringList &lines() const;
    QString path() const { return m_path; }

private:
    int findSection(const QString &section, int from = 0) const;
    int sectionEnd(int header) const;
    int findKey(int header, const QString &key) const;
    std::optional<QString> value(const QString &section, const QString &key) const;
    void removeSection(const QString &section);
    void appendSection(const QString &section, const QStringList &list);

    // Where each section header stands (case-folded header -> first line), so that files
    // of many sections (the import's staging file) are not scanned on every read and write.
    // Built on demand; kept while lines are only added after the last header, dropped on
    // any other change.
    void ensureIndex() const;
    void insertLine(int pos, const QString &line);
    void invalidateIndex() const { m_indexed = false; }

    // Sections moved to the spool file, in file order. The file's lines are those of the
    // blocks followed by m_lines; each block is one section (or the lines before the first
    // section), ending before the next line that starts a section.
    struct SpoolBlock {
        qint64 offset = 0, size = 0;  // its lines in the spool file, as UTF-8, each ending "\n"
    };
    bool spooled() const { return !m_blocks.isEmpty(); }
    void spoolIfLong();
    int spooledSection(const QString &section) const;  // block index; -1 when not spooled
    QStringList blockLines(int block) const;
    void unspool();  // moves every spooled line back into m_lines

    QString m_path;
    QStringList m_lines;
    std::unique_ptr<QTemporaryFile> m_spool;
    QVector<SpoolBlock> m_blocks;
    QHash<QString, int> m_spoolIndex;   // case-folded header -> first block with it
    QHash<int, QStringList> m_overlay;  // blocks written to since they were spooled
    mutable int m_cachedBlock = -1;     // the block last read back, and its lines
    mutable QStringList m_cachedLines;
    mutable QStringList m_allLines;  // lines() while sections are spooled
    mutable QHash<QString, int> m_sectionIndex;
    mutable int m_lastHeader = -1;
    mutable bool m_indexed = false;
};

// Comma text: lines joined by commas, items with a blank, control character, comma or
// double quote quoted with inner quotes doubled. An empty line is an empty item; a list of
// one empty line is written as two double quotes, an empty list as empty text.
QString toCommaText(const QStringList &lines);
// Splits at commas outside quotes. An unquoted item also ends at a blank, and what follows
// the blanks starts the next item, as after a comma; blanks around items are skipped.
// Empty text is an empty list. Reads back every list toCommaText writes.
QStringList fromCommaText(const QString &text);

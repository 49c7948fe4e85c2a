#pragma once
#include <QString>
#include <QStringList>

// The program's in-memory ini file: the whole file as a list of lines. Used for "vrn.ini"
// and for the import's staging file.
class TIniFile {
public:
    explicit TIniFile(const QString &path);  // loads the file when it exists

    bool BatchMode = false;  // while true, writes only change the lines in memory

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void ReadSectionValues(const QString &section, QStringList &list) const;
    void WriteSectionValues(const QString &section, const QStringList &list);
    void EraseSection(const QString &section);
    // Saves the lines to the file: written to a temporary file in the same folder and
    // renamed over the old one, readable by the user only. Returns false on failure.
    bool UpdateFile();
    void Clear();

    const QStringList &lines() const { return m_lines; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QStringList m_lines;
};

// Comma text: lines joined by commas, items with a blank, control character, comma or
// double quote quoted with inner quotes doubled.
QString toCommaText(const QStringList &lines);
QStringList fromCommaText(const QString &text);

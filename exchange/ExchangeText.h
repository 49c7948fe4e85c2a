#pragma once
// Text rules shared by the vCard and iCalendar writers: value escaping, line folding at
// 75 octets without splitting a UTF-8 sequence, and a file writer that replaces its target
// only when everything was written (a failed or cancelled export leaves no file behind).
#include "data/Engine.h"
#include "app/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Escapes a text value: backslash, comma and semicolon get a backslash, line breaks (CR LF,
// CR or LF) become "\n".
QString EscapeText(const QString &value);
// A structured value: each component escaped, joined with ";".
QString StructuredValue(const QStringList &components);

// One content line "name:value" in UTF-8, folded so that no line exceeds 75 octets (the
// continuation lines start with one blank), each line ended with CR LF.
QByteArray FoldedLine(const QByteArray &nameAndParams, const QString &value);

// Called during long exports with the number of records written and the total; returning
// false cancels the export.
using ExchangeProgress = std::function<bool(qint64 done, qint64 total)>;

// Result of an export.
struct ExportResult {
    bool ok = false;
    bool cancelled = false;
    qint64 records = 0;  // contacts or events written
    QString error;       // why the file could not be written
};

// Buffers the lines of an export and writes them in blocks to a temporary file beside the
// target (owner-only, never through a link at the target); commit() renames it over the target. Destroyed without commit, it removes the
// temporary file and leaves an existing target untouched.
class ExportFile {
public:
    explicit ExportFile(const QString &path);
    bool open();  // false: error() says why
    void write(const QByteArray &lines);
    bool commit();  // false: error() says why; no file is left
    QString error() const { return m_error; }

private:
    AtomicFile m_file;
    QByteArray m_buffer;
    QString m_error;
    bool flush();
};

// Runs write(file, records) into a new export file at path and commits it. write returns
// false when the export was cancelled. Engine errors become the result's error; in every
// case but success no file is left and an existing one is untouched.
template <typename Write>
ExportResult WriteExport(const QString &path, Write &&write)
{
    ExportResult result;
    ExportFile file(path);
    if (!file.open()) {
        result.error = file.error();
        return result;
    }
    try {
        if (!write(file, result.records)) {
            result.cancelled = true;
            return result;
        }
    } catch (const DbError &e) {
        result.error = e.text();
        return result;
    }
    if (!file.commit()) {
        result.error = file.error();
        return result;
    }
    result.ok = true;
    return result;
}

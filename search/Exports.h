#pragma once
// Writers for saved search results. Each writes to a temporary file in the target folder,
// readable by the user only, and renames it over the target, so a failure never leaves a
// partial file; a target that is a symbolic link is refused. False with a message for the
// user in *error when the file cannot be written.
#include <QString>
#include <QStringList>
#include <QVector>

enum class CellAlign { Left, Center, Right };

struct ExportTable {
    QVector<QStringList> rows;     // row 0 is the heading row
    QVector<CellAlign> alignment;  // per column; missing columns are left-aligned
};

bool WriteTextFile(const QString &path, const QByteArray &content, QString *error);
// A document word processors open (RTF; the ".doc" name is accepted by them): one table with a
// cell per grid cell, the heading row bold.
QByteArray RtfTable(const ExportTable &table);
bool WriteRtfTable(const QString &path, const ExportTable &table, QString *error);
// A workbook (.xlsx) with one sheet and a cell per grid cell, the heading row bold. A text
// longer than a cell holds is cut, ending in kXlsxCutMark, and note (when given) says how
// many were; a table with more rows or columns than a sheet holds is refused.
inline constexpr const char16_t *kXlsxCutMark = u"\u2026[cut]";
bool WriteXlsxTable(const QString &path, const ExportTable &table, QString *error, QString *note = nullptr);

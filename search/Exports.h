#pragma once
// Writers for saved search results. Each writes to a temporary file in the target folder,
// readable by the user only, and renames it over the target, so a failure never leaves a
// partial file; a target that is a symbolic link is refused. False with a message for the
// user in *error when the file cannot be written.
#include <QString>
#include <QStringList>
#include <QVector>

enum class CellAlign { Left, Center, Right };
// What a column holds: a workbook writes numbers and money as numbers (money with a money
// format), so sums work; text (zip codes, phone numbers) stays text.
enum class CellKind { Text, Number, Money };

struct ExportTable {
    QVector<QStringList> rows;     // row 0 is the heading row
    QVector<CellAlign> alignment;  // per column; missing columns are left-aligned
    QVector<CellKind> kinds;       // per column; missing columns are text
};

// The widest a column is made (in characters) however long its texts: longer texts wrap.
inline constexpr int kWidestColumn = 40;

// Widths in characters for the columns of a table laid out in room characters (room <= 0:
// no limit): each column as wide as its longest line, at most kWidestColumn. When they do
// not fit, each column keeps at least its longest word (so no word is broken while the
// words fit) and the rest of the room is shared in proportion to what each wants more.
QVector<int> FitColumns(const ExportTable &table, int room);

// The table as a web page laid out for a page room characters wide: the columns fitted
// (FitColumns, with room for each cell's padding) and given as shares of the page's width.
QString HtmlTable(const ExportTable &table, const QString &title, int room);

bool WriteTextFile(const QString &path, const QByteArray &content, QString *error);
// A document word processors open (RTF; the ".doc" name is accepted by them): one table with a
// cell per grid cell, the heading row bold, the columns fitted within a Letter page's text
// width (6.5 inches).
QByteArray RtfTable(const ExportTable &table);
bool WriteRtfTable(const QString &path, const ExportTable &table, QString *error);
// A workbook (.xlsx) with one sheet and a cell per grid cell, the heading row bold, the
// columns as wide as their texts (FitColumns); numbers and money as numbers. A text longer
// than a cell holds is cut, ending in kXlsxCutMark, and note (when given) says how many
// were; a table with more rows or columns than a sheet holds is refused.
inline constexpr const char16_t *kXlsxCutMark = u"\u2026[cut]";
bool WriteXlsxTable(const QString &path, const ExportTable &table, QString *error, QString *note = nullptr);

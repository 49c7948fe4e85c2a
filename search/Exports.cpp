/*
 * Turns a table of texts into a web page, an RTF document or an Excel workbook, and writes the
 * last two, or any bytes, to a file. FitColumns is shared by all three layouts: it measures the
 * texts and gives widths in characters, which each format then converts to percentages, twips or
 * sheet column widths. The writers fill a temporary file and commit it as the last step, so an
 * earlier return leaves the target as it was. Rows may differ in length; the longest one sets the
 * number of columns.
 */
#include "search/Exports.h"

#include "app/HtmlPage.h"
#include "app/SafeFile.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <QLocale>
#include <xlsxwriter.h>

namespace {

// The reason is joined on after arg() has run, so a percent sign in it cannot be taken for a place
// marker.
QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot save the results as \"%1\".").arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n')
           + why;
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // These three characters are RTF syntax and need a backslash before them, or a brace in a
        // contact's text would open or close a group and spoil the document.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            // The space ends the control word and is not shown; without it the letters that follow
            // would be read as part of the word.
            out += "\\line ";
        } else if (u < 0x20) {
            out += ' ';
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Unicode escape (signed 16-bit) with "?" for readers without Unicode.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// A cell's text as a number for its column's kind; false when it is not one (then it is
// written as text). Money is shown as "$125.00" or "$-12.50".
bool CellNumber(const QString &text, CellKind kind, double *value)
{
    if (kind == CellKind::Text)
        return false;
    // The text is parsed in the C locale, so "$-12.50" gives -12.5, while "1,250" with its comma
    // fails and stays text.
    QString t = text.trimmed();
    if (kind == CellKind::Money && t.startsWith(QLatin1Char('$')))
        t.remove(0, 1);
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok && !t.isEmpty() && std::isfinite(*value);
}

// The longest line and the longest word of a text, in characters.
void Measure(const QString &text, int *line, int *word)
{
    for (const QString &l : text.split(QLatin1Char('\n'))) {
        *line = std::max(*line, int(l.size()));
        for (const QString &w : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            *word = std::max(*word, int(w.size()));
    }
}

CellKind KindOf(const ExportTable &table, int column)
{
    return column < table.kinds.size() ? table.kinds[column] : CellKind::Text;
}

}  // namespace

QVector<int> FitColumns(const ExportTable &table, int room)
{
    int cols = 0;
    for (const QStringList &r : table.rows)
        cols = std::max(cols, int(r.size()));
    // Starting at 1 keeps a column of empty texts from getting no width, and keeps the sum used as
    // a divisor below above zero.
    QVector<int> want(cols, 1), least(cols, 1);
    for (const QStringList &r : table.rows)
        for (int c = 0; c < r.size(); ++c)
            Measure(r[c], &want[c], &least[c]);
    // The cap applies to the longest word too: a single word of 60 characters counts as 40 in both
    // lists. Keeping least at or below want means the difference shared out below is never
    // negative.
    for (int c = 0; c < cols; ++c) {
        want[c] = std::min(want[c], kWidestColumn);
        least[c] = std::min(least[c], want[c]);
    }
    const int wanted = std::accumulate(want.begin(), want.end(), 0);
    if (room <= 0 || wanted <= room)
        return want;
    const int needed = std::accumulate(least.begin(), least.end(), 0);
    QVector<int> widths(cols);
    if (needed >= room) {
        // Not even the words fit: every column in proportion to its longest word.
        for (int c = 0; c < cols; ++c)
            widths[c] = std::max(1, int(qint64(least[c]) * room / needed));
        return widths;
    }
    // Here needed < room < wanted, so both numbers are above zero and the division is valid.
    // Example: want 40 and 10, least 10 and 5, room 35. Then spare is 20 and more is 35, and the
    // widths become 10 + 17 = 27 and 5 + 2 = 7. Rounding down leaves the sum at 34, never above
    // the room.
    const qint64 spare = room - needed, more = wanted - needed;
    for (int c = 0; c < cols; ++c)
        widths[c] = least[c] + int(spare * (want[c] - least[c]) / more);
    return widths;
}

QString HtmlTable(const ExportTable &table, const QString &title, int room)
{
    // Each cell's share of the width holds its characters and two more for its padding and
    // borders (and a bold heading), so that a narrow column is not cut short.
    const int cols = int(FitColumns(table, 0).size());
    // The two characters a column gets back below are taken off the room first. The lower bound of
    // one character a column matters because FitColumns takes a room of 0 or less as no limit.
    QVector<int> widths = FitColumns(table, std::max(cols, room - 2 * cols));
    for (int &w : widths)
        w += 2;
    const int total = std::max(1, std::accumulate(widths.begin(), widths.end(), 0));
    QString html;
    for (int r = 0; r < table.rows.size(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < widths.size(); ++c) {
            // Escaping comes first; done after the replacement, it would turn the <br> tags into
            // visible text. A row shorter than the others gives empty cells.
            const QString cell =
                table.rows[r].value(c).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            // Only the heading row carries widths, which set the columns for the whole table.
            // Widths of 29 and 9 make a total of 38 and are written as 76.3% and 23.7%.
            const QString width =
                r == 0 ? QStringLiteral(" width=\"%1%\"").arg(widths[c] * 100.0 / total, 0, 'f', 1) : QString();
            html += r == 0 ? QStringLiteral("<th bgcolor=\"#BABAE5\"") + width + QLatin1Char('>') + cell
                                 + QStringLiteral("</th>")
                           : QStringLiteral("<td>") + cell + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    return HtmlTablePage(title, QStringLiteral("border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\""),
                         html);
}

bool WriteTextFile(const QString &path, const QByteArray &content, QString *error)
{
    AtomicFile file(path);
    // The tests run from left to right and stop at the first failure, so commit() is reached only
    // when every byte was written. A short write counts as a failure.
    if (!file.open() || file.device().write(content) != content.size() || !file.commit()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

QByteArray RtfTable(const ExportTable &table)
{
    int cols = 0;
    for (const QStringList &r : table.rows)
        cols = qMax(cols, int(r.size()));
    // A Letter page with one-inch margins: 6.5 inches (9,360 twips) of text width. Arial at
    // 10 points is about 100 twips a character; each cell takes 140 twips of gap.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                     "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\f0\\fs20\n";
    const int gap = 140, perChar = 100, page = 9360;
    // Three columns leave (9360 - 3 * 140) / 100 = 89 characters to share. The minimum of cols
    // keeps the room above zero when the gaps alone fill the page.
    const QVector<int> chars = FitColumns(table, std::max(cols, (page - cols * gap) / perChar));
    QVector<int> edges;
    int edge = 0;
    // \cellx takes the right edge of a cell measured from the row's start, not its width, so the
    // widths are added up: 27 and 7 characters give 2840 and 3680.
    for (int c = 0; c < cols; ++c)
        edges << (edge += chars[c] * perChar + gap);
    for (int r = 0; r < table.rows.size(); ++r) {
        // \trgaph is half the space between cells, so 70 here belongs to the gap of 140 and the
        // two must change together.
        rtf += "\\trowd\\trgaph70\\trleft0";
        // Marks the row as a heading that is repeated at the top of each page the table runs over.
        if (r == 0)
            rtf += "\\trhdr";
        for (int c = 0; c < cols; ++c)
            rtf +=
                "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
                "\\cellx"
                + QByteArray::number(edges[c]);
        rtf += '\n';
        for (int c = 0; c < cols; ++c) {
            const CellAlign a = c < table.alignment.size() ? table.alignment[c] : CellAlign::Left;
            rtf += "\\pard\\intbl";
            rtf += a == CellAlign::Center ? "\\qc " : a == CellAlign::Right ? "\\qr " : "\\ql ";
            const QString cell = table.rows[r].value(c);
            // The braces limit the bold to this one cell.
            rtf += r == 0 ? "{\\b " + rtfText(cell) + "}" : rtfText(cell);
            rtf += "\\cell\n";
        }
        rtf += "\\row\n";
    }
    rtf += "\\pard\\par}\n";
    return rtf;
}

bool WriteRtfTable(const QString &path, const ExportTable &table, QString *error)
{
    return WriteTextFile(path, RtfTable(table), error);
}

namespace {

// A cell holds at most this many characters (code points); a sheet this many rows and columns.
constexpr qsizetype kXlsxCellChars = 32767;
constexpr qsizetype kXlsxRows = 1048576;
constexpr qsizetype kXlsxColumns = 16384;

// The text as a cell takes it: cut with the mark when longer than a cell holds.
QByteArray cellText(const QString &text, bool *cut)
{
    *cut = false;
    if (text.size() <= kXlsxCellChars)  // never more code points than UTF-16 units
        return text.toUtf8();
    // Counting code points needs a full conversion, so it is done only for texts that may be too
    // long. A text of 20,000 emoji has 40,000 UTF-16 units but fits whole.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= kXlsxCellChars)
        return text.toUtf8();
    *cut = true;
    // The mark takes 6 characters, so 32,761 of the text's own are kept and the total is exactly
    // the limit. Cutting by code points never splits a surrogate pair.
    const QString mark = QString::fromUtf16(kXlsxCutMark);
    return (QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), kXlsxCellChars - mark.size())
            + mark)
        .toUtf8();
}

}  // namespace

bool WriteXlsxTable(const QString &path, const ExportTable &table, QString *error, QString *note)
{
    qsizetype columns = 0;
    for (const QStringList &r : table.rows)
        columns = qMax(columns, r.size());
    // Checked before any file is created. The heading takes one of the rows, so at most 1,048,575
    // results fit.
    if (table.rows.size() > kXlsxRows || columns > kXlsxColumns) {
        if (error)
            *error = cannotWrite(path, QStringLiteral("A workbook sheet holds at most %1 rows and %2 columns, and "
                                                      "these results have %3 rows and %4 columns. Save them as a "
                                                      "web page or a document instead.")
                                           .arg(QLocale(QLocale::English).toString(kXlsxRows),
                                                QLocale(QLocale::English).toString(kXlsxColumns),
                                                QLocale(QLocale::English).toString(table.rows.size()),
                                                QLocale(QLocale::English).toString(columns)));
        return false;
    }
    // The library writes the workbook by name: into a private folder of the user's, from
    // where the finished file is copied into place without opening a name beside the target.
    StagedFile file(path);
    if (!file.open()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    const QByteArray tempPath = QFile::encodeName(file.path());
    lxw_workbook *workbook = workbook_new(tempPath.constData());
    if (!workbook) {
        if (error)
            *error = cannotWrite(path, QStringLiteral("The workbook could not be created."));
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Results");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *center = workbook_add_format(workbook);
    format_set_align(center, LXW_ALIGN_CENTER);
    lxw_format *right = workbook_add_format(workbook);
    format_set_align(right, LXW_ALIGN_RIGHT);
    lxw_format *money = workbook_add_format(workbook);
    format_set_num_format(money, "$#,##0.00");
    const QVector<int> widths = FitColumns(table, 0);
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c] + 2.0, nullptr);
    int cutCells = 0;
    lxw_error written = LXW_NO_ERROR;
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < table.rows[r].size(); ++c) {
            const CellAlign a = c < table.alignment.size() ? table.alignment[c] : CellAlign::Left;
            const CellKind kind = KindOf(table, c);
            double number = 0;
            // The heading row is written as text even above a number column. A cell in such a
            // column that does not read as a number falls through and is written as text too.
            if (r > 0 && CellNumber(table.rows[r][c], kind, &number)) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), number,
                                       kind == CellKind::Money ? money : nullptr);
                continue;
            }
            lxw_format *f = r == 0 ? bold : a == CellAlign::Center ? center : a == CellAlign::Right ? right : nullptr;
            bool cut = false;
            const QByteArray text = cellText(table.rows[r][c], &cut);
            cutCells += cut ? 1 : 0;
            // The loop goes on after an error but keeps the first one, so the message gives the
            // original cause.
            if (const lxw_error e = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(), f);
                e != LXW_NO_ERROR && written == LXW_NO_ERROR)
                written = e;
        }
    if (written != LXW_NO_ERROR) {
        // Closing also frees the workbook, so it is needed on this path as well, although the file
        // is then not committed.
        workbook_close(workbook);
        if (error)
            *error = cannotWrite(path, QString::fromUtf8(lxw_strerror(written)));
        return false;
    }
    // The library puts the file together during this call, so it must succeed before commit()
    // moves the file to its target.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = cannotWrite(path, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    // Set only once the file is in place, so a failed save never reports cut cells.
    if (note && cutCells > 0)
        *note = QStringLiteral("%1 cell(s) held more than the %2 characters a workbook cell takes: they were cut "
                               "and end in \"%3\".")
                    .arg(cutCells)
                    .arg(QLocale(QLocale::English).toString(kXlsxCellChars), QString::fromUtf16(kXlsxCutMark));
    return true;
}

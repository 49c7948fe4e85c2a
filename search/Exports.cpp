#include "search/Exports.h"

#include "app/SafeFile.h"

#include <QDir>
#include <xlsxwriter.h>

namespace {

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
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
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

}  // namespace

bool WriteTextFile(const QString &path, const QByteArray &content, QString *error)
{
    AtomicFile file(path);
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
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
    const int width = cols > 0 ? qMax(600, 13000 / cols) : 1000;  // twips per column
    for (int r = 0; r < table.rows.size(); ++r) {
        rtf += "\\trowd\\trgaph70\\trleft0";
        if (r == 0)
            rtf += "\\trhdr";
        for (int c = 0; c < cols; ++c)
            rtf +=
                "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
                "\\cellx"
                + QByteArray::number(width * (c + 1));
        rtf += '\n';
        for (int c = 0; c < cols; ++c) {
            const CellAlign a = c < table.alignment.size() ? table.alignment[c] : CellAlign::Left;
            rtf += "\\pard\\intbl";
            rtf += a == CellAlign::Center ? "\\qc " : a == CellAlign::Right ? "\\qr " : "\\ql ";
            const QString cell = table.rows[r].value(c);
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

bool WriteXlsxTable(const QString &path, const ExportTable &table, QString *error)
{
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
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < table.rows[r].size(); ++c) {
            const CellAlign a = c < table.alignment.size() ? table.alignment[c] : CellAlign::Left;
            lxw_format *f = r == 0 ? bold : a == CellAlign::Center ? center : a == CellAlign::Right ? right : nullptr;
            const QByteArray text = table.rows[r][c].toUtf8();
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(), f);
        }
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
    return true;
}

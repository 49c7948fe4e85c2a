#pragma once
// The web page around a table, shared by the grid's page and the saved and printed results.
#include <QString>

// A web page of a table: the title (when given) as the page's title and heading, then the
// table's rows (each "<tr>...</tr>") inside a table with tableAttributes.
inline QString HtmlTablePage(const QString &title, const QString &tableAttributes, const QString &rows)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\">");
    if (!title.isEmpty())
        html += QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>");
    html += QStringLiteral("</head><body>");
    if (!title.isEmpty())
        html += QStringLiteral("<h3>") + title.toHtmlEscaped() + QStringLiteral("</h3>");
    html += QStringLiteral("<table ") + tableAttributes + QStringLiteral(">\n") + rows;
    html += QStringLiteral("</table></body></html>\n");
    return html;
}

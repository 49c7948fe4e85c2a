/*
 * Turns contact ids into address labels and draws them on Letter sheets, thirty to a page.
 * LabelAddresses reads each contact through the shared dm connection and has LabelOf build its
 * lines, where an empty list means there is nothing to mail to. PrintLabels takes the finished
 * lines and never touches the database, so the caller can act on the skipped count before
 * printing.
 */
#include "search/Labels.h"

#include "data/DataModuleUnit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSqlQuery>

namespace {
// Sheet geometry in inches.
constexpr double kTop = 0.5, kLeft = 0.1875, kWidth = 2.625, kHeight = 1.0, kPitchX = 2.75, kPitchY = 1.0;
// Three columns end at 0.1875 + 2 * 2.75 + 2.625 = 8.3125 inches, inside the 8.5 inch width.
constexpr int kCols = 3, kRows = 10;
}  // namespace

QStringList LabelOf(const QString &fname1, const QString &lname1, const QString &fname2, const QString &lname2,
                    const QString &addr1, const QString &addr2, const QString &city, const QString &state,
                    const QString &zip)
{
    if (addr1.trimmed().isEmpty() && addr2.trimmed().isEmpty())
        return {};
    // The outer trim keeps a missing first or last name from leaving a stray space.
    const auto join = [](const QString &a, const QString &b) {
        return (a.trimmed() + QLatin1Char(' ') + b.trimmed()).trimmed();
    };
    // A shared or blank second surname is printed once: Ann Lee and Bob Lee give "Ann & Bob Lee",
    // but Ann Lee and Bob Ray give "Ann Lee & Bob Ray". The surname comparison is case-sensitive.
    QString name;
    if (fname2.trimmed().isEmpty() && lname2.trimmed().isEmpty())
        name = join(fname1, lname1);
    else if (lname2.trimmed().isEmpty() || lname2.trimmed() == lname1.trimmed())
        name = join(fname1.trimmed() + QStringLiteral(" & ") + fname2.trimmed(), lname1);
    else
        name = join(fname1, lname1) + QStringLiteral(" & ") + join(fname2, lname2);
    QStringList lines{name};
    if (!addr1.trimmed().isEmpty())
        lines << addr1.trimmed();
    if (!addr2.trimmed().isEmpty())
        lines << addr2.trimmed();
    // Separators are added only after existing text, so a missing city gives "OH  44101" with no
    // leading comma.
    QString last = city.trimmed();
    if (!state.trimmed().isEmpty())
        last += (last.isEmpty() ? QString() : QStringLiteral(", ")) + state.trimmed();
    if (!zip.trimmed().isEmpty())
        last += (last.isEmpty() ? QString() : QStringLiteral("  ")) + zip.trimmed();
    if (!last.isEmpty())
        lines << last;
    return lines;
}

// Labels keep the order of contactIds, and a repeated id gives a repeated label. skipped may be
// null.
QVector<QStringList> LabelAddresses(const QVector<int> &contactIds, int *skipped)
{
    QVector<QStringList> labels;
    int skip = 0;
    for (const int id : contactIds) {
        QStringList label;
        try {
            QSqlQuery q = dm->AdsConnection1.run(
                QStringLiteral("SELECT c1_fname, c1_lname, c2_fname, c2_lname, home_addr1, home_addr2, home_city, "
                               "home_state, home_zip FROM people WHERE id = ?"),
                {id});
            if (q.next()) {
                auto t = [&q](int i) { return q.value(i).toString(); };
                label = LabelOf(t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8));
            }
        } catch (const DbError &) {
        }
        // An unknown id, a failed query and a contact without a street address all arrive here
        // empty and count as skipped.
        if (label.isEmpty())
            ++skip;
        else
            labels << label;
    }
    if (skipped)
        *skipped = skip;
    return labels;
}

bool PrintLabels(QPrinter &printer, const QVector<QStringList> &labels)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    // Full page puts the origin at the paper's corner, which the sheet offsets are measured from.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double pad = 0.12 * dpi;
    for (int i = 0; i < labels.size(); ++i) {
        // Slots fill left to right, then down: label 34 is slot 4 of the second page, column 1,
        // row 1.
        const int onPage = i % (kCols * kRows);
        if (i > 0 && onPage == 0)
            printer.newPage();
        const int col = onPage % kCols, row = onPage / kCols;
        const QRectF box((kLeft + col * kPitchX) * dpi, (kTop + row * kPitchY) * dpi, kWidth * dpi, kHeight * dpi);
        const QRectF inner = box.adjusted(pad, pad * 0.6, -pad, -pad * 0.6);
        double y = inner.top() + metrics.ascent();
        for (const QString &line : labels[i]) {
            // y is a baseline; lines starting below the padded box are dropped so they can't run
            // into the next label.
            if (y > inner.bottom())
                break;
            painter.drawText(QPointF(inner.left(), y), metrics.elidedText(line, Qt::ElideRight, inner.width()));
            y += metrics.lineSpacing();
        }
    }
    painter.end();
    return true;
}

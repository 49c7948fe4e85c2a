#include "GridColumns.h"

#include "AdvGrid.h"

#include <QStyle>

#include <algorithm>

namespace {

constexpr int kShortText = 20;

// The width a cell needs to show text whole, with the margins the grid draws around it.
int CellWidth(const TAdvGrid *grid, const QString &text)
{
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, grid->fontMetrics().horizontalAdvance(line));
    return widest + margin + (grid->showGrid() ? 1 : 0);  // the grid line takes a pixel of the cell
}

}  // namespace

void FitColumnsToText(TAdvGrid *grid, int giveCol)
{
    int extra = 0;
    int giveNeed = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
            continue;
        int need = 0;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString text = grid->cells(c, r);
            if (r < grid->fixedRows() || (c != giveCol && text.size() <= kShortText))
                need = std::max(need, text.isEmpty() ? 0 : CellWidth(grid, text));
        }
        if (c == giveCol) {
            giveNeed = need;
            continue;
        }
        if (need > grid->columnWidth(c)) {
            extra += need - grid->columnWidth(c);
            grid->setColumnWidth(c, need);
        }
    }
    if (giveCol >= 0 && giveCol < grid->columnCount() && extra > 0)
        grid->setColumnWidth(giveCol, std::max(giveNeed, grid->columnWidth(giveCol) - extra));
}

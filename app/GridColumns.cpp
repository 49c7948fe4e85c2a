#include "app/GridColumns.h"

#include "app/AdvGrid.h"
#include "app/AdvGridModel.h"

#include <algorithm>

namespace {

constexpr int kShortText = 20;
// Of a grid that writes its rows as they come into sight, the rows measured: about a
// screenful, which the first paint writes anyway.
constexpr int kMeasuredRows = 64;

// The width a cell needs to show its text whole: what the grid's item delegate asks for
// (text, image, check box and the margins the style draws), and the grid line.
int CellWidth(const TAdvGrid *grid, int col, int row)
{
    return grid->sizeHintForIndex(grid->model()->index(row, col)).width() + (grid->showGrid() ? 1 : 0);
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
            if (r >= grid->fixedRows() + kMeasuredRows && !grid->gridModel()->isFilled(r))
                continue;
            const QString text = grid->cells(c, r);
            if (r < grid->fixedRows() || (c != giveCol && text.size() <= kShortText))
                need = std::max(need, text.isEmpty() ? 0 : CellWidth(grid, c, r));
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

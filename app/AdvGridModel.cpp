/*
 * Keeps cells in pages and turns the first read or write of a pending row into a call to the row
 * source. data, flags and setData reach cells through cell or editCell, and both go through
 * writeIfPending to fillRows before looking at the page. The row count, page table, pending words
 * and pending total describe the same rows, so they have to change together. A filler may reenter
 * the model, even to resize it or replace its source, so code running after a fill checks the
 * bounds or the source generation again.
 */
#include "app/AdvGridModel.h"

#include <algorithm>
#include <bit>

namespace {
// The bits of rows [from, to) of a page (0 <= from <= to <= 64).
quint64 pageBits(int from, int to)
{
    // Shifting a 64-bit value by 64 is undefined, so a bound of 64 gets its full mask directly.
    // pageBits(1, 4) is 1111 without 0001, that is 1110: rows 1, 2 and 3.
    const quint64 upTo = to >= 64 ? ~quint64(0) : (quint64(1) << to) - 1;
    const quint64 below = from >= 64 ? ~quint64(0) : (quint64(1) << from) - 1;
    return upTo & ~below;
}
}  // namespace

TAdvGridModel::TAdvGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int TAdvGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rowCount; }

int TAdvGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

Qt::Alignment TAdvGridModel::columnAlignment(int col) const
{
    return col < m_columns.size() ? m_columns[col].alignment : (Qt::AlignLeft | Qt::AlignVCenter);
}

QVariant TAdvGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column(), row = index.row();
    const Cell *c = cell(col, row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return c ? QVariant(c->text) : QVariant(QString());
    case Qt::UserRole: return c ? c->value : QVariant();
    case Qt::ToolTipRole:
        // Hints show stored text literally: escaped for the tooltip's rich-text detection.
        return (c && !c->hint.isEmpty()) ? QVariant(c->hint.toHtmlEscaped()) : QVariant();
    case HintRole: return c ? QVariant(c->hint) : QVariant();
    case Qt::DecorationRole:
        // An index past the end of the image list gives no icon here, while ImageRole still
        // reports it.
        return (c && c->image >= 0 && c->image < m_images.size()) ? QVariant(m_images[c->image]) : QVariant();
    case ImageRole: return (c && c->image >= 0) ? QVariant(int(c->image)) : QVariant();
    case Qt::CheckStateRole:
        return (c && c->check >= 0) ? QVariant(int(c->check ? Qt::Checked : Qt::Unchecked)) : QVariant();
    case ColourRole: return (c && c->colour.isValid()) ? QVariant(c->colour) : QVariant();
    case Qt::TextAlignmentRole:
        // A cell's own alignment wins over its column's. A fixed row without one gives no value,
        // leaving the choice to the view.
        if (c && c->ownAlignment)
            return QVariant(int(c->alignment));
        return row < m_fixedRows ? QVariant() : QVariant(int(columnAlignment(col)));
    default: return {};
    }
}

bool TAdvGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column(), row = index.row();
    if (role == Qt::CheckStateRole) {
        const Cell *c = cell(col, row);
        if (!c || c->check < 0)
            return false;
        // Anything but Qt::Checked, the partial state included, counts as unchecked.
        toggleCheck(col, row, value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole && role != Qt::DisplayRole)
        return false;
    Cell *c = editCell(col, row);
    if (!c)
        return false;
    if (c->text == value.toString())
        return true;  // nothing changed, nothing to report
    c->text = value.toString();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    if (!isFixed(col, row))
        Q_EMIT userEdited(col, row, Qt::EditRole);
    return true;
}

// A missing box or an unchanged state returns early, so userEdited stands for a real change.
// dataChanged goes out first, so views have been told before a userEdited listener runs. A fixed
// cell changes without userEdited.
void TAdvGridModel::toggleCheck(int col, int row, bool checked)
{
    Cell *c = editCell(col, row);
    if (!c || c->check < 0 || bool(c->check) == checked)
        return;
    c->check = checked ? 1 : 0;
    const QModelIndex at = index(row, col);
    Q_EMIT dataChanged(at, at, {Qt::CheckStateRole});
    if (!isFixed(col, row))
        Q_EMIT userEdited(col, row, Qt::CheckStateRole);
}

Qt::ItemFlags TAdvGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int col = index.column(), row = index.row();
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (isFixed(col, row))
        return f;
    f |= Qt::ItemIsSelectable;
    if (col < m_columns.size() && m_columns[col].editable)
        f |= Qt::ItemIsEditable;
    // Asking for flags counts as a read, so this can run the row source.
    if (const Cell *c = cell(col, row); c && c->check >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void TAdvGridModel::setColumns(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_cols)
        return;
    const bool growing = cols > m_cols;
    // The begin calls need the old column count still in place: going from 5 to 3 columns
    // announces the removal of columns 3 to 4.
    if (growing)
        beginInsertColumns({}, m_cols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_cols - 1);
    m_cols = cols;
    m_columns.resize(cols);
    // A row that holds cells must be exactly m_cols wide, because editCell indexes it without
    // looking at its size.
    for (const std::unique_ptr<Page> &page : m_pages)
        if (page)
            for (Row &r : page->rows)
                if (!r.isEmpty())  // an empty row holds no cells until one is written
                    r.resize(cols);
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

void TAdvGridModel::setRows(int rows)
{
    rows = std::max(0, rows);
    const int old = m_rowCount;
    if (rows == old)
        return;
    // Rounded up to whole pages: 64 rows take one page, 65 take two.
    const size_t pages = size_t(rows + kPageRows - 1) / kPageRows;
    if (rows > old) {
        // Rows beyond the count hold nothing and are not pending, so the new ones are empty.
        beginInsertRows({}, old, rows - 1);
        m_rowCount = rows;
        m_pages.resize(pages);
        m_pending.resize(pages, 0);
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, old - 1);
        // This must run while m_rowCount is still the old count, which emptyRows uses to spot the
        // last page. Shrinking 130 rows to 70 clears rows 70 to 127 in page 1 and drops page 2
        // whole. It also takes the lost rows out of m_pendingCount before their words are cut off.
        emptyRows(rows, old);
        m_rowCount = rows;
        m_pages.resize(pages);
        m_pending.resize(pages);
        endRemoveRows();
    }
}

void TAdvGridModel::setFixed(int rows, int cols)
{
    m_fixedRows = std::max(0, rows);
    m_fixedCols = std::max(0, cols);
}

void TAdvGridModel::setColumnEditable(int col, bool editable)
{
    if (col >= 0 && col < m_columns.size())
        m_columns[col].editable = editable;
}

void TAdvGridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_columns.size())
        return;
    m_columns[col].alignment = alignment;
    // Clearing the flag makes data() fall through to the column's alignment. Headings are skipped
    // and keep the one they copied in editCell. No signal is sent, so repainting is up to the
    // caller.
    for (size_t p = 0; p < m_pages.size(); ++p) {
        if (!m_pages[p])
            continue;
        for (int i = 0; i < kPageRows; ++i) {
            Row &r = m_pages[p]->rows[i];
            if (int(p) * kPageRows + i >= m_fixedRows && col < r.size())
                r[col].ownAlignment = false;
        }
    }
}

// The row must lie within the count, as the page table is indexed unchecked. Row 130 is slot 2 of
// page 2.
TAdvGridModel::Row *TAdvGridModel::writtenRow(int row) const
{
    Page *page = m_pages[size_t(row) / kPageRows].get();
    return page ? &page->rows[row % kPageRows] : nullptr;
}

TAdvGridModel::Row &TAdvGridModel::rowToWrite(int row)
{
    std::unique_ptr<Page> &page = m_pages[size_t(row) / kPageRows];
    if (!page)
        page = std::make_unique<Page>();
    return page->rows[row % kPageRows];
}

// The page table must already cover the range. With 200 rows and one heading, rows 1 to 199 set 63
// bits in page 0, 64 each in pages 1 and 2, and 8 in page 3.
void TAdvGridModel::markPending(int first, int last)
{
    for (int p = first / kPageRows; p * kPageRows < last; ++p) {
        const int base = p * kPageRows;
        const quint64 bits = pageBits(std::max(first, base) - base, std::min(last, base + kPageRows) - base);
        // Only newly set bits are counted, so marking a row twice does not inflate the total.
        const quint64 added = bits & ~m_pending[p];
        m_pendingCount += added == ~quint64(0) ? kPageRows : std::popcount(added);
        m_pending[p] |= bits;
    }
}

void TAdvGridModel::emptyRows(int first, int last)
{
    for (int p = first / kPageRows; p * kPageRows < last; ++p) {
        const int base = p * kPageRows;
        const int from = std::max(first, base), to = std::min(last, base + kPageRows);
        const quint64 dropped = m_pending[p] & pageBits(from - base, to - base);
        if (dropped) {
            m_pendingCount -= dropped == ~quint64(0) ? kPageRows : std::popcount(dropped);
            m_pending[p] &= ~dropped;
        }
        std::unique_ptr<Page> &page = m_pages[p];
        if (!page)
            continue;
        // Rows past the count hold nothing, so a page emptied up to the count goes whole.
        if (from == base && (to == base + kPageRows || to >= m_rowCount))
            page.reset();
        else
            for (int r = from; r < to; ++r)
                page->rows[r - base] = Row();
    }
}

// Writes the whole page around the row, not just that row: with 200 rows all pending from row 1,
// reading row 5 calls fill(1, 64) and reading row 70 calls fill(64, 128). Without a filler the
// rows simply stop being pending and stay empty.
void TAdvGridModel::fillRows(int row) const
{
    // The pending rows of the page around row, written in runs. They stop being pending
    // before the filler runs, so that a filler reading its own rows does not come back here.
    const size_t page = size_t(row) / kPageRows;
    if (page >= m_pending.size() || !m_pending[page])
        return;
    quint64 bits = m_pending[page];
    m_pending[page] = 0;
    m_pendingCount -= std::popcount(bits);
    if (!m_fill)
        return;
    // The filler writes through the grid's setters, which land here as writes.
    const RowFiller fill = m_fill;  // a copy: the filler may replace the source
    const quint64 generation = m_sourceGeneration;
    const int base = int(page) * kPageRows;
    while (bits) {
        // Finds the lowest run of set bits. For 110111 the first pass gives rows 0 to 2 and the
        // second rows 4 to 5, so a row that is not pending is left out of the filler's range.
        const int from = std::countr_zero(bits);
        const int to = from + std::countr_one(bits >> from);
        bits &= ~pageBits(from, to);
        if (base + from >= m_rowCount)
            return;  // the filler shrank the grid
        // The end is clipped each time because an earlier run may have shortened the grid.
        fill(base + from, std::min(base + to, m_rowCount));
        if (m_sourceGeneration != generation)
            return;  // the filler ended or replaced the source: the rest is no longer its
    }
}

void TAdvGridModel::writeIfPending(int row) const
{
    if (!isPending(row))
        return;
    fillRows(row);
    // A filler that set another source in its place leaves the row pending for that one,
    // which writes it now (once: a filler that always replaces itself would never end).
    if (row < m_rowCount && isPending(row))
        fillRows(row);
}

const TAdvGridModel::Cell *TAdvGridModel::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rowCount)
        return nullptr;
    writeIfPending(row);
    if (row >= m_rowCount)
        return nullptr;  // the filler shrank the grid
    const Row *r = writtenRow(row);
    return r && col < r->size() ? &(*r)[col] : nullptr;
}

// The pending page is written before the caller gets its cell; otherwise a later fill would
// overwrite the caller's change. The pointer leads into the row's own storage, so do not keep it
// across calls that resize, empty or reorder rows. Changes made through it send no signal.
TAdvGridModel::Cell *TAdvGridModel::editCell(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rowCount)
        return nullptr;
    writeIfPending(row);
    if (col >= m_cols || row >= m_rowCount)
        return nullptr;
    Row &r = rowToWrite(row);
    if (r.isEmpty()) {
        r.resize(m_cols);
        // A heading takes its column's alignment as it is when the heading is made.
        if (row < m_fixedRows)
            for (int c = 0; c < m_cols; ++c) {
                r[c].ownAlignment = true;
                r[c].alignment = columnAlignment(c);
            }
    }
    return &r[col];
}

// Emptying also clears the pending bits, so no row is left waiting for the dropped source. The new
// generation stops a fillRows loop that is still running further up the stack. The row count stays
// the same.
void TAdvGridModel::clearRows()
{
    // A long list has written only the pages that came into sight: the others cost a look.
    emptyRows(std::min(m_fixedRows, m_rowCount), m_rowCount);
    m_fill = nullptr;
    ++m_sourceGeneration;
}

void TAdvGridModel::setRowSource(int rows, RowFiller fill)
{
    clearRows();
    setRows(m_fixedRows + std::max(0, rows));
    m_fill = std::move(fill);
    // Marking comes last: setRows has to size the pending words first, and the filler has to be in
    // place before a row can ask for it.
    markPending(std::min(m_fixedRows, m_rowCount), m_rowCount);
}

void TAdvGridModel::appendSourceRows(int rows)
{
    const int old = m_rowCount;
    setRows(old + std::max(0, rows));
    // Only the added rows become pending, even in a page already written: adding 50 rows to 100
    // marks 100 to 149, and reading row 100 calls fill(100, 128). Rows that land among the fixed
    // ones are left to the program.
    if (m_fill)
        markPending(std::min(std::max(old, m_fixedRows), m_rowCount), m_rowCount);
}

void TAdvGridModel::fillAll() const
{
    // The total ends the scan early once nothing is pending, and the size is read again at each
    // step because a filler may add rows.
    for (size_t p = 0; m_pendingCount > 0 && p < m_pending.size(); ++p)
        if (m_pending[p])
            fillRows(int(p) * kPageRows);
}

// order must name each moved row once, since a row is moved out when taken and a second mention
// would find it empty. With first 1 and order 3, 1, 2, old row 3 becomes row 1, old row 1 becomes
// row 2 and old row 2 becomes row 3. Pending rows are written first, because pending bits do not
// move with the rows.
void TAdvGridModel::reorderRows(int first, const QVector<int> &order)
{
    fillAll();
    std::vector<Row> moved;
    moved.reserve(order.size());
    for (int from : order) {
        Row *r = writtenRow(from);
        moved.push_back(r ? std::move(*r) : Row());
    }
    // An empty row going to a page that does not exist is skipped, so sorting makes no pages just
    // to hold nothing. Where the page exists the empty row is still stored.
    for (int i = 0; i < order.size(); ++i)
        if (!moved[i].isEmpty() || writtenRow(first + i))
            rowToWrite(first + i) = std::move(moved[i]);
    if (m_rowCount > 0 && m_cols > 0)
        Q_EMIT dataChanged(index(first, 0), index(m_rowCount - 1, m_cols - 1));
}

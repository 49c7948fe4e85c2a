#include "AdvGridModel.h"

#include <algorithm>

namespace {
// Rows a source writes at once: about a screenful, so that painting one visible row
// writes its neighbours too.
constexpr int kFillChunk = 64;
}  // namespace

TAdvGridModel::TAdvGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int TAdvGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TAdvGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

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
    case Qt::EditRole:
        return c ? QVariant(c->text) : QVariant(QString());
    case Qt::UserRole:
        return c ? c->value : QVariant();
    case Qt::ToolTipRole:
        // Hints show stored text literally: escaped for the tooltip's rich-text detection.
        return (c && !c->hint.isEmpty()) ? QVariant(c->hint.toHtmlEscaped()) : QVariant();
    case HintRole:
        return c ? QVariant(c->hint) : QVariant();
    case Qt::DecorationRole:
        return (c && c->image >= 0 && c->image < m_images.size()) ? QVariant(m_images[c->image]) : QVariant();
    case ImageRole:
        return (c && c->image >= 0) ? QVariant(int(c->image)) : QVariant();
    case Qt::CheckStateRole:
        return (c && c->check >= 0) ? QVariant(int(c->check ? Qt::Checked : Qt::Unchecked)) : QVariant();
    case ColourRole:
        return (c && c->colour.isValid()) ? QVariant(c->colour) : QVariant();
    case Qt::TextAlignmentRole:
        if (c && c->ownAlignment)
            return QVariant(int(c->alignment));
        return row < m_fixedRows ? QVariant() : QVariant(int(columnAlignment(col)));
    default:
        return {};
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
    if (growing)
        beginInsertColumns({}, m_cols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_cols - 1);
    m_cols = cols;
    m_columns.resize(cols);
    for (QVector<Cell> &r : m_rows)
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
    const int old = int(m_rows.size());
    if (rows == old)
        return;
    if (rows > old) {
        beginInsertRows({}, old, rows - 1);
        m_rows.resize(rows);
        m_pending.resize(rows, false);
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, old - 1);
        for (int r = rows; r < old; ++r)
            m_pendingCount -= m_pending[r] ? 1 : 0;
        m_rows.resize(rows);
        m_pending.resize(rows);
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
    for (int r = m_fixedRows; r < int(m_rows.size()); ++r)
        if (col < m_rows[r].size())
            m_rows[r][col].ownAlignment = false;
}

void TAdvGridModel::fillRows(int row) const
{
    // The pending rows of the chunk around row, written in runs.
    const int first = row - row % kFillChunk;
    const int last = std::min(int(m_pending.size()), first + kFillChunk);
    int r = first;
    while (r < last) {
        if (!m_pending[r]) {
            ++r;
            continue;
        }
        const int from = r;
        while (r < last && m_pending[r]) {
            m_pending[r] = false;
            --m_pendingCount;
            ++r;
        }
        if (m_fill) {
            // The filler writes through the grid's setters, which land here as writes.
            auto *self = const_cast<TAdvGridModel *>(this);
            RowFiller fill = self->m_fill;  // a copy: the filler may replace the source
            fill(from, r);
        }
    }
}

const TAdvGridModel::Cell *TAdvGridModel::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= int(m_rows.size()))
        return nullptr;
    if (m_pending[row])
        fillRows(row);
    if (row >= int(m_rows.size()))
        return nullptr;  // the filler shrank the grid
    const QVector<Cell> &r = m_rows[row];
    return col < r.size() ? &r[col] : nullptr;
}

TAdvGridModel::Cell *TAdvGridModel::editCell(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= int(m_rows.size()))
        return nullptr;
    if (m_pending[row])
        fillRows(row);
    if (col >= m_cols || row >= int(m_rows.size()))
        return nullptr;
    QVector<Cell> &r = m_rows[row];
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

void TAdvGridModel::clearRows()
{
    // A long list has written only the rows that came into sight: the others are passed over
    // at the cost of a look, not of an assignment each.
    const int first = std::min(m_fixedRows, int(m_rows.size()));
    for (int r = first; r < int(m_rows.size()); ++r) {
        if (!m_rows[r].isEmpty())
            m_rows[r] = QVector<Cell>();
    }
    std::fill(m_pending.begin() + first, m_pending.end(), false);
    m_pendingCount = 0;
    m_fill = nullptr;
}

void TAdvGridModel::setRowSource(int rows, RowFiller fill)
{
    clearRows();
    setRows(m_fixedRows + std::max(0, rows));
    m_fill = std::move(fill);
    const int first = std::min(m_fixedRows, int(m_rows.size()));
    std::fill(m_pending.begin() + first, m_pending.end(), true);
    m_pendingCount = int(m_rows.size()) - first;
}

void TAdvGridModel::appendSourceRows(int rows)
{
    const int old = int(m_rows.size());
    setRows(old + std::max(0, rows));
    if (!m_fill)
        return;
    const int first = std::min(std::max(old, m_fixedRows), int(m_rows.size()));
    std::fill(m_pending.begin() + first, m_pending.end(), true);
    m_pendingCount += int(m_rows.size()) - first;
}

void TAdvGridModel::fillAll() const
{
    for (int r = 0; r < int(m_pending.size()) && m_pendingCount > 0; r += kFillChunk)
        fillRows(r);
}

void TAdvGridModel::reorderRows(int first, const QVector<int> &order)
{
    fillAll();
    std::vector<QVector<Cell>> moved;
    moved.reserve(order.size());
    for (int from : order)
        moved.push_back(std::move(m_rows[from]));
    for (int i = 0; i < order.size(); ++i)
        m_rows[first + i] = std::move(moved[i]);
    if (!m_rows.empty() && m_cols > 0)
        Q_EMIT dataChanged(index(first, 0), index(int(m_rows.size()) - 1, m_cols - 1));
}

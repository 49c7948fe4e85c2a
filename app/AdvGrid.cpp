#include "AdvGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <algorithm>

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kColourRole = Qt::UserRole + 4;

// Paints the fixed cells, the bands and the selection in the program's colours, and makes
// the editor the cell's column asks for.
class AdvGridDelegate : public QStyledItemDelegate {
public:
    explicit AdvGridDelegate(TAdvGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int row = index.row(), col = index.column();
        QColor back;
        if (row < m_grid->fixedRows() || col < m_grid->fixedCols())
            back = TAdvGrid::fixedColour();
        else if (opt.state & QStyle::State_Selected)
            back = TAdvGrid::selectionColour();
        else if (const QVariant own = index.data(kColourRole); own.isValid())
            back = own.value<QColor>();
        else
            back = ((row - m_grid->fixedRows()) % 2 == 0) ? TAdvGrid::bandColour()
                                                          : opt.palette.color(QPalette::Base);
        painter->fillRect(opt.rect, back);
        opt.state &= ~QStyle::State_Selected;
        opt.state &= ~QStyle::State_HasFocus;
        opt.backgroundBrush = Qt::NoBrush;
        opt.palette.setColor(QPalette::Text, Qt::black);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        switch (m_grid->columnEditor(index.column())) {
        case TAdvGrid::SpinEditor: {
            auto *spin = new QSpinBox(parent);
            const auto range = m_grid->columnRange(index.column());
            spin->setRange(range.first, range.second);
            return spin;
        }
        case TAdvGrid::DropDownEditor:
        case TAdvGrid::ComboEditor: {
            auto *combo = new QComboBox(parent);
            combo->addItems(m_grid->columnItems(index.column()));
            if (m_grid->columnEditor(index.column()) == TAdvGrid::ComboEditor) {
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
                combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
            }
            return combo;
        }
        case TAdvGrid::TextEditor:
            return QStyledItemDelegate::createEditor(parent, option, index);
        case TAdvGrid::NoEditor:
            break;
        }
        return nullptr;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            spin->setValue(text.toInt());
        else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentIndex(std::max(0, combo->findText(text)));
            if (combo->isEditable())
                combo->setEditText(text);
        }
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->interpretText();
            model->setData(index, QString::number(spin->value()), Qt::DisplayRole);
        } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText(), Qt::DisplayRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    TAdvGrid *m_grid;
};

// The sort key of a cell text for its column's kind.
double numberKey(const QString &text, bool money) {
    if (!money)
        return text.trimmed().toDouble();
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.'))
            digits += c;
    const double v = digits.toDouble();
    return (text.contains(QLatin1Char('(')) || text.trimmed().startsWith(QLatin1Char('-'))) ? -v : v;
}

QDate dateKey(const QString &text) {
    const QString t = text.trimmed();
    for (const char *form : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd", "MM/dd/yy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    return {};
}

}  // namespace

TAdvGrid::TAdvGrid(QWidget *parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(16);
    // Columns as narrow as a grid asks for: an image column of 20 pixels, a hidden one of 0.
    // The header's own minimum (from the font) would otherwise widen them.
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new AdvGridDelegate(this));
    setWordWrap(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);

    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_settingCheck || !item)
            return;
        const int col = item->column(), row = item->row();
        if (isFixed(col, row))
            return;
        if (item->data(Qt::CheckStateRole).isValid()) {
            const bool checked = item->checkState() == Qt::Checked;
            if (item->data(Qt::UserRole + 2).toBool() != checked) {
                item->setData(Qt::UserRole + 2, checked);
                Q_EMIT checkToggled(col, row, checked);
                return;
            }
        }
        Q_EMIT cellEdited(col, row);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (row < m_fixedRows) {
            if (m_sortOnClick && col < m_columns.size() && m_columns[col].sortable) {
                const Qt::SortOrder order = (m_sortColumn == col && m_sortOrder == Qt::AscendingOrder)
                                                ? Qt::DescendingOrder
                                                : Qt::AscendingOrder;
                sortByColumn(col, order);
            }
            return;
        }
        Q_EMIT gridCellClicked(col, row);
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (!isFixed(col, row))
            Q_EMIT gridCellDoubleClicked(col, row);
    });
}

QColor TAdvGrid::bandColour() { return QColor(0xC8, 0xE6, 0xC8); }
QColor TAdvGrid::fixedColour() { return QColor(0xBA, 0xBA, 0xE5); }
QColor TAdvGrid::selectionColour() { return QColor(0xC0, 0xC0, 0xC0); }

void TAdvGrid::setColRow(int cols, int rows) {
    setColumnCount(cols);
    setRowCount(rows);
    m_columns.resize(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            applyFlags(c, r);
}

void TAdvGrid::setFixedRows(int n) {
    m_fixedRows = std::max(0, n);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            applyFlags(c, r);
}

void TAdvGrid::setFixedCols(int n) {
    m_fixedCols = std::max(0, n);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            applyFlags(c, r);
}

QTableWidgetItem *TAdvGrid::cellItem(int col, int row) {
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return nullptr;
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        const bool block = blockSignals(true);
        setItem(row, col, it);
        blockSignals(block);
        applyFlags(col, row);
    }
    return it;
}

const QTableWidgetItem *TAdvGrid::cellItem(int col, int row) const {
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return nullptr;
    return item(row, col);
}

void TAdvGrid::applyFlags(int col, int row) {
    QTableWidgetItem *it = item(row, col);
    if (!it)
        return;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!isFixed(col, row)) {
        flags |= Qt::ItemIsSelectable;
        if (col < m_columns.size() && m_columns[col].editor != NoEditor)
            flags |= Qt::ItemIsEditable;
        if (it->data(Qt::CheckStateRole).isValid())
            flags |= Qt::ItemIsUserCheckable;
    }
    const bool block = blockSignals(true);
    it->setFlags(flags);
    if (col < m_columns.size() && !it->data(Qt::TextAlignmentRole).isValid())
        it->setTextAlignment(m_columns[col].alignment);
    blockSignals(block);
}

QString TAdvGrid::cells(int col, int row) const {
    const QTableWidgetItem *it = cellItem(col, row);
    return it ? it->text() : QString();
}

void TAdvGrid::setCells(int col, int row, const QString &text) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        const bool block = blockSignals(true);
        it->setText(text);
        blockSignals(block);
    }
}

void TAdvGrid::setRowTexts(int row, const QStringList &texts) {
    for (int c = 0; c < texts.size() && c < columnCount(); ++c)
        setCells(c, row, texts[c]);
}

QVariant TAdvGrid::cellValue(int col, int row) const {
    const QTableWidgetItem *it = cellItem(col, row);
    return it ? it->data(Qt::UserRole) : QVariant();
}

void TAdvGrid::setCellValue(int col, int row, const QVariant &value) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        const bool block = blockSignals(true);
        it->setData(Qt::UserRole, value);
        blockSignals(block);
    }
}

void TAdvGrid::setCellHint(int col, int row, const QString &hint) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        const bool block = blockSignals(true);
        // Hints show stored text literally: escape it for the tooltip's rich-text detection.
        it->setData(Qt::ToolTipRole, hint.isEmpty() ? QVariant() : QVariant(hint.toHtmlEscaped()));
        it->setData(Qt::UserRole + 3, hint);
        blockSignals(block);
    }
}

QString TAdvGrid::cellHint(int col, int row) const {
    const QTableWidgetItem *it = cellItem(col, row);
    return it ? it->data(Qt::UserRole + 3).toString() : QString();
}

void TAdvGrid::setCellImage(int col, int row, int index) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        const bool block = blockSignals(true);
        if (index >= 0 && index < m_images.size()) {
            it->setData(Qt::DecorationRole, m_images[index]);
            it->setData(kImageRole, index);
        } else {
            it->setData(Qt::DecorationRole, QVariant());
            it->setData(kImageRole, QVariant());
        }
        blockSignals(block);
    }
}

void TAdvGrid::setCellColour(int col, int row, const QColor &colour) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        const bool block = blockSignals(true);
        it->setData(kColourRole, colour.isValid() ? QVariant(colour) : QVariant());
        blockSignals(block);
    }
}

int TAdvGrid::cellImage(int col, int row) const {
    const QTableWidgetItem *it = cellItem(col, row);
    return (it && it->data(kImageRole).isValid()) ? it->data(kImageRole).toInt() : -1;
}

void TAdvGrid::addCheckBox(int col, int row, bool checked) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        m_settingCheck = true;
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        it->setData(Qt::UserRole + 2, checked);
        m_settingCheck = false;
        applyFlags(col, row);
    }
}

void TAdvGrid::removeCheckBox(int col, int row) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        m_settingCheck = true;
        it->setData(Qt::CheckStateRole, QVariant());
        it->setData(Qt::UserRole + 2, QVariant());
        m_settingCheck = false;
        applyFlags(col, row);
    }
}

bool TAdvGrid::hasCheckBox(int col, int row) const {
    const QTableWidgetItem *it = cellItem(col, row);
    return it && it->data(Qt::CheckStateRole).isValid();
}

bool TAdvGrid::isChecked(int col, int row) const {
    const QTableWidgetItem *it = cellItem(col, row);
    return it && it->data(Qt::CheckStateRole).isValid() && it->checkState() == Qt::Checked;
}

void TAdvGrid::setChecked(int col, int row, bool checked) {
    if (!hasCheckBox(col, row))
        return;
    // Goes through itemChanged, so checkToggled is emitted as for a click.
    cellItem(col, row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TAdvGrid::setCellAlignment(int col, int row, Qt::Alignment alignment) {
    if (QTableWidgetItem *it = cellItem(col, row)) {
        const bool block = blockSignals(true);
        it->setTextAlignment(alignment);
        blockSignals(block);
    }
}

void TAdvGrid::setColumnAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= m_columns.size())
        return;
    m_columns[col].alignment = alignment;
    for (int r = m_fixedRows; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col)) {
            const bool block = blockSignals(true);
            it->setTextAlignment(alignment);
            blockSignals(block);
        }
}

void TAdvGrid::setColumnEditor(int col, Editor editor, const QStringList &items, int min, int max) {
    if (col < 0 || col >= m_columns.size())
        return;
    m_columns[col].editor = editor;
    m_columns[col].items = items;
    m_columns[col].min = min;
    m_columns[col].max = max;
    for (int r = 0; r < rowCount(); ++r)
        applyFlags(col, r);
}

TAdvGrid::Editor TAdvGrid::columnEditor(int col) const {
    return (col >= 0 && col < m_columns.size()) ? m_columns[col].editor : NoEditor;
}

QStringList TAdvGrid::columnItems(int col) const {
    return (col >= 0 && col < m_columns.size()) ? m_columns[col].items : QStringList();
}

QPair<int, int> TAdvGrid::columnRange(int col) const {
    if (col < 0 || col >= m_columns.size())
        return {0, 0};
    return {m_columns[col].min, m_columns[col].max};
}

void TAdvGrid::endEdit() {
    if (state() == QAbstractItemView::EditingState) {
        QWidget *editor = indexWidget(currentIndex());
        if (editor) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void TAdvGrid::clearRows() {
    const bool block = blockSignals(true);
    for (int r = m_fixedRows; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            delete takeItem(r, c);
    blockSignals(block);
}

void TAdvGrid::setDataRowCount(int rows) {
    const int old = rowCount();
    setRowCount(m_fixedRows + std::max(0, rows));
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            applyFlags(c, r);
}

void TAdvGrid::setColumnSort(int col, SortKind kind) {
    if (col < 0 || col >= m_columns.size())
        return;
    m_columns[col].sort = kind;
    m_columns[col].sortable = true;
}

void TAdvGrid::sortByColumn(int col, Qt::SortOrder order) {
    if (col < 0 || col >= columnCount())
        return;
    const SortKind kind = col < m_columns.size() ? m_columns[col].sort : SortText;
    const int first = m_fixedRows, n = dataRowCount();
    QVector<int> order_(n);
    for (int i = 0; i < n; ++i)
        order_[i] = first + i;
    auto less = [&](int a, int b) {
        const QString ta = cells(col, a), tb = cells(col, b);
        switch (kind) {
        case SortNumber:
        case SortMoney:
            return numberKey(ta, kind == SortMoney) < numberKey(tb, kind == SortMoney);
        case SortDate:
            return dateKey(ta) < dateKey(tb);
        case SortText:
            break;
        }
        return QString::localeAwareCompare(ta, tb) < 0;
    };
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    // Move the items of each row to their new places.
    const bool block = blockSignals(true);
    QVector<QVector<QTableWidgetItem *>> taken(n);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < columnCount(); ++c)
            taken[i].append(takeItem(order_[i], c));
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < columnCount(); ++c)
            if (taken[i][c])
                setItem(first + i, c, taken[i][c]);
    blockSignals(block);
    m_sortColumn = col;
    m_sortOrder = order;
}

QString TAdvGrid::toHtml(const QString &title) const {
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\">");
    if (!title.isEmpty())
        html += QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>");
    html += QStringLiteral("</head><body>");
    if (!title.isEmpty())
        html += QStringLiteral("<h3>") + title.toHtmlEscaped() + QStringLiteral("</h3>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            const bool fixed = isFixed(c, r);
            const QString cell = cells(c, r).toHtmlEscaped();
            html += fixed ? QStringLiteral("<th bgcolor=\"#BABAE5\">") + cell + QStringLiteral("</th>")
                          : QStringLiteral("<td>") + cell + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    return html;
}

void TAdvGrid::print(QPrinter *printer, const QString &title) const {
    QTextDocument doc;
    doc.setHtml(toHtml(title));
    doc.print(printer);
}

QList<int> TAdvGrid::columnWidths() const {
    QList<int> widths;
    for (int c = 0; c < columnCount(); ++c)
        widths.append(columnWidth(c));
    return widths;
}

void TAdvGrid::setColumnWidths(const QList<int> &widths) {
    for (int c = 0; c < widths.size() && c < columnCount(); ++c)
        if (widths[c] > 0)
            setColumnWidth(c, widths[c]);
}

void ClearGridRows(TAdvGrid *grid) {
    if (grid)
        grid->clearRows();
}

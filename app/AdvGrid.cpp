/*
 * Implements a table widget whose cells live in TAdvGridModel, while the widget keeps the column
 * settings, the fixed row and column counts and the last sort. Fixed rows share one numbering with
 * the data, so with one fixed row the data starts at row 1. Setters change a cell through the
 * model's editCell, and those that alter its look then call changed() to repaint. A private
 * delegate draws the cells and builds editors from the column settings. Clicks and edits leave as
 * the grid's own signals, while sorting and HTML export first make the model fill its remaining
 * rows.
 */
#include "app/AdvGrid.h"
#include "app/HtmlPage.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

#include "app/AdvGridModel.h"
#include "app/WidgetText.h"
#include <algorithm>

namespace {

constexpr int kColourRole = TAdvGridModel::ColourRole;

// Paints the fixed cells, the bands and the selection in the program's colours, and makes
// the editor the cell's column asks for.
class AdvGridDelegate : public QStyledItemDelegate {
public:
    explicit AdvGridDelegate(TAdvGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The order of the tests is the precedence: fixed cells keep their colour even in the
        // selected row, and selection hides a cell's own colour. Bands count from the first data
        // row, so with one fixed row, row 1 is banded, row 2 plain and row 3 banded.
        const int row = index.row(), col = index.column();
        QColor back;
        if (row < m_grid->fixedRows() || col < m_grid->fixedCols())
            back = TAdvGrid::fixedColour();
        else if (opt.state & QStyle::State_Selected)
            back = TAdvGrid::selectionColour();
        else if (const QVariant own = index.data(kColourRole); own.isValid())
            back = own.value<QColor>();
        else if (m_grid->isBlankRow(row))
            back = opt.palette.color(QPalette::Base);
        else
            back = ((row - m_grid->fixedRows()) % 2 == 0) ? TAdvGrid::bandColour() : opt.palette.color(QPalette::Base);
        // The background is complete after this fill. Selection, focus and background brush are
        // then cleared from the option, or the style would paint its own highlight over the colour
        // just chosen.
        painter->fillRect(opt.rect, back);
        opt.state &= ~QStyle::State_Selected;
        opt.state &= ~QStyle::State_HasFocus;
        opt.backgroundBrush = Qt::NoBrush;
        opt.palette.setColor(QPalette::Text, Qt::black);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    // A cell cut at its column's edge shows its whole text as the hint, before the cell's own
    // hint when it has one.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const QWidget *widget = opt.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            // The text and the margins drawn on both sides against the cell's width (with a
            // pixel to spare: shaped scripts measure a pixel apart in different calls).
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            // A text with line breaks is as wide as its longest line, so the widest one decides.
            int need = 0;
            for (const QString &line : text.split(QLatin1Char('\n')))
                need = std::max(need, opt.fontMetrics.horizontalAdvance(line));
            if (!opt.icon.isNull())
                need += opt.decorationSize.width() + margin;
            // The larger of the measured width and the delegate's size hint counts. With a text of
            // 95 pixels, a margin of 3 and a smaller size hint, need is 101: a column of 101 still
            // shows the hint, one of 102 does not.
            need = std::max(need + 2 * margin, sizeHint(opt, index).width());
            if (!text.isEmpty() && need + 1 > view->visualRect(index).width()) {
                const QString own = index.data(Qt::ToolTipRole).toString();
                QToolTip::showText(event->globalPos(), PlainHint(own.isEmpty() ? text : text + QLatin1Char('\n') + own),
                                   view->viewport(), option.rect);
                return true;
            }
        }
        // A cell that fits falls through to the base class, which shows the cell's own hint if it
        // has one.
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    // The widget type depends on the column alone, not on the cell's content. For NoEditor the
    // result is null, which tells the view to open no editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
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
                // This has to come before the completer() calls, because a combo box that is not
                // editable has no completer and returns null. NoInsert keeps typed text out of the
                // drop-down list while it can still be stored in the cell.
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
                combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
            }
            return combo;
        }
        case TAdvGrid::TextEditor: return QStyledItemDelegate::createEditor(parent, option, index);
        case TAdvGrid::NoEditor: break;
        }
        return nullptr;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Text that is not a number reads as 0 for a spin box, which then limits it to the
        // column's range.
        const QString text = index.data(Qt::DisplayRole).toString();
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            spin->setValue(text.toInt());
        else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // findText gives -1 for a text not in the list, which becomes the first item here. An
            // editable combo then gets the cell's text back in its edit field, so a value outside
            // the list is kept.
            combo->setCurrentIndex(std::max(0, combo->findText(text)));
            if (combo->isEditable())
                combo->setEditText(text);
        } else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            // Takes in digits that were typed but not yet evaluated, so that value() below returns
            // what the user sees.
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
double numberKey(const QString &text, bool money)
{
    // A text that does not parse gives 0, so blank cells sort among the zeros.
    if (!money)
        return text.trimmed().toDouble();
    // Keeps digits and points only, which drops currency signs and thousands separators, and takes
    // the sign from brackets or a leading minus. "(1,234.50)" becomes 1234.50 and then -1234.50.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.'))
            digits += c;
    const double v = digits.toDouble();
    return (text.contains(QLatin1Char('(')) || text.trimmed().startsWith(QLatin1Char('-'))) ? -v : v;
}

QDate dateKey(const QString &text)
{
    const QString t = text.trimmed();
    // The first form that yields a valid date wins. A text matching none returns a null date,
    // which compares below every valid one, so blank cells come first in ascending order.
    for (const char *form : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd", "MM/dd/yy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    return {};
}

}  // namespace

TAdvGrid::TAdvGrid(QWidget *parent) : QTableView(parent), m_model(new TAdvGridModel(this))
{
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(16);
    // Columns as narrow as a grid asks for: an image column of 20 pixels, a hidden one of 0.
    // The header's own minimum (from the font) would otherwise widen them.
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // These only say which gestures may start an edit. A column also needs an editor from
    // setColumnEditor, which marks it editable in the model and gives the delegate something to
    // create.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new AdvGridDelegate(this));
    setWordWrap(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);

    // The model reports tick changes and text edits through one signal, and the role tells them
    // apart. By then the cell holds its new state, which isChecked reads back.
    connect(m_model, &TAdvGridModel::userEdited, this, [this](int col, int row, int role) {
        if (role == Qt::CheckStateRole)
            Q_EMIT checkToggled(col, row, isChecked(col, row));
        else
            Q_EMIT cellEdited(col, row);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The grid's own handling first (a heading sorts), then whoever listens to any cell.
        const int row = index.row(), col = index.column();
        if (row < m_fixedRows) {
            if (m_sortOnClick && col < m_columns.size() && m_columns[col].sortable) {
                // A second click on the column sorted last flips ascending to descending, and a
                // click on another column starts ascending again.
                const Qt::SortOrder order = (m_sortColumn == col && m_sortOrder == Qt::AscendingOrder)
                                                ? Qt::DescendingOrder
                                                : Qt::AscendingOrder;
                sortByColumn(col, order);
            }
        } else {
            // Only the row is tested, so a click in a fixed column of a data row is reported too.
            // Mind the argument order: the gridCell signals pass column then row, while
            // cellClicked and cellDoubleClicked pass row then column.
            Q_EMIT gridCellClicked(col, row);
        }
        Q_EMIT cellClicked(row, col);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = index.row(), col = index.column();
        if (!isFixed(col, row))
            Q_EMIT gridCellDoubleClicked(col, row);
        Q_EMIT cellDoubleClicked(row, col);
    });
}

void TAdvGrid::changed()
{
    // A hidden grid, or one with updates switched off, is painted in full when it is shown or
    // switched on again, so bulk filling can skip the request. Several calls in a row are merged
    // by Qt into one repaint.
    if (updatesEnabled() && isVisible())
        viewport()->update();
}

int TAdvGrid::rowCount() const { return m_model->rowCount(); }
int TAdvGrid::columnCount() const { return m_model->columnCount(); }

// The count includes the fixed rows; setDataRowCount takes the data rows alone.
void TAdvGrid::setRowCount(int rows) { m_model->setRows(rows); }

void TAdvGrid::setColumnCount(int cols)
{
    m_model->setColumns(cols);
    // Sized from the model's count so that settings and model columns stay in step. Columns that
    // remain keep their editor and sort settings.
    m_columns.resize(m_model->columnCount());
}

// Gives -1 when no cell is current, as does currentColumn.
int TAdvGrid::currentRow() const { return currentIndex().row(); }
int TAdvGrid::currentColumn() const { return currentIndex().column(); }

void TAdvGrid::setCurrentCell(int row, int col) { setCurrentIndex(m_model->index(row, col)); }

bool TAdvGrid::isBlankRow(int row) const
{
    // Only the one data row of an otherwise empty list: rows among others keep their bands.
    if (row < m_fixedRows || row >= rowCount() || dataRowCount() != 1)
        return false;
    for (int c = 0; c < columnCount(); ++c) {
        // value() returns default settings for a column beyond the list instead of failing.
        if (m_columns.value(c).editor != NoEditor)
            return false;  // a row to type into keeps its band
        if (!cells(c, row).isEmpty() || cellImage(c, row) >= 0 || hasCheckBox(c, row))
            return false;
    }
    return true;
}

QColor TAdvGrid::bandColour() { return QColor(0xC8, 0xE6, 0xC8); }
QColor TAdvGrid::fixedColour() { return QColor(0xBA, 0xBA, 0xE5); }
QColor TAdvGrid::selectionColour() { return QColor(0xC0, 0xC0, 0xC0); }

void TAdvGrid::setColRow(int cols, int rows)
{
    setColumnCount(cols);
    setRowCount(rows);
}

void TAdvGrid::setFixedRows(int n)
{
    // A negative count is taken as 0. The model receives both counts together, so each of the two
    // setters passes on the other's stored value.
    m_fixedRows = std::max(0, n);
    m_model->setFixed(m_fixedRows, m_fixedCols);
    changed();
}

void TAdvGrid::setFixedCols(int n)
{
    m_fixedCols = std::max(0, n);
    m_model->setFixed(m_fixedRows, m_fixedCols);
    changed();
}

void TAdvGrid::setImages(const QList<QIcon> &images)
{
    m_model->setImages(images);
    changed();
}

QString TAdvGrid::cells(int col, int row) const
{
    // Arguments run column first, unlike Qt's row first. The model may return no cell, in which
    // case the readers here answer with an empty text, an empty value, no image or no tick, and
    // the setters do nothing.
    const TAdvGridModel::Cell *c = m_model->cell(col, row);
    return c ? c->text : QString();
}

void TAdvGrid::setCells(int col, int row, const QString &text)
{
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row)) {
        c->text = text;
        changed();
    }
}

void TAdvGrid::setRowTexts(int row, const QStringList &texts)
{
    // Surplus texts are dropped, and a list shorter than the row leaves the remaining cells as
    // they were.
    for (int c = 0; c < texts.size() && c < columnCount(); ++c)
        setCells(c, row, texts[c]);
}

QVariant TAdvGrid::cellValue(int col, int row) const
{
    const TAdvGridModel::Cell *c = m_model->cell(col, row);
    return c ? c->value : QVariant();
}

void TAdvGrid::setCellValue(int col, int row, const QVariant &value)
{
    // Unlike setCells, this asks for no repaint; setCellHint does the same.
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row))
        c->value = value;
}

void TAdvGrid::setCellHint(int col, int row, const QString &hint)
{
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row))
        c->hint = hint;
}

QString TAdvGrid::cellHint(int col, int row) const
{
    const TAdvGridModel::Cell *c = m_model->cell(col, row);
    return c ? c->hint : QString();
}

void TAdvGrid::setCellImage(int col, int row, int index)
{
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row)) {
        // The index is checked against the images held at this moment, so setImages has to be
        // called first. Anything out of range is stored as -1, meaning no image.
        c->image = (index >= 0 && index < m_model->images().size()) ? qint16(index) : qint16(-1);
        changed();
    }
}

void TAdvGrid::setCellColour(int col, int row, const QColor &colour)
{
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row)) {
        c->colour = colour;
        changed();
    }
}

int TAdvGrid::cellImage(int col, int row) const
{
    const TAdvGridModel::Cell *c = m_model->cell(col, row);
    return c ? c->image : -1;
}

void TAdvGrid::addCheckBox(int col, int row, bool checked)
{
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row)) {
        // The field has three states: -1 for no check box, 0 for unticked and 1 for ticked. It is
        // written directly here, whereas setChecked goes through the model's toggleCheck.
        c->check = checked ? 1 : 0;
        changed();
    }
}

void TAdvGrid::removeCheckBox(int col, int row)
{
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row)) {
        c->check = -1;
        changed();
    }
}

bool TAdvGrid::hasCheckBox(int col, int row) const
{
    const TAdvGridModel::Cell *c = m_model->cell(col, row);
    return c && c->check >= 0;
}

bool TAdvGrid::isChecked(int col, int row) const
{
    const TAdvGridModel::Cell *c = m_model->cell(col, row);
    return c && c->check == 1;
}

void TAdvGrid::setChecked(int col, int row, bool checked)
{
    // As for a click: checkToggled follows when the state changes.
    m_model->toggleCheck(col, row, checked);
}

void TAdvGrid::setCellAlignment(int col, int row, Qt::Alignment alignment)
{
    if (TAdvGridModel::Cell *c = m_model->editCell(col, row)) {
        // The flag marks the alignment as set for this cell, apart from the one given to its
        // column.
        c->ownAlignment = true;
        c->alignment = alignment;
        changed();
    }
}

void TAdvGrid::setColumnAlignment(int col, Qt::Alignment alignment)
{
    m_model->setColumnAlignment(col, alignment);
    changed();
}

void TAdvGrid::setColumnEditor(int col, Editor editor, const QStringList &items, int min, int max)
{
    // Columns must exist before they are set up, since a call for a column beyond the current
    // count is ignored.
    if (col < 0 || col >= m_columns.size())
        return;
    m_columns[col].editor = editor;
    m_columns[col].items = items;
    m_columns[col].min = min;
    m_columns[col].max = max;
    // The widget keeps the editor kind for the delegate, and the model keeps whether the column
    // may be edited. Both have to change together, or a cell would accept an edit without an
    // editor, or have an editor that never opens.
    m_model->setColumnEditable(col, editor != NoEditor);
    changed();
}

TAdvGrid::Editor TAdvGrid::columnEditor(int col) const
{
    return (col >= 0 && col < m_columns.size()) ? m_columns[col].editor : NoEditor;
}

QStringList TAdvGrid::columnItems(int col) const
{
    return (col >= 0 && col < m_columns.size()) ? m_columns[col].items : QStringList();
}

QPair<int, int> TAdvGrid::columnRange(int col) const
{
    if (col < 0 || col >= m_columns.size())
        return {0, 0};
    return {m_columns[col].min, m_columns[col].max};
}

void TAdvGrid::endEdit()
{
    if (state() == QAbstractItemView::EditingState) {
        QWidget *editor = indexWidget(currentIndex());
        if (editor) {
            // Committing comes before closing, because closing alone would discard what was typed.
            // The text goes through the delegate's setModelData, as in an edit the user finishes.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void TAdvGrid::clearRows()
{
    m_model->clearRows();
    changed();
}

// With one fixed row, 5 gives 6 rows in all. Zero or a negative number leaves just the fixed rows.
void TAdvGrid::setDataRowCount(int rows) { setRowCount(m_fixedRows + std::max(0, rows)); }

void TAdvGrid::addSourceRows(int rows) { m_model->appendSourceRows(rows); }

void TAdvGrid::setRowSource(int rows, std::function<void(int first, int last)> fill)
{
    m_model->setRowSource(rows, std::move(fill));
    changed();
}

void TAdvGrid::setColumnSort(int col, SortKind kind)
{
    if (col < 0 || col >= m_columns.size())
        return;
    m_columns[col].sort = kind;
    // Heading clicks sort only columns that were given a kind here. sortByColumn itself does not
    // look at this flag.
    m_columns[col].sortable = true;
}

void TAdvGrid::sortByColumn(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= columnCount())
        return;
    // Rows the model has not filled yet would give empty keys and land in the wrong place, so all
    // are read before any key is taken.
    m_model->fillAll();
    const SortKind kind = col < m_columns.size() ? m_columns[col].sort : SortText;
    const int first = m_fixedRows, n = dataRowCount();
    // The keys once per row, then a stable sort of the row numbers by them.
    QVector<QString> texts(n);
    // Filled only for the kind that needs them; the comparison below reads just the list that
    // matches kind.
    QVector<double> numbers;
    QVector<QDate> dates;
    for (int i = 0; i < n; ++i)
        texts[i] = cells(col, first + i);
    if (kind == SortNumber || kind == SortMoney) {
        numbers.resize(n);
        for (int i = 0; i < n; ++i)
            numbers[i] = numberKey(texts[i], kind == SortMoney);
    } else if (kind == SortDate) {
        dates.resize(n);
        for (int i = 0; i < n; ++i)
            dates[i] = dateKey(texts[i]);
    }
    auto less = [&](int a, int b) {
        switch (kind) {
        case SortNumber:
        case SortMoney: return numbers[a] < numbers[b];
        case SortDate: return dates[a] < dates[b];
        case SortText: break;
        }
        return QString::localeAwareCompare(texts[a], texts[b]) < 0;
    };
    // Holds data row numbers counted from 0 without the fixed rows, in their new order. Values 30,
    // 10, 20 sorted ascending give 1, 2, 0.
    QVector<int> order_(n);
    for (int i = 0; i < n; ++i)
        order_[i] = i;
    // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
    // their present order in both directions.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return order == Qt::AscendingOrder ? less(a, b) : less(b, a); });
    // Turns the offsets into grid rows: with one fixed row, 1, 2, 0 becomes 2, 3, 1. The fixed
    // rows never take part in the sort.
    for (int &r : order_)
        r += first;
    m_model->reorderRows(first, order_);
    // Remembered so that the next click on this heading can reverse the order.
    m_sortColumn = col;
    m_sortOrder = order;
    changed();
}

QString TAdvGrid::toHtml(const QString &title) const
{
    QString html;
    // The export covers rows that have not been scrolled into view, so they must be filled first.
    // Hidden rows and columns are left out.
    m_model->fillAll();
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            const bool fixed = isFixed(c, r);
            // Escaped so that characters such as < or & in a cell appear as text and do not break
            // the table.
            const QString cell = cells(c, r).toHtmlEscaped();
            // The heading colour repeats the value of fixedColour() as text, so a change there has
            // to be made here as well.
            html += fixed ? QStringLiteral("<th bgcolor=\"#BABAE5\">") + cell + QStringLiteral("</th>")
                          : QStringLiteral("<td>") + cell + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    return HtmlTablePage(title, QStringLiteral("border=\"1\" cellspacing=\"0\" cellpadding=\"2\""), html);
}

void TAdvGrid::print(QPrinter *printer, const QString &title) const
{
    QTextDocument doc;
    doc.setHtml(toHtml(title));
    doc.print(printer);
}

QList<int> TAdvGrid::columnWidths() const
{
    QList<int> widths;
    // A hidden column reports a width of 0, which setColumnWidths skips.
    for (int c = 0; c < columnCount(); ++c)
        widths.append(columnWidth(c));
    return widths;
}

void TAdvGrid::setColumnWidths(const QList<int> &widths)
{
    // Tolerates a saved list that is longer or shorter than the present columns. With 120, 0, 60
    // the first and third columns are set and the second keeps its width, so a hidden column is
    // not given a width of 0.
    for (int c = 0; c < widths.size() && c < columnCount(); ++c)
        if (widths[c] > 0)
            setColumnWidth(c, widths[c]);
}

void ClearGridRows(TAdvGrid *grid)
{
    if (grid)
        grid->clearRows();
}

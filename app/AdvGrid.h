#pragma once
// The program's one grid: a text grid whose first rows (and columns) are fixed headings,
// with banded data rows, per-cell images, check boxes, hidden per-cell values, hints,
// per-column editors (text, spin box, drop-down), sorting, and HTML and print output.
//
// Cells are addressed (col, row) and row 0 is the first fixed row, so a grid with one
// heading row holds its first data row in row 1. Fixed cells are never selected, edited or
// sorted.
//
// The grid is a view over its own model (TAdvGridModel); a long list can hand it a row
// source so that only the rows in sight are ever written (setRowSource).
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>

class QPrinter;
class TAdvGridModel;

class TAdvGrid : public QTableView {
    Q_OBJECT
public:
    // DropDownEditor picks from the column's items only; ComboEditor also accepts typed text
    // and completes it from the items without regard to letter case.
    enum Editor { NoEditor, TextEditor, SpinEditor, DropDownEditor, ComboEditor };
    enum SortKind { SortText, SortNumber, SortDate, SortMoney };

    explicit TAdvGrid(QWidget *parent = nullptr);

    // Dimensions, fixed rows and columns included.
    void setColRow(int cols, int rows);
    int colCount() const { return columnCount(); }
    int rowCount() const;
    int columnCount() const;
    void setRowCount(int rows);
    void setColumnCount(int cols);
    void setFixedRows(int n);
    int fixedRows() const { return m_fixedRows; }
    void setFixedCols(int n);
    int fixedCols() const { return m_fixedCols; }
    // The data rows (rows below the fixed ones).
    int dataRowCount() const { return qMax(0, rowCount() - m_fixedRows); }

    QString cells(int col, int row) const;
    void setCells(int col, int row, const QString &text);
    // One whole row from a list of texts (missing texts leave their cells empty).
    void setRowTexts(int row, const QStringList &texts);
    // The hidden value of a cell (an id, a date): never shown, carried through sorting.
    QVariant cellValue(int col, int row) const;
    void setCellValue(int col, int row, const QVariant &value);
    void setCellHint(int col, int row, const QString &hint);
    QString cellHint(int col, int row) const;
    // Images: an image list, then an index per cell (-1 removes the image).
    void setImages(const QList<QIcon> &images);
    void setCellImage(int col, int row, int index);
    int cellImage(int col, int row) const;
    // Check boxes: a cell with a check box; toggled by the user or by setChecked.
    void addCheckBox(int col, int row, bool checked);
    void removeCheckBox(int col, int row);
    bool hasCheckBox(int col, int row) const;
    bool isChecked(int col, int row) const;
    void setChecked(int col, int row, bool checked);
    // A data cell's own background in place of the band (an invalid colour removes it);
    // selection still shows over it.
    void setCellColour(int col, int row, const QColor &colour);
    void setCellAlignment(int col, int row, Qt::Alignment alignment);
    void setColumnAlignment(int col, Qt::Alignment alignment);

    // Editing: a column's editor applies to its data cells; NoEditor (the default) makes the
    // column read-only. A spin column takes whole numbers between min and max.
    void setColumnEditor(int col, Editor editor, const QStringList &items = {}, int min = -99999, int max = 99999);
    Editor columnEditor(int col) const;
    QStringList columnItems(int col) const;
    QPair<int, int> columnRange(int col) const;
    // Ends any cell edit in progress, keeping what was typed.
    void endEdit();
    // A cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // Empties every data cell (texts, values, hints, images, check boxes); rows stay.
    void clearRows();
    // Sets the number of data rows, keeping the fixed rows.
    void setDataRowCount(int rows);
    // Empties the data rows and makes them `rows` rows that fill writes, through the setters
    // above, when they are first read: painted as they scroll into sight, or asked for by
    // cells() and the like, sorting and output. fill(first, last) writes the grid rows
    // [first, last) (grid terms: the first data row is fixedRows()). clearRows, or another
    // source, ends the source.
    void setRowSource(int rows, std::function<void(int first, int last)> fill);
    // Adds `rows` rows at the end, written by the current source like the others (for a
    // list shown while it is still being read).
    void addSourceRows(int rows);

    // The current cell (-1 when none), as the user or setCurrentCell left it.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int col);

    // Sorting of the data rows by one column; a click on a fixed cell of a sortable column
    // sorts by it (ascending, again descending).
    void setColumnSort(int col, SortKind kind);
    void setSortOnClick(bool on) { m_sortOnClick = on; }
    void sortByColumn(int col, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Output: every row (fixed ones as headings) as an HTML table, escaped; and printing.
    QString toHtml(const QString &title = {}) const;
    void print(QPrinter *printer, const QString &title = {}) const;

    // Column widths for the ini file.
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);

    // The only data row of a grid without editors when it holds nothing (no text, image or
    // check box): the empty first row of an empty list. It is painted in the window colour,
    // not as a band, so that it does not look like a record.
    bool isBlankRow(int row) const;

    // Colours shared by every grid.
    static QColor bandColour();
    static QColor fixedColour();
    static QColor selectionColour();

    TAdvGridModel *gridModel() const { return m_model; }

Q_SIGNALS:
    // A click or double click on any cell, fixed ones included (row, col).
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void checkToggled(int col, int row, bool checked);
    void cellEdited(int col, int row);
    // A click or double click on a data cell (col, row in grid terms).
    void gridCellClicked(int col, int row);
    void gridCellDoubleClicked(int col, int row);

private:
    bool isFixed(int col, int row) const { return row < m_fixedRows || col < m_fixedCols; }
    // Repaints after a change made by the program (the model reports only the user's).
    void changed();

    TAdvGridModel *m_model;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    struct ColumnInfo {
        Editor editor = NoEditor;
        QStringList items;
        int min = -99999, max = 99999;
        SortKind sort = SortText;
        bool sortable = false;
    };
    QVector<ColumnInfo> m_columns;
    bool m_sortOnClick = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Empties the cells of every row of a text grid below its first (heading) row.
void ClearGridRows(TAdvGrid *grid);

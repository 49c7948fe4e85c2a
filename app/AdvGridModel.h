#pragma once
// The cells behind the program's grid (TAdvGrid): one compact record per cell that holds
// anything, kept per row, and nothing at all for a row that was never written.
//
// A grid may take its data rows from a row source: the number of rows and a function that
// writes rows [first, last) when they are first read (painted, asked for by cells(), sorted
// or printed). A long list then costs only what is in sight until the user scrolls.
//
// Addresses are (col, row) in grid terms: row 0 is the first fixed row.
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QVector>
#include <functional>
#include <vector>

class TAdvGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Cell {
        QString text;
        QString hint;
        QVariant value;
        QColor colour;      // invalid: the band
        qint16 image = -1;  // index into the image list, -1 none
        qint8 check = -1;   // -1 no check box, 0 unchecked, 1 checked
        bool ownAlignment = false;
        Qt::Alignment alignment;
    };
    // Writes the grid rows [first, last) through the grid's setters.
    using RowFiller = std::function<void(int first, int last)>;

    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int HintRole = Qt::UserRole + 3;
    static constexpr int ColourRole = Qt::UserRole + 4;

    explicit TAdvGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // What the view writes: an edited text or a toggled check box (reported by userEdited).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setColumns(int cols);
    void setRows(int rows);
    void setFixed(int rows, int cols);
    bool isFixed(int col, int row) const { return row < m_fixedRows || col < m_fixedCols; }
    void setImages(const QList<QIcon> &images) { m_images = images; }
    const QList<QIcon> &images() const { return m_images; }
    void setColumnEditable(int col, bool editable);
    // The alignment of the column's data cells, replacing the ones they had of their own.
    void setColumnAlignment(int col, Qt::Alignment alignment);

    // The cell, its row written first when it comes from the row source; nullptr for a cell
    // that holds nothing or lies outside the grid.
    const Cell *cell(int col, int row) const;
    // The cell to write, made when missing; nullptr outside the grid.
    Cell *editCell(int col, int row);
    // Sets a check box's state as a click would, reporting the change by userEdited.
    void toggleCheck(int col, int row, bool checked);

    // Empties every data row and drops the row source; the fixed rows stay.
    void clearRows();
    // Empties the data rows and makes them `rows` rows written by fill as they are read.
    void setRowSource(int rows, RowFiller fill);
    // Adds `rows` rows at the end that the current source writes as they are read (a list
    // that is still being read). Without a source the rows are simply empty.
    void appendSourceRows(int rows);
    // Writes every row the source has not written yet (before sorting or printing).
    void fillAll() const;
    bool isFilled(int row) const { return row < 0 || row >= int(m_pending.size()) || !m_pending[row]; }
    // Puts the data rows in a new order: order[i] is the row that becomes row first + i.
    void reorderRows(int first, const QVector<int> &order);

Q_SIGNALS:
    // The user changed a cell through the view: its text (Qt::EditRole) or its check box
    // (Qt::CheckStateRole).
    void userEdited(int col, int row, int role);

private:
    void fillRows(int row) const;
    Qt::Alignment columnAlignment(int col) const;

    struct Column {
        bool editable = false;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    int m_cols = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    QVector<Column> m_columns;
    QList<QIcon> m_images;
    // One entry per row; an empty vector is a row with nothing in it.
    std::vector<QVector<Cell>> m_rows;
    // Rows the source has yet to write.
    mutable std::vector<bool> m_pending;
    mutable int m_pendingCount = 0;
    RowFiller m_fill;
};

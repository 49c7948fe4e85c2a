#pragma once
// The cells behind the program's grid (TAdvGrid): one compact record per cell that holds
// anything, kept per row, and nothing at all for a row that was never written.
//
// A grid may take its data rows from a row source: the number of rows and a function that
// writes rows [first, last) when they are first read (painted, asked for by cells(), sorted
// or printed). A long list then costs only what is in sight until the user scrolls.
//
// Rows are kept in pages of kPageRows, a page made when one of its rows is first written,
// and which rows the source has yet to write is one bit a row, a word a page. Setting,
// growing or emptying a list of any length therefore costs a step per page, not per row.
//
// Addresses are (col, row) in grid terms: row 0 is the first fixed row.
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QVector>
#include <functional>
#include <memory>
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
    // Rows to a page of the store, and to a source's write: about a screenful, so that
    // painting one visible row writes its neighbours too.
    static constexpr int kPageRows = 64;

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
    bool isFilled(int row) const { return row < 0 || row >= m_rowCount || !isPending(row); }
    // Puts the data rows in a new order: order[i] is the row that becomes row first + i.
    void reorderRows(int first, const QVector<int> &order);

Q_SIGNALS:
    // The user changed a cell through the view: its text (Qt::EditRole) or its check box
    // (Qt::CheckStateRole).
    void userEdited(int col, int row, int role);

private:
    using Row = QVector<Cell>;  // empty: a row with nothing in it
    struct Page {
        Row rows[kPageRows];
    };
    using Bits = quint64;
    static_assert(sizeof(Bits) * 8 == kPageRows, "one pending word a page");

    void fillRows(int row) const;
    void writeIfPending(int row) const;
    Qt::Alignment columnAlignment(int col) const;
    bool isPending(int row) const { return (m_pending[row / kPageRows] >> (row % kPageRows)) & 1; }
    // Marks rows [first, last) as still to be written by the source.
    void markPending(int first, int last);
    // The row, or nullptr while its page holds nothing.
    Row *writtenRow(int row) const;
    // The row, its page made when missing.
    Row &rowToWrite(int row);
    // Empties rows [first, last), dropping the pages it empties whole.
    void emptyRows(int first, int last);

    struct Column {
        bool editable = false;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    int m_cols = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    QVector<Column> m_columns;
    QList<QIcon> m_images;
    int m_rowCount = 0;
    // One entry a page of rows; nullptr for a page none of whose rows was written.
    std::vector<std::unique_ptr<Page>> m_pages;
    // A bit a row the source has yet to write, a word a page; none beyond m_rowCount.
    mutable std::vector<Bits> m_pending;
    mutable int m_pendingCount = 0;
    RowFiller m_fill;
    // Counts the sources set or dropped, so that a write can tell that its filler replaced
    // the source under it.
    quint64 m_sourceGeneration = 0;
};

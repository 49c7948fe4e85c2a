#pragma once
// The end mark: the last line of every backup script, counting the rows the script holds for
// each table and in total. It is an SQL comment ("-- ..."), which a reader that does not know
// it passes over (it never ends with ";", so no statement takes it in). A restore compares it
// with the rows it finds, to tell a complete script from one that was cut off or lacks a table.
//
// No Qt Widgets here.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// Rows per table (names in lower case), in the order the tables were first counted.
class RowTally {
public:
    void add(const QString &table, qint64 rows = 1);
    bool contains(const QString &table) const;
    qint64 rows(const QString &table) const;  // 0 for a table not counted
    qint64 total() const { return m_total; }
    const QList<QPair<QString, qint64>> &tables() const { return m_tables; }

private:
    QList<QPair<QString, qint64>> m_tables;
    qint64 m_total = 0;
};

// The mark's line, ended by CR LF: "-- Vantorel backup end: people=3 ... order_item=0 total=9".
QByteArray EndMarkLine(const RowTally &rows);
// The tally a line states; nothing when the line is no end mark or a damaged one (text cut
// off or changed, counts that do not add up to the total).
std::optional<RowTally> ParseEndMark(QByteArrayView line);

// What to ask before a script replaces the database: empty when the script holds exactly the
// rows its mark lists. Otherwise it says how many rows the script holds and what it may lack:
// without a mark (a script of an older build, or one cut off before its last line), every row
// after the last one found, since tables follow tableOrder; with a mark that does not match,
// the tables whose counts differ.
QString IncompleteScriptQuestion(const std::optional<RowTally> &mark, const RowTally &found,
                                 const QStringList &tableOrder);

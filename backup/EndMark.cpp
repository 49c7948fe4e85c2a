/*
 * Counts rows per table, writes the counts as the closing line of a script, parses such a line
 * back, and words the question to ask when counts and script disagree. A RowTally carries the
 * counts in both directions: EndMarkLine turns one into text, ParseEndMark rebuilds one from it,
 * and IncompleteScriptQuestion compares the parsed tally with a tally of the rows found. An empty
 * question means that the two agree table by table.
 */
#include "backup/EndMark.h"

#include <algorithm>

namespace {

// Matched byte for byte when parsing: if this text changes, marks already written are no longer
// recognised and count as missing.
const QByteArray kPrefix = "-- Vantorel backup end:";

QString countList(const RowTally &rows)
{
    QStringList parts;
    for (const auto &[table, n] : rows.tables())
        if (n > 0)
            parts << table + QLatin1Char(' ') + QString::number(n);
    return parts.join(QStringLiteral(", "));
}

// ASCII only, so a table name with any other character would be written by EndMarkLine but refused
// by ParseEndMark.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const QString kAsk = QStringLiteral("Restoring it will first delete everything in the database. Restore it anyway?");

}  // namespace

// Adding 0 rows still creates an entry, so a table can be listed as empty, which contains() tells
// apart from not listed.
void RowTally::add(const QString &table, qint64 rows)
{
    const QString name = table.toLower();
    m_total += rows;
    for (auto &entry : m_tables) {
        if (entry.first == name) {
            entry.second += rows;
            return;
        }
    }
    m_tables.append({name, rows});
}

bool RowTally::contains(const QString &table) const
{
    const QString name = table.toLower();
    return std::any_of(m_tables.begin(), m_tables.end(), [&](const auto &entry) { return entry.first == name; });
}

qint64 RowTally::rows(const QString &table) const
{
    const QString name = table.toLower();
    for (const auto &entry : m_tables)
        if (entry.first == name)
            return entry.second;
    return 0;
}

QByteArray EndMarkLine(const RowTally &rows)
{
    QByteArray line = kPrefix;
    for (const auto &[table, n] : rows.tables())
        line += ' ' + table.toUtf8() + '=' + QByteArray::number(n);
    return line + " total=" + QByteArray::number(rows.total()) + "\r\n";
}

std::optional<RowTally> ParseEndMark(QByteArrayView line)
{
    line = line.trimmed();
    if (!line.startsWith(kPrefix))
        return std::nullopt;
    RowTally tally;
    // -1 means no total seen yet; 0 can't serve, since the mark of an empty database states
    // total=0.
    qint64 total = -1;
    const QList<QByteArray> words = line.sliced(kPrefix.size()).toByteArray().simplified().split(' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray &w = words.at(i);
        const qsizetype eq = w.indexOf('=');
        if (eq <= 0 || total >= 0)  // nothing may follow the total
            return std::nullopt;
        const QByteArray name = w.left(eq);
        if (!std::all_of(name.begin(), name.end(), isNameChar))
            return std::nullopt;
        const QByteArray digits = w.mid(eq + 1);
        bool ok =
            !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        // toLongLong clears ok when the number overflows, so an oversized count rejects the whole
        // line.
        const qint64 n = ok ? digits.toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        if (name == "total")
            total = n;
        else
            tally.add(QString::fromLatin1(name), n);
    }
    // Catches a line cut inside its last number: people=3 orders=9 total=12 cut to total=1 still
    // parses, but 1 is not 12.
    if (total < 0 || total != tally.total())
        return std::nullopt;
    return tally;
}

QString IncompleteScriptQuestion(const std::optional<RowTally> &mark, const RowTally &found,
                                 const QStringList &tableOrder)
{
    const QString holds = found.total() == 0
                              ? QStringLiteral("It holds no rows.")
                              : QStringLiteral("It holds %1 rows: %2.").arg(found.total()).arg(countList(found));
    if (!mark) {
        // Tables are written in a fixed order: a script cut short lacks the end of the last
        // table it holds and every table after it.
        qsizetype last = -1;
        // Keeps the highest position that has rows, so empty tables in between don't matter. With
        // the order people, groups, orders and rows only in people, last is 0: people may lack its
        // end, groups and orders everything.
        for (qsizetype i = 0; i < tableOrder.size(); ++i)
            if (found.rows(tableOrder.at(i)) > 0)
                last = i;
        QString lack;
        if (last < 0)
            lack = QStringLiteral("It may lack any of the tables.");
        else if (last + 1 == tableOrder.size())
            lack = QStringLiteral("It may lack rows at the end of %1.").arg(tableOrder.at(last));
        else
            lack = QStringLiteral("It may lack rows at the end of %1 and every row of %2.")
                       .arg(tableOrder.at(last), tableOrder.mid(last + 1).join(QStringLiteral(", ")));
        return QStringLiteral("This backup file has no end mark: it was made by an older version of Vantorel, "
                              "or it was cut off (a full disk, an unfinished copy or download).\r\n")
               + holds + QStringLiteral("\r\n") + lack + QStringLiteral("\r\n\r\n") + kAsk;
    }

    // Two passes are needed: the first finds listed tables whose count differs, including those
    // with no rows found (people 0 of 3), the second finds tables with rows that the mark doesn't
    // name.
    QStringList differences;
    for (const auto &[table, n] : mark->tables()) {
        const qint64 got = found.rows(table);
        if (got != n)
            differences << QStringLiteral("%1 %2 of %3").arg(table).arg(got).arg(n);
    }
    for (const auto &[table, n] : found.tables())
        if (n > 0 && !mark->contains(table))
            differences << QStringLiteral("%1 %2 (not listed)").arg(table).arg(n);
    if (differences.isEmpty())
        return QString();
    return QStringLiteral("This backup file does not hold what its end mark lists: the mark counts %1 rows, "
                          "the file holds %2.\r\nRows found: %3.\r\n\r\n")
               .arg(mark->total())
               .arg(found.total())
               .arg(differences.join(QStringLiteral(", ")))
           + kAsk;
}

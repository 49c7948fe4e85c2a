#pragma once
// The rows of the tickler grid, read a stretch of due dates at a time. The number of rows of
// every due date comes first, from the open activities the triggers count per due date
// (duecounts, TicklerCounts.h), or from one grouped read of their index while some belong to
// no contact or type; rows are
// read when one of them is first asked for. The rows, their order and their number are those
// of Tdm::LoadTickleList, which reads them all at once. Window-free.
#include "data/TickleStore.h"

#include <QVariant>
#include <QVector>

class Tdm;

class TickleListPages {
public:
    // Counts the rows of the view (see Tdm::LoadTickleList). Throws DbError as that does.
    TickleListPages(Tdm &dm, int view, const QDate &today);

    int count() const { return m_count; }

    // A due date that has rows, and the index of its first row. key is the stored text (null
    // for rows without a date); date is invalid when the text is no day.
    struct Due {
        QVariant key;
        QDate date;
        int first = 0;
        int count = 0;
    };
    const QVector<Due> &dues() const { return m_dues; }

    // The row at index i (0 <= i < count()); it is read with the rows of the due dates around
    // it the first time. Null when those cannot be read or hold fewer rows than they were
    // counted with (the database changed in between).
    const TickleRow *at(int i);

private:
    Tdm &m_dm;
    int m_view;
    QDate m_today;
    QString m_owned;  // the condition that keeps rows of existing contacts and types
    int m_count = 0;
    QVector<Due> m_dues;
    QVector<TickleRow> m_rows;  // by index, filled as read
    QVector<bool> m_read;

    void readFrom(int dueIndex);
    QString openCondition(QVector<QVariant> *params) const;
};

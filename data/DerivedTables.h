#pragma once
// What the schema's triggers derive from other tables (the memberships' pending sort keys,
// the letter counts in groupletters, the tickler's day and orphan counts, the search's field
// order keys, each contact's last purchase of each item), listed with those triggers and the
// grouped statements that derive it afresh. A bulk load (the restore) sets the triggers aside,
// loads, then refills each entry once and puts its triggers back: the same content the
// triggers would have kept row by row, for a fraction of the cost. Another derived table joins with one
// entry; entries are refilled in list order (an entry may read what an earlier one wrote).
//
// No Qt Widgets here.
#include <QStringList>
#include <QVector>

class Connection;

struct DerivedTable {
    const char *table;     // the table derived (or that holds the derived columns)
    QStringList triggers;  // the triggers that keep it
    QStringList refill;    // statements that derive it afresh from its sources, in order
};

const QVector<DerivedTable> &DerivedTables();

// Sets the derived tables' triggers aside for the length of a bulk load, inside the
// caller's transaction (a rollback brings them back as they were): those of the entries
// named in `tables`, or of every entry when it is empty. finish() refills every entry whose
// triggers were set aside and creates the triggers again; without it nothing is put back, so
// the caller must roll back. Throws DbError.
class DerivedTablesSuspended {
public:
    explicit DerivedTablesSuspended(Connection &conn, const QStringList &tables = {});
    void finish();
    // Creates the triggers again without refilling: for a caller that has brought the tables
    // in step itself, more cheaply than the whole refill (the import, with the rows it added).
    void putBack();
    DerivedTablesSuspended(const DerivedTablesSuspended &) = delete;
    DerivedTablesSuspended &operator=(const DerivedTablesSuspended &) = delete;

private:
    Connection &m_conn;
    QStringList m_creates;     // the dropped triggers' own statements
    QVector<int> m_suspended;  // entries of DerivedTables() whose triggers were dropped
};

// Derives an entry afresh with its refill statements. Throws DbError.
void RefillDerivedTable(Connection &conn, const DerivedTable &derived);

#pragma once
// The figures the tickler reads instead of counting the whole database at each view, kept
// by triggers for every writer (this program, the import's connection, a restore, another
// process) and undone with a rolled-back write:
// - occasioncounts: for each kind (0 birthday, 1 anniversary) and month and day ("MM-dd",
//   OccasionDayExpr), the birthdays (profiles) and the anniversaries (contacts, once however
//   many of their profiles hold it) that fall on that day. Rows whose count fell to 0 stay.
// - orphancounts: the number of personal profiles without a contact ('profiles') and of open
//   activities without a contact or a type ('activities').
// - duecounts: for each due date value (NULL included) the number of open activities
//   (completed = 0, priority = 0) due then, whatever their contact or type; a date whose
//   count falls to 0 leaves the table, so it holds no more rows than there are open dates.
// None of these tables is part of the backup script. Window-free.
#include <QString>

class Connection;

// The tables and the index the triggers look up open activities by (schema version 7; the
// triggers are the families 3-occasioncounts and 4-orphancounts, Triggers.h).
QString TicklerCountsSchema();

// Empties both tables and counts them afresh from the data, one statement each: what the
// triggers would have kept. For a bulk load made with the triggers off, and for the upgrade.
QString OccasionCountsRefill();
QString OrphanCountsRefill();

// The table of open activities per due date and its index (schema version 8; the triggers
// are the family 7-duecounts), and the statements that count it afresh.
QString DueCountsSchema();
QString DueCountsRefill();

// Whether some profile ('profiles') or open activity ('activities') may belong to no contact
// (or to no type), from orphancounts; true when the count cannot be read. Throws DbError.
bool OrphansMayExist(const Connection &conn, const QString &kind);

#pragma once
// The stored order of the contact search's fields other than the last name. Each primary
// profile row carries, for each field a search has ever been ordered by, the sort key of that
// field's value (orderkeys: field, profile row, key), so that a search in that order reads
// its rows from one index as they are found instead of sorting every match first.
// - orderfields: the fields registered so far ("people.\"home_city\""), numbered.
// - orderkeys: one row per registered field and primary profile row (people_x.isPrimary = 1);
//   sortkey NULL means pending. The triggers keep the rows in step with people_x and clear
//   the keys whenever the profile row or its contact changes, so any writer (the program,
//   the import's connection, another process, a rollback) leaves them right or pending;
//   RefreshFieldOrder computes the pending ones before a search reads.
// Neither table is part of the backup script. Window-free.
#include <QString>

class Connection;

// The tables and their indexes (schema version 8; the triggers are the family 5-orderkeys,
// Triggers.h).
QString FieldOrderSchema();

// Forgets every field and its keys: the next search in a field's order registers it afresh,
// its keys all computed at once from the rows. For a bulk load made with the triggers off
// (cheaper than keys made pending row by row, and never stale).
QString FieldOrderRefill();

// What the triggers leave when contacts are added: the keys of their primary profile rows
// pending for every registered field. For a bulk insert made with the triggers set aside;
// contacts is a SELECT of the contact ids (its parameters bound by the caller).
QString FieldOrderPendingFor(const QString &contacts);

// The sort key of a column's value: NULL first (0), then text in the name collation's order
// (TextSortKey), then blobs byte by byte, as SQLite orders the values of a text column under
// that collation.
QByteArray ValueSortKey(int engineType, const char *bytes, int size);

// Registers the field (column, written table."column" as the search's fields are) when it is
// new, with every key pending, then computes its pending keys (in a transaction of its own or
// of the caller's). Returns the field's number, or -1 when the field cannot be kept in stored
// order: not a column of people or people_x, or a column without text affinity (whose
// numbers the engine would order as numbers). Throws DbError.
int RefreshFieldOrder(Connection &conn, const QString &column);

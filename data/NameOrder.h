#pragma once
// The contact browser's stored order. Every group membership carries its contact's sort key
// and letter-bar letter (groupmembers.sortkey, groupmembers.letter), so that a group is
// read in name order, stepped through and counted by letter from one index, however many
// contacts it holds. The triggers of the schema clear both whenever a name or a membership
// changes; RefreshNameOrder computes the cleared ones before the browser reads.
#include <QByteArray>
#include <QVariant>

class Connection;

// The sort key of a contact: compared byte by byte (memcmp, shorter first), keys order as
// "ORDER BY c1_lname COLLATE NAMEORDER, c1_fname COLLATE NAMEORDER" orders the names, a
// NULL name first. Two contacts whose names the collation holds equal get equal keys.
QByteArray NameSortKey(const QVariant &lastName, const QVariant &firstName);

// The letter of a membership whose contact does not exist: never shown.
inline constexpr int kNoContactLetter = -1;

// Gives every membership whose sort key is pending its key and letter (in one transaction
// of its own or of the caller's). Returns the number of memberships it computed. Throws
// DbError.
int RefreshNameOrder(Connection &conn);

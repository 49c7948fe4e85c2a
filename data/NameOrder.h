#pragma once
// The contact browser's stored order. Every group membership carries its contact's sort key
// and letter-bar letter (groupmembers.sortkey, groupmembers.letter), so that a group is
// read in name order, stepped through and counted by letter from one index, however many
// contacts it holds. The triggers of the schema clear both whenever a name or a membership
// changes; RefreshNameOrder computes the cleared ones before the browser reads.
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>
#include <QVariant>

class Connection;

// The sort key of a contact: compared byte by byte (memcmp, shorter first), keys order as
// "ORDER BY c1_lname COLLATE NAMEORDER, c1_fname COLLATE NAMEORDER" orders the names, a
// NULL name first. Two contacts whose names the collation holds equal get equal keys.
QByteArray NameSortKey(const QVariant &lastName, const QVariant &firstName);

// NameSortKey of two names given as their stored UTF-8 bytes (nullptr for a NULL name),
// written straight from the bytes into key when both are plain ASCII, as most names are,
// with no string made of them. False, key untouched, when either is not plain ASCII.
bool NameSortKeyOfAscii(const char *last, int lastBytes, const char *first, int firstBytes, QByteArray &key);

// The sort key of one text, in the same form as each name of NameSortKey: compared byte by
// byte, keys order as "ORDER BY text COLLATE NAMEORDER" orders the texts, and texts the
// collation holds equal get equal keys. It begins with the byte 1 (a NULL would be 0).
QByteArray TextSortKey(const QString &text);

// The letter of a membership whose contact does not exist: never shown.
inline constexpr int kNoContactLetter = -1;

// Gives every membership whose sort key is pending its key and letter (in one transaction
// of its own or of the caller's). Returns the number of memberships it computed. Throws
// DbError.
int RefreshNameOrder(Connection &conn);

// The statement ReadGroupList runs: the whole of a group in the stored order, each contact
// once however often it is entered in the group, as (sortkey, contact_id, c1_lname,
// c1_fname, c2_lname, c2_fname). One parameter, the group's id. Plain SQL (no collation of
// the program's own), so the sqlite3 shell runs the very same statement.
extern const char *const kGroupContactsSql;

// The (list name, id) of every contact of a group whose keys are computed, in the stored
// order. Reads through the engine's own interface: the names arrive as their stored UTF-8
// bytes, with no value object per column. Throws DbError.
QVector<QPair<QString, int>> ReadGroupList(Connection &conn, int groupId);

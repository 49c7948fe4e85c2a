#pragma once
// Merging two records of one contact into one, and undoing a merge. The kept contact takes,
// field by field, the value chosen for it; everything that pointed to the other contact
// (activities and notes, orders, group memberships, the contacts it sponsored) then points
// to the kept one, and the other contact is removed; all in one transaction. The merge log
// keeps both contacts' rows as they were and which rows were moved, so a merge can be
// undone while the kept contact and the moved rows are as the merge left them. No windows.
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

class Connection;

// One field of the people table as the merge window shows it.
struct MergeField {
    QString column;
    QVariant keepValue, otherValue;
    bool takeOther = false;  // the default: the other's value only where the kept contact has none
};

// The fields of the two contacts that differ, with the default choice for each. Throws
// DbError when either contact does not exist.
QVector<MergeField> MergeFields(const Connection &conn, int keepId, int otherId);

// Why the merge is refused, or empty when it may go ahead.
QString MergeRefusal(const Connection &conn, int keepId, int otherId);

// Merges otherId into keepId, taking from the other contact the columns listed in
// takeOther (the rest keep the kept contact's values). The personal profiles are merged by
// the default rule of MergeFields. Returns the merge log's id. Throws DbError (nothing is
// changed) or std::invalid_argument when MergeRefusal names a reason.
int MergeContacts(Connection &conn, int keepId, int otherId, const QSet<QString> &takeOther);

// A merge as the log lists it.
struct MergeLogEntry {
    int id = 0;
    int keepId = 0, otherId = 0;
    QString keepName, otherName;
    QDate mergedOn;
};
QVector<MergeLogEntry> MergeLog(const Connection &conn);  // newest first

// Why the merge cannot be undone, or empty when it can.
QString UndoMergeRefusal(const Connection &conn, int logId);
// Restores both contacts and every moved row as they were before the merge and drops the
// log entry, in one transaction. Throws std::invalid_argument with UndoMergeRefusal's text
// when it cannot be undone, DbError on an engine error (then nothing is changed).
void UndoMerge(Connection &conn, int logId);

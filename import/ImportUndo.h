#pragma once
// Undoing an import run: the group a run made records the contacts it created. The run
// can be undone while every one of them is exactly as imported (same contact and profile
// rows, no activities or notes but those the import wrote, no orders, sponsor of no one, in
// no other group); undoing removes those contacts, their imported notes and the group in one
// transaction.
#include <QList>
#include <QPair>
#include <QString>

class Connection;

// The fingerprints of the stored data (people and people_x rows) of every contact whose id
// lies in [first, last], in id order.
QList<QPair<int, QString>> ContactFingerprints(const Connection &conn, int first, int last);
// Whether the group was made by an import run that can still be undone.
bool CanUndoImport(const Connection &conn, int groupId);
// The same, and when the run cannot be undone any more, why (naming the first contact that
// stands in the way).
struct ImportUndoCheck {
    bool fromImport = false;  // the group was made by an import run
    QString refusal;          // why it cannot be undone; empty when it can
};
ImportUndoCheck CheckUndoImport(const Connection &conn, int groupId);
// Removes the run's contacts and the group. Throws DbError; changes nothing when the run
// cannot be undone (returns 0). Returns the number of contacts removed.
int UndoImport(Connection &conn, int groupId);

// What the "Undo import" button of Groups > Group Management calls: asks "Please Confirm"
// (naming the group and the number of contacts) and undoes the run on Yes. Engine errors
// reach the error box. Returns true when contacts were removed (the caller then runs
// RefreshGroupList and LoadGroup).
bool ConfirmUndoImport(Connection &conn, int groupId);

#pragma once
// The three-way merge of a contact changed on both sides since the last sync, field by
// field against the fields as last synced.
#include "sync/ServerCard.h"

struct FieldConflict {
    QString field;
    QString kept;   // the value that won
    QString other;  // the value that lost (kept for the user to swap back)
    bool desktopLost = false;
};

// A field only one side changed takes that side's value; a field both changed to different
// values takes the newer side's (desktopNewer) and is reported in conflicts.
FieldMap MergeFields(const FieldMap &base, const FieldMap &desktop, const FieldMap &phone, bool desktopNewer,
                     QVector<FieldConflict> *conflicts);

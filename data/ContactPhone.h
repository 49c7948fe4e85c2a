#pragma once
// The number shown for a contact where there is room for one: the first the contact has of
// home, cell and work, with its label, so that a contact with only a cell phone still shows
// a number.
#include <QString>

struct LabelledPhone {
    QString label;   // "Home", "Cell" or "Work"; empty when the contact has no number
    QString number;  // as stored, trimmed; empty when the contact has no number
};

// The first of home, cell and work that holds more than blanks, labelled.
LabelledPhone FirstPhone(const QString &home, const QString &cell, const QString &work);

#pragma once
// The rules of the contact and group editors that need no window.
#include "data/DataModuleUnit.h"
#include <QString>

// The message shown when a last name does not start with a letter.
QString LastNameMessage();

// The last-name rule: the name without leading and trailing blanks, its first letter in
// upper case (where its script has cases). False (result untouched) when the first
// character is not a letter of some script (a digit, punctuation), or the name is empty.
bool NormaliseLastName(const QString &typed, QString &result);

// A name the group editor may add: the trimmed text is not empty and not "All" (letter
// case counts, so "all" may be added).
bool GroupNameAddable(const QString &typed);

// A group of that name exists already (names compared without regard to case).
bool GroupNameTaken(const IdList &groups, const QString &name);

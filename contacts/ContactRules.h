#pragma once
// The rules of the contact and group editors that need no window.
#include "data/DataModuleUnit.h"
#include <QString>

// The message shown when a last name does not start with a letter A to Z.
QString LastNameMessage();

// The last-name rule: the name without leading and trailing blanks, its first character
// in upper case. False (result untouched) when that character is not a letter A to Z,
// which includes an empty name.
bool NormaliseLastName(const QString &typed, QString &result);

// A name the group editor may add: the trimmed text is not empty and not "All" (letter
// case counts, so "all" may be added).
bool GroupNameAddable(const QString &typed);

// A group of that name exists already (names compared without regard to case).
bool GroupNameTaken(const IdList &groups, const QString &name);

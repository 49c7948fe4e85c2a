#pragma once
// Letter case and accents the way the program compares names: for every script, not only
// A-Z. The same functions serve the database (registered on each connection, see Engine)
// and the code that sorts or groups names itself, so both always agree.
#include <QString>

// The text with its letter case folded (Unicode case folding, then composed form), so
// "ZOË", "Zoë" and "zoë" (whether typed as one character or as e + diaeresis) give one text.
QString FoldCase(const QString &text);

// The text as names sort: case folded and Latin letters without their accents or strokes,
// so "Élodie" sorts among the E's and "Łukasz" among the L's.
QString FoldForSorting(const QString &text);

// The letter bar's letter of a name: 1 for A ... 26 for Z, taken from its first character,
// a Latin letter with an accent or a stroke counting as its base letter (É as E, Ł as L).
// 0 when the name is empty or begins with anything else (王, Д, a quote, a digit).
int BaseLetterNumber(const QString &name);

// Orders two names by FoldForSorting, then by FoldCase, so that names equal but for their
// accents still come in one fixed order. Negative, 0 or positive.
int CompareNames(const QString &a, const QString &b);

// The names under which the engine knows the two: the SQL function FOLDCASE(text) and the
// collation NAMEORDER (CompareNames).
inline constexpr const char *kFoldCaseFunction = "FOLDCASE";
inline constexpr const char *kNameCollation = "NAMEORDER";

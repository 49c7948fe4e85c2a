#pragma once
// How long a stored value may be. A backup holds each row as one statement and the restore
// takes no statement over kMaxStatementBytes; every text field holds at most kMaxTextChars
// characters, so even a row whose every text column is full (each character three bytes of
// UTF-8 or a doubled quote at most) stays within it. The import cuts longer values, the
// editors take no more, and the backup writer refuses a row the restore would refuse.
#include <QtGlobal>

namespace FieldLimits {

inline constexpr qsizetype kMaxStatementBytes = qsizetype(64) << 20;
inline constexpr qsizetype kMaxTextChars = qsizetype(128) << 10;  // 131,072 characters

// The text columns one row may have with every one of them full (the widest table has
// fewer than 100); the rest of the statement (names, numbers, dates) fits in what is left.
inline constexpr qsizetype kTextColumnsPerRow = 160;
static_assert(kTextColumnsPerRow * 3 * kMaxTextChars + (qsizetype(1) << 20) <= kMaxStatementBytes);

}  // namespace FieldLimits

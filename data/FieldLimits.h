#pragma once
// How long a stored value may be. A backup holds each row as one statement and the restore
// takes no statement over kMaxStatementBytes. A text field holds at most kMaxTextChars
// characters: at three bytes of UTF-8 a character (or a doubled quote) at most, a row with
// two fields that full still fits beside the rest of its values. The import cuts longer
// values, the editors take no more, and the backup writer refuses (naming it) any row the
// restore would refuse, so no backup is reported made that cannot be restored whole.
#include <QtGlobal>

namespace FieldLimits {

inline constexpr qsizetype kMaxStatementBytes = qsizetype(64) << 20;
inline constexpr qsizetype kMaxTextChars = qsizetype(8) << 20;  // 8,388,608 characters

static_assert(2 * 3 * kMaxTextChars + (qsizetype(8) << 20) <= kMaxStatementBytes);

}  // namespace FieldLimits

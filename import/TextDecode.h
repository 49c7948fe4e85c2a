#pragma once
// Turning the bytes of an exported address book into text: a declared character set when
// there is one, else UTF-8 when the bytes are valid UTF-8, else Windows-1252 (what older
// Windows programs write without saying so). Never fails: undecodable bytes become U+FFFD.
#include <QByteArray>
#include <QString>

// Decodes bytes in the named character set; an empty or unknown name falls back to the
// guess above.
QString DecodeText(const QByteArray &bytes, const QByteArray &charset = {});
bool IsValidUtf8(const QByteArray &bytes);
// Removes every carriage return, then replaces every line feed by one blank.
QString FoldLineBreaks(const QString &text);

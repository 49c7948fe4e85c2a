#include "import/TextDecode.h"

#include <QStringDecoder>

bool IsValidUtf8(const QByteArray &bytes)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = d.decode(bytes);  // decoding happens on conversion
    Q_UNUSED(text);
    return !d.hasError();
}

static QString DecodeGuess(const QByteArray &bytes)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString DecodeText(const QByteArray &bytes, const QByteArray &charset)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray cs = charset.trimmed().toLower();
    if (cs.isEmpty() || cs == "utf-8" || cs == "utf8")
        return DecodeGuess(bytes);
    // Plain ASCII reads the same in every character set the exports use.
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    // Exports that say ISO-8859-1 are often Windows-1252 (curly quotes, the euro sign).
    QStringDecoder d(cs == "iso-8859-1" || cs == "latin1" ? QByteArray("windows-1252") : cs);
    if (!d.isValid())
        return DecodeGuess(bytes);
    return d.decode(bytes);
}

QString FoldLineBreaks(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('\r'));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

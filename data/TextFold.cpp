#include "data/TextFold.h"

namespace {

// Latin letters with a stroke or bar have no decomposition into base letter + mark; they
// count as their base letter all the same.
QChar StrokeBase(QChar c)
{
    switch (c.unicode()) {
    case 0x0110: return QLatin1Char('D');  // Đ
    case 0x0111: return QLatin1Char('d');  // đ
    case 0x0126: return QLatin1Char('H');  // Ħ
    case 0x0127: return QLatin1Char('h');  // ħ
    case 0x0131: return QLatin1Char('i');  // ı
    case 0x0141: return QLatin1Char('L');  // Ł
    case 0x0142: return QLatin1Char('l');  // ł
    case 0x00D8: return QLatin1Char('O');  // Ø
    case 0x00F8: return QLatin1Char('o');  // ø
    case 0x0166: return QLatin1Char('T');  // Ŧ
    case 0x0167: return QLatin1Char('t');  // ŧ
    case 0x0197: return QLatin1Char('I');  // Ɨ
    case 0x0268: return QLatin1Char('i');  // ɨ
    case 0x01B5: return QLatin1Char('Z');  // Ƶ
    case 0x01B6: return QLatin1Char('z');  // ƶ
    case 0x0243: return QLatin1Char('B');  // Ƀ
    case 0x0180: return QLatin1Char('b');  // ƀ
    default: return c;
    }
}

bool IsAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

QString FoldCase(const QString &text)
{
    if (IsAscii(text))
        return text.toLower();
    return text.toCaseFolded().normalized(QString::NormalizationForm_C);
}

QString FoldForSorting(const QString &text)
{
    if (IsAscii(text))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;  // the accents the decomposition split off
        out += StrokeBase(c);
    }
    return out.toCaseFolded();
}

int BaseLetterNumber(const QString &name)
{
    if (name.isEmpty() || name.at(0).isSurrogate())
        return 0;
    const QString first = QString(name.at(0)).normalized(QString::NormalizationForm_D);
    const QChar base = StrokeBase(first.at(0));
    if (base.unicode() >= 'a' && base.unicode() <= 'z')
        return base.unicode() - 'a' + 1;
    if (base.unicode() >= 'A' && base.unicode() <= 'Z')
        return base.unicode() - 'A' + 1;
    return 0;
}

int CompareNames(const QString &a, const QString &b)
{
    const int order = FoldForSorting(a).compare(FoldForSorting(b));
    if (order != 0)
        return order;
    return FoldCase(a).compare(FoldCase(b));
}

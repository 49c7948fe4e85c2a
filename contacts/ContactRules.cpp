#include "contacts/ContactRules.h"

QString LastNameMessage()
{
    return QStringLiteral("The first letter of the last name\r\nmust be a letter between A and Z");
}

bool NormaliseLastName(const QString &typed, QString &result)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return false;
    // The first character as one code point, so that a letter beyond the first plane counts.
    const bool pair = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate();
    const char32_t first = pair ? QChar::surrogateToUcs4(name.at(0), name.at(1)) : name.at(0).unicode();
    // Any letter of any script begins a last name; a digit, a mark or punctuation does not.
    if (!QChar::isLetter(first))
        return false;
    const char32_t upper = QChar::toUpper(first);
    result = QString::fromUcs4(&upper, 1) + name.mid(pair ? 2 : 1);
    return true;
}

bool GroupNameAddable(const QString &typed)
{
    const QString name = typed.trimmed();
    return !name.isEmpty() && name != QLatin1String("All");
}

bool GroupNameTaken(const IdList &groups, const QString &name)
{
    for (const auto &g : groups)
        if (QString::compare(g.first, name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

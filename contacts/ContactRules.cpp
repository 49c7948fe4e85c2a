#include "contacts/ContactRules.h"

QString LastNameMessage()
{
    return QStringLiteral("The first letter of the last name\r\nmust be a letter between A and Z");
}

bool NormaliseLastName(const QString &typed, QString &result)
{
    QString name = typed.trimmed();
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0).toUpper();
    if (first < QLatin1Char('A') || first > QLatin1Char('Z'))
        return false;
    name[0] = first;
    result = name;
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

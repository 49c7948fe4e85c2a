#include "app/Prefs.h"

namespace {

// True when the line is name=value for this name (any case). Lines without "=" hold no name.
bool hasName(const QString &line, const QString &name)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString TPrefs::Get(const QString &name) const
{
    for (const QString &line : lines) {
        if (hasName(line, name))
            return line.mid(line.indexOf(QLatin1Char('=')) + 1);
    }
    return QString();
}

int TPrefs::GetInt(const QString &name) const
{
    bool ok = false;
    const int n = Get(name).trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

void TPrefs::Set(const QString &name, const QString &value)
{
    const QStringList before = lines;
    qsizetype i = 0;
    while (i < lines.size() && !hasName(lines.at(i), name))
        ++i;
    if (i == lines.size()) {
        lines << name + QLatin1Char('=') + value;
    } else if (!value.isEmpty()) {
        const QString &line = lines.at(i);
        lines[i] = line.left(line.indexOf(QLatin1Char('=')) + 1) + value;
    } else {
        // Later lines of the same name go too, so the name then reads as empty.
        lines.removeIf([&name](const QString &line) { return hasName(line, name); });
    }
    if (onChange && lines != before)
        onChange();
}

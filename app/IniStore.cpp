#include "app/IniStore.h"

#include "app/IniFile.h"
#include "app/Prefs.h"

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kReminder = QStringLiteral("Reminder");
const QString kHistory = QStringLiteral("History");
const QString kPreferences = QStringLiteral("Preferences");

}  // namespace

QStringList DefaultReminders()
{
    return {QStringLiteral("Put Reminders Here"), QString(),
            QStringLiteral("This window is for putting various notes to yourself"), QString(),
            QStringLiteral("Or anything else you wish to remember")};
}

IniState LoadIniState(const QString &iniPath, TPrefs &prefs)
{
    const TIniFile ini(iniPath);
    IniState state;
    state.firstRun = ini.ReadBool(kGeneral, QStringLiteral("FirstTime"), true);
    state.lastBuild = ini.ReadString(kGeneral, QStringLiteral("LastBuild"), QStringLiteral("00"));
    const QString reminders = ini.ReadString(kReminder, kReminder, QString());
    state.reminders = reminders.isEmpty() ? DefaultReminders() : fromCommaText(reminders);
    for (int n = 0; n < int(state.history.size()); ++n)
        state.history[n] = ini.ReadInteger(kHistory, QString::number(n), 0);

    ini.ReadSectionValues(kPreferences, prefs.lines);
    // A comment is no preference; kept in the list it would be written once more with
    // every save, since erasing the section leaves comments where they are.
    prefs.lines.removeIf([](const QString &line) { return line.trimmed().startsWith(QLatin1Char(';')); });
    const std::array<std::pair<const char *, const char *>, 3> defaults{
        {{"SponsorTitle", "Referrer"}, {"UseNetwork", "Yes"}, {"UseInvoices", "Yes"}}};
    for (const auto &[name, value] : defaults) {
        if (prefs.Get(QLatin1String(name)).isEmpty())
            prefs.Set(QLatin1String(name), QLatin1String(value));
    }
    return state;
}

bool SaveIniState(const QString &iniPath, const IniState &state, const QString &fileVersion, const TPrefs &prefs,
                  const QVector<QPair<QString, QVector<int>>> &gridWidths)
{
    TIniFile ini(iniPath);
    ini.BatchMode = true;
    ini.WriteBool(kGeneral, QStringLiteral("FirstTime"), state.firstRun);
    ini.WriteString(kGeneral, QStringLiteral("LastBuild"), fileVersion);
    const bool noReminders =
        state.reminders.isEmpty() || (state.reminders.size() == 1 && state.reminders.first().isEmpty());
    ini.WriteString(kReminder, kReminder, noReminders ? QString() : toCommaText(state.reminders));
    for (int n = 0; n < int(state.history.size()); ++n)
        ini.WriteInteger(kHistory, QString::number(n), state.history[n]);
    // The grid sections go before the preferences, which are appended at the end: written
    // after them, a new grid section would follow the preferences on a first save and
    // precede them on the next, and the two files would differ.
    for (const auto &[grid, widths] : gridWidths) {
        for (int col = 0; col < widths.size(); ++col)
            ini.WriteInteger(QLatin1String("Grid_") + grid, QLatin1String("col") + QString::number(col), widths[col]);
    }
    ini.ReplaceSection(kPreferences, prefs.lines);
    return ini.UpdateFile();
}

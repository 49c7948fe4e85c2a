/*
 * Defines the application-wide variables and the start-up step that fills some of them.
 * InitAppState takes the time from Clock, so a fixed clock also fixes StartTime and the weekday
 * derived from it. It leaves AppFolder, LastBuild, the flags and Prefs as they are.
 */
#include "app/GlobalsUnit.h"

#include "app/Clock.h"
#include "app/Version.h"

QString AppFolder;
QString FileVersion;
QString ProductVersion;
QString BuildMessage;
QString LastBuild = QStringLiteral("00");
bool FirstRun = false;
bool Closing = false;
bool LargeFonts = false;
QDateTime StartTime;
int StartDayOfWeek = 1;
namespace {
// Share of a weekly goal, in percent, due by each weekday, Sunday first.
constexpr std::array<int, 7> kWeekdayGoalPercent{20, 20, 40, 60, 80, 100, 100};
}  // namespace

std::array<int, 7> WeekdayGoalPercent = kWeekdayGoalPercent;
TPrefs *Prefs = nullptr;

QString CompiledFileVersion() { return QStringLiteral(VRN_FILE_VERSION); }

QString CompiledProductVersion() { return QStringLiteral(VRN_PRODUCT_VERSION); }

QString ComposeBuildMessage(const QString &fileVersion)
{
    const QLatin1String crlf("\r\n");
    return QLatin1String("Build ") + fileVersion + crlf
           + QLatin1String("Remember to check for new updates through Help->About") + crlf
           + QLatin1String("Please use Help->Feedback to give suggestions for improvement");
}

// The remainder turns Sunday, 7, into 0 and so into 1; Monday gives 2 and Saturday 7. An invalid
// date has weekday 0 and also gives 1.
int DayOfWeekSundayFirst(const QDate &date)
{
    // Qt counts 1 = Monday ... 7 = Sunday.
    return date.dayOfWeek() % 7 + 1;
}

void InitAppState()
{
    StartTime = Clock::now();
    StartDayOfWeek = DayOfWeekSundayFirst(StartTime.date());
    WeekdayGoalPercent = kWeekdayGoalPercent;
    FileVersion = CompiledFileVersion();
    ProductVersion = CompiledProductVersion();
    // Reads FileVersion, so it must follow its assignment.
    BuildMessage = ComposeBuildMessage(FileVersion);
}

#pragma once
#include <QDateTime>
#include <QString>
#include <array>

class TPrefs;

// Application-wide state, filled at start-up and read by many windows.
extern QString AppFolder;       // program folder, ending with '/'
extern QString FileVersion;     // "major.minor.patch.build"
extern QString ProductVersion;  // "major.minor"
extern QString BuildMessage;
extern QString LastBuild;  // build that last ran, from the ini file; default "00"
extern bool FirstRun;
extern bool Closing;
extern bool LargeFonts;
extern QDateTime StartTime;
extern int StartDayOfWeek;                     // 1 = Sunday ... 7 = Saturday
extern std::array<int, 7> WeekdayGoalPercent;  // index 0 = Sunday
extern TPrefs *Prefs;

// The compiled-in versions of this build.
QString CompiledFileVersion();
QString CompiledProductVersion();
// "Build " + FileVersion + the two reminder lines, joined with CR LF.
QString ComposeBuildMessage(const QString &fileVersion);
// Weekday of a date, 1 = Sunday ... 7 = Saturday.
int DayOfWeekSundayFirst(const QDate &date);
// Fills StartTime, StartDayOfWeek, WeekdayGoalPercent, the versions and BuildMessage.
void InitAppState();

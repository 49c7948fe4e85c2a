#pragma once
// Reading and writing "vrn.ini" without any window: the main window passes in and takes
// out the values its controls show.
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class TPrefs;

// What "vrn.ini" holds besides the preferences and the grid widths.
struct IniState {
    bool firstRun = true;                      // "General" / "FirstTime"
    QString lastBuild = QStringLiteral("00");  // "General" / "LastBuild"
    // The lines of the reminders memo. A memo with no text is an empty list (one empty line
    // counts as no text too): it is saved as an empty value, so the next start shows the
    // default reminders again.
    QStringList reminders;
    std::array<int, 10> history{};  // "History" / "0" ... "9"; 0 is an empty entry
};

// The reminders of a start without any saved.
QStringList DefaultReminders();

// Reads the ini file at iniPath; every value that is missing, empty or unreadable takes its
// default (a missing or damaged file is not an error). prefs.lines := the lines of the
// "Preferences" section (comment lines left out); then each of "SponsorTitle",
// "UseNetwork" and "UseInvoices" that is empty is set to "Referrer", "Yes" and "Yes", in
// this order.
IniState LoadIniState(const QString &iniPath, TPrefs &prefs);

// Writes the state, fileVersion as "LastBuild", the grids' column widths (section "Grid_" +
// grid name, keys "col0", "col1", ...) and the preferences into the ini file at iniPath,
// keeping whatever else the file holds. The "Preferences" section is always rewritten last
// in the file, so two saves in a row give the same file. The file is saved once, through a
// temporary file renamed over the old one, readable by the user only: a crash while saving
// leaves the old file or the new one, never a mix. Returns false when it cannot be written.
bool SaveIniState(const QString &iniPath, const IniState &state, const QString &fileVersion, const TPrefs &prefs,
                  const QVector<QPair<QString, QVector<int>>> &gridWidths);

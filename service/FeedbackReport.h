#pragma once
// The feedback report: the user's comments followed by facts about the program, its
// database, the screen, the system and the printers, as text lines. No Qt Widgets here:
// the dialog gathers what only a window knows (its sizes) and passes it in.
#include <QString>
#include <QStringList>

struct FeedbackScreen {
    int screenWidth = 0, screenHeight = 0;
    int formWidth = 0, formHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    int dpiX = 96;
};

struct FeedbackFacts {
    QStringList comments;       // the lines as typed
    QString version, build;     // ProductVersion, FileVersion
    QString appFolder;          // ends with the path separator
    int contacts = 0;           // rows of people
    QString ownerEmail;         // home_email of contact 1
    QString backupState;        // what became of the database backup (empty: not told)
    QStringList databaseLines;  // the database block
    FeedbackScreen screen;
    QStringList computerLines;  // ComputerInformationLines()
    QStringList printerLines;   // PrinterInformationLines()
};

QStringList BuildFeedbackReport(const FeedbackFacts &facts);

// "###,###,###,##0" grouping of a whole number followed by the unit ("MB", "KB").
QString FormatAmount(qint64 value, const char *unit);
// The database block: engine and toolkit versions, and the version of the updater program.
QStringList DatabaseInformationLines(const QString &sqliteVersion, const QString &appFolder);
// The system block, read from uname, /proc and statvfs. screenWidth/Height for its
// "Screen Size" line.
QStringList ComputerInformationLines(int screenWidth, int screenHeight);
// The count line, then one line per printer, the default one marked.
QStringList PrinterInformationLines(const QStringList &names, const QString &defaultName);

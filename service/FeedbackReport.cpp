/*
 * Turns facts about the program and the machine into the text lines of the feedback report. The
 * functions for database, computer and printers each return a finished block, which the caller
 * stores in a FeedbackFacts; BuildFeedbackReport then puts the blocks under their headings and
 * looks nothing up itself. The machine's facts come from uname, statvfs, sysconf, Qt and /proc. A
 * fact that cannot be read mostly leaves its label with an empty value, so the line stays in its
 * place.
 */
#include "service/FeedbackReport.h"

#include "app/FileVersionText.h"

#include <QFile>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
// The value of a "Name: value" line of a /proc file; empty when absent.
QString procValue(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Read in one go because /proc files report a size of 0, so their length can't be known
    // beforehand.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // The first match wins, so in /proc/cpuinfo, which repeats its names per processor, the
        // first processor answers. Names there are padded with tabs before the colon, hence the
        // trimming; a later colon stays part of the value.
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

// A /proc/meminfo amount in KB ("12345 kB"); -1 when absent.
qint64 memKB(const QString &name)
{
    bool ok = false;
    // Takes the word before the unit: "16384256 kB" gives 16384256. An absent name gives an empty
    // text, which fails to convert and so ends as -1, distinct from a real 0 such as a machine
    // without swap.
    const qint64 v = procValue(QStringLiteral("/proc/meminfo"), name).section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    return ok ? v : -1;
}
}  // namespace

QString FormatAmount(qint64 value, const char *unit)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Commas go in from the right, so the positions still to come don't shift: 1234567 becomes
    // "1234,567" at 4, then "1,234,567" at 1. With three digits or fewer the loop doesn't run. The
    // sign is put on afterwards so it is not counted as a digit.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return (value < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char(' ') + QLatin1String(unit);
}

QStringList DatabaseInformationLines(const QString &sqliteVersion, const QString &appFolder)
{
    // The folder and the file name are joined as they are, so appFolder must end with the
    // separator. qVersion() gives the Qt library loaded at run time, which can differ from the one
    // built against.
    return {QStringLiteral("SQLite       -- ") + (sqliteVersion.isEmpty() ? QStringLiteral("error") : sqliteVersion),
            QStringLiteral("Qt           -- ") + QString::fromLatin1(qVersion()),
            QStringLiteral("update       -- ") + GetFileVersionText(appFolder + QStringLiteral("update"))};
}

QStringList ComputerInformationLines(int screenWidth, int screenHeight)
{
    struct utsname uts {};
    // Without uname the whole block shrinks to this one line, even though other facts might still
    // be readable.
    if (::uname(&uts) != 0)
        return {QStringLiteral("ERROR Processing Computer Information")};
    const QString host = QSysInfo::machineHostName();
    struct statvfs disk {};
    const bool diskOk = ::statvfs("/", &disk) == 0;
    const QStorageInfo root = QStorageInfo::root();
    const qint64 mb = 1048576;
    // -1 marks an amount that /proc/meminfo does not list; the lines below test for it before
    // formatting. Each call reads the file anew, so the four amounts are from slightly different
    // moments.
    const qint64 memTotal = memKB(QStringLiteral("MemTotal"));
    const qint64 memAvail = memKB(QStringLiteral("MemAvailable"));
    const qint64 swapTotal = memKB(QStringLiteral("SwapTotal"));
    const qint64 swapFree = memKB(QStringLiteral("SwapFree"));
    const QString model = procValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
    const QString family = procValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("cpu family"));
    const QString stepping = procValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("stepping"));
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);

    QStringList lines;
    lines << QStringLiteral("Computer Name: ") + (host.isEmpty() ? QStringLiteral("Error") : host);
    // f_bavail counts the blocks open to ordinary users, without those reserved for root, in units
    // of f_frsize. Multiplying in 64 bits before dividing keeps the precision: 2621440 blocks of
    // 4096 bytes give "10,240 MB".
    lines << QStringLiteral("Free Disk Space: ")
                 + (diskOk ? FormatAmount(qint64(disk.f_bavail) * qint64(disk.f_frsize) / mb, "MB") : QString());
    lines << QStringLiteral("Total Disk Space: ")
                 + (diskOk ? FormatAmount(qint64(disk.f_blocks) * qint64(disk.f_frsize) / mb, "MB") : QString());
    lines << QStringLiteral("Volume Name: ") + root.name();
    // The low 32 bits of the file system id, padded to eight hexadecimal digits: 0x1a2b is shown
    // as "00001A2B".
    lines << QStringLiteral("Serial Number: ")
                 + (diskOk ? QStringLiteral("%1").arg(quint32(disk.f_fsid), 8, 16, QLatin1Char('0')).toUpper()
                           : QString());
    lines << QStringLiteral("File System: ") + QString::fromLatin1(root.fileSystemType());
    lines << QStringLiteral("Operating System: ") + QString::fromLocal8Bit(uts.sysname) + QLatin1Char(' ')
                 + QString::fromLocal8Bit(uts.release);
    lines << QStringLiteral("RAM Available: ") + (memAvail >= 0 ? FormatAmount(memAvail, "KB") : QString());
    lines << QStringLiteral("RAM Total: ") + (memTotal >= 0 ? FormatAmount(memTotal, "KB") : QString());
    // Percentage in use, without a percent sign. The division drops the fraction of the available
    // share, so use is rounded up: 5300000 of 16000000 KB available is 33, shown as 67. The test
    // for a total above 0 also prevents a division by zero.
    lines << QStringLiteral("Memory Use: ")
                 + (memTotal > 0 && memAvail >= 0 ? QString::number(100 - memAvail * 100 / memTotal) : QString());
    lines << QStringLiteral("SWAP Available: ") + (swapFree >= 0 ? FormatAmount(swapFree, "KB") : QString());
    lines << QStringLiteral("SWAP Total: ") + (swapTotal >= 0 ? FormatAmount(swapTotal, "KB") : QString());
    lines << QStringLiteral("Screen Size: %1 x %2").arg(screenWidth).arg(screenHeight);
    // sysconf returns -1 when it can't tell; Qt's own count then stands in.
    lines << QStringLiteral("Processors: ")
                 + QString::number(processors > 0 ? processors : QThread::idealThreadCount());
    lines << QStringLiteral("Processor: ") + QString::fromLocal8Bit(uts.machine) + QStringLiteral(" (") + model
                 + QStringLiteral(") Rev:") + stepping + QStringLiteral(" Level:") + family;

    // The kernel's version numbers, as the release names them ("6.1.0-18-amd64").
    const QString release = QString::fromLocal8Bit(uts.release);
    // What follows the first hyphen is cut before splitting, so the example gives 6, 1 and 0.
    // value() returns an empty text for a missing part: "6.8" leaves Build empty, where plain
    // indexing would go out of range.
    const QStringList numbers = release.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    lines << QStringLiteral("Major Version: ") + numbers.value(0);
    lines << QStringLiteral("Minor Version: ") + numbers.value(1);
    lines << QStringLiteral("Build: ") + numbers.value(2);
    lines << QStringLiteral("Build String: ") + QString::fromLocal8Bit(uts.version);
    return lines;
}

QStringList PrinterInformationLines(const QStringList &names, const QString &defaultName)
{
    QStringList lines{QString::number(names.size()) + QStringLiteral(" Printers Installed")};
    for (int i = 0; i < names.size(); ++i) {
        // Numbered from 1 for the reader. The default is found by comparing names, so an empty
        // defaultName marks no named printer.
        lines << QStringLiteral("Printer %1: ").arg(i + 1) + names[i]
                     + (names[i] == defaultName ? QStringLiteral(" (DEFAULT)") : QString());
    }
    return lines;
}

QStringList BuildFeedbackReport(const FeedbackFacts &f)
{
    // Works on a copy, so the caller's facts stay unchanged and the typed lines come first,
    // exactly as given.
    QStringList r = f.comments;
    r << QStringLiteral("------ VRN Information -----------------");
    r << QStringLiteral("VRN ") + f.version + QStringLiteral(" Build: ") + f.build;
    r << QStringLiteral("Running from: ") + f.appFolder;
    r << QStringLiteral("Total Contacts: ") + QString::number(f.contacts);
    r << QStringLiteral("Email: ") + f.ownerEmail;
    // An unknown backup state drops the whole line rather than showing an empty label.
    if (!f.backupState.isEmpty())
        r << QStringLiteral("Backup: ") + f.backupState;
    r << QStringLiteral("------ Database Information -----------------");
    r << f.databaseLines;
    r << QStringLiteral("------ Screen Information -----------------");
    const FeedbackScreen &s = f.screen;
    r << QStringLiteral("Screen: %1,%2").arg(s.screenWidth).arg(s.screenHeight);
    r << QStringLiteral("Form: %1,%2").arg(s.formWidth).arg(s.formHeight);
    r << QStringLiteral("Client: %1,%2").arg(s.clientWidth).arg(s.clientHeight);
    // 96 dots per inch is the unscaled size; a screen at 120 gives "Large Fonts - 120".
    r << (s.dpiX == 96 ? QStringLiteral("Small Fonts - 96") : QStringLiteral("Large Fonts - %1").arg(s.dpiX));
    r << QStringLiteral("------ System Information -----------------");
    r << f.computerLines;
    r << QStringLiteral("------ Printer Information -----------------");
    r << f.printerLines;
    return r;
}

#include "app/SafeOpen.h"

#include "app/Trace.h"
#include "app/UserInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {
// Names that desktops and their helpers run, or hand to an interpreter, when opened.
const char *const kRunnableSuffixes[] = {
    "desktop",    "directory", "sh",  "bash", "zsh", "ksh", "csh",     "fish", "run", "bin", "appimage",
    "flatpakref", "py",        "pyw", "pl",   "pm",  "rb",  "php",     "lua",  "tcl", "js",  "mjs",
    "jar",        "class",     "elf", "so",   "out", "exe", "com",     "bat",  "cmd", "msi", "ps1",
    "vbs",        "vbe",       "wsf", "scr",  "pif", "lnk", "command", "deb",  "rpm"};

// Content types of programs, scripts and desktop entries (and what inherits from them).
const char *const kRunnableTypes[] = {"application/x-executable",
                                      "application/x-sharedlib",
                                      "application/x-pie-executable",
                                      "application/x-desktop",
                                      "application/x-shellscript",
                                      "application/x-executable-script",
                                      "text/x-python",
                                      "text/x-python3",
                                      "application/x-perl",
                                      "application/x-ruby",
                                      "application/x-php",
                                      "application/javascript",
                                      "application/java-archive",
                                      "application/x-java-archive",
                                      "application/vnd.appimage",
                                      "application/x-msdownload",
                                      "application/x-ms-dos-executable",
                                      "application/x-msi",
                                      "application/x-bat",
                                      "application/x-deb",
                                      "application/vnd.debian.binary-package",
                                      "application/x-rpm"};
}  // namespace

QString AttachmentRefusal(const QString &path)
{
    const QFileInfo info(QFileInfo(path).canonicalFilePath());
    if (!info.exists() || info.isDir())
        return QString();  // a folder opens in the file manager; a missing file is said elsewhere
    const QString refusal = QStringLiteral("This attachment was not opened because it is a program, a script or a "
                                           "desktop entry, which would run instead of opening:\r\n")
                            + QFileInfo(path).absoluteFilePath();
    if (info.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther))
        return refusal;
    const QString suffix = info.suffix().toLower();
    for (const char *s : kRunnableSuffixes)
        if (suffix == QLatin1String(s))
            return refusal;
    QFile file(info.filePath());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(4);
        if (head.startsWith("#!")
            || head
                   == "\x7f"
                      "ELF")
            return refusal;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char *t : kRunnableTypes)
        if (type.inherits(QLatin1String(t)))
            return refusal;
    return QString();
}

bool OpenAttachment(const QString &path)
{
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path)) {
        Ui().message(QStringLiteral("The selected attachment cannot be found."));
        return false;
    }
    const QString refusal = AttachmentRefusal(path);
    if (!refusal.isEmpty()) {
        TraceFlow(QStringLiteral("attachment refused: ") + path);
        Ui().message(refusal);
        return false;
    }
    if (!Ui().openUrl(QUrl::fromLocalFile(path))) {
        // The desktop has no program for it (or no opener at all): say so rather than
        // leave the click without an answer.
        TraceFlow(QStringLiteral("attachment not opened: ") + path);
        Ui().message(QStringLiteral("No program was found to open this attachment:\r\n") + path);
        return false;
    }
    return true;
}

bool IsWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool OpenWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!IsWebAddress(url)) {
        Ui().message(QStringLiteral("This is not a web address, so it was not opened:\r\n") + address);
        return false;
    }
    if (!Ui().openUrl(url)) {
        // No browser on this desktop: the menu item or link would otherwise do nothing.
        TraceFlow(QStringLiteral("web address not opened: ") + address);
        Ui().message(QStringLiteral("No web browser was found to open this address:\r\n") + address);
        return false;
    }
    return true;
}

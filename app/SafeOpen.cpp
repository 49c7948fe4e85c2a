#include "app/SafeOpen.h"

#include "app/Trace.h"
#include "app/UserInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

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
// True when no other user can change what path names: every folder on the way to it and
// the file itself belong to the user or to the system, and no folder lets others replace
// its entries (a shared folder with the sticky bit keeps them from the user's own).
bool OnlyTheUserCanChange(const QByteArray &canonical)
{
    const uid_t me = ::getuid();
    struct stat st {};
    if (::lstat(canonical.constData(), &st) != 0 || (st.st_uid != me && st.st_uid != 0)
        || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return false;
    QByteArray folder = canonical;
    while (folder.size() > 1) {
        const qsizetype slash = folder.lastIndexOf('/');
        folder.truncate(slash > 0 ? slash : 1);
        if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_uid != me && st.st_uid != 0))
            return false;
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
            return false;
    }
    return true;
}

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
    // The name is resolved once and what it resolves to is judged and handed over, so a
    // link changed after the check changes nothing; that is sound only where no one else
    // can change the file or a folder on its way.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && !QFileInfo(canonical).isDir() && !OnlyTheUserCanChange(QFile::encodeName(canonical))) {
        TraceFlow(QStringLiteral("attachment refused (others can change it): ") + path);
        Ui().message(QStringLiteral("This attachment was not opened because another user can change it, or the "
                                    "folder it is in, before it opens. Copy it into a folder of your own and "
                                    "attach the copy:\r\n")
                     + QFileInfo(path).absoluteFilePath());
        return false;
    }
    const QString target = canonical.isEmpty() ? path : canonical;
    const QString refusal = AttachmentRefusal(target);
    if (!refusal.isEmpty()) {
        TraceFlow(QStringLiteral("attachment refused: ") + path);
        Ui().message(refusal.left(refusal.indexOf(QLatin1Char('\n')) + 1) + QFileInfo(path).absoluteFilePath());
        return false;
    }
    if (!Ui().openUrl(QUrl::fromLocalFile(target))) {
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

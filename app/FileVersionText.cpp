#include "app/FileVersionText.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

namespace {
// A version is one to four groups of digits separated by dots.
bool isVersion(QByteArrayView text)
{
    if (text.isEmpty() || text.front() == '.' || text.back() == '.')
        return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots <= 3 && !text.contains(QByteArrayView(".."));
}
}  // namespace

QString GetFileVersionText(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("File Not Found");
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("error");
    const qint64 size = file.size();
    const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped)
        return QStringLiteral("error");
    const QByteArrayView data(reinterpret_cast<const char *>(mapped), size);
    const QByteArrayView marker(VRN_FILE_VERSION_MARKER);
    // The marker text also stands alone in any program that reads versions; the version
    // mark is the occurrence followed by a version and a terminating NUL.
    for (qsizetype at = data.indexOf(marker); at >= 0; at = data.indexOf(marker, at + 1)) {
        const qsizetype start = at + marker.size();
        const qsizetype end = data.indexOf('\0', start);
        if (end < 0)
            break;
        const QByteArrayView version = data.sliced(start, end - start);
        if (isVersion(version))
            return QString::fromLatin1(version);
    }
    return QStringLiteral("error");
}

#include "updater/UpdateManifest.h"

#include "updater/InstallerSignature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace {
QVersionNumber parseBuild(const QString &text)
{
    // Only digits and dots: "1.0.0.7". A suffix would be ignored by QVersionNumber.
    static const QRegularExpression form(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    // Nine digits keep each part within an int. Any other form, such as "NEW", gives a null
    // version, which callers treat as no build.
    return form.match(text).hasMatch() ? QVersionNumber::fromString(text) : QVersionNumber();
}

bool isHex(const QByteArray &text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}
}  // namespace

bool ReadSignedManifest(const QByteArray &text, const QString &publicKeyHex, UpdateManifest *manifest)
{
    const QByteArray mark = "signature=";
    // The signed bytes include the newline before "signature=". If the mark is missing, -1 + 1
    // gives 0, as for a text that starts with it; both are refused.
    const qsizetype at = text.startsWith(mark) ? 0 : text.indexOf('\n' + mark) + 1;
    if (at <= 0)
        return false;
    const QByteArray signedPart = text.left(at);
    const QByteArray signature = text.mid(at + mark.size()).trimmed();
    if (!isHex(signature, 128) || !VerifySignature(signedPart, QByteArray::fromHex(signature), publicKeyHex))
        return false;
    // Signed by the key: the fields are read strictly all the same, each exactly once.
    UpdateManifest m;
    bool haveBuild = false, haveFile = false, haveDigest = false;
    // Unknown and repeated keys both end in the last branch and fail. The caller's manifest is
    // assigned only after all three fields were read.
    for (QByteArray line : signedPart.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return false;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (key == "build" && !haveBuild) {
            m.build = parseBuild(QString::fromLatin1(value));
            haveBuild = !m.build.isNull();
            if (!haveBuild)
                return false;
        } else if (key == "file" && !haveFile) {
            m.file = QString::fromUtf8(value);
            haveFile = !m.file.isEmpty() && !m.file.contains(QLatin1Char('/'));
            if (!haveFile)
                return false;
        } else if (key == "sha256" && !haveDigest) {
            if (!isHex(value, 64))
                return false;
            m.sha256 = QByteArray::fromHex(value);
            haveDigest = true;
        } else {
            return false;
        }
    }
    if (!haveBuild || !haveFile || !haveDigest)
        return false;
    *manifest = m;
    return true;
}

ManifestCheck CheckInstaller(const QByteArray &manifestText, const QString &publicKeyHex, const QString &path,
                             const QString &fileName, const QVersionNumber &runningBuild)
{
    UpdateManifest m;
    if (!ReadSignedManifest(manifestText, publicKeyHex, &m) || m.file != fileName)
        return ManifestCheck::BadManifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ManifestCheck::BadManifest;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError || hash.result() != m.sha256)
        return ManifestCheck::BadManifest;
    if (QVersionNumber::compare(m.build, runningBuild) <= 0)
        return ManifestCheck::NotNewer;
    return ManifestCheck::Accepted;
}

QVersionNumber RunningBuild(const QString &query, const QString &ownBuild)
{
    const QString prefix = QStringLiteral("build=");
    const QVersionNumber asked = query.startsWith(prefix) ? parseBuild(query.mid(prefix.size())) : QVersionNumber();
    return asked.isNull() ? parseBuild(ownBuild) : asked;
}

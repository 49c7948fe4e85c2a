#include "InstallerSignature.h"

#include <QFile>
#include <sodium.h>

bool VerifyInstaller(const QString &path, const QByteArray &signature, const QString &publicKeyHex)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray key = QByteArray::fromHex(publicKeyHex.trimmed().toLatin1());
    if (key.size() != crypto_sign_PUBLICKEYBYTES || publicKeyHex.trimmed().size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return false;
    if (signature.size() != crypto_sign_BYTES)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The signature covers the whole file, so the whole file is read.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       static_cast<unsigned long long>(bytes.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData())) == 0;
}

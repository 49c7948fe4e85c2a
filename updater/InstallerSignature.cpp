#include "updater/InstallerSignature.h"

#include <sodium.h>

bool VerifySignature(const QByteArray &bytes, const QByteArray &signature, const QString &publicKeyHex)
{
    if (sodium_init() < 0)
        return false;
    const QString hex = publicKeyHex.trimmed();
    const QByteArray key = QByteArray::fromHex(hex.toLatin1());
    if (key.size() != crypto_sign_PUBLICKEYBYTES || hex.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return false;
    if (signature.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       static_cast<unsigned long long>(bytes.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData()))
           == 0;
}

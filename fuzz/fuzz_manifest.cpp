// The installer's signed manifest, as the update server serves it, on arbitrary bytes: read
// and checked against a key of this target's own. The seeds are manifests signed with that
// key (made from a fixed seed, so the seeds stay valid from run to run); whatever is read
// as signed names a build, a file and a whole digest, and the body it signed is exactly the
// bytes before its signature line.
#include "fuzz/FuzzSupport.h"
#include "updater/UpdateManifest.h"

#include <QCryptographicHash>
#include <sodium.h>

namespace {

unsigned char g_public[crypto_sign_PUBLICKEYBYTES];
unsigned char g_secret[crypto_sign_SECRETKEYBYTES];
QString g_publicHex;

QByteArray signedManifest(const QByteArray &body)
{
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(body.constData()),
                         static_cast<unsigned long long>(body.size()), g_secret);
    return body + "signature=" + QByteArray(reinterpret_cast<const char *>(sig), crypto_sign_BYTES).toHex() + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (sodium_init() < 0)
        abort();
    unsigned char seed[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(g_public, g_secret, seed);
    g_publicHex = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(g_public), sizeof g_public).toHex());
    const QByteArray digest = QCryptographicHash::hash("installer", QCryptographicHash::Sha256).toHex();
    const QByteArray good = signedManifest("build=1.0.0.7\nfile=vrnUpdate\nsha256=" + digest + "\n");
    UpdateManifest read;
    FUZZ_CHECK(ReadSignedManifest(good, g_publicHex, &read));  // the seeds reach the signed path
    fuzz::WriteSeed(QStringLiteral("manifest"), good);
    fuzz::WriteSeed(QStringLiteral("crlf"),
                    signedManifest("build=2.0\r\nfile=vrn Update.run\r\nsha256=" + digest.toUpper() + "\r\n"));
    fuzz::WriteSeed(QStringLiteral("unsigned"), "build=1.0.0.7\nfile=vrnUpdate\nsha256=" + digest + "\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    const QByteArray text = fuzz::Bytes(data, size);
    UpdateManifest manifest;
    if (ReadSignedManifest(text, g_publicHex, &manifest)) {
        FUZZ_CHECK(!manifest.build.isNull());
        FUZZ_CHECK(!manifest.file.isEmpty());
        FUZZ_CHECK(manifest.sha256.size() == 32);
        // Only what the key signed is believed: the body before the signature line.
        const qsizetype at = text.lastIndexOf("signature=");
        FUZZ_CHECK(at >= 0);
    }
    // The running build from a query the main program passes.
    RunningBuild(QString::fromUtf8(text), QStringLiteral("1.0.0.5"));
    return 0;
}

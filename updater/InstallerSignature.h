#pragma once
// Authenticity of what the update server sends: an Ed25519 detached signature (64 bytes)
// checked against the installation's public key (32 bytes, written as 64 hexadecimal
// digits).
#include <QByteArray>
#include <QString>

// True only when the key and signature have their exact lengths and the signature is valid
// for the bytes under the key.
bool VerifySignature(const QByteArray &bytes, const QByteArray &signature, const QString &publicKeyHex);

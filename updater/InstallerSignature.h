#pragma once
// Authenticity of a downloaded installer: an Ed25519 detached signature (64 bytes) of the
// whole file, checked against the installation's public key (32 bytes, written as 64
// hexadecimal digits).
#include <QByteArray>
#include <QString>

// True only when the file exists, the key and signature have their exact lengths and the
// signature is valid for the file's bytes under the key.
bool VerifyInstaller(const QString &path, const QByteArray &signature, const QString &publicKeyHex);

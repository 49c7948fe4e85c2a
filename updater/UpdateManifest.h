#pragma once
// The signed manifest that travels with an installer (installer URL + ".manifest"). It
// names the build the installer installs, the installer's file name and its SHA-256 digest,
// so a server can neither swap the file nor serve an older signed build again:
//
//   build=1.0.0.7
//   file=vrnUpdate
//   sha256=<64 hexadecimal digits>
//   signature=<128 hexadecimal digits>
//
// The signature is the Ed25519 detached signature of every byte before the "signature="
// line, made with the same key as the installer's.
#include <QByteArray>
#include <QString>
#include <QVersionNumber>

struct UpdateManifest {
    QVersionNumber build;
    QString file;
    QByteArray sha256;  // 32 bytes
};

enum class ManifestCheck {
    Accepted,
    BadManifest,  // unreadable, not signed with the key, or not about this file
    NotNewer,     // a genuine manifest of a build not newer than the running one
};

// Reads a manifest and checks its signature; false when it is malformed or not signed
// with the key.
bool ReadSignedManifest(const QByteArray &text, const QString &publicKeyHex, UpdateManifest *manifest);

// The whole check of a downloaded installer: the manifest is signed with the key, names
// fileName and the digest of the file at path, and its build is newer than runningBuild.
ManifestCheck CheckInstaller(const QByteArray &manifestText, const QString &publicKeyHex, const QString &path,
                             const QString &fileName, const QVersionNumber &runningBuild);

// The build the updater must go beyond: the build the main program names in its query
// "build=<version>"; the updater's own build when the query names none ("build=NEW", or
// no argument), since the updater is installed with the program.
QVersionNumber RunningBuild(const QString &query, const QString &ownBuild);

/*
 * Reads, writes and forgets the sync password, in the desktop's secret store or in an owner-only
 * file. The store jobs are asynchronous: done is called later, from the job's finished signal, and
 * not at all if this object is destroyed first. read falls back to the file, and write without
 * toFile removes the file so that an old password there cannot come back.
 */
#include "sync/SyncSecrets.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("Vantorel phone sync");
}

SyncSecrets::SyncSecrets(const QString &key, const QString &fileFolder, QObject *parent)
    : QObject(parent), m_key(key), m_folder(fileFolder)
{}

QString SyncSecrets::filePath() const { return QDir(m_folder).filePath(QStringLiteral("phonesync.key")); }

void SyncSecrets::read(std::function<void(const QString &, bool)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(m_key);
    connect(job, &QKeychain::Job::finished, this, [this, job, done] {
        // EntryNotFound counts as an answer: the store works but holds nothing under this key,
        // which differs from a store that cannot be reached.
        const bool answered = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        QString password = job->error() == QKeychain::NoError ? job->textData() : QString();
        if (password.isEmpty()) {
            QFile f(filePath());
            if (f.open(QIODevice::ReadOnly))
                password = QString::fromUtf8(f.readAll());
        }
        done(password, answered);
    });
    job->start();
}

void SyncSecrets::write(const QString &password, bool toFile, std::function<void(bool, const QString &)> done)
{
    auto writeFile = [this](const QString &pw) {
        // QSaveFile writes to a temporary file and commit renames it over the old one, so a failed
        // write leaves the previous file as it was.
        QSaveFile f(filePath());
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(pw.toUtf8());
        return f.commit() && QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner);
    };
    auto *job = new QKeychain::WritePasswordJob(kService, this);
    job->setKey(m_key);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [this, job, toFile, password, done, writeFile] {
        const bool stored = job->error() == QKeychain::NoError;
        // With toFile the file's result alone decides what done reports, whether or not the store
        // took the password.
        if (toFile) {
            const bool ok = writeFile(password);
            done(ok, ok ? QStringLiteral("The password is kept in a file only you can read.")
                        : QStringLiteral("The password file could not be written."));
            return;
        }
        forgetFile();
        done(stored, stored ? QStringLiteral("The password is kept in the desktop's secret store.")
                            : QStringLiteral("The desktop's secret store did not answer: the password will be asked "
                                             "once each time Vantorel runs."));
    });
    job->start();
}

void SyncSecrets::forgetFile() { QFile::remove(filePath()); }

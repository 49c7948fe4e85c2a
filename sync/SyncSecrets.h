#pragma once
// Where the sync's password is kept: the desktop's secret store (Secret Service through
// QtKeychain), or, only when the user asked for it, a file that only the user can read
// beside the database. Never the preference file, never a trace. No windows here.
#include <QObject>
#include <QString>
#include <functional>

class SyncSecrets : public QObject {
    Q_OBJECT
public:
    // key names the account ("ann@https://dav.example.org/"); fileFolder is where the
    // owner-only file goes.
    SyncSecrets(const QString &key, const QString &fileFolder, QObject *parent = nullptr);
    // The password from the store, then the file; done(password, storeAnswered) — an empty
    // password when neither has it.
    void read(std::function<void(const QString &password, bool storeAnswered)> done);
    // Into the store; with toFile also (or, when the store does not answer, only) into the
    // owner-only file. done(ok, message).
    void write(const QString &password, bool toFile, std::function<void(bool ok, const QString &message)> done);
    void forgetFile();
    QString filePath() const;

private:
    QString m_key, m_folder;
};

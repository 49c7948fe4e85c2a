#pragma once
// Writing files in folders another local user may reach (the shared temporary folder, a
// folder the user picked in a save dialog). Nothing here writes through a symbolic link:
//  - a target whose name is a link is refused (lstat), whatever the link points to;
//  - new files are made exclusively (O_CREAT | O_EXCL | O_NOFOLLOW), readable and
//    writable by the user only, before a byte is written to them;
//  - an existing file is replaced by renaming a complete temporary file from the same
//    folder over it, so a failed write leaves the old file as it was.
// The functions in namespace safefile are plain POSIX for code that does not use Qt's file
// classes (the archive); AtomicFile puts them behind a QIODevice.
#include <QFile>
#include <QString>
#include <memory>
#include <string>

namespace safefile {

// 0 when path may be written: it does not exist, or it is a regular file. ELOOP when its
// last part is a symbolic link (not followed), EISDIR for a folder, EINVAL for anything
// else (a FIFO, a device). Another errno when it cannot be examined.
int CheckTarget(const char *path);

// Makes a new file at path, mode 0600 (the umask can only narrow it), and returns its
// descriptor (close-on-exec); -1 with errno set when anything, a link included, has that
// name.
int CreateNew(const char *path);

// Makes a new file beside target under a hidden name of its own ("folder/.vrn-XXXXXX"),
// as CreateNew does; returns its descriptor and sets tempPath, or -1 with errno set.
int CreateBeside(const std::string &target, std::string &tempPath);

// Renames temp over target unless target is a link or not a regular file (the error of
// CheckTarget). rename() itself never follows a link at the target: should one appear
// after the check, the link is replaced, never what it points to. 0 or an errno value.
int Replace(const char *temp, const char *target);

// Renames from to to only while nothing has the name to (renameat2 with
// RENAME_NOREPLACE; a hard link and an unlink on file systems without it). 0, EEXIST when
// the name is taken, or another errno value.
int RenameNoReplace(const char *from, const char *to);

// True when path is a folder (not a link to one) owned by the user that no one else may
// write: a place where another user can lay no file.
bool IsPrivateFolder(const char *path);

}  // namespace safefile

// The user's runtime folder ($XDG_RUNTIME_DIR) when it is set and private; empty otherwise.
QString PrivateRuntimeFolder();

// A file written under a temporary name beside its target and renamed over the target on
// commit(). The temporary file is readable by the user only from the moment it exists, and
// a target that is a link, a folder or not a regular file is refused.
class AtomicFile {
public:
    explicit AtomicFile(const QString &target);
    ~AtomicFile();  // an uncommitted temporary file is removed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Checks the target and makes the temporary file. False with errorString() set.
    bool open();
    // Where to write, open for writing once open() succeeded. The temporary file is only
    // ever written through this descriptor: its name lies in a folder others may write.
    QFile &device() { return *m_file; }
    // Writes out and syncs the temporary file, checks the target again and renames the
    // temporary file over it. False with errorString() set; the target is then untouched.
    // Should the temporary name have been replaced by another file or a link before the
    // rename, what landed under the target name is not this file: false as well.
    bool commit();
    // Gives the file up: the temporary file is removed, the target untouched.
    void discard();
    // A sentence for the user saying why the file could not be written.
    QString errorString() const { return m_error; }

private:
    void fail(int error);

    QString m_target;
    QString m_tempPath;
    std::unique_ptr<QFile> m_file;
    QString m_error;
};

// A private folder of the user's own (mode 0700, owned by the user), made for one file and
// removed with it: under the runtime folder when that is private, else under the user's
// cache folder when that is private. Empty when neither is.
QString MakePrivateWorkFolder(QString *error);

// For writers that open their output by name (a workbook library, a PDF printer): they
// write into path(), a name in a private folder no other user can reach, and commit()
// copies the finished file into place through an AtomicFile, so no name in the target's
// folder is ever opened by name.
class StagedFile {
public:
    explicit StagedFile(const QString &target);
    ~StagedFile();  // the private folder and what is in it are removed
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Checks the target and makes the private folder. False with errorString() set.
    bool open();
    // Where the writer writes, by name, once open() succeeded.
    QString path() const { return m_path; }
    // Copies the finished file over the target (AtomicFile::commit). False with
    // errorString() set; the target is then untouched.
    bool commit();
    QString errorString() const { return m_error; }

private:
    void removeFolder();

    QString m_target;
    QString m_folder;
    QString m_path;
    QString m_error;
};

#include "backup/BackupCommands.h"

#include "backup/AutoBackup.h"
#include "backup/BackupScript.h"
#include "backup/Leftovers.h"
#include "data/DataModuleUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Trace.h"
#include "app/UserInteraction.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>

namespace {

// The hourglass and a progress dialog for as long as the work runs. A question asked while
// the work runs closes the dialog first and opens a new one once it is answered, so the
// dialog never covers the question nor takes its clicks and keys.
class BusyProgress {
public:
    BusyProgress(QWidget *parent, const QString &label) : m_parent(parent), m_label(label)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        open();
    }
    ~BusyProgress() { finish(); }
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        m_dialog.reset();
        QApplication::restoreOverrideCursor();
    }
    // A question while the work runs: no progress dialog and the normal cursor while the
    // user reads it; No is the default answer.
    RestoreConfirm confirm()
    {
        return [this](const QString &question) {
            m_dialog.reset();
            QApplication::restoreOverrideCursor();
            const bool yes = Ui().confirmDestructive(question) == UserInteraction::Yes;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            open();
            return yes;
        };
    }
    BackupProgress callback()
    {
        return [this](qint64 done, qint64 total) {
            if (m_dialog && total > 0)
                m_dialog->setValue(int(qMin<qint64>(kSteps, done * kSteps / total)));
        };
    }

private:
    void open()
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        m_dialog = std::make_unique<QProgressDialog>(m_label, QString(), 0, kSteps, m_parent);
        m_dialog->setObjectName(QStringLiteral("BackupProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Vantorel"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setCancelButton(nullptr);
        m_dialog->setMinimumDuration(500);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }

    static constexpr int kSteps = 1000;
    QWidget *m_parent;
    QString m_label;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_done = false;
};

RestoreResult restore(QWidget *parent, const QString &path)
{
    // dm is dereferenced below without a test, so callers check it first. The callback points into
    // busy, which lives until the restore has returned.
    BusyProgress busy(parent, QStringLiteral("Restoring ") + QFileInfo(path).fileName() + QStringLiteral(" ..."));
    return RunBackupScript(*dm, path, busy.callback(), busy.confirm());
}

// A restore that did not happen: why, unless the user declined it before anything changed.
void reportFailedRestore(const RestoreResult &r)
{
    if (r.declined)
        return;
    if (r.undone) {
        Ui().message(QStringLiteral("The restore was undone: the database holds what it held before."));
        return;
    }
    // The error is empty when the script held no restorable row; the general message then stands
    // alone.
    if (!r.error.isEmpty())
        Ui().error(r.error);
    Ui().message(QStringLiteral("Nothing restored, Errors in import file"));
}

// Adds the default extension when the name has none.
QString withExtension(const QString &path)
{
    // Any suffix counts: "backup" becomes "backup.vrn", while "backup.old" stays as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".vrn") : path;
}

}  // namespace

void BackupCommand(QWidget *parent)
{
    const QString chosen = Ui().saveFileName(QStringLiteral("Please choose a location to backup Vantorel"),
                                             QStringLiteral("*.vrn"), QStringLiteral("backup"));
    if (chosen.isEmpty() || !dm)
        return;
    const QFileInfo target(withExtension(chosen));
    BackupResult r;
    {
        BusyProgress busy(parent, QStringLiteral("Writing the backup ..."));
        // The slash is needed because WriteBackupScript joins folder and file name as they are.
        r = WriteBackupScript(target.absolutePath() + QLatin1Char('/'), target.fileName(), busy.callback());
    }
    if (r.ok)
        Ui().message(QStringLiteral("Backup file created: ") + target.absoluteFilePath());
    else
        Ui().error(r.error);
}

bool RestoreCommand(QWidget *parent)
{
    if (!dm)
        return false;
    if (Ui().confirmDestructive(
            QStringLiteral("Restoring a backup file will first delete everything in the database.\r\n"
                           "You will lose any information that is not backed up.\r\n"
                           "Do you wish to continue?"))
        != UserInteraction::Yes)
        return false;
    // The automatic backups are the likeliest thing to restore; start there when there are some.
    const QString start =
        HasAutoBackups(AppFolder) ? AutoBackupFolder(AppFolder) + QStringLiteral("backup") : QStringLiteral("backup");
    const QString path = Ui().openFileName(QStringLiteral("Select a file to restore."),
                                           QStringLiteral("Vantorel Backups (*.vrn)"), start);
    if (path.isEmpty())
        return false;
    const RestoreResult r = restore(parent, path);
    if (!r.ok) {
        reportFailedRestore(r);
        return false;
    }
    Ui().message(RestoredText(r, QFileInfo(path).absoluteFilePath()));
    return true;
}

bool WizardRestore(QWidget *parent)
{
    if (!dm)
        return false;
    const QString path = Ui().openFileName(QStringLiteral("Select file to restore"),
                                           QStringLiteral("VRN Backups (*.vrn)"), QStringLiteral("backup"));
    if (path.isEmpty())
        return false;
    const RestoreResult r = restore(parent, path);
    if (!r.ok)
        reportFailedRestore(r);
    else if (r.incomplete)
        Ui().message(RestoredText(r, QFileInfo(path).absoluteFilePath()));
    return r.ok;
}

bool RestoreSafetyBackup(QWidget *parent)
{
    const QString path = FindSafetyBackup(AppFolder);
    // This false comes without a message, while a failed restore below may show one; the caller
    // gets the same value for both.
    if (path.isEmpty() || !dm)
        return false;
    TraceFlow(QStringLiteral("restoring the safety backup ") + path);
    const RestoreResult r = restore(parent, path);
    if (!r.ok) {
        // The set-up wizard comes next, where another backup can be chosen.
        TraceFlow(QStringLiteral("the safety backup restored nothing ") + r.error);
        reportFailedRestore(r);
    }
    return r.ok;
}

void AutoBackupAtClose()
{
    // An empty AppFolder would turn the backup path into one relative to the current directory.
    if (!dm || !dm->Connected() || AppFolder.isEmpty())
        return;
    try {
        // The result can be dropped: WriteAutoBackup has already passed a failure it returns to
        // recordFailure.
        WriteAutoBackup(*dm, AppFolder);
    } catch (...) {
        // Closing goes on whatever happens here; the failure was traced where it was known.
    }
}

void ReportAutoBackupFailure()
{
    RemoveBackupLeftovers(AppFolder);
    const QString failure = TakeAutoBackupFailure(AppFolder);
    if (!failure.isEmpty())
        Ui().error(QStringLiteral("The automatic backup made when Vantorel last closed failed:\r\n") + failure);
}

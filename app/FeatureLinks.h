#pragma once
// What one feature needs of another, published as small interfaces so that neither includes
// the other. Each feature implements its side in its own folder; the main window installs the
// implementations at start-up (tests install the real ones through the fixtures). A link not
// installed is null.
#include <QObject>

class Connection;
class QLabel;
class QWidget;

// Choosing a group in a modal list (the group dialog in its picking mode).
class IGroupPicker {
public:
    virtual ~IGroupPicker() = default;
    // The id of the group chosen with OK; 0 when the user left without choosing.
    virtual int pickGroup(QWidget *parent) = 0;
};

// Opening the knowledge base at one of its topics.
class IHelpTopics {
public:
    virtual ~IHelpTopics() = default;
    virtual void openTopic(int topic, QWidget *parent) = 0;
};

// Undoing the import run that made a group.
class IImportUndo {
public:
    virtual ~IImportUndo() = default;
    // Whether the group was made by an import run that can still be undone; throws DbError.
    virtual bool canUndo(const Connection &conn, int groupId) = 0;
    // Why the run that made the group cannot be undone any more; empty when it can, or when
    // no import made the group. Throws DbError.
    virtual QString undoRefusal(const Connection &conn, int groupId)
    {
        (void)conn;
        (void)groupId;
        return {};
    }
    // Asks first and undoes the run on Yes; true when contacts were removed.
    virtual bool confirmUndo(Connection &conn, int groupId) = 0;
};

// What the set-up wizard needs of the backups: restoring one the user chooses.
class IBackupRestore {
public:
    virtual ~IBackupRestore() = default;
    // True when a backup was restored.
    virtual bool restoreFromWizard(QWidget *parent) = 0;
};

// A label showing the outcome of an update check.
class UpdateCheckDriver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts a check, unless one is running.
    virtual void start() = 0;

Q_SIGNALS:
    // The label offered an update and the user clicked it.
    void offerClicked();
    // A check ended (whatever its outcome).
    void finished();
};

// What the set-up wizard needs of the update check.
class IUpdateChecks {
public:
    virtual ~IUpdateChecks() = default;
    // Drives label with checks worded for the set-up wizard; owned by parent.
    virtual UpdateCheckDriver *wizardCheck(QLabel *label, QObject *parent) = 0;
    // Starts the updater for this build; false when it could not start, or when a packaged
    // install leaves updates to the package manager (which it says).
    virtual bool startUpdater() = 0;
};

IGroupPicker *GroupPicker();
void setGroupPicker(IGroupPicker *picker);
IHelpTopics *HelpTopics();
void setHelpTopics(IHelpTopics *topics);
IImportUndo *ImportUndoLink();
void setImportUndoLink(IImportUndo *undo);
IBackupRestore *BackupRestore();
void setBackupRestore(IBackupRestore *restore);
IUpdateChecks *UpdateChecks();
void setUpdateChecks(IUpdateChecks *checks);

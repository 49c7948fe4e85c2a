#pragma once
// The "Phone Sync" window: the server, the user and the password, "Test connection" with a
// plain answer, the address book (or a new "Vantorel"), the group that goes, the conflicts
// with "Swap Back", and "Sync Now". Every network step runs on the sync's thread.
#include <QDialog>
#include <memory>

class Tdm;
class TPrefs;
class PhoneSyncController;
struct Discovery;
struct SyncResult;

class TFrmPhoneSync : public QDialog {
    Q_OBJECT
public:
    TFrmPhoneSync(Tdm &dm, PhoneSyncController &controller, QWidget *parent = nullptr);
    ~TFrmPhoneSync() override;

private:
    struct Widgets;
    std::unique_ptr<Widgets> w;
    Tdm &m_dm;
    PhoneSyncController &m_controller;
    QString m_homeUrl;

    void testConnection();
    void onDiscovered(const Discovery &d);
    void createBook();
    void save();
    void syncNow();
    void loadConflicts();
    void swapBack();
    void setStatus(const QString &text);
};

#pragma once
// The feedback dialog: the user's comments go by mail to the feedback mailbox with a report
// about the program and the system. The files that will be attached are listed with their
// sizes, each with a tick box; only ticked files leave the machine.
#include "service/FeedbackMail.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class Tdm;

class TFrmFeedback : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFeedback(Tdm &db, QWidget *parent = nullptr);

    // The report as it would be sent now (backupState as the sending would say).
    QStringList BuildReport(const QString &backupState) const;
    void SendNow();
    bool sending() const { return m_sending; }

Q_SIGNALS:
    void sendFinished(bool sent);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    struct Widgets {
        QLabel *Label1 = nullptr;
        QPlainTextEdit *Memo1 = nullptr;
        QListWidget *lst_attachments = nullptr;
        QLabel *lbl_status = nullptr;
        QPushButton *bb_finished = nullptr;
        QPushButton *bb_cancel = nullptr;
    };
    Widgets ui;
    void sent(const MailResult &result);
    Tdm &m_dm;
    QListWidgetItem *m_backupItem = nullptr;
    QListWidgetItem *m_iniItem = nullptr;
    bool m_sending = false;
};

#pragma once
// Sending the feedback report by SMTP (libcurl). The mail server, ports, feedback mailbox,
// STARTTLS and the optional login are installation settings; none of them is traced or
// shown, and failure texts never carry the login.
#include <QString>
#include <QStringList>

struct MailSettings {
    QString host;
    int port = 25;
    int fallbackPort = 5190;
    QString mailbox;          // sender and recipient
    bool allowPlain = false;  // the installation allows mail without TLS (only without a login)
    QString user, password;   // login when user is not empty; never sent without TLS
    int timeoutSeconds = 60;
};
MailSettings ReadMailSettings();

struct MailResult {
    bool sent = false;
    int port = 0;   // the port the message went out on
    QString error;  // the mail library's text for the last failure
};

// Sends one message: sender and recipient the mailbox, the given subject, mailer name
// "Mailer", normal priority, the lines as a UTF-8 text body, each existing file attached.
// Blocks until the server has answered; run it away from the window thread.
MailResult SendMail(const MailSettings &settings, int port, const QString &subject, const QStringList &bodyLines,
                    const QStringList &attachments);

// The feedback: port first with subject "<port> Feedback from " + name, then the fallback
// port with its number in the subject.
MailResult SendFeedback(const MailSettings &settings, const QString &name, const QStringList &bodyLines,
                        const QStringList &attachments);

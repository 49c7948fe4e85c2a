/*
 * Sends a report as mail through libcurl, with the installation's settings deciding server, ports,
 * mailbox and login. ReadMailSettings fills a MailSettings, which SendFeedback passes to SendMail
 * once for the main port and, if that fails, once more for the fallback port. Each attempt builds
 * its own handle, headers and message parts and blocks until the transfer ends, so nothing but the
 * settings carries over from one attempt to the next.
 */
#include "service/FeedbackMail.h"

#include "app/InstallSettings.h"

#include <QFileInfo>
#include <curl/curl.h>
#include <mutex>

namespace {
void initCurl()
{
    // Global setup must happen once per process and before the first handle is made, also when two
    // threads send at the same moment; call_once makes the second one wait.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header values are written on one line.
QByteArray headerValue(const QString &text)
{
    QString t = text;
    // A line break inside the value would end the header and let the rest of the text start a new
    // one.
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Non-ASCII text goes as an RFC 2047 encoded word.
    for (QChar c : t) {
        // One such character encodes the whole value, not just that character: "Zoë" becomes
        // "=?UTF-8?B?Wm/Dqw==?=".
        if (c.unicode() > 126)
            return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
    }
    return t.toLatin1();
}

// Owns what one message needs and frees it on each return path. libcurl keeps pointers to the two
// lists and the mime tree rather than copies, so this object has to outlive curl_easy_perform.
struct Curl {
    CURL *handle = curl_easy_init();
    curl_slist *recipients = nullptr;
    curl_slist *headers = nullptr;
    curl_mime *mime = nullptr;
    ~Curl()
    {
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        curl_mime_free(mime);
        if (handle)
            curl_easy_cleanup(handle);
    }
};
}  // namespace

MailSettings ReadMailSettings()
{
    MailSettings s;
    s.host = InstallSetting(QStringLiteral("mail/host"));
    s.port = InstallSettingInt(QStringLiteral("mail/port"), 25);
    s.fallbackPort = InstallSettingInt(QStringLiteral("mail/fallback_port"), 5190);
    s.mailbox = InstallSetting(QStringLiteral("mail/mailbox"));
    // TLS is required unless the installation says "No" in so many words.
    s.allowPlain =
        InstallSetting(QStringLiteral("mail/starttls")).compare(QLatin1String("No"), Qt::CaseInsensitive) == 0;
    s.user = InstallSetting(QStringLiteral("mail/user"));
    s.password = InstallSetting(QStringLiteral("mail/password"));
    s.timeoutSeconds = InstallSettingInt(QStringLiteral("mail/timeout_seconds"), 60);
    return s;
}

MailResult SendMail(const MailSettings &settings, int port, const QString &subject, const QStringList &bodyLines,
                    const QStringList &attachments)
{
    initCurl();
    MailResult result;
    // Set before anything can fail, so a failed result also tells which port was tried.
    result.port = port;
    Curl c;
    if (!c.handle) {
        result.error = QStringLiteral("The mail library could not start.");
        return result;
    }
    const QByteArray url = "smtp://" + settings.host.toUtf8() + ':' + QByteArray::number(port);
    const QByteArray from = '<' + settings.mailbox.toUtf8() + '>';
    const QByteArray user = settings.user.toUtf8(), password = settings.password.toUtf8();
    curl_easy_setopt(c.handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.handle, CURLOPT_MAIL_FROM, from.constData());
    c.recipients = curl_slist_append(nullptr, from.constData());
    curl_easy_setopt(c.handle, CURLOPT_MAIL_RCPT, c.recipients);
    // STARTTLS is required (the message is not sent without it) whenever a login is sent,
    // so a password never crosses the network in clear; plain SMTP only when the
    // installation allows it and there is no login.
    if (!settings.allowPlain || !settings.user.isEmpty())
        curl_easy_setopt(c.handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!settings.user.isEmpty()) {
        curl_easy_setopt(c.handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c.handle, CURLOPT_PASSWORD, password.constData());
    }
    // Connecting gets at most 30 seconds of the total: a setting of 60 gives 30 and 60, a setting
    // of 10 gives 10 and 10. The lower bound of 1 matters because libcurl reads 0 as its default
    // connect limit and, for the whole transfer, as no limit.
    curl_easy_setopt(c.handle, CURLOPT_CONNECTTIMEOUT, long(qMax(1, qMin(settings.timeoutSeconds, 30))));
    curl_easy_setopt(c.handle, CURLOPT_TIMEOUT, long(qMax(1, settings.timeoutSeconds)));
    // Keeps libcurl from using signals for its timeouts, which would not work reliably away from
    // the main thread.
    curl_easy_setopt(c.handle, CURLOPT_NOSIGNAL, 1L);

    const QByteArray subjectHeader = "Subject: " + headerValue(subject);
    const QByteArray fromHeader = "From: " + from;
    const QByteArray toHeader = "To: " + from;
    for (const QByteArray &h :
         {subjectHeader, fromHeader, toHeader, QByteArray("X-Mailer: Mailer"), QByteArray("X-Priority: 3 (Normal)")})
        c.headers = curl_slist_append(c.headers, h.constData());
    curl_easy_setopt(c.handle, CURLOPT_HTTPHEADER, c.headers);

    c.mime = curl_mime_init(c.handle);
    curl_mimepart *text = curl_mime_addpart(c.mime);
    // Mail lines end in CR LF; an empty list still gives a body of one blank line.
    const QByteArray body = bodyLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString &path : attachments) {
        // Tested before the part is added, since an unreadable path would make the whole message
        // fail. Folders are skipped too.
        if (!QFileInfo(path).isFile())
            continue;  // a missing file is left out
        curl_mimepart *part = curl_mime_addpart(c.mime);
        const QByteArray local = QFile::encodeName(path);
        // The recipient sees the bare file name, not the local folder. It must be set after
        // curl_mime_filedata, which puts in a name of its own.
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        curl_mime_filedata(part, local.constData());
        curl_mime_filename(part, name.constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c.handle, CURLOPT_MIMEPOST, c.mime);

    const CURLcode code = curl_easy_perform(c.handle);
    result.sent = code == CURLE_OK;
    if (!result.sent)
        result.error = QString::fromUtf8(curl_easy_strerror(code));
    return result;
}

MailResult SendFeedback(const MailSettings &settings, const QString &name, const QStringList &bodyLines,
                        const QStringList &attachments)
{
    MailResult result;
    // Stops at the first port that works. When both fail, the caller gets the port and error of
    // the fallback attempt, after waiting for up to two full timeouts.
    for (int port : {settings.port, settings.fallbackPort}) {
        result = SendMail(settings, port, QString::number(port) + QStringLiteral(" Feedback from ") + name, bodyLines,
                          attachments);
        if (result.sent)
            break;
    }
    return result;
}

// The update server's reply on arbitrary bytes, read both ways the program reads it: the
// update check's verdict from the first line, and the updater's tokens with the installer
// address that follows "Get".
#include "fuzz/FuzzSupport.h"
#include "service/UpdateCheck.h"
#include "updater/UpdateReply.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::WriteSeed(QStringLiteral("latest"), "Latest\r\n");
    fuzz::WriteSeed(QStringLiteral("get-run"), "Get\nhttps://updates.example.net/downloads/setup-1.0.0.12.run\nRun\n");
    fuzz::WriteSeed(QStringLiteral("quoted"), "Get, \"http://h/a b,\"\"c\"\".run\"x\tRun");
    fuzz::WriteSeed(QStringLiteral("no-url"), "Get");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2 * kMaxUpdateReply)
        return 0;
    const QByteArray reply = fuzz::Bytes(data, size);
    const UpdateCheckOutcome outcome = ClassifyUpdateReply(reply);
    if (reply.isEmpty())
        FUZZ_CHECK(outcome == UpdateCheckOutcome::NoConnection);
    if (outcome == UpdateCheckOutcome::UpToDate)
        FUZZ_CHECK(reply.startsWith("Latest"));

    // The updater reads line breaks as separators.
    const QString text = QString::fromUtf8(reply).replace(QLatin1Char('\n'), QLatin1Char(','));
    const QStringList tokens = TokenizeUpdateReply(text);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        FUZZ_CHECK(tokens.at(i) == tokens.at(i).trimmed());
        if (tokens.at(i) == QLatin1String("Get") && i + 1 < tokens.size()) {
            const QUrl url(tokens.at(i + 1));
            if (url.isValid())
                url.toString(QUrl::FullyEncoded);
        }
    }
    return 0;
}

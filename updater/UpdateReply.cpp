#include "updater/UpdateReply.h"

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
           || c == QLatin1Char('\n');
}
}  // namespace

QStringList TokenizeUpdateReply(const QString &reply)
{
    QStringList tokens;
    const qsizetype n = reply.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isSeparator(reply[i]))
            ++i;
        // Reached when the reply ends in separators, which must not add an empty token.
        if (i >= n)
            break;
        QString token;
        if (reply[i] == QLatin1Char('"')) {
            ++i;
            // With no closing quote, the token runs to the end of the reply.
            while (i < n) {
                if (reply[i] == QLatin1Char('"')) {
                    // Tested before the closing quote is accepted, so "a""b"c gives a"bc.
                    if (i + 1 < n && reply[i + 1] == QLatin1Char('"')) {
                        token += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token += reply[i++];
            }
            // Text glued to the closing quote belongs to the same token.
            while (i < n && !isSeparator(reply[i]))
                token += reply[i++];
        } else {
            while (i < n && !isSeparator(reply[i]))
                token += reply[i++];
        }
        // Trimming also strips outer blanks that were inside the quotes; a quoted empty string
        // still adds an empty token.
        tokens.append(token.trimmed());
    }
    return tokens;
}

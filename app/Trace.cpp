#include "app/Trace.h"

#include <QDateTime>
#include <QFile>

namespace {

// Appends "<local time> <channel>: <message>" to the file named by VRN_TRACE_FILE. The
// variable is read on every call so a test (or a user) can switch tracing on and off while
// the program runs. Nothing escapes: an unwritable file or any other failure is dropped.
void writeTrace(const char *channel, const QString &message) noexcept
{
    try {
        const QString path = qEnvironmentVariable("VRN_TRACE_FILE");
        if (path.isEmpty())
            return;
        QString text = message;
        // One message, one line, whatever the message holds.
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "))
                             + QLatin1String(channel) + QLatin1String(": ") + text + QLatin1Char('\n');
        QFile file(path);
        // Messages carry contact names: a new trace file is readable by the user only.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        file.write(line.toUtf8());
    } catch (...) {
        // A trace never fails its caller.
    }
}

}  // namespace

void TraceFlow(const QString &message) { writeTrace("flow", message); }

void TraceDetail(const QString &message) { writeTrace("detail", message); }

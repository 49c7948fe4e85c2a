#include "app/Clock.h"

namespace {
// Invalid while the system clock is in use.
QDateTime g_fixed;
}  // namespace

namespace Clock {

QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

void setNow(const QDateTime &moment) { g_fixed = moment; }

void advanceSeconds(qint64 seconds)
{
    if (g_fixed.isValid())
        g_fixed = g_fixed.addSecs(seconds);
}

}  // namespace Clock

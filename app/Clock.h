#pragma once
#include <QDate>
#include <QDateTime>

// The one source of "now" and "today" for the whole program. Production reads the system
// clock; tests fix it (and move it forward) so date rules are reproducible.
namespace Clock {
QDateTime now();
QDate today();
// Fixes the clock at the given moment; an invalid moment returns to the system clock.
void setNow(const QDateTime &moment);
// Moves a fixed clock forward (no effect on the system clock).
void advanceSeconds(qint64 seconds);
}  // namespace Clock

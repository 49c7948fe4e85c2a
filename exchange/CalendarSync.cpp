/*
 * Polls the change count of the program's connection and exports the calendar on a worker thread
 * when the count differs from the last one seen. At most one worker runs at a time: a change
 * noticed meanwhile sets m_again, and the finished handler then polls once more. The members are
 * touched only on the object's own thread; the worker gets copies of the paths and a shared error
 * string.
 */
#include "exchange/CalendarSync.h"
#include "data/Engine.h"
#include "app/GlobalsUnit.h"
#include "exchange/ICalWriter.h"
#include "app/Prefs.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>

const char *const kKeepCalendarPref = "KeepCalendarFile";
const char *const kCalendarFilePref = "CalendarFile";

namespace {

qint64 ChangeCount(const Connection &conn)
{
    // SQLite counts the rows changed through this one connection since it was opened.
    QSqlQuery q = conn.run(QStringLiteral("SELECT total_changes()"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

}  // namespace

TCalendarSync::TCalendarSync(std::function<const Connection *()> source, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{
    m_timer.setInterval(2000);
    connect(&m_timer, &QTimer::timeout, this, &TCalendarSync::poll);
}

TCalendarSync::~TCalendarSync()
{
    // With the target cleared first, a finished handler delivered during the wait cannot start
    // another rewrite.
    m_target.clear();
    m_again = false;
    waitForIdle();
}

void TCalendarSync::applyPreferences(const TPrefs &prefs)
{
    setTarget(prefs.IsYes(QLatin1String(kKeepCalendarPref)) ? prefs.Get(QLatin1String(kCalendarFilePref)) : QString());
}

void TCalendarSync::setTarget(const QString &path)
{
    if (path == m_target)
        return;
    m_target = path;
    // No real count equals -1, so the poll below writes the new file even when the data has not
    // changed.
    m_seen = -1;
    if (m_target.isEmpty()) {
        m_timer.stop();
        return;
    }
    m_timer.start();
    poll();
}

void TCalendarSync::poll()
{
    const Connection *conn = m_source ? m_source() : nullptr;
    if (m_target.isEmpty() || !conn || !conn->isOpen())
        return;
    qint64 changes = 0;
    try {
        changes = ChangeCount(*conn);
    } catch (const DbError &) {
        return;  // tried again at the next tick
    }
    if (changes == m_seen)
        return;
    if (m_worker) {
        m_again = true;  // written again once the running rewrite is done
        return;
    }
    // Recorded before the worker starts, so a change made during the rewrite gives a different
    // count at the next poll.
    m_seen = changes;
    start(*conn);
}

void TCalendarSync::start(const Connection &conn)
{
    const QString database = conn.path();
    const QString target = m_target;
    // Shared, so the string outlives the worker's function; it is read only after the thread has
    // finished.
    auto error = std::make_shared<QString>();
    m_worker = QThread::create([database, target, error] {
        try {
            Connection own;
            own.open(database);
            const ExportResult r = ExportCalendar(own, CalendarOptions{}, target);
            if (!r.ok)
                *error = r.error;
        } catch (const DbError &e) {
            *error = e.text();
        }
    });
    connect(m_worker, &QThread::finished, this, [this, error] {
        m_worker->deleteLater();
        m_worker = nullptr;
        m_lastError = *error;
        ++m_rewrites;
        Q_EMIT written(error->isEmpty(), *error);
        if (m_again) {
            m_again = false;
            poll();
        }
    });
    m_worker->start();
}

void TCalendarSync::waitForIdle()
{
    // The handler clears m_worker, which ends the loop; if it started a follow-up rewrite instead,
    // the loop waits for that one too.
    while (m_worker) {
        m_worker->wait();
        // The finished signal is queued to this thread; deliver it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

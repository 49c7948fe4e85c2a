#pragma once
// Another local user at work while the program writes or opens a file: inotify events on a
// folder or a file, acted on by a thread of its own, as fast as such a user would be.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Calls act(name) for each event of mask on path (name: the entry of a watched folder, empty
// for a watched file) until destroyed; act returns true when it did its work, which done()
// counts.
class FileEvents {
public:
    FileEvents(const QString &path, uint32_t mask, std::function<bool(const char *name)> act) : m_act(std::move(act))
    {
        m_watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        ::inotify_add_watch(m_watch, QFile::encodeName(path).constData(), mask);
        m_thread = std::thread([this] { run(); });
    }
    ~FileEvents()
    {
        const quint64 one = 1;
        (void)!::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_watch);
        ::close(m_stop);
    }
    int done() const { return m_done; }

private:
    void run()
    {
        alignas(inotify_event) char buffer[4096];
        pollfd fds[2] = {{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}};
        while (::poll(fds, 2, -1) >= 0 && !(fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(m_watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (m_act(event->len ? event->name : ""))
                    ++m_done;
            }
        }
    }

    std::function<bool(const char *)> m_act;
    int m_watch = -1;
    int m_stop = -1;
    std::atomic<int> m_done{0};
    std::thread m_thread;
};

// Makes name (a path) a symbolic link to target in its place; true when it did.
inline bool LayLink(const QByteArray &name, const QByteArray &target)
{
    return ::unlink(name.constData()) == 0 && ::symlink(target.constData(), name.constData()) == 0;
}

// In a folder both may write: the moment a name starting with prefix appears there, it is
// unlinked and a symbolic link to victim is laid under it.
class NameSwapper {
public:
    NameSwapper(const QString &folder, const QString &prefix, const QString &victim)
        : m_folder(QFile::encodeName(folder)), m_prefix(QFile::encodeName(prefix)), m_victim(QFile::encodeName(victim)),
          m_events(folder, IN_CREATE | IN_MOVED_TO, [this](const char *entry) {
              if (std::strncmp(entry, m_prefix.constData(), size_t(m_prefix.size())) != 0)
                  return false;
              const QByteArray name = m_folder + '/' + entry;
              struct stat st {};
              if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
                  return false;  // a link of its own
              return LayLink(name, m_victim);
          })
    {}
    // How many names were swapped for a link.
    int swaps() const { return m_events.done(); }

private:
    QByteArray m_folder, m_prefix, m_victim;
    FileEvents m_events;  // last: its thread uses the members above
};

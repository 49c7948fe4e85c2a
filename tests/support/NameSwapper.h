#pragma once
// Another local user at work in a folder both may write: the moment a name starting with
// prefix appears there, it is unlinked and a symbolic link to victim is laid under it
// (inotify, on a thread of its own, as fast as such a user would be).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class NameSwapper {
public:
    NameSwapper(const QString &folder, const QString &prefix, const QString &victim)
        : m_folder(QFile::encodeName(folder)), m_prefix(QFile::encodeName(prefix)), m_victim(QFile::encodeName(victim))
    {
        m_watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        ::inotify_add_watch(m_watch, m_folder.constData(), IN_CREATE | IN_MOVED_TO);
        m_thread = std::thread([this] { run(); });
    }
    ~NameSwapper()
    {
        const quint64 one = 1;
        (void)!::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_watch);
        ::close(m_stop);
    }
    // How many names were swapped for a link.
    int swaps() const { return m_swaps; }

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
                if (event->len == 0 || std::strncmp(event->name, m_prefix.constData(), size_t(m_prefix.size())) != 0)
                    continue;
                const QByteArray name = m_folder + '/' + event->name;
                struct stat st {};
                if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
                    continue;  // a link of its own
                if (::unlink(name.constData()) == 0 && ::symlink(m_victim.constData(), name.constData()) == 0)
                    ++m_swaps;
            }
        }
    }

    QByteArray m_folder, m_prefix, m_victim;
    int m_watch = -1;
    int m_stop = -1;
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

/*
 * Sends one byte over an inherited socket, at the first exposed window or on a direct call,
 * whichever comes first. The socket's number is shared state: it is taken from the environment at
 * the start, and sending closes it and resets it to -1, which turns later calls into no-ops.
 */
#include "app/StarterNotice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int g_socket = -1;

class FirstWindow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An expose event also comes when a window is hidden, hence the second check. The filter
        // is still running here, so it is deleted later.
        if (event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                tellStarterShown();
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void takeStarterSocket()
{
    const char *text = std::getenv("MENULOOM_STARTER_FD");
    if (!text)
        return;
    char *end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    ::unsetenv("MENULOOM_STARTER_FD");
    // Only a starter's socket, from a starter that named itself.
    struct stat st {};
    // The whole text must be a number: "12x" is refused. Numbers below 3 are the standard streams,
    // and the upper bound keeps the cast to int exact.
    if (!std::getenv("MENULOOM_STARTED_AS") || end == text || *end || fd < 3 || fd > 1 << 20 ||
        ::fstat(int(fd), &st) != 0 || !S_ISSOCK(st.st_mode) || ::fcntl(int(fd), F_SETFD, FD_CLOEXEC) != 0)
        return;
    g_socket = int(fd);
}

void tellStarterAtFirstWindow()
{
    if (g_socket >= 0 && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(new FirstWindow(QCoreApplication::instance()));
}

void tellStarterShown()
{
    if (g_socket < 0)
        return;
    // A starter that is gone is no reason to end the player.
    while (::send(g_socket, "1", 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    ::close(g_socket);
    g_socket = -1;
}

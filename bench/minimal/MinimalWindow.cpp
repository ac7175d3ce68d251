// The floor of the start-up benchmark: a Qt program that maps one window of
// the player's default size and nothing else. Like the player under the
// benchmark's hook, it prints "painted" once the window has been painted
// for the first time and ends at once.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

// The peak of the resident memory so far, in KiB (VmHWM), or -1.
long peakKiB()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

class Window : public QWidget {
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", peakKiB());
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return QWidget::event(e);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window window;
    window.resize(628, 418);
    window.show();
    return app.exec();
}

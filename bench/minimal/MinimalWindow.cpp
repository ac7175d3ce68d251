// The floors of the start-up benchmark: a Qt program that maps one window
// of the player's default size and nothing else, or, given a number N,
// the same window holding N plain widgets that each draw their text as a
// label does ("Label 1", ...; wrapped, in the font, the size and at the
// places the benchmark's labels have): what Qt itself takes to show such a
// page. Like
// the player under the benchmark's hook, it prints "painted" once the
// window has been painted for the first time, then "objects: N", and ends
// at once.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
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

class Label : public QWidget {
public:
    Label(QWidget *parent, QString text) : QWidget(parent), m_text(std::move(text)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }

private:
    QString m_text;
};

class Window : public QWidget {
public:
    explicit Window(int objects) : m_objects(objects) {}

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [this] {
                std::printf("painted %ld\nobjects: %d\n", peakKiB(), m_objects);
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return QWidget::event(e);
    }

private:
    int m_objects;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int labels = argc > 1 ? std::max(0, std::atoi(argv[1])) : 0;
    Window window(labels);
    window.resize(628, 418);
    // A new label's face and size (Arial, 16 points: 21 pixels), as the
    // player maps it.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(21);
    for (int i = 0; i < labels; ++i) {
        auto *label = new Label(&window, QStringLiteral("Label %1").arg(i + 1));
        label->setFont(font);
        label->setGeometry((i * 7) % 560, (i * 13) % 380, 60, 16);
    }
    window.show();
    return app.exec();
}

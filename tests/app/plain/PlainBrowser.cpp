// The yardstick of the browser tests: a plain Qt program with one web view
// of the given size, set up as the engine's documentation shows and with the
// player's engine flag. It loads the address, waits for the page to be
// painted, writes what the screen shows of the view as a PNG and ends.
//   menuloom_plain_browser URL WIDTH HEIGHT OUT.png
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s URL WIDTH HEIGHT OUT.png\n", argv[0]);
        return 2;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The engine's sandbox refuses to run as root (as in a container).
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const QUrl url = QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]));
    const QString out = QString::fromLocal8Bit(argv[4]);
    QWebEngineView view;
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.resize(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    view.move(0, 0);
    view.setUrl(url);
    view.show();
    int code = 1;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool ok) {
        if (!ok)
            std::fprintf(stderr, "the page did not load\n");
        // As the player's shot: a little time for the page to be painted.
        QTimer::singleShot(1500, &view, [&] {
            QPixmap shot = view.screen()->grabWindow(view.winId());
            code = shot.save(out, "PNG") ? 0 : 1;
            app.quit();
        });
    });
    QTimer::singleShot(60000, &app, [&] {
        std::fprintf(stderr, "no page within a minute\n");
        app.quit();
    });
    app.exec();
    return code;
}

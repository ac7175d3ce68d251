#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <functional>

// Reads a started program's standard output line by line until it ends or
// `timeoutMs` has passed; `onLine` sees each line, newline included, and
// may answer the program on its standard input while it waits. A program
// still running at the time-out is killed. Returns every line read.
inline QString readLinesUntilEnd(QProcess &p, int timeoutMs, const std::function<void(const QString &)> &onLine)
{
    QString out;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (!p.canReadLine()) {
            if (p.state() == QProcess::NotRunning)
                break;
            p.waitForReadyRead(100);
            continue;
        }
        const QString line = QString::fromUtf8(p.readLine());
        out += line;
        onLine(line);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return out;
}

#pragma once
// A published player started with the shot hook and run to its end, as the
// on-screen tests of live objects read it.
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ShotRun {
    QString out;
    QString err;
    int code = -1;       // -1 when it crashed or had to be killed
    QImage shot;         // the main window as the shot hook wrote it
    QStringList samples; // the colours of the sampled point, 10 a second
};

// Waits up to `timeoutMs` for the started `p` to end (and kills it then),
// and reads what it printed and the shot it wrote to `shotFile`.
inline ShotRun finishShotRun(QProcess &p, const QString &shotFile, int timeoutMs)
{
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    ShotRun run;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.shot = QImage(shotFile).convertToFormat(QImage::Format_RGB32);
    for (const QString &line : run.out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("sample: ")))
            run.samples << line.mid(8);
    return run;
}

// Starts `program` in `p`, whose environment and folder are set, and
// finishes the run as above.
inline ShotRun runWithShot(QProcess &p, const QString &program, const QStringList &arguments,
                           const QString &shotFile, int timeoutMs)
{
    p.start(program, arguments);
    return finishShotRun(p, shotFile, timeoutMs);
}

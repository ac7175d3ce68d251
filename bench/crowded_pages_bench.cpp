// Crowded pages on the real programs: pages of 1,000 objects up to the most
// a page may hold (MaxPageObjects), spread on a grid and all at one point,
// played by the player and opened and edited by the designer. Every run
// starts the program afresh in a work folder beside this program; each
// prints whether it ran (ended by itself, without a crash, showing every
// object) and how long it took, the designer's Select All, Align Left and
// Clone each on their own.
//
// Run it on an X server, by hand, never as a test:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/crowded_pages_bench [counts...]
//
// With "write <cd root> <count> spread|overlapping" it only writes such a
// project.
#include "../tests/support/CrowdedProject.h"

#include "objects/ObjectClasses.h"
#include "storage/ProjectFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace {

struct Outcome {
    bool ran = false;
    double seconds = 0;
    QStringList lines;
    QString why;
};

Outcome runProgram(const QString &program, const QStringList &env)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    if (!e.contains(QStringLiteral("QT_QPA_PLATFORM")))
        e.insert(QStringLiteral("QT_QPA_PLATFORM"),
                 e.contains(QStringLiteral("DISPLAY")) ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    for (const QString &v : env)
        e.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QFileInfo(program).absolutePath());
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    Outcome o;
    const bool finished = p.waitForFinished(600000);
    o.seconds = clock.elapsed() / 1000.0;
    if (!finished) {
        p.kill();
        p.waitForFinished();
        o.why = QStringLiteral("did not end within 10 minutes");
    } else if (p.exitStatus() == QProcess::CrashExit) {
        o.why = QStringLiteral("crashed");
    } else if (p.exitCode() != 0) {
        o.why = QStringLiteral("ended with code %1").arg(p.exitCode());
    }
    o.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    o.ran = o.why.isEmpty();
    return o;
}

int countOf(const QStringList &lines, const QString &start)
{
    int n = 0;
    for (const QString &l : lines)
        n += l.startsWith(start) ? 1 : 0;
    return n;
}

void copyProgram(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::copy(from, to);
    QFile::setPermissions(to, QFile::permissions(from));
}

bool benchOne(const QString &program, const QString &work, int count, bool overlapping, bool pointerIn)
{
    const QString what = QStringLiteral("%1 objects %2").arg(count).arg(overlapping ? "overlapping" : "spread");
    // The pointer in the middle of the designer's window, or below it.
    const QString pointer = pointerIn ? QStringLiteral("pointer 640 500\n") : QStringLiteral("pointer 2 1022\n");
    QDir(work).removeRecursively();
    const QString cd = QDir(work).filePath(QStringLiteral("cd"));
    QDir().mkpath(cd);
    {
        CrowdedProject project(count, overlapping);
        QString error;
        if (!project.write(cd, &error)) {
            std::printf("%s: the project cannot be written: %s\n", qPrintable(what), qPrintable(error));
            return false;
        }
    }
    bool all = true;

    // The player paints its main window whole once and lists its objects.
    const QString player = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    copyProgram(program, player);
    Outcome played = runProgram(player, {QStringLiteral("MENULOOM_TEST_HOOK=windows")});
    if (played.ran && countOf(played.lines, QStringLiteral("object: ")) != count)
        played.why = QStringLiteral("showed %1 objects").arg(countOf(played.lines, QStringLiteral("object: ")));
    played.ran = played.why.isEmpty();
    std::printf("player   %-26s %s  %6.2f s\n", qPrintable(what), played.ran ? "ran" : qPrintable(played.why),
                played.seconds);
    all = all && played.ran;

    // The designer opens the page, selects all, aligns, clones (which a
    // full page refuses), switches pages and paints after each step.
    const QString designer = QDir(work).filePath(QStringLiteral("Menuloom.exe"));
    copyProgram(program, designer);
    QFile ini(QDir(work).filePath(QStringLiteral("Menuloom.ini")));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    ini.close();
    const QString script = QDir(work).filePath(QStringLiteral("script.txt"));
    QFile s(script);
    s.open(QIODevice::WriteOnly | QIODevice::Truncate);
    s.write(pointer.toLatin1() +
            "count\n"
            "timed SelectAll1\n"
            "timed AlignLeft1\n"
            "timed Clone1\n"
            "tab 1\n"
            "repaint\n"
            "tab 0\n"
            "timed SelectAll1\n"
            "count\n");
    s.close();
    Outcome designed = runProgram(designer, {QStringLiteral("MENULOOM_TEST_HOOK=designer"),
                                             QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT=") + script});
    const int expected = count * 2 <= MaxPageObjects ? count * 2 : count;
    QString last;
    for (const QString &l : designed.lines)
        if (l.startsWith(QLatin1String("objects: ")))
            last = l;
    if (designed.ran && last != QStringLiteral("objects: %1").arg(expected))
        designed.why = QStringLiteral("did not end with %1 objects").arg(expected);
    designed.ran = designed.why.isEmpty();
    QStringList took;
    static const QRegularExpression timed(QStringLiteral("^took: (\\S+) (\\d+)$"));
    for (const QString &l : designed.lines)
        if (const auto m = timed.match(l); m.hasMatch())
            took << QStringLiteral("%1 %2 ms").arg(m.captured(1), m.captured(2));
    std::printf("designer %-26s %s  %6.2f s  pointer %s  (%s)\n", qPrintable(what),
                designed.ran ? "ran" : qPrintable(designed.why), designed.seconds, pointerIn ? "in " : "out",
                qPrintable(took.join(QStringLiteral(", "))));
    all = all && designed.ran;
    std::fflush(stdout);
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerObjectClasses();
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("write") && args.size() == 4) {
        CrowdedProject project(args[2].toInt(), args[3] == QLatin1String("overlapping"));
        QString error;
        if (!project.write(args[1], &error)) {
            std::printf("%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    QList<int> counts;
    for (const QString &a : args)
        counts << a.toInt();
    if (counts.isEmpty())
        counts = {1000, 1500, MaxPageObjects};
    const QString program = QStringLiteral(MENULOOM_PROGRAM);
    const QString work = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("crowded-pages-work"));
    std::printf("Crowded pages, at most %d objects a page; the designer's steps each include one 150 ms wait for "
                "the selection grips\n",
                MaxPageObjects);
    bool all = true;
    for (int count : counts)
        for (bool overlapping : {false, true})
            for (bool pointerIn : {false, true})
                all = benchOne(program, work, count, overlapping, pointerIn) && all;
    QDir(work).removeRecursively();
    std::printf("%s\n", all ? "every run ran" : "some runs did not run");
    return all ? 0 : 1;
}

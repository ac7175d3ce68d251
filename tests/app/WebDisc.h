#pragma once
// A disc of browsers played by the test build's starter and packs under a
// real X server, as the tests of what a disc's pages reach and do see it:
// one page of browsers, each showing a page or a folder of the disc; the
// pages report what they saw as their titles (the player's shot hook
// prints them), and the test reads the reports, the player's output, its
// exit status and the pixels of its window.
#include "sample/SampleProject.h"
#include "objects/MyHtml.h"
#include "objects/ObjectClasses.h"
#include "PageReports.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

namespace webdisc {

inline bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// The test build's starter and packs: its player is the shipped one with
// the test hooks.
inline QString packs() { return QStringLiteral(MENULOOM_TEST_BUILD_DIR "/AutoRunPacks"); }
// The shipped starter and packs, whose player has no hook.
inline QString shippedPacks() { return QStringLiteral(MENULOOM_SHIPPED_DIR "/AutoRunPacks"); }

inline bool near(QColor a, QColor b, int by = 24)
{
    return qAbs(a.red() - b.red()) <= by && qAbs(a.green() - b.green()) <= by && qAbs(a.blue() - b.blue()) <= by;
}

// The share of an area's pixels near `colour`.
inline double shareOf(const QImage &image, QColor colour)
{
    if (image.isNull())
        return 0;
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixelColor(x, y), colour);
    return double(n) / double(image.width() * image.height());
}

// What every page carries: its row's name, a coder of a text's UTF-8 bytes
// as hex, a report and a coloured box. A report becomes the page's title
// (the player's test hook prints titles) and goes to the page server as a
// beacon where there is one.
inline QByteArray pageScript(const QString &row, const QString &web)
{
    return QStringLiteral(R"(<script>
var ROW = '%1', WEB = '%2';
function hex(s) {
  var h = '';
  s = unescape(encodeURIComponent(String(s)));
  for (var i = 0; i < s.length; ++i) h += ('0' + (s.charCodeAt(i) & 255).toString(16)).slice(-2);
  return h;
}
function send(tag, text) {
  document.title = tag + ' ' + hex(text || '');
  if (WEB) new Image().src = WEB + '/beacon/' + ROW + '/' + tag + '?' + hex(text || '');
}
function box(x, colour) {
  var d = document.createElement('div');
  d.style.cssText = 'position:absolute;top:10px;width:60px;height:40px;left:' + x + 'px;background:' + colour;
  document.body.appendChild(d);
}
</script>
)")
        .arg(row, web)
        .toUtf8();
}

inline QByteArray htmlPage(const QString &row, const QString &web, const QByteArray &body,
                           const QByteArray &background = "#ffffff")
{
    return "<!DOCTYPE html><html><head><meta charset='utf-8'></head>"
           "<body style='margin:0;font:12px monospace;color:#202020;background:" +
           background + "'>" + pageScript(row, web) + body + "</body></html>";
}

// The processes of the machine: each one's parent and command line.
struct ProcessTable {
    QHash<qint64, qint64> parents;
    QHash<qint64, QByteArray> lines;

    ProcessTable()
    {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // "pid (name) state ppid ...": the name may hold spaces.
            parents[pid] = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            lines[pid] = cmdline.readAll();
        }
    }
    // The threads of the process `pid` (the kernel names a thread's id
    // where one of them faults).
    static QList<qint64> threadsOf(qint64 pid)
    {
        QList<qint64> found;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            found << task.toLongLong();
        return found;
    }
    QList<qint64> below(qint64 root) const
    {
        QList<qint64> found;
        for (auto it = parents.constBegin(); it != parents.constEnd(); ++it) {
            qint64 up = it.value();
            while (up > 1 && up != root)
                up = parents.value(up, 0);
            if (up == root)
                found << it.key();
        }
        return found;
    }
    // The engine's page processes below `root`: those that the zygote of
    // page processes forked (they keep its command line), or that were
    // started as renderers.
    QList<qint64> pagesBelow(qint64 root) const
    {
        auto pageZygote = [this](qint64 pid) {
            const QByteArray &line = lines.value(pid);
            return line.contains("--type=zygote") && !line.contains("--no-zygote-sandbox");
        };
        QList<qint64> found;
        for (qint64 pid : below(root))
            if (lines.value(pid).contains("--type=renderer") || pageZygote(parents.value(pid)))
                found << pid;
        return found;
    }
};

// The kernel's lines of processes that died by a fault: of the processes
// or threads `pids`, or of any that ran the runtime's copy of the engine or
// its ICU (the machine's own are named by their versions). Where the log
// cannot be read, a line that says so.
inline QStringList faultDeaths(const QSet<qint64> &pids)
{
    QProcess dmesg;
    dmesg.start(QStringLiteral("dmesg"), {});
    if (!dmesg.waitForFinished(20000) || dmesg.exitCode() != 0)
        return {QStringLiteral("(the kernel's log cannot be read)")};
    const QRegularExpression death(QStringLiteral("\\[(\\d+)\\]:? (segfault|trap|general protection)"));
    static const QLatin1String runtimes[] = {QLatin1String("libQt6WebEngineCore.so.6["),
                                             QLatin1String("libicui18n.so.72["), QLatin1String("libicuuc.so.72[")};
    QStringList found;
    for (const QString &line : QString::fromUtf8(dmesg.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = death.match(line);
        if (!m.hasMatch())
            continue;
        bool runtime = false;
        for (const QLatin1String &library : runtimes)
            runtime = runtime || line.contains(library);
        if (pids.contains(m.captured(1).toLongLong()) || runtime)
            found << line;
    }
    return found;
}

// A PDF of one page, as a disc carries its manual.
inline void writePdf(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter pdf(path);
    QPainter painter(&pdf);
    painter.drawText(QPointF(100, 100), QStringLiteral("The manual"));
}

// A stand-in for the desktop's opener in `folder`/bin, which records its
// arguments, one a line, in `folder`/opener.log: put first on the
// player's PATH, nothing a page hands the desktop opens anything.
inline QString standInOpener(const QString &folder)
{
    const QString opener = QDir(folder).filePath(QStringLiteral("bin/xdg-open"));
    writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" +
                          QDir(folder).filePath(QStringLiteral("opener.log")).toUtf8() + "'\n");
    QFile::setPermissions(opener, QFile::permissions(opener) | QFile::ExeOwner);
    return QDir(folder).filePath(QStringLiteral("bin"));
}

// A browser of the disc's page: its name, its style ("File" or "Folder"),
// the stored path it shows and its place on the page.
struct DiscBrowser {
    QString name;
    QString style;
    QString files;
    QRect place;
};

// What the error output says of an engine's process that ended.
inline const QRegularExpression &processEnded()
{
    static const QRegularExpression ended(QStringLiteral("is not shown: the browser engine's process"));
    return ended;
}

// A disc of one page titled `caption` holding `browsers`, in `folder`/cd,
// played by the test build of the player with the shot hook until the
// test says its pages are done; the test is told each report as it comes.
// With `starterAndPacks` the shipped ones, the player has no hook: it
// plays until the test ends it.
class DiscRun {
public:
    DiscRun(const QString &folder, const QString &caption, QSize size, const QList<DiscBrowser> &browsers,
            const QString &starterAndPacks = packs())
        : m_folder(folder), m_cd(cdOf(folder)), m_packs(starterAndPacks)
    {
        registerObjectClasses();
        SampleProject project;
        project.header.Caption = caption;
        SamplePage &main =
            project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), caption, size.width(),
                            size.height());
        main.color = 0x00ffffff;
        for (const DiscBrowser &b : browsers) {
            auto *browser = new TMPHtml;
            browser->setObjectName(b.name);
            browser->SetStyle(b.style);
            browser->SetFiles(b.files);
            browser->setGeometry(b.place);
            m_places[b.name] = b.place;
            main.addObject(browser);
        }
        QString error;
        if (!project.write(m_cd, &error))
            ADD_FAILURE() << error.toStdString();
        layRuntime();
    }

    // A player still running when the test ends (a failure) is ended.
    ~DiscRun()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    DiscRun(const DiscRun &) = delete;
    DiscRun &operator=(const DiscRun &) = delete;

    // The CD root of a disc laid in `folder`.
    static QString cdOf(const QString &folder) { return QDir(folder).filePath(QStringLiteral("cd")); }
    const QString &cd() const { return m_cd; }

    // Plays with `cache` as the user's cache, which players of the same
    // build share, and `home` as the user's home when it is given.
    void start(const QString &cache, const QString &home = QString())
    {
        m_shot = QDir(m_folder).filePath(QStringLiteral("shot.png"));
        m_when = QDir(m_folder).filePath(QStringLiteral("pages-done"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : env.keys())
            if (name.startsWith(QStringLiteral("MENULOOM_")) || name == QStringLiteral("XDG_CACHE_HOME"))
                env.remove(name);
        if (!home.isEmpty()) {
            env.insert(QStringLiteral("HOME"), home);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
            env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MENULOOM_TEST_STARTER_NO_BOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
        env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), m_shot);
        env.insert(QStringLiteral("MENULOOM_TEST_SHOT_WHEN"), m_when);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        for (auto it = m_extra.constBegin(); it != m_extra.constEnd(); ++it)
            env.insert(it.key(), it.value());
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_cd);
        m_process.start(QDir(m_cd).filePath(QStringLiteral("autorun.exe")), {});
        m_clock.start();
    }
    // A variable of the player's environment beside those `start` sets.
    void setVariable(const QString &name, const QString &value) { m_extra[name] = value; }

    // Reads what came; true while the player runs. A player that runs for
    // more than `limitMs` is killed.
    bool poll(qint64 limitMs = 240000)
    {
        m_process.waitForFinished(50);
        const qsizetype from = m_out.lastIndexOf(QLatin1Char('\n')) + 1;
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        readTitleReports(m_out, from, &m_reports);
        if (m_process.state() == QProcess::NotRunning)
            return false;
        if (m_clock.elapsed() > limitMs) {
            m_process.kill();
            m_process.waitForFinished();
            m_killed = true;
        }
        return m_process.state() != QProcess::NotRunning;
    }

    bool said(const QString &row, const QString &tag) const
    {
        for (const QString &r : m_reports.value(row))
            if (r.startsWith(tag + QLatin1Char(' ')))
                return true;
        return false;
    }
    // Whether the row's page said `tag` with `text`.
    bool said(const QString &row, const QString &tag, const QString &text) const
    {
        return m_reports.value(row).contains(tag + QLatin1Char(' ') + QString::fromLatin1(text.toUtf8().toHex()));
    }
    // The text of the row's first report `tag`.
    QString report(const QString &row, const QString &tag) const
    {
        for (const QString &r : m_reports.value(row))
            if (r.startsWith(tag + QLatin1Char(' ')))
                return QString::fromUtf8(QByteArray::fromHex(r.section(QLatin1Char(' '), 1).toLatin1()));
        return {};
    }
    // Whether the row's browser showed a page titled `title` (a page of
    // the engine's own, such as a folder's listing, that reports nothing).
    bool titled(const QString &row, const QString &title) const
    {
        return m_out.contains(QStringLiteral("title: %1 %2\n").arg(row, title));
    }
    // The pages have done what the test waits for: the picture is taken.
    void takeShot()
    {
        if (!m_told)
            writeFile(m_when, "");
        m_told = true;
    }
    bool shotTold() const { return m_told; }
    qint64 elapsed() const { return m_clock.elapsed(); }

    QImage shot() const { return QImage(m_shot).convertToFormat(QImage::Format_RGB32); }
    QRect place(const QString &row) const { return m_places.value(row); }
    const QString &out() const { return m_out; }
    const QString &err() const { return m_err; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // The exit code, or -1 when it ended by a signal or had to be killed.
    int code() const
    {
        return m_killed || m_process.exitStatus() != QProcess::NormalExit ? -1 : m_process.exitCode();
    }
    // How the player ended, for a failure's message.
    std::string howItEnded() const
    {
        if (m_killed)
            return "killed by the test after its time";
        if (m_process.exitStatus() != QProcess::NormalExit)
            return "ended by a signal: " + m_err.right(4000).toStdString();
        return "exit code " + std::to_string(m_process.exitCode()) + ": " + m_err.right(4000).toStdString();
    }

private:
    // The starter as "autorun.exe" and the packs a page with a browser
    // needs, with their list, as saving lays them.
    void layRuntime()
    {
        QFile list(QDir(m_packs).filePath(QStringLiteral("packs.list")));
        if (!list.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "build the menuloom_runtime target";
            return;
        }
        const QString runtime = QDir(m_cd).filePath(QStringLiteral("AutoRunRuntime"));
        QDir().mkpath(runtime);
        QByteArray text;
        for (const QByteArray &line : list.readAll().split('\n')) {
            const bool part = line.startsWith("core ") || line.startsWith("web ");
            const bool digest = line.startsWith("sha256 core ") || line.startsWith("sha256 web ");
            if (line.startsWith("menuloom-packs") || line.startsWith("build") || part || digest)
                text += line + '\n';
            if (part) {
                const QString name = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
                if (!QFile::copy(QDir(m_packs).filePath(name), QDir(runtime).filePath(name)))
                    ADD_FAILURE() << "no pack " << name.toStdString();
            }
        }
        writeFile(QDir(runtime).filePath(QStringLiteral("packs.list")), text);
        const QString exe = QDir(m_cd).filePath(QStringLiteral("autorun.exe"));
        QFile::copy(QDir(m_packs).filePath(QStringLiteral("starter")), exe);
        QFile::setPermissions(exe, QFile::permissions(QDir(m_packs).filePath(QStringLiteral("starter"))));
    }

    QString m_folder, m_cd, m_packs, m_shot, m_when;
    QHash<QString, QRect> m_places;
    QHash<QString, QString> m_extra;
    QProcess m_process;
    QElapsedTimer m_clock;
    QString m_out, m_err;
    QHash<QString, QStringList> m_reports;
    bool m_told = false;
    bool m_killed = false;
};

} // namespace webdisc

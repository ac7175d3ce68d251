#pragma once
// The processes of a disc's player, as the tests that publish a disc with
// the test build's starter and packs see them: a disc's "autorun.exe" is
// the starter, which starts the player from the user's cache with the
// starter's path in MENULOOM_STARTED_AS.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

namespace discplayers {

// The starter and packs the test build lays beside its designer, made by
// the build ("AutoRunPacks" beside the test build's "Menuloom.exe").
inline QString testBuildPacks() { return QStringLiteral(MENULOOM_TEST_BUILD_DIR "/AutoRunPacks"); }

// Lays the test build's packs beside a designer copied into `folder`, as
// the build lays them beside its own: as a link to them.
inline bool givePacks(const QString &folder)
{
    return QFile::link(testBuildPacks(), QDir(folder).filePath(QStringLiteral("AutoRunPacks")));
}

// What a disc's starter needs to play on the offscreen platform: the
// runtime carries the X platform alone, and the offscreen one comes from
// this machine's Qt, the same as the runtime's; the runtime is unpacked
// into `cache`.
inline QMap<QString, QString> offscreenDiscVariables(const QString &cache)
{
    return {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
            {QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),
             QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")},
            {QStringLiteral("XDG_CACHE_HOME"), cache}};
}

// Lays the test build's starter as "autorun.exe" of the CD root `cd`, with
// the packs of `parts` ("core", "media", "web") and their list in
// "AutoRunRuntime", as saving lays them; false with `error` when it cannot.
inline bool layStarterAndPacks(const QString &cd, const QStringList &parts, QString *error)
{
    const QString packs = testBuildPacks();
    QFile list(QDir(packs).filePath(QStringLiteral("packs.list")));
    if (!list.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no packs.list beside the test build: build the menuloom_runtime target");
        return false;
    }
    const QString runtime = QDir(cd).filePath(QStringLiteral("AutoRunRuntime"));
    QDir().mkpath(runtime);
    QByteArray text;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const bool part = words.size() == 2 && parts.contains(QString::fromUtf8(words[0]));
        const bool digest = words.size() == 3 && words[0] == "sha256" && parts.contains(QString::fromUtf8(words[1]));
        if (line.startsWith("menuloom-packs") || line.startsWith("build") || part || digest)
            text += line + '\n';
        if (part && !QFile::copy(QDir(packs).filePath(QString::fromUtf8(words[1])),
                                 QDir(runtime).filePath(QString::fromUtf8(words[1])))) {
            *error = QStringLiteral("cannot copy the pack ") + QString::fromUtf8(words[1]);
            return false;
        }
    }
    QFile out(QDir(runtime).filePath(QStringLiteral("packs.list")));
    const QString exe = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    const QString starter = QDir(packs).filePath(QStringLiteral("starter"));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !QFile::copy(starter, exe) ||
        !QFile::setPermissions(exe, QFile::permissions(starter))) {
        *error = QStringLiteral("cannot lay the starter and its list in ") + cd;
        return false;
    }
    return true;
}

inline QString resolved(const QString &path)
{
    const QString whole = QFileInfo(path).canonicalFilePath();
    return whole.isEmpty() ? QDir::cleanPath(path) : whole;
}

// What a process says it was started through: MENULOOM_STARTED_AS of the
// environment it was started with.
inline QString startedAsOf(const QString &pid)
{
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &entry : f.readAll().split('\0'))
        if (entry.startsWith("MENULOOM_STARTED_AS="))
            return QFile::decodeName(entry.mid(20));
    return {};
}

// The players running that the starter `exe` (a CD root's "autorun.exe")
// started, or that any starter started when `exe` is empty: the processes
// whose environment names it. The starter itself is none of them.
inline QList<qint64> playersOf(const QString &exe)
{
    QList<qint64> pids;
    const QString wanted = exe.isEmpty() ? QString() : resolved(exe);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString startedAs = startedAsOf(entry);
        if (!startedAs.isEmpty() && (wanted.isEmpty() || resolved(startedAs) == wanted))
            pids << pid;
    }
    return pids;
}

// Ends the players of `exe` and a starter of it that still runs.
inline void endPlayersOf(const QString &exe)
{
    QList<qint64> pids = playersOf(exe);
    const QString wanted = resolved(exe);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget();
        if (target.endsWith(QLatin1String(" (deleted)")))
            target.chop(10);
        if (!target.isEmpty() && target == wanted)
            pids << entry.toLongLong();
    }
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGTERM);
}

} // namespace discplayers

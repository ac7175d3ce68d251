#include "platform/RuntimeParts.h"

#include "RuntimeCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The variables the starter sets for the player alone.
constexpr const char *kStarterVariables[] = {"MENULOOM_STARTED_AS", "MENULOOM_RUNTIME", "MENULOOM_RUNTIME_PACKS"};

struct Saved {
    std::mutex lock;
    // Each variable set for the runtime, with the value it had before
    // (none when it was unset).
    std::map<std::string, std::optional<QByteArray>> before;
};

Saved &saved()
{
    static Saved s;
    return s;
}

struct PartState {
    std::mutex lock;
    std::optional<std::pair<bool, QString>> answer;
};

PartState &stateOf(RuntimePart part)
{
    static PartState media, web;
    return part == RuntimePart::Media ? media : web;
}

std::pair<bool, QString> makePart(RuntimePart part)
{
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty())
        return {true, {}};
    const char *name = part == RuntimePart::Media ? "media" : "web";
    const QString packs = qEnvironmentVariable("MENULOOM_RUNTIME_PACKS");
    const QByteArray list = QFile::encodeName(QDir(packs).filePath(QStringLiteral("packs.list")));
    mlrc_packs named;
    char why[MLRC_WHY_SIZE] = {};
    if (packs.isEmpty() || !mlrc_read_packs_list(list.constData(), &named, why, sizeof why))
        return {false, packs.isEmpty() ? QStringLiteral("the disc's packs are not named")
                                       : QString::fromLocal8Bit(why)};
    const char *pack = mlrc_pack_of(&named, name);
    if (!pack)
        return {false, part == RuntimePart::Media ? QStringLiteral("the disc carries no media part of the player")
                                                  : QStringLiteral("the disc carries no web part of the player")};
    const QByteArray packPath = QFile::encodeName(QDir(packs).filePath(QString::fromLatin1(pack)));
    if (!mlrc_ensure_part(QFile::encodeName(runtime).constData(), name, packPath.constData(), why, sizeof why))
        return {false, QString::fromLocal8Bit(why)};
    // Qt looks for the part's plugins from now on.
    const QString plugins = QDir(runtime).filePath(QString::fromLatin1(name) + QStringLiteral("/plugins"));
    if (QFileInfo(plugins).isDir())
        QCoreApplication::addLibraryPath(plugins);
    return {true, {}};
}

} // namespace

bool prepareRuntimePart(RuntimePart part, QString *why)
{
    PartState &state = stateOf(part);
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.answer)
        state.answer = makePart(part);
    if (!state.answer->first && why)
        *why = state.answer->second;
    return state.answer->first;
}

QString runtimeFolder()
{
    const QString folder = qEnvironmentVariable("MENULOOM_RUNTIME");
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

QString startedAsProgram()
{
    const QString starter = qEnvironmentVariable("MENULOOM_STARTED_AS");
    if (QDir::isAbsolutePath(starter))
        return starter;
    return QStringLiteral("/proc/self/exe");
}

void setRuntimeVariable(const char *name, const QByteArray &value)
{
    Saved &s = saved();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.before.count(name))
        s.before[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    qputenv(name, value);
}

QProcessEnvironment machineEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Saved &s = saved();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto &[name, value] : s.before) {
        const QString key = QString::fromLatin1(name.c_str());
        if (value)
            env.insert(key, QString::fromLocal8Bit(*value));
        else
            env.remove(key);
    }
    for (const char *name : kStarterVariables)
        env.remove(QString::fromLatin1(name));
    return env;
}

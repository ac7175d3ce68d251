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

#include <dlfcn.h>
#include <unistd.h>

#include <unicode/udata.h>
#include <unicode/uvernum.h>

namespace {

// The variables the starter sets for the player alone.
constexpr const char *kStarterVariables[] = {"MENULOOM_STARTED_AS", "MENULOOM_RUNTIME", "MENULOOM_RUNTIME_PACKS",
                                             "MENULOOM_STARTER_FD"};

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

// The core's copy of ICU's data is trimmed to what the player itself
// reads, but the web engine runs partly in the player's own process (its
// network side makes a folder's listing, names a download, formats dates,
// sorts, breaks text), through the ICU the player already runs on. The web
// part carries ICU's whole data, as a library of its own (which the
// engine's helper program loads in place of the core's): its data is
// given to the player's ICU as one more package of common data, which ICU
// reads whatever the trimmed copy lacks from. Done before the engine is
// loaded, so that nothing of the engine ever looks in the trimmed copy
// alone.
std::pair<bool, QString> useWholeIcuData(const QString &webPart)
{
    const QString library = QDir(webPart).filePath(QStringLiteral("icu/libicudata.so.") +
                                                   QString::fromLatin1(U_ICU_VERSION_SHORT));
    if (!QFileInfo::exists(library))
        return {false, QStringLiteral("the web part of the runtime lacks ICU's data (%1)").arg(library)};
    // Its own copy, whose symbols stay its own: the core's library of the
    // same name is the one the program links.
    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    const void *data = handle ? dlsym(handle, "icudt" U_ICU_VERSION_SHORT "_dat") : nullptr;
    if (!data)
        return {false, QStringLiteral("ICU's data of the web part cannot be read (%1)")
                           .arg(QString::fromLocal8Bit(handle ? "no data in it" : dlerror()))};
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(data, &status);
    if (U_FAILURE(status))
        return {false, QStringLiteral("ICU does not take the data of the web part (%1)")
                           .arg(QString::fromLatin1(u_errorName(status)))};
    return {true, {}};
}

std::pair<bool, QString> makePart(RuntimePart part)
{
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty())
        return {true, {}};
    const char *name = part == RuntimePart::Media ? "media" : "web";
    const QString packs = qEnvironmentVariable("MENULOOM_RUNTIME_PACKS");
    if (!QDir::isAbsolutePath(packs))
        return {false, QStringLiteral("the disc's packs are not named")};
    // The packs are found on the disc as the starter found them: beneath
    // the disc's folder, by no link that leads out of it.
    const QFileInfo folder(QDir::cleanPath(packs));
    char why[MLRC_WHY_SIZE] = {};
    const int disc = mlrc_open_disc(QFile::encodeName(folder.path()).constData(), why, sizeof why);
    if (disc < 0)
        return {false, QString::fromLocal8Bit(why)};
    const QByteArray relative = QFile::encodeName(folder.fileName());
    mlrc_packs list;
    int refused = 0;
    std::pair<bool, QString> answer{true, {}};
    if (!mlrc_read_list_on_disc(disc, relative.constData(), &list, &refused, why, sizeof why)) {
        answer = {false, refused ? QStringLiteral("the disc is damaged (%1)").arg(QString::fromLocal8Bit(why))
                                 : QString::fromLocal8Bit(why)};
    } else if (!mlrc_pack_of(&list, name)) {
        answer = {false, part == RuntimePart::Media ? QStringLiteral("the disc carries no media part of the player")
                                                    : QStringLiteral("the disc carries no web part of the player")};
    } else {
        const QByteArray build = QFile::encodeName(runtime);
        const mlrc_part_request request{build.constData(), name, disc, relative.constData(), &list};
        const int made = mlrc_make_part(&request, MLRC_QUICK, why, sizeof why);
        if (made == MLRC_DISC_REFUSED)
            answer = {false, QStringLiteral("the disc is damaged (%1)").arg(QString::fromLocal8Bit(why))};
        else if (made != MLRC_READY)
            answer = {false, QString::fromLocal8Bit(why)};
    }
    ::close(disc);
    if (!answer.first)
        return answer;
    if (part == RuntimePart::Web) {
        answer = useWholeIcuData(QDir(runtime).filePath(QStringLiteral("web")));
        if (!answer.first)
            return answer;
    }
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

#pragma once
// A program started on the X server as a user starts it the first time.
#include <QProcessEnvironment>
#include <QString>

// The environment of that start: `home` as the home, with no caches,
// settings or data of an earlier run; `runtime` as the user's runtime
// folder, where no sound server is; the X platform; and none of the test
// build's hooks, so that the program shows its own boxes.
inline QProcessEnvironment firstStartEnvironment(const QString &home, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("MENULOOM_TEST_HOOK"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

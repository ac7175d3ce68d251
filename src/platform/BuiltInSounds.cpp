#include "platform/BuiltInSounds.h"

#include "platform/Seams.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function of the global namespace, so it cannot
// be used inside a namespace.
static void registerSoundResources()
{
    Q_INIT_RESOURCE(sounds);
}

void initBuiltInSounds()
{
    static const bool registered = (registerSoundResources(), true);
    Q_UNUSED(registered);
}

bool playObjectSound(const QString &soundName)
{
    if (soundName.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return false;
    initBuiltInSounds();
    return seams::sound().playBuiltIn(soundName);
}

QStringList builtInSoundNames()
{
    QStringList names{QStringLiteral("None")};
    for (int i = 1; i <= kBuiltInSoundCount; ++i)
        names << QStringLiteral("Sound%1").arg(i);
    return names;
}

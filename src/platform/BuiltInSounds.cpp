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
    if (seams::sound().playBuiltIn(soundName))
        return true;
    // A name that is no built-in clip gives the desktop's default sound, as
    // asking the system for a sound it does not have does.
    if (!soundName.isEmpty())
        seams::sound().beep();
    return false;
}

QStringList builtInSoundNames()
{
    QStringList names{QStringLiteral("None")};
    for (int i = 1; i <= kBuiltInSoundCount; ++i)
        names << QStringLiteral("Sound%1").arg(i);
    return names;
}

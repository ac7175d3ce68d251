/*
 * Hands out the one loader in use through a pointer it does not own: the installed one or, after
 * null, a static fallback whose two load methods just return false.
 */
#include "player/PlayerProjectLoader.h"

bool PlayerProjectLoader::LoadPlayerProjectFolder(TAutoRunForm &, const QString &, const QString &)
{
    return false;
}

bool PlayerProjectLoader::LoadPlayerProjectExecutable(TAutoRunForm &, const QString &,
                                                      const QString &)
{
    return false;
}

namespace {
PlayerProjectLoader *g_loader = nullptr;
}

PlayerProjectLoader &playerLoader()
{
    if (!g_loader) {
        static PlayerProjectLoader none;
        g_loader = &none;
    }
    return *g_loader;
}

void setPlayerLoader(PlayerProjectLoader *loader)
{
    g_loader = loader;
}

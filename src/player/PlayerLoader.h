#pragma once
// How the start-up has the player's project read. The loaders fill the
// application state and the main page window; until they exist the
// default loader reads nothing.
#include <QString>

class TAutoRunForm;

class PlayerProjectLoader {
public:
    virtual ~PlayerProjectLoader() = default;
    // `path` is the file to read, `folder` the running folder.
    virtual bool LoadPlayerProjectFolder(TAutoRunForm &mainWindow, const QString &path,
                                         const QString &folder);
    virtual bool LoadPlayerProjectExecutable(TAutoRunForm &mainWindow, const QString &path,
                                             const QString &folder);
};

PlayerProjectLoader &playerLoader();
void setPlayerLoader(PlayerProjectLoader *loader);

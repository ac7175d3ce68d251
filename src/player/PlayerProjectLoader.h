#pragma once
// How the start-up has the player's project read. The loaders fill the
// application state and the main page window; the default loader reads
// nothing, the player installs its project loader (PlayerProject.h).
#include <QString>

class TAutoRunForm;

class PlayerProjectLoader {
public:
    virtual ~PlayerProjectLoader() = default;
    // `path` is the file to read, `folder` the running folder. False when
    // the project could not be read; the loader has then told the user and
    // left the main window as it was.
    virtual bool LoadPlayerProjectFolder(TAutoRunForm &mainWindow, const QString &path,
                                         const QString &folder);
    virtual bool LoadPlayerProjectExecutable(TAutoRunForm &mainWindow, const QString &path,
                                             const QString &folder);
};

PlayerProjectLoader &playerLoader();
void setPlayerLoader(PlayerProjectLoader *loader);

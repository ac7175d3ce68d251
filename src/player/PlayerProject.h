#pragma once
// The player's project: read once at start-up from the folder "AutoRunSrc"
// beside the player or from the player's own packed data, with only the
// main page built at once. Its keys go onto the main window and its objects
// are made before the window is first shown; every other page stays a page
// record and a pending page holding its object file compressed, until the
// player first opens it.
//
// What the main page needs is checked before anything changes: the
// project file, the header, the files the pages name and the main page's
// objects. A project that does not read shows one error box (caption
// "Error"), after which the player ends. Every other page's objects are
// read when that page is first opened: a page that does not read is told
// in its box then, each time it is asked for, and the menu goes on.
//
// Reading large page files can take longer than the whole start: the files
// of the other pages that hold many bytes are read on a worker, from a
// tenth of a second after loading (beside the main window's first drawing
// it would slow that), and the first page opened waits for that read.
#include "player/PageSequence.h"
#include "player/PlayerProjectLoader.h"
#include "storage/ProjectFile.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

struct mt_AutoList;

class PlayerProject : public PlayerProjectLoader, public PlayerPages {
public:
    PlayerProject();
    ~PlayerProject() override;

    // `path` is "autorun.bin" of the project folder; page object files are
    // looked up in "AutoRunSrc" of `folder`, each path component matched
    // without regard to case. A missing file reads nothing (true).
    bool LoadPlayerProjectFolder(TAutoRunForm &mainWindow, const QString &path,
                                 const QString &folder) override;
    // `path` is the single executable to read (the player passes its own
    // running file). A file without packed data reads nothing (true).
    bool LoadPlayerProjectExecutable(TAutoRunForm &mainWindow, const QString &path,
                                     const QString &folder) override;

    // Builds the window of the page with exactly this PageName and TabName
    // when it has none: from its pending page the first time, from the
    // same stored objects again when its window was destroyed meanwhile
    // (a released splash, agreement or security page). The record's
    // PageForm is the window afterwards. Null when no such page exists or
    // its objects do not read (one error box).
    TAutoRunForm *OpenPlayerPage(const QString &pageName, const QString &tabName);
    // The same for the page whose PageName is exactly `pageName`.
    TAutoRunForm *OpenPlayerPage(const QString &pageName) override;

    // Stored bytes of another page's file from which it is read on the
    // worker; for tests.
    static void setBackgroundReadBytes(qint64 bytes);

    // The error of the last load or page build that failed.
    const ProjectError &lastError() const { return m_error; }

    // Waits for a read still running and drops what it read; at the
    // program's end, before anything it reads goes away.
    void endReads();
    // Deletes the page windows this loader built (not the main window).
    void releasePages();
    // Forgets every page read (built windows are deleted); for tests.
    void reset();

private:
    struct Loaded;
    bool load(TAutoRunForm &mainWindow, Loaded &loaded);
    bool fail(const ProjectError &error);
    // One box for the objects of a page whose pictures cannot be shown.
    void tellPictureErrors(const std::vector<ProjectError> &errors);
    TAutoRunForm *build(A_CForm &record, const mt_AutoList &pending);

    // Hands the files the worker read to their pending pages, once it has
    // ended.
    void finishReads();

    struct BackgroundRead;
    std::unique_ptr<BackgroundRead> m_read;
    ReaderPolicy m_policy = ReaderPolicy::playerFolder();
    ProjectError m_error;
    // Pages taken out of the pending list when first built, kept so that a
    // destroyed window can be built again.
    std::vector<mt_AutoList> m_built;
    // Why the pages that did not read were refused, by TabName.
    std::map<QString, ProjectError> m_refused;
    QList<QPointer<TAutoRunForm>> m_windows;
};

// The player's one project loader.
PlayerProject &playerProject();

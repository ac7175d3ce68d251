#pragma once
// The player's project: read once at start-up from the folder "AutoRunSrc"
// beside the player or from the player's own packed data, with only the
// main page built at once. Its keys go onto the main window and its objects
// are made before the window is first shown; every other page stays a page
// record and a pending page holding its object file compressed, until the
// player first opens it.
//
// A whole project is checked before anything changes: the project file,
// the header, every page's object file and the main page's objects. A
// project that does not read shows one error box (caption "Error") and
// leaves the main window bare.
//
// Checking large page files means inflating all of them, which can take
// longer than the whole start. When the pages other than the main page
// hold many bytes and the main page's first showing draws nothing but the
// page itself (no special pages, fade-in, shadow, playing or live
// objects), those files are checked on a worker once the main window has
// been drawn for the first time (or a tenth of a second after the start of
// the check, should the drawing take longer), so that the check does not
// slow that drawing: the window's first showing goes on (start action,
// timers, the user's input) only once the check has ended. A check that fails
// then shows its box and hands the main window to the refusal handler,
// which puts a bare one in its place.
#include "player/PageSequence.h"
#include "player/PlayerProjectLoader.h"
#include "storage/ProjectFile.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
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

    bool checksPending() const override;
    bool finishChecks() override;
    // Called with the main window when a check that ended after the window
    // was made refused the project; the project is forgotten by then.
    void setRefusedAfterShowing(std::function<void(TAutoRunForm &mainWindow)> handler);
    // Stored bytes of the other pages from which their check runs beside
    // the first drawing; for tests.
    static void setBackgroundCheckBytes(qint64 bytes);

    // The error of the last load or page build that failed.
    const ProjectError &lastError() const { return m_error; }

    // Waits for a check still running and drops what it found; at the
    // program's end, before anything it reads goes away.
    void endChecks();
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

    // Forgets the project read: pages, names, header and title.
    void forgetProject();
    // True when the main page's first showing draws only the page.
    static bool firstShowingOnlyDraws(const Loaded &loaded);

    struct BackgroundCheck;
    std::unique_ptr<BackgroundCheck> m_check;
    std::function<void(TAutoRunForm &)> m_refused;
    QPointer<TAutoRunForm> m_mainWindow;
    ReaderPolicy m_policy = ReaderPolicy::playerFolder();
    ProjectError m_error;
    // Pages taken out of the pending list when first built, kept so that a
    // destroyed window can be built again.
    std::vector<mt_AutoList> m_built;
    QList<QPointer<TAutoRunForm>> m_windows;
};

// The player's one project loader.
PlayerProject &playerProject();

#include "player/PlayerProject.h"

#include "storage/PageKinds.h"
#include "objects/CustomHint.h"
#include "objects/HintManager.h"
#include "objects/ProjectReader.h"
#include "platform/ApplicationTitle.h"
#include "platform/Seams.h"
#include "player/AutoRunForm.h"
#include "player/Navigator.h"
#include "storage/SingleExecutable.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <future>
#include <optional>
#include <tuple>
#include <utility>

namespace {

const QString ErrorCaption = QStringLiteral("Error");

// From this many stored bytes of pages other than the main page their
// check may run beside the main window's first drawing; below it the
// check costs a few milliseconds at most and runs before anything is shown.
qint64 g_backgroundCheckBytes = qint64(1) << 20;

// The top-level blocks of a page's stored (compressed) object file; no
// bytes give no blocks. The player needs the lines of hand-made blocks
// only. Without `blocks` the file is only checked, and nothing of it kept.
bool objectBlocks(const QByteArray &stored, const QString &fileName, std::vector<ObjectBlock> *blocks,
                  ProjectError *error)
{
    return readStoredObjectFile(stored, fileName, blocks, error, ObjectFileReading{false, true});
}

// The keys that act on the main window, in block order, while the page's
// TabName read so far is "MainPage" (keys before the TabName line act on
// the record only).
void applyMainWindowKeys(TAutoRunForm &window, const ParsedPage &parsed)
{
    ParsedPage acting = parsed;
    acting.keys.clear();
    bool onMain = false;
    for (const PageKeyLine &k : parsed.keys) {
        if (k.key == "TabName")
            onMain = decode1252(k.value) == pagetab::MainPage;
        else if (onMain)
            acting.keys.push_back(k);
    }
    // Caption, size, colour and transparent colour as every page window
    // takes them; then border and hint.
    applyWindowKeys(window, acting);
    const A_CForm &record = parsed.values.record;
    for (const PageKeyLine &k : acting.keys) {
        if (k.key == "BorderStyle")
            window.SetBorderStyle(record.BorderStyle);
        else if (k.key == "CursorHint")
            window.setToolTip(record.CursorHint);
        else if (k.key == "CursorShowHint")
            setShowHint(&window, record.CursorShowHint);
    }
}

// A new page window's own settings from its record and pending page.
void setUpPageWindow(TAutoRunForm &window, A_CForm &record, const mt_AutoList &pending)
{
    record.PageForm = &window;
    window.setObjectName(record.TabName);
    window.setPageCaption(pending.Caption);
    window.setPageTransparentColor(record.TransparentColor);
    window.setPageTransparentColorValue(record.TransparentColorValue);
    window.setPageColor(record.BackColor);
    window.SetPageHint(record.CursorHint, record.CursorShowHint);
    window.SetBorderStyle(record.BorderStyle);
    window.setPageWidth(pending.Width);
    window.setPageHeight(pending.Height);
}

bool matches(const QString &pageName, const QString &tabName, const QString &wantedPage, const QString &wantedTab)
{
    return pageName == wantedPage && tabName == wantedTab;
}

} // namespace

// A project read and checked, nothing applied yet.
struct PlayerProject::Loaded {
    ParsedProject project;
    ProjectHeader header;
    bool hasHeader = false;
    // Per page, in block order: its object file as stored (compressed).
    std::vector<QByteArray> objectData;
    // Per page: the path of its object file when that is large and left to
    // be read by the check; empty when the file was read (or there is none).
    std::vector<QString> laterFiles;
    // The objects of the main page(s), made and waiting to be placed.
    std::vector<std::optional<PreparedObjects>> mainObjects;
};

// The check of the pages other than the main page, running on a worker:
// the pages in page order, ending with the first that does not read.
struct PlayerProject::BackgroundCheck {
    struct Refusal {
        size_t page = 0;
        ProjectError error;
    };
    struct Job {
        size_t page = 0;
        QString tab;
        QByteArray stored;
        QString path; // read first, when not empty
    };
    struct Result {
        std::optional<Refusal> refusal;
        // The files read, by page.
        std::vector<std::pair<size_t, QByteArray>> read;
    };
    std::future<Result> result;
    // Set when the result is wanted: the worker waits for it, or this long.
    static constexpr std::chrono::milliseconds WaitForFirstDrawing{100};
    std::promise<void> go;
    bool begun = false;
    void begin()
    {
        if (!std::exchange(begun, true))
            go.set_value();
    }
    // Where the pages of the files read are pending, by page.
    std::vector<std::pair<size_t, size_t>> pendingOf;

    static Result run(const std::vector<Job> &jobs)
    {
        Result r;
        for (const Job &job : jobs) {
            QByteArray stored = job.stored;
            QString reason;
            ProjectError e;
            if (!job.path.isEmpty()) {
                if (!readWholeFile(job.path, &stored, &reason)) {
                    r.refusal = Refusal{job.page, ProjectError{job.tab, 0, reason}};
                    break;
                }
                r.read.emplace_back(job.page, stored);
            }
            if (!objectBlocks(stored, job.tab, nullptr, &e)) {
                r.refusal = Refusal{job.page, e};
                break;
            }
        }
        return r;
    }
};

PlayerProject::PlayerProject() = default;

// The windows are not deleted here: this may run after the application
// has gone; the start-up releases them while it still exists.
PlayerProject::~PlayerProject() = default;

void PlayerProject::tellPictureErrors(const std::vector<ProjectError> &errors)
{
    if (errors.empty())
        return;
    seams::messageBoxes().show(pictureErrorText(errors), ErrorCaption, seams::Icon::Error, seams::Buttons::Ok);
}

bool PlayerProject::fail(const ProjectError &error)
{
    m_error = error;
    seams::messageBoxes().show(error.message(), ErrorCaption, seams::Icon::Error, seams::Buttons::Ok);
    return false;
}

bool PlayerProject::LoadPlayerProjectFolder(TAutoRunForm &mainWindow, const QString &path, const QString &folder)
{
    // The project folder and its files must really lie where they seem to:
    // a link out of the disc's folder is refused.
    const QString source = QFileInfo(path).path();
    if (!staysInside(folder, source))
        return fail(ProjectError{QFileInfo(source).fileName(), 0, leavesFolderReason()});
    if (!staysInside(source, path))
        return fail(ProjectError{projectFileName(), 0, leavesFolderReason()});
    if (!QFileInfo(path).isFile())
        return true;
    m_policy = ReaderPolicy::playerFolder();
    Loaded loaded;
    ProjectError error;
    QByteArray compressed;
    QString reason;
    if (!readWholeFile(path, &compressed, &reason))
        return fail(ProjectError{projectFileName(), 0, reason});
    if (!readProjectFile(compressed, m_policy, &loaded.project, &error))
        return fail(error);
    for (const ParsedPage &page : loaded.project.pages) {
        QByteArray data;
        const QString tab = page.values.record.TabName;
        if (!isPageFileName(tab))
            return fail(ProjectError{projectFileName(), tabNameLine(page), notPageFileNameReason(tab)});
        const QString file = resolveStoredByName(source, tab);
        if (!staysInside(source, file))
            return fail(ProjectError{tab, 0, leavesFolderReason()});
        const QFileInfo info(file);
        if (info.exists() && !info.isFile())
            return fail(ProjectError{tab, 0, notAFileReason(info)});
        QString later;
        // A large file of another page is read by its check, on a worker.
        if (info.isFile() && tab != pagetab::MainPage && info.size() >= g_backgroundCheckBytes)
            later = file;
        else if (info.isFile() && !readWholeFile(file, &data, &reason))
            return fail(ProjectError{tab, 0, reason});
        loaded.objectData.push_back(data);
        loaded.laterFiles.push_back(later);
    }
    return load(mainWindow, loaded);
}

bool PlayerProject::LoadPlayerProjectExecutable(TAutoRunForm &mainWindow, const QString &path, const QString &folder)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return true;
    // A player without packed data is the usual case, not an error.
    if (!HasPackTrailer(file))
        return true;
    // The packed data read is the running program's own: a player that is
    // a link to a program elsewhere would read a project from outside.
    if (!folder.isEmpty() && !staysInside(folder, path))
        return fail(ProjectError{QFileInfo(path).isSymLink() ? QFileInfo(QFileInfo(path).symLinkTarget()).fileName()
                                                            : QFileInfo(path).fileName(),
                                 0, leavesFolderReason()});
    m_policy = ReaderPolicy::playerExecutable();
    AppState &state = appState();
    state.PackedFiles.clear();
    QList<QByteArray> lines;
    std::vector<TFileinfo> packed;
    QString reason;
    // The packed files are read where they lie, only those that a page
    // names; nothing else of the packed data is read or kept.
    auto failExtract = [&](const QString &why) {
        // The player reads itself through a link such as /proc/self/exe:
        // the error names the file the link points at.
        const QFileInfo info(path);
        const QString shown = info.isSymLink() ? QFileInfo(info.symLinkTarget()).fileName() : info.fileName();
        return fail(ProjectError{shown, 0, why});
    };
    if (!OpenPackedProject(file, lines, packed, &reason))
        return failExtract(reason);
    Loaded loaded;
    ProjectError error;
    if (!parseProjectText(joinLines(lines), m_policy, &loaded.project, &error))
        return fail(error);
    // Each page takes the packed file named exactly like its TabName out of
    // the packed files; the list is walked from its end, so of two such
    // files the first in the index is the one kept.
    for (const ParsedPage &page : loaded.project.pages) {
        const QString tab = page.values.record.TabName;
        std::optional<TFileinfo> taken;
        for (size_t i = packed.size(); i-- > 0;) {
            if (decode1252(packed[i].FileName) == tab) {
                taken = packed[i];
                packed.erase(packed.begin() + qsizetype(i));
            }
        }
        QByteArray data;
        if (taken && !ReadPackedEntry(file, *taken, &data, &reason))
            return failExtract(reason);
        loaded.objectData.push_back(data);
    }
    return load(mainWindow, loaded);
}

bool PlayerProject::load(TAutoRunForm &mainWindow, Loaded &loaded)
{
    // Everything is checked first: the main page, the header, every page's
    // objects, and the main page's objects made.
    ProjectError error;
    if (!checkMainPage(loaded.project, m_policy, &error) ||
        !readProjectHeader(loaded.project, &loaded.header, &loaded.hasHeader, &error))
        return fail(error);
    const size_t count = loaded.project.pages.size();
    auto tabOf = [&](size_t i) { return loaded.project.pages[i].values.record.TabName; };

    // The other pages' files are checked on a worker when they are large,
    // while the main page is read here; a file not read yet is read there.
    loaded.laterFiles.resize(count);
    std::vector<BackgroundCheck::Job> jobs;
    qint64 otherBytes = 0;
    bool readThere = false;
    for (size_t i = 0; i < count; ++i) {
        if (tabOf(i) == pagetab::MainPage)
            continue;
        if (const QString &later = loaded.laterFiles[i]; !later.isEmpty()) {
            jobs.push_back({i, tabOf(i), QByteArray(), later});
            readThere = true;
        } else if (!loaded.objectData[i].isEmpty()) {
            jobs.push_back({i, tabOf(i), loaded.objectData[i], QString()});
            otherBytes += loaded.objectData[i].size();
        }
    }
    std::unique_ptr<BackgroundCheck> check;
    if (readThere || otherBytes >= g_backgroundCheckBytes) {
        check = std::make_unique<BackgroundCheck>();
        check->result = std::async(std::launch::async, [jobs = std::move(jobs), go = check->go.get_future()] {
            // The main window is first drawn alone: a worker reading and
            // inflating beside it takes the processors and the memory its
            // drawing needs. The check begins once that drawing is done
            // (its result is then asked for), or after a while.
            go.wait_for(BackgroundCheck::WaitForFirstDrawing);
            return BackgroundCheck::run(jobs);
        });
    }
    // The worker's refusal, once it has ended; the files it read go to
    // their pages.
    auto awaitCheck = [&check, &loaded]() -> std::optional<BackgroundCheck::Refusal> {
        if (!check)
            return std::nullopt;
        check->begin();
        BackgroundCheck::Result r = check->result.get();
        check.reset();
        for (auto &[page, bytes] : r.read)
            loaded.objectData[page] = std::move(bytes);
        return r.refusal;
    };

    for (size_t i = 0; i < count; ++i) {
        const QString tab = tabOf(i);
        // The main page is read whole and its objects made; any other page
        // is only checked now and read when it is first opened.
        std::optional<PreparedObjects> prepared;
        if (tab == pagetab::MainPage) {
            std::vector<ObjectBlock> blocks;
            prepared.emplace();
            bool read = objectBlocks(loaded.objectData[i], tab, &blocks, &error);
            // The main page is never built again from its stored file: it
            // goes before its pictures are decoded, which would otherwise
            // hold it beside them.
            loaded.objectData[i] = QByteArray();
            read = read && prepareObjects(blocks, tab, &*prepared, &error);
            if (!read) {
                // The first page in page order that does not read is told.
                const std::optional<BackgroundCheck::Refusal> earlier = awaitCheck();
                return fail(earlier && earlier->page < i ? earlier->error : error);
            }
        } else if (!check && !objectBlocks(loaded.objectData[i], tab, nullptr, &error)) {
            return fail(error);
        }
        loaded.mainObjects.push_back(std::move(prepared));
    }
    // Only a first showing that draws nothing but the page goes on before
    // the check has ended; otherwise it is waited for here.
    if (check && !firstShowingOnlyDraws(loaded))
        if (const std::optional<BackgroundCheck::Refusal> refusal = awaitCheck())
            return fail(refusal->error);

    AppState &state = appState();
    if (loaded.hasHeader) {
        state.ProjectOptions = loaded.header;
        setApplicationTitle(loaded.header.Caption);
        if (loaded.header.Enabled) {
            auto *hint = new TCustomhint(&mainWindow);
            hint->AssignHeader(state.ProjectOptions);
            hint->Loaded();
        }
    }

    const size_t firstPending = state.PendingPages.size();
    for (size_t i = 0; i < loaded.project.pages.size(); ++i) {
        const ParsedPage &parsed = loaded.project.pages[i];
        auto record = std::make_unique<A_CForm>(parsed.values.record);
        mt_AutoList pending;
        pending.PageLines = parsed.lines;
        pending.ObjectData = loaded.objectData[i];
        pending.PageName = record->PageName;
        pending.TabName = record->TabName;
        pending.Caption = parsed.values.Caption;
        pending.Width = parsed.values.Width;
        pending.Height = parsed.values.Height;
        if (isSubPageTab(record->TabName))
            state.SubPageNames << record->PageName;
        if (record->TabName == pagetab::MainPage) {
            record->PageForm = &mainWindow;
            applyMainWindowKeys(mainWindow, parsed);
        }
        state.PageList.push_back(std::move(record));
        state.PendingPages.push_back(std::move(pending));
    }

    // The main page is built now, its pending pages walked from the last.
    std::vector<ProjectError> pictureErrors;
    for (size_t i = loaded.project.pages.size(); i-- > 0;) {
        if (!loaded.mainObjects[i])
            continue;
        pictureErrors.insert(pictureErrors.end(), loaded.mainObjects[i]->pictureErrors.begin(),
                             loaded.mainObjects[i]->pictureErrors.end());
        placeObjects(mainWindow, *loaded.mainObjects[i], m_policy);
        state.PendingPages.erase(state.PendingPages.begin() + qsizetype(firstPending + i));
    }
    if (check) {
        // The pages not built stay pending in page order.
        size_t at = firstPending;
        for (size_t i = 0; i < count; ++i)
            if (!loaded.mainObjects[i])
                check->pendingOf.emplace_back(i, at++);
    }
    m_mainWindow = &mainWindow;
    m_check = std::move(check);
    tellPictureErrors(pictureErrors);
    return true;
}

bool PlayerProject::firstShowingOnlyDraws(const Loaded &loaded)
{
    const std::vector<ParsedPage> &pages = loaded.project.pages;
    std::optional<size_t> main;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].values.record.TabName == pagetab::MainPage) {
            if (main)
                return false;
            main = i;
        }
    if (!main || !loaded.mainObjects[*main])
        return false;
    const A_CForm &record = pages[*main].values.record;
    if (record.FadeIn || record.Shadow)
        return false;
    PageRecords records;
    for (const ParsedPage &page : pages)
        records.push_back(std::make_unique<A_CForm>(page.values.record));
    if (!nav::specialPageSequence(records, record).empty())
        return false;
    for (const PreparedObjects::Item &item : loaded.mainObjects[*main]->items) {
        // Live browsers and Flash movies go their own way once placed;
        // clips, media players and slide shows start at the showing.
        if (item.kind == BlockKind::Flash || item.kind == BlockKind::Browser)
            return false;
        if (item.object)
            if (const PageObjectHooks *hooks = pageObjectHooksOf(*item.object); hooks && hooks->prepare)
                return false;
    }
    return true;
}

bool PlayerProject::checksPending() const
{
    return m_check != nullptr;
}

bool PlayerProject::finishChecks()
{
    if (!m_check)
        return true;
    m_check->begin();
    BackgroundCheck::Result result = m_check->result.get();
    const std::vector<std::pair<size_t, size_t>> pendingOf = m_check->pendingOf;
    m_check.reset();
    if (!result.refusal) {
        std::vector<mt_AutoList> &pending = appState().PendingPages;
        for (auto &[page, bytes] : result.read)
            for (const auto &[p, at] : pendingOf)
                if (p == page && at < pending.size())
                    pending[at].ObjectData = std::move(bytes);
        return true;
    }
    const std::optional<BackgroundCheck::Refusal> refusal = result.refusal;
    const QPointer<TAutoRunForm> main = m_mainWindow;
    forgetProject();
    fail(refusal->error);
    if (m_refused && main)
        m_refused(*main);
    return false;
}

void PlayerProject::forgetProject()
{
    releasePages();
    m_built.clear();
    AppState &state = appState();
    state.PageList.clear();
    state.PendingPages.clear();
    state.SubPageNames.clear();
    state.PackedFiles.clear();
    state.ProjectOptions = ProjectHeader();
    setApplicationTitle(QString());
}

void PlayerProject::setRefusedAfterShowing(std::function<void(TAutoRunForm &mainWindow)> handler)
{
    m_refused = std::move(handler);
}

void PlayerProject::setBackgroundCheckBytes(qint64 bytes)
{
    g_backgroundCheckBytes = bytes;
}

TAutoRunForm *PlayerProject::build(A_CForm &record, const mt_AutoList &pending)
{
    std::vector<ObjectBlock> blocks;
    PreparedObjects prepared;
    ProjectError error;
    if (!objectBlocks(pending.ObjectData, pending.TabName, &blocks, &error) ||
        !prepareObjects(blocks, pending.TabName, &prepared, &error)) {
        fail(error);
        return nullptr;
    }
    auto *window = new TAutoRunForm;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    setUpPageWindow(*window, record, pending);
    const std::vector<ProjectError> pictureErrors = prepared.pictureErrors;
    placeObjects(*window, prepared, m_policy);
    tellPictureErrors(pictureErrors);
    record.PageForm = window;
    m_windows << window;
    return window;
}

TAutoRunForm *PlayerProject::OpenPlayerPage(const QString &pageName, const QString &tabName)
{
    // No page is built from a project whose check has not ended.
    if (!finishChecks())
        return nullptr;
    AppState &state = appState();
    TAutoRunForm *first = nullptr;
    for (const auto &record : state.PageList) {
        if (!matches(record->PageName, record->TabName, pageName, tabName))
            continue;
        auto *window = qobject_cast<TAutoRunForm *>(record->PageForm.data());
        if (!window) {
            // First from its pending page, which then leaves the list and
            // is kept aside; later again from what was kept.
            bool found = false;
            for (size_t i = state.PendingPages.size(); i-- > 0 && !found;) {
                mt_AutoList &p = state.PendingPages[i];
                if (!matches(p.PageName, p.TabName, pageName, tabName))
                    continue;
                found = true;
                mt_AutoList taken = std::move(p);
                state.PendingPages.erase(state.PendingPages.begin() + qsizetype(i));
                window = build(*record, taken);
                // A page whose objects do not read is told once and not
                // tried again.
                if (window)
                    m_built.push_back(std::move(taken));
            }
            for (size_t i = 0; i < m_built.size() && !found; ++i)
                if (matches(m_built[i].PageName, m_built[i].TabName, pageName, tabName)) {
                    found = true;
                    window = build(*record, m_built[i]);
                }
        }
        if (!first)
            first = window;
    }
    return first;
}

TAutoRunForm *PlayerProject::OpenPlayerPage(const QString &pageName)
{
    if (!finishChecks())
        return nullptr;
    const A_CForm *record = appState().pageByPageName(pageName);
    return record ? OpenPlayerPage(record->PageName, record->TabName) : nullptr;
}

void PlayerProject::releasePages()
{
    for (const QPointer<TAutoRunForm> &w : std::as_const(m_windows))
        delete w.data();
    m_windows.clear();
}

void PlayerProject::endChecks()
{
    if (m_check) {
        m_check->begin();
        m_check->result.wait();
    }
    m_check.reset();
}

void PlayerProject::reset()
{
    endChecks();
    m_refused = nullptr;
    m_mainWindow = nullptr;
    releasePages();
    m_built.clear();
    m_error = ProjectError();
    m_policy = ReaderPolicy::playerFolder();
}

PlayerProject &playerProject()
{
    static PlayerProject project;
    return project;
}

#include "player/PlayerProject.h"

#include "storage/PageKinds.h"
#include "objects/CustomHint.h"
#include "objects/HintManager.h"
#include "objects/ProjectReader.h"
#include "platform/ApplicationTitle.h"
#include "platform/Seams.h"
#include "player/AutoRunForm.h"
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

// From this many stored bytes a file of a page other than the main page is
// read on a worker while the main page is shown; a smaller one is read at
// once, in a few milliseconds at most.
qint64 g_backgroundReadBytes = qint64(1) << 20;

// The top-level blocks of a page's stored (compressed) object file; no
// bytes give no blocks. The player needs the lines of hand-made blocks
// only.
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
    // be read on the worker; empty when the file was read (or there is none).
    std::vector<QString> laterFiles;
    // Per page other than the main page: why its file could not be read,
    // told when the page is opened.
    std::vector<std::optional<ProjectError>> readErrors;
    // The objects of the main page, made and waiting to be placed.
    std::vector<std::optional<PreparedObjects>> mainObjects;
};

// The large files of the pages other than the main page, read on a worker
// in page order.
struct PlayerProject::BackgroundRead {
    struct Job {
        QString tab;
        QString path;
    };
    struct Read {
        QString tab;
        QByteArray stored;
        QString reason; // why it could not be read; empty when it was
    };
    std::future<std::vector<Read>> result;
    // The main window is first drawn alone: a worker reading beside it
    // takes the processors and the memory its drawing needs. The read
    // begins once its result is wanted, or after this long.
    static constexpr std::chrono::milliseconds WaitForFirstDrawing{100};
    std::promise<void> go;
    bool begun = false;
    void begin()
    {
        if (!std::exchange(begun, true))
            go.set_value();
    }

    static std::vector<Read> run(const std::vector<Job> &jobs)
    {
        std::vector<Read> reads;
        for (const Job &job : jobs) {
            Read r{job.tab, {}, {}};
            if (!readWholeFile(job.path, &r.stored, &r.reason) && r.reason.isEmpty())
                r.reason = QStringLiteral("The file cannot be read");
            reads.push_back(std::move(r));
        }
        return reads;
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
        std::optional<ProjectError> readError;
        // A large file of another page is read on a worker; one of another
        // page that cannot be read is told when that page is opened.
        if (info.isFile() && tab != pagetab::MainPage && info.size() >= g_backgroundReadBytes)
            later = file;
        else if (info.isFile() && !readWholeFile(file, &data, &reason)) {
            if (tab == pagetab::MainPage)
                return fail(ProjectError{tab, 0, reason});
            readError = ProjectError{tab, 0, reason};
        }
        loaded.objectData.push_back(data);
        loaded.laterFiles.push_back(later);
        loaded.readErrors.push_back(readError);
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
    // What the main page needs is checked first: the main page, the header
    // and the main page's objects, made. Every other page is read when it
    // is first opened.
    ProjectError error;
    if (!checkMainPage(loaded.project, m_policy, &error) ||
        !readProjectHeader(loaded.project, &loaded.header, &loaded.hasHeader, &error))
        return fail(error);
    const size_t count = loaded.project.pages.size();
    auto tabOf = [&](size_t i) { return loaded.project.pages[i].values.record.TabName; };
    loaded.laterFiles.resize(count);
    loaded.readErrors.resize(count);
    for (size_t i = 0; i < count; ++i) {
        std::optional<PreparedObjects> prepared;
        if (tabOf(i) == pagetab::MainPage) {
            std::vector<ObjectBlock> blocks;
            prepared.emplace();
            bool read = objectBlocks(loaded.objectData[i], tabOf(i), &blocks, &error);
            // The main page is never built again from its stored file: it
            // goes before its pictures are decoded, which would otherwise
            // hold it beside them.
            loaded.objectData[i] = QByteArray();
            if (!read || !prepareObjects(blocks, tabOf(i), &*prepared, &error))
                return fail(error);
        }
        loaded.mainObjects.push_back(std::move(prepared));
    }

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
        if (loaded.readErrors[i])
            m_refused[record->TabName] = *loaded.readErrors[i];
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
    // The large files of the other pages come from the worker.
    std::vector<BackgroundRead::Job> jobs;
    for (size_t i = 0; i < count; ++i)
        if (!loaded.laterFiles[i].isEmpty())
            jobs.push_back({tabOf(i), loaded.laterFiles[i]});
    if (!jobs.empty()) {
        m_read = std::make_unique<BackgroundRead>();
        m_read->result = std::async(std::launch::async, [jobs = std::move(jobs), go = m_read->go.get_future()] {
            go.wait_for(BackgroundRead::WaitForFirstDrawing);
            return BackgroundRead::run(jobs);
        });
    }
    tellPictureErrors(pictureErrors);
    return true;
}

void PlayerProject::finishReads()
{
    if (!m_read)
        return;
    m_read->begin();
    std::vector<BackgroundRead::Read> reads = m_read->result.get();
    m_read.reset();
    for (BackgroundRead::Read &read : reads) {
        if (!read.reason.isEmpty()) {
            m_refused[read.tab] = ProjectError{read.tab, 0, read.reason};
            continue;
        }
        for (mt_AutoList &pending : appState().PendingPages)
            if (pending.TabName == read.tab)
                pending.ObjectData = std::move(read.stored);
    }
}

void PlayerProject::setBackgroundReadBytes(qint64 bytes)
{
    g_backgroundReadBytes = bytes;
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
    // The files read on the worker go to their pages first.
    finishReads();
    AppState &state = appState();
    TAutoRunForm *first = nullptr;
    for (const auto &record : state.PageList) {
        if (!matches(record->PageName, record->TabName, pageName, tabName))
            continue;
        auto *window = qobject_cast<TAutoRunForm *>(record->PageForm.data());
        if (!window) {
            if (const auto refused = m_refused.find(record->TabName); refused != m_refused.end()) {
                // A page that does not read is told each time it is asked
                // for; what is shown stays as it is.
                fail(refused->second);
                continue;
            }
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
                if (window)
                    m_built.push_back(std::move(taken));
                else
                    m_refused[record->TabName] = m_error;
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
    const A_CForm *record = appState().pageByPageName(pageName);
    return record ? OpenPlayerPage(record->PageName, record->TabName) : nullptr;
}

void PlayerProject::releasePages()
{
    for (const QPointer<TAutoRunForm> &w : std::as_const(m_windows))
        delete w.data();
    m_windows.clear();
}

void PlayerProject::endReads()
{
    if (m_read) {
        m_read->begin();
        m_read->result.wait();
    }
    m_read.reset();
}

void PlayerProject::reset()
{
    endReads();
    releasePages();
    m_built.clear();
    m_refused.clear();
    m_error = ProjectError();
    m_policy = ReaderPolicy::playerFolder();
}

PlayerProject &playerProject()
{
    static PlayerProject project;
    return project;
}

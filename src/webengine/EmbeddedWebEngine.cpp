#include "webengine/EmbeddedWebEngine.h"

#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/PlaceNotice.h"
#include "platform/BackgroundLoad.h"
#include "platform/EmbeddedModule.h"
#include "platform/RuntimeParts.h"
#include "webengine/WebEngineBrowser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QResizeEvent>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <dlfcn.h>
#include <string>

// The module's bytes, placed in the program by the build.
extern "C" const unsigned char menuloom_engine_module_start[];
extern "C" const unsigned char menuloom_engine_module_end[];

// Qt's global share context, which the engine looks for as its libraries
// load and as it starts.
QOpenGLContext *qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// The engine draws in software (its GPU is off, its views on Qt Quick's
// software scene graph), yet this engine reads the global share context
// as it starts and fails without one. It gets a context object that is
// never created: no OpenGL context is made and no OpenGL driver is opened.
void giveShareContext()
{
    if (qt_gl_global_share_context())
        return;
    qt_gl_set_global_share_context(new QOpenGLContext(qApp));
}

using MakeView = BrowserView *(*)(QWidget *parent);
using MakeFlashView = FlashView *(*)(QWidget *parent);
using StartModule = void (*)();

struct Module {
    MakeView makeView = nullptr;
    MakeFlashView makeFlashView = nullptr;
};

// What the loading's thread made: the loaded module, or why there is none.
struct LoadedEngine {
    void *handle = nullptr;
    QString why;
};

LoadedEngine &loadedEngine()
{
    static LoadedEngine loaded;
    return loaded;
}

// Off the main thread: the runtime's web part made ready (which may unpack
// it first) and the module's libraries loaded, the largest of the program.
void loadEngineLibraries()
{
    LoadedEngine &loaded = loadedEngine();
    QString why;
    if (!prepareRuntimePart(RuntimePart::Web, &why)) {
        loaded.why = why.isEmpty() ? QStringLiteral("the web part of the runtime cannot be made ready") : why;
        return;
    }
    std::string error;
    loaded.handle = loadEmbeddedModule("menuloom-web-engine", menuloom_engine_module_start,
                                       menuloom_engine_module_end, error);
    if (!loaded.handle)
        loaded.why = QString::fromStdString(error);
}

BackgroundLoad &engineLoad()
{
    // What it makes is there before the load and outlives it; the share
    // context too, made on the main thread.
    static BackgroundLoad load((giveShareContext(), loadedEngine(), loadEngineLibraries));
    return load;
}

// On the main thread, once the libraries are loaded: the module's entries,
// and its start (the engine takes our scheme only before it starts), once.
const Module &module()
{
    static const Module entries = [] {
        engineLoad().wait();
        LoadedEngine &loaded = loadedEngine();
        Module found;
        if (loaded.handle) {
            auto start = reinterpret_cast<StartModule>(dlsym(loaded.handle, "menuloom_engine_start"));
            found.makeView = reinterpret_cast<MakeView>(dlsym(loaded.handle, "menuloom_make_engine_view"));
            found.makeFlashView = reinterpret_cast<MakeFlashView>(dlsym(loaded.handle, "menuloom_make_flash_view"));
            if (!start || !found.makeView || !found.makeFlashView) {
                loaded.why = QStringLiteral("the module lacks its entries");
                found = Module();
            } else {
                start();
            }
        }
        if (!found.makeView)
            std::fprintf(stderr, "The browser engine cannot be loaded: %s\n", loaded.why.toLocal8Bit().constData());
        return found;
    }();
    return entries;
}

// Why the engine cannot run, said in a sentence of its own.
QString engineFailure()
{
    QString why = loadedEngine().why;
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QStringLiteral("the browser engine cannot be started: %1").arg(why);
}

// The place of a live browser or movie while its engine loads: it draws
// nothing (the page shows through), then holds the engine's widget, or
// the reason there is none, over its whole size.
class EngineSlot : public QWidget {
public:
    explicit EngineSlot(QWidget *parent) : QWidget(parent) {}
    void take(QWidget *engine)
    {
        m_inside = engine;
        engine->setParent(this);
        engine->setGeometry(rect());
        engine->show();
    }
    // The reason, as a browser's place says what it does not show.
    void tell(const QString &text) { (new PlaceNotice(this))->say(text); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_inside)
            m_inside->setGeometry(rect());
    }

private:
    QPointer<QWidget> m_inside;
};

// A browser made before the engine runs: what it is asked (its root, the
// address to show, a stop) is kept and done on the engine's view once the
// engine is there.
class PendingBrowserView : public BrowserView {
public:
    explicit PendingBrowserView(QWidget *parent) : m_slot(new EngineSlot(parent))
    {
        engineLoad().whenDone(m_slot, [this] { startEngine(); });
    }
    ~PendingBrowserView() override
    {
        m_real.reset();
        delete m_slot.data();
    }
    QWidget *widget() override { return m_slot; }
    bool engineReady() const override { return m_real != nullptr; }
    void setLocalRoot(const QString &root) override
    {
        if (m_real)
            m_real->setLocalRoot(root);
        else
            m_root = root;
    }
    void navigate(const QUrl &url) override
    {
        if (m_real)
            m_real->navigate(url);
        else
            m_url = url;
    }
    void stop() override
    {
        if (m_real)
            m_real->stop();
        else
            m_url = QUrl(); // nothing was loading yet
    }
    QUrl currentUrl() const override { return m_real ? m_real->currentUrl() : m_url; }

private:
    void startEngine()
    {
        const MakeView make = module().makeView;
        if (make)
            m_real.reset(make(m_slot));
        if (!m_real || !m_real->widget()) {
            m_real.reset();
            if (refused)
                refused(m_url, engineFailure());
            return;
        }
        m_real->beforeNavigate = [this](const QUrl &target, const QUrl &origin) {
            return !beforeNavigate || beforeNavigate(target, origin);
        };
        m_real->refused = [this](const QUrl &address, const QString &why) {
            if (refused)
                refused(address, why);
        };
        m_real->loading = [this] {
            if (loading)
                loading();
        };
        m_real->handOn = [this](const QUrl &address) {
            if (handOn)
                handOn(address);
        };
        m_slot->take(m_real->widget());
        if (ready)
            ready();
        m_real->setLocalRoot(m_root);
        if (!m_url.isEmpty())
            m_real->navigate(m_url);
    }

    QPointer<EngineSlot> m_slot;
    std::unique_ptr<BrowserView> m_real;
    QString m_root;
    QUrl m_url;
};

// A Flash movie made before the engine runs: the movie, and whether it is
// to play, are kept and handed to the emulator's view once it is there.
class PendingFlashView : public FlashView {
public:
    explicit PendingFlashView(QWidget *parent) : m_slot(new EngineSlot(parent))
    {
        engineLoad().whenDone(m_slot, [this] { startEngine(); });
    }
    ~PendingFlashView() override
    {
        m_real.reset();
        delete m_slot.data();
    }
    QWidget *widget() override { return m_slot; }
    bool engineReady() const override { return m_real != nullptr; }
    void open(const QByteArray &movie) override
    {
        if (m_real) {
            m_real->open(movie);
            return;
        }
        m_movie = movie;
        m_opened = true;
    }
    void play() override
    {
        if (m_real)
            m_real->play();
        else
            m_stopped = false;
    }
    void stop() override
    {
        if (m_real)
            m_real->stop();
        else
            m_stopped = true;
    }

private:
    void startEngine()
    {
        const MakeFlashView make = module().makeFlashView;
        if (make)
            m_real.reset(make(m_slot));
        if (!m_real || !m_real->widget()) {
            m_real.reset();
            const QString why = make ? QStringLiteral("this program carries no Flash emulator") : engineFailure();
            m_slot->tell(QStringLiteral("The Flash movie is not played: %1.").arg(why));
            if (failed)
                failed(why);
            return;
        }
        m_real->firstFrame = [this] {
            if (firstFrame)
                firstFrame();
        };
        m_real->failed = [this](const QString &why) {
            if (failed)
                failed(why);
        };
        m_slot->take(m_real->widget());
        if (ready)
            ready();
        if (m_opened)
            m_real->open(m_movie);
        m_movie = QByteArray();
        if (m_stopped)
            m_real->stop();
    }

    QPointer<EngineSlot> m_slot;
    std::unique_ptr<FlashView> m_real;
    QByteArray m_movie;
    bool m_opened = false;
    bool m_stopped = false;
};

// The engine's own view once the engine runs, else a view that waits for
// it; the first one starts the loading.
// An engine that cannot run is told in each place by a waiting view too.
std::unique_ptr<BrowserView> makeEmbeddedView(QWidget *parent)
{
    if (engineLoad().done())
        if (const MakeView make = module().makeView)
            return std::unique_ptr<BrowserView>(make(parent));
    return std::make_unique<PendingBrowserView>(parent);
}

// A running engine without the emulator gives no view: the movie's
// placeholder stands in its place.
std::unique_ptr<FlashView> makeEmbeddedFlashView(QWidget *parent)
{
    if (engineLoad().done())
        if (const MakeFlashView make = module().makeFlashView)
            return std::unique_ptr<FlashView>(make(parent));
    return std::make_unique<PendingFlashView>(parent);
}

} // namespace

void prepareEmbeddedWebEngine()
{
    setEngineFlags();
}

void installEmbeddedWebEngineBrowsers()
{
    setBrowserViewFactory(makeEmbeddedView);
    setFlashViewFactory(makeEmbeddedFlashView);
}

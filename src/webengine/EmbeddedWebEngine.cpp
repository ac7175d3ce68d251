#include "webengine/EmbeddedWebEngine.h"

#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "platform/EmbeddedModule.h"
#include "webengine/WebEngineBrowser.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cstdio>
#include <dlfcn.h>
#include <string>

// The module's bytes, placed in the program by the build.
extern "C" const unsigned char menuloom_engine_module_start[];
extern "C" const unsigned char menuloom_engine_module_end[];

// Qt's own global share context, which the application makes at its start
// when contexts are to be shared, and which the engine looks for.
QOpenGLContext *qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext *context);


namespace {

// What the application would have made at its start had contexts been
// shared from the beginning: the global share context, which the engine
// takes in place of the attribute. The attribute itself cannot be set once
// the application exists (Qt only warns about it).
void shareContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

using MakeView = BrowserView *(*)(QWidget *parent);
using MakeFlashView = FlashView *(*)(QWidget *parent);
using StartModule = void (*)();

struct Module {
    MakeView makeView = nullptr;
    MakeFlashView makeFlashView = nullptr;
};

Module loadModule()
{
    // The engine looks for the share context as its libraries load.
    shareContexts();
    std::string why;
    void *module = loadEmbeddedModule("menuloom-web-engine", menuloom_engine_module_start,
                                      menuloom_engine_module_end, why);
    Module entries;
    if (module) {
        auto start = reinterpret_cast<StartModule>(dlsym(module, "menuloom_engine_start"));
        entries.makeView = reinterpret_cast<MakeView>(dlsym(module, "menuloom_make_engine_view"));
        entries.makeFlashView = reinterpret_cast<MakeFlashView>(dlsym(module, "menuloom_make_flash_view"));
        if (!start || !entries.makeView || !entries.makeFlashView) {
            why = "the module lacks its entries";
            entries = Module();
        } else {
            start();
        }
    }
    if (!entries.makeView)
        std::fprintf(stderr, "The browser engine cannot be loaded: %s\n", why.c_str());
    return entries;
}

// Loaded by the first live browser or Flash movie, once.
const Module &module()
{
    static const Module loaded = loadModule();
    return loaded;
}

std::unique_ptr<BrowserView> makeEmbeddedView(QWidget *parent)
{
    const MakeView make = module().makeView;
    return std::unique_ptr<BrowserView>(make ? make(parent) : nullptr);
}

std::unique_ptr<FlashView> makeEmbeddedFlashView(QWidget *parent)
{
    const MakeFlashView make = module().makeFlashView;
    return std::unique_ptr<FlashView>(make ? make(parent) : nullptr);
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

#include "webengine/EmbeddedWebEngine.h"

#include "objects/MyHtml.h"
#include "webengine/WebEngineBrowser.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// The module's bytes, placed in the program by the build.
extern "C" const unsigned char menuloom_engine_module_start[];
extern "C" const unsigned char menuloom_engine_module_end[];

// Qt's own global share context, which the application makes at its start
// when contexts are to be shared, and which the engine looks for.
QOpenGLContext *qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext *context);


namespace {

// What the application would have made at its start had contexts been
// shared from the beginning: the attribute and the global share context.
void shareContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

using MakeView = BrowserView *(*)(QWidget *parent);

MakeView loadModule()
{
    auto complain = [](const std::string &why) {
        std::fprintf(stderr, "The browser engine cannot be loaded: %s\n", why.c_str());
        return MakeView(nullptr);
    };
    const int fd = memfd_create("menuloom-web-engine", MFD_CLOEXEC);
    if (fd < 0)
        return complain("no in-memory file");
    const unsigned char *at = menuloom_engine_module_start;
    while (at < menuloom_engine_module_end) {
        const ssize_t n = write(fd, at, size_t(menuloom_engine_module_end - at));
        if (n <= 0) {
            close(fd);
            return complain("the in-memory file cannot be written");
        }
        at += n;
    }
    shareContexts();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The loaded module keeps its own mapping of the file.
    close(fd);
    if (!module)
        return complain(dlerror());
    auto make = reinterpret_cast<MakeView>(dlsym(module, "menuloom_make_engine_view"));
    if (!make)
        return complain("the module has no view");
    return make;
}

std::unique_ptr<BrowserView> makeEmbeddedView(QWidget *parent)
{
    static const MakeView make = loadModule();
    return std::unique_ptr<BrowserView>(make ? make(parent) : nullptr);
}

} // namespace

void prepareEmbeddedWebEngine()
{
    setEngineFlags();
}

void installEmbeddedWebEngineBrowsers()
{
    setBrowserViewFactory(makeEmbeddedView);
}

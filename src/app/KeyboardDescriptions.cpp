// The web engine makes its keyboard map with xkbcommon from the X keyboard
// descriptions, which it looks for in their usual place alone
// (/usr/share/X11/xkb, not in XKB_CONFIG_ROOT), and ends the whole program
// when they are not there. The programs define the function through which
// it names that place, ahead of xkbcommon's own: on a machine without the
// descriptions, the copy in the runtime (XKB_CONFIG_ROOT, set by the player
// on the runtime) is named instead.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

struct xkb_context;

extern "C" __attribute__((visibility("default"))) int xkb_context_include_path_append(xkb_context *context,
                                                                                       const char *path)
{
    using Append = int (*)(xkb_context *, const char *);
    static const Append real = [] {
        void *f = dlvsym(RTLD_NEXT, "xkb_context_include_path_append", "V_0.5.0");
        return reinterpret_cast<Append>(f ? f : dlsym(RTLD_NEXT, "xkb_context_include_path_append"));
    }();
    if (!real)
        return 0;
    constexpr const char *usual = "/usr/share/X11/xkb";
    const char *carried = std::getenv("XKB_CONFIG_ROOT");
    if (path && carried && carried[0] == '/' && std::strcmp(path, usual) == 0 &&
        ::access("/usr/share/X11/xkb/rules/evdev", R_OK) != 0)
        return real(context, carried);
    return real(context, path);
}

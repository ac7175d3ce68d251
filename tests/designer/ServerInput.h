#pragma once
// Mouse and key input made by the X server itself (its XTEST extension,
// loaded at run time): each press goes where the server sends it, to the
// window under the pointer or to the one that grabbed the pointer or the
// keyboard, exactly as an author's hand would. Tests that must see what
// the window system does with a click or a key use it; an X server without
// the extension leaves `ready()` false.
#include <X11/Xlib.h>

#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <dlfcn.h>

class ServerInput {
public:
    ServerInput()
    {
        m_lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_lib)
            return;
        m_motion = reinterpret_cast<MotionFn>(dlsym(m_lib, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<ButtonFn>(dlsym(m_lib, "XTestFakeButtonEvent"));
        m_key = reinterpret_cast<KeyFn>(dlsym(m_lib, "XTestFakeKeyEvent"));
        if (m_motion && m_button && m_key)
            m_display = XOpenDisplay(nullptr);
    }
    ~ServerInput()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_lib)
            dlclose(m_lib);
    }
    ServerInput(const ServerInput &) = delete;
    ServerInput &operator=(const ServerInput &) = delete;

    bool ready() const { return m_display != nullptr; }

    // The pointer to `at` of `w`, and a click of the left button there.
    void moveTo(const QWidget *w, QPoint at) { moveToScreen(w->mapToGlobal(at)); }
    void click(const QWidget *w, QPoint at)
    {
        moveTo(w, at);
        button(true);
        button(false);
    }
    void moveToScreen(QPoint global)
    {
        m_motion(m_display, -1, global.x(), global.y(), 0);
        settle();
    }
    void button(bool press)
    {
        m_button(m_display, 1, press ? 1 : 0, 0);
        settle();
    }
    // A key by its X key symbol (XK_Home is 0xff50 and so on), pressed and
    // released.
    void key(unsigned long keysym)
    {
        const unsigned int code = XKeysymToKeycode(m_display, keysym);
        m_key(m_display, code, 1, 0);
        m_key(m_display, code, 0, 0);
        settle();
    }
    // A key pressed while a modifier (XK_Alt_L 0xffe9, XK_Control_L
    // 0xffe3) is held.
    void chord(unsigned long modifier, unsigned long keysym)
    {
        const unsigned int mod = XKeysymToKeycode(m_display, modifier);
        m_key(m_display, mod, 1, 0);
        key(keysym);
        m_key(m_display, mod, 0, 0);
        settle();
    }
    // Typed characters: digits, letters and '.', '-'.
    void type(const QString &text)
    {
        for (QChar c : text) {
            const char name[2] = {c.toLatin1(), 0};
            unsigned long sym = XStringToKeysym(name);
            if (c == QLatin1Char('.'))
                sym = XStringToKeysym("period");
            else if (c == QLatin1Char('-'))
                sym = XStringToKeysym("minus");
            key(sym);
        }
    }

private:
    // The server has the event, and the program has handled what it sent.
    void settle()
    {
        XSync(m_display, 0);
        QTest::qWait(40);
        QCoreApplication::processEvents();
    }

    using MotionFn = int (*)(Display *, int, int, int, unsigned long);
    using ButtonFn = int (*)(Display *, unsigned int, int, unsigned long);
    using KeyFn = int (*)(Display *, unsigned int, int, unsigned long);
    void *m_lib = nullptr;
    MotionFn m_motion = nullptr;
    ButtonFn m_button = nullptr;
    KeyFn m_key = nullptr;
    Display *m_display = nullptr;
};

// Xlib's short macro names would shadow Qt's enumerators in the test.
#undef None
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Bool
#undef Status
#undef True
#undef False
#undef Expose
#undef Success
#undef Always
#undef CursorShape
#undef Unsorted

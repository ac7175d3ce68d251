// Window titles as the X server holds them: exactly what the program set,
// with no application name after them, and the application's title as
// every window's icon text (the task-bar text); a message box without a
// title of its own takes the application's.
#include "platform/ApplicationTitle.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Last: Xlib's macros would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class ApplicationTitleOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        setApplicationTitle(QString());
    }
    // A UTF-8 text property of a window as the server holds it.
    QString property(QWidget &w, const char *name)
    {
        XSync(display, False);
        const Atom atom = XInternAtom(display, name, False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        QString text;
        if (XGetWindowProperty(display, Window(w.winId()), atom, 0, 1024, False, utf8, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
            XFree(data);
        }
        return text;
    }
    // Waits until the server holds `expected` (or gives up) and returns what it holds.
    QString settled(QWidget &w, const char *name, const QString &expected)
    {
        QString now;
        (void)QTest::qWaitFor([&] { return (now = property(w, name)) == expected; }, 2000);
        return now;
    }
    Display *display = nullptr;
};

TEST_F(ApplicationTitleOnScreen, TitlesAreExactAndTheApplicationTitleIsTheIconText)
{
    setUpApplicationIdentity(QStringLiteral("Menuloom"), QStringLiteral("Menuloom"));
    EXPECT_EQ(appState().ApplicationTitle, QStringLiteral("Menuloom"));

    QMessageBox box;
    seams::prepareMessageBox(box, QStringLiteral("Saved."), QStringLiteral("Information"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(settled(box, "_NET_WM_NAME", QStringLiteral("Information")).toStdString(), "Information");
    EXPECT_EQ(settled(box, "_NET_WM_ICON_NAME", QStringLiteral("Menuloom")).toStdString(), "Menuloom");

    QMessageBox untitled;
    seams::prepareMessageBox(untitled, QStringLiteral("Hello"), QString());
    untitled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&untitled));
    EXPECT_EQ(settled(untitled, "_NET_WM_NAME", QStringLiteral("Menuloom")).toStdString(), "Menuloom");

    // The player's project title reaches the windows open and those shown
    // later, made before the title or after; each keeps its own caption.
    QWidget madeBefore;
    madeBefore.setWindowTitle(QStringLiteral("Sub page"));
    madeBefore.resize(200, 100);
    setApplicationTitle(QStringLiteral("My Disc"));
    madeBefore.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&madeBefore));
    EXPECT_EQ(settled(madeBefore, "_NET_WM_ICON_NAME", QStringLiteral("My Disc")).toStdString(), "My Disc");
    QWidget page;
    page.setWindowTitle(QStringLiteral("Main menu"));
    page.resize(200, 100);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(settled(page, "_NET_WM_NAME", QStringLiteral("Main menu")).toStdString(), "Main menu");
    EXPECT_EQ(settled(page, "_NET_WM_ICON_NAME", QStringLiteral("My Disc")).toStdString(), "My Disc");
    EXPECT_EQ(settled(box, "_NET_WM_ICON_NAME", QStringLiteral("My Disc")).toStdString(), "My Disc");
    EXPECT_EQ(appState().ApplicationTitle, QStringLiteral("My Disc"));
}

} // namespace

#pragma once
// The one set-up of the tests that run the designer's main window: the
// object classes registered, the shared state cleared, the designer's role
// and folder set and a CD root "disc" made in a fresh folder; then the
// sample written there, the settings file pointing at it, and the window
// shown. Everything is cleared again afterwards.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class DesignerFixture : public ::testing::Test {
protected:
    // Without `withCdRoot` no "disc" is made: the test makes its own CD
    // roots.
    explicit DesignerFixture(bool withCdRoot = true) : m_withCdRoot(withCdRoot) {}

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        registerObjectClasses();
        resetAppState();
        resetDesigner();
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = folder.path();
        if (!m_withCdRoot)
            return;
        cd = QDir(folder.path()).filePath(QStringLiteral("disc"));
        QDir().mkpath(cd);
    }
    // The set-up of a test of what the X server shows: skipped without one
    // (or, when asked, without the window manager its CTest entry starts).
    // The caller returns when IsSkipped() or HasFatalFailure().
    enum class OnScreen { XServer, WindowManager };
    void setUpOnScreen(OnScreen needs = OnScreen::XServer)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << (needs == OnScreen::XServer ? "needs an X server" : "needs an X server with a window manager");
        if (needs == OnScreen::WindowManager && !qEnvironmentVariableIsSet("MENULOOM_WINDOW_MANAGER"))
            GTEST_SKIP() << "needs an X server with a window manager";
        DesignerFixture::SetUp();
    }

    void TearDown() override
    {
        form.reset();
        resetDesigner();
        resetAppState();
    }

    // The sample as the project in the CD root.
    void writeDisc(LoaderSample &sample)
    {
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    }
    // The settings file: `before`, the "[Start]" section's CD root, then
    // `after`.
    void writeSettings(const QByteArray &before, const QByteArray &after = {})
    {
        QFile ini(QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(before + "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n" + after);
        ini.close();
    }

    // How long showing the window waits.
    enum class Shown {
        Exposed,
        Active,
        // Active, but only exposed under an X server without a window
        // manager, which does not activate windows.
        ActiveOffscreen,
    };
    // Makes the main window (of `size`, when one is given) and shows it.
    void showDesigner(QSize size, Shown wait)
    {
        form = std::make_unique<TMainForm>();
        if (size.isValid())
            form->resize(size);
        form->show();
        if (wait != Shown::Exposed && qEnvironmentVariableIsSet("MENULOOM_WINDOW_MANAGER")) {
            // A window manager gives the keyboard focus itself: the window is
            // active when the X server says so. Making it active inside Qt
            // alone would let the manager's own focus change, arriving later,
            // take it away again between two clicks of the test.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form->windowHandle()));
            ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
            return;
        }
        if (wait != Shown::Exposed)
            QApplication::setActiveWindow(form.get());
        if (wait == Shown::Exposed ||
            (wait == Shown::ActiveOffscreen && QGuiApplication::platformName() == QStringLiteral("xcb")))
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        else
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The sample as the CD root, `options` as the lines of the settings'
    // "Option" section, and the main window shown, active, of `size`, on
    // its first page without snapping to the grid.
    void startDesigner(LoaderSample &sample, const QByteArray &options = {}, QSize size = QSize(1000, 700))
    {
        writeDisc(sample);
        writeSettings("[Option]\r\n" + options);
        showDesigner(size, Shown::Active);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
        page()->Resizer1->SnaptoGrid = false;
    }

    TEditForm *page() const { return form->currentPageForm(); }
    QWidget *object(const char *name) const { return page()->findChild<QWidget *>(QString::fromLatin1(name)); }
    TMover *frame(const char *name) const { return page()->Resizer1->moverOf(object(name)); }
    ValueListEditor *grid() const { return form->ValueEdit; }

    seams::FakeSeams fakes;
    QTemporaryDir folder;
    QString cd;
    std::unique_ptr<TMainForm> form;

private:
    bool m_withCdRoot;
};

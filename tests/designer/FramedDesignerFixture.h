#pragma once
// The designer's main window under a window manager
// (tests/designer/with-window-manager.sh), with every click and key made
// by the X server itself (ServerInput.h): skipped without the manager or
// without the server's XTEST extension. The inspector's cells are clicked
// as an author clicks them.
#include "DesignerFixture.h"

#include "../inspector/GridDriver.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QWindow>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerInput.h"

class FramedDesignerFixture : public DesignerFixture {
protected:
    // With `startsDesigner`, the set-up shows the main window on the
    // default pages (the main page with Label1 and Button1, the sub page
    // "Info"), framed and placed by the manager before the server's pointer
    // aims at it; without, the test shows it.
    explicit FramedDesignerFixture(bool startsDesigner = true) : m_startsDesigner(startsDesigner) {}

    // A caller that goes on after it returns when IsSkipped() or
    // HasFatalFailure().
    void SetUp() override
    {
        setUpOnScreen(OnScreen::WindowManager);
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!input.ready())
            GTEST_SKIP() << "needs the X server's XTEST extension";
        if (!m_startsDesigner)
            return;
        LoaderSample sample;
        sample.addDefaultPages();
        startDesigner(sample);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->windowHandle()->frameMargins().top() > 0; }, 5000));
        QTest::qWait(200);
    }

    int rowOf(const QString &k) const { return gridtest::rowOf(grid(), k); }
    QRect cellRect(int r, int col = 1) const
    {
        return grid()->table()->visualRect(grid()->table()->model()->index(r - 1, col));
    }
    // A click of the server's pointer into the value cell of `k`'s row,
    // scrolled into view, which makes that row current.
    void clickCell(const QString &k)
    {
        const int r = rowOf(k);
        ASSERT_GT(r, 0) << k.toStdString();
        grid()->table()->scrollToItem(grid()->table()->item(r - 1, 1));
        QCoreApplication::processEvents();
        input.click(grid()->table()->viewport(), cellRect(r).center());
        ASSERT_EQ(grid()->row(), r);
    }

    ServerInput input;

private:
    bool m_startsDesigner;
};

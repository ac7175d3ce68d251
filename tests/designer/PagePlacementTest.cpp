// Where a page stands on the design area: centred in the design area's
// room wherever the page comes from (the project read at start-up, Open,
// the New Page dialog, the wizard's pages), and the design area taking the
// room freed by the hidden panes.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/window/MainForm.h"
#include "designer/dialogs/NewProjectForm.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PagePlacementOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        designer().askSaveChanges = [](bool) { return true; };
    }
    // The designer on a CD root with a two-page project, or on an empty one
    // (the wizard opens).
    void start(bool withProject)
    {
        if (withProject) {
            LoaderSample sample;
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main"), 320, 240);
            sample.addPage(QStringLiteral("Sub"), QStringLiteral("SubPage0"), QStringLiteral("Sub"), 200, 120);
            writeDisc(sample);
        }
        writeSettings("[Option]\r\n");
        showDesigner(QSize(1000, 700), Shown::ActiveOffscreen);
    }
    // The page with its frame stands in the middle of the visible design
    // area (half a pixel either way), or at its edge where it is larger.
    void expectCentred(const char *what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(page());
        const QSize room = form->ScrollBox1->viewport()->size();
        const QRect outer = page()->geometry().marginsAdded(page()->frameMargins());
        EXPECT_GT(room.width(), 400);
        EXPECT_EQ(outer.left(), std::max(0, (room.width() - outer.width()) / 2));
        EXPECT_EQ(outer.top(), std::max(0, (room.height() - outer.height()) / 2));
    }
    void showTab(int index)
    {
        QTabBar *bar = form->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(form->PageControl1->currentIndex(), index);
    }
};

TEST_F(PagePlacementOnScreen, PagesReadAtStartUpAndAfterOpenAreCentred)
{
    start(true);
    ASSERT_FALSE(HasFatalFailure());
    expectCentred("main page at start-up");
    showTab(1);
    expectCentred("sub page at start-up");

    // File > Open on the same CD root.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        auto *folders = qobject_cast<TCopyFileForm *>(dialog);
        if (!folders)
            return 0;
        QTest::mouseClick(folders->Button1, Qt::LeftButton);
        return 1;
    };
    form->action(QStringLiteral("Open2"))->trigger();
    ASSERT_EQ(appState().PageList.size(), 2u);
    expectCentred("main page after Open");
    showTab(1);
    expectCentred("sub page after Open");
}

TEST_F(PagePlacementOnScreen, TheWizardsPagesAtStartUpAreCentredToo)
{
    // No project in the CD root: the start-up opens the wizard, whose
    // pages are the first the design area ever holds.
    const QString fresh = cd;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        auto *w = qobject_cast<TNewProjectForm *>(dialog);
        if (!w || name != QLatin1String("NewProjectForm"))
            return 0;
        w->show();
        w->Edit1->setFocus();
        w->Edit1->selectAll();
        QTest::keyClick(w->Edit1, Qt::Key_Backspace);
        QTest::keyClicks(w->Edit1, fresh);
        QTest::mouseClick(w->CheckBox13, Qt::LeftButton, {}, QPoint(5, w->CheckBox13->height() / 2));
        QTest::mouseClick(w->Button7, Qt::LeftButton, {}, QPoint(5, w->Button7->height() / 2));
        const int r = w->result();
        w->hide();
        return r;
    };
    start(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(appState().PageList.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        showTab(i);
        expectCentred(qPrintable(appState().PageList[size_t(i)]->TabName));
    }
}

TEST_F(PagePlacementOnScreen, HiddenPanesGiveTheirRoomToTheDesignArea)
{
    start(true);
    ASSERT_FALSE(HasFatalFailure());
    const QSize before = form->ScrollBox1->viewport()->size();
    for (const char *view : {"Toolbar", "Objects2", "Statusbar2", "PropertyEditor1", "ObjectTemplates1"})
        form->action(QString::fromLatin1(view))->trigger();
    QTest::qWait(50);
    const QSize after = form->ScrollBox1->viewport()->size();
    ASSERT_GT(after.width(), before.width() + 200);
    ASSERT_GT(after.height(), before.height() + 100);
    // The design area's own colour reaches every edge of the freed room.
    EXPECT_GE(form->DesignArea->width(), after.width());
    EXPECT_GE(form->DesignArea->height(), after.height());
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        const QPoint corner = form->ScrollBox1->viewport()->mapToGlobal(QPoint(after.width() - 3, after.height() - 3));
        const QColor expected = form->DesignArea->palette().color(QPalette::Window);
        auto pixel = [&] {
            return QColor(QGuiApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage().pixel(0, 0));
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return pixel() == expected; }, 3000)) << pixel().name().toStdString();
    }
}

} // namespace

// The busy window while a project is read, at start-up and by Open: it is
// shown with its "Loading project" picture, on the screen before the pages
// are read, and gone when they are there.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/window/MainForm.h"
#include "designer/saving/SavingForm.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Records what the busy window does and when the read pages arrive.
class BusyWatch : public QObject {
public:
    QStringList steps;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *busy = qobject_cast<TSavingForm *>(watched);
        if (busy && event->type() == QEvent::Show)
            steps << (busy->Image2->isVisibleTo(busy) && !busy->Image1->isVisibleTo(busy) ? QStringLiteral("loading")
                                                                                            : QStringLiteral("saving"));
        if (busy && event->type() == QEvent::Hide)
            steps << QStringLiteral("hidden");
        if (busy && event->type() == QEvent::Paint && busy->windowHandle() && busy->windowHandle()->isExposed() &&
            (steps.isEmpty() || steps.last() != QStringLiteral("painted")))
            steps << QStringLiteral("painted");
        // A page read from the project is placed onto the design area (its
        // form or frame; the design area's own widgets are older).
        if (event->type() == QEvent::ChildAdded && watched->objectName() == QLatin1String("DesignArea"))
            if (static_cast<QChildEvent *>(event)->child()->isWidgetType() &&
                (steps.isEmpty() || steps.last() != QStringLiteral("page")))
                steps << QStringLiteral("page");
        return false;
    }
};

class BusyWindowOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        qApp->installEventFilter(&watch);
        LoaderSample sample;
        sample.addDefaultPages();
        writeDisc(sample);
        writeSettings("[Option]\r\n");
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&watch);
        DesignerFixture::TearDown();
    }
    BusyWatch watch;
};

TEST_F(BusyWindowOnScreen, ShowsWhileTheProjectIsReadAtStartUpAndOnOpen)
{
    showDesigner(QSize(1000, 700), Shown::ActiveOffscreen);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(appState().PageList.size(), 2u);
    // Shown and painted on the screen before the first page arrives, gone
    // after the last.
    const QStringList expected{QStringLiteral("loading"), QStringLiteral("painted"), QStringLiteral("page"),
                               QStringLiteral("hidden")};
    EXPECT_EQ(watch.steps.mid(watch.steps.indexOf(QStringLiteral("loading"))), expected)
        << watch.steps.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(form->dialogs().saving()->isVisible());

    watch.steps.clear();
    designer().askSaveChanges = [](bool) { return true; };
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        auto *folders = qobject_cast<TCopyFileForm *>(dialog);
        if (!folders)
            return 0;
        QTest::mouseClick(folders->Button1, Qt::LeftButton);
        return 1;
    };
    form->action(QStringLiteral("Open2"))->trigger();
    ASSERT_EQ(appState().PageList.size(), 2u);
    EXPECT_EQ(watch.steps, expected) << watch.steps.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(form->dialogs().saving()->isVisible());
}

} // namespace

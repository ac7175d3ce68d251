// The Page Template dialog on a real X server: while it is open the page
// stays in the design area, and every opening shows the thumbnails as a
// grid of large icons in rows that fills the tab.
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/library/PageGroupForm.h"
#include "designer/library/TemplateListView.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class PageTemplateDialogOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Template page"), 300, 200);
        main.color = 0x00336699;
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        // Five templates of the main page's group, each with its thumbnail.
        const QDir group(QDir(folder.path()).filePath(QStringLiteral("Option/Pages/Main Page")));
        ASSERT_TRUE(QDir().mkpath(group.filePath(QStringLiteral("ICONS"))));
        for (int i = 1; i <= 5; ++i) {
            const QString name = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            QFile file(group.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("template\r\n");
            QImage thumb(128, 128, QImage::Format_RGB32);
            thumb.fill(QColor::fromHsv(i * 60, 200, 220));
            ASSERT_TRUE(thumb.save(group.filePath(QStringLiteral("ICONS/") + name), "BMP"));
        }
        showDesigner(QSize(1000, 700), Shown::Exposed);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
    }
    static QRgb screenPixel(QPoint global)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0) &
               0xFFFFFF;
    }
    void shoot(const QString &file) const
    {
        const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
        QDir().mkpath(dir);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(file));
    }

    // What the open dialog shows, checked while it is open.
    void checkOpen(TPageGroupForm *d, const QString &shot)
    {
        // Moved clear of the main window, so that the page can be seen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        d->move(screen.right() - d->frameGeometry().width(), screen.bottom() - d->frameGeometry().height());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        QTest::qWait(50);
        QListWidget *list = d->ListView1;
        // The page is still shown in the design area, in its own colour.
        TEditForm *shown = page();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        const QPoint inside = shown->mapToGlobal(QPoint(5, shown->height() - 5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screenPixel(inside) == 0x996633u; }, 2000))
            << "the page is gone from the design area: " << std::hex << screenPixel(inside);
        // The list fills its tab.
        EXPECT_EQ(list->parentWidget(), d->PageControl1->currentWidget());
        EXPECT_EQ(list->geometry(), d->PageControl1->currentWidget()->rect());
        // Large icons in rows: as many to a row as the tab's width holds,
        // the rows one below the other, no scroll bar for five.
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->iconSize(), QSize(128, 128));
        const QSize cell = list->gridSize();
        const int perRow = list->viewport()->width() / cell.width();
        ASSERT_GE(perRow, 3);
        const QRect first = list->visualItemRect(list->item(0));
        for (int i = 1; i < list->count(); ++i) {
            const QRect r = list->visualItemRect(list->item(i));
            EXPECT_EQ(r.left() - first.left(), (i % perRow) * cell.width()) << "item " << i;
            EXPECT_EQ(r.top() - first.top(), (i / perRow) * cell.height()) << "item " << i;
        }
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        shoot(shot);
    }
};

TEST_F(PageTemplateDialogOnScreen, EveryOpeningKeepsThePageAndShowsTheGrid)
{
    const struct {
        const char *command;
        const char *shot;
    } openings[] = {
        {"GetPage1", "page-template-load-1.png"},
        {"GetPage1", "page-template-load-2.png"},
        {"PageGroup1", "page-template-group.png"},
    };
    for (const auto &o : openings) {
        SCOPED_TRACE(o.command);
        int runs = 0;
        fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
            auto *d = qobject_cast<TPageGroupForm *>(dialog);
            if (!d)
                return 0;
            ++runs;
            // A real modal run: the checks run inside it, then close it.
            QTimer::singleShot(0, d, [&, d] {
                checkOpen(d, QString::fromLatin1(o.shot));
                d->reject();
            });
            return d->exec();
        };
        form->action(QString::fromLatin1(o.command))->trigger();
        EXPECT_EQ(runs, 1);
        // Closed, the page is still there.
        ASSERT_TRUE(page());
        EXPECT_TRUE(page()->isVisible());
    }
}

} // namespace

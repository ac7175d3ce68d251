// Sizes a window on a desktop can have: a page or an object made larger in
// the inspector is refused with a message and keeps its size, and a project
// file with a larger page is refused with a box that names the page. A cell
// left with Escape keeps the value it had.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "objects/MyLabel.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PageSizeBounds : public DesignerFixture {
protected:
    void start(int pageWidth = 300)
    {
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), pageWidth, 200);
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One"), QRect(10, 10, 100, 20)));
        if (pageWidth <= 16384) {
            startDesigner(sample);
            return;
        }
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        showDesigner(QSize(1000, 700), Shown::Active);
    }
    void showPageRows()
    {
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier,
                          QPoint(page()->ImageDesign->width() - 5, page()->ImageDesign->height() - 5));
        ASSERT_EQ(grid()->key(1), QStringLiteral("Page name"));
    }
    void showLabelRows()
    {
        QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(grid()->key(1), QStringLiteral("Name"));
    }
    void typeAndEnter(const QString &key, const QString &text)
    {
        designertest::typeInto(grid(), key, text);
        QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    }
    QString shown(const QString &key) const { return gridtest::valueOf(grid(), key); }
};

TEST_F(PageSizeBounds, TheInspectorRefusesASizeNoWindowCanHave)
{
    start();
    const struct {
        bool page;
        const char *key, *typed, *message;
    } cases[] = {
        {true, "Width", "480500", "480500 pixels is too wide: a page may be at most 16384 pixels wide."},
        {true, "Height", "16385", "16385 pixels is too high: a page may be at most 16384 pixels high."},
        {false, "Width", "480500", "480500 pixels is too wide: an object may be at most 16384 pixels wide."},
        {false, "Height", "20000", "20000 pixels is too high: an object may be at most 16384 pixels high."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        if (c.page)
            showPageRows();
        else
            showLabelRows();
        QWidget *target = c.page ? static_cast<QWidget *>(page()) : object("Label1");
        const QSize before = target->size();
        const QString old = shown(c.key);
        fakes.boxes.shown.clear();
        typeAndEnter(c.key, c.typed);
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
        EXPECT_EQ(target->size(), before);
        EXPECT_EQ(shown(c.key), old);
    }
    // The largest size is taken.
    showPageRows();
    typeAndEnter(QStringLiteral("Width"), QStringLiteral("16384"));
    EXPECT_EQ(page()->width(), 16384);
}

TEST_F(PageSizeBounds, APageFileLargerThanAWindowIsRefusedWithABoxNamingThePage)
{
    start(480500);
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(fakes.boxes.shown.isEmpty());
    const auto &box = fakes.boxes.shown.first();
    EXPECT_TRUE(box.text.contains(QStringLiteral("The page \"Main\" is 480500 pixels wide"))) << box.text.toStdString();
    EXPECT_EQ(box.caption, QStringLiteral("Error"));
    // No window of that size was made.
    for (QWidget *w : form->findChildren<QWidget *>())
        EXPECT_LE(w->width(), 16384) << w->metaObject()->className();
}

TEST_F(PageSizeBounds, ACellLeftWithEscapeKeepsTheValueItHad)
{
    start();
    showPageRows();
    // A row applied when it is left: nothing reaches the page.
    designertest::typeInto(grid(), QStringLiteral("Width"), QStringLiteral("999"));
    QTest::keyClick(grid()->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid()->cellEditor()->text(), QStringLiteral("300"));
    EXPECT_EQ(shown(QStringLiteral("Width")), QStringLiteral("300"));
    designertest::clickValue(grid(), QStringLiteral("Page name"));
    EXPECT_EQ(page()->width(), 300);
    // Applied with Enter, then Escape: the old width comes back.
    typeAndEnter(QStringLiteral("Width"), QStringLiteral("320"));
    ASSERT_EQ(page()->width(), 320);
    QTest::keyClick(grid()->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(page()->width(), 300);
    EXPECT_EQ(shown(QStringLiteral("Width")), QStringLiteral("300"));
    // A row applied with each key: the typing is undone on the page too.
    designertest::typeInto(grid(), QStringLiteral("Caption"), QStringLiteral("Other"));
    ASSERT_EQ(page()->pageCaption(), QStringLiteral("Other"));
    QTest::keyClick(grid()->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(page()->pageCaption(), QStringLiteral("Menu"));
    EXPECT_EQ(shown(QStringLiteral("Caption")), QStringLiteral("Menu"));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

} // namespace

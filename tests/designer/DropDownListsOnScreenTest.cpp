// The drop-down lists of the object selector, the colour editor and the
// rich-text editor as they open on a real X server: each is opened with a
// click of the server's own pointer, and what the server then shows (the
// list's window, its size and the entries that lie in it whole) is
// measured. Pictures of the open lists go to the build folder's
// screenshots.
#include "designer/dialogs/ColorBox.h"
#include "designer/dialogs/ColorForm.h"
#include "designer/dialogs/RichTextBoxForm.h"

#include "DesignerFixture.h"
#include "ServerInput.h" // and Xlib

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QScreen>

namespace {

// What the server shows of an open drop-down.
struct ShownList {
    QRect window;      // the list's window on the screen, as the server has it
    int wholeRows = 0; // entries that lie whole inside that window
    int entries = 0;
};

class DropDownListsOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!input.ready())
            GTEST_SKIP() << "needs the X server's XTEST extension";
        // The page and 21 objects: 22 items in the selector.
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), 600, 560);
        for (int i = 1; i <= 21; ++i)
            main.addObject(SampleProject::label(QStringLiteral("Label%1").arg(i), QStringLiteral("L"),
                                                QRect(10, i * 24, 100, 20)));
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        showDesigner(QSize(1000, 700), Shown::ActiveOffscreen);
        QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    }

    // Opens `box` with a click on its middle, measures what the server
    // shows, saves a picture of the screen and closes the list again.
    ShownList open(QComboBox *box, const char *shot)
    {
        ShownList shown;
        input.click(box, QPoint(box->width() / 2, box->height() / 2));
        QAbstractItemView *view = box->view();
        QWidget *popup = view->window();
        const bool up = QTest::qWaitFor(
            [&] { return popup->isVisible() && popup->windowHandle() && popup->windowHandle()->isExposed(); }, 3000);
        EXPECT_TRUE(up) << shot;
        if (!up)
            return shown;
        QTest::qWait(50);
        Display *display = XOpenDisplay(nullptr);
        if (!display) {
            ADD_FAILURE() << "no display";
            return shown;
        }
        XWindowAttributes a;
        ::Window child = 0;
        int x = 0, y = 0;
        if (XGetWindowAttributes(display, popup->winId(), &a) &&
            XTranslateCoordinates(display, popup->winId(), a.root, 0, 0, &x, &y, &child))
            shown.window = QRect(x, y, a.width, a.height);
        XCloseDisplay(display);
        shown.entries = box->count();
        for (int i = 0; i < box->count(); ++i) {
            const QRect entry = view->visualRect(view->model()->index(i, 0));
            const QRect onScreen(view->viewport()->mapToGlobal(entry.topLeft()), entry.size());
            if (view->viewport()->rect().contains(entry) && shown.window.contains(onScreen))
                ++shown.wholeRows;
        }
        popup->screen()->grabWindow(0).save(
            QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QString::fromLatin1(shot) + QStringLiteral(".png")));
        input.key(0xff1b /* Escape */);
        EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }, 2000));
        return shown;
    }
    // The height of one entry of the box's list.
    static int entryHeight(QComboBox *box) { return box->view()->visualRect(box->model()->index(0, 0)).height(); }

    ServerInput input;
};

TEST_F(DropDownListsOnScreen, TheObjectSelectorIs265WideAndShows16Items)
{
    QComboBox *selector = form->ComboBox1;
    ASSERT_EQ(selector->count(), 22);
    EXPECT_EQ(selector->width(), 265);
    EXPECT_EQ(selector->height(), 23);
    // The pane is wider than the selector at this font; the selector keeps
    // its width at the pane's left.
    EXPECT_EQ(selector->mapTo(form->Panel2, QPoint(0, 0)).x(), 0);
    const ShownList shown = open(selector, "object-selector-open");
    EXPECT_EQ(shown.wholeRows, 16);
    EXPECT_LT(shown.window.height(), 17 * entryHeight(selector));
    EXPECT_GE(shown.window.width(), 265);
    // Below the box.
    EXPECT_GE(shown.window.top(), selector->mapToGlobal(QPoint(0, selector->height())).y() - 1);
}

TEST_F(DropDownListsOnScreen, TheColourEditorsListShows16Colours)
{
    TColorForm editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_GT(editor.ColorBox1->count(), 16);
    const ShownList shown = open(editor.ColorBox1, "color-editor-list-open");
    EXPECT_EQ(shown.wholeRows, 16);
    EXPECT_LT(shown.window.height(), 17 * entryHeight(editor.ColorBox1));
    // As wide as the box at least, with every name whole.
    EXPECT_GE(shown.window.width(), editor.ColorBox1->width());
}

TEST_F(DropDownListsOnScreen, TheRichTextEditorsFontNamesShow10AndItsColoursEight)
{
    TRichTextBoxForm editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    if (editor.FontName->count() <= 10)
        GTEST_SKIP() << "the machine has 10 font families or fewer";
    ShownList shown = open(editor.FontName, "richtext-font-names-open");
    EXPECT_EQ(shown.wholeRows, 10);
    EXPECT_LT(shown.window.height(), 11 * entryHeight(editor.FontName));
    // The names show whole however narrow the box.
    const QFontMetrics fm(editor.FontName->view()->font());
    int widest = 0;
    for (int i = 0; i < editor.FontName->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(editor.FontName->itemText(i)));
    EXPECT_GT(shown.window.width(), widest);
    // The colour box has no count of its own: eight, the colour boxes' own.
    shown = open(editor.ColorBox, "richtext-colors-open");
    EXPECT_EQ(shown.wholeRows, 8);
    EXPECT_LT(shown.window.height(), 9 * entryHeight(editor.ColorBox));
}

} // namespace

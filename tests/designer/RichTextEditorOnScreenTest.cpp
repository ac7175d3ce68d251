// The rich-text editor's window as a real X server shows it: its size, and
// every button and box of its tool bar in view at that size.
#include "designer/dialogs/ColorBox.h"
#include "designer/dialogs/RichTextBoxForm.h"

#include "DesignerFixture.h"

#include <QComboBox>
#include <QDir>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <X11/Xlib.h>

namespace {

class RichTextEditorOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    }
};

// The size of `w`'s window as the server has it.
QSize serverSize(QWidget *w)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    XWindowAttributes a;
    const QSize size = XGetWindowAttributes(display, w->winId(), &a) ? QSize(a.width, a.height) : QSize();
    XCloseDisplay(display);
    return size;
}

TEST_F(RichTextEditorOnScreen, Is668By468WithTheWholeToolBarInView)
{
    TRichTextBoxForm editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::qWait(50);
    editor.grab().save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("richtext-editor.png")));
    EXPECT_EQ(serverSize(&editor), QSize(668, 468));
    // Nothing of the bar is folded away behind its extension button, and
    // each of its controls lies inside the bar.
    QToolBar *bar = editor.StandardToolBar;
    for (QToolButton *b : bar->findChildren<QToolButton *>()) {
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
            EXPECT_FALSE(b->isVisible()) << "the bar folds buttons away";
            continue;
        }
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString() << b->toolTip().toStdString();
        EXPECT_TRUE(bar->rect().contains(b->geometry())) << b->objectName().toStdString();
    }
    for (QWidget *w : {static_cast<QWidget *>(editor.FontName), static_cast<QWidget *>(editor.FontSize),
                       static_cast<QWidget *>(editor.ColorBox)}) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(QRect(QPoint(0, 0), editor.size()).contains(QRect(w->mapTo(&editor, QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();
    }
    EXPECT_EQ(editor.FontName->width(), 115);
    EXPECT_EQ(editor.ColorBox->width(), 109);
}

} // namespace

/*
 * Checks the page window from its creation to its destruction, then the flags and sizes it gives
 * the real window. Most tests build a form without showing it, change its page data, call
 * FormResize() by hand and read the result from the child images or the shadow window. A repaint
 * depends on LastWidth and LastHeight, so a test that changes only the page data sets LastWidth to
 * -1 to force one. The application state and the program folder are shared by the whole process,
 * which is why the fixture resets them.
 */
#include "player/AutoRunForm.h"

#include "objects/ImageBase.h"
#include "platform/Picture.h"
#include "player/BackgroundPainter.h"
#include "player/PageImage.h"
#include "player/Shadow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The program folder is static, so it is cleared after each test; otherwise a folder set by one
// test would answer BaseFolder() in the next.
class AutoRunFormTest : public ::testing::Test {
protected:
    void SetUp() override { resetAppState(); }
    void TearDown() override
    {
        resetAppState();
        TAutoRunForm::setProgramFolder(QString());
    }
};

TEST_F(AutoRunFormTest, ChildComponentsInOrderWithTheirSettings)
{
    TAutoRunForm form;
    QStringList names;
    // The child list keeps the order of creation as long as nothing is restacked, so this
    // comparison fixes both the set and the order. Children without a name are left out.
    for (QObject *child : form.children())
        if (!child->objectName().isEmpty())
            names << child->objectName();
    EXPECT_EQ(names, (QStringList{"ShapeImageBmp", "ShapeImage", "ImageDesign", "BackImage", "Auto1",
                                  "Auto2", "Timer1", "Timer2", "Timer3", "Timer4"}));

    EXPECT_EQ(form.objectName(), "AutoRunForm");
    EXPECT_EQ(form.windowTitle(), "AutoRunForm");
    EXPECT_EQ(form.size(), QSize(628, 418));
    EXPECT_EQ(form.ShapeImageBmp->geometry(), QRect(0, 0, 628, 418));
    EXPECT_EQ(form.ShapeImage->geometry(), QRect(0, 0, 105, 105));
    EXPECT_TRUE(form.ShapeImage->AutoSize());
    EXPECT_TRUE(form.ShapeImageBmp->isHidden());
    EXPECT_TRUE(form.ShapeImage->isHidden());
    // isHidden() tells whether a widget was hidden explicitly, so this holds although the form
    // itself was never shown.
    EXPECT_FALSE(form.ImageDesign->isHidden());
    EXPECT_TRUE(form.BackImage->isHidden());
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.Color, Colors::clBtnFace);

    // Matched by index with the intervals below; a failure prints the index, so 0 means Timer1.
    const QTimer *timers[] = {form.Timer1, form.Timer2, form.Timer3, form.Timer4};
    const int intervals[] = {10, 1000, 1000, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(timers[i]->interval(), intervals[i]) << i;
        EXPECT_FALSE(timers[i]->isActive()) << i;
    }
}

TEST_F(AutoRunFormTest, CreationStartsOpaqueAndResetsItsFlags)
{
    // Starts from another value, so the check below proves that the constructor writes "NT".
    appState().WindowsPlatform = QStringLiteral("98");
    TAutoRunForm form;
    EXPECT_EQ(appState().WindowsPlatform, "NT");
    // A new window has no page settings yet, so it never fades in.
    EXPECT_FALSE(form.AlphaBlend());
    EXPECT_EQ(form.AlphaBlendValue(), 255);
    EXPECT_DOUBLE_EQ(form.windowOpacity(), 1.0);
    EXPECT_FALSE(form.Terminated);
    EXPECT_FALSE(form.SecurityPassed);
    EXPECT_FALSE(form.AgreementAccepted);
    EXPECT_FALSE(form.ExitConfirmed);
    EXPECT_FALSE(form.CloseMainToo);
    EXPECT_TRUE(form.NextPageName.isEmpty());
    // No real width is -1, so the first FormResize() sees a changed size and paints.
    EXPECT_EQ(form.LastWidth, -1);
    EXPECT_EQ(form.LastHeight, -1);
    ASSERT_NE(form.ShadowForm, nullptr);
    EXPECT_TRUE(form.ShadowForm->isHidden());
    EXPECT_EQ(form.ShadowForm->windowTitle(), "Shadow");
    EXPECT_EQ(form.ShadowForm->AlphaBlendValue(), 1);
    EXPECT_FALSE(form.ShadowForm->isEnabled());
}

TEST_F(AutoRunFormTest, AlphaSettingsDriveTheOpacity)
{
    TAutoRunForm form;
    form.setAlphaBlend(true);
    // 51 of 255 is an opacity of 0.2.
    form.setAlphaBlendValue(51);
    EXPECT_NEAR(form.windowOpacity(), 0.2, 0.01);
    form.setAlphaBlend(false);
    EXPECT_DOUBLE_EQ(form.windowOpacity(), 1.0);
    // Switching blending off makes the window opaque but keeps the value for the next time it is
    // switched on.
    EXPECT_EQ(form.AlphaBlendValue(), 51);
}

// Left to itself, QObject deletes children from first to last, so the reverse order has to come
// from the form. The two added widgets go first because they were created after the form's own
// images.
TEST_F(AutoRunFormTest, DestructionTakesChildControlsFromLastToFirst)
{
    auto form = std::make_unique<TAutoRunForm>();
    auto *first = new QWidget(form.get());
    first->setObjectName("Label1");
    auto *second = new QWidget(form.get());
    second->setObjectName("Button1");
    QStringList order;
    // Timers are not widgets and are passed over. The name is copied into the handler now, so that
    // nothing has to be read from the object while it is being destroyed.
    for (QObject *child : form->children())
        if (child->isWidgetType())
            QObject::connect(child, &QObject::destroyed, [&order, name = child->objectName()] { order << name; });
    // A QPointer turns null when its object dies, so the shadow can still be checked once the
    // form, and its ShadowForm member with it, is gone.
    QPointer<TShadow> shadow = form->ShadowForm;
    form.reset();
    EXPECT_EQ(order, (QStringList{"Button1", "Label1", "BackImage", "ImageDesign", "ShapeImage", "ShapeImageBmp"}));
    EXPECT_TRUE(shadow.isNull());
}

// A form with a plain fill in a known colour, with the background
// pictures it paints counted.
struct CountedForm {
    TAutoRunForm form;
    // Must stay below the form: members are built in order, and the spy needs ImageDesign to exist
    // already.
    QSignalSpy paints{form.ImageDesign, &PageImage::pictureChanged};

    // The low byte is red, so this colour is red 0x56, green 0x34 and blue 0x12, as the pixel
    // check below expects.
    CountedForm() { form.PageData().BackColor = 0x123456; }
};

TEST_F(AutoRunFormTest, ResizeRepaintsOnlyWhenTheSizeChanged)
{
    CountedForm f;
    f.form.FormResize();
    EXPECT_EQ(f.paints.count(), 1);
    EXPECT_EQ(f.form.LastWidth, 628);
    EXPECT_EQ(f.form.LastHeight, 418);
    EXPECT_EQ(f.form.ImageDesign->picture().size(), QSize(628, 418));
    EXPECT_EQ(f.form.ImageDesign->picture().pixel(5, 5), qRgb(0x56, 0x34, 0x12));

    // Same size as last time, so nothing is painted and the count stays at 1.
    f.form.FormResize();
    EXPECT_EQ(f.paints.count(), 1);

    // Qt holds back the resize event of a window that is not shown, so the test calls FormResize()
    // itself.
    f.form.resize(300, 200);
    f.form.FormResize();
    EXPECT_EQ(f.paints.count(), 2);
    EXPECT_EQ(f.form.ImageDesign->size(), QSize(300, 200));
    EXPECT_EQ(f.form.ImageDesign->picture().size(), QSize(300, 200));

    // Only width changes too.
    f.form.resize(301, 200);
    f.form.FormResize();
    EXPECT_EQ(f.paints.count(), 3);
    // Now only the height differs, 200 to 201, which must be enough on its own.
    f.form.resize(301, 201);
    f.form.FormResize();
    EXPECT_EQ(f.paints.count(), 4);
}

TEST_F(AutoRunFormTest, AWindowSizedToItsStoredSizeRepaintsOnlyWhenShown)
{
    CountedForm f;
    // As a loader does: the stored size first, then the window's size.
    f.form.LastWidth = 400;
    // With both stored values equal to the coming size, the resize finds nothing changed and the
    // count stays at 0.
    f.form.LastHeight = 300;
    f.form.resize(400, 300);
    EXPECT_EQ(f.paints.count(), 0);
    // Every showing repaints once.
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    EXPECT_EQ(f.paints.count(), 1);

    // A real resize of the shown window repaints through the resize event.
    f.form.resize(420, 300);
    // Read with no event loop in between: a visible widget gets its resize event within the
    // resize() call.
    EXPECT_EQ(f.paints.count(), 2);
    EXPECT_EQ(f.form.ImageDesign->size(), QSize(420, 300));
}

// The shadow window takes the form's size and its position plus the offsets: 50 + 10 = 60 and 60 +
// 7 = 67. Colour and place are updated even when the page has no shadow; it is then hidden.
TEST_F(AutoRunFormTest, ResizePlacesTheShadowAndHidesItWithoutShadow)
{
    TAutoRunForm form;
    form.PageData().ShadowColor = 0x00FF00;
    form.PageData().ShadowXoff = 10;
    form.PageData().ShadowYoff = 7;
    form.PageData().Shadow = false;
    form.move(50, 60);
    form.ShadowForm->show();
    form.FormResize();
    EXPECT_EQ(form.ShadowForm->color(), 0x00FF00);
    EXPECT_EQ(form.ShadowForm->geometry(), QRect(60, 67, 628, 418));
    EXPECT_FALSE(form.ShadowForm->isShown());

    form.PageData().Shadow = true;
    form.ShadowForm->show();
    // A new size, so that the shadow has something to follow.
    form.resize(200, 100);
    form.FormResize();
    EXPECT_TRUE(form.ShadowForm->isShown());
    EXPECT_EQ(form.ShadowForm->size(), QSize(200, 100));
    form.ShadowForm->hide();
}

TEST_F(AutoRunFormTest, ResizePaintsThePageGradientAndPicture)
{
    TAutoRunForm form;
    // Colours hold red in the low byte: the start colour 0x0000FF is pure red and the end colour
    // 0xFF0000 pure blue. TopBottom therefore gives red in row 0 and blue in row 9, the last one.
    form.PageData().BackColor = 0x0000FF;
    form.PageData().GradualColor = 0xFF0000;
    form.PageData().GradualStyle = QStringLiteral("TopBottom");
    form.resize(20, 10);
    form.FormResize();
    const QImage &painted = form.ImageDesign->picture();
    EXPECT_EQ(painted.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(painted.pixel(19, 9), qRgb(0, 0, 255));

    // A background picture takes the place of the gradient, laid out by
    // the page's style.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TPictureValue stored;
    // Stops the test if the stored bytes are not accepted, since the pixel checks below would then
    // say nothing about the layout.
    ASSERT_TRUE(stored.setStored(StoredPicture{QStringLiteral("TPNGObject"), png}));
    form.BackImage->SetPicture(stored);
    form.PageData().BackImageStyle = QStringLiteral("Stretch");
    // The size is still 20 x 10, so without this the new picture and style would not be painted.
    form.LastWidth = -1;
    form.FormResize();
    EXPECT_EQ(form.ImageDesign->picture().pixel(19, 9), qRgb(1, 2, 3));
    EXPECT_FALSE(form.BackImage->AutoSize());
    EXPECT_TRUE(form.BackImage->Stretch());
    EXPECT_EQ(form.BackImage->size(), QSize(20, 10));

    form.PageData().BackImageStyle = QStringLiteral("Tile");
    form.LastWidth = -1;
    form.FormResize();
    EXPECT_TRUE(form.BackImage->AutoSize());
    EXPECT_TRUE(form.BackImage->Stretch());
    EXPECT_FALSE(form.BackImage->Center());
    // With AutoSize on, the image control shrinks from the area's 20 x 10 to the picture's own 4 x
    // 3.
    EXPECT_EQ(form.BackImage->size(), QSize(4, 3));
    // Pixel (19, 9) lies in the copy placed at (16, 9), the fifth across and the fourth down, so
    // tiling has to reach the far corner.
    EXPECT_EQ(form.ImageDesign->picture().pixel(19, 9), qRgb(1, 2, 3));
}

TEST_F(AutoRunFormTest, GradientStyleCodeOfThePageWindow)
{
    // Names are compared with their case: the same word in lower case is no known style and gives
    // 0.
    EXPECT_EQ(TAutoRunForm::GradientStyleCode("CircleIn"), 16);
    EXPECT_EQ(TAutoRunForm::GradientStyleCode("circlein"), 0);
}

// Every page window's creation tells the program which family it runs on;
// fades and the close logic read it.
TEST_F(AutoRunFormTest, CreatingAPageWindowSetsTheWindowsFamily)
{
    appState().WindowsPlatform = QStringLiteral("98");
    TAutoRunForm form;
    EXPECT_EQ(appState().WindowsPlatform, "NT");
}

TEST_F(AutoRunFormTest, BaseFolderIsTheCdRootInTheDesigner)
{
    appState().Role = AppRole::Designer;
    appState().DesignerSettings.DefaultPath = QStringLiteral("/home/author/cd");
    // A second folder that differs from the designer's, so a wrong choice between the two would
    // show.
    TAutoRunForm::setProgramFolder(QStringLiteral("/opt/menuloom"));
    TAutoRunForm preview;
    preview.setDesignTime(true);
    EXPECT_EQ(preview.BaseFolder(), "/home/author/cd");
}

TEST_F(AutoRunFormTest, BaseFolderIsTheProgramFolderInThePlayer)
{
    appState().Role = AppRole::Player;
    appState().DesignerSettings.DefaultPath = QStringLiteral("/home/author/cd");
    TAutoRunForm page;
    // No program folder is set yet, so the folder of the running executable is used. The
    // designer's path set above is ignored in this role.
    EXPECT_EQ(page.BaseFolder(), QCoreApplication::applicationDirPath());
    TAutoRunForm::setProgramFolder(QStringLiteral("/media/cdrom"));
    EXPECT_EQ(page.BaseFolder(), "/media/cdrom");
}

TEST_F(AutoRunFormTest, WaitOfZeroReturnsAtOnceWithoutHandlingEvents)
{
    TAutoRunForm form;
    bool handled = false;
    // A queued call runs only when events are handled, so the flag shows whether the wait let any
    // through.
    QMetaObject::invokeMethod(&form, [&handled] { handled = true; }, Qt::QueuedConnection);
    EXPECT_EQ(form.WaitWithMessages(0), 0);
    EXPECT_FALSE(handled);
    // Any other wait takes whole steps and handles pending events.
    EXPECT_EQ(form.WaitWithMessages(1), 1);
    EXPECT_TRUE(handled);
}

} // namespace

namespace {

// Each word is read twice, once for the border and once for the icons, and the two together decide
// the window flags.
TEST(PageWindowFlags, BorderWordsBecomeWindowFlags)
{
    struct Case {
        const char *word;
        Qt::WindowType kind;
        bool frameless, close, minimise, maximise;
    };
    const Case cases[] = {
        {"None", Qt::Window, true, false, false, false},
        {"Single", Qt::Window, false, true, false, false},
        {"SingleNoneIcon", Qt::Window, false, false, false, false},
        {"SingleMinimizeIcon", Qt::Window, false, true, true, false},
        {"Sizeable", Qt::Window, false, true, false, false},
        {"Dialog", Qt::Window, false, false, false, false},
        {"ToolWindow", Qt::Tool, false, true, false, false},
        {"SizeToolWinNoneIcon", Qt::Tool, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const Qt::WindowFlags f = pageWindowFlags(TextToBorderStyle(QString::fromLatin1(c.word)),
                                                  TextToBorderIcons(QString::fromLatin1(c.word)));
        // The window type is a value in a group of bits, and Qt::Tool contains the bit of
        // Qt::Window, so the whole group is compared.
        EXPECT_EQ(f & Qt::WindowType_Mask, c.kind);
        EXPECT_EQ(bool(f & Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.close);
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.maximise);
    }
    // Only a sizeable border offers maximising, and a dialog never offers
    // minimising.
    EXPECT_TRUE(pageWindowFlags(TFormBorderStyle::bsSizeable, biSystemMenu | biMaximize) & Qt::WindowMaximizeButtonHint);
    // The same icons as in the line above with another border: the border alone takes the maximise
    // button away.
    EXPECT_FALSE(pageWindowFlags(TFormBorderStyle::bsSingle, biSystemMenu | biMaximize) & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(pageWindowFlags(TFormBorderStyle::bsDialog, biSystemMenu | biMinimize) & Qt::WindowMinimizeButtonHint);
}

} // namespace

#include "objects/ObjectClasses.h"
#include "storage/ComponentText.h"

namespace {

// Sizes far beyond any screen are drawn at 8,192 per side at most, and
// what is stored stays as it was read, so saving writes it back unchanged.
TEST_F(AutoRunFormTest, HugeSizesAreDrawnClampedAndStoredAsRead)
{
    // Covers a size far over the limit, one just over it, the limit itself and an ordinary size,
    // which is left alone.
    const struct {
        int stored, drawn;
    } sizes[] = {{100000, 8192}, {8193, 8192}, {8192, 8192}, {640, 640}};
    for (const auto &s : sizes) {
        TAutoRunForm window;
        window.setPageWidth(s.stored);
        window.setPageHeight(s.stored);
        EXPECT_EQ(window.width(), s.drawn) << s.stored;
        EXPECT_EQ(window.height(), s.drawn) << s.stored;
        // LastWidth takes the drawn size and not the stored one, so that it can be compared with
        // the window's real width.
        EXPECT_EQ(window.LastWidth, s.drawn);
        EXPECT_EQ(window.pageWidth(), s.stored);
        EXPECT_EQ(window.pageHeight(), s.stored);
    }
    // Sized again by hand, the window gives its own size.
    TAutoRunForm window;
    window.setPageWidth(100000);
    // An explicit resize drops the stored 100000; from here the page width follows the window.
    window.resize(500, 400);
    EXPECT_EQ(window.pageWidth(), 500);

    // The text names its class, TMLabel, so the classes must be registered before it is read.
    registerObjectClasses();
    TextError error;
    std::unique_ptr<QObject> label(
        TextToComponent(QByteArray("object Label1: TMLabel\r\n  Width = 100000\r\n  Height = 90000\r\nend\r\n"), nullptr,
                        &error));
    // Ends the test with the reader's message if no component was made, before the pointer is
    // used.
    ASSERT_TRUE(label) << error.message.toStdString();
    auto *widget = qobject_cast<QWidget *>(label.get());
    EXPECT_EQ(widget->size(), QSize(8192, 8192));
    // The label is 8192 wide on screen, yet the text must carry 100000 and 90000, or loading and
    // saving a page would change it.
    const QByteArray text = ComponentToText(label.get());
    EXPECT_TRUE(text.contains("  Width = 100000\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("  Height = 90000\r\n")) << text.constData();
    // Once resized by hand, the label writes its new size and the number read from the text is
    // given up.
    widget->resize(30, 20);
    EXPECT_TRUE(ComponentToText(label.get()).contains("  Width = 30\r\n"));
}

} // namespace

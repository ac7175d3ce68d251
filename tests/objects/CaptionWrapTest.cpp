// The captioned controls' WordWrap drawn (the caption wrapped within the
// control's width), the push button's Default pressed by the Enter key on
// its page, and the rich text's BorderWidth as the margin between its frame
// and its text.
#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "objects/ObjectClasses.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The rows and columns holding the caption's pure red ink.
QRect redInk(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

QImage drawn(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image);
    return image;
}

TFontValue redFont()
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(10);
    f.Color = Colors::clRed;
    return f;
}

struct WrapCase {
    const char *kind;
    std::function<QWidget *()> make;
};

const QString kLongCaption = QStringLiteral("Install every program of this disc now");

TEST(CaptionWordWrap, AWrappingCaptionTakesSeveralRowsWithinTheControl)
{
    registerObjectClasses();
    const WrapCase cases[] = {
        {"button", [] { auto *b = new TMButton; b->SetCaption(kLongCaption); b->SetFont(redFont()); return b; }},
        {"check box", [] { auto *b = new TMCheckBox; b->SetCaption(kLongCaption); b->SetFont(redFont()); return b; }},
        {"radio button",
         [] { auto *b = new TMRadioButton; b->SetCaption(kLongCaption); b->SetFont(redFont()); return b; }},
    };
    for (const WrapCase &c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<QWidget> w(c.make());
        w->resize(110, 70);
        const QRect oneRow = redInk(drawn(*w));
        ASSERT_FALSE(oneRow.isEmpty());
        asPageObject(w.get())->kept.CaptionWordWrap = true;
        const QRect wrapped = redInk(drawn(*w));
        ASSERT_FALSE(wrapped.isEmpty());
        const int rowHeight = QFontMetrics(w->font()).height();
        EXPECT_LT(oneRow.height(), rowHeight * 3 / 2);
        EXPECT_GE(wrapped.height(), rowHeight * 2);
        // The wrapped caption stays inside the control, clear of its right
        // edge, and its rows are centred on the control's height.
        EXPECT_LT(wrapped.right(), w->width() - 1);
        EXPECT_NEAR(wrapped.center().y(), w->height() / 2, rowHeight / 2 + 1);
    }
}

// A check box whose caption stands left of the box wraps on that side.
TEST(CaptionWordWrap, ACaptionLeftOfTheBoxWrapsLeftOfIt)
{
    registerObjectClasses();
    TMCheckBox box;
    box.SetCaption(kLongCaption);
    box.SetFont(redFont());
    box.SetAlignment(TAlignment::taLeftJustify);
    box.kept.CaptionWordWrap = true;
    box.resize(110, 70);
    const QRect ink = redInk(drawn(box));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.right(), box.width() - 14);
    EXPECT_GE(ink.height(), QFontMetrics(box.font()).height() * 2);
}

// A page window with an edit, another button and its default button.
class DefaultButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        page = std::make_unique<QWidget>();
        page->resize(300, 200);
        edit = new QLineEdit(page.get());
        edit->setGeometry(10, 10, 100, 22);
        other = new TMButton(page.get());
        other->setGeometry(10, 50, 80, 25);
        button = new TMButton(page.get());
        button->setGeometry(10, 90, 80, 25);
        button->kept.Default = true;
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    std::unique_ptr<QWidget> page;
    QLineEdit *edit = nullptr;
    TMButton *other = nullptr;
    TMButton *button = nullptr;
};

TEST_F(DefaultButton, EnterInAnEditPressesTheDefaultButton)
{
    QSignalSpy pressed(button, &QAbstractButton::clicked), otherPressed(other, &QAbstractButton::clicked);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed.count(), 2);
    // Other keys and Enter with a modifier press nothing.
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(otherPressed.count(), 0);
}

TEST_F(DefaultButton, EnterOnTheWindowItselfPressesIt)
{
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    page->setFocus();
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(DefaultButton, EnterOnAnotherButtonPressesThatOne)
{
    QSignalSpy pressed(button, &QAbstractButton::clicked), otherPressed(other, &QAbstractButton::clicked);
    other->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), other);
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(otherPressed.count(), 1);
    EXPECT_EQ(pressed.count(), 0);
}

TEST_F(DefaultButton, WithoutDefaultOrWhenDisabledEnterPressesNothing)
{
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    edit->setFocus();
    button->kept.Default = false;
    QTest::keyClick(edit, Qt::Key_Return);
    button->kept.Default = true;
    button->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 0);
}

// On a surface inside another window (the designer's design surface) the
// Enter key is not the button's.
TEST(DefaultButtonOnASurface, EnterOnASurfaceInsideAWindowPressesNothing)
{
    registerObjectClasses();
    QWidget window;
    auto *surface = new QWidget(&window);
    surface->resize(200, 200);
    auto *edit = new QLineEdit(surface);
    auto *button = new TMButton(surface);
    button->move(0, 40);
    button->kept.Default = true;
    window.show();
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 0);
}

// The rich text's text starts BorderWidth pixels further in.
TEST(RichTextBorderWidth, TheTextStandsBorderWidthFurtherFromTheFrame)
{
    registerObjectClasses();
    auto inkLeftTop = [](int borderWidth) {
        TMRichTextBox rich;
        rich.SetBorderStyle(TBorderStyle::bsNone);
        rich.SetFont(redFont());
        rich.SetLines({QStringLiteral("Hello")});
        rich.SetBorderWidth(borderWidth);
        rich.resize(200, 80);
        rich.show();
        return redInk(drawn(rich)).topLeft();
    };
    const QPoint none = inkLeftTop(0);
    const QPoint twelve = inkLeftTop(12);
    ASSERT_FALSE(none.isNull() && twelve.isNull());
    EXPECT_EQ(twelve - none, QPoint(12, 12));
    // Stored and read back as a number.
    TMRichTextBox rich;
    rich.SetBorderWidth(7);
    EXPECT_EQ(rich.BorderWidth(), 7);
    EXPECT_EQ(rich.kept.BorderWidth, 7);
}

} // namespace

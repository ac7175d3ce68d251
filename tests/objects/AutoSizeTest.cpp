// Auto-sized anti-aliased labels and texts: the size they take for a table
// of captions and effects, that every effect that widens the drawn text
// widens the object, that the size follows each change (caption, font,
// border, effect, the switch itself), that an object read from a stored
// text measures itself once control returns to the event loop, and that
// nothing of the drawn text falls outside the object.
#include "FactoryTestSupport.h"

#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "platform/Colors.h"
#include "storage/ComponentText.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TFontValue arial(int size)
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(size);
    return f;
}

// A label with no effect at all: only what the effects of a case add.
std::unique_ptr<TMALabel> plainLabel(const QString &caption, int size)
{
    auto label = std::make_unique<TMALabel>();
    label->Effect()->FontEffect->Shadow->Enabled = false;
    label->SetFont(arial(size));
    label->SetCaption(caption);
    return label;
}

struct SizeCase {
    const char *name;
    const char *caption;
    int fontSize;
    std::function<void(TAALabel &)> effects;
    QSize golden;
};

// Measured with Liberation Sans standing in for Arial.
const SizeCase kSizeCases[] = {
    {"plain", "Menu", 16, [](TAALabel &) {}, QSize(53, 23)},
    {"two lines", "Start\nExit", 16, [](TAALabel &) {}, QSize(45, 46)},
    {"larger font", "Menu", 32, [](TAALabel &) {}, QSize(108, 48)},
    {"border 5", "Menu", 16, [](TAALabel &l) { l.SetBorder(5); }, QSize(63, 33)},
    {"shadow 6, 4",
     "Menu", 16,
     [](TAALabel &l) {
         auto *s = l.Effect()->FontEffect->Shadow;
         s->Enabled = true;
         s->Blur = 0;
         s->OffsetX = 6;
         s->OffsetY = 4;
         s->touch();
     },
     QSize(58, 24)},
    {"shadow blurred",
     "Menu", 16,
     [](TAALabel &l) {
         auto *s = l.Effect()->FontEffect->Shadow;
         s->Enabled = true;
         s->Blur = 50;
         s->OffsetX = 2;
         s->OffsetY = 2;
         s->touch();
     },
     QSize(67, 31)},
    {"plain WAW", "WAW", 16, [](TAALabel &) {}, QSize(52, 23)},
    {"outline", "WAW", 16,
     [](TAALabel &l) {
         l.Effect()->FontEffect->Outline = true;
         l.Effect()->FontEffect->touch();
     },
     QSize(54, 23)},
    {"turned 90", "Menu", 16,
     [](TAALabel &l) {
         l.Effect()->FontEffect->Angle = 90;
         l.Effect()->FontEffect->touch();
     },
     QSize(53, 51)},
};

class AutoSize : public DesignerPageTest {};

TEST_F(AutoSize, ALabelTakesTheGoldenSizeOfItsCaptionWithItsEffects)
{
    for (const SizeCase &c : kSizeCases) {
        SCOPED_TRACE(c.name);
        auto label = plainLabel(QString::fromLatin1(c.caption), c.fontSize);
        c.effects(*label);
        label->SetAutoSize(true);
        EXPECT_EQ(label->size(), c.golden);
    }
}

// Whatever the font on the machine, each effect that reaches beyond the
// text widens the object by at least what it adds.
TEST_F(AutoSize, EachWideningEffectWidensTheLabel)
{
    auto base = plainLabel(QStringLiteral("Menu"), 16);
    base->SetAutoSize(true);
    const QSize plain = base->size();
    ASSERT_GT(plain.width(), 20);
    ASSERT_GT(plain.height(), 10);
    for (const SizeCase &c : kSizeCases) {
        if (c.fontSize != 16 || QByteArray(c.name).startsWith("plain") || QByteArray(c.name).startsWith("two"))
            continue;
        SCOPED_TRACE(c.name);
        auto same = plainLabel(QString::fromLatin1(c.caption), 16);
        same->SetAutoSize(true);
        auto label = plainLabel(QString::fromLatin1(c.caption), 16);
        c.effects(*label);
        label->SetAutoSize(true);
        EXPECT_GE(label->width(), same->width());
        EXPECT_GE(label->height(), same->height());
        EXPECT_GT(label->width() * label->height(), same->width() * same->height());
    }
    // The border on each side.
    auto bordered = plainLabel(QStringLiteral("Menu"), 16);
    bordered->SetBorder(5);
    bordered->SetAutoSize(true);
    EXPECT_EQ(bordered->size(), plain + QSize(10, 10));
    // A shadow's offset to the right at least.
    auto shadowed = plainLabel(QStringLiteral("Menu"), 16);
    shadowed->Effect()->FontEffect->Shadow->Enabled = true;
    shadowed->Effect()->FontEffect->Shadow->Blur = 0;
    shadowed->Effect()->FontEffect->Shadow->OffsetX = 20;
    shadowed->Effect()->FontEffect->Shadow->OffsetY = 0;
    shadowed->SetAutoSize(true);
    EXPECT_GE(shadowed->width(), plain.width() + 15);
}

// The object takes its new size as each value changes: the caption, the
// font and the border at once, an effect once control returns to the
// event loop; switched off it keeps the size it has.
TEST_F(AutoSize, TheSizeFollowsEachChange)
{
    auto label = plainLabel(QStringLiteral("Menu"), 16);
    label->resize(300, 100);
    label->SetAutoSize(true);
    const QSize menu = label->size();
    EXPECT_NE(menu, QSize(300, 100));

    label->SetCaption(QStringLiteral("Menu and more"));
    EXPECT_GT(label->width(), menu.width());
    label->SetCaption(QStringLiteral("Menu"));
    EXPECT_EQ(label->size(), menu);

    label->SetFont(arial(24));
    EXPECT_GT(label->height(), menu.height());
    label->SetFont(arial(16));
    EXPECT_EQ(label->size(), menu);

    label->SetBorder(3);
    EXPECT_EQ(label->size(), menu + QSize(6, 6));
    label->SetBorder(0);

    auto *shadow = label->Effect()->FontEffect->Shadow;
    shadow->Enabled = true;
    shadow->Blur = 0;
    shadow->OffsetX = 12;
    shadow->OffsetY = 12;
    shadow->touch();
    EXPECT_TRUE(label->autoSizePending());
    QCoreApplication::processEvents();
    EXPECT_FALSE(label->autoSizePending());
    EXPECT_GE(label->width(), menu.width() + 8);
    EXPECT_GE(label->height(), menu.height() + 8);

    label->SetAutoSize(false);
    label->resize(200, 60);
    label->SetCaption(QStringLiteral("Another caption"));
    EXPECT_EQ(label->size(), QSize(200, 60));
}

// The link label sizes itself as the label does, and a text without word
// wrap takes the width and height of its lines; with word wrap it keeps its
// width and takes the height of the wrapped lines.
TEST_F(AutoSize, TheLinkLabelAndTheTextSizeThemselves)
{
    TMALinkLabel link;
    link.Effect()->FontEffect->Shadow->Enabled = false;
    link.SetCaption(QStringLiteral("Menu"));
    link.SetFont(arial(16));
    link.SetAutoSize(true);
    auto label = plainLabel(QStringLiteral("Menu"), 16);
    label->SetAutoSize(true);
    EXPECT_EQ(link.size(), label->size());

    TMText text;
    text.Text()->FontEffect->Shadow->Enabled = false;
    text.Text()->WordWrap = false;
    text.Text()->Lines = QStringList{QStringLiteral("Menu"), QStringLiteral("Start")};
    text.Text()->touch();
    text.SetAutoSize(true);
    const QSize unwrapped = text.size();
    EXPECT_LT(unwrapped.width(), 100);
    EXPECT_GE(unwrapped.height(), 2 * label->height() - 4);

    text.Text()->WordWrap = true;
    text.Text()->Lines = QStringList{QStringLiteral("one two three four five six seven eight nine ten")};
    text.Text()->touch();
    text.resize(120, 10);
    text.adjustAutoSize();
    EXPECT_EQ(text.width(), 120);
    EXPECT_GE(text.height(), 3 * label->height() - 6);
}

// A label read from a stored text with a stale size measures itself once
// control returns to the event loop, as a page does when it is first shown.
TEST_F(AutoSize, AStoredLabelMeasuresItselfAfterReading)
{
    auto label = plainLabel(QStringLiteral("Menu"), 16);
    label->SetAutoSize(true);
    const QSize measured = label->size();
    label->SetAutoSize(false);
    label->resize(300, 90);
    label->SetAutoSize(true);
    label->SetAutoSize(false);
    label->resize(300, 90);
    QByteArray text = ComponentToText(label.get());
    text.replace("AutoSize = False", "AutoSize = True");
    ASSERT_TRUE(text.contains("Width = 300"));
    TextError error;
    std::unique_ptr<QObject> back(TextToComponent(text, nullptr, &error));
    ASSERT_NE(back, nullptr) << error.message.toStdString();
    auto *read = qobject_cast<TMALabel *>(back.get());
    ASSERT_NE(read, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(read->size(), measured);
}

// Nothing of the drawn caption, its shadow and blur included, is cut off
// by an auto-sized label: the ink it draws inside its rectangle is all the
// ink the text has when it is rendered on its own.
TEST_F(AutoSize, NothingOfTheDrawnTextFallsOutsideTheLabel)
{
    auto inkOf = [](const QImage &image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    for (const SizeCase &c : kSizeCases) {
        SCOPED_TRACE(c.name);
        auto label = plainLabel(QString::fromLatin1(c.caption), c.fontSize);
        c.effects(*label);
        label->SetAutoSize(true);
        QImage drawn(label->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        label->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        TextBlock block = label->look().block;
        block.width = 0;
        const qint64 whole = inkOf(renderText(block).image);
        ASSERT_GT(whole, 0);
        EXPECT_GE(inkOf(drawn), whole * 99 / 100);
    }
}

} // namespace

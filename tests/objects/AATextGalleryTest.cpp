// Writes a gallery of the anti-aliased label, link label (normal and hot),
// text and scrolling text, each with every effect family, into the build
// folder's "gallery", for a reviewer to look at.
#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "platform/Picture.h"

#include "../platform/PictureSamples.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Gives the folder the finished picture goes to, creating it when needed. A failed creation is not
// reported here; it shows up when the test's last step cannot save the PNG.
QString galleryFolder()
{
    // The macro is pasted next to a string literal, so it must itself expand to one. The result is
    // a sibling of the binary folder.
    const QString folder = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    QDir().mkpath(folder);
    return folder;
}

void paintBackdrop(QImage &image)
{
    QPainter p(&image);
    // Colours alternate by the parity of the square's column plus row: at (8, 0) the sum is 1,
    // giving the bluish tone, and at (8, 8) it is 2, giving the greenish one. The squares cover
    // every pixel, which matters because a new QImage has undefined contents.
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xE8, 0xE8, 0xF0) : QColor(0xC8, 0xD8, 0xC8));
}

// An 8 x 8 picture of four coloured squares.
void setChecks(TPictureValue &picture)
{
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 4, 4, QColor(230, 80, 40));
    p.fillRect(4, 0, 4, 4, QColor(250, 200, 40));
    p.fillRect(0, 4, 4, 4, QColor(40, 160, 90));
    p.fillRect(4, 4, 4, 4, QColor(40, 90, 200));
    // The painter has to let go of the image before it is encoded.
    p.end();
    // A failed assertion returns from this helper only, so the caller carries on and the test is
    // still marked as failed.
    ASSERT_TRUE(picture.setStored(StoredPicture{QStringLiteral("TBitmap"), samples::encode(image, "BMP")}));
}

// The position in this list is the family number that apply() switches on and the column in the
// gallery, so both must change together. The test also relies on 13 to 15 being the background
// families.
const char *const kFamilies[] = {"plain",      "shadow",      "grad L-R",   "grad centre TB", "texture",
                                 "outline",    "angle 15",    "horz mirror", "vert mirror",   "blur",
                                 "noise",      "spray",       "alpha 50",   "back colour",    "back tiled",
                                 "back centre", "quality none", "quality high"};
constexpr int kFamilyCount = int(std::size(kFamilies));

// One effect family on a font effect and the background it sits on (the
// label's Effect or a text's Text parameters).
template <class Part> void apply(Part &part, int family)
{
    TAAEffect &e = *part.FontEffect;
    // Offset and colour are set for every family, but only family 1 switches the shadow on.
    e.Shadow->Enabled = family == 1;
    e.Shadow->OffsetX = e.Shadow->OffsetY = 3;
    e.Shadow->Color = Colors::clGray;
    switch (family) {
    case 2:
    case 3:
        e.Gradual->Enabled = true;
        e.Gradual->Style = family == 2 ? TGradualStyle::gsLeftToRight : TGradualStyle::gsCenterToTB;
        e.Gradual->StartColor = Colors::clRed;
        e.Gradual->EndColor = Colors::clBlue;
        break;
    case 4:
        e.Texture->Enabled = true;
        setChecks(*e.Texture->Picture);
        break;
    case 5: e.Outline = true; break;
    case 6: e.Angle = 15; break;
    case 7: e.HorzMirror = true; break;
    case 8: e.VertMirror = true; break;
    case 9: e.Blur = 15; break;
    case 10: e.Noise = 40; break;
    case 11: e.Spray = 20; break;
    case 12: e.Alpha = 50; break;
    case 13:
    case 14:
    case 15:
        part.BackColor = Colors::clYellow;
        // Family 13 stops at the plain yellow; 14 and 15 put the picture on top of that setting.
        if (family > 13) {
            setChecks(*part.BackGround);
            part.BackGroundMode = family == 14 ? TBackGroundMode::bmTiled : TBackGroundMode::bmCenter;
        }
        break;
    case 16:
    case 17:
        // The hot look takes the label's quality.
        if constexpr (requires { part.Quality; })
            part.Quality = family == 16 ? TAAQuality::aqNone : TAAQuality::aqHigh;
        break;
    default: break;
    }
}

TEST(AATextGallery, WritesTheGalleryOfEveryKindWithEachEffectFamily)
{
    const char *kinds[] = {"ALabel", "ALinkLabel", "ALinkLabel hot", "Text", "ScrollText"};
    const int cellW = 130, cellH = 96, labelW = 110, headH = 18;
    // One column per family and one row per kind, plus the headings: 110 + 18 * 130 = 2450 pixels
    // wide and 18 + 5 * 96 = 498 high.
    QImage gallery(labelW + kFamilyCount * cellW, headH + 5 * cellH, QImage::Format_ARGB32);
    // Must come before the painter below is opened, since an image can have only one active
    // painter at a time.
    paintBackdrop(gallery);
    QPainter p(&gallery);
    p.setPen(Qt::black);
    for (int f = 0; f < kFamilyCount; ++f)
        p.drawText(QRect(labelW + f * cellW + 4, 0, cellW, headH), Qt::AlignVCenter, QLatin1String(kFamilies[f]));
    TFontValue font;
    font.Name = QStringLiteral("Arial");
    font.setSize(18);
    font.Style = fsBold;
    font.Color = Colors::clNavy;
    for (int k = 0; k < 5; ++k) {
        p.drawText(QRect(4, headH + k * cellH, labelW, cellH), Qt::AlignVCenter, QLatin1String(kinds[k]));
        for (int f = 0; f < kFamilyCount; ++f) {
            // The 5 pixel inset matches the widgets' width of cellW - 10, leaving an equal margin
            // on both sides. Row 1, column 2 starts at (375, 119).
            const QPoint at(labelW + f * cellW + 5, headH + k * cellH + 5);
            // Only these families keep an opaque background; the label and text cells of the
            // others are made transparent so the checkerboard shows through.
            const bool background = f >= 13 && f <= 15;
            if (k < 3) {
                // Each cell gets a new object, so no effect carries over from the family before.
                std::unique_ptr<TAALabel> label;
                if (k == 0) {
                    label = std::make_unique<TMALabel>();
                } else {
                    auto link = std::make_unique<TMALinkLabel>();
                    link->HotLink()->Color = Colors::clRed;
                    // The hot look has its own effect set, so it gets the same family as the
                    // normal look, which is set further down.
                    apply(*link->HotLink(), f);
                    link->HotLink()->Transparent = !background;
                    if (k == 2)
                        link->setHot(true);
                    label = std::move(link);
                }
                label->resize(cellW - 10, 40);
                label->SetFont(font);
                label->SetCaption(QStringLiteral("Menuloom"));
                label->Effect()->Layout = TTextLayout::tlCenter;
                label->Effect()->Alignment = TAlignment::taCenter;
                apply(*label->Effect(), f);
                label->Effect()->Transparent = !background;
                // An empty region renders the whole widget, and empty flags leave out the window
                // background that Qt would otherwise fill in over the checkerboard.
                label->render(&p, at, QRegion(), QWidget::RenderFlags());
            } else if (k == 3) {
                TMText text;
                text.resize(cellW - 10, cellH - 10);
                text.SetFont(font);
                text.Text()->Lines = {QStringLiteral("Two lines"), QStringLiteral("<Title>of text")};
                apply(*text.Text(), f);
                text.Text()->Transparent = !background;
                text.render(&p, at, QRegion(), QWidget::RenderFlags());
            } else {
                TMScrollText scroll;
                scroll.resize(cellW - 10, cellH - 10);
                scroll.SetFont(font);
                scroll.Text()->Lines = {QStringLiteral("Scrolling"), QStringLiteral("up and"), QStringLiteral("away")};
                scroll.Text()->Fade = true;
                scroll.Text()->FadeHeight = 16;
                apply(*scroll.Text(), f);
                // Scrolling text sits on white instead of being transparent, except where apply()
                // has already chosen the yellow background.
                if (!background)
                    scroll.Text()->BackColor = Colors::clWhite;
                scroll.common.DDesign = true;
                scroll.SetDStep(cellH);
                // The grabbed pixmap is thrown away; the call is there to make the widget paint
                // once before the tick moves its lines.
                scroll.grab();
                scroll.scrollTick(); // the lines half way up
                scroll.render(&p, at, QRegion(), QWidget::RenderFlags());
            }
        }
    }
    // Painting must be finished before the image is saved.
    p.end();
    const QString file = galleryFolder() + QStringLiteral("/anti-aliased-text.png");
    ASSERT_TRUE(gallery.save(file)) << file.toStdString();
}

} // namespace

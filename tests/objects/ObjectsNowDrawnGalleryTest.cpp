// Writes "objects-now-drawn.png" into the build folder: one tile for each
// look of a page object that its stored values now draw (auto-sized
// anti-aliased labels with their effects, wrapped captions of the captioned
// controls, a rich text with a border width), each with its frame drawn
// around the object's own rectangle, for a reviewer to look at. A new look
// joins by a row of the tile table.
#include "objects/MyALabel.h"
#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "objects/ObjectClasses.h"
#include "platform/Colors.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each table row pairs a title with a factory that builds one configured widget. The single test
// walks the rows, lets each widget paint into an image of its own size and composes these into a
// sheet four tiles wide. Only three things are checked: that a widget was made, that it fits its
// tile and that the file was saved. The factories run inside the test, after
// registerObjectClasses(), so the static table itself constructs no widget.
TFontValue arial(int size, TColor color = Colors::clBlack)
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(size);
    f.Color = color;
    return f;
}

// The callback gets the effect with its shadow already off, so a row that wants one must enable
// it.
std::unique_ptr<QWidget> autoLabel(const QString &caption, const std::function<void(TAAEffect &)> &effect)
{
    auto label = std::make_unique<TMALabel>();
    label->SetFont(arial(18, Colors::clNavy));
    TAAEffect &e = *label->Effect()->FontEffect;
    e.Shadow->Enabled = false;
    effect(e);
    // The callback writes the effect's members directly, so touch() waits until the last is set.
    e.touch();
    label->SetCaption(caption);
    // No row resizes these labels, so the size printed in the title is the label's own.
    label->SetAutoSize(true);
    return label;
}

// Shared by the three wrapping controls, so their tiles differ by control and not by wording.
const QString kLong = QStringLiteral("Install every program of this disc now");

// make hands ownership of a new widget to the caller. The title is read as Latin-1.
struct Tile {
    const char *title;
    std::function<std::unique_ptr<QWidget>()> make;
};

const Tile kTiles[] = {
    {"AutoSize: plain", [] { return autoLabel(QStringLiteral("Menu"), [](TAAEffect &) {}); }},
    {"AutoSize: shadow 8, 6",
     [] {
         return autoLabel(QStringLiteral("Menu"), [](TAAEffect &e) {
             e.Shadow->Enabled = true;
             e.Shadow->Blur = 20;
             e.Shadow->OffsetX = 8;
             e.Shadow->OffsetY = 6;
         });
     }},
    {"AutoSize: blurred shadow",
     [] {
         return autoLabel(QStringLiteral("Menu"), [](TAAEffect &e) {
             e.Shadow->Enabled = true;
             e.Shadow->Blur = 60;
             e.Shadow->Color = Colors::clRed;
         });
     }},
    {"AutoSize: outline", [] { return autoLabel(QStringLiteral("WAVE"), [](TAAEffect &e) { e.Outline = true; }); }},
    {"AutoSize: angle 30", [] { return autoLabel(QStringLiteral("Turned"), [](TAAEffect &e) { e.Angle = 30; }); }},
    {"AutoSize: two lines", [] { return autoLabel(QStringLiteral("Start\nExit"), [](TAAEffect &) {}); }},
    {"Button WordWrap",
     [] {
         auto b = std::make_unique<TMButton>();
         b->SetCaption(kLong);
         b->SetFont(arial(9));
         b->kept.CaptionWordWrap = true;
         b->resize(120, 60);
         return std::unique_ptr<QWidget>(std::move(b));
     }},
    {"CheckBox WordWrap",
     [] {
         auto b = std::make_unique<TMCheckBox>();
         b->SetCaption(kLong);
         b->SetFont(arial(9));
         b->SetChecked(true);
         b->kept.CaptionWordWrap = true;
         b->resize(130, 50);
         return std::unique_ptr<QWidget>(std::move(b));
     }},
    {"RadioButton WordWrap, left",
     [] {
         auto b = std::make_unique<TMRadioButton>();
         b->SetCaption(kLong);
         b->SetFont(arial(9));
         b->SetAlignment(TAlignment::taLeftJustify);
         b->kept.CaptionWordWrap = true;
         b->resize(130, 50);
         return std::unique_ptr<QWidget>(std::move(b));
     }},
    {"RichText BorderWidth 12",
     [] {
         auto r = std::make_unique<TMRichTextBox>();
         r->SetColor(Colors::clAqua);
         r->SetLines({QStringLiteral("A rich text whose text stands"), QStringLiteral("twelve pixels inside.")});
         // The second text line names this width in words; change both together.
         r->SetBorderWidth(12);
         r->resize(200, 80);
         return std::unique_ptr<QWidget>(std::move(r));
     }},
};

TEST(ObjectsNowDrawnGallery, WritesTheGallery)
{
    registerObjectClasses();
    constexpr int kTileW = 240, kTileH = 130, kColumns = 4;
    const int count = int(std::size(kTiles));
    // Rounds up so a part-filled last row still gets space: 10 tiles give (10 + 3) / 4 = 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    QImage gallery(kColumns * kTileW, rows * kTileH, QImage::Format_RGB32);
    gallery.fill(QColor(0xF4, 0xF4, 0xEC));
    QPainter p(&gallery);
    for (int i = 0; i < count; ++i) {
        const Tile &t = kTiles[i];
        // Tiles fill row by row: index 5 is column 1, row 1, at (240, 130).
        const QPoint origin((i % kColumns) * kTileW, (i / kColumns) * kTileH);
        std::unique_ptr<QWidget> w = t.make();
        ASSERT_NE(w, nullptr) << t.title;
        // Qt holds back the resize event of a widget not yet shown; show() delivers it before the
        // size is read.
        w->show();
        w->hide();
        EXPECT_LE(w->width(), kTileW - 20) << t.title;
        // The widget starts 26 pixels down, below the title, so the tallest allowed, 96, ends at
        // 122 of 130.
        EXPECT_LE(w->height(), kTileH - 34) << t.title;
        p.setPen(Qt::black);
        p.drawText(QRect(origin + QPoint(6, 4), QSize(kTileW - 12, 18)), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(t.title) + QStringLiteral("  %1 x %2").arg(w->width()).arg(w->height()));
        const QPoint at = origin + QPoint(10, 26);
        QImage shot(w->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; once cleared, whatever the widget leaves unpainted
        // shows the sheet.
        shot.fill(Qt::transparent);
        w->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        p.drawImage(at, shot);
        // The object's own rectangle, as its selection frame shows it.
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
        // The frame lies one pixel outside the widget: a 120 pixel wide button covers x 10 to 129
        // of its tile, the lines stand at 9 and 130.
        p.drawRect(QRect(at - QPoint(1, 1), w->size() + QSize(1, 1)));
    }
    p.end();
    const QString file = QDir(QStringLiteral(MENULOOM_BIN_DIR "/..")).filePath(QStringLiteral("objects-now-drawn.png"));
    ASSERT_TRUE(gallery.save(file)) << file.toStdString();
}

} // namespace

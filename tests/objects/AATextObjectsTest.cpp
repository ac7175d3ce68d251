// The anti-aliased label, link label, text and scrolling text: what a new
// one holds, the golden texts of a new and of a fully populated one, byte
// for byte and back, a foreign text that leaves values out, the scroll
// driven through its timer's tick, and the link label's turn to its hot
// look.
#include "FactoryTestSupport.h"
#include "GoldenText.h"

#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "platform/Picture.h"
#include "storage/ComponentText.h"
#include "storage/PictureData.h"
#include "storage/PropertyTable.h"

#include "../platform/PictureSamples.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using golden::expectGolden;
using golden::fixture;
using golden::readBack;

// Each field is set outright, so the result owes nothing to a default. Of a font, expectAllDiffer
// compares only the name, and there Impact stands against the Arial of a new object.
TFontValue otherFont()
{
    TFontValue f;
    f.Name = QStringLiteral("Impact");
    f.Height = -19;
    f.Style = fsBold | fsItalic;
    f.Color = Colors::clGreen;
    f.Charset = 0;
    f.Pitch = FontPitch::fpVariable;
    return f;
}

// Moves every stored value of the table away from what it is now: the
// effect tree, pictures and both collections (two items each) included.
void populate(QObject *o, const PropertyTable &table)
{
    for (const PropertyDescriptor &d : table.entries()) {
        switch (d.kind) {
        case PropertyKind::Integer:
            // An integer with named values can't just be raised by 7, as the sum might have no
            // name. It takes -21, or -3 when it already holds -21.
            if (!d.integerIdentifiers.isEmpty())
                d.setInt(o, d.getInt(o) == -21 ? -3 : -21); // crHandPoint, crCross
            else
                d.setInt(o, d.getInt(o) + 7);
            break;
        case PropertyKind::Boolean:
            d.setBool(o, !d.getBool(o));
            break;
        case PropertyKind::Enumeration:
            // The last value wraps to the first: with three identifiers, 2 becomes (2 + 1) % 3 =
            // 0. An enumeration of one identifier would stay as it is.
            d.setInt(o, (d.getInt(o) + 1) % int(d.identifiers.size()));
            break;
        case PropertyKind::Set: {
            // One bit for each identifier: three give 0b111. The XOR below flips bits 0 and 2, so
            // a set holding 0b001 becomes 0b100; the mask drops bit 2 when there are only two
            // identifiers, and bit 0 still changes.
            const int mask = (1 << d.identifiers.size()) - 1;
            d.setInt(o, (d.getInt(o) ^ 0b101) & mask);
            break;
        }
        case PropertyKind::Color: {
            // Colours told apart by the name's length, so pairs differ.
            const TColor palette[] = {Colors::clRed, Colors::clLime, Colors::clNavy,
                                      Colors::clYellow, Colors::clFuchsia, Colors::clAqua};
            // "Color" has 5 letters and picks palette[5], clAqua. If the object already holds that
            // colour, the next entry is taken, here wrapping to clRed, so the value changes in
            // either case.
            int i = int(d.name.size() % 6);
            if (palette[i] == d.getInt(o))
                i = (i + 1) % 6;
            d.setInt(o, palette[i]);
            break;
        }
        case PropertyKind::String:
        case PropertyKind::WideString:
            // The caption carries an apostrophe and markup, which the stored text has to quote and
            // give back. Other strings carry their own property name, so a value that lands under
            // the wrong property shows.
            d.setString(o, d.name == "Caption" ? QStringLiteral("It's <B>bold</B>")
                                               : QStringLiteral("v ") + QString::fromLatin1(d.name));
            break;
        // The empty middle line is there to show that a blank line survives the trip through the
        // text.
        case PropertyKind::StringList:
            // Markup of the label and font collections stays as it is.
            d.setStringList(o, {QStringLiteral("<Title>First line"), QString(), QStringLiteral("<Red>plain</Red>")});
            break;
        case PropertyKind::Font:
            d.setFont(o, otherFont());
            break;
        case PropertyKind::Picture:
            d.setBytes(o, StoredPicture{QStringLiteral("TBitmap"), samples::rle8Bitmap()}.toData());
            break;
        // No new value is made up for this kind. A table that gains one where expectAllDiffer
        // compares it needs a value here first, or both objects read the same.
        case PropertyKind::Binary:
            break;
        case PropertyKind::Collection:
            // Clearing first makes the count exactly two, whatever the constructor put in.
            // expectAllDiffer looks at the count alone, so a new object must not hold two items
            // itself.
            d.collection.clear(o);
            for (int i = 0; i < 2; ++i)
                populate(d.collection.add(o), *d.subTable);
            break;
        case PropertyKind::SubObject:
            populate(d.subObject(o), *d.subTable);
            break;
        }
    }
}

// Every leaf of the table reads differently on the two objects.
void expectAllDiffer(const QObject *a, const QObject *b, const PropertyTable &table, const QByteArray &prefix,
                     const QObject *rootA, const QObject *rootB)
{
    for (const PropertyDescriptor &d : table.entries()) {
        const QByteArray name = prefix + d.name;
        if (d.kind == PropertyKind::SubObject) {
            // The sub-objects are passed on only to walk the tree. The roots go along unchanged
            // because readPropertyText takes the whole dotted path, such as
            // Effect.FontEffect.Shadow.Enabled, from the top object.
            expectAllDiffer(d.subObject(a), d.subObject(b), *d.subTable, name + '.', rootA, rootB);
            continue;
        }
        if (d.kind == PropertyKind::Collection) {
            // Items aren't compared one by one; their values are left to the golden text.
            EXPECT_NE(d.collection.count(a), d.collection.count(b)) << name.constData();
            continue;
        }
        // A font has no single text of its own here, so its name stands for it. Other leaves are
        // looked up by their stored name, which need not be the descriptor's plain name.
        const QByteArray leaf = d.kind == PropertyKind::Font ? name + ".Name" : prefix + d.storedName();
        QString x, y;
        // A failed ASSERT returns from this call only. When it happens inside a sub-object, the
        // calling level goes on with its next property.
        ASSERT_TRUE(readPropertyText(rootA, leaf, &x)) << leaf.constData();
        ASSERT_TRUE(readPropertyText(rootB, leaf, &y)) << leaf.constData();
        EXPECT_NE(x, y) << leaf.constData();
    }
}

// The code makes an object through the page factory, the tag finds its class entry, and the two
// files are the golden texts of a new and of a populated object.
struct Kind {
    int code;
    const char *tag;
    const char *newFile;
    const char *fullFile;
};
// Both golden tests walk this table, so a further kind needs a row here and its two text files.
const Kind kKinds[] = {
    {okALabel, "TMALabel", "new-alabel.txt", "full-alabel.txt"},
    {okALinkLabel, "TMALinkLabel", "new-alinklabel.txt", "full-alinklabel.txt"},
    {okText, "TMText", "new-text.txt", "full-text.txt"},
    {okScrollText, "TMScrollText", "new-scrolltext.txt", "full-scrolltext.txt"},
};

class AATextObjects : public DesignerPageTest {};

TEST_F(AATextObjects, NewObjectsWriteTheirGoldenTexts)
{
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(k.tag);
        QWidget *made = CreatePageObject(k.code, QPoint(13, 27), page);
        ASSERT_NE(made, nullptr);
        // The factory moves the point asked for: 13 goes up to 16 and 27 down to 24, as rounding
        // to the nearest multiple of 8 gives.
        EXPECT_EQ(made->pos(), QPoint(16, 24));
        expectGolden(made, k.newFile);
    }
}

TEST_F(AATextObjects, AFullyPopulatedEffectTreeSurvivesWriteReadWrite)
{
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(k.tag);
        const ClassInfo *info = findClass(k.tag);
        ASSERT_NE(info, nullptr);
        // Both objects come straight from the class entry and not from the page factory, so this
        // one keeps the bare constructor values and serves as the yardstick for the populated one.
        std::unique_ptr<QObject> fresh(info->create());
        std::unique_ptr<QObject> full(info->create());
        full->setObjectName(QStringLiteral("Full1"));
        populate(full.get(), *info->table);
        // An auto-sizing object measures itself as its values change; the
        // golden text keeps a size of its own.
        static_cast<QWidget *>(full.get())->resize(static_cast<QWidget *>(fresh.get())->size() + QSize(7, 7));
        // This comes before the golden text is compared: a value left at its default would pass
        // there even if the reader dropped it, since a new object holds it anyway.
        expectAllDiffer(full.get(), fresh.get(), *info->table, QByteArray(), full.get(), fresh.get());
        expectGolden(full.get(), k.fullFile);

        // A copy made property by property, as cloning makes it, writes the
        // same text.
        std::unique_ptr<QObject> copy(info->create());
        // The name stands in the first line of the text, so the copy needs the same one for the
        // two texts to match.
        copy->setObjectName(full->objectName());
        copyProperties(full.get(), copy.get(), *info->table);
        EXPECT_EQ(ComponentToText(copy.get()).toStdString(), ComponentToText(full.get()).toStdString());
    }
}

TEST_F(AATextObjects, NewObjectsHoldTheirConstructorValues)
{
    // The labels keep their effect tree under Effect and the texts under Text, hence a path for
    // each row. The scrolling text is the one kind that starts with DDesign off.
    const struct {
        int code;
        QSize size;
        bool dDesign;
        const char *shadowPath;
        QString backText;
    } cases[] = {
        {okALabel, {115, 26}, true, "Effect.FontEffect.Shadow.Enabled", QStringLiteral("New ALabel")},
        {okALinkLabel, {162, 25}, true, "Effect.FontEffect.Shadow.Enabled", QStringLiteral("New ALinkLabel")},
        {okText, {200, 200}, true, "Text.FontEffect.Shadow.Enabled", QStringLiteral("New Text\r\n")},
        {okScrollText, {200, 200}, false, "Text.FontEffect.Shadow.Enabled", QStringLiteral("New ScrollText\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        QWidget *made = CreatePageObject(c.code, QPoint(0, 0), page);
        ASSERT_NE(made, nullptr);
        const PageObject *o = asPageObject(made);
        EXPECT_EQ(made->size(), c.size);
        EXPECT_TRUE(o->common.DSound);
        EXPECT_EQ(o->common.DDesign, c.dDesign);
        EXPECT_FALSE(o->common.WindowsMoveHandle);
        EXPECT_EQ(o->Font().Name, QStringLiteral("Arial"));
        EXPECT_EQ(o->Font().size(), 16);
        QString shadow;
        ASSERT_TRUE(readPropertyText(made, c.shadowPath, &shadow));
        EXPECT_EQ(shadow, QStringLiteral("True"));
        // The texts keep their backup in TextBack, with a line end after the line; the labels keep
        // theirs in CaptionBack, without one.
        const bool lines = c.code == okText || c.code == okScrollText;
        EXPECT_EQ(lines ? o->common.TextBack : o->common.CaptionBack, c.backText);
        EXPECT_EQ(o->common.CommentName, made->objectName());
    }
}

TEST_F(AATextObjects, ALinkLabelIsCaptionedBeforeTheFactoryRenamesIt)
{
    // Built without the factory, the caption has no space: NewALinkLabel here, New ALinkLabel once
    // CreatePageObject has made it.
    TMALinkLabel label;
    EXPECT_EQ(label.Caption(), QStringLiteral("NewALinkLabel"));
    EXPECT_EQ(label.common.CaptionBack, QStringLiteral("NewALinkLabel"));
    TMScrollText scroll;
    EXPECT_EQ(scroll.DStep(), 1);
    // The step is still 0 although DStep is 1: as the ScrollTicks tests show, DStep moves the text
    // only after a paint with DDesign set.
    EXPECT_EQ(scroll.ScrollStep(), 0);
}

// A text written elsewhere that leaves the tree out reads with the
// constructor values; the markup in the lines comes back as it stood.
TEST_F(AATextObjects, AForeignTextWithoutTheTreeKeepsTheConstructorValues)
{
    // Only the lines and DDesign are given. Size, font, quality and shadow are absent, so what the
    // checks below find for them can come only from the constructor.
    const QByteArray text = "object ScrollText4: TMScrollText\r\n"
                            "  Text.Lines.Strings = (\r\n"
                            "    '<Title>Welcome'\r\n"
                            "    'to the disc')\r\n"
                            "  DDesign = True\r\n"
                            "end\r\n";
    auto back = readBack(text);
    auto *scroll = qobject_cast<TMScrollText *>(back.get());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->Text()->Lines, (QStringList{"<Title>Welcome", "to the disc"}));
    EXPECT_TRUE(scroll->Text()->FontEffect->Shadow->Enabled);
    EXPECT_EQ(scroll->Text()->Quality, TAAQuality::aqNormal);
    EXPECT_EQ(scroll->DStep(), 1);
    EXPECT_EQ(scroll->size(), QSize(200, 200));
    EXPECT_EQ(scroll->Font().Name, QStringLiteral("Arial"));

    auto label = readBack("object ALabel2: TMALabel\r\n  Caption = 'Hi'\r\nend\r\n");
    auto *a = qobject_cast<TMALabel *>(label.get());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Effect()->FontEffect->Shadow->Enabled);
    EXPECT_TRUE(a->Effect()->Transparent);
    EXPECT_EQ(a->size(), QSize(115, 26));
}

TEST_F(AATextObjects, APropertyTheTreeDoesNotHaveIsAnError)
{
    TextError error;
    std::unique_ptr<QObject> o(TextToComponent(
        "object ALabel3: TMALabel\r\n  Effect.FontEffect.Shadow.Depth = 3\r\nend\r\n", nullptr, &error));
    // One unknown path fails the whole read: no half-filled object is returned. The error gives
    // the line of the bad path, counted from 1.
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(error.line, 2);
}

// ----------------------------------------------------------------- scroll

class ScrollTicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The height of 60 is what later numbers rest on: the least travel, the first inked row,
        // the step of 90 and the bottom row 59.
        scroll.resize(100, 60);
        scroll.Text()->Lines = QStringList{QStringLiteral("Line one"), QStringLiteral("Line two")};
    }
    // What a paint does to the step, without a window on the screen.
    void paint() { scroll.grab(); }
    // Made directly, so it starts with DDesign off. The tests call its tick methods by hand and
    // don't wait for a timer.
    TMScrollText scroll;
};

TEST_F(ScrollTicks, MovesByDStepOnlyWhileDDesignIsSetFromTheNextPaintOn)
{
    paint();
    scroll.scrollTick();
    EXPECT_EQ(scroll.scrollPosition(), 0) << "a new scrolling text stands still";

    scroll.common.DDesign = true;
    // DDesign is on by now, but the last paint still saw it off, so this tick moves nothing.
    scroll.scrollTick();
    EXPECT_EQ(scroll.scrollPosition(), 0) << "nothing changes before the next paint";
    paint();
    scroll.scrollTick();
    EXPECT_EQ(scroll.scrollPosition(), 1);

    scroll.SetDStep(5);
    paint();
    scroll.scrollTick();
    // The new step adds to the old position: 1 + 5 = 6.
    EXPECT_EQ(scroll.scrollPosition(), 6);

    scroll.common.DDesign = false;
    paint();
    scroll.scrollTick();
    scroll.scrollTick();
    // Switching DDesign off halts the text where it is; it doesn't send it back to 0.
    EXPECT_EQ(scroll.scrollPosition(), 6);
}

TEST_F(ScrollTicks, TheRepeatCountEndsTheScroll)
{
    scroll.common.DDesign = true;
    scroll.SetDStep(25);
    scroll.SetRepeatCount(2);
    paint();
    const int travel = scroll.travel();
    // The lines start below the bottom edge and leave at the top, so a pass covers the area's 60
    // rows and the height of the lines as well.
    EXPECT_GT(travel, 60);
    int ticks = 0;
    // The limit turns a scroll that never finishes into a failed check instead of a test that
    // hangs.
    while (!scroll.finished() && ticks < 1000) {
        scroll.scrollTick();
        ++ticks;
    }
    EXPECT_TRUE(scroll.finished());
    EXPECT_EQ(scroll.passes(), 2);
    // Each pass takes travel / 25 ticks, rounded up, and the next one starts from 0 with nothing
    // carried over. A travel of 106 would give 130 / 25 = 5 ticks a pass, 10 in all.
    EXPECT_EQ(ticks, 2 * ((travel + 24) / 25));
    const int end = scroll.scrollPosition();
    scroll.scrollTick();
    EXPECT_EQ(scroll.scrollPosition(), end);

    // Switching it on again starts afresh.
    scroll.SetActive(true);
    EXPECT_FALSE(scroll.finished());
    EXPECT_EQ(scroll.scrollPosition(), 0);
}

TEST_F(ScrollTicks, HeadAndTailSpaceLengthenAPassAndTheRepeatDelayPausesBetween)
{
    scroll.common.DDesign = true;
    scroll.SetDStep(10);
    paint();
    const int plain = scroll.travel();
    scroll.Text()->HeadSpace = 30;
    scroll.Text()->TailSpace = 20;
    // travel() takes in the two spaces at once, with no paint in between: 30 + 20 = 50 more.
    EXPECT_EQ(scroll.travel(), plain + 50);

    scroll.SetRepeatDelay(500);
    // The loop stops on the very tick that completes the first pass; that tick has already put the
    // position back to 0.
    while (scroll.passes() == 0)
        scroll.scrollTick();
    EXPECT_EQ(scroll.scrollPosition(), 0);
    scroll.scrollTick();
    EXPECT_EQ(scroll.scrollPosition(), 0) << "waits for the repeat delay";
    // Stands in for the repeat delay running out. Until then scroll ticks leave the position
    // alone; the next one moves it by the step of 10.
    scroll.repeatTick();
    scroll.scrollTick();
    EXPECT_EQ(scroll.scrollPosition(), 10);
}

// The text's pixels: the rows of the layer move up with the scroll, and
// the fade ramp thins them out at the edges.
int inkedRows(const QImage &image, QRgb background)
{
    // Despite the name, the result is the topmost row with a pixel unlike the background, not a
    // number of rows. It stays -1 when there is none.
    int first = -1;
    // The break below leaves only the inner loop; the test on first is what ends this one.
    for (int y = 0; y < image.height() && first < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                first = y;
                break;
            }
    return first;
}

TEST_F(ScrollTicks, TheLinesRiseThroughTheArea)
{
    scroll.Text()->FontEffect->Shadow->Enabled = false;
    scroll.common.DDesign = true;
    scroll.SetDStep(30);
    paint();
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(inkedRows(scroll.grab().toImage(), white), -1) << "starts below the bottom edge";
    scroll.scrollTick();
    const int low = inkedRows(scroll.grab().toImage(), white);
    scroll.scrollTick();
    const int high = inkedRows(scroll.grab().toImage(), white);
    // One step of 30 lifts the top of the text from row 60 to row 30. Any blank space above the
    // letters puts the first ink lower, so only a lower bound is fixed.
    EXPECT_GE(low, 30);
    EXPECT_EQ(low - high, 30);
}

TEST_F(ScrollTicks, TheFadeRampThinsTheLinesOutAtTheEdges)
{
    scroll.Text()->Lines = QStringList(12, QStringLiteral("WWWWWWWW"));
    scroll.Text()->FontEffect->Shadow->Enabled = false;
    scroll.common.DDesign = true;
    scroll.SetDStep(90); // the lines fill the whole area
    paint();
    scroll.scrollTick();
    // Each call draws the object anew, so the same lambda serves before and after the fade is
    // switched on. It counts the pixels of one row that aren't white.
    auto inkedAt = [&](int y) {
        const QImage image = scroll.grab().toImage();
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    // Two rows are added up because a single one need not cross a letter. Without this check the
    // zeros below could come from an area that was empty all along.
    ASSERT_GT(inkedAt(0) + inkedAt(1), 0) << "without the fade the top rows are inked";
    scroll.Text()->Fade = true;
    scroll.Text()->FadeHeight = 20;
    // The fields above are set directly, so the change is announced here, before the next drawing.
    scroll.Text()->touch();
    EXPECT_EQ(inkedAt(0), 0);
    EXPECT_EQ(inkedAt(59), 0);
}

// ------------------------------------------------------------- hot look

TEST(ALinkLabel, TurnsHotAtOnceOrFadingAndBack)
{
    TMALinkLabel label;
    label.setHot(true);
    EXPECT_EQ(label.hotLevel(), 1.0);
    label.setHot(false);
    EXPECT_EQ(label.hotLevel(), 0.0);

    label.HotLink()->Fade = true;
    label.HotLink()->FadeDelay = 100; // four steps of 25 ms
    label.setHot(true);
    // With Fade on, setHot only starts the timer; the level moves with the ticks, a quarter at
    // each.
    EXPECT_EQ(label.hotLevel(), 0.0);
    EXPECT_TRUE(label.fadeTimer()->isActive());
    for (int i = 0; i < 4; ++i)
        label.fadeTick();
    EXPECT_DOUBLE_EQ(label.hotLevel(), 1.0);
    EXPECT_FALSE(label.fadeTimer()->isActive());
    label.setHot(false);
    // Fading back uses the same quarter step, down from 1.0 to 0.75.
    label.fadeTick();
    EXPECT_DOUBLE_EQ(label.hotLevel(), 0.75);
}

} // namespace

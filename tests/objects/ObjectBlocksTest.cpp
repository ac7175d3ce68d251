// The Flash and browser blocks: written byte for byte, read back as
// placeholders, as live objects (or their stand-ins) and as dropped library
// objects, and carried by the project writer and readers.
#include "ProjectTestPage.h"

#include "objects/MyAvi.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/ObjectBlocks.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectReader.h"
#include "objects/ProjectWriter.h"
#include "platform/Colors.h"
#include "storage/TextBytes.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ObjectBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { registerObjectClasses(); }
    // A factory installed by one test would otherwise stay for the next, and the tests of the
    // install caption depend on there being no engine.
    void TearDown() override { setBrowserViewFactory(nullptr); }
    TestPage page;
};

// The lines of a block as the readers get them: without line ends.
QList<QByteArray> linesOf(const QByteArray &text)
{
    // Only empty lines at the end are dropped; one inside the block would stay. The test for an
    // empty list comes first, as back() must not be called on one.
    QList<QByteArray> lines = splitLines(text);
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The values are the ones in the expected block of the first test, and later tests compare against
// them too: a change here has to be followed through all of them. With a null parent the caller
// decides where the object goes, such as onto a page through addObject.
TMPFlash *introFlash(QWidget *parent)
{
    auto *f = new TMPFlash(parent);
    f->setObjectName(QStringLiteral("Flash1"));
    f->SetMovie(QStringLiteral("\\intro.swf"));
    f->SetLoop(true);
    f->setGeometry(10, 20, 320, 240);
    f->common.CommentName = QStringLiteral("Intro");
    return f;
}

TEST_F(ObjectBlocksTest, FlashBlockIsWrittenByteForByte)
{
    // The header has a blank on both sides of the colon, unlike component text, which writes
    // "object Avi1: TMAvi". The order of the keys is part of the format being checked.
    const QByteArray expected = "object Flash1 : TMPFlash\r\n"
                                "  Name = Flash1\r\n"
                                "  Movie = \\intro.swf\r\n"
                                "  Loop = True\r\n"
                                "  Left = 10\r\n"
                                "  Top = 20\r\n"
                                "  Width = 320\r\n"
                                "  Height = 240\r\n"
                                "  CommentName = Intro\r\n"
                                "end\r\n";
    // Both sides are turned into std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(FlashToText(introFlash(&page)).toStdString(), expected.toStdString());
}

TEST_F(ObjectBlocksTest, BrowserBlockIsWrittenByteForByte)
{
    auto *b = new TMPHtml(&page);
    b->setObjectName(QStringLiteral("Browser2"));
    // The accented letter is one character here and must come out as the single byte E9, not as
    // the two bytes UTF-8 would use.
    b->SetFiles(QStringLiteral("\\html\\caf\u00e9.htm"));
    b->SetStyle(QStringLiteral("File"));
    b->setGeometry(-4, 0, 300, 150);
    // An empty CommentName still gets its line, with the blank after the equals sign, and a
    // negative Left is written with its sign. The hex escape in the Files line ends at the dot,
    // which is no hex digit; a letter from a to f in that place would be taken into the escape.
    const QByteArray expected = "object Browser2 : TMPHtml\r\n"
                                "  Name = Browser2\r\n"
                                "  Files = \\html\\caf\xe9.htm\r\n"
                                "  Style = File\r\n"
                                "  Left = -4\r\n"
                                "  Top = 0\r\n"
                                "  Width = 300\r\n"
                                "  Height = 150\r\n"
                                "  CommentName = \r\n"
                                "end\r\n";
    EXPECT_EQ(BrowserToText(b).toStdString(), expected.toStdString());
}

TEST_F(ObjectBlocksTest, LineBreaksInsideAValueBecomeBlanks)
{
    auto *b = new TMPHtml(&page);
    b->setObjectName(QStringLiteral("Browser1"));
    // The value tries to smuggle in a line of its own. Carriage return and line feed each become
    // one blank, which with the two blanks already there makes the four before Left in the
    // expected line.
    b->SetFiles(QStringLiteral("http://a.example/\r\n  Left = 999"));
    b->common.CommentName = QStringLiteral("two\nlines");
    const QByteArray text = BrowserToText(b);
    EXPECT_EQ(splitLines(text).size(), 10) << "still the ten lines";
    EXPECT_TRUE(text.contains("  Files = http://a.example/    Left = 999\r\n"));
    EXPECT_TRUE(text.contains("  CommentName = two lines\r\n"));
    // Reading the text back shows the point of the replacement: had the break survived, the reader
    // would have met a Left key with 999.
    QWidget *back = BrowserFromText(linesOf(text), &page, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x(), 0) << "the value did not start a key of its own";
}

TEST_F(ObjectBlocksTest, DesignerReadsTheFlashBlockAsAPlaceholderShowingItsMovie)
{
    const QByteArray text = FlashToText(introFlash(nullptr));
    // With both switches false the reader makes the placeholder class TMPFlash, which is what the
    // designer works with; the cast would give null for the live TMFlash.
    auto *f = qobject_cast<TMPFlash *>(FlashFromText(linesOf(text), &page, false, false));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parentWidget(), &page);
    EXPECT_EQ(f->objectName(), QStringLiteral("Flash1"));
    EXPECT_EQ(f->Movie(), QStringLiteral("\\intro.swf"));
    // The block has no caption key. The placeholder takes its caption from the movie's path.
    EXPECT_EQ(f->Caption(), QStringLiteral("\\intro.swf"));
    EXPECT_TRUE(f->Loop());
    EXPECT_EQ(f->geometry(), QRect(10, 20, 320, 240));
    EXPECT_EQ(f->common.CommentName, QStringLiteral("Intro"));
    EXPECT_EQ(FlashToText(f), text) << "the placeholder is written back as the same block";
}

TEST_F(ObjectBlocksTest, PlayerShowsTheInstallCaptionWhereTheMovieCannotPlay)
{
    const QByteArray text = FlashToText(introFlash(nullptr));
    QWidget *made = FlashFromText(linesOf(text), &page, true, true);
    auto *f = qobject_cast<TMPFlash *>(made);
    ASSERT_NE(f, nullptr) << "no Flash runtime: the placeholder stands in";
    EXPECT_EQ(f->Caption(), QStringLiteral("Please install Flash."));
    EXPECT_EQ(f->Movie(), QStringLiteral("\\intro.swf"));
    EXPECT_EQ(f->geometry(), QRect(10, 20, 320, 240));
    EXPECT_EQ(toQColor(f->Color()), QColor(Qt::white));
    EXPECT_EQ(page.findChildren<TMFlash *>().size(), 0) << "the failed live movie is gone";
}

TEST_F(ObjectBlocksTest, BrowserWithoutAnEngineFallsBackToTheInstallCaption)
{
    // Top and Height are left out on purpose: the result has Top 0 and the default height of 150,
    // beside the given Left of 5 and Width of 77.
    const QList<QByteArray> lines = {"object Browser1 : TMPHtml", "  Files = \\index.htm", "  Style = File",
                                     "  Left = 5", "  Width = 77", "end"};
    // The last argument asks for the live browser. No view factory is installed in this test, so
    // the placeholder class comes back instead.
    auto *b = qobject_cast<TMPHtml *>(BrowserFromText(lines, &page, true));
    ASSERT_NE(b, nullptr);
    // The blank at the end belongs to the caption and is compared with it.
    EXPECT_EQ(b->Caption(), QStringLiteral("Please Install Internet Explorer 6 or later. "));
    EXPECT_EQ(b->Files(), QStringLiteral("\\index.htm"));
    EXPECT_EQ(b->geometry(), QRect(5, 0, 77, 150));
    EXPECT_EQ(page.findChildren<TMHtml *>().size(), 0);
}

// An engine that only records.
class RecordingView : public BrowserView {
public:
    // The widget is a child of the given parent, which deletes it. The view keeps a bare pointer
    // and must not delete the widget itself.
    explicit RecordingView(QWidget *parent) : m_widget(new QWidget(parent)) {}
    QWidget *widget() override { return m_widget; }
    void setLocalRoot(const QString &) override {}
    // Nothing is loaded: the address is only kept, and currentUrl gives back the last one, or an
    // empty QUrl before the first call.
    void navigate(const QUrl &url) override { m_url = url; }
    void stop() override {}
    QUrl currentUrl() const override { return m_url; }

private:
    QWidget *m_widget;
    QUrl m_url;
};

TEST_F(ObjectBlocksTest, BrowserWithAnEngineIsTheLiveBrowserAtTheBlocksBounds)
{
    setBrowserViewFactory([](QWidget *parent) -> std::unique_ptr<BrowserView> {
        return std::make_unique<RecordingView>(parent);
    });
    const QList<QByteArray> lines = {"object Browser1 : TMPHtml", "  Name = Browser1",
                                     "  Files = http://a.example/q?x=1&y=2", "  Style = WebSite",
                                     "  Left = 8", "  Top = 9", "  Width = 200", "  Height = 100",
                                     "  CommentName = News", "end"};
    auto *b = qobject_cast<TMHtml *>(BrowserFromText(lines, &page, true));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->hasEngine());
    EXPECT_EQ(b->Files(), QStringLiteral("http://a.example/q?x=1&y=2"));
    EXPECT_EQ(b->Style(), QStringLiteral("WebSite"));
    EXPECT_EQ(b->geometry(), QRect(8, 9, 200, 100));
    EXPECT_EQ(b->common.CommentName, QStringLiteral("News"));
    // The engine's bounds are relative to the browser, so they start at (0, 0) although the
    // browser itself sits at (8, 9) on the page.
    EXPECT_EQ(b->view()->widget()->geometry(), QRect(0, 0, 200, 100)) << "the engine fills the browser";
}

TEST_F(ObjectBlocksTest, ReadingKeepsEqualsSignsOfTheValueAndMatchesKeysExactly)
{
    // The line is split at its first equals sign and the blanks around key and value are dropped,
    // so "?a=b=c" survives whole. The second key is written with a small s to show that it does
    // not count as Style.
    const QList<QByteArray> browser = {"object B : TMPHtml", "   Files  =  http://a.example/?a=b=c  ",
                                       "  style = File", "end"};
    auto *b = qobject_cast<TMPHtml *>(BrowserFromText(browser, &page, false));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Files(), QStringLiteral("http://a.example/?a=b=c"));
    EXPECT_EQ(b->Style(), QStringLiteral("WebSite")) << "a key in other letters is ignored";

    struct Case {
        QByteArray line;
        bool loop;
    };
    // Loop becomes true for the exact word True under the exact key Loop. Other capitals in either
    // leave it false, while missing blanks around the equals sign do no harm.
    const Case cases[] = {
        {"  Loop = True", true},   {"  loop = True", false}, {"  Loop = true", false},
        {"  Loop = TRUE", false},  {"  Loop = False", false}, {"Loop=True", true},
    };
    for (const Case &c : cases) {
        auto *f = qobject_cast<TMPFlash *>(FlashFromText({"object F : TMPFlash", c.line, "end"}, &page, false, false));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Loop(), c.loop) << c.line.constData();
    }
    // A later duplicate wins.
    auto *f = qobject_cast<TMPFlash *>(
        FlashFromText({"object F : TMPFlash", "  Width = 5", "  Width = 6", "end"}, &page, false, false));
    ASSERT_NE(f, nullptr);
    // The lines take effect in order, so the width of 5 is overwritten by 6.
    EXPECT_EQ(f->width(), 6);
}

TEST_F(ObjectBlocksTest, HeaderAndEndAloneGiveDefaultPlaceholders)
{
    // The header has an empty name between its two blanks and is still accepted. Every property
    // then has the value the constructor gave it.
    auto *f = qobject_cast<TMPFlash *>(FlashFromText({"object  : TMPFlash", "end"}, &page, false, false));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectName(), QString());
    EXPECT_EQ(f->size(), QSize(192, 192));
    EXPECT_FALSE(f->Loop());
    EXPECT_EQ(f->Movie(), QString());
    EXPECT_EQ(f->Caption(), QString());
    auto *b = qobject_cast<TMPHtml *>(BrowserFromText({"object  : TMPHtml", "end"}, &page, false));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size(), QSize(300, 150));
    EXPECT_EQ(b->Style(), QStringLiteral("WebSite"));
    EXPECT_EQ(b->Files(), QString());
}

TEST_F(ObjectBlocksTest, ADropTakesTheDropPointAndIgnoresNameAndPosition)
{
    // Left and Top are far from the drop point, so a reader that used them would be noticed at
    // once.
    const QList<QByteArray> browser = {"object Browser7 : TMPHtml", "  Name = Browser7", "  Files = \\a.htm",
                                       "  Style = Folder", "  Left = 500", "  Top = 400", "  Width = 120",
                                       "  Height = 90", "  CommentName = Docs", "end"};
    auto *b = qobject_cast<TMPHtml *>(DropBrowserTemplate(browser, &page, 40, 60));
    ASSERT_NE(b, nullptr);
    // Width and height come from the block, the position from the drop: 120 x 90 at (40, 60)
    // instead of (500, 400).
    EXPECT_EQ(b->geometry(), QRect(40, 60, 120, 90));
    // The name from the block is not taken over, so the dropped object starts without one. The
    // other properties, among them the comment name, are kept.
    EXPECT_EQ(b->objectName(), QString());
    EXPECT_EQ(b->Files(), QStringLiteral("\\a.htm"));
    EXPECT_EQ(b->Caption(), QStringLiteral("\\a.htm"));
    EXPECT_EQ(b->Style(), QStringLiteral("Folder"));
    EXPECT_EQ(b->common.CommentName, QStringLiteral("Docs"));

    // The Flash template follows the same rule: its own position (10, 20) gives way to the drop
    // point, and its size of 320 x 240 stays.
    const QList<QByteArray> flash = linesOf(FlashToText(introFlash(nullptr)));
    auto *f = qobject_cast<TMPFlash *>(DropFlashTemplate(flash, &page, 40, 60));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->geometry(), QRect(40, 60, 320, 240));
    EXPECT_EQ(f->objectName(), QString());
    EXPECT_TRUE(f->Loop());
    EXPECT_EQ(f->Caption(), QStringLiteral("\\intro.swf"));
}

TEST_F(ObjectBlocksTest, ANumberThatIsNoIntegerIsAReadingErrorWithFileAndLine)
{
    for (const char *key : {"Left", "Top", "Width", "Height"}) {
        SCOPED_TRACE(key);
        // A sound block goes first so that the reported line has to be counted from the start of
        // the file and not from the start of the bad block.
        const QByteArray good = "object Label1: TMLabel\r\n  Caption = 'x'\r\nend\r\n";
        // The value is the digit one followed by a capital letter O, so it starts like a number
        // but is not an integer.
        const QByteArray bad = "object Flash1 : TMPFlash\r\n  Name = Flash1\r\n  " + QByteArray(key) +
                               " = 1O\r\nend\r\n";
        std::vector<ObjectBlock> blocks;
        ProjectError error;
        // Splitting the file into blocks succeeds, as this step does not judge the numbers. The
        // error is found by prepareObjects.
        ASSERT_TRUE(parseObjectFile(objectFileText({good, bad}), QStringLiteral("MainPage"), &blocks, &error));
        PreparedObjects prepared;
        EXPECT_FALSE(prepareObjects(blocks, QStringLiteral("MainPage"), &prepared, &error));
        EXPECT_EQ(error.file, QStringLiteral("MainPage"));
        EXPECT_EQ(error.line, 3 + 1 + 3) << "the Flash block starts on line 5; its number is line 7";
        EXPECT_TRUE(error.reason.contains(QLatin1String(key))) << error.reason.toStdString();
        // One bad block fails the whole page: not even the sound label in front of it is handed
        // out.
        EXPECT_TRUE(prepared.items.empty());
        // Called directly, the functions make nothing.
        EXPECT_EQ(FlashFromText(linesOf(bad), &page, false, false), nullptr);
        EXPECT_EQ(BrowserFromText(linesOf(bad), &page, true), nullptr);
        EXPECT_EQ(DropFlashTemplate(linesOf(bad), &page, 1, 1), nullptr);
    }
    // After four keys and three direct calls for each, the page has no child at all, so a failed
    // read leaves no half-made widget on it.
    EXPECT_TRUE(page.findChildren<QWidget *>().isEmpty());
}

TEST_F(ObjectBlocksTest, NewObjectsHaveTheirConstructorLooks)
{
    // These are the values a reader leaves in place for keys a block does not have, so changing a
    // constructor also changes how short blocks are read.
    TMPHtml browser;
    EXPECT_EQ(browser.size(), QSize(300, 150));
    EXPECT_EQ(toQColor(browser.Color()), QColor(Qt::white));
    EXPECT_EQ(browser.BevelOuter(), TBevelCut::bvLowered);
    EXPECT_EQ(browser.Style(), QStringLiteral("WebSite"));
    TMPFlash flash;
    EXPECT_EQ(flash.size(), QSize(192, 192));
    EXPECT_EQ(toQColor(flash.Color()), QColor(Qt::white));
    EXPECT_EQ(flash.BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(flash.Caption(), QString());
    EXPECT_FALSE(flash.Loop());
    TMAvi avi;
    EXPECT_EQ(avi.size(), QSize(150, 150));
    EXPECT_TRUE(avi.AutoSize());
    EXPECT_TRUE(avi.Transparent());
    EXPECT_EQ(avi.layer(), ObjectLayer::Windowed);
}

// The project writer stores the placeholders as their blocks and the clip
// as component text; the designer reads them back as they were, and the
// player makes its stand-ins.
TEST_F(ObjectBlocksTest, ThePageFileCarriesTheBlocksBothWays)
{
    TestPage source;
    // The objects are added in a fixed order, Flash, browser, clip; the checks below find them
    // again by index.
    source.addObject(introFlash(nullptr));
    auto *b = new TMPHtml;
    b->setObjectName(QStringLiteral("Browser1"));
    b->SetFiles(QStringLiteral("http://a.example/?q=1"));
    b->common.CommentName = QStringLiteral("Web");
    source.addObject(b);
    auto *avi = new TMAvi;
    avi->setObjectName(QStringLiteral("Avi1"));
    avi->SetFiles(QStringLiteral("\\clips\\spin.avi"));
    avi->common.CommentName = QStringLiteral("Spin");
    source.addObject(avi);

    QByteArray text;
    QString why;
    ASSERT_TRUE(pageObjectFileText(source, &text, &why)) << why.toStdString();
    // The added line end is the empty line between two objects in the file. It separates blocks
    // from component text in the same way, as the next check shows.
    EXPECT_TRUE(text.startsWith(FlashToText(source.objects()[0]) + "\r\n"));
    EXPECT_TRUE(text.contains(BrowserToText(b) + "\r\nobject Avi1: TMAvi\r\n"));

    std::vector<ObjectBlock> blocks;
    ProjectError error;
    ASSERT_TRUE(parseObjectFile(text, QStringLiteral("MainPage"), &blocks, &error));
    PreparedObjects prepared;
    ASSERT_TRUE(prepareObjects(blocks, QStringLiteral("MainPage"), &prepared, &error));
    TestPage designer;
    placeObjects(designer, prepared, ReaderPolicy::designerFolder());
    ASSERT_EQ(designer.objects().size(), 3);
    QByteArray again;
    ASSERT_TRUE(pageObjectFileText(designer, &again, &why));
    // Writing the designer's page again must give the same bytes, which covers every stored
    // property without naming each one.
    EXPECT_EQ(again.toStdString(), text.toStdString());
    auto *backAvi = qobject_cast<TMAvi *>(designer.objects()[2]);
    ASSERT_NE(backAvi, nullptr);
    EXPECT_EQ(backAvi->Files(), QStringLiteral("\\clips\\spin.avi"));

    // The player's objects are prepared afresh from the same parsed blocks, so the first round
    // must have left the blocks usable.
    ASSERT_TRUE(prepareObjects(blocks, QStringLiteral("MainPage"), &prepared, &error));
    TestPage player;
    placeObjects(player, prepared, ReaderPolicy::playerFolder());
    ASSERT_EQ(player.objects().size(), 3);
    EXPECT_EQ(qobject_cast<TMPFlash *>(player.objects()[0])->Caption(), QStringLiteral("Please install Flash."));
    EXPECT_EQ(qobject_cast<TMPHtml *>(player.objects()[1])->Caption(),
              QStringLiteral("Please Install Internet Explorer 6 or later. "));
    EXPECT_TRUE(player.objects()[0]->isVisibleTo(&player));
}

} // namespace

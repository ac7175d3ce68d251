// The live Flash movie on a recording emulator: which files it plays and
// with what bytes (the loop switch applied to the movie itself), and the
// placeholder wherever the movie cannot play.
#include "ProjectTestPage.h"
#include "SwfSamples.h"

#include "objects/FlashMovie.h"
#include "objects/MyFlash.h"
#include "objects/ObjectBlocks.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectReader.h"
#include "platform/Colors.h"
#include "storage/ProjectFile.h"
#include "storage/StoredPath.h"
#include "storage/ProjectModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

// ------------------------------------------------ reading the main timeline

struct Tag {
    // The tag's kind, the upper ten bits of its record head.
    int code;
    QByteArray body;
};

// The tags of a movie, inflated when it is compressed.
QList<Tag> tagsOf(const QByteArray &movie)
{
    // Signature, version and length take the first eight bytes and are not compressed in either
    // form, so the body starts at offset 8.
    QByteArray body;
    if (movie.startsWith("FWS")) {
        body = movie.mid(8);
    } else {
        // The stored length counts the whole inflated file with its eight header bytes.
        // qUncompress wants the expected size of the data alone, big-endian, in front of the zlib
        // stream, hence the 8 taken off and the change of byte order.
        const quint32 length = qFromLittleEndian<quint32>(movie.constData() + 4);
        QByteArray sized(4, '\0');
        qToBigEndian<quint32>(length - 8, sized.data());
        body = qUncompress(sized + movie.mid(8));
    }
    // The frame rectangle opens with five bits that give the width of each of its four numbers.
    const int bits = (uchar(body[0]) >> 3) & 0x1F;
    // Rounds the rectangle up to whole bytes, then skips two bytes of frame rate and two of frame
    // count. With 15 bits a number: (5 + 60 + 7) / 8 = 9, so the tags start at 13.
    qsizetype at = (5 + 4 * bits + 7) / 8 + 4;
    QList<Tag> tags;
    while (at + 2 <= body.size()) {
        // One 16-bit head holds the code above the lowest six bits and the length in them: 0x0302
        // is code 12 with two bytes of body.
        const quint16 head = qFromLittleEndian<quint16>(body.constData() + at);
        at += 2;
        qsizetype length = head & 0x3F;
        // A length of 63 is a mark, not a size: the real one follows in four bytes, which must be
        // stepped over before the body is taken.
        if (length == 0x3F) {
            length = qsizetype(qFromLittleEndian<quint32>(body.constData() + at));
            at += 4;
        }
        tags.append({head >> 6, body.mid(at, length)});
        at += length;
    }
    return tags;
}

// Reduces a movie to its tag codes in file order, so a test can compare a whole timeline with one
// list.
QList<int> codesOf(const QByteArray &movie)
{
    QList<int> codes;
    for (const Tag &t : tagsOf(movie))
        codes << t.code;
    return codes;
}

const QByteArray kStop = QByteArray::fromHex("0700"); // Stop, end of actions

TEST(FlashMovie, OnlyTheThreeMovieSignaturesCount)
{
    // The near misses are a signature in lower case, one cut off after two bytes, no bytes at all,
    // and other kinds of content.
    struct Case {
        QByteArray bytes;
        bool movie;
    } cases[] = {{"FWS\x06", true},  {"CWS\x0a", true}, {"ZWS\x0d", true}, {"fws\x06", false},
                 {"GIF89a", false},  {"FW", false},     {"", false},       {"<html>", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isFlashMovie(c.bytes), c.movie) << c.bytes.toStdString();
}

TEST(FlashMovie, LoopingKeepsTheMovieAsItIs)
{
    // Both forms are tried because looping must return the very same bytes: a compressed movie is
    // not to come back inflated.
    for (bool compressed : {false, true}) {
        swfsample::Movie m;
        m.compressed = compressed;
        m.frames = {{QRect(0, 0, 10, 10), qRgb(0, 0, 255)}, {QRect(0, 0, 10, 10), qRgb(255, 255, 0)}};
        const QByteArray movie = swfsample::build(m);
        EXPECT_EQ(movieForPlaying(movie, true), movie);
    }
}

TEST(FlashMovie, WithoutLoopTheLastFrameStopsTheMovie)
{
    // The input's form must not matter to the result, so the same expectations hold for the plain
    // and the compressed movie.
    for (bool compressed : {false, true}) {
        swfsample::Movie m;
        m.compressed = compressed;
        m.frames = {{QRect(0, 0, 10, 10), qRgb(0, 0, 255)}, {QRect(0, 0, 10, 10), qRgb(255, 255, 0)}};
        const QByteArray movie = swfsample::build(m);
        const QByteArray played = movieForPlaying(movie, false);
        ASSERT_TRUE(played.startsWith("FWS")) << "handed on uncompressed";
        EXPECT_EQ(played[3], movie[3]) << "the version stays";
        EXPECT_EQ(qFromLittleEndian<quint32>(played.constData() + 4), quint32(played.size()))
            << "the header's length is the new file's";
        // Background, shape, place, frame, shape, place, stop, frame, end.
        EXPECT_EQ(codesOf(played), (QList<int>{9, 2, 26, 1, 2, 26, 12, 1, 0}));
        // Index 6 is the added tag. It stands before the second frame's closing tag (code 1), so
        // its actions belong to the last frame and not to the first.
        EXPECT_EQ(tagsOf(played)[6].body, kStop);
        // Everything else as it was.
        QList<Tag> before = tagsOf(movie);
        QList<Tag> after = tagsOf(played);
        // With the added tag taken out, both lists line up again index by index.
        after.removeAt(6);
        // Must stop the test here, since the loop below uses one index for both lists.
        ASSERT_EQ(before.size(), after.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i].body, after[i].body) << i;
    }
}

TEST(FlashMovie, MoviesWhoseTimelineCannotBeChangedAreKept)
{
    const QByteArray plain = swfsample::redWithGreen();
    // The newer script machine ignores the first generation's actions.
    swfsample::Movie m;
    m.version = 9;
    // The flag travels in a tag of its own, code 69. The check below makes sure the sample really
    // carries it as its first tag; without it the movie would be an ordinary one and get its stop.
    m.fileAttributes = 0x08;
    m.frames = {{QRect(0, 0, 10, 10), qRgb(0, 0, 255)}, {QRect(0, 0, 10, 10), qRgb(255, 255, 0)}};
    const QByteArray newer = swfsample::build(m);
    ASSERT_EQ(codesOf(newer).first(), 69);
    QByteArray lzma = plain;
    // Changing the first byte is enough to claim the LZMA form; no real LZMA data stands behind
    // it.
    lzma[0] = 'Z';
    // The header stays as it was while the last ten bytes are gone, so the data ends too early.
    const QByteArray cut = plain.left(plain.size() - 10);
    // The size is given because the literal contains zero bytes, at the first of which a plain C
    // string would end. The header promises 0x40, that is 64 bytes, but no zlib data follows.
    const QByteArray broken = QByteArray("CWS\x06\x40\x00\x00\x00", 8) + "not a zlib stream";
    // A movie that cannot be changed comes back byte for byte, neither emptied nor half rewritten.
    for (const QByteArray &movie : {newer, lzma, cut, broken})
        EXPECT_EQ(movieForPlaying(movie, false), movie);
}

// ------------------------------------------------ the live movie

// What the emulator was asked to do.
struct Played {
    // Counts the views the factory made, including any that were never given a movie.
    int made = 0;
    QList<QByteArray> opened;
};
// Shared by the factory and its views, which know nothing of the fixture. It outlives each test,
// so SetUp starts it afresh.
Played g_played;

// Stands in for the emulator: it keeps the bytes it is given and draws nothing. It never reports a
// first frame by itself, so a test decides when that happens by calling firstFrame().
class RecordingView : public FlashView {
public:
    // The widget is a child of the given parent, which deletes it; the view keeps a plain pointer
    // and must not delete it too.
    explicit RecordingView(QWidget *parent) : m_widget(new QWidget(parent)) {}
    QWidget *widget() override { return m_widget; }
    void open(const QByteArray &movie) override { g_played.opened << movie; }
    void play() override {}
    void stop() override {}

private:
    QWidget *m_widget;
};

std::unique_ptr<FlashView> makeRecordingView(QWidget *parent)
{
    ++g_played.made;
    return std::make_unique<RecordingView>(parent);
}

// The lines of one stored object, already split. Movie and Loop go in unquoted and unchanged; the
// place (10, 20, 120 x 100) and the comment name are what the tests expect back.
QList<QByteArray> flashBlock(const QByteArray &movie, const QByteArray &loop)
{
    return {"object Flash1 : TMPFlash", "  Name = Flash1",  "  Movie = " + movie, "  Loop = " + loop,
            "  Left = 10",              "  Top = 20",       "  Width = 120",      "  Height = 100",
            "  CommentName = Intro",    "end"};
}

class LiveFlashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folders.
        ASSERT_TRUE(cd.isValid());
        ASSERT_TRUE(outside.isValid());
        // The stored movie paths are looked up below this folder.
        appState().DesignerSettings.DefaultPath = cd.path();
        g_played = Played();
        setFlashViewFactory(makeRecordingView);
    }
    void TearDown() override
    {
        // The factory and the default path are global. Left set, they would reach into later
        // tests, with a path to a folder that is deleted with the fixture.
        setFlashViewFactory(nullptr);
        appState().DesignerSettings.DefaultPath.clear();
    }
    void write(const QString &path, const QByteArray &bytes)
    {
        // Creates missing folders first, so a test may name a file such as Movies/Intro.swf
        // directly. The file is closed when f goes out of scope, so its bytes are on disk before
        // the movie is read.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads an object onto the page, with the third argument true for the live movie; the
    // designer's reading below passes false.
    QWidget *read(const QByteArray &movie, const QByteArray &loop = "False")
    {
        return FlashFromText(flashBlock(movie, loop), &page, true, false);
    }
    QTemporaryDir cd;
    QTemporaryDir outside;
    // Declared after the folders and so destroyed before them: the objects are gone when their
    // files are removed.
    TestPage page;
};

TEST_F(LiveFlashTest, AMovieBelowTheBaseFolderPlaysInTheObjectsPlace)
{
    const QByteArray movie = swfsample::redWithGreen();
    write(cd.filePath(QStringLiteral("Movies/Intro.swf")), movie);
    // Stored in another letter case, as discs made elsewhere are.
    auto *flash = qobject_cast<TMFlash *>(read("\\movies\\intro.SWF", "True"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->parentWidget(), &page);
    EXPECT_EQ(flash->geometry(), QRect(10, 20, 120, 100));
    EXPECT_EQ(flash->common.CommentName, QStringLiteral("Intro"));
    ASSERT_TRUE(flash->hasView());
    EXPECT_EQ(flash->view()->widget()->geometry(), QRect(0, 0, 120, 100)) << "the movie fills the object";
    // Qt holds back the resize event of a hidden widget, so the page must be visible for the movie
    // to follow the new size at once.
    page.show();
    flash->resize(200, 150);
    EXPECT_EQ(flash->view()->widget()->geometry(), QRect(0, 0, 200, 150));
    ASSERT_EQ(g_played.opened.size(), 1);
    EXPECT_EQ(g_played.opened[0], movie) << "looping: the movie as it is";
    // Until the emulator draws its first frame the object is white.
    const QImage before = flash->grab().toImage();
    EXPECT_EQ(before.pixelColor(5, 5), QColor(Qt::white));
    // This point lies outside the first size of 120 x 100, so it also shows that the grown part is
    // white.
    EXPECT_EQ(before.pixelColor(190, 140), QColor(Qt::white));
    EXPECT_FALSE(flash->FirstFrameShown());
    int shown = 0;
    QObject::connect(flash, &TMyShockwaveFlash::firstFrameShown, [&shown] { ++shown; });
    // Called twice, as the emulator might report more than one frame; the signal must still come
    // once.
    flash->view()->firstFrame();
    flash->view()->firstFrame();
    EXPECT_TRUE(flash->FirstFrameShown());
    EXPECT_EQ(shown, 1) << "told once";
}

TEST_F(LiveFlashTest, TheLoopSwitchReachesTheMovie)
{
    swfsample::Movie m;
    m.frames = {{QRect(0, 0, 10, 10), qRgb(0, 0, 255)}, {QRect(0, 0, 10, 10), qRgb(255, 255, 0)}};
    write(cd.filePath(QStringLiteral("two.swf")), swfsample::build(m));
    // "True" exactly loops; any other text does not.
    for (const QByteArray &loop : {QByteArray("True"), QByteArray("False"), QByteArray("true")}) {
        // Cleared on each pass, so that the count of one below speaks of this loop value alone.
        g_played = Played();
        ASSERT_NE(qobject_cast<TMFlash *>(read("\\two.swf", loop)), nullptr);
        ASSERT_EQ(g_played.opened.size(), 1);
        // Code 12 is the added stop. "true" in lower case gets it just as "False" does.
        EXPECT_EQ(codesOf(g_played.opened[0]).contains(12), loop != "True") << loop.toStdString();
    }
}

TEST_F(LiveFlashTest, AMovieThatCannotPlayLeavesThePlaceholderAndALine)
{
    // The name ends in .swf, but the content lacks a movie signature: the bytes decide.
    write(cd.filePath(QStringLiteral("fake.swf")), "GIF89a not a movie");
    write(outside.filePath(QStringLiteral("outside.swf")), swfsample::redWithGreen());
    // The link's own path lies below the base folder, so only following it to its target shows
    // that the movie is outside.
    ASSERT_EQ(::symlink(outside.filePath(QStringLiteral("outside.swf")).toLocal8Bit().constData(),
                        cd.filePath(QStringLiteral("link.swf")).toLocal8Bit().constData()),
              0);
    // Both temporary folders lie side by side, so one step up and down into the other reaches a
    // real movie. It is refused for its place, not because it is missing.
    const QByteArray outsideUp = "\\..\\" + QDir(outside.path()).dirName().toLocal8Bit() + "\\outside.swf";
    struct Case {
        QByteArray stored;
        const char *why;
    } cases[] = {{"\\missing.swf", "is missing"},
                 {"\\fake.swf", "is no Flash movie"},
                 {outsideUp, "leads out of the program's folder"},
                 {"\\link.swf", "leads out of the program's folder"}};
    for (const Case &c : cases) {
        // Capturing starts anew for each case, so the line counted below belongs to this movie
        // alone.
        testing::internal::CaptureStderr();
        QWidget *made = read(c.stored);
        const std::string err = testing::internal::GetCapturedStderr();
        auto *p = qobject_cast<TMPFlash *>(made);
        ASSERT_NE(p, nullptr) << c.stored.toStdString();
        EXPECT_EQ(p->Caption(), QStringLiteral("Please install Flash."));
        EXPECT_EQ(p->geometry(), QRect(10, 20, 120, 100));
        // The placeholder keeps the path as it was stored, not a resolved one.
        EXPECT_EQ(p->Movie(), QString::fromLatin1(c.stored));
        EXPECT_NE(err.find(c.why), std::string::npos) << c.stored.toStdString() << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(g_played.made, 0) << "no emulator view was made for a movie that cannot play";
    EXPECT_TRUE(g_played.opened.isEmpty());
    EXPECT_EQ(page.findChildren<TMFlash *>().size(), 0);
}

// An object without a movie lacks nothing: its place stays white, without
// the install caption, and nothing is said.
TEST_F(LiveFlashTest, AnEmptyMovieLeavesAWhitePlaceWithAnEmptyCaption)
{
    // An empty Movie line and no Movie line at all must come to the same result.
    for (const QList<QByteArray> &block :
         {flashBlock("", "True"), QList<QByteArray>{"object Flash1 : TMPFlash", "  Width = 50", "end"}}) {
        testing::internal::CaptureStderr();
        auto *p = qobject_cast<TMPFlash *>(FlashFromText(block, &page, true, false));
        EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Caption(), QString());
        EXPECT_EQ(toQColor(p->Color()), QColor(Qt::white));
    }
    EXPECT_EQ(g_played.made, 0);
}

// The player reads its movies below its own folder; the designer's
// page-template preview below the project's CD root, as a test run of the
// project would.
TEST_F(LiveFlashTest, ThePreviewPlaysMoviesBelowTheCdRootThePlayerBelowItsFolder)
{
    const QByteArray block = "object Flash1 : TMPFlash\r\n  Name = Flash1\r\n  Movie = \\m\\intro.swf\r\n"
                             "  Loop = True\r\n  Width = 120\r\n  Height = 100\r\nend\r\n";
    const QString exeMovie = QDir(ExeFolder()).filePath(QStringLiteral("m/intro.swf"));
    // The second half of the test expects the player to find nothing in its own folder; a file
    // there would make that result meaningless.
    ASSERT_FALSE(QFileInfo::exists(exeMovie)) << "no movie beside the test program";
    write(cd.filePath(QStringLiteral("m/intro.swf")), swfsample::redWithGreen());
    std::vector<ObjectBlock> blocks;
    ProjectError error;
    ASSERT_TRUE(parseObjectFile(block, QStringLiteral("page"), &blocks, &error));
    PreparedObjects prepared;
    ASSERT_TRUE(prepareObjects(blocks, QStringLiteral("page"), &prepared, &error));

    TestPage preview;
    // The policy picks the root folder: the same prepared block plays here and leaves a
    // placeholder below.
    placeObjects(preview, prepared, ReaderPolicy::pageTemplatePreview());
    ASSERT_EQ(preview.objects().size(), 1u);
    auto *flash = qobject_cast<TMFlash *>(preview.objects()[0]);
    ASSERT_NE(flash, nullptr) << "the live movie in the preview";
    // The live movie holds the full path of the file it found, unlike the placeholder, which keeps
    // the stored text.
    EXPECT_EQ(flash->Movie(), cd.filePath(QStringLiteral("m/intro.swf")));

    testing::internal::CaptureStderr();
    TestPage player;
    // Prepared a second time, so the player's page does not depend on what placing did with the
    // first set.
    PreparedObjects again;
    ASSERT_TRUE(prepareObjects(blocks, QStringLiteral("page"), &again, &error));
    placeObjects(player, again, ReaderPolicy::playerFolder());
    // The text is taken and dropped: what is said about a missing movie is checked in another
    // test.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(player.objects().size(), 1u);
    EXPECT_NE(qobject_cast<TMPFlash *>(player.objects()[0]), nullptr) << "the player looks beside itself";
}

TEST_F(LiveFlashTest, WithoutAnEmulatorThePlaceholderSaysNothingOnTheErrorOutput)
{
    // Undoes the factory set in SetUp. The movie itself is fine, so the missing emulator is the
    // one reason for the placeholder, and that is not reported.
    setFlashViewFactory(nullptr);
    write(cd.filePath(QStringLiteral("intro.swf")), swfsample::redWithGreen());
    testing::internal::CaptureStderr();
    auto *p = qobject_cast<TMPFlash *>(read("\\intro.swf"));
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Caption(), QStringLiteral("Please install Flash."));
}

TEST_F(LiveFlashTest, TheDesignersReadingKeepsThePlaceholder)
{
    write(cd.filePath(QStringLiteral("intro.swf")), swfsample::redWithGreen());
    // Here the emulator is at hand and the movie would play; the third argument alone keeps it a
    // placeholder, captioned with its stored path.
    auto *p = qobject_cast<TMPFlash *>(FlashFromText(flashBlock("\\intro.swf", "True"), &page, false, false));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Caption(), QStringLiteral("\\intro.swf"));
    EXPECT_EQ(g_played.made, 0);
}

} // namespace

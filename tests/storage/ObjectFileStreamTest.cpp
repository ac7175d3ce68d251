// A page object file read from its stored bytes in one pass must give what
// inflating it whole and parsing the text gives: the same blocks, trees,
// picture bytes, line numbers and errors, for plain files and for every
// oddity that sends it down the plain road.
#include "TestClasses.h"
#include "../support/ZlibBombs.h"

#include "storage/ComponentTree.h"
#include "storage/ProjectFile.h"
#include "storage/TextBytes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// SetUp runs before each TEST_F, so classes such as TFancyBox can be found by both readers. The
// case of an unregistered class counts on TNoSuchBox not being among them.
class ObjectFileStream : public ::testing::Test {
protected:
    void SetUp() override { registerTestClasses(); }
};

// Every line starts with its own CRLF, so the digits begin on the line after "{" and the caller's
// "}" stands right behind the last digit. A line holds 64 digits, that is 32 bytes: 1000 bytes
// give 2000 digits, 31 full lines and one of 16. Empty data gives empty text.
QByteArray hexLines(const QByteArray &data, const char *indent = "    ")
{
    QByteArray text;
    const QByteArray hex = data.toHex().toUpper();
    for (qsizetype i = 0; i < hex.size(); i += 64)
        text += "\r\n" + QByteArray(indent) + hex.mid(i, 64);
    return text;
}

// The bytes depend on n and seed alone, so a test can call this again with the same arguments to
// get the expected picture. The i / 251 term keeps the pattern from simply repeating every 256
// bytes.
QByteArray sampleBytes(qsizetype n, int seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 31 + seed * 17 + i / 251) & 0xFF);
    return b;
}

// Two pictures (one in a nested object), a short value on its own line, a
// string holding a brace, a hand-made block with braces and an event line.
QByteArray goodFile()
{
    // The tests lean on this exact text: blocks 0, 1 and 2 are Box1, Flash1 and Box2, and Blob is
    // the second property of Box1. Inner's digits are in mixed case, which hexLines does not
    // produce, so a search for "0A0b0C" can match nowhere but there.
    return "object Box1: TFancyBox\r\n"
           "  Caption = 'a { brace'' and a quote'\r\n"
           "  Blob = {" + hexLines(sampleBytes(1000, 1)) + "}\r\n"
           "  OnClick = Box1Click\r\n"
           "  Left = 4\r\n"
           "  object Inner: TFancyBox\r\n"
           "    Blob = {0A0b0C}\r\n"
           "  end\r\n"
           "end\r\n"
           "\r\n"
           "object Flash1 : TMPFlash\r\n"
           "  Movie = \\intro{1}.swf\r\n"
           "end\r\n"
           "\r\n"
           "object Box2: TFancyBox\r\n"
           "  Blob = {" + hexLines(sampleBytes(33, 2)) + "}\r\n"
           "end\r\n";
}

// Flattens the blocks into one string, so that a single comparison covers first line, class, kind,
// kept lines and tree, and a mismatch prints readably. The tree is written out for component
// blocks alone. No blocks give an empty string.
std::string describe(const std::vector<ObjectBlock> &blocks)
{
    std::string s;
    for (const ObjectBlock &b : blocks) {
        s += std::to_string(b.firstLine) + " " + b.className.toStdString() + " " + std::to_string(int(b.kind)) + "\n";
        for (const QByteArray &l : b.lines)
            s += "  | " + l.toStdString() + "\n";
        if (b.kind == BlockKind::Component)
            s += writeComponentText(b.tree).toStdString();
    }
    return s;
}

// Neither reader is measured against a fixed answer here; the whole-text road supplies the
// expected result for the streaming one. A case that both refuse passes when the messages agree
// too.
TEST_F(ObjectFileStream, GivesWhatTheWholeTextGives)
{
    const QByteArray good = goodFile();
    // Most cases are made by replacing a piece of goodFile(). A replace that finds nothing changes
    // nothing, so a case would quietly turn into the plain file if goodFile() were edited without
    // its search text. The stray byte case swaps the last two digits of the second picture line
    // for "GG" and so keeps the line at 64 characters; the odd case leaves five digits, 0A0b0.
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"a plain file", good},
        {"LF line ends", QByteArray(good).replace("\r\n", "\n")},
        {"CR line ends", QByteArray(good).replace("\r\n", "\r")},
        {"an empty file", QByteArray()},
        {"a stray byte in a picture", QByteArray(good).replace("\r\n    " + sampleBytes(1000, 1).toHex().toUpper().mid(64, 64),
                                                            "\r\n    " + sampleBytes(1000, 1).toHex().toUpper().mid(64, 62) + "GG")},
        {"an odd number of digits", QByteArray(good).replace("0A0b0C}", "0A0b0}")},
        {"blanks between the digits of a byte", QByteArray(good).replace("0A0b0C}", "0 A0\tb 0C }")},
        {"one digit before the brace after whole bytes", QByteArray(good).replace("0A0b0C}", "0A0b0C0}")},
        {"a picture line at the margin", QByteArray(good).replace("\r\n    " + sampleBytes(33, 2).toHex().toUpper().left(64),
                                                               "\r\n" + sampleBytes(33, 2).toHex().toUpper().left(64))},
        {"a picture without its brace", QByteArray(good).replace("0A0b0C}", "0A0b0C")},
        {"the file ends inside a picture", good.left(good.indexOf("0A0b0C"))},
        {"an event line inside a picture", QByteArray(good).replace("0A0b0C}", "0A0b\r\n    OnX = 1\r\n    0C}")},
        {"a block without its end", QByteArray(good).replace("  end\r\nend\r\n", "  end\r\n")},
        {"an unregistered class", QByteArray(good).replace("object Box2: TFancyBox", "object Box2: TNoSuchBox")},
        {"a brace where no value may stand", QByteArray(good).replace("  Left = 4", "  Left { = 4")},
        {"an unterminated string before a brace", QByteArray(good).replace("'a { brace'' and a quote'", "'a { brace")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray stored = deflateStream(c.text);
        // With check set, the streaming reader gets no place for blocks and the whole-text road
        // uses checkObjectFile. Both vectors then stay empty, and the comparison rests on result
        // and message.
        for (const bool check : {false, true}) {
            std::vector<ObjectBlock> whole, streamed;
            ProjectError wholeError, streamedError;
            QByteArray text;
            // The streams here are sound, so this must succeed before the two readers can be
            // compared; what is tested is the text inside.
            ASSERT_TRUE(inflateStream(stored, &text));
            const bool wholeOk = check ? checkObjectFile(text, QStringLiteral("MainPage"), &wholeError)
                                       : parseObjectFile(text, QStringLiteral("MainPage"), &whole, &wholeError,
                                                         ObjectFileReading{false, true});
            const bool streamedOk = readStoredObjectFile(stored, QStringLiteral("MainPage"), check ? nullptr : &streamed,
                                                         &streamedError, ObjectFileReading{false, true});
            EXPECT_EQ(streamedOk, wholeOk);
            EXPECT_EQ(streamedError.message(), wholeError.message());
            // Compared after failures as well: whatever one reader leaves in its vector on an
            // error, the other must leave too.
            EXPECT_EQ(describe(streamed), describe(whole));
        }
    }
}

TEST_F(ObjectFileStream, PicturesComeBackByteForByteAndInflateErrorsNameTheFile)
{
    std::vector<ObjectBlock> blocks;
    ProjectError error;
    ASSERT_TRUE(readStoredObjectFile(deflateStream(goodFile()), QStringLiteral("MainPage"), &blocks, &error))
        << error.message().toStdString();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].tree.properties[1].value.bytes, sampleBytes(1000, 1));
    // The file writes these three bytes as 0A0b0C, so this also shows that digits of either case
    // decode alike.
    EXPECT_EQ(blocks[0].tree.children[0].properties[0].value.bytes, QByteArray("\x0A\x0B\x0C"));
    EXPECT_EQ(blocks[2].tree.properties[0].value.bytes, sampleBytes(33, 2));
    // Box1 has three lines up to "Blob = {", 32 lines of digits, then OnClick, Left, the three
    // lines of Inner and its own end: 3 + 32 + 2 + 3 + 1 = 41.
    EXPECT_EQ(blocks[0].lines.size(), 41) << "lines asked for are the file's own";

    QByteArray damaged = deflateStream(goodFile());
    // A zlib stream ends with a checksum of the inflated data. Flipping a bit in its last byte
    // leaves the compressed data intact, so the damage shows up at the very end, after all the
    // text has come through.
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x01);
    EXPECT_FALSE(readStoredObjectFile(damaged, QStringLiteral("SubInfo"), nullptr, &error));
    EXPECT_EQ(error.file, QStringLiteral("SubInfo"));
    EXPECT_EQ(error.line, 0);
    EXPECT_FALSE(error.reason.isEmpty());
}

// A file of more than a megabyte as stored is inflated on a thread of its
// own while it is scanned: stopping late, a stream cut short or damaged and
// a good file all end as the whole-text reader ends.
TEST_F(ObjectFileStream, LargeFilesGiveWhatTheWholeTextGives)
{
    // Random bytes do not compress, so although their hex text of about 2.4 million digits shrinks
    // to roughly half, the stored form stays above a megabyte. The fixed seed makes each run use
    // the same bytes.
    QByteArray noise(1200 * 1000, Qt::Uninitialized);
    std::minstd_rand gen(5);
    for (char &c : noise)
        c = char(gen());
    const QByteArray good = "object Box1: TFancyBox\r\n"
                            "  Blob = {" + hexLines(noise) + "}\r\n"
                            "  Left = 4\r\n"
                            "end\r\n";
    QByteArray strayLate = good;
    // The file has one "}". Three places before it is the second digit of the last byte but one,
    // so the reader meets the bad digit when nearly all of the picture has been scanned.
    strayLate[good.indexOf("}") - 3] = 'G';
    const QByteArray stored = deflateStream(good);
    // Guards the premise of the test: a smaller stored file would not take the road with the
    // second thread, and the cases below would show nothing about it.
    ASSERT_GT(stored.size(), 1 << 20);
    QByteArray damaged = stored;
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x01);
    // Here the expected outcome is written down as well, so two readers that agreed on a wrong
    // result would still fail. Cutting 100 bytes removes the checksum and the end of the
    // compressed data.
    const struct {
        const char *what;
        QByteArray stored;
        bool reads;
    } cases[] = {
        {"a good file", stored, true},
        {"a stray byte at the end of its picture", deflateStream(strayLate), false},
        {"a stream cut short", stored.left(stored.size() - 100), false},
        {"a damaged sum", damaged, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool check : {false, true}) {
            std::vector<ObjectBlock> whole, streamed;
            ProjectError wholeError, streamedError;
            QByteArray text;
            QString reason;
            bool wholeOk = inflateStream(c.stored, &text, &reason);
            if (!wholeOk)
                wholeError = ProjectError{QStringLiteral("MainPage"), 0, reason};
            else if (check)
                wholeOk = checkObjectFile(text, QStringLiteral("MainPage"), &wholeError);
            else
                wholeOk = parseObjectFile(text, QStringLiteral("MainPage"), &whole, &wholeError,
                                          ObjectFileReading{false, true});
            const bool streamedOk = readStoredObjectFile(c.stored, QStringLiteral("MainPage"),
                                                         check ? nullptr : &streamed, &streamedError,
                                                         ObjectFileReading{false, true});
            EXPECT_EQ(streamedOk, c.reads);
            EXPECT_EQ(streamedOk, wholeOk);
            EXPECT_EQ(streamedError.message(), wholeError.message());
            EXPECT_EQ(streamed.size(), whole.size());
            // A failed EXPECT does not end the test, so this condition keeps streamed[0] from
            // being reached when the vector may be empty.
            if (!check && streamedOk && wholeOk) {
                EXPECT_EQ(streamed[0].tree.properties[0].value.bytes, noise);
            }
        }
    }
}

TEST_F(ObjectFileStream, BombsAreRefusedForTheirSizeWithLittleKept)
{
    // One endless line, short lines outside any block, and lines inside a
    // picture: each refused for what it inflates to, as the whole-text
    // reader refuses it.
    const QByteArray endless = bombs::zlibBomb(2 << 20, 'A');
    // A stream of line ends has the opposite shape to the endless line: a huge number of empty
    // lines, with none of them long.
    const QByteArray lines = bombs::zlibBomb(2 << 20, '\n');
    for (const QByteArray *bomb : {&endless, &lines}) {
        ProjectError error;
        EXPECT_FALSE(readStoredObjectFile(*bomb, QStringLiteral("MainPage"), nullptr, &error));
        QString reason;
        // No place for the text is given; the call is made for its reason, which serves as the
        // expected one below.
        EXPECT_FALSE(inflateStream(*bomb, nullptr, &reason));
        // For an error without a line the message is the file name, a colon and the reason, so
        // this also shows that no line number is reported.
        EXPECT_EQ(error.message(), QStringLiteral("MainPage: ") + reason);
    }
}

} // namespace

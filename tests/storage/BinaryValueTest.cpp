// Binary values read straight into one buffer, and page object files read
// where they lie: the same values, lines and errors as ever, and a check
// that keeps nothing.
#include "TestClasses.h"

#include "storage/ComponentTree.h"
#include "storage/ProjectFile.h"
#include "storage/TextBytes.h"

#include <gtest/gtest.h>

namespace {

// Feeds small component texts and whole object files to the parser and compares values, line
// numbers and error messages. Each text is read in more than one mode: a component text with its
// binary values kept and then only checked, an object file in full and then lean or through the
// check alone. The modes must agree on success and on the error, and may differ only in what they
// keep.
class BinaryValue : public ::testing::Test {
protected:
    // Runs before each test, because a block whose class is not registered fails to read.
    void SetUp() override { registerTestClasses(); }
};
using ObjectFileModes = BinaryValue;

// One text and its expected outcome: bytes counts only when ok is true, line and says only when it
// is false.
struct BinaryCase {
    const char *what;
    QByteArray text;
    bool ok;
    QByteArray bytes; // when ok
    int line;         // of the error, when not
    const char *says;
};

TEST_F(BinaryValue, ReadsDigitsAcrossLineEndsAndFailsWhereTheFaultIs)
{
    const BinaryCase cases[] = {
        {"one line", "object X: TFancyBox\r\n  Blob = {00FFa5}\r\nend\r\n", true, QByteArray("\x00\xFF\xA5", 3), 0, ""},
        {"CR LF, CR and LF between digits",
         "object X: TFancyBox\r\n  Blob = {\r\n    0102\r    03\n    04}\r\nend\r\n", true, "\x01\x02\x03\x04", 0, ""},
        {"blanks and tabs between the digits of a byte", "object X: TFancyBox\r\n  Blob = {0 1\t02}\r\nend\r\n",
         true, "\x01\x02", 0, ""},
        {"empty", "object X: TFancyBox\r\n  Blob = {}\r\nend\r\n", true, QByteArray(), 0, ""},
        {"odd digits: the line of the brace", "object X: TFancyBox\r\n  Blob = {\r\n    ABC\r\n    }\r\nend\r\n",
         false, {}, 4, "Invalid binary value"},
        {"a bad digit after CR-only lines", "object X: TFancyBox\r  Blob = {\r    AB\r    AZ}\rend\r", false, {}, 4,
         "Invalid binary value"},
        {"a bad digit with a brace further on", "object X: TFancyBox\r\n  Blob = {AG}\r\n  Caption = '}'\r\nend\r\n",
         false, {}, 2, "Invalid binary value"},
        {"no closing brace", "object X: TFancyBox\r\n  Blob = {\r\n    ABCD\r\n", false, {}, 4,
         "The binary value has no end"},
        {"no closing brace and a bad digit", "object X: TFancyBox\r\n  Blob = {\r\n    AB\r\n    X\r\n", false, {}, 4,
         "Invalid binary value"},
    };
    for (const BinaryCase &c : cases) {
        // The check must give the same result, line and message as the full read.
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (keep ? "" : ", only checked"));
            TextObject tree;
            TextError error;
            const bool ok = parseComponentText(c.text, &tree, &error, 1, keep);
            ASSERT_EQ(ok, c.ok) << error.message.toStdString();
            if (!ok) {
                EXPECT_EQ(error.line, c.line);
                EXPECT_EQ(error.message, QString::fromLatin1(c.says));
                // After a failure the tree is not looked at.
                continue;
            }
            ASSERT_EQ(tree.properties.size(), 1u);
            EXPECT_EQ(tree.properties[0].value.type, TextValue::Type::Binary);
            // A checked value still appears as a property of binary type, but with no bytes.
            EXPECT_EQ(tree.properties[0].value.bytes, keep ? c.bytes : QByteArray());
            // What follows the value is read from the right place.
            EXPECT_EQ(tree.className, QByteArray("TFancyBox"));
        }
    }
}

TEST_F(BinaryValue, LargeValueReadsBackWhole)
{
    QByteArray data(100000, Qt::Uninitialized);
    // Adding i / 256 shifts the pattern by one in each block of 256, so a lost or swapped block
    // shows: byte 0 is 0 and byte 256 is 1.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 256);
    QByteArray text = "object X: TFancyBox\r\n  Blob = {";
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 64)
        text += "\r\n    " + hex.mid(i, 64);
    text += "}\r\n  Left = 3\r\nend\r\n";
    TextObject tree;
    TextError error;
    ASSERT_TRUE(parseComponentText(text, &tree, &error)) << error.message.toStdString();
    ASSERT_EQ(tree.properties.size(), 2u);
    EXPECT_EQ(tree.properties[0].value.bytes, data);
    EXPECT_EQ(tree.properties[1].line, 2 + int(hex.size() / 64) + 1);
}

// The same object file with each kind of line end.
QByteArray objectFile(const char *eol)
{
    const QList<QByteArray> lines = {
        "object Box1: TFancyBox", "  Blob = {", "    0A0B}", "  OnClick = Box1Click", "  Left = 4", "end", "",
        "object Flash1 : TMPFlash", "  Movie = \\intro.swf", "end", "",
        "object Box2: TPlainBox", "  Caption = 'x'", "end", "",
    };
    QByteArray text;
    for (const QByteArray &l : lines)
        text += l + eol;
    return text;
}

TEST_F(ObjectFileModes, EveryLineEndGivesTheSameBlocksAndThePlayerFormKeepsOnlyWhatIsNeeded)
{
    for (const char *eol : {"\r\n", "\r", "\n"}) {
        // Shown as hex, since the line ends themselves would be invisible in a failure message.
        SCOPED_TRACE(QByteArray(eol).toHex().toStdString());
        std::vector<ObjectBlock> whole, lean;
        ProjectError error;
        ASSERT_TRUE(parseObjectFile(objectFile(eol), QStringLiteral("MainPage"), &whole, &error))
            << error.message().toStdString();
        // Read this way, the blocks of registered classes lose their source lines but keep their
        // parsed properties, binary bytes included.
        ASSERT_TRUE(parseObjectFile(objectFile(eol), QStringLiteral("MainPage"), &lean, &error, ObjectFileReading{false, true}));
        ASSERT_EQ(whole.size(), 3u);
        ASSERT_EQ(lean.size(), 3u);
        // From the object line to its end; the blank line after it belongs to no block.
        EXPECT_EQ(whole[0].lines.size(), 6);
        EXPECT_EQ(whole[0].lines[3], QByteArray("  OnClick = Box1Click"));
        EXPECT_EQ(whole[1].lines, (QList<QByteArray>{"object Flash1 : TMPFlash", "  Movie = \\intro.swf", "end"}));
        EXPECT_EQ(whole[2].firstLine, 12);
        for (const auto *blocks : {&whole, &lean}) {
            const ObjectBlock &box = (*blocks)[0];
            EXPECT_EQ(box.className, QByteArray("TFancyBox"));
            ASSERT_EQ(box.tree.properties.size(), 2u) << "the event line is dropped";
            EXPECT_EQ(box.tree.properties[0].value.bytes, QByteArray("\x0A\x0B"));
            // Counted in the file, with the dropped event line included.
            EXPECT_EQ(box.tree.properties[1].line, 5);
            EXPECT_EQ((*blocks)[1].kind, BlockKind::Flash);
            EXPECT_EQ((*blocks)[2].tree.properties[0].line, 13);
        }
        EXPECT_TRUE(lean[0].lines.isEmpty());
        EXPECT_TRUE(lean[2].lines.isEmpty());
        EXPECT_EQ(lean[1].lines, whole[1].lines) << "hand-made blocks keep their lines";
    }
}

TEST_F(ObjectFileModes, TheCheckFindsWhatTheReaderFinds)
{
    const QByteArray good = objectFile("\r\n");
    // Each replacement must match the good text exactly, line ends included. One that no longer
    // matches leaves the file good, which goes unnoticed in the cases that expect success.
    const struct {
        const char *what;
        QByteArray text;
        bool reads;
    } cases[] = {
        {"a good file", good, true},
        {"a bad digit", QByteArray(good).replace("0A0B}", "0A0G}"), false},
        {"an unregistered class", QByteArray(good).replace("TPlainBox", "TNoSuchBox"), false},
        {"a block without its end", QByteArray(good).replace("end\r\n\r\nobject Box2", "\r\nobject Box2"), false},
        {"broken syntax", QByteArray(good).replace("Left = 4", "Left 4"), false},
        {"a property the class lacks", QByteArray(good).replace("Left = 4", "Nothing = 4"), true}, // found when made
        {"a broken event line, which is dropped", QByteArray(good).replace("  OnClick = Box1Click", "  OnClick = ("), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ObjectBlock> blocks;
        ProjectError read, checked;
        const bool reads = parseObjectFile(c.text, QStringLiteral("SubInfo"), &blocks, &read);
        EXPECT_EQ(reads, c.reads) << read.message().toStdString();
        // Compared with what the reader did, not with the table, so the two are held together even
        // where the table is wrong.
        EXPECT_EQ(checkObjectFile(c.text, QStringLiteral("SubInfo"), &checked), reads);
        EXPECT_EQ(checked.message(), read.message());
    }
}

} // namespace

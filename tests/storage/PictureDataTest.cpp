/*
 * Checks how a picture is stored as a blob and how the class of a picture file is recognised. A
 * blob is a length byte, a class name, for some classes a four-byte count, and then the file's own
 * bytes; toData writes it and fromData reads it back. Most tests walk a table whose expected bytes
 * are put together with the two small helpers below, so the layout is spelled out independently of
 * the code under test. Refused input must give a message and leave the caller's target as it was.
 * The later tests go from a file's first bytes, alone or with its name, to the class. The tests
 * share no state and can run in any order.
 */
#include "storage/PictureData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes ints so that values such as 0xFF can be listed without a narrowing error. Zero bytes are
// kept, which a plain C string would not manage.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Builds the start of a blob: "TBitmap" becomes the byte 7 and its seven letters, eight bytes in
// all.
QByteArray named(const char *name)
{
    return QByteArray(1, char(qstrlen(name))) + name;
}

struct LayoutCase {
    const char *graphicClass;
    QByteArray expected; // the whole blob for file bytes "abc"
};

// Each row is tested both ways: writing must give exactly these bytes, and reading them must give
// back an equal picture. TIcon, TGIFImage and TPNGObject have no count, so their file simply runs
// to the end of the blob.
TEST(PictureData, EachClassHasItsExactLayout)
{
    const QByteArray file("abc");
    const LayoutCase cases[] = {
        {"TBitmap", named("TBitmap") + bytes({3, 0, 0, 0}) + file},
        {"TJPEGImage", named("TJPEGImage") + bytes({3, 0, 0, 0}) + file},
        // The metafile's count includes its own four bytes.
        {"TMetafile", named("TMetafile") + bytes({7, 0, 0, 0}) + file},
        {"TIcon", named("TIcon") + file},
        {"TGIFImage", named("TGIFImage") + file},
        {"TPNGObject", named("TPNGObject") + file},
    };
    for (const auto &c : cases) {
        const StoredPicture picture{QString::fromLatin1(c.graphicClass), file};
        EXPECT_EQ(picture.toData(), c.expected) << c.graphicClass;
        StoredPicture back;
        QString error;
        ASSERT_TRUE(StoredPicture::fromData(c.expected, back, &error)) << c.graphicClass << " " << qPrintable(error);
        EXPECT_EQ(back, picture) << c.graphicClass;
    }
}

// The zero byte is a class name of length zero with nothing behind it.
TEST(PictureData, EmptyPictureIsOneZeroByte)
{
    EXPECT_EQ(StoredPicture{}.toData(), QByteArray(1, '\0'));
    // Starts out filled, so the test shows that reading an empty picture clears both class and
    // bytes instead of leaving old ones.
    StoredPicture back{QStringLiteral("TBitmap"), "x"};
    ASSERT_TRUE(StoredPicture::fromData(QByteArray(1, '\0'), back, nullptr));
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(back.fileBytes.isEmpty());
}

TEST(PictureData, CountsAreLittleEndianOverFullRange)
{
    // 0x10203 is 66051 bytes. Its low three bytes all differ, so a wrong byte order cannot go
    // unnoticed.
    const QByteArray file(0x10203, 'z');
    const QByteArray data = StoredPicture{QStringLiteral("TJPEGImage"), file}.toData();
    // The count starts at 11: one length byte plus the ten letters of TJPEGImage.
    EXPECT_EQ(data.mid(11, 4), bytes({0x03, 0x02, 0x01, 0x00}));
    const QByteArray meta = StoredPicture{QStringLiteral("TMetafile"), file}.toData();
    // TMetafile has nine letters, so its count starts at 10, and it is larger by four: 0x10203 + 4
    // = 0x10207.
    EXPECT_EQ(meta.mid(10, 4), bytes({0x07, 0x02, 0x01, 0x00}));
    StoredPicture back;
    ASSERT_TRUE(StoredPicture::fromData(meta, back, nullptr));
    EXPECT_EQ(back.fileBytes, file);
}

struct AcceptCase {
    const char *what;
    QByteArray data;
    const char *graphicClass;
    QByteArray file;
};

// Blobs at the edge of what is accepted. A metafile count of 4 covers just the count itself and
// leaves 4 - 4 = 0 file bytes; a bitmap count of 2 before "abcd" gives "ab".
TEST(PictureData, BoundaryBlobsThatRead)
{
    const AcceptCase cases[] = {
        {"zero bitmap count", named("TBitmap") + bytes({0, 0, 0, 0}), "TBitmap", {}},
        {"metafile count of only itself", named("TMetafile") + bytes({4, 0, 0, 0}), "TMetafile", {}},
        {"count reaching the exact end", named("TBitmap") + bytes({2, 0, 0, 0}) + "ab", "TBitmap", "ab"},
        {"bytes after the count are ignored", named("TBitmap") + bytes({2, 0, 0, 0}) + "abcd", "TBitmap", "ab"},
        {"uncounted class takes the rest", named("TPNGObject"), "TPNGObject", {}},
    };
    for (const auto &c : cases) {
        StoredPicture back;
        QString error;
        ASSERT_TRUE(StoredPicture::fromData(c.data, back, &error)) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(back.graphicClass, QString::fromLatin1(c.graphicClass)) << c.what;
        EXPECT_EQ(back.fileBytes, c.file) << c.what;
    }
}

// The file read from a blob shares the blob's buffer; each stays whole
// whatever is done to the other.
TEST(PictureData, FileBytesAndBlobStayIndependent)
{
    const QByteArray file("BMabcdef");
    // Held by pointer so that the blob can be destroyed in the middle of the test while the
    // picture read from it lives on.
    auto blob = std::make_unique<QByteArray>(named("TBitmap") + bytes({8, 0, 0, 0}) + file);
    const QByteArray original = *blob;
    StoredPicture picture;
    ASSERT_TRUE(StoredPicture::fromData(*blob, picture, nullptr));
    EXPECT_EQ(picture.fileBytes, file);
    // QByteArray users may count on a NUL behind the last byte, and that must hold for bytes taken
    // from inside a blob too.
    EXPECT_EQ(picture.fileBytes.constData()[file.size()], '\0');

    // Overwriting and growing are both tried, since either could reach into a shared buffer; the
    // blob must not change.
    picture.fileBytes[0] = 'X';
    picture.fileBytes.append("gh");
    EXPECT_EQ(*blob, original);

    StoredPicture again;
    ASSERT_TRUE(StoredPicture::fromData(*blob, again, nullptr));
    (*blob)[blob->size() - 1] = 'Z';
    // Now the other way round: the blob has been written to and is then destroyed, and the second
    // picture must still have its bytes.
    blob.reset();
    EXPECT_EQ(again.fileBytes, file);
    EXPECT_EQ(again.toData(), original);
}

struct RejectCase {
    const char *what;
    QByteArray data;
};

TEST(PictureData, CorruptBlobsFailAndLeaveTheTargetAlone)
{
    // Both long names are there in full, so running past the end of the blob is not what gets them
    // refused.
    QByteArray longName(1, char(200));
    longName += QByteArray(200, 'T') + bytes({0, 0, 0, 0});
    QByteArray name64(1, char(64));
    name64 += QByteArray(64, 'T');
    // Counts are read as signed: FF FF FF FF is -1 and FC FF FF FF is -4. FF FF FF 7F is
    // 2147483647, which would overflow 32 bits if an offset were added to it before the
    // comparison. The metafile count of 8 asks for 8 - 4 = 4 file bytes where three follow, and a
    // count of 3 cannot even cover its own four bytes.
    const RejectCase cases[] = {
        {"no bytes at all", {}},
        {"name length 200", longName},
        {"name length 64", name64},
        {"name runs past the end", bytes({7}) + "TBit"},
        {"unknown class", named("TFooImage") + "abc"},
        {"class name in the wrong case", named("tbitmap") + bytes({0, 0, 0, 0})},
        {"class name with a trailing NUL", bytes({8}) + QByteArray("TBitmap\0", 8) + bytes({0, 0, 0, 0})},
        {"count missing", named("TBitmap")},
        {"count cut short", named("TJPEGImage") + bytes({1, 0})},
        {"negative count", named("TBitmap") + bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "abc"},
        {"most negative count", named("TJPEGImage") + bytes({0, 0, 0, 0x80})},
        {"count past the end", named("TBitmap") + bytes({10, 0, 0, 0}) + "abc"},
        {"huge count", named("TJPEGImage") + bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abc"},
        {"metafile count below its own size", named("TMetafile") + bytes({3, 0, 0, 0}) + "abc"},
        {"metafile count past the end", named("TMetafile") + bytes({8, 0, 0, 0}) + "abc"},
        {"metafile count negative", named("TMetafile") + bytes({0xFC, 0xFF, 0xFF, 0xFF})},
    };
    // A valid, non-empty picture, copied afresh for each case, so a change to either the class or
    // the bytes shows up in the comparison.
    const StoredPicture sentinel{QStringLiteral("TIcon"), "keep"};
    for (const auto &c : cases) {
        StoredPicture out = sentinel;
        QString error;
        EXPECT_FALSE(StoredPicture::fromData(c.data, out, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(out, sentinel) << c.what;
    }
}

TEST(PictureData, UnstorableClassesWriteNothing)
{
    // The extra parentheses are needed: the preprocessor does not see braces as grouping, so the
    // comma inside them would split the macro's argument in two.
    EXPECT_TRUE((StoredPicture{QStringLiteral("TFooImage"), "abc"}.toData().isEmpty()));
    // The trailing blank shows that the class name is matched exactly and not trimmed.
    EXPECT_TRUE((StoredPicture{QStringLiteral("TBitmap "), "abc"}.toData().isEmpty()));
    EXPECT_TRUE(isGraphicClass(QStringLiteral("TGIFImage")));
    EXPECT_FALSE(isGraphicClass(QStringLiteral("TGifImage")));
    EXPECT_FALSE(isGraphicClass(QString()));
}

struct MagicCase {
    const char *what;
    QByteArray head;
    const char *graphicClass; // empty for none
};

// The shortest head that shows an enhanced metafile: record type 1 in the first byte and the
// signature " EMF" at offsets 40 to 43, which end the 44 bytes.
QByteArray emfHead()
{
    QByteArray b(44, '\0');
    b[0] = 1;
    b.replace(40, 4, " EMF");
    return b;
}

TEST(PictureData, MagicNamesTheClass)
{
    // A head given as a bare literal ends at its first NUL, so the bitmap is tested with just
    // three bytes. Where zeros matter the length is passed as well; without it the icon's head,
    // which starts with a NUL, would be empty. Icon and cursor differ in the third byte, 1 or 2.
    const MagicCase cases[] = {
        {"bitmap", "BM\x36\0\0\0", "TBitmap"},
        {"jpeg", "\xFF\xD8\xFF\xE0", "TJPEGImage"},
        {"gif87a", "GIF87a..", "TGIFImage"},
        {"gif89a", "GIF89a..", "TGIFImage"},
        {"png", "\x89PNG\r\n\x1A\n", "TPNGObject"},
        {"icon", QByteArray("\0\0\1\0\1\0", 6), "TIcon"},
        {"cursor is no icon", QByteArray("\0\0\2\0\1\0", 6), ""},
        {"enhanced metafile", emfHead(), "TMetafile"},
        {"placeable metafile", "\xD7\xCD\xC6\x9A\0\0", "TMetafile"},
        {"plain metafile", QByteArray("\1\0\x09\0\0\3", 6), "TMetafile"},
        {"record type 1 without signature", QByteArray(44, '\0').replace(0, 1, "\1"), ""},
        {"gif without version", "GIF", ""},
        {"lone B", "B", ""},
        {"text", "hello world", ""},
        {"nothing", {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(graphicClassFromMagic(c.head), QString::fromLatin1(c.graphicClass)) << c.what;
}

struct FileCase {
    const char *name;
    QByteArray head;
    const char *graphicClass; // empty: refused
};

TEST(PictureData, LoadedFileClassFromExtensionAndBytes)
{
    const QByteArray png("\x89PNG\r\n\x1A\n");
    // Two conditions must hold: the extension, in any case, belongs to a picture, and the bytes
    // are those of a picture. Once both do, the bytes pick the class, so PNG bytes in photo.jpg
    // give TPNGObject.
    const FileCase cases[] = {
        {"/p/logo.bmp", "BM", "TBitmap"},
        {"/p/LOGO.BMP", "BM", "TBitmap"},
        {"/p/photo.jpeg", "\xFF\xD8\xFF", "TJPEGImage"},
        {"/p/photo.JPG", "\xFF\xD8\xFF", "TJPEGImage"},
        {"/p/anim.gif", "GIF89a", "TGIFImage"},
        {"/p/a.png", png, "TPNGObject"},
        {"/p/a.ico", QByteArray("\0\0\1\0\1\0", 6), "TIcon"},
        {"/p/a.emf", emfHead(), "TMetafile"},
        {"/p/a.wmf", "\xD7\xCD\xC6\x9A", "TMetafile"},
        // The bytes decide between picture forms.
        {"/p/photo.jpg", png, "TPNGObject"},
        {"/p/a.bmp", "GIF89a", "TGIFImage"},
        // A picture under a foreign extension, and junk under a picture one.
        {"/p/a.txt", "BM", ""},
        {"/p/noext", png, ""},
        {"/p/a.png", "not a picture", ""},
        {"/p/a.bmp", {}, ""},
    };
    for (const auto &c : cases) {
        // Starts with a value that is no class, so a refusal that still wrote to it would be seen.
        QString cls = QStringLiteral("unchanged"), error;
        const bool ok = graphicClassForFile(QString::fromLatin1(c.name), c.head, cls, &error);
        // Looks at the first character: for an empty string that is the closing NUL, which marks
        // the rows that must be refused.
        if (*c.graphicClass) {
            EXPECT_TRUE(ok) << c.name << " " << qPrintable(error);
            EXPECT_EQ(cls, QString::fromLatin1(c.graphicClass)) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_FALSE(error.isEmpty()) << c.name;
            EXPECT_EQ(cls, QStringLiteral("unchanged")) << c.name;
        }
    }
}

} // namespace

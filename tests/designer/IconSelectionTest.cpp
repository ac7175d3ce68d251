// Which images of an icon file go into the player's eight icon slots, and
// that the player itself is never changed by the icon writer.
#include "designer/saving/ExeIcon.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// One directory entry and its image. With both defaults left at -1 the entry describes its data
// truthfully; setting offset or size makes it lie while the data itself stays in place.
struct Entry {
    // Written as a single byte for both width and height. In the icon format a 0 there means 256.
    int width;
    QByteArray data;
    qint64 offset = -1; // -1: where the data is placed
    qint64 size = -1;   // -1: the data's size
};

// An icon file with the entries' data after the directory, in order.
QByteArray iconFile(const QList<Entry> &entries, int count = -1)
{
    // The six header bytes are a reserved zero word, the type (1 for icons) and the entry count,
    // in little-endian order. A count of 0 or more replaces the true number of entries.
    QByteArray header(6, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(quint16(count < 0 ? entries.size() : count), header.data() + 4);
    QByteArray dir, data;
    // The data starts after the entries really written, whatever count the header claims. With two
    // entries that is 6 + 32 = 38, so a first image of 3 bytes puts the second at 41.
    qint64 at = 6 + 16 * entries.size();
    for (const Entry &e : entries) {
        QByteArray d(16, '\0');
        d[0] = char(e.width);
        d[1] = char(e.width);
        qToLittleEndian<quint32>(quint32(e.size < 0 ? e.data.size() : e.size), d.data() + 8);
        qToLittleEndian<quint32>(quint32(e.offset < 0 ? at : e.offset), d.data() + 12);
        dir += d;
        data += e.data;
        // Moves on by the real data length, not the claimed size, so a false entry doesn't shift
        // the offsets of those after it.
        at += e.data.size();
    }
    return header + dir + data;
}

// The image each slot got, "" for none.
QList<QByteArray> slotImages(const IconSelection &s)
{
    QList<QByteArray> out;
    for (const auto &image : s.images)
        out << (image ? *image : QByteArray("-"));
    return out;
}

struct Case {
    const char *name;
    QList<Entry> entries;
    QList<QByteArray> expected; // slots 1 to 8
};

TEST(IconSelection, SlotsTakeTheWidthsInTheirOrder)
{
    const QByteArray a32("A32"), b16("B16"), c48("C48"), d32("D32"), e24("E24");
    // With widths 16, 24 and 48, slots 1 and 5 take the 48, slots 4 and 8 the 16 and the others
    // the 24. A single usable width fills all eight, while 64 and 256 fill none. In the last row
    // offset plus size is 0x100000010, which in 32 bits wraps to 0x10 and would seem to lie inside
    // the 25-byte file.
    const QList<Case> cases{
        {"32 and 16", {{32, a32}, {16, b16}}, {a32, a32, a32, b16, a32, a32, a32, b16}},
        {"one 48", {{48, c48}}, {c48, c48, c48, c48, c48, c48, c48, c48}},
        {"two 32: the later one", {{32, a32}, {32, d32}}, {d32, d32, d32, d32, d32, d32, d32, d32}},
        {"24 among others", {{16, b16}, {24, e24}, {48, c48}}, {c48, e24, e24, b16, c48, e24, e24, b16}},
        {"only 64 and 256", {{64, "X"}, {0, "Y"}}, {"-", "-", "-", "-", "-", "-", "-", "-"}},
        {"size 0 skipped", {{32, a32}, {32, d32, -1, 0}}, {a32, a32, a32, a32, a32, a32, a32, a32}},
        {"offset past the end", {{48, c48, 100000}, {16, b16}}, {b16, b16, b16, b16, b16, b16, b16, b16}},
        {"size past the end", {{48, c48, -1, 0x7fffffff}}, {"-", "-", "-", "-", "-", "-", "-", "-"}},
        {"offset near 4 GiB", {{32, a32, 0xfffffff0LL, 0x20}}, {"-", "-", "-", "-", "-", "-", "-", "-"}},
    };
    for (const Case &c : cases) {
        const IconSelection s = selectIconImages(iconFile(c.entries));
        EXPECT_EQ(slotImages(s), c.expected) << c.name;
    }
}

TEST(IconSelection, ACountBeyondTheDirectoryOrTheFileReadsOnlyWhatIsThere)
{
    // The header claims 200 images; only the one present is read, and at
    // most 16 entries are ever looked at.
    const IconSelection s = selectIconImages(iconFile({{16, "S"}}, 200));
    // Index 3 is slot 4, which takes a 16 wide image. The file has 23 bytes, so a second directory
    // entry, due at byte 22, would run past its end.
    EXPECT_EQ(slotImages(s)[3], QByteArray("S"));
    // Data shorter than the six-byte header, or none at all, gives an empty selection.
    EXPECT_FALSE(selectIconImages(QByteArray("\0\0\1", 3)).any());
    EXPECT_FALSE(selectIconImages(QByteArray()).any());

    // Sixteen entries of a width that no slot takes use up the limit. If the 17th were read, its
    // 32 wide image would fill slots and any() would be true.
    QList<Entry> many;
    for (int i = 0; i < 16; ++i)
        many << Entry{64, "x"};
    many << Entry{32, "late"}; // the 17th entry is never read
    EXPECT_FALSE(selectIconImages(iconFile(many)).any());
}

// Writes no file and only notes what it is asked to do: the ids in the order they come, and
// whether commit was reached. Setting `opens` to false makes begin fail.
class RecordingWriter : public ExeIconWriter {
public:
    bool opens = true;
    QList<int> ids;
    bool committed = false;
    bool begin(const QString &) override { return opens; }
    void updateIcon(int id, const QByteArray &) override { ids << id; }
    bool commit() override { return committed = true; }
};

TEST(ReplaceExeIcons, WritesTheSlotsTheFileFillsAndFailsWithoutAReadableIcon)
{
    QTemporaryDir dir;
    const QString ico = dir.filePath(QStringLiteral("a.ico"));
    QFile f(ico);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(iconFile({{32, "A"}}));
    // Closing writes the buffered bytes out before ReplaceExeIcons reads the file by its name.
    f.close();

    RecordingWriter writer;
    EXPECT_TRUE(ReplaceExeIcons(ico, dir.filePath(QStringLiteral("x.exe")), &writer));
    // The file's one 32 wide image fills every slot, so each id from 1 to 8 is written once, in
    // order.
    EXPECT_EQ(writer.ids, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    RecordingWriter unused;
    EXPECT_FALSE(ReplaceExeIcons(dir.filePath(QStringLiteral("missing.ico")), dir.filePath(QStringLiteral("x.exe")),
                                 &unused));
    EXPECT_TRUE(unused.ids.isEmpty());

    // The icon is readable here but begin refuses, so the call has to fail without reaching
    // commit.
    RecordingWriter refusing;
    refusing.opens = false;
    EXPECT_FALSE(ReplaceExeIcons(ico, dir.filePath(QStringLiteral("x.exe")), &refusing));
    EXPECT_FALSE(refusing.committed);
}

TEST(ReplaceExeIcons, ThePlayerWriterLeavesAnElfPlayerByteForByte)
{
    QTemporaryDir dir;
    const QString ico = dir.filePath(QStringLiteral("a.ico"));
    const QString exe = dir.filePath(QStringLiteral("autorun.exe"));
    // The literal is split after "\x7f" because the E of "ELF" is a hex digit and would be read as
    // part of the escape.
    const QByteArray player = QByteArray("\x7f" "ELF\2\1\1", 7) + QByteArray(200, 'p') + "warar";
    // Each QFile is closed at the end of its pass, so both files are complete before they are read
    // below.
    for (const auto &[path, bytes] : {std::pair{ico, iconFile({{48, "A"}})}, std::pair{exe, player}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_TRUE(PlayerIconWriter::isElf(exe));
    EXPECT_FALSE(PlayerIconWriter::isElf(ico));
    // No writer is passed, so this runs the function's default one, and the refusal is reported as
    // false.
    EXPECT_FALSE(ReplaceExeIcons(ico, exe));
    QFile f(exe);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), player);
}

} // namespace

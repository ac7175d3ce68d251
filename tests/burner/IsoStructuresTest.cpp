// The planned layout and the bytes of the volume descriptors, path tables,
// directory records and boot catalog, on a frozen clock.
#include "ImageTestSupport.h"
#include "burner/IsoRecords.h"

#include <gtest/gtest.h>

namespace {

// Each byte goes through uint8_t first, because a plain char of 0x80 or more may be negative and
// would set every higher bit. The top byte is widened to uint32_t before the shift, since a value
// such as 0x80 shifted by 24 does not fit in an int.
uint32_t le32(const QByteArray &b, qsizetype at)
{
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint32_t be32(const QByteArray &b, qsizetype at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint8_t(b[at + 1]) << 16 | uint8_t(b[at + 2]) << 8 | uint8_t(b[at + 3]);
}
uint16_t le16(const QByteArray &b, qsizetype at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
// QByteArray::mid cuts short at the end of the data, so a sector past the end comes back empty
// instead of failing. The tests that depend on the stream's length assert it separately.
QByteArray sector(const QByteArray &s, int64_t n) { return s.mid(qsizetype(n * 2048), 2048); }
// An empty array also counts as all zero, so a range beyond the end of the stream would pass.
// Check the size first where that matters.
bool allZero(const QByteArray &b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
}

// The fixture holds an image object fed from a fake folder tree and a frozen clock, so that every
// date and sector number in the stream is predictable. A test sets options, adds files, calls
// build() and reads the bytes through S().
struct Structures : ::testing::Test {
    TMyCDB cdb;
    FakeLister fs;
    void SetUp() override
    {
        // The clock is put in place before NewImage runs. Tests that swap in another clock call
        // NewImage again afterwards for the same reason, so keep that order.
        cdb.Now = frozenTime;
        cdb.setLister(&fs);
        cdb.NewImage(600000, 20000);
        // The plain ISO 9660 records; Rock Ridge has tests of its own.
        cdb.RockRidge = false;
        // This registers "/s/" as the source folder. file() adds its entries below it, and the
        // lister answers only for folders it knows.
        fs.dir("/s/");
    }
    // The entry is put into the fake lister first and only then handed to AddFile by its path. No
    // file exists on disk, so the contents cannot be read; only name, size and date count here.
    void file(const std::string &name, int64_t size, const QString &dest = "\\")
    {
        fs.add("/s/" + name, ListedEntry::Regular, size, 45429.5); // 17 May 2024 12:00
        cdb.AddFile(dest, "/s/" + name, false);
    }
    // The layout has to be planned first, because the descriptors and records written in the
    // second step contain the sector numbers it assigns. Tests call this again after changing
    // options or adding entries, and the stream is then expected to reflect the new state.
    void build()
    {
        cdb.PlanLayout(true);
        cdb.BuildStructures(true);
    }
    QByteArray S() const { return cdb.StructureStream; }
};

// The smallest layout, sector by sector: 16 primary descriptor, 17 terminator, 18 L table, 19 M
// table, 20 root directory. Files start at 150, so 150 - 21 = 129 sectors are padding, and the
// single 100-byte file takes one sector, which gives 151.
TEST_F(Structures, PlainLayoutWithoutJolietOrBoot)
{
    cdb.JolietFileSystem = false;
    file("a.txt", 100);
    build();
    EXPECT_EQ(cdb.LPathIso, 18);
    EXPECT_EQ(cdb.MPathIso, 19);
    EXPECT_EQ(cdb.IsoDirArea, 20);
    EXPECT_EQ(cdb.FirstFileSector, 150);
    EXPECT_EQ(cdb.PadSectors, 129);
    EXPECT_EQ(cdb.VolumeSpaceSize, 151);
    EXPECT_EQ(cdb.SessionSectors, 151);
    EXPECT_EQ(cdb.SectorsToWrite(), 300);
    // Without the post gap the count falls back to the session's own 151 sectors. The switch is
    // read when SectorsToWrite() is called, so no new build is needed.
    cdb.WritePostGap = false;
    EXPECT_EQ(cdb.SectorsToWrite(), 151);
    const QByteArray s = S();
    // The stream stops where file data begins. The size is asserted before the checks below, which
    // index into the stream and would accept missing sectors as zero.
    ASSERT_EQ(s.size(), 150 * 2048);
    EXPECT_TRUE(allZero(s.left(16 * 2048)));
    // The literal is split after the escape because C, D, 0 and 1 are hex digits too: written as
    // one string, "\x01CD001" would be read as a single oversized escape.
    EXPECT_EQ(s.mid(16 * 2048, 6), QByteArray("\x01" "CD001"));
    EXPECT_EQ(s.mid(17 * 2048, 7), QByteArray("\xFF" "CD001\x01"));
    EXPECT_TRUE(allZero(s.mid(17 * 2048 + 7, 2041)));
    EXPECT_EQ(uint8_t(s[18 * 2048]), 1); // the root's record in the L table
    for (int n = 21; n < 150; ++n)
        ASSERT_TRUE(allZero(sector(s, n))) << n;
}

TEST_F(Structures, PrimaryDescriptorFields)
{
    cdb.IdVolume = "my disc";
    cdb.IdApplication = "Menuloom";
    cdb.FileCopyright = "copy.txt";
    file("a.txt", 5000);
    build();
    const QByteArray pvd = sector(S(), 16);
    // The explicit length is needed because the literal ends in a zero byte, at which QByteArray's
    // one-argument constructor would stop.
    EXPECT_EQ(pvd.mid(0, 8), QByteArray("\x01" "CD001\x01\x00", 8));
    EXPECT_EQ(pvd.mid(8, 32), QByteArray(32, ' '));
    // Only d-characters: the blank becomes "_".
    EXPECT_EQ(pvd.mid(40, 32), QByteArray("MY_DISC").append(25, ' '));
    // 5000 bytes need three sectors of 2048, so the volume ends at 150 + 3 = 153. The number is
    // stored twice, little-endian at 80 and big-endian at 84.
    EXPECT_EQ(le32(pvd, 80), 153u);
    EXPECT_EQ(be32(pvd, 84), 153u);
    // Three 16-bit values, each little-endian and then big-endian: set size 1, sequence number 1
    // and block size 2048 (0x0800).
    EXPECT_EQ(pvd.mid(120, 12), QByteArray("\x01\x00\x00\x01\x01\x00\x00\x01\x00\x08\x08\x00", 12));
    // The path table holds only the root: 8 fixed bytes, a one-byte identifier and a pad byte make
    // 10.
    EXPECT_EQ(le32(pvd, 132), 10u);
    EXPECT_EQ(be32(pvd, 136), 10u);
    // The two path table locations are stored in one byte order each: the L table's as
    // little-endian, the M table's as big-endian.
    EXPECT_EQ(le32(pvd, 140), uint32_t(cdb.LPathIso));
    EXPECT_EQ(be32(pvd, 148), uint32_t(cdb.MPathIso));
    // Root record: no date, directory flag.
    EXPECT_EQ(uint8_t(pvd[156]), 34);
    EXPECT_EQ(le32(pvd, 158), uint32_t(cdb.IsoDirArea));
    EXPECT_EQ(le32(pvd, 166), 2048u);
    // The root's directory record starts at 156, so its date is at 156 + 18 = 174, its flags at
    // 156 + 25 = 181 and its identifier length at 156 + 32 = 188.
    EXPECT_TRUE(allZero(pvd.mid(174, 7)));
    EXPECT_EQ(uint8_t(pvd[181]), 2);
    EXPECT_EQ(uint8_t(pvd[188]), 1);
    EXPECT_EQ(pvd.mid(574, 128), QByteArray("MENULOOM").append(120, ' '));
    EXPECT_EQ(pvd.mid(702, 37), QByteArray("COPY.TXT").append(29, ' '));
    // Sixteen digits down to hundredths of a second, then one byte for the zone. The frozen
    // clock's 250 ms become "25", and its offset of zero gives the final zero byte.
    EXPECT_EQ(pvd.mid(813, 17), QByteArray("2024051713453025\0", 17));
    EXPECT_EQ(pvd.mid(830, 17), QByteArray("2024051713453025\0", 17));
    // A date that is not given consists of sixteen '0' characters and a zero byte, not of
    // seventeen zero bytes.
    EXPECT_EQ(pvd.mid(847, 17), QByteArray("0000000000000000\0", 17));
    EXPECT_EQ(pvd.mid(864, 17), QByteArray("0000000000000000\0", 17));
    EXPECT_EQ(uint8_t(pvd[881]), 1);
    EXPECT_EQ(pvd.mid(1024, 8), QByteArray(8, ' '));
    EXPECT_TRUE(allZero(pvd.mid(1032)));
}

TEST_F(Structures, JolietDescriptorFields)
{
    cdb.IdVolume = "Ünïcode vol";
    file("a.txt", 1);
    build();
    // The Joliet descriptor takes sector 17 and pushes the terminator to 18, so the L table moves
    // from 18 to 19.
    EXPECT_EQ(cdb.LPathIso, 19);
    const QByteArray svd = sector(S(), 17);
    EXPECT_EQ(svd.mid(0, 8), QByteArray("\x02" "CD001\x01\x00", 8));
    QByteArray vol;
    // Joliet text is big-endian with two bytes per character, so the 32-byte field holds 16
    // characters and is padded with two-byte blanks.
    for (QChar c : QString("Ünïcode vol").leftJustified(16, ' '))
        vol.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_EQ(svd.mid(40, 32), vol);
    // The escape sequence "%/@" is what tells a reader that this supplementary descriptor is a
    // Joliet one.
    EXPECT_EQ(svd.mid(88, 3), QByteArray("\x25\x2F\x40"));
    EXPECT_EQ(le32(svd, 140), uint32_t(cdb.LPathJoliet));
    EXPECT_EQ(be32(svd, 148), uint32_t(cdb.MPathJoliet));
    EXPECT_EQ(le32(svd, 158), uint32_t(cdb.JolietDirArea));
    // Without dates of its own the descriptor carries the session's.
    EXPECT_EQ(svd.mid(813, 17), QByteArray("2024051713453025\0", 17));
    EXPECT_EQ(svd.mid(830, 17), QByteArray("2024051713453025\0", 17));
    EXPECT_EQ(uint8_t(svd[738]), 0x00);
    EXPECT_EQ(svd.mid(702, 2), QByteArray("\x00\x20", 2));
    EXPECT_EQ(sector(S(), 18).left(6), QByteArray("\xFF" "CD001"));
}

TEST_F(Structures, TheDefaultLabelIsMappedForThePrimaryAndWholeInJoliet)
{
    const QString label = QStringLiteral("2024-05-17 13:45:30");
    cdb.IdVolume = label;
    file("a.txt", 1);
    build();
    // Hyphens, the blank and the colons all become "_". The 19 characters are padded with 13
    // blanks to fill the 32-byte field.
    EXPECT_EQ(sector(S(), 16).mid(40, 32), QByteArray("2024_05_17_13_45_30").append(13, ' '));
    QByteArray vol;
    for (QChar c : label.left(16)) // the field holds 16 characters
        vol.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_EQ(sector(S(), 17).mid(40, 32), vol);
    // Dates given are kept.
    cdb.DateCreation = 45000.5;
    cdb.DateModification = 45001.25;
    build();
    // The values count days from 30 December 1899, with the time as a fraction: 45000.5 is 15
    // March 2023 at 12:00, and 45001.25 is the next day at 06:00.
    EXPECT_EQ(sector(S(), 17).mid(813, 17), QByteArray("2023031512000000\0", 17));
    EXPECT_EQ(sector(S(), 17).mid(830, 17), QByteArray("2023031606000000\0", 17));
}

// Dates given to the Joliet descriptor are local ones, like the records'
// dates: they carry the image's offset too.
TEST_F(Structures, GivenJolietDatesCarryTheImageOffset)
{
    // The zone byte counts quarter hours: 5 h 30 min is 19800 seconds, and 19800 / 900 = 22, which
    // is 0x16 in the expected dates.
    cdb.Now = [] { return QDateTime(QDate(2024, 5, 17), QTime(19, 15, 30), Qt::OffsetFromUTC, 5 * 3600 + 1800); };
    cdb.NewImage(600000, 20000);
    cdb.DateCreation = 45000.5;
    file("a.txt", 1);
    build();
    EXPECT_EQ(sector(S(), 16).mid(813, 17), QByteArray("2024051719153000\x16", 17));
    // The given date keeps its wall clock time of 12:00 and only gains the zone byte; it is not
    // shifted by the offset.
    EXPECT_EQ(sector(S(), 17).mid(813, 17), QByteArray("2023031512000000\x16", 17));
    EXPECT_EQ(sector(S(), 17).mid(830, 17), QByteArray("2024051719153000\x16", 17));
    // Not given stays "not given", without an offset.
    EXPECT_EQ(sector(S(), 16).mid(847, 17), QByteArray("0000000000000000\0", 17));
}

// A name that a handler made longer than a record holds is cut between
// characters: a character beyond the 16-bit range stays whole or goes.
TEST(JolietIdentifier, ALongNameIsCutBetweenCharacters)
{
    // This character lies beyond the 16-bit range and takes two UTF-16 units, a high and a low
    // surrogate.
    const QString astral = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        int before; // characters before the astral one
        int length; // units of the identifier
    };
    // The identifier ends at 110 units. After 109 characters the pair would need units 110 and
    // 111, so it is dropped whole and 109 remain. After 108 it just fits. After 110 it lies wholly
    // beyond the cut.
    for (const Case c : {Case{109, 109}, Case{108, 110}, Case{110, 110}}) {
        TFEntry e;
        e.JolietName = QString(c.before, 'n') + astral + QString(20, 'n') + ".txt";
        const QString id = isorec::jolietIdentifier(&e);
        EXPECT_EQ(id.size(), c.length) << c.before;
        EXPECT_FALSE(id.back().isHighSurrogate()) << c.before;
        EXPECT_TRUE(id.isValidUtf16()) << c.before;
    }
}

// A record is 33 bytes plus the identifier, with a pad byte when the identifier's length is even.
// "A.TXT;1" gives 33 + 7 = 40 and "README.;1" gives 33 + 9 = 42. The "." and ".." records take 34
// each, so the first file's record is at 68.
TEST_F(Structures, RecordLengthsOfFilesWithAndWithoutExtension)
{
    file("A.TXT", 10);
    file("README", 10);
    build();
    const QByteArray root = sector(S(), cdb.IsoDirArea);
    EXPECT_EQ(uint8_t(root[0]), 34);
    EXPECT_EQ(uint8_t(root[34]), 34);
    EXPECT_EQ(uint8_t(root[68]), 40);
    EXPECT_EQ(root.mid(68 + 33, 7), QByteArray("A.TXT;1"));
    EXPECT_EQ(uint8_t(root[108]), 42);
    EXPECT_EQ(root.mid(108 + 33, 9), QByteArray("README.;1"));
    const QByteArray jroot = sector(S(), cdb.JolietDirArea);
    // In Joliet the seven characters of "A.TXT;1" are 14 bytes, so 33 + 14 + 1 = 48. The record
    // after it measures 52, which is nine characters: the name without an extension keeps its dot
    // here too.
    EXPECT_EQ(uint8_t(jroot[68]), 48);
    EXPECT_EQ(uint8_t(jroot[68 + 32]), 14);
    EXPECT_EQ(jroot.mid(68 + 33, 4), QByteArray("\0A\0.", 4));
    EXPECT_EQ(uint8_t(jroot[116]), 52);
    // File extents: the first file at 150, the next right after it.
    EXPECT_EQ(le32(root, 68 + 2), 150u);
    EXPECT_EQ(be32(root, 68 + 6), 150u);
    EXPECT_EQ(le32(root, 68 + 10), 10u);
    EXPECT_EQ(le32(root, 108 + 2), 151u);
    // Recording date: years since 1900, local time, zone in 15-minute units.
    EXPECT_EQ(root.mid(68 + 18, 7), QByteArray("\x7C\x05\x11\x0C\x00\x00\x00", 7));
    // The root's "." record carries the session's clock, 0D 2D 1E for 13:45:30, while the file
    // above keeps its own 12:00.
    EXPECT_EQ(root.mid(18, 7), QByteArray("\x7C\x05\x11\x0D\x2D\x1E\x00", 7));
}

TEST_F(Structures, ZoneOffsetGoesIntoRecordDates)
{
    cdb.Now = [] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -5 * 3600 - 1800); };
    cdb.NewImage(10, 10);
    file("a.txt", 1);
    build();
    // Minus 5 h 30 min is -19800 seconds, or -22 quarter hours. The byte is signed, which is why
    // the records below are read through int8_t.
    EXPECT_EQ(cdb.TimeZoneOffset(), -22);
    const QByteArray root = sector(S(), cdb.IsoDirArea);
    EXPECT_EQ(int8_t(root[24]), -22);
    EXPECT_EQ(int8_t(root[68 + 24]), -22);
}

TEST_F(Structures, ZeroLengthFilesAndDirectoryNodes)
{
    file("empty.txt", 0);
    file("one.txt", 3000);
    cdb.AddDirByName(cdb.RootDir, "Sub", 0x10);
    file("two.txt", 1, "\\Sub");
    build();
    const TFEntry *empty = cdb.FindEntry(cdb.RootDir, "empty.txt");
    // File extents count from the first file sector. The empty file takes no sector, so one.txt
    // starts at 0 as well; its 3000 bytes fill two sectors and two.txt follows at 2.
    EXPECT_EQ(empty->IsoExtent, 0);
    EXPECT_EQ(cdb.FindEntry(cdb.RootDir, "one.txt")->IsoExtent, 0);
    EXPECT_EQ(cdb.FindEntry(cdb.FindDir("\\SUB"), "two.txt")->IsoExtent, 2);
    EXPECT_EQ(cdb.FileSectors, 3);
    const QByteArray root = sector(S(), cdb.IsoDirArea);
    EXPECT_EQ(le32(root, 68 + 2), 0u); // empty.txt: extent 0
    const TFEntry *sub = cdb.FindEntry(cdb.RootDir, "Sub");
    // For a directory the extent counts from the start of the directory area instead: the root has
    // sector 0 and Sub sector 1.
    EXPECT_EQ(sub->IsoExtent, 1);
    EXPECT_EQ(sub->IsoSize, 2048);
}

TEST_F(Structures, PathTableOnePastASectorTakesTwo)
{
    // 10 for the root, 144 records of 14 bytes (6-character names) and one of
    // 20 (12 characters): 2046 bytes, one sector; one more record: two.
    cdb.JolietFileSystem = false;
    for (int i = 0; i < 144; ++i)
        cdb.AddDirByName(cdb.RootDir, QStringLiteral("D%1").arg(i, 5, 10, QChar('0')), 0x10);
    // The path table uses the short name, so the 12 characters of ShortName decide the record's
    // size: 8 + 12 = 20, and 10 + 144 * 14 + 20 = 2046.
    TSearchRec rec;
    rec.Name = "LongerOne";
    rec.ShortName = "ABCDEFGHIJKL";
    cdb.AddDirEntry(cdb.RootDir, rec);
    build();
    ASSERT_EQ(cdb.IsoPathTableSize, 2048 - 2);
    EXPECT_EQ(cdb.MPathIso, cdb.LPathIso + 1);
    EXPECT_EQ(cdb.IsoDirArea, cdb.MPathIso + 1);
    rec.Name = "Two";
    rec.ShortName = "XY";
    cdb.AddDirEntry(cdb.RootDir, rec);
    build();
    // "XY" adds 8 + 2 = 10 bytes. The table reaches 2056 and needs a second sector, which moves
    // the M table one sector further on.
    ASSERT_EQ(cdb.IsoPathTableSize, 2046 + 10);
    EXPECT_EQ(cdb.MPathIso, cdb.LPathIso + 2);
}

TEST_F(Structures, PathTableFillingWholeSectorsHasNoExtraSector)
{
    cdb.JolietFileSystem = false;
    // 10 for the root, 126 records of 16 bytes (8-character names), one of 10
    // ("AB") and one of 12 ("ABCD"): exactly 2048 bytes.
    for (int i = 0; i < 126; ++i)
        cdb.AddDirByName(cdb.RootDir, QStringLiteral("DIR%1").arg(i, 5, 10, QChar('0')), 0x10);
    cdb.AddDirByName(cdb.RootDir, "AB", 0x10);
    cdb.AddDirByName(cdb.RootDir, "ABCD", 0x10);
    build();
    ASSERT_EQ(cdb.IsoPathTableSize, 2048);
    EXPECT_EQ(cdb.MPathIso, cdb.LPathIso + 1);
    EXPECT_EQ(cdb.IsoDirArea, cdb.MPathIso + 1);
    const QByteArray s = S();
    // The M table begins at once with the root's big-endian record.
    EXPECT_EQ(be32(s, qsizetype(cdb.MPathIso * 2048 + 2)), uint32_t(cdb.IsoDirArea));
    // AB and ABCD were added last but sort before the DIR names, so DIR00125 ends the table. Its
    // even length needs no pad byte, which leaves the final digit in the sector's last byte.
    EXPECT_EQ(uint8_t(s[qsizetype(cdb.LPathIso * 2048 + 2047)]), uint8_t('5')); // ...DIR00125
}

TEST_F(Structures, DirectoryOrderAndParentNumbers)
{
    // Added out of order and nested; numbers follow breadth-first order by
    // parent number, siblings by IsoName bytes.
    TDEntry *z = cdb.AddDirByName(cdb.RootDir, "ZED", 0x10);
    TDEntry *a = cdb.AddDirByName(cdb.RootDir, "ALPHA", 0x10);
    cdb.AddDirByName(z, "INNER", 0x10);
    cdb.AddDirByName(a, "BETA", 0x10);
    cdb.AddDirByName(a, "AA", 0x10);
    build();
    QStringList order;
    for (const TDEntry *d : cdb.IsoDirOrder())
        order << QStringLiteral("%1:%2<%3").arg(d->Number).arg(d->IsoName).arg(d->Parent->Number);
    // The root is its own parent. AA and BETA come before INNER because their parent ALPHA has
    // number 2 and ZED has number 3, although ZED was added first.
    EXPECT_EQ(order.join(' '), "1:CD_ROOT<1 2:ALPHA<1 3:ZED<1 4:AA<2 5:BETA<2 6:INNER<3");
    EXPECT_EQ(cdb.JolietDirOrder(), cdb.IsoDirOrder());
    // The L table lists them in that order with their parents.
    const QByteArray s = S();
    // The root's record takes the first 10 bytes. In each record the extent is at byte 2, the
    // parent's number at 6 and the name at 8; a name of odd length is followed by a pad byte,
    // hence the + 1 in the steps below.
    qsizetype at = qsizetype(cdb.LPathIso * 2048) + 10;
    EXPECT_EQ(s.mid(at + 8, 5), QByteArray("ALPHA"));
    EXPECT_EQ(le16(s, at + 6), 1);
    at += 8 + 5 + 1;
    EXPECT_EQ(s.mid(at + 8, 3), QByteArray("ZED"));
    at += 8 + 3 + 1;
    EXPECT_EQ(s.mid(at + 8, 2), QByteArray("AA"));
    EXPECT_EQ(le16(s, at + 6), 2);
    // Extents point at each directory's records in table (insertion) order.
    EXPECT_EQ(le32(s, at + 2), uint32_t(cdb.IsoDirArea + cdb.FindDir("\\ALPHA\\AA")->IsoStart));
}

TEST_F(Structures, RecordsNeverCrossASector)
{
    for (int i = 0; i < 60; ++i)
        file(QStringLiteral("file number %1 with a long name.txt").arg(i).toStdString(), 1);
    build();
    const TDEntry *root = cdb.RootDir;
    EXPECT_EQ(root->IsoSize, 2048 * 2); // 68 + 60 * 47 > 2048
    EXPECT_GT(root->JolietSize, 2048 * 2);
    for (bool joliet : {false, true}) {
        const QByteArray s = S();
        const int64_t start = joliet ? cdb.JolietDirArea : cdb.IsoDirArea;
        const int64_t bytes = joliet ? root->JolietSize : root->IsoSize;
        int count = 0;
        for (int64_t sec = 0; sec < bytes / 2048; ++sec) {
            const QByteArray d = sector(s, start + sec);
            int pos = 0;
            // A zero length byte means that this sector holds no more records and reading goes on
            // in the next one. The bound on pos covers a sector filled to its last byte.
            while (pos < 2048 && uint8_t(d[pos]) != 0) {
                ASSERT_LE(pos + uint8_t(d[pos]), 2048);
                pos += uint8_t(d[pos]);
                ++count;
            }
            EXPECT_TRUE(allZero(d.mid(pos)));
        }
        // Sixty files plus the "." and ".." records. Counting them shows that none was lost where
        // a sector ends.
        EXPECT_EQ(count, 62) << joliet;
    }
}

TEST_F(Structures, LongJolietNamesStayWithin255Bytes)
{
    // The handler clears skip for every file, so the overlong third name reaches the record writer
    // instead of being left out.
    cdb.OnCreateFile = [](TMyCDB *, const std::string &, QString &, QString &, TDateTime &, int,
                          int64_t, bool &skip) { skip = false; };
    file(std::string(105, 'x') + ".txt", 1);  // 109 units: ";1" is left off
    file(std::string(104, 'y') + ".txt", 1);  // 108 units: fits with ";1"
    file(std::string(140, 'z') + ".txt", 1);  // let through: cut
    build();
    const QByteArray j = sector(S(), cdb.JolietDirArea);
    int pos = 68;
    // An identifier holds at most 110 units, or 220 bytes. 109 units plus ";1" would be 111, so
    // the version is dropped and 218 bytes remain; 108 plus ";1" fills the 220; the third name is
    // cut to 220.
    const int lengths[] = {33 + 218 + 1, 33 + 220 + 1, 33 + 220 + 1};
    for (int len : lengths) {
        EXPECT_EQ(uint8_t(j[pos]), len) << pos;
        pos += uint8_t(j[pos]);
        if (pos + 254 > 2048)
            break;
    }
    EXPECT_EQ(j.mid(68 + 33 + 216, 2), QByteArray("\0t", 2)); // ...txt, no ";1"
}

TEST_F(Structures, BootRecordAndCatalog)
{
    QTemporaryDir tmp;
    const QString boot = tmp.filePath("boot.img");
    writeFile(boot, pattern(1474560, 3));
    cdb.Bootable = true;
    cdb.BootImage = boot.toStdString();
    file("a.txt", 1);
    build();
    EXPECT_EQ(cdb.BootImageSectors, 720);
    const QByteArray s = S();
    // The boot record must be in sector 17, so the Joliet descriptor moves to 18, the terminator
    // to 19 and the L table to 20.
    const QByteArray br = sector(s, 17);
    EXPECT_EQ(br.left(7), QByteArray("\0CD001\x01", 7));
    EXPECT_EQ(br.mid(7, 32), QByteArray("EL TORITO SPECIFICATION").append(9, '\0'));
    EXPECT_EQ(le32(br, 71), uint32_t(cdb.BootCatalogSector));
    EXPECT_EQ(sector(s, 18).left(1), QByteArray("\x02"));
    EXPECT_EQ(sector(s, 19).left(1), QByteArray("\xFF"));
    EXPECT_EQ(cdb.LPathIso, 20);
    EXPECT_EQ(cdb.BootImageSector, cdb.BootCatalogSector + 1);
    // The 1474560 bytes of the image are 720 sectors of 2048. They carry the layout past sector
    // 150, so no padding is left.
    EXPECT_EQ(cdb.FirstFileSector, cdb.BootImageSector + 720);
    EXPECT_EQ(cdb.PadSectors, 0);
    // The stream ends with the catalog; the image itself is sent by the reader.
    ASSERT_EQ(s.size(), (cdb.BootCatalogSector + 1) * 2048);
    const QByteArray cat = sector(s, cdb.BootCatalogSector);
    EXPECT_EQ(uint8_t(cat[0]), 1);
    EXPECT_EQ(cat.mid(4, 24), QByteArray("Discwright").append(14, '\0'));
    EXPECT_EQ(uint8_t(cat[30]), 0x55);
    EXPECT_EQ(uint8_t(cat[31]), 0xAA);
    // The checksum in the catalog's first entry is chosen so that its sixteen little-endian words
    // add up to zero modulo 65536. The cast back to 16 bits drops the carries.
    uint16_t sum = 0;
    for (int i = 0; i < 32; i += 2)
        sum = uint16_t(sum + le16(cat, i));
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(uint8_t(cat[32]), 0x88);
    EXPECT_EQ(uint8_t(cat[33]), 2);
    EXPECT_EQ(le16(cat, 38), 1);
    EXPECT_EQ(le32(cat, 40), uint32_t(cdb.BootImageSector));
    // Descriptor copy: system area and descriptors, FFh beyond.
    ASSERT_EQ(cdb.DescriptorCopy.size(), 65537);
    // The first 20 sectors are the 16 of the system area and the four descriptors: primary, boot,
    // Joliet and terminator.
    EXPECT_EQ(cdb.DescriptorCopy.left(20 * 2048), s.left(20 * 2048));
    EXPECT_EQ(uint8_t(cdb.DescriptorCopy[20 * 2048]), 0xFF);
}

TEST_F(Structures, BootMediaTypes)
{
    QTemporaryDir tmp;
    // The media type follows from the image's size alone. The first three are the exact sizes of
    // 1.2, 1.44 and 2.88 MB floppies; 4096 bytes match none of them and get the hard disk type.
    const std::pair<int64_t, int> cases[] = {{1228800, 1}, {1474560, 2}, {2949120, 3}, {4096, 4}};
    for (auto [bytes, type] : cases) {
        const QString boot = tmp.filePath(QStringLiteral("b%1.img").arg(bytes));
        writeFile(boot, QByteArray(qsizetype(bytes), 'b'));
        cdb.Bootable = true;
        cdb.BootImage = boot.toStdString();
        build();
        EXPECT_EQ(uint8_t(S()[qsizetype(cdb.BootCatalogSector * 2048 + 33)]), type) << bytes;
    }
    // Bootable is still set from the loop. An image file that cannot be found makes the build
    // clear the flag instead of writing a boot catalog.
    cdb.BootImage = tmp.filePath("missing.img").toStdString();
    build();
    EXPECT_FALSE(cdb.Bootable);
}

} // namespace

// The Rock Ridge entries of the ISO tree, read back from the stream: the
// entries of a record's system use, continuation areas followed.
struct RockRidgeRecords : Structures {
    void SetUp() override
    {
        // The base set-up switches Rock Ridge off, so it has to run before the flag is set here.
        Structures::SetUp();
        cdb.RockRidge = true;
    }
    void program(const std::string &name, const QString &dest = "\\")
    {
        fs.add("/s/" + name, ListedEntry::Regular, 10, 45429.5);
        // add() appends to the folder's list, so back() is the entry just made. It must be marked
        // before AddFile is given the path.
        fs.folders["/s/"].back().executable = true;
        cdb.AddFile(dest, "/s/" + name, false);
    }
    struct Entry {
        QByteArray sig;
        QByteArray data; // after signature, length and version
        // True when the entry was read from a continuation area, false when it is in the directory
        // record itself.
        bool continued = false;
    };
    // The record at byte at of the stream; its entries in order.
    std::vector<Entry> entriesAt(qsizetype at) const
    {
        const QByteArray s = S();
        const int len = uint8_t(s[at]);
        const int idLen = uint8_t(s[at + 32]);
        EXPECT_EQ(len % 2, 0);
        EXPECT_LE(len, 255);
        // The identifier starts at byte 33 and gets a pad byte when its length is even, so the
        // system use entries start at an even offset within the record.
        qsizetype p = at + 33 + idLen + (idLen % 2 == 0 ? 1 : 0);
        qsizetype end = at + len;
        std::vector<Entry> out;
        bool continued = false;
        // At most four continuations are followed, so a CE entry pointing back at itself cannot
        // keep the loop running.
        for (int hops = 0; hops < 4;) {
            qsizetype next = -1, nextEnd = 0;
            while (p + 4 <= end) {
                const int l = uint8_t(s[p + 2]);
                // An entry is at least its four header bytes long. A smaller value is padding, and
                // adding a zero length to p would loop forever.
                if (l < 4)
                    break;
                Entry e{s.mid(p, 2), s.mid(p + 4, l - 4), continued};
                if (e.sig == "CE") {
                    // Each of the three CE fields is stored in both byte orders and takes 8 bytes;
                    // only the little-endian halves are read.
                    const qsizetype block = le32(s, p + 4), offset = le32(s, p + 12), length = le32(s, p + 20);
                    EXPECT_LE(offset + length, 2048) << "a continuation crosses its sector";
                    EXPECT_GE(block, cdb.ContinuationArea);
                    EXPECT_LT(block, cdb.ContinuationArea + cdb.ContinuationSectors);
                    next = block * 2048 + offset;
                    nextEnd = next + length;
                }
                out.push_back(e);
                p += l;
            }
            if (next < 0)
                break;
            p = next;
            end = nextEnd;
            continued = true;
            ++hops;
        }
        return out;
    }
    // The record of the entry named iso (its ISO identifier) in the ISO
    // records of dir.
    qsizetype recordOf(const TDEntry *dir, const QByteArray &iso) const
    {
        const QByteArray s = S();
        for (int64_t sec = 0; sec < dir->IsoSize / 2048; ++sec) {
            qsizetype at = qsizetype((cdb.IsoDirArea + dir->IsoStart + sec) * 2048);
            const qsizetype end = at + 2048;
            while (at < end && uint8_t(s[at]) != 0) {
                if (s.mid(at + 33, uint8_t(s[at + 32])) == iso)
                    return at;
                at += uint8_t(s[at]);
            }
        }
        return -1;
    }
    // The pointer returned points into the vector, so the caller must keep the vector alive. With
    // several entries of one kind the first is returned, and nullptr means there is none.
    static const Entry *find(const std::vector<Entry> &es, const char *sig)
    {
        for (const Entry &e : es)
            if (e.sig == sig)
                return &e;
        return nullptr;
    }
    // Joins the NM pieces after dropping the flag byte at the front of each. The result stays raw
    // bytes, so a UTF-8 character split between two pieces is whole again before anything decodes
    // it.
    static QByteArray nameOf(const std::vector<Entry> &es)
    {
        QByteArray n;
        for (const Entry &e : es)
            if (e.sig == "NM")
                n += e.data.mid(1);
        return n;
    }
};

TEST_F(RockRidgeRecords, TheRootAnnouncesTheExtension)
{
    file("a.txt", 100);
    build();
    const qsizetype root = qsizetype(cdb.IsoDirArea * 2048);
    const QByteArray s = S();
    // SP first in the root's "." record, then PX and TF; the ER lies in
    // the continuation area.
    EXPECT_EQ(s.mid(root + 34, 7), QByteArray("SP\x07\x01\xBE\xEF\x00", 7));
    const auto es = entriesAt(root);
    ASSERT_NE(find(es, "ER"), nullptr);
    EXPECT_TRUE(find(es, "ER")->continued);
    // Four bytes come before the identifier in an ER entry: three lengths and a version.
    EXPECT_EQ(find(es, "ER")->data.mid(4, 10), QByteArray("RRIP_1991A"));
    ASSERT_NE(find(es, "PX"), nullptr);
    EXPECT_EQ(le32(find(es, "PX")->data, 0), 040555u);
    EXPECT_EQ(cdb.ContinuationSectors, 1);
    // The ".." record of the root is no first record: no SP there.
    const auto parent = entriesAt(root + uint8_t(s[root]));
    EXPECT_EQ(find(parent, "SP"), nullptr);
    EXPECT_NE(find(parent, "PX"), nullptr);
}

TEST_F(RockRidgeRecords, ModesNamesAndTimes)
{
    file("notes.txt", 10);
    file("README", 10);
    program("run", "\\");
    file("autorun.exe", 10);                  // the player: a program wherever it came from
    cdb.ForceDirPath("\\Tools\\Inner");
    // Both copies have the same source path and no executable flag, so only the target folder can
    // make the difference in their modes.
    file("autorun.exe", 10, "\\Tools");       // not the disc's player
    program("setup.sh", "\\Tools");
    build();
    struct Case {
        QString dir;
        QByteArray iso;
        // A directory's link count is 2 plus one for each subdirectory: Tools holds Inner and has
        // 3, Inner has 2.
        uint32_t mode, links;
        QByteArray name;
    } cases[] = {
        {"\\", "NOTES.TXT;1", 0100644, 1, "notes.txt"},
        {"\\", "README.;1", 0100644, 1, "README"},
        {"\\", "RUN.;1", 0100755, 1, "run"},
        {"\\", "AUTORUN.EXE;1", 0100755, 1, "autorun.exe"},
        {"\\", "TOOLS", 040555, 3, "Tools"},
        {"\\TOOLS", "AUTORUN.EXE;1", 0100644, 1, "autorun.exe"},
        {"\\TOOLS", "SETUP.SH;1", 0100755, 1, "setup.sh"},
        {"\\TOOLS", "INNER", 040555, 2, "Inner"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.iso.toStdString());
        const qsizetype at = recordOf(cdb.FindDir(c.dir), c.iso);
        ASSERT_GE(at, 0);
        const auto es = entriesAt(at);
        const Entry *px = find(es, "PX");
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(le32(px->data, 0), c.mode);
        EXPECT_EQ(le32(px->data, 8), c.links);
        EXPECT_EQ(nameOf(es), c.name);
        const Entry *tf = find(es, "TF");
        ASSERT_NE(tf, nullptr);
        // The bits of 0x0E announce three times: modification, access and attribute change. Each
        // takes the 7-byte form of a record's date, so they start at 1, 8 and 15.
        EXPECT_EQ(uint8_t(tf->data[0]), 0x0E);
        // The record's own date, three times.
        EXPECT_EQ(tf->data.mid(1, 7), S().mid(at + 18, 7));
        EXPECT_EQ(tf->data.mid(8, 7), S().mid(at + 18, 7));
    }
}

TEST_F(RockRidgeRecords, LongNamesGoOnInTheContinuationArea)
{
    // 100 characters of three UTF-8 bytes each and "00.txt": 306 bytes of
    // name, more than a record holds and more than one NM entry.
    QString longName;
    for (int i = 0; i < 30; ++i) {
        // An entry's length is a single byte, and an NM entry spends five bytes on its header and
        // flags, which leaves at most 250 for the name. 306 bytes therefore need two entries.
        const QString name = QString(100, QChar(0x65E5)) + QStringLiteral("%1.txt").arg(i, 2, 10, QChar('0'));
        file(name.toUtf8().toStdString(), 10);
        longName = name;
    }
    build();
    // 30 continuations of about 350 bytes: several sectors.
    EXPECT_GE(cdb.ContinuationSectors, 5);
    const TFEntry *e = cdb.FindEntry(cdb.RootDir, longName);
    ASSERT_NE(e, nullptr);
    // The ISO name made from these characters is not spelled out here; it is taken from the entry
    // itself, as the record writer's identifier.
    const qsizetype at = recordOf(cdb.RootDir, isorec::isoIdentifier(e));
    ASSERT_GE(at, 0);
    const auto es = entriesAt(at);
    EXPECT_EQ(QString::fromUtf8(nameOf(es)), longName);
    int pieces = 0;
    for (const Entry &x : es)
        if (x.sig == "NM") {
            ++pieces;
            EXPECT_TRUE(x.continued);
            // CONTINUE on every piece but the last.
            EXPECT_EQ(uint8_t(x.data[0]) & 1, &x != &*std::find_if(es.rbegin(), es.rend(), [](const Entry &y) {
                                                   return y.sig == "NM";
                                               }) ? 1 : 0);
        }
    EXPECT_EQ(pieces, 2);
    // PX stays in the record.
    EXPECT_FALSE(find(es, "PX")->continued);
}

TEST_F(RockRidgeRecords, IsoNamesAndTheJolietTreeStayAsTheyAre)
{
    file("a.txt", 10);
    file("Second File.doc", 3000);
    cdb.ForceDirPath("\\Folder");
    file("inner.txt", 5, "\\Folder");
    cdb.RockRidge = false;
    build();
    // The Joliet tree has two directories of one sector each, the root and Folder, so two sectors
    // cover all of its records.
    const QByteArray plainJoliet = S().mid(qsizetype(cdb.JolietDirArea * 2048), 2 * 2048);
    const int64_t plainFirstFile = cdb.FirstFileSector;
    std::vector<QByteArray> plainIds;
    for (const TFEntry *e : cdb.FileTable())
        plainIds.push_back(isorec::isoIdentifier(e));
    cdb.RockRidge = true;
    build();
    EXPECT_EQ(S().mid(qsizetype(cdb.JolietDirArea * 2048), 2 * 2048), plainJoliet);
    // With so few files the structures end well before the first file sector, so the continuation
    // area comes out of the padding and no file moves.
    EXPECT_EQ(cdb.FirstFileSector, plainFirstFile);
    for (size_t i = 0; i < cdb.FileTable().size(); ++i)
        EXPECT_GE(recordOf(cdb.FindDir(i < 3 ? "\\" : "\\Folder"), plainIds[i]), 0) << plainIds[i].toStdString();
}

TEST_F(RockRidgeRecords, TheContinuationAreaFollowsTheBootImage)
{
    QTemporaryDir tmp;
    const QString boot = tmp.filePath("boot.img");
    writeFile(boot, pattern(1474560, 3));
    cdb.Bootable = true;
    cdb.BootImage = boot.toStdString();
    file("a.txt", 10);
    build();
    EXPECT_EQ(cdb.ContinuationArea, cdb.BootImageSector + cdb.BootImageSectors);
    EXPECT_EQ(cdb.FirstFileSector, cdb.ContinuationArea + cdb.ContinuationSectors);
    // The stream holds everything but the boot image, which the reader
    // puts between catalog and continuation area.
    EXPECT_EQ(S().size(), (cdb.FirstFileSector - cdb.BootImageSectors) * 2048);
    // In the stream the continuation area comes directly after the catalog, although on the disc
    // the boot image's 720 sectors lie between them. Disc sector numbers beyond the catalog are
    // therefore no offsets into the stream here.
    const qsizetype ceInStream = qsizetype((cdb.BootCatalogSector + 1) * 2048);
    EXPECT_EQ(S().mid(ceInStream, 2), QByteArray("ER"));
}

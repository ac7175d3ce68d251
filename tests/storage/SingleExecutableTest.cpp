/*
 * Packs a temporary CD folder into one executable and unpacks it again. The packed file is the
 * player, then the files of "AutoRunSrc" in name order, then a fixed-size index and a short
 * trailer, so a reader starts from the end and works back. The build tests compare that layout
 * with bytes put together here, and check that a failed build leaves no output. The extraction
 * tests read good files in designer and player mode, then damage single fields of a good one and
 * expect an error with the caller's results untouched.
 */
#include "storage/SingleExecutable.h"

#include "storage/FileAppender.h"
#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <functional>

namespace {

// Everything behind the last file body: 31 entries of 80 bytes (2480), a 4-byte count, 4 zero
// bytes and the 5 bytes "warar" make 2493. Subtracting it from the file size gives the start of
// the index.
constexpr qint64 Tail = pack::IndexSize + pack::TrailerSize; // 2493

// Extraction must return these lines unchanged, the empty one and the non-ASCII bytes included.
const QList<QByteArray> ProjectLines = {"\xAA\xBB\x44", "object ProjectOptions: TCustomHintLabel", "end", "",
                                        "\x44\xBB\xAA", "\xAA\x55", " PageName = Main Page", " TabName = MainPage",
                                        "\x55\xAA"};
const QList<QByteArray> PageLines = {"object MLabel1: TMLabel", "  Caption = 'Hello'", "end", ""};

// The same size and seed give the same bytes on each run, so a failure can be repeated.
QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

// A short write counts as failure too, not just a file that cannot be opened.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array; tests that must tell them apart ask
// QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CD root with a fake player (random bytes, executable) and an empty
// "AutoRunSrc".
class CdRoot {
public:
    CdRoot()
    {
        player = randomBytes(3001, 7);
        writeFile(path("autorun.exe"), player);
        // The execute bits matter: the layout test expects the packed file to have the same
        // permissions as the player.
        QFile::setPermissions(path("autorun.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadGroup | QFile::ExeGroup);
        QDir(dir.path()).mkdir("AutoRunSrc");
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QString src(const QString &name) const { return path("AutoRunSrc/" + name); }
    void add(const QString &name, const QByteArray &bytes) { writeFile(src(name), bytes); }
    // "autorun.bin", "autorun.pro" and one page file, as a save writes them.
    void addProject(const QByteArray &marker = "2\r\n")
    {
        add("autorun.bin", deflateStream(joinLines(ProjectLines)));
        // The marker is stored as plain text, unlike its two neighbours, which are compressed.
        // With the default the project is extracted; a marker of "1" stops the extraction.
        add("autorun.pro", marker);
        add("MainPage", deflateStream(joinLines(PageLines)));
    }
    QString packed() const { return path("autoruntemp.exe"); }
    bool build(QString *error = nullptr) { return BuildSingleExecutable(dir.path(), error); }
    QStringList sourceNames() const
    {
        // QDir::System makes the list include dangling links and pipes, which the abort test puts
        // into the folder and expects to find again afterwards.
        return QDir(path("AutoRunSrc")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    // The folder is deleted together with this object, so anything needed later must be read
    // before the object goes out of scope.
    QTemporaryDir dir;
    // Must match the bytes of "autorun.exe"; a test that sets another player has to write the file
    // again as well.
    QByteArray player;
};

// Reads at any byte offset, aligned or not; the caller makes sure that eight bytes follow.
qint64 le64(const QByteArray &b, qint64 at) { return qFromLittleEndian<qint64>(b.constData() + at); }
qint32 le32(const QByteArray &b, qint64 at) { return qFromLittleEndian<qint32>(b.constData() + at); }

// Checks one 80-byte entry of the index byte by byte.
void expectEntry(const QByteArray &file, int entry, const QByteArray &name, qint64 offset, qint64 size)
{
    // Entries are counted from the start of the index, so entry 2 begins 160 bytes into it.
    const qint64 at = file.size() - Tail + entry * pack::EntrySize;
    const QByteArray e = file.mid(at, pack::EntrySize);
    SCOPED_TRACE("entry " + std::to_string(entry));
    // Byte 0 holds the name length, the name follows, and zeros fill up to byte 55. For "MainPage"
    // that is an 8, eight letters and 47 zeros. The offset is at 56, the size at 64, and the last
    // eight bytes are zero.
    EXPECT_EQ(quint8(e[0]), name.size());
    EXPECT_EQ(e.mid(1, name.size()), name);
    EXPECT_EQ(e.mid(1 + name.size(), 55 - name.size()), QByteArray(55 - name.size(), '\0'));
    EXPECT_EQ(le64(e, 56), offset);
    EXPECT_EQ(le64(e, 64), size);
    EXPECT_EQ(e.mid(72), QByteArray(8, '\0'));
}

TEST(SingleExecutableBuild, LayoutByteByByte)
{
    CdRoot root;
    root.addProject();
    QString error;
    ASSERT_TRUE(root.build(&error)) << error.toStdString();
    const QByteArray file = readFile(root.packed());

    // Sorted by name: "MainPage" < "autorun.bin" < "autorun.pro".
    const QByteArray page = readFile(root.src("MainPage"));
    const QByteArray bin = readFile(root.src("autorun.bin"));
    const QByteArray pro = readFile(root.src("autorun.pro"));
    const qint64 p = root.player.size();
    ASSERT_EQ(file.size(), p + page.size() + bin.size() + pro.size() + Tail);
    EXPECT_EQ(file.left(p), root.player);
    EXPECT_EQ(file.mid(p, page.size() + bin.size() + pro.size()), page + bin + pro);

    // The player takes entry 0 whatever its name; the sorting applies only to the files behind it.
    expectEntry(file, 0, "autorun.exe", 0, p);
    expectEntry(file, 1, "MainPage", p, page.size());
    expectEntry(file, 2, "autorun.bin", p + page.size(), bin.size());
    expectEntry(file, 3, "autorun.pro", p + page.size() + bin.size(), pro.size());
    const qint64 index = file.size() - Tail;
    // Four of the 31 slots are used, and the other 27 must be all zero.
    EXPECT_EQ(file.mid(index + 4 * pack::EntrySize, 27 * pack::EntrySize), QByteArray(27 * pack::EntrySize, '\0'));
    // The count includes the player: one player and three files give 4.
    EXPECT_EQ(le32(file, index + 2480), 4);
    EXPECT_EQ(file.mid(index + 2484, 4), QByteArray(4, '\0'));
    EXPECT_EQ(file.right(5), QByteArray("warar"));

    EXPECT_EQ(QFile::permissions(root.packed()), QFile::permissions(root.path("autorun.exe")));
    EXPECT_TRUE(QFileInfo(root.packed()).isExecutable());
    // Building again gives the same bytes.
    ASSERT_TRUE(root.build());
    // The second build runs over an existing output, so this also shows that nothing of the old
    // file is added to or kept beside the new one.
    EXPECT_EQ(readFile(root.packed()), file);
}

// Files below, at and above the copy block, and an empty one, give exactly
// the player, the files in name order and the index that describes them.
TEST(SingleExecutableBuild, BodiesOfEverySizeAreCopiedExactly)
{
    CdRoot root;
    root.player = randomBytes(int(FileAppender::BlockSize) + 4001, 11);
    writeFile(root.path("autorun.exe"), root.player);
    // Listed in name order, because the loop below appends the bodies in list order while the
    // build sorts by name.
    const QList<std::pair<QString, QByteArray>> files = {
        {"Big", randomBytes(int(2 * FileAppender::BlockSize) + 5, 12)},
        {"Block", randomBytes(int(FileAppender::BlockSize), 13)},
        {"Empty", {}},
        {"Small", randomBytes(100, 14)},
    };
    // The expected file is put together here, without the build code, so that the two can be
    // compared as a whole.
    TFileindex index;
    index.Files[0] = {11, "autorun.exe", 0, root.player.size()};
    index.Count = 1;
    QByteArray expected = root.player;
    for (const auto &[name, bytes] : files) {
        root.add(name, bytes);
        // The offset is the length collected so far, so the entry has to be filled before the body
        // is appended. "Empty" gets size 0 and therefore the same offset as "Small" after it.
        index.Files[size_t(index.Count++)] = {int(name.size()), name.toLatin1(), expected.size(), bytes.size()};
        expected += bytes;
    }
    expected += packIndexBytes(index) + QByteArray("warar");

    QString error;
    ASSERT_TRUE(root.build(&error)) << error.toStdString();
    const QByteArray packed = readFile(root.packed());
    // The lengths are compared first, so a missing or extra piece shows up as a number before the
    // contents are compared.
    ASSERT_EQ(packed.size(), expected.size());
    EXPECT_TRUE(packed == expected);
}

TEST(SingleExecutableBuild, IndexReadBackThroughTheStreamFunctions)
{
    CdRoot root;
    root.addProject();
    ASSERT_TRUE(root.build());
    QFile file(root.packed());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(HasPackTrailer(file));
    TFileindex index;
    ASSERT_TRUE(ReadPackIndex(file, index));
    EXPECT_EQ(index.Count, 4);
    // Slot 0 is the player and slot 1 "MainPage", which puts "autorun.bin" in slot 2.
    EXPECT_EQ(index.Files[2].FileName, QByteArray("autorun.bin"));
    EXPECT_EQ(index.Files[0].Size, root.player.size());
    // Packing the index that was read must give the stored bytes again, so reading loses nothing
    // that the file holds.
    EXPECT_EQ(packIndexBytes(index), readFile(root.packed()).right(Tail).left(pack::IndexSize));

    // Just the five trailer bytes: the trailer check passes, but there is no room for an index in
    // front of it. The data is set before opening because QBuffer ignores setData while it is
    // open.
    QBuffer tooShort;
    tooShort.setData("warar");
    tooShort.open(QIODevice::ReadOnly);
    EXPECT_TRUE(HasPackTrailer(tooShort));
    // A leftover count that the failing read has to reset to 0, so a caller cannot walk over stale
    // entries.
    index.Count = 9;
    EXPECT_FALSE(ReadPackIndex(tooShort, index));
    EXPECT_EQ(index.Count, 0);
}

TEST(SingleExecutableExtract, DesignerAndPlayerModes)
{
    CdRoot root;
    root.addProject();
    ASSERT_TRUE(root.build());

    for (bool designer : {true, false}) {
        SCOPED_TRACE(designer ? "designer" : "player");
        QList<QByteArray> lines;
        std::vector<mt_Exe> files;
        QString error;
        ASSERT_TRUE(ExtractPackedProject(root.packed(), lines, files, designer, &error)) << error.toStdString();
        EXPECT_EQ(lines, ProjectLines);
        // Only the page is handed out as a file. The player, "autorun.bin" and "autorun.pro" are
        // entries of the index too, but do not appear in this list.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].FileName, QString("MainPage"));
        EXPECT_EQ(files[0].Data, readFile(root.src("MainPage")));
        // The compressed data is kept in both modes; only the designer also gets the inflated
        // lines.
        EXPECT_EQ(files[0].Lines, designer ? PageLines : QList<QByteArray>());
    }
}

TEST(SingleExecutableExtract, ProjectMarkerOfAFolderSaveStopsTheExtraction)
{
    struct Case {
        QByteArray marker;
        bool extracts;
    };
    // The marker is recognised with and without its line end.
    for (const Case &c : {Case{"1\r\n", false}, Case{"1", false}, Case{"2\r\n", true}}) {
        SCOPED_TRACE(c.marker.toStdString());
        CdRoot root;
        root.addProject(c.marker);
        ASSERT_TRUE(root.build());
        QList<QByteArray> lines;
        std::vector<mt_Exe> files;
        EXPECT_EQ(ExtractPackedProject(root.packed(), lines, files, true), c.extracts);
        EXPECT_EQ(lines.isEmpty(), !c.extracts);
    }
}

TEST(SingleExecutableExtract, FolderWithoutFilesGivesOnlyThePlayer)
{
    CdRoot root;
    // A subfolder is skipped without an error; it adds neither a body nor an entry, as the size
    // check below shows.
    QDir(root.path("AutoRunSrc")).mkdir("not a file");
    ASSERT_TRUE(root.build());
    const QByteArray file = readFile(root.packed());
    ASSERT_EQ(file.size(), root.player.size() + Tail);
    expectEntry(file, 0, "autorun.exe", 0, root.player.size());
    EXPECT_EQ(le32(file, file.size() - Tail + 2480), 1);

    QList<QByteArray> lines;
    std::vector<mt_Exe> files;
    // A container with nothing but the player is valid: extraction succeeds and gives empty
    // results.
    EXPECT_TRUE(ExtractPackedProject(root.packed(), lines, files, true));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(files.empty());
}

TEST(SingleExecutableBuild, LongNamesAreCutToFiftyCharacters)
{
    // Ten characters more than the index keeps, so the extracted name is the first fifty.
    const QString sixty = QString(60, 'p');
    CdRoot root;
    root.add(sixty, deflateStream("x\r\n"));
    ASSERT_TRUE(root.build());
    QList<QByteArray> lines;
    std::vector<mt_Exe> files;
    ASSERT_TRUE(ExtractPackedProject(root.packed(), lines, files, true));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].FileName, sixty.left(50));

    // Two names that only differ after the 50th character would make an
    // ambiguous index.
    root.add(sixty.left(55) + "qqqqq", deflateStream("y\r\n"));
    QString error;
    EXPECT_FALSE(root.build(&error));
    EXPECT_FALSE(error.isEmpty());
    // The first build in this test had left a good output here; the refused one removes it as
    // well.
    EXPECT_FALSE(QFile::exists(root.packed()));
}

TEST(SingleExecutableBuild, ThirtyFilesFitAndThirtyOneAreRefused)
{
    // The index has 31 slots and the player takes one, which leaves 30 for files.
    for (int n : {30, 31}) {
        SCOPED_TRACE(n);
        CdRoot root;
        // Two digits with a leading zero make name order equal number order, so the file at
        // position 29 is "Sub29".
        for (int i = 0; i < n; ++i)
            root.add(QString("Sub%1").arg(i, 2, 10, QChar('0')), deflateStream(QByteArray::number(i)));
        QString error;
        const bool built = root.build(&error);
        EXPECT_EQ(built, n == 30) << error.toStdString();
        EXPECT_EQ(QFile::exists(root.packed()), built);
        if (!built) {
            EXPECT_TRUE(error.contains("31")) << error.toStdString();
            // There is no output to extract after a refused build.
            continue;
        }
        QList<QByteArray> lines;
        std::vector<mt_Exe> files;
        ASSERT_TRUE(ExtractPackedProject(root.packed(), lines, files, true));
        ASSERT_EQ(files.size(), 30u);
        EXPECT_EQ(files[29].FileName, QString("Sub29"));
        EXPECT_EQ(files[29].Lines, QList<QByteArray>{"29"});
    }
}

// An entry of the folder that cannot be read stops the build; what was there
// stays as it was and no "autoruntemp.exe" is left, not even an older one.
TEST(SingleExecutableBuild, AnEntryThatCannotBeReadAbortsTheBuild)
{
    struct Case {
        const char *what;
        std::function<void(const CdRoot &)> spoil;
    };
    // The link points to a name that does not exist. Opening a pipe for reading can block until
    // somebody writes to it, so a build that simply opened each entry could hang here instead of
    // failing.
    const Case cases[] = {
        {"dangling link", [](const CdRoot &r) { QFile::link(r.src("gone"), r.src("SubPage1")); }},
        {"pipe", [](const CdRoot &r) { ::mkfifo(QFile::encodeName(r.src("SubPage1")).constData(), 0644); }},
        {"no player", [](const CdRoot &r) { QFile::remove(r.path("autorun.exe")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CdRoot root;
        root.addProject();
        // An output from before, to show that a failed build does not leave an outdated file that
        // looks current.
        writeFile(root.packed(), "an older build");
        c.spoil(root);
        // Taken after the spoiling, so the link or pipe belongs to the state that must be kept.
        const QStringList before = root.sourceNames();
        // Without a player this is empty, and so is the second read after the build, so the
        // comparison holds for that case too.
        const QByteArray player = readFile(root.path("autorun.exe"));

        QString error;
        EXPECT_FALSE(root.build(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(root.packed()));
        EXPECT_EQ(root.sourceNames(), before);
        EXPECT_EQ(readFile(root.path("autorun.exe")), player);
        EXPECT_EQ(readFile(root.src("MainPage")), deflateStream(joinLines(PageLines)));
        // The filter matches part of a name, so a temporary file named after the output would be
        // found as well.
        EXPECT_EQ(QDir(root.dir.path()).entryList(QDir::Files).filter("autoruntemp"), QStringList());
    }
}

// A good container in memory, the offset of its index and the offset of each
// entry's data.
struct Container {
    QByteArray bytes;
    qint64 index = 0;
    // Gives the place of the entry itself inside the index. Where the data of the entry begins is
    // the number stored 56 bytes further on.
    qint64 entry(int i) const { return index + i * pack::EntrySize; }
};

// Returns only bytes and an offset, so the result stays valid when the folder is deleted on
// return. The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns
// a value.
Container goodContainer()
{
    CdRoot root;
    root.addProject();
    EXPECT_TRUE(root.build());
    Container c;
    c.bytes = readFile(root.packed());
    c.index = c.bytes.size() - Tail;
    return c;
}

// Overwrites eight bytes in place. Calling data() detaches a shared array first, so changing a
// copy leaves the good container as it was.
void poke64(QByteArray &b, qint64 at, qint64 v) { qToLittleEndian<qint64>(v, b.data() + at); }
void poke32(QByteArray &b, qint64 at, qint32 v) { qToLittleEndian<qint32>(v, b.data() + at); }
void pokeName(QByteArray &b, qint64 at, const QByteArray &name)
{
    // Puts in the new length and name without moving anything. The rest of a longer old name stays
    // behind it: "../x" over "MainPage" leaves "Page" after the four counted characters.
    b[at] = char(name.size());
    b.replace(at + 1, name.size(), name);
}

TEST(SingleExecutableExtract, CorruptContainersFailCleanly)
{
    struct Case {
        const char *what;
        std::function<void(Container &)> spoil;
        // Cases run in designer mode unless they say otherwise; there the page data is inflated
        // too, so damage to it is noticed.
        bool designer = true;
        const char *says = ""; // a word the error must hold
    };
    // Entries: 0 player, 1 "MainPage", 2 "autorun.bin", 3 "autorun.pro".
    const Case cases[] = {
        {"no trailer", [](Container &c) { c.bytes[c.bytes.size() - 1] = 'x'; }},
        {"count 0", [](Container &c) { poke32(c.bytes, c.index + 2480, 0); }},
        {"count 40", [](Container &c) { poke32(c.bytes, c.index + 2480, 40); }},
        {"count negative", [](Container &c) { poke32(c.bytes, c.index + 2480, -3); }},
        {"offset past the index", [](Container &c) { poke64(c.bytes, c.entry(1) + 56, c.index + 1); }},
        {"data runs into the index", [](Container &c) { poke64(c.bytes, c.entry(3) + 64, 4); }},
        {"size past the file", [](Container &c) { poke64(c.bytes, c.entry(1) + 64, c.bytes.size() * 2); }},
        {"negative size", [](Container &c) { poke64(c.bytes, c.entry(1) + 64, -1); }},
        {"negative offset", [](Container &c) { poke64(c.bytes, c.entry(2) + 56, -100); }},
        {"sum overflows", [](Container &c) {
             // Each number fits in 64 bits but their sum does not, so a range check that adds
             // offset and size before comparing would overflow.
             poke64(c.bytes, c.entry(1) + 56, LLONG_MAX);
             poke64(c.bytes, c.entry(1) + 64, LLONG_MAX);
         }},
        {"name length 200", [](Container &c) {
             // Fifty ordinary letters come first, so that the length byte is the only thing wrong:
             // 200 is more than the 55 bytes an entry has for the name.
             pokeName(c.bytes, c.entry(1), QByteArray(50, 'n'));
             c.bytes[c.entry(1)] = char(200);
         }},
        {"name ../x", [](Container &c) { pokeName(c.bytes, c.entry(1), "../x"); }},
        {"name with a slash", [](Container &c) { pokeName(c.bytes, c.entry(1), "a/b"); }},
        {"name with a backslash", [](Container &c) { pokeName(c.bytes, c.entry(1), "a\\b"); }},
        {"name with NUL", [](Container &c) { pokeName(c.bytes, c.entry(1), QByteArray("a\0b", 3)); }},
        {"name ..", [](Container &c) { pokeName(c.bytes, c.entry(1), ".."); }},
        {"empty name", [](Container &c) { c.bytes[c.entry(1)] = 0; }},
        {"entries overlap", [](Container &c) {
             // The start moves back by one and the size grows by one, so the end stays put and the
             // only fault is the byte shared with entry 1.
             poke64(c.bytes, c.entry(2) + 56, le64(c.bytes, c.entry(2) + 56) - 1);
             poke64(c.bytes, c.entry(2) + 64, le64(c.bytes, c.entry(2) + 64) + 1);
         }, true, "overlaps"},
        {"a gap between entries", [](Container &c) {
             // Entry 1 ends one byte early while entry 2 stays where it was, which leaves one byte
             // that belongs to no entry.
             poke64(c.bytes, c.entry(1) + 64, le64(c.bytes, c.entry(1) + 64) - 1);
         }, true, "gap"},
        {"the player does not start at 0", [](Container &c) {
             // With the size cut by one the player still ends where "MainPage" begins, so only its
             // start is wrong.
             poke64(c.bytes, c.entry(0) + 56, 1);
             poke64(c.bytes, c.entry(0) + 64, le64(c.bytes, c.entry(0) + 64) - 1);
         }, true, "gap"},
        {"bytes between the last entry and the index", [](Container &c) {
             poke64(c.bytes, c.entry(3) + 64, le64(c.bytes, c.entry(3) + 64) - 1);
         }, true, "end before"},
        {"packed project with bytes after its stream", [](Container &c) {
             // The last byte of the player becomes part of "autorun.bin".
             poke64(c.bytes, c.entry(1) + 64, le64(c.bytes, c.entry(1) + 64) - 1);
             // Entry 2 begins where the shortened entry 1 now ends, and its own end does not move.
             // The entries still meet without gap or overlap, so the refusal has to come from the
             // data.
             poke64(c.bytes, c.entry(2) + 56, le64(c.bytes, c.entry(2) + 56) - 1);
             poke64(c.bytes, c.entry(2) + 64, le64(c.bytes, c.entry(2) + 64) + 1);
         }},
        {"cut inside the index", [](Container &c) { c.bytes.chop(100); }},
        {"cut inside the player", [](Container &c) { c.bytes.remove(0, 1000); }},
        {"cut to the trailer", [](Container &c) { c.bytes = "warar"; }},
        {"empty file", [](Container &c) { c.bytes.clear(); }},
        {"page data broken", [](Container &c) {
             // The stored offset plus 4 lies inside the compressed page, behind its first bytes.
             // Offsets and sizes stay correct.
             const qint64 at = le64(c.bytes, c.entry(1) + 56) + 4;
             c.bytes[at] = char(c.bytes[at] ^ 0x55);
         }},
        {"project data broken in the player", [](Container &c) {
             // Offset plus size minus 1 is the last byte of "autorun.bin". The case runs in player
             // mode, which must notice damage to the project even though it leaves pages
             // compressed.
             const qint64 at = le64(c.bytes, c.entry(2) + 56) + le64(c.bytes, c.entry(2) + 64) - 1;
             c.bytes[at] = char(c.bytes[at] ^ 0x01);
         },
         false},
    };
    const Container good = goodContainer();
    ASSERT_GT(good.bytes.size(), Tail);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils its own copy, so damage does not add up from one case to the next.
        Container spoilt = good;
        c.spoil(spoilt);
        // The buffer works on the array it is given and does not own it, so the copy has to
        // outlive it.
        QBuffer buffer(&spoilt.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // Both results start with known contents, because a failed extraction must leave them
        // alone and not clear or half fill them.
        QList<QByteArray> lines{"kept"};
        std::vector<mt_Exe> files(1);
        files[0].FileName = "kept";
        QString error;
        EXPECT_FALSE(ExtractPackedProject(buffer, lines, files, c.designer, &error));
        EXPECT_FALSE(error.isEmpty());
        // Where a case names a word, it pins down which check refused the file, such as "gap"
        // against "overlaps".
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
        EXPECT_EQ(lines, QList<QByteArray>{"kept"});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].FileName, QString("kept"));
    }
}

TEST(SingleExecutableExtract, BrokenPageDataPassesInThePlayerUntilThePageIsBuilt)
{
    // The player keeps page files compressed and inflates one only when the
    // page is first opened, so a broken page does not stop the start.
    Container c = goodContainer();
    // The same damage as in the "page data broken" case, which fails in designer mode.
    const qint64 at = le64(c.bytes, c.entry(1) + 56) + 4;
    c.bytes[at] = char(c.bytes[at] ^ 0x55);
    QBuffer buffer(&c.bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QList<QByteArray> lines;
    std::vector<mt_Exe> files;
    EXPECT_TRUE(ExtractPackedProject(buffer, lines, files, false));
    EXPECT_EQ(lines, ProjectLines);
    ASSERT_EQ(files.size(), 1u);
    // No lines, because the page has not been inflated; this is also why its damage went
    // unnoticed.
    EXPECT_TRUE(files[0].Lines.isEmpty());
}

TEST(SingleExecutableExtract, MissingFileFails)
{
    QTemporaryDir dir;
    QList<QByteArray> lines;
    std::vector<mt_Exe> files;
    QString error;
    // The file is not created, and the error must name it so that the user can tell which one is
    // missing.
    EXPECT_FALSE(ExtractPackedProject(QDir(dir.path()).filePath("nothing.exe"), lines, files, true, &error));
    EXPECT_TRUE(error.contains("nothing.exe")) << error.toStdString();
}

} // namespace

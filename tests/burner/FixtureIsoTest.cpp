// One fixture image checked by independent ISO readers: deep and wide
// trees, names beyond ASCII, edge sizes and a boot image.
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Gives the full path of an installed program, or an empty string, which the fixture takes as the
// sign to skip its tests.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// Runs a reader to its end, for at most a minute, and returns its output as text. With latin1 set,
// single bytes above 0x7F are kept as characters, where UTF-8 decoding would replace them.
QString run(const QString &program, const QStringList &args, int *code = nullptr, bool latin1 = false)
{
    QProcess p;
    // Puts error output into the returned text, so a failed check shows the reader's own messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool(program), args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    const QByteArray out = p.readAllStandardOutput();
    return latin1 ? QString::fromLatin1(out) : QString::fromUtf8(out);
}

// Relative path -> content of every file below root.
std::map<QString, QByteArray> treeOf(const QString &root)
{
    std::map<QString, QByteArray> out;
    // Files only, hidden ones included. Empty folders do not appear in the map and so are not
    // compared.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[QDir(root).relativeFilePath(path)] = f.readAll();
    }
    return out;
}

class FixtureIso : public ::testing::Test {
protected:
    // Builds the source tree and writes the image once for the whole suite, since the tests only
    // read it.
    static void SetUpTestSuite()
    {
        // Returning before tmp is set is what tells SetUp to skip.
        if (tool("isoinfo").isEmpty() || tool("xorriso").isEmpty() || tool("7z").isEmpty())
            return;
        tmp = new QTemporaryDir;
        const QString cd = tmp->filePath("cd");
        QString deep = cd;
        // Twelve levels, more than the eight that plain ISO 9660 allows.
        for (int i = 1; i <= 12; ++i)
            deep += QStringLiteral("/level %1").arg(i);
        writeFile(deep + "/bottom.txt", "deep");
        // A name here has 36 characters, 72 bytes in Joliet, so 200 of them need far more than one
        // 2048-byte sector in the directory and in the path table.
        for (int i = 0; i < 200; ++i)
            writeFile(cd + QStringLiteral("/Wide/A rather long folder name number %1").arg(i, 3, 10, QChar('0'))
                          + "/f.txt",
                      QByteArray::number(i));
        writeFile(cd + "/Names/caf\u00e9 cr\u00e8me.txt", "accents");
        writeFile(cd + "/Names/\u65e5\u672c\u8a9e\u306e\u540d\u524d.txt", "cjk");
        writeFile(cd + QString::fromUtf8("/Names/smile\xF0\x9F\x98\x80.txt"), "astral");
        writeFile(cd + "/Names/many.dots.in.name.txt", "dots");
        writeFile(cd + "/Names/LICENSE", "no extension");
        // Sizes around one 2048-byte sector: 0 needs none, 1 to 2048 need one and 2049 needs two.
        for (int size : {0, 1, 2047, 2048, 2049})
            writeFile(cd + QStringLiteral("/Sizes/size%1.bin").arg(size), pattern(size, size));
        writeFile(cd + "/top.txt", "top");
        // 1474560 bytes is the size of a 1.44 MB floppy. The file lies beside the cd folder, so it
        // is no part of the compared tree.
        bootImage = new QByteArray(pattern(1474560, 77));
        writeFile(tmp->filePath("boot.img"), *bootImage);

        cdb = new TMyCDB;
        cdb->NewImage(600000, 20000);
        cdb->IdVolume = "FIXTURE";
        cdb->Bootable = true;
        cdb->BootImage = tmp->filePath("boot.img").toStdString();
        addFolderItems(*cdb, cd.toStdString());
        bool ended = false;
        cdb->OnWriteCd = [&](TMyCDB *, const QString &e) {
            endText = new QString(e);
            ended = true;
        };
        iso = new QString(tmp->filePath("fixture.iso"));
        // The end is reported through OnWriteCd, so the handler has to be set before this call.
        SaveIsoImage(cdb, *iso);
        // A save that never ends leaves endText unset, which every test reports.
        (void)QTest::qWaitFor([&] { return ended; }, 60000);
    }
    static void TearDownTestSuite()
    {
        // Deleting a null pointer does nothing, so this also works when the suite was skipped.
        delete cdb;
        delete tmp;
        delete iso;
        delete endText;
        delete bootImage;
    }
    void SetUp() override
    {
        if (!tmp)
            GTEST_SKIP() << "isoinfo, xorriso or 7z not installed";
        // Null means that the save did not end in time, and a text that is not empty is its error
        // message.
        ASSERT_NE(endText, nullptr);
        ASSERT_EQ(*endText, "");
    }
    static QString cdPath() { return tmp->filePath("cd"); }
    // The names the image gives: characters beyond the 16-bit range become "_".
    static QString renamed(QString rel) { return rel.replace(QString::fromUtf8("\xF0\x9F\x98\x80"), "_"); }

    // Static, because SetUpTestSuite runs without a fixture object and the tests share what it
    // made.
    static inline QTemporaryDir *tmp = nullptr;
    static inline TMyCDB *cdb = nullptr;
    static inline QString *iso = nullptr;
    static inline QString *endText = nullptr;
    static inline QByteArray *bootImage = nullptr;
};

TEST_F(FixtureIso, Descriptor)
{
    const QString d = run("isoinfo", {"-d", "-i", *iso});
    EXPECT_TRUE(d.contains("Volume id: FIXTURE\n")) << d.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("Volume size is: %1\n").arg(cdb->VolumeSpaceSize))) << d.toStdString();
    EXPECT_TRUE(d.contains("Joliet with UCS level 1 found")) << d.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("boot catalog is in sector %1").arg(cdb->BootCatalogSector)))
        << d.toStdString();
    // Makes sure that the fixture is big enough: the path table and the Wide directory must each
    // cross a sector boundary, or those cases would go untested.
    EXPECT_GT(cdb->JolietPathTableSize, 2048);
    EXPECT_GT(cdb->RootDir->IsoSize, 0);
    EXPECT_GT(cdb->FindDir("\\WIDE")->JolietSize, 2048);
}

// ISO 9660 orders the path table by the number of the parent directory, so the parent column may
// repeat or rise but not fall.
TEST_F(FixtureIso, PathTableParentsNeverDecrease)
{
    const QString p = run("isoinfo", {"-p", "-i", *iso});
    static const QRegularExpression line(R"(^\s*(\d+):\s+(\d+)\s+([0-9a-f]+))");
    int last = 0, count = 0;
    for (const QString &l : p.split('\n')) {
        const auto m = line.match(l);
        // Headings and other lines are passed over; the count at the end shows that no record was
        // missed.
        if (!m.hasMatch())
            continue;
        const int parent = m.captured(2).toInt();
        EXPECT_GE(parent, last) << l.toStdString();
        last = parent;
        ++count;
    }
    // The table includes the root, which DirCount leaves out.
    EXPECT_EQ(count, cdb->DirCount() + 1);
}

TEST_F(FixtureIso, IsoNamesAreShortNames)
{
    const QString l = run("isoinfo", {"-l", "-i", *iso});
    static const QRegularExpression entry(R"(\]\s+(\S+)\s*$)");
    // Directories have up to 8 characters and no dot. Files have a dot, an extension of up to 3
    // characters and the version ";1".
    static const QRegularExpression shortName(R"(^([A-Z0-9_~]{1,8}|[A-Z0-9_~]{1,8}\.[A-Z0-9_]{0,3};1|\.|\.\.)$)");
    int files = 0;
    for (const QString &s : l.split('\n')) {
        const auto m = entry.match(s);
        if (!m.hasMatch())
            continue;
        EXPECT_TRUE(shortName.match(m.captured(1)).hasMatch()) << s.toStdString();
        files += m.captured(1).endsWith(";1");
    }
    // 200 files in Wide, the one at the bottom, 5 names, 5 sizes and top.txt: 212.
    EXPECT_EQ(files, 200 + 1 + 5 + 5 + 1);
}

TEST_F(FixtureIso, JolietTreeEqualsTheSource)
{
    // This reader writes Joliet names in Latin-1 at best, "_" for the rest;
    // the extraction below checks the other characters.
    QStringList listed = run("isoinfo", {"-J", "-j", "iso8859-1", "-f", "-i", *iso}, nullptr, true)
                             .split('\n', Qt::SkipEmptyParts);
    QSet<QString> files;
    for (QString s : listed) {
        // Only files carry the version, so this also leaves out the folders of the listing.
        if (s.endsWith(";1"))
            files.insert(s.chopped(2));
    }
    QSet<QString> expected;
    for (const auto &[rel, data] : treeOf(cdPath())) {
        // The renaming comes first because the emoji is two 16-bit units: the loop below would
        // turn it into two "_" where the image has one.
        QString name = "/" + renamed(rel);
        // Files without an extension have a trailing dot in the image, so LICENSE is listed as
        // "LICENSE.".
        if (!QFileInfo(name).fileName().contains('.'))
            name += '.';
        for (QChar &c : name)
            if (c.unicode() > 0xFF)
                c = '_';
        expected.insert(name);
    }
    EXPECT_EQ(files, expected);
}

TEST_F(FixtureIso, ExtractedTreeEqualsTheSource)
{
    const QString out = tmp->filePath("extracted");
    int code = -1;
    const QString log = run("7z", {"x", "-y", "-o" + out, *iso}, &code);
    ASSERT_EQ(code, 0) << log.toStdString();
    std::map<QString, QByteArray> got = treeOf(out);
    // The boot image is extracted beside the tree.
    QByteArray boot;
    for (auto it = got.begin(); it != got.end();) {
        if (it->first.startsWith("[BOOT]/")) {
            boot = it->second;
            // erase returns the next element, so the iterator moves on here without the ++ of the
            // other branch.
            it = got.erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_TRUE(boot == *bootImage) << boot.size();
    std::map<QString, QByteArray> expected;
    for (const auto &[rel, data] : treeOf(cdPath()))
        expected[renamed(rel)] = data;
    // With equal sizes and every expected file found below, there can be no extra file either.
    ASSERT_EQ(got.size(), expected.size());
    for (const auto &[rel, data] : expected) {
        auto it = got.find(rel);
        ASSERT_NE(it, got.end()) << rel.toStdString();
        EXPECT_TRUE(it->second == data) << rel.toStdString();
    }
}

TEST_F(FixtureIso, ExtentsDoNotOverlap)
{
    const QString r = run("xorriso", {"-indev", *iso, "-find", "/", "-exec", "report_lba"});
    // The captures are the first block, the number of blocks and the size in bytes.
    static const QRegularExpression line(R"(File data lba:\s+\d+\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+))");
    std::vector<std::pair<int64_t, int64_t>> extents;
    for (const QString &l : r.split('\n')) {
        const auto m = line.match(l);
        // Empty files have no blocks and can't overlap, which is why the count below has 4 sizes
        // instead of 5.
        if (m.hasMatch() && m.captured(2).toLongLong() > 0)
            extents.emplace_back(m.captured(1).toLongLong(), m.captured(2).toLongLong());
    }
    EXPECT_EQ(extents.size(), size_t(200 + 1 + 5 + 4 + 1)) << r.toStdString();
    // Once sorted by start, comparing neighbours is enough to find any overlap.
    std::sort(extents.begin(), extents.end());
    for (size_t i = 0; i < extents.size(); ++i) {
        EXPECT_GE(extents[i].first, 150);
        if (i + 1 < extents.size()) {
            // The next file may start right where this one ends. One of 2049 bytes takes two
            // blocks, so its neighbour starts at least two further on.
            EXPECT_LE(extents[i].first + extents[i].second, extents[i + 1].first);
        }
    }
}

TEST_F(FixtureIso, ElToritoIsReported)
{
    const QString r = run("xorriso", {"-indev", *iso, "-report_el_torito", "plain"});
    EXPECT_FALSE(r.contains("No El Torito")) << r.toStdString();
    // The sector where the writer put the boot image has to appear in the independent reader's
    // report.
    EXPECT_TRUE(r.contains(QStringLiteral("%1").arg(cdb->BootImageSector))) << r.toStdString();
}

} // namespace

// Importing an earlier session from a simulated disc and burning the next
// one over it; damaged directory records.
#include "DeviceFixture.h"
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

namespace burner {
namespace {

// Fixture for importing an earlier session and burning the next. A test calls start() for a drive
// and an empty image, and usually firstSession() to put a disc in that drive. It then imports into
// cdb, adds files with addFolderItems(), calls burn(), and may read the result back with
// treeOnDisc(). start() has to come first, because firstSession() uses drive and burn() uses cdb.
// The callbacks set in start() fill lines, endText and ended, which the tests read afterwards.
class Import : public DeviceFixture {
protected:
    // One folder for the whole test, not for each start(). A file written under "one" before
    // firstSession() therefore becomes part of session 1, and files stay there through the rounds
    // of a looping test.
    QTemporaryDir tmp;
    // Built on *binding, so the tests that loop drop it before they call reset(), and start() then
    // makes both anew.
    std::unique_ptr<TMyCDB> cdb;
    SimulatedDrive *drive = nullptr;
    QStringList lines;
    // The text the last burn ended with. The tests take an empty text as success, so a burn is
    // judged by this as well as by the result of burn().
    QString endText;
    // Set by OnWriteCd and cleared at the start of burn(), so that the end of an earlier burn
    // can't be taken for the end of the current one.
    bool ended = false;
    bool firstJoliet = true; // whether session 1 has a Joliet tree

    // Sets up one simulated drive with the given medium, binds a new cdb to it, selects the drive
    // and opens an empty image. The ASSERT in here leaves just this method, as in firstSession():
    // the test body itself runs on after a failure.
    void start(SimMedium medium)
    {
        // The zone is set for the whole process, so a test that wants another one has to open its
        // ZoneScope after start().
        qputenv("TZ", "UTC");
        drive = &addDrive({}, medium);
        binding = std::make_unique<AspiBinding>([r = rig] { return SimulatedRig::rigOf(r); },
                                                std::make_unique<NoAspiManagerLoader>());
        cdb = std::make_unique<TMyCDB>(*binding);
        // Connected ahead of InitAspi so that messages from there on are kept. Nothing in start()
        // empties lines, so a test that looks for a message of one round clears the list itself.
        QObject::connect(cdb.get(), &TMyCDB::OnShowMessage,
                         [this](const QString &m, quint8) { lines << m; });
        cdb->InitAspi(true, QString());
        ASSERT_EQ(cdb->DeviceList.size(), 1);
        cdb->SelectDevice(cdb->DeviceList.value(0));
        // The clock is put in place before NewImage, and the test that swaps Now calls NewImage
        // again after doing so.
        cdb->Now = frozenTime;
        cdb->NewImage(60000, 2000);
        // The text is stored before the flag is raised, because burn() waits on ended and its
        // callers read endText straight afterwards.
        cdb->OnWriteCd = [this](TMyCDB *, const QString &e) {
            endText = e;
            ended = true;
        };
    }
    // Session 1: our own save of a small folder, patched by edit, as the
    // closed first session of the disc.
    void firstSession(const std::function<void(QByteArray &)> &edit = {})
    {
        // The file sizes matter to the checks: 3000 bytes take two sectors of 2048, and the two
        // long names differ just in their last word, so their short ISO names have to be told
        // apart by the program.
        const QString folder = tmp.filePath("one");
        writeFile(folder + "/Old Document.txt", pattern(3000, 4));
        writeFile(folder + "/Docs/Long File Name Number One.bin", pattern(9000, 5));
        writeFile(folder + "/Docs/Long File Name Number Two.bin", pattern(100, 6));
        // The image is made by a second TMyCDB without a binding, so that cdb knows nothing of
        // these files until it imports them from the disc.
        TMyCDB iso;
        iso.Now = frozenTime;
        iso.NewImage(60000, 2000);
        // Read here, so a test that wants session 1 without a Joliet tree must set firstJoliet
        // before calling firstSession().
        iso.JolietFileSystem = firstJoliet;
        addFolderItems(iso, folder.toStdString());
        bool done = false;
        iso.OnWriteCd = [&](TMyCDB *, const QString &) { done = true; };
        SaveIsoImage(&iso, tmp.filePath("one.iso"));
        // The save reports its end through the callback, so the wait runs the event loop until
        // done is set, or gives up after 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        // The edit must keep the size of the image: the bytes are written back over the old ones
        // from offset 0 and the file isn't cut, so a shorter array would leave the old tail
        // behind. The block also closes the file, which flushes the patch before the drive loads
        // it.
        if (edit) {
            QFile f(tmp.filePath("one.iso"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray data = f.readAll();
            edit(data);
            f.seek(0);
            f.write(data);
        }
        ASSERT_TRUE(drive->loadIsoAsClosedSession(tmp.filePath("one.iso"), SimMedium::CdR));
    }
    // Returns false if the burn can't be started or hasn't ended within 20 seconds. A true result
    // says that the burn ended, not that it succeeded; endText tells that.
    bool burn()
    {
        ended = false;
        if (!BurnDisc(cdb.get()))
            return false;
        return QTest::qWaitFor([this] { return ended; }, 20000);
    }
    // The Joliet tree of the newest session as seen by a fresh import.
    QString treeOnDisc()
    {
        // The reader shares the binding and thus the simulated drive, but starts with an image of
        // its own. What it lists must come from the disc and can't be left over from the tree in
        // cdb.
        TMyCDB reader(*binding);
        reader.SelectDevice(cdb->DeviceList.value(0));
        reader.NewImage(60000, 2000);
        // EXPECT and not ASSERT, since an ASSERT can't be used in a function that returns a value.
        // After a failed import the tree is still returned, and the caller's checks report what is
        // missing.
        EXPECT_TRUE(reader.ImportSession(255, nullptr));
        return dumpTree(reader);
    }
};

// The offset in data of the Joliet record named name (UCS-2 big-endian).
int jolietRecord(const QByteArray &data, const QString &name)
{
    // The identifier as it stands in the record, two bytes for each QChar with the high byte
    // first: "O" is 0x004F and becomes 00 4F.
    QByteArray id;
    for (QChar ch : name)
        id += char(ch.unicode() >> 8), id += char(ch.unicode() & 0xFF);
    // The first match in the whole image counts, so the name should occur nowhere earlier. The
    // identifier starts 33 bytes into a directory record: a match at 40993 gives a record at
    // 40960. A name that isn't found gives -1, which callers have to check before they patch
    // anything.
    const int at = data.indexOf(id);
    return at < 0 ? -1 : at - 33;
}

TEST_F(Import, NewestSessionIsTakenOverWithLongNamesAndKeepsItsSectors)
{
    // Session 1 is imported, a file is added and session 2 is burnt. The old file must keep its
    // place on the disc, so the test looks at the addresses written to as well as at the tree and
    // the bytes.
    start(SimMedium::CdR);
    firstSession();
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    EXPECT_TRUE(lines.contains("--- IMPORTING SESSION # 1"));
    const TFEntry *old = cdb->FindEntry(cdb->RootDir, "Old Document.txt");
    ASSERT_NE(old, nullptr);
    // An imported file has its data on the disc already. It is held by a fixed extent and has no
    // source path from which it could be read again.
    EXPECT_TRUE(old->FixedExtent);
    EXPECT_TRUE(old->SourcePath.empty());
    const TDEntry *docs = cdb->FindDir("\\DOCS");
    ASSERT_NE(docs, nullptr);
    const TFEntry *one = cdb->FindEntry(const_cast<TDEntry *>(docs), "Long File Name Number One.bin");
    const TFEntry *two = cdb->FindEntry(const_cast<TDEntry *>(docs), "Long File Name Number Two.bin");
    ASSERT_TRUE(one && two);
    // Both names begin alike, so cutting them down must still give two different ISO names. Twelve
    // characters are the 8.3 form: 8, the dot and 3.
    EXPECT_NE(one->IsoName, two->IsoName);
    EXPECT_LE(one->IsoName.size(), 12);

    writeFile(tmp.filePath("two/New Folder/new.txt"), pattern(4000, 7));
    addFolderItems(*cdb, tmp.filePath("two").toStdString());
    // Taken before the burn, so that the later checks use the address the import found.
    const int oldExtent = old->IsoExtent;
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "");
    const std::uint32_t start = std::uint32_t(cdb->SessionStart);
    EXPECT_GT(start, std::uint32_t(oldExtent));
    // Opcode 0x2A is WRITE(10), which carries its first block big-endian in bytes 2 to 5: 00 00 2D
    // 50 is block 11600. A write below the start of the new session would touch sectors of the old
    // one.
    for (const SimLogEntry &e : drive->log()) {
        if (e.opcode() == 0x2A) {
            EXPECT_GE(qFromBigEndian<std::uint32_t>(e.cdb.constData() + 2), start);
        }
    }

    const QString tree = treeOnDisc();
    EXPECT_TRUE(tree.contains("Old Document.txt")) << tree.toStdString();
    EXPECT_TRUE(tree.contains("Long File Name Number Two.bin"));
    EXPECT_TRUE(tree.contains("new.txt"));
    QByteArray oldData;
    // 3000 bytes lie in two sectors, 4096 bytes in all, and left(3000) cuts off what fills up the
    // second.
    for (int i = 0; i < 2; ++i)
        oldData += drive->sector(std::uint32_t(oldExtent + i));
    EXPECT_EQ(oldData.left(3000), pattern(3000, 4));
}

// The disc's sectors up to the end of its newest session, as an image file.
QString dumpDisc(const SimulatedDrive &drive, std::uint32_t end, const QString &path)
{
    // Sector n lands at n * 2048 in the file. The dump starts at 0 and not at the session, because
    // the extents in directory records are addresses on the whole disc and xorriso is given the
    // session's start as such an address. end itself isn't written. A file that can't be opened
    // gives an empty path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    for (std::uint32_t lba = 0; lba < end; ++lba)
        f.write(drive.sector(lba));
    return path;
}

// The image of a folder as this program saves it.
QByteArray savedImage(const QString &folder, const QString &iso)
{
    // Works as firstSession() does, with a TMyCDB of its own and a wait for its end, but hands the
    // bytes back and leaves the drive alone. If the file can't be read the result is empty, and
    // importImage() then refuses every sector of it.
    TMyCDB maker;
    maker.Now = frozenTime;
    maker.NewImage(100, 10);
    addFolderItems(maker, folder.toStdString());
    bool done = false;
    maker.OnWriteCd = [&](TMyCDB *, const QString &) { done = true; };
    SaveIsoImage(&maker, iso);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    QFile f(iso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Imports the session of an image into reader.
bool importImage(TMyCDB &reader, const QByteArray &image)
{
    return reader.ImportVolume(
        [&](std::uint32_t lba, std::uint8_t *buffer) {
            // A sector is given out if it lies wholly within the image. With 20480 bytes, sector 9
            // ends exactly at the end and is read, while sector 10 is refused. The 64-bit cast
            // matters because a damaged or large address times 2048 would wrap in 32 bits from
            // sector 2097152 on.
            if ((qint64(lba) + 1) * 2048 > image.size())
                return false;
            memcpy(buffer, image.constData() + qint64(lba) * 2048, 2048);
            return true;
        },
        0, nullptr);
}

// The long names this program gives files and folders (up to 109
// characters, the extension-less file's "." included) fill Joliet records
// of up to 252 bytes; the import of the next session reads each of them
// back, in whichever characters.
TEST(ImportNames, EveryNameLengthThisProgramWritesIsReadBack)
{
    QTemporaryDir tmp;
    // U+0416 has two different bytes, neither of them 0, so a swapped byte order or a reading as
    // single-byte text would change the name.
    const QString cyrillic(QChar(0x0416));
    // The names step up to the limit one character at a time. At 109 characters the identifier
    // takes 218 bytes, and 33 + 218 = 251 is padded to an even 252. With ";1" it would be 222
    // bytes and 255, padded to 256, which the one-byte record length can't express.
    const QStringList files = {
        cyrillic.repeated(101) + ".txt",    // 105 characters, 214 bytes with ";1"
        QString(102, 'b') + ".txt",         // 106: 216 bytes
        QString(103, 'c') + ".txt",         // 107, the longest the writer window takes
        cyrillic.repeated(104) + ".txt",    // 108: 220 bytes
        QString(105, 'e') + ".txt",         // 109, written without ";1"
        QString(108, 'f'),                  // 109 with the "." it is given
    };
    const QString folder = QString(109, 'D');
    // Each file holds its own name as UTF-8, so no file is empty and no two have the same
    // contents.
    for (const QString &name : files)
        writeFile(tmp.filePath("cd/") + name, name.toUtf8());
    writeFile(tmp.filePath("cd/") + folder + "/" + cyrillic.repeated(105) + ".txt", "inner");
    const QByteArray image = savedImage(tmp.filePath("cd"), tmp.filePath("long.iso"));

    TMyCDB reader;
    LogRecorder log;
    log.attach(reader);
    reader.NewImage(100, 10);
    ASSERT_TRUE(importImage(reader, image));
    // Lets queued messages arrive before the log is looked at.
    QCoreApplication::processEvents();
    // A name without an extension is stored with a "." at its end, so the 108 letters "f" are
    // looked up as 109 characters.
    for (const QString &name : files)
        EXPECT_NE(reader.FindEntry(reader.RootDir, name.contains('.') ? name : name + '.'), nullptr)
            << name.size() << "\n" << dumpTree(reader).toStdString();
    TDEntry *dir = reader.FindDir("\\" + folder);
    ASSERT_NE(dir, nullptr) << dumpTree(reader).toStdString();
    EXPECT_NE(reader.FindEntry(dir, cyrillic.repeated(105) + ".txt"), nullptr) << dumpTree(reader).toStdString();
    EXPECT_EQ(reader.LeftOut(), 0);
    EXPECT_TRUE(log.lines.filter("ERROR IMPORTING").isEmpty()) << log.lines.join('\n').toStdString();
}

// A Joliet name longer than an entry of the image may be (another writer
// put 110 characters into the record) is left out: its line names it as the
// characters it is, not as its bytes, and it is counted.
TEST(ImportNames, ANameLongerThanTheImageHoldsIsLoggedAsItsCharactersAndCounted)
{
    QTemporaryDir tmp;
    const QString cyrillic(QChar(0x0416));
    const QString name = cyrillic.repeated(105) + ".txt"; // 109 characters, no ";1"
    writeFile(tmp.filePath("cd/") + name, "x");
    writeFile(tmp.filePath("cd/Sub/kept.txt"), "y");
    QByteArray image = savedImage(tmp.filePath("cd"), tmp.filePath("long.iso"));
    const QString longer = cyrillic.repeated(106) + ".txt"; // 110 characters
    // The image is patched after the save, since this program doesn't write such a name itself.
    // The helper's result is asserted because an unpatched image would hold no name that is too
    // long.
    ASSERT_TRUE(lengthenJolietRecord(image, name, longer));

    TMyCDB reader;
    LogRecorder log;
    log.attach(reader);
    reader.NewImage(100, 10);
    ASSERT_TRUE(importImage(reader, image));
    QCoreApplication::processEvents();
    // The whole line is compared, so the name has to come out as its 110 characters, 106 Cyrillic
    // letters and ".txt".
    EXPECT_TRUE(log.lines.contains(QStringLiteral("ERROR IMPORTING SESSION, FILE NAME LENGTH EXCEEDS 120 CHARS\n\r")
                                   + longer))
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(reader.LeftOut(), 1);
    EXPECT_EQ(reader.ImportLeftOut(), 1);
    // One refused name must not end the import: the file in the other folder is still taken over.
    EXPECT_NE(reader.FindEntry(reader.FindDir("\\SUB"), "kept.txt"), nullptr);
}

// Over two sessions on a disc: every long name of the first is in the
// second, as the next import and xorriso read its Joliet tree.
TEST_F(Import, LongNamesOfTheEarlierSessionAreInTheNextOne)
{
    // Looked up first but tested further down, so that the checks through the program's own import
    // run even where xorriso isn't installed.
    const QString xorriso = QStandardPaths::findExecutable("xorriso");
    start(SimMedium::CdR);
    const QStringList names = {QString(103, 'c') + ".txt", QString(104, QChar(0x0416)) + ".txt"};
    const QString folder = QString(109, 'D');
    // These go into "one" before firstSession() adds its own files there, which is why "Old
    // Document.txt" is expected in the tree as well.
    for (const QString &name : names)
        writeFile(tmp.filePath("one/") + name, pattern(100, 3));
    writeFile(tmp.filePath("one/") + folder + "/inner.txt", pattern(10, 4));
    firstSession();
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    // Nothing may be left out on either way, neither by the import here nor by the burn below.
    EXPECT_EQ(cdb->LeftOut(), 0) << lines.join('\n').toStdString();
    writeFile(tmp.filePath("two/new.txt"), pattern(4000, 7));
    addFolderItems(*cdb, tmp.filePath("two").toStdString());
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "");
    EXPECT_EQ(cdb->LeftOut(), 0);

    const QString tree = treeOnDisc();
    for (const QString &name : names + QStringList{folder, "inner.txt", "new.txt", "Old Document.txt"})
        EXPECT_TRUE(tree.contains(name)) << name.toStdString() << "\n" << tree.toStdString();
    if (xorriso.isEmpty())
        GTEST_SKIP() << "xorriso is needed to list the Joliet tree";
    const std::uint32_t start = std::uint32_t(cdb->SessionStart);
    // The dump ends where the new session does: its start plus the sectors written for it.
    const QString img = dumpDisc(*drive, start + std::uint32_t(cdb->SectorsToWrite()), tmp.filePath("disc.img"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A UTF-8 locale makes xorriso print the Cyrillic names as UTF-8, which is how its output is
    // decoded below.
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    // The Joliet tree of the newest session (without the Rock Ridge names).
    p.start(xorriso, {"-read_fs", "norock", "-load", "sbsector", QString::number(start), "-indev", img, "-find", "/"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString listed = QString::fromUtf8(p.readAllStandardOutput());
    // The quotes and the line end are part of the match, so a name that was cut short or
    // lengthened doesn't pass for the right one.
    for (const QString &path : {"/" + names[0], "/" + names[1], "/" + folder + "/inner.txt", QStringLiteral("/new.txt")})
        EXPECT_TRUE(listed.contains("'" + path + "'\n")) << path.toStdString() << "\n" << listed.toStdString();
}

// An earlier session whose writer ran where the clocks are 5:30 ahead of
// UTC, taken over in winter where they are 1 hour ahead (2 in summer): its
// records' dates name the moments of the files, which the next session's
// records name again, in summer as in winter.
TEST_F(Import, DatesOfTheEarlierSessionKeepTheirMoments)
{
    const QString xorriso = QStandardPaths::findExecutable("xorriso");
    if (xorriso.isEmpty())
        GTEST_SKIP() << "xorriso is needed to write the earlier session and read the dates back";
    start(SimMedium::CdR);
    // Opened after start(), which sets the zone to UTC. From here on the program's local time is
    // that of Berlin.
    const ZoneScope zone("Europe/Berlin");
    cdb->Now = [] { return QDateTime(QDate(2024, 12, 17), QTime(10, 0)); };
    cdb->NewImage(60000, 2000);
    // Both moments are noon UTC, one on each side of the clock change: 14:00 and 13:00 in Berlin,
    // 17:30 both times in Kolkata. An offset taken from the current winter date for all files
    // would put the July file an hour out.
    const QDateTime july(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);
    const QDateTime december(QDate(2024, 12, 10), QTime(12, 0), Qt::UTC);
    const std::map<QString, QDateTime> moments = {{"summer.txt", july}, {"winter.txt", december}};
    const QString folder = tmp.filePath("tool");
    for (const auto &[name, moment] : moments) {
        writeFile(folder + "/" + name, name.toUtf8());
        // The first value is the access time and the second the modification time; both are set to
        // the same moment.
        const struct timespec times[2] = {{time_t(moment.toSecsSinceEpoch()), 0}, {time_t(moment.toSecsSinceEpoch()), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder + "/" + name).constData(), times, 0), 0);
    }
    const QString iso = tmp.filePath("kolkata.iso");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The other zone is given to the xorriso process alone, so this program still runs in Berlin
    // time when it reads the records.
    env.insert("TZ", "Asia/Kolkata");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(xorriso, {"-as", "mkisofs", "-J", "-quiet", "-o", iso, folder});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    ASSERT_TRUE(drive->loadIsoAsClosedSession(iso, SimMedium::CdR));
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    for (const auto &[name, moment] : moments) {
        const TFEntry *e = cdb->FindEntry(cdb->RootDir, name);
        ASSERT_NE(e, nullptr) << dumpTree(*cdb).toStdString();
        int y, mo, d, h, mi, s, cs;
        decodeDateTime(e->FileDate, y, mo, d, h, mi, s, cs);
        // FileDate is read as local time, so the right values are 14:00 for the summer file and
        // 13:00 for the winter one, and both turn back into 12:00 UTC.
        EXPECT_EQ(QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toUTC(), moment) << name.toStdString();
    }
    writeFile(tmp.filePath("two/new.txt"), "new");
    addFolderItems(*cdb, tmp.filePath("two").toStdString());
    ASSERT_TRUE(burn());
    ASSERT_EQ(endText, "");
    const std::uint32_t start = std::uint32_t(cdb->SessionStart);
    const QString img = dumpDisc(*drive, start + std::uint32_t(cdb->SectorsToWrite()), tmp.filePath("disc.img"));
    // The Joliet tree and the ISO tree of the new session, extracted in UTC.
    env.insert("TZ", "UTC");
    p.setProcessEnvironment(env);
    for (const char *tree : {"norock", "ecma119"}) {
        // Each tree is extracted into a folder of its own, so that a file from the first can't
        // stand in for one missing from the second.
        const QString out = tmp.filePath(QString::fromLatin1(tree));
        p.start(xorriso, {"-read_fs", tree, "-load", "sbsector", QString::number(start), "-osirrox", "on", "-indev",
                          img, "-extract", "/", out});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        for (const auto &[name, moment] : moments) {
            // The plain ISO tree may give the names in capitals, so SUMMER.TXT is tried where
            // summer.txt doesn't exist.
            const QString path = QFileInfo::exists(out + "/" + name) ? out + "/" + name : out + "/" + name.toUpper();
            EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), moment) << tree << " " << name.toStdString();
        }
    }
}

TEST_F(Import, EmptyFilesOfTheEarlierSessionAreTakenOverAsEmptyFiles)
{
    // A file of length 0 has no data on the disc, so an import that insists on a valid extent
    // would drop it as damaged. Both the root and a subfolder are tried.
    start(SimMedium::CdR);
    writeFile(tmp.filePath("one/empty.txt"), QByteArray());
    writeFile(tmp.filePath("one/Docs/Also Empty.log"), QByteArray());
    firstSession();
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    EXPECT_TRUE(lines.filter("SKIPPING").isEmpty()) << lines.join('\n').toStdString();
    const TFEntry *empty = cdb->FindEntry(cdb->RootDir, "empty.txt");
    ASSERT_NE(empty, nullptr) << dumpTree(*cdb).toStdString();
    EXPECT_EQ(empty->IsoSize, 0);
    // With no sectors to keep, an empty file isn't tied to a place on the disc as the other
    // imported files are.
    EXPECT_FALSE(empty->FixedExtent);
    TDEntry *docs = cdb->FindDir("\\DOCS");
    ASSERT_NE(docs, nullptr);
    ASSERT_NE(cdb->FindEntry(docs, "Also Empty.log"), nullptr);

    writeFile(tmp.filePath("two/new.txt"), pattern(4000, 7));
    addFolderItems(*cdb, tmp.filePath("two").toStdString());
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "");
    const QString tree = treeOnDisc();
    EXPECT_TRUE(tree.contains("empty.txt")) << tree.toStdString();
    EXPECT_TRUE(tree.contains("Also Empty.log"));
    EXPECT_TRUE(tree.contains("new.txt"));
}

TEST_F(Import, ReplaceFileDecidesWhetherANewFileTakesTheImportedPlace)
{
    for (bool replace : {false, true}) {
        // The order counts: cdb works on the binding, so it goes before the fixture is reset.
        // start() then sets up a drive with a new disc for the next round.
        cdb.reset();
        reset();
        start(SimMedium::CdR);
        firstSession();
        // Set before the import and the adding, so that it holds when the second "Old
        // Document.txt" meets the imported one.
        cdb->ReplaceFile = replace;
        ASSERT_TRUE(cdb->ImportSession(255, nullptr));
        writeFile(tmp.filePath("two/Old Document.txt"), pattern(50, 9));
        addFolderItems(*cdb, tmp.filePath("two").toStdString());
        const TFEntry *e = cdb->FindEntry(cdb->RootDir, "Old Document.txt");
        ASSERT_NE(e, nullptr);
        // Without replacing, the entry found is still the imported one with its fixed extent. With
        // replacing it is the new file, whose data has yet to be written.
        EXPECT_EQ(e->FixedExtent, !replace) << replace;
    }
}

TEST_F(Import, RockRidgeModesOfTheEarlierSessionAreKept)
{
    // The earlier session's Joliet tree is taken over, or its ISO tree
    // alone, whose Rock Ridge names are then the long names.
    for (bool joliet : {true, false}) {
        SCOPED_TRACE(joliet ? "Joliet" : "ISO");
        cdb.reset();
        reset();
        firstJoliet = joliet;
        start(SimMedium::CdR);
        // A name without an extension, so this file also covers the added dot: the entry is called
        // "launch." and DotAdded records that the dot isn't part of the real name.
        writeFile(tmp.filePath("one/Programs/launch"), "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(tmp.filePath("one/Programs/launch"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        firstSession();
        ASSERT_TRUE(cdb->ImportSession(255, nullptr));
        const TDEntry *programs = cdb->FindDir("\\PROGRAMS");
        ASSERT_NE(programs, nullptr) << dumpTree(*cdb).toStdString();
        // Looked up with the dot, as the entry is stored; the Rock Ridge name checked further down
        // has none.
        const TFEntry *launch = cdb->FindEntry(const_cast<TDEntry *>(programs), "launch.");
        ASSERT_NE(launch, nullptr) << dumpTree(*cdb).toStdString();
        EXPECT_TRUE(launch->FixedExtent);
        EXPECT_TRUE(launch->Executable);
        EXPECT_TRUE(launch->DotAdded);
        const TFEntry *old = cdb->FindEntry(cdb->RootDir, "Old Document.txt");
        ASSERT_NE(old, nullptr) << dumpTree(*cdb).toStdString();
        EXPECT_FALSE(old->Executable);
        EXPECT_NE(cdb->FindEntry(cdb->FindDir("\\DOCS"), "Long File Name Number One.bin"), nullptr);

        writeFile(tmp.filePath("two/new.txt"), pattern(4000, 7));
        addFolderItems(*cdb, tmp.filePath("two").toStdString());
        ASSERT_TRUE(burn());
        EXPECT_EQ(endText, "");
        const std::uint32_t start = std::uint32_t(cdb->SessionStart);

        // A fresh import of the new session reads the modes back again.
        TMyCDB reader(*binding);
        reader.SelectDevice(cdb->DeviceList.value(0));
        reader.NewImage(60000, 2000);
        ASSERT_TRUE(reader.ImportSession(255, nullptr));
        const TFEntry *again = reader.FindEntry(reader.FindDir("\\PROGRAMS"), "launch.");
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->Executable);

        const QString xorriso = QStandardPaths::findExecutable("xorriso");
        // Goes on to the next round and doesn't skip the test, so that the import from the ISO
        // tree alone is still checked without xorriso.
        if (xorriso.isEmpty())
            continue;
        const QString img = dumpDisc(*drive, start + std::uint32_t(cdb->SectorsToWrite()), tmp.filePath("disc.img"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(xorriso, {"-load", "sbsector", QString::number(start), "-indev", img, "-find", "/", "-exec", "lsdl"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAll());
        // Takes the ten mode characters at the start of a line and the quoted path at its end. A
        // line with "-rwxr-xr-x" and '/Programs/launch' is stored under that path with that mode.
        static const QRegularExpression line(R"(^([-d][-rwx]{9})\s.*'(.*)'\s*$)",
                                             QRegularExpression::MultilineOption);
        QMap<QString, QString> modes;
        for (auto it = line.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            modes[m.captured(2)] = m.captured(1);
        }
        // The source file had rights for its owner alone, yet the disc shows rwxr-xr-x. What is
        // carried over is whether a file is executable, not its exact mode.
        EXPECT_EQ(modes.value("/Programs/launch"), "-rwxr-xr-x") << out.toStdString();
        EXPECT_EQ(modes.value("/Old Document.txt"), "-rw-r--r--");
        EXPECT_EQ(modes.value("/new.txt"), "-rw-r--r--");
        EXPECT_EQ(modes.value("/Docs/Long File Name Number One.bin"), "-rw-r--r--");
        EXPECT_EQ(modes.value("/Programs"), "dr-xr-xr-x");
    }
}

// Two files whose names differ only in case: the earlier session gave the
// second a Joliet name of its own and kept both names in Rock Ridge. Taken
// over through the Joliet tree, the next session still has both names in
// Rock Ridge, each on its own data.
TEST_F(Import, NamesThatDifferOnlyInCaseKeepTheirRockRidgeNames)
{
    const QString xorriso = QStandardPaths::findExecutable("xorriso");
    if (xorriso.isEmpty())
        GTEST_SKIP() << "xorriso is needed to read the Rock Ridge names back";
    start(SimMedium::CdR);
    // Sizes and patterns differ, so names that were swapped or that shared one extent would show
    // in the contents. The two files need a file system that tells capitals from small letters.
    writeFile(tmp.filePath("one/Case/A.TXT"), pattern(3000, 21));
    writeFile(tmp.filePath("one/Case/a.txt"), pattern(5000, 22));
    firstSession();
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    writeFile(tmp.filePath("two/new.txt"), pattern(100, 23));
    addFolderItems(*cdb, tmp.filePath("two").toStdString());
    ASSERT_TRUE(burn());
    ASSERT_EQ(endText, "");
    const std::uint32_t start = std::uint32_t(cdb->SessionStart);
    const QString img = dumpDisc(*drive, start + std::uint32_t(cdb->SectorsToWrite()), tmp.filePath("disc.img"));

    const QString out = tmp.filePath("out");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The tree is read with its Rock Ridge names, which hold both spellings; "-osirrox on" is what
    // lets xorriso copy files out of the image.
    p.start(xorriso, {"-load", "sbsector", QString::number(start), "-indev", img, "-osirrox", "on",
                      "-extract", "/Case", out});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"A.TXT", "a.txt"}));
    QFile upper(out + "/A.TXT"), lower(out + "/a.txt");
    ASSERT_TRUE(upper.open(QIODevice::ReadOnly) && lower.open(QIODevice::ReadOnly));
    EXPECT_EQ(upper.readAll(), pattern(3000, 21));
    EXPECT_EQ(lower.readAll(), pattern(5000, 22));
}

TEST_F(Import, NothingToImportOnABlankDisc)
{
    start(SimMedium::CdR);
    // The failed import must also leave the image as empty as it was.
    EXPECT_FALSE(cdb->ImportSession(255, nullptr));
    EXPECT_EQ(cdb->EntryCount(), 0);
}

// One way of damaging a directory record. apply gets the whole image and the offset of the record,
// and patches fields by their place in it: extent at 2, data length at 10, date from 18, flags at
// 25, identifier length at 32 and the identifier from 33. The text labels failures and also picks
// out the date case, which has another outcome.
struct Damage {
    const char *what;
    std::function<void(QByteArray &, int)> apply; // at the record of "Old Document.txt"
};

TEST_F(Import, DamagedRecordsAreSkippedAndTheBurnStillSucceeds)
{
    // The lengths are chosen to contradict each other: a record of 40 bytes leaves 40 - 33 = 7 for
    // a name that needs at least 32, and an identifier of 250 would end at 283. Extent and data
    // length are stored in both byte orders, and just the little-endian half is changed.
    const QList<Damage> cases = {
        {"length below identifier", [](QByteArray &d, int r) { d[r] = char(40); }},
        {"identifier length 0", [](QByteArray &d, int r) { d[r + 32] = 0; }},
        {"identifier past the record", [](QByteArray &d, int r) { d[r + 32] = char(250); }},
        {"extent beyond the disc",
         [](QByteArray &d, int r) { qToLittleEndian<std::uint32_t>(0x7FFFFFF0u, d.data() + r + 2); }},
        {"huge length",
         [](QByteArray &d, int r) { qToLittleEndian<std::uint32_t>(0xFFFFFFF0u, d.data() + r + 10); }},
        {"multi-extent", [](QByteArray &d, int r) { d[r + 25] = char(0x80); }},
        {"directory pointing at its parent",
         [](QByteArray &d, int r) {
             // The record becomes a directory whose extent is the root's.
             const int root = r - (r % 2048);
             // 0x02 is the directory flag. Together with the next two lines the file becomes a
             // folder that contains itself, which an import without a check would follow for ever.
             d[r + 25] = 0x02;
             // Rounding down to the sector finds the start of the root: a record at 41100 gives
             // 40960, which is sector 20. This holds because the record lies in the root's first
             // sector.
             qToLittleEndian<std::uint32_t>(std::uint32_t(root / 2048), d.data() + r + 2);
             qToLittleEndian<std::uint32_t>(2048, d.data() + r + 10);
         }},
        {"invalid date", [](QByteArray &d, int r) { d[r + 19] = 13; d[r + 20] = 40; }},
    };
    for (const Damage &c : cases) {
        cdb.reset();
        reset();
        // Cleared so that a message about skipping from the case before can't satisfy this one.
        lines.clear();
        start(SimMedium::CdR);
        firstSession([&](QByteArray &d) {
            const int r = jolietRecord(d, "Old Document.txt");
            // A negative offset would make apply write outside the array. The ASSERT leaves the
            // lambda before that happens.
            ASSERT_GT(r, 0);
            c.apply(d, r);
        });
        // The result isn't checked, since the cases are judged by the entry and the log lines.
        cdb->ImportSession(255, nullptr);
        // A bad date is no reason to lose the file: with month 13 and day 40 it is kept and its
        // date falls back to the year 1900. In the other cases the entry is dropped and the log
        // says so.
        if (QByteArray(c.what) == "invalid date") {
            const TFEntry *e = cdb->FindEntry(cdb->RootDir, "Old Document.txt");
            ASSERT_NE(e, nullptr);
            int y, m, dd, h, mi, s, cs;
            decodeDateTime(e->FileDate, y, m, dd, h, mi, s, cs);
            EXPECT_EQ(y, 1900);
        } else {
            EXPECT_EQ(cdb->FindEntry(cdb->RootDir, "Old Document.txt"), nullptr) << c.what;
            EXPECT_FALSE(lines.filter("--- ERROR IMPORTING SESSION, SKIPPING").isEmpty()) << c.what;
        }
        writeFile(tmp.filePath("two/new.txt"), "new");
        addFolderItems(*cdb, tmp.filePath("two").toStdString());
        // The damaged entry must not spoil the rest: the next session is still written without an
        // error.
        ASSERT_TRUE(burn()) << c.what;
        EXPECT_EQ(endText, "") << c.what;
    }
}

TEST_F(Import, ThreeSessionsAndTheNewestIsImported)
{
    start(SimMedium::CdR);
    firstSession();
    for (int session = 2; session <= 3; ++session) {
        // Empties the image so that the entries of the round before come back from the disc and
        // not from memory.
        cdb->ResetImage();
        ASSERT_TRUE(cdb->ImportSession(255, nullptr));
        // Before session 2 is burnt the newest one is number 1, and before session 3 it is number
        // 2.
        EXPECT_TRUE(lines.contains(QStringLiteral("--- IMPORTING SESSION # %1").arg(session - 1)));
        writeFile(tmp.filePath(QStringLiteral("s%1/file%1.txt").arg(session)), pattern(100, session));
        addFolderItems(*cdb, tmp.filePath(QStringLiteral("s%1").arg(session)).toStdString());
        ASSERT_TRUE(burn());
        ASSERT_EQ(endText, "");
    }
    cdb->ResetImage();
    lines.clear();
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    EXPECT_TRUE(lines.contains("--- IMPORTING SESSION # 3"));
    // Files of all three sessions are found in the last one, since each burn writes the entries it
    // imported along with its new file.
    EXPECT_NE(cdb->FindEntry(cdb->RootDir, "file2.txt"), nullptr);
    EXPECT_NE(cdb->FindEntry(cdb->RootDir, "file3.txt"), nullptr);
    EXPECT_NE(cdb->FindEntry(cdb->RootDir, "Old Document.txt"), nullptr);
}

TEST_F(Import, EmptiedImportedFolderIsRemoved)
{
    start(SimMedium::CdR);
    firstSession();
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    TDEntry *docs = cdb->FindDir("\\DOCS");
    ASSERT_NE(docs, nullptr);
    // Takes the first child until none is left, which relies on RemoveChild unlinking it from the
    // folder.
    while (docs->FirstChild)
        cdb->RemoveChild(docs, docs->FirstChild);
    cdb->RemoveEmptyDirs();
    EXPECT_EQ(cdb->FindDir("\\DOCS"), nullptr);
}

TEST_F(Import, SessionOnADvdPlusRwIsFoundThroughTheDescriptorCopy)
{
    // The first session is burnt by cdb itself here and not loaded from a file, so the import has
    // to find what this program wrote on such a disc.
    start(SimMedium::DvdPlusRw);
    writeFile(tmp.filePath("one/Old Document.txt"), pattern(3000, 4));
    addFolderItems(*cdb, tmp.filePath("one").toStdString());
    ASSERT_TRUE(burn());
    ASSERT_EQ(endText, "");

    cdb->ResetImage();
    ASSERT_TRUE(cdb->ImportSession(255, nullptr));
    const TFEntry *old = cdb->FindEntry(cdb->RootDir, "Old Document.txt");
    ASSERT_NE(old, nullptr);
    const int oldExtent = old->IsoExtent;
    writeFile(tmp.filePath("two/new.txt"), pattern(100, 8));
    addFolderItems(*cdb, tmp.filePath("two").toStdString());
    ASSERT_TRUE(burn());
    ASSERT_EQ(endText, "");
    // The second burn must lie behind the old file's data, although this medium could be
    // overwritten.
    EXPECT_GT(cdb->SessionStart, oldExtent);
    const QString tree = treeOnDisc();
    EXPECT_TRUE(tree.contains("Old Document.txt")) << tree.toStdString();
    EXPECT_TRUE(tree.contains("new.txt"));
    // Compares the first of the file's two sectors, which its data fills completely.
    EXPECT_EQ(drive->sector(std::uint32_t(oldExtent)).left(2048), pattern(3000, 4).left(2048));
}

// Session 1 made by other tools that write Joliet.
TEST_F(Import, SessionsOfOtherToolsAreImported)
{
    // The first item is the program to look for and the others are its arguments. A tool that
    // isn't installed is passed over, so how much is checked depends on the machine.
    const QList<QStringList> tools = {{"xorriso", "-as", "mkisofs", "-J"}, {"genisoimage", "-J"}};
    for (const QStringList &tool : tools) {
        const QString exe = QStandardPaths::findExecutable(tool.first());
        if (exe.isEmpty())
            continue;
        cdb.reset();
        reset();
        start(SimMedium::CdR);
        const QString folder = tmp.filePath("tool");
        writeFile(folder + "/A Long Name For An Old File.txt", pattern(5000, 11));
        writeFile(folder + "/Sub Folder/inner.bin", pattern(7000, 12));
        const QString iso = tmp.filePath(tool.first() + ".iso");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exe, tool.mid(1) + QStringList{"-quiet", "-o", iso, folder});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        ASSERT_TRUE(drive->loadIsoAsClosedSession(iso, SimMedium::CdR));
        ASSERT_TRUE(cdb->ImportSession(255, nullptr)) << tool.first().toStdString();
        const TFEntry *old = cdb->FindEntry(cdb->RootDir, "A Long Name For An Old File.txt");
        ASSERT_NE(old, nullptr) << dumpTree(*cdb).toStdString();
        const int oldExtent = old->IsoExtent;
        writeFile(tmp.filePath("add/added.txt"), pattern(10, 13));
        addFolderItems(*cdb, tmp.filePath("add").toStdString());
        ASSERT_TRUE(burn());
        ASSERT_EQ(endText, "");
        const QString tree = treeOnDisc();
        EXPECT_TRUE(tree.contains("A Long Name For An Old File.txt")) << tree.toStdString();
        EXPECT_TRUE(tree.contains("inner.bin"));
        EXPECT_TRUE(tree.contains("added.txt"));
        QByteArray data;
        // 5000 bytes need three sectors, as two hold just 4096. Reading them after the burn shows
        // that the foreign session's data was left as it was.
        for (int i = 0; i < 3; ++i)
            data += drive->sector(std::uint32_t(oldExtent + i));
        EXPECT_EQ(data.left(5000), pattern(5000, 11));
    }
}

} // namespace
} // namespace burner

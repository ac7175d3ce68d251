// Saved images read back by independent readers (isoinfo, xorriso, 7z):
// the volume dates name the moment of the save in every time zone, and the
// records the moments of the files in summer and in winter; names
// that differ only in case all reach the disc; links back up the path are
// not followed.
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

bool haveReaders()
{
    return !tool("isoinfo").isEmpty() && !tool("xorriso").isEmpty() && !tool("7z").isEmpty();
}

// Runs a reader in the UTC zone, so that what it prints does not depend on
// the zone the test runs in.
QString run(const QString &program, const QStringList &args, int *code = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TZ", "UTC");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool(program), args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Saves folder cd as an image through the writer's own path, with the
// burner's real clock; the end text, or "(no end)".
QString saveImage(TMyCDB &cdb, const QString &cd, const QString &iso, LogRecorder *log = nullptr)
{
    if (log)
        log->attach(cdb);
    cdb.NewImage(600000, 20000);
    addFolderItems(cdb, cd.toStdString());
    QString end = QStringLiteral("(no end)");
    bool ended = false;
    cdb.OnWriteCd = [&](TMyCDB *, const QString &e) {
        end = e;
        ended = true;
    };
    SaveIsoImage(&cdb, iso);
    (void)QTest::qWaitFor([&] { return ended; }, 60000);
    cdb.OnWriteCd = nullptr;
    return end;
}

QByteArray sectorOf(const QString &iso, int n)
{
    QFile f(iso);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(n) * 2048))
        return QByteArray();
    return f.read(2048);
}

// The moment a 17-byte volume date names: its digits less its offset.
QDateTime momentOf(const QByteArray &date)
{
    const QDateTime local = QDateTime::fromString(QString::fromLatin1(date.left(14)), "yyyyMMddHHmmss");
    const QDateTime asUtc(local.date(), local.time(), Qt::UTC);
    return asUtc.addSecs(-qint64(int8_t(date[16])) * 15 * 60);
}

struct ZoneCase {
    const char *zone;
};

class VolumeDates : public ::testing::TestWithParam<ZoneCase> {};

// Kolkata is 5:30 east of Greenwich, St. John's 3:30 west (2:30 in its
// summer): whole-hour zones hide a lost half hour.
TEST_P(VolumeDates, ReadersSeeTheMomentOfTheSave)
{
    if (!haveReaders())
        GTEST_SKIP() << "isoinfo, xorriso or 7z not installed";
    const ZoneScope zone(GetParam().zone);
    QTemporaryDir tmp;
    const QString cd = tmp.filePath("cd");
    writeFile(cd + "/a.txt", "a");
    const QString iso = tmp.filePath("dates.iso");
    TMyCDB cdb;
    cdb.IdVolume = "DATES";
    // The reading is whole seconds; the save may straddle one.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(saveImage(cdb, cd, iso), "");
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 900;
    ASSERT_NE(offset, 0) << "the zone did not take";

    // Both descriptors: local digits with the zone's offset, or the moment
    // is off by the zone in every reader.
    for (int sector : {16, 17}) {
        const QByteArray vd = sectorOf(iso, sector);
        ASSERT_EQ(vd.mid(1, 5), "CD001");
        for (int at : {813, 830}) {
            const QByteArray date = vd.mid(at, 17);
            EXPECT_EQ(int8_t(date[16]), offset) << sector << " " << at;
            const QDateTime moment = momentOf(date);
            EXPECT_TRUE(moment >= before && moment <= after)
                << sector << " " << at << " " << moment.toString(Qt::ISODate).toStdString();
        }
    }

    // xorriso shows the digits as they stand: the local time of the save.
    const QString pvd = run("xorriso", {"-indev", iso, "-pvd_info"});
    static const QRegularExpression created(R"(Creation Time: (\d{14}))");
    const auto m = created.match(pvd);
    ASSERT_TRUE(m.hasMatch()) << pvd.toStdString();
    const QDateTime digits = QDateTime::fromString(m.captured(1), "yyyyMMddHHmmss");
    const QDateTime localBefore = before.toLocalTime(), localAfter = after.toLocalTime();
    EXPECT_TRUE(digits >= QDateTime(localBefore.date(), localBefore.time())
                && digits <= QDateTime(localAfter.date(), localAfter.time()))
        << pvd.toStdString();

    // 7z turns the descriptor's dates into UTC with the offset.
    const QString listing = run("7z", {"l", "-slt", iso});
    for (const char *key : {"Created", "Modified"}) {
        const QRegularExpression line(QStringLiteral(R"(\n%1 = (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d))").arg(key));
        const auto d = line.match(listing);
        ASSERT_TRUE(d.hasMatch()) << key << "\n" << listing.toStdString();
        QDateTime seen = QDateTime::fromString(d.captured(1), "yyyy-MM-dd HH:mm:ss");
        seen = QDateTime(seen.date(), seen.time(), Qt::UTC);
        EXPECT_TRUE(seen >= before && seen <= after) << key << " " << d.captured(1).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(TwoZones, VolumeDates,
                         ::testing::Values(ZoneCase{"Asia/Kolkata"}, ZoneCase{"America/St_Johns"}),
                         [](const auto &info) {
                             return std::string(info.param.zone[0] == 'A' && info.param.zone[1] == 's'
                                                    ? "Kolkata"
                                                    : "StJohns");
                         });

// Sets the modification time of path to the UTC moment.
void touch(const QString &path, const QDateTime &utc)
{
    const struct timespec times[2] = {{time_t(utc.toSecsSinceEpoch()), 0}, {time_t(utc.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// Files last changed in summer and in winter, imaged in winter where the
// clocks go forward in summer: every record carries the offset of its own
// date, so that a reader in UTC sees the moment each file was changed, in
// the ISO tree, in Joliet and in Rock Ridge's TF entries; a date given to
// the Joliet descriptor keeps its own offset too.
TEST(FileDates, EachRecordCarriesTheOffsetOfItsOwnDate)
{
    if (!haveReaders())
        GTEST_SKIP() << "isoinfo, xorriso or 7z not installed";
    const ZoneScope zone("Europe/Berlin");
    QTemporaryDir tmp;
    const QString cd = tmp.filePath("cd");
    const QDateTime july(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);
    const QDateTime december(QDate(2024, 12, 10), QTime(12, 0), Qt::UTC);
    const std::map<QString, QDateTime> moments = {
        {"summer.txt", july}, {"winter.txt", december}, {"Sub/inner.txt", december},
        {"Sub/Deeper/last.txt", december}};
    for (const auto &[name, moment] : moments) {
        writeFile(cd + "/" + name, name.toUtf8());
        touch(cd + "/" + name, moment);
    }
    touch(cd + "/Sub/Deeper", july); // after what it holds was written
    TMyCDB cdb;
    // Imaged in December, by the local clock.
    cdb.Now = [] { return QDateTime(QDate(2024, 12, 17), QTime(10, 0)); };
    cdb.DateModification = dateTimeFromLocal(QDateTime(QDate(2024, 7, 1), QTime(9, 30)));
    const QString iso = tmp.filePath("dates.iso");
    ASSERT_EQ(saveImage(cdb, cd, iso), "");

    // Rock Ridge (xorriso's default), the Joliet tree and the ISO tree, each
    // extracted by xorriso in UTC with the files' times.
    for (const char *tree : {"any", "norock", "ecma119"}) {
        SCOPED_TRACE(tree);
        const QString out = tmp.filePath(QString::fromLatin1(tree));
        int code = -1;
        const QString said = run("xorriso", {"-read_fs", tree, "-osirrox", "on", "-indev", iso, "-extract", "/", out}, &code);
        ASSERT_EQ(code, 0) << said.toStdString();
        for (const auto &[name, moment] : moments) {
            // The ISO tree names them in upper case.
            QString path = out + "/" + name;
            if (!QFileInfo::exists(path))
                path = out + "/" + name.toUpper();
            ASSERT_TRUE(QFileInfo::exists(path)) << name.toStdString();
            EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), moment)
                << name.toStdString() << " reads " << QFileInfo(path).lastModified().toUTC().toString(Qt::ISODate).toStdString();
        }
    }
    // A folder's own date is in its record in the folder above (its "."
    // record has the time of building, which readers take for it): 14:00
    // local time in summer, UTC+2, in both trees.
    for (int descriptor : {16, 17}) {
        const bool joliet = descriptor == 17;
        auto id = [&](const char *name) {
            QByteArray b;
            for (const char *c = name; *c; ++c)
                b.append(joliet ? QByteArray(1, '\0') + *c : QByteArray(1, char(std::toupper(*c))));
            return b;
        };
        // The record named name in the directory that dirRecord points to.
        auto record = [&](const QByteArray &dirRecord, const char *name) {
            const QByteArray dir = sectorOf(iso, int(qFromLittleEndian<quint32>(dirRecord.constData() + 2)));
            const qsizetype at = dir.indexOf(id(name)) - 33;
            return at > 0 ? dir.mid(at, uint8_t(dir[at])) : QByteArray();
        };
        const QByteArray root = sectorOf(iso, descriptor).mid(156, 34);
        const QByteArray deeper = record(record(root, "Sub"), "Deeper");
        ASSERT_FALSE(deeper.isEmpty()) << descriptor;
        EXPECT_EQ(deeper.mid(18, 7), QByteArray("\x7C\x07\x0F\x0E\x00\x00\x08", 7)) << descriptor;
    }
    // The descriptors: built in winter (UTC+1), the Joliet modification
    // date given in summer (UTC+2).
    EXPECT_EQ(sectorOf(iso, 16).mid(813, 17), QByteArray("2024121710000000\x04", 17));
    EXPECT_EQ(sectorOf(iso, 17).mid(813, 17), QByteArray("2024121710000000\x04", 17));
    EXPECT_EQ(sectorOf(iso, 17).mid(830, 17), QByteArray("2024070109300000\x08", 17));
    EXPECT_EQ(momentOf(sectorOf(iso, 17).mid(830, 17)), QDateTime(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC));
}

// Relative path -> content of every file below root.
std::map<QString, QByteArray> treeOf(const QString &root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[QDir(root).relativeFilePath(path)] = f.readAll();
    }
    return out;
}

QStringList sortedLines(const QString &text, const QRegularExpression &keep)
{
    QStringList out;
    for (const QString &l : text.split('\n'))
        if (const auto m = keep.match(l); m.hasMatch())
            out << m.captured(1);
    out.sort();
    return out;
}

// A.TXT and a.txt, Data and data: legal side by side here, and all of them
// go onto the disc. Rock Ridge keeps every name; the ISO and Joliet names
// of the second are made unique as short names are.
TEST(CaseNames, EveryNameReachesTheDisc)
{
    if (!haveReaders())
        GTEST_SKIP() << "isoinfo, xorriso or 7z not installed";
    QTemporaryDir tmp;
    const QString cd = tmp.filePath("cd");
    writeFile(cd + "/A.TXT", "upper");
    writeFile(cd + "/a.txt", "lower");
    writeFile(cd + "/Data/one.txt", "one");
    writeFile(cd + "/data/two.txt", "two");
    writeFile(cd + "/data/TWO.TXT", "TWO");
    const QString iso = tmp.filePath("case.iso");
    TMyCDB cdb;
    LogRecorder log;
    ASSERT_EQ(saveImage(cdb, cd, iso, &log), "");
    EXPECT_TRUE(log.lines.filter("SKIPING").isEmpty()) << log.lines.join('\n').toStdString();
    EXPECT_EQ(cdb.LeftOut(), 0);

    // The ISO tree: short names, unique.
    const QString l = run("isoinfo", {"-l", "-i", iso});
    static const QRegularExpression isoName(R"(\]\s+(\S+;1)\s*$)");
    EXPECT_EQ(sortedLines(l, isoName),
              (QStringList{"A.TXT;1", "A~1.TXT;1", "ONE.TXT;1", "TWO.TXT;1", "TWO~1.TXT;1"}))
        << l.toStdString();
    // The Joliet tree: the second name of each pair made unique.
    const QString j = run("isoinfo", {"-J", "-f", "-i", iso});
    static const QRegularExpression any(R"(^(/.+)$)");
    EXPECT_EQ(sortedLines(j, any), (QStringList{"/A.TXT;1", "/Data", "/Data/one.txt;1", "/a~1.txt;1", "/data~1",
                                                "/data~1/TWO.TXT;1", "/data~1/two~1.txt;1"}))
        << j.toStdString();
    // Rock Ridge: the names of the source, and the same content under each.
    const QString x = run("xorriso", {"-indev", iso, "-find", "/", "-type", "f"});
    static const QRegularExpression quoted(R"(^'(/.+)'$)");
    EXPECT_EQ(sortedLines(x, quoted),
              (QStringList{"/A.TXT", "/Data/one.txt", "/a.txt", "/data/TWO.TXT", "/data/two.txt"}))
        << x.toStdString();
    const QString out = tmp.filePath("rr");
    int code = -1;
    const QString extracted = run("xorriso", {"-osirrox", "on", "-indev", iso, "-extract", "/", out}, &code);
    ASSERT_EQ(code, 0) << extracted.toStdString();
    EXPECT_EQ(treeOf(out), treeOf(cd));
    // 7z reads the Joliet tree: every file is there, with its own bytes.
    const QString seven = tmp.filePath("7z");
    const QString sevenLog = run("7z", {"x", "-y", "-o" + seven, iso}, &code);
    ASSERT_EQ(code, 0) << sevenLog.toStdString();
    const std::map<QString, QByteArray> joliet{{"A.TXT", "upper"}, {"a~1.txt", "lower"},
                                               {"Data/one.txt", "one"}, {"data~1/two~1.txt", "two"},
                                               {"data~1/TWO.TXT", "TWO"}};
    EXPECT_EQ(treeOf(seven), joliet);
}

// Links to a folder on their own path (the CD root, or any folder between)
// would hold the CD root again: they are logged and not followed. A link
// to a folder beside is followed.
TEST(Links, ALinkBackUpItsOwnPathIsNotFollowed)
{
    if (!haveReaders())
        GTEST_SKIP() << "isoinfo, xorriso or 7z not installed";
    QTemporaryDir tmp;
    const QString cd = tmp.filePath("cd");
    writeFile(cd + "/top.txt", "top");
    writeFile(cd + "/loop/f.txt", "f");
    writeFile(cd + "/Data/Deep/d.txt", "d");
    writeFile(cd + "/other/o.txt", "o");
    auto link = [&](const char *target, const QString &at) {
        return ::symlink(target, QFile::encodeName(cd + at).constData()) == 0;
    };
    ASSERT_TRUE(link("..", "/loop/up"));
    ASSERT_TRUE(link(".", "/self"));
    ASSERT_TRUE(link("..", "/Data/Deep/back"));
    ASSERT_TRUE(link("../..", "/Data/Deep/root"));
    ASSERT_TRUE(link("../other", "/Data/side"));
    const QString iso = tmp.filePath("links.iso");
    TMyCDB cdb;
    LogRecorder log;
    ASSERT_EQ(saveImage(cdb, cd, iso, &log), "");
    QStringList loops = log.lines.filter("LINK LOOP");
    loops.sort();
    EXPECT_EQ(loops, (QStringList{"--- SKIPING; LINK LOOP " + cd + "/Data/Deep/back",
                                  "--- SKIPING; LINK LOOP " + cd + "/Data/Deep/root",
                                  "--- SKIPING; LINK LOOP " + cd + "/loop/up",
                                  "--- SKIPING; LINK LOOP " + cd + "/self"}))
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(cdb.LeftOut(), 4);

    const std::map<QString, QByteArray> expected{{"top.txt", "top"},       {"loop/f.txt", "f"},
                                                 {"Data/Deep/d.txt", "d"}, {"Data/side/o.txt", "o"},
                                                 {"other/o.txt", "o"}};
    const QString x = run("xorriso", {"-indev", iso, "-find", "/", "-type", "f"});
    static const QRegularExpression quoted(R"(^'/(.+)'$)");
    QStringList files;
    for (const auto &[path, data] : expected)
        files << path;
    files.sort();
    EXPECT_EQ(sortedLines(x, quoted), files) << x.toStdString();
    const QString j = run("isoinfo", {"-J", "-f", "-i", iso});
    static const QRegularExpression jolietFile(R"(^/(.+);1$)");
    EXPECT_EQ(sortedLines(j, jolietFile), files) << j.toStdString();
    int code = -1;
    const QString seven = tmp.filePath("7z");
    const QString sevenLog = run("7z", {"x", "-y", "-o" + seven, iso}, &code);
    ASSERT_EQ(code, 0) << sevenLog.toStdString();
    EXPECT_EQ(treeOf(seven), expected);
}

} // namespace

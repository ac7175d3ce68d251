// Saved images read back by independent readers (isoinfo, xorriso, 7z):
// the volume dates name the moment of the save in every time zone.
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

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

// Switches this process's local zone for one test.
class ZoneScope {
public:
    explicit ZoneScope(const char *zone)
    {
        if (const char *old = std::getenv("TZ")) {
            m_had = true;
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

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

} // namespace

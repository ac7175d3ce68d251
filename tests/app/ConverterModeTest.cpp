// The designer started in converter mode, as the release build runs it:
// the built program copied as "Menuloom.exe" into a designer folder with
// plain templates, started offscreen with the converter token.
#include "storage/TextBytes.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process and judges it by how it ends and by the files it
// leaves. Known plain files go into a temporary folder first; after the process has ended, the
// same paths are read back, inflated and compared with the bytes written. A file that cannot be
// opened reads as empty bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ConverterMode, TheTokenInAnyCaseCompressesTheTemplatesAndEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QString program = d.filePath(QStringLiteral("Menuloom.exe"));
    const QString built = QDir(QStringLiteral(MENULOOM_TEST_BUILD_DIR)).filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(QFile::copy(built, program));
    QFile::setPermissions(program, QFile::permissions(built));
    const QByteArray page = "\xAA\x55\r\n PageName = A\r\n\x55\xAA\r\n";
    const QByteArray object = "object Label1: TMLabel\r\nend\r\n";
    writeFile(d.filePath(QStringLiteral("Option/Pages/Main Page/001")), page);
    writeFile(d.filePath(QStringLiteral("Option/Objects/Labels/Label001")), object);
    // Lies outside Option and must come through byte for byte, which shows that not every file is
    // compressed.
    writeFile(d.filePath(QStringLiteral("CDROM/AutoRunSrc/autorun.pro")), "plain\r\n");

    // Declared after the temporary folder, so destroyed before it: if the wait below times out,
    // the child is killed before its folder is removed.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The child inherits the test's environment, so a hook set there would otherwise reach it.
    env.remove(QStringLiteral("MENULOOM_TEST_HOOK"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(program, {QStringLiteral("CONVERTCONVERTCONVERT5160")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    for (const auto &[path, text] : {std::pair{"Option/Pages/Main Page/001", page},
                                     std::pair{"Option/Objects/Labels/Label001", object}}) {
        QByteArray inflated;
        ASSERT_TRUE(inflateStream(readAll(d.filePath(QString::fromLatin1(path))), &inflated)) << path;
        EXPECT_EQ(inflated, text) << path;
    }
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("CDROM/AutoRunSrc/autorun.pro"))), QByteArray("plain\r\n"));
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("Menuloom.ini"))));
    // QDir sorts by name by default, hence the alphabetical list; any extra visible entry at the
    // top level fails here.
    EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"CDROM", "Menuloom.exe", "Option"}));
}

} // namespace

// The programs laid out for users, and so every disc's player, carry no
// test hook: none of the hooks' variable names is in their bytes, while the
// test build beside them, which the process tests start, has them.
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The printable runs that `strings` finds in the file that hold `needle`.
QStringList stringsHolding(const QString &path, const QString &needle)
{
    QProcess p;
    p.start(QStringLiteral("strings"), {QStringLiteral("-a"), path});
    if (!p.waitForFinished(60000))
        return {QStringLiteral("strings did not finish")};
    const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    return lines.filter(needle);
}

struct Program {
    const char *folder;
    const char *name;
    bool hooked;
};

TEST(ShippedProgram, OnlyTheTestBuildHoldsTheTestVariables)
{
    const Program programs[] = {
        {MENULOOM_SHIPPED_DIR, "VeriDede.exe", false},
        {MENULOOM_SHIPPED_DIR, "Menuloom.exe", false},
        {MENULOOM_TEST_BUILD_DIR, "VeriDede.exe", true},
        {MENULOOM_TEST_BUILD_DIR, "Menuloom.exe", true},
    };
    const QString needle = QStringLiteral("MENULOOM_TEST_");
    for (const Program &program : programs) {
        const QString path = QDir(QString::fromUtf8(program.folder)).filePath(QString::fromLatin1(program.name));
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = readAll(path);
        ASSERT_TRUE(bytes.startsWith("\x7f" "ELF"));
        EXPECT_EQ(bytes.contains(needle.toLatin1()), program.hooked);
        EXPECT_EQ(!stringsHolding(path, needle).isEmpty(), program.hooked)
            << stringsHolding(path, needle).join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace

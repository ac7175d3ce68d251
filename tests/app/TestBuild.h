#pragma once
// The test build of the program (the shipped one plus its test hooks, in
// its own folder), which the process tests start under the names they need.
#include <QDir>
#include <QFile>
#include <QString>

// The test build's program.
inline QString builtProgram()
{
    return QDir(QStringLiteral(MENULOOM_TEST_BUILD_DIR)).filePath(QStringLiteral("Menuloom.exe"));
}

// A copy of the test build's program at `to`, runnable as the original.
inline bool copyProgram(const QString &to)
{
    return QFile::copy(builtProgram(), to) && QFile::setPermissions(to, QFile::permissions(builtProgram()));
}

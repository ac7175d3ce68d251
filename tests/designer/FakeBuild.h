#pragma once
// A designer's folder as a build with packs lays it: a small starter
// carrying its mark and one small pack for each part, named by its bytes,
// with their list, in "AutoRunPacks". `tag` makes the bytes of one build
// differ from another's; `core` gives the core pack's bytes, so that two
// builds can share it. Laid in a folder of its own, or in `folder` (a
// designer's folder that a test made) when one is given.
#include "designer/saving/PlayerRuntime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fakebuild {

using Files = QMap<QString, QByteArray>;

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

inline QString hex16(const QByteArray &bytes)
{
    return sha256(bytes).left(16);
}

inline constexpr auto kProgram = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                 QFileDevice::ExeOther;

} // namespace fakebuild

struct FakeBuild {
    QTemporaryDir dir;
    QString folder;
    QByteArray starter;
    QMap<QString, QByteArray> packs;
    QString build;

    explicit FakeBuild(const QByteArray &tag, const QByteArray &core = {}, const QString &in = {}) : folder(in)
    {
        using fakebuild::writeFile;
        starter = QByteArray("\x7f" "ELF", 4) + QByteArray(200, '\0') + publish::StarterMark + ' ' + tag;
        writeFile(path("AutoRunPacks/starter"), starter);
        QFile::setPermissions(path("AutoRunPacks/starter"), fakebuild::kProgram);
        // The player program the build lays beside the designer.
        writeFile(path("VeriDede.exe"), QByteArray("\x7f" "ELF", 4) + "player " + tag);
        packs.insert("core", core.isEmpty() ? "core pack " + tag + QByteArray(3000, 'c') : core);
        packs.insert("media", "media pack " + tag + QByteArray(5000, 'm'));
        packs.insert("web", "web pack " + tag + QByteArray(7000, 'w'));
        QByteArray list = "menuloom-packs 1\n";
        QString ids;
        for (const char *part : {"core", "media", "web"})
            ids += fakebuild::hex16(packs[part]);
        build = fakebuild::hex16(ids.toLatin1());
        list += "build " + build.toLatin1() + '\n';
        for (const char *part : {"core", "media", "web"}) {
            writeFile(path("AutoRunPacks/" + file(part)), packs[part]);
            list += QByteArray(part) + ' ' + file(part).toLatin1() + '\n';
        }
        for (const char *part : {"core", "media", "web"})
            list += "sha256 " + QByteArray(part) + ' ' + fakebuild::sha256(packs[part]).toLatin1() + '\n';
        writeFile(path("AutoRunPacks/packs.list"), list);
    }
    QString path(const QString &inside = {}) const
    {
        const QString root = folder.isEmpty() ? dir.path() : folder;
        return inside.isEmpty() ? root : QDir(root).filePath(inside);
    }
    QString file(const QString &part) const { return part + '-' + fakebuild::hex16(packs[part]) + ".pack"; }
    // The list a disc of `parts` gets.
    QByteArray discList(const QStringList &parts) const
    {
        QByteArray list = "menuloom-packs 1\nbuild " + build.toLatin1() + '\n';
        for (const QString &part : parts)
            list += part.toLatin1() + ' ' + file(part).toLatin1() + '\n';
        for (const QString &part : parts)
            list += "sha256 " + part.toLatin1() + ' ' + fakebuild::sha256(packs[part]).toLatin1() + '\n';
        return list;
    }
    // What a disc of `parts` holds of the runtime: the starter and the
    // runtime folder.
    fakebuild::Files disc(const QStringList &parts) const
    {
        fakebuild::Files files{{"autorun.exe", starter}, {"AutoRunRuntime/packs.list", discList(parts)}};
        for (const QString &part : parts)
            files.insert("AutoRunRuntime/" + file(part), packs[part]);
        return files;
    }
};

// The player's runtime on the disc: the list of packs, the parts a project
// needs, the starter and the packs laid in their order, saves cut off at
// each step (killed) leaving a disc that plays, and the mending of what a
// cut save left, at the next save and when the designer opens the CD root.
#include "designer/saving/PlayerRuntime.h"
#include "designer/saving/PublishSteps.h"

#include "designer/document/ProjectCommands.h"

#include "objects/MyHtml.h"
#include "objects/MyLabel.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "storage/PropertyTable.h"
#include "storage/SafeFolder.h"

#include "DesignerFixture.h"
#include "FakeBuild.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Files = QMap<QString, QByteArray>;

// Makes the parent folders first, so a test can lay a nested path such as "AutoRunRuntime/lib/a"
// in one call. Opening for writing cuts an existing file to nothing, so the bytes replace the old
// content. A failed assertion leaves this helper only: the calling test is marked as failed but
// goes on. The bytes reach the disk when the QFile is destroyed at the return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened reads as "<missing>", so it differs from an empty file in every
// comparison. The tests of killed saves count on this exact text, which they list among the
// accepted players for a disc that had none before.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below `root` by its relative path, with its bytes; a folder
// without files as "<name>/".
Files snapshot(const QString &root)
{
    Files files;
    // Hidden entries are included, so a stray file whose name starts with a dot would also make
    // two snapshots differ.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            // Only an empty folder gets an entry of its own, as a folder with files already shows
            // in their paths. An empty "AutoRunRuntime" gives the key "AutoRunRuntime/", so a
            // folder left behind after its files were removed still counts as a difference.
            if (QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                files.insert(name + QLatin1Char('/'), {});
        } else {
            files.insert(name, readFile(path));
        }
    }
    return files;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Lays the runtime in two steps: the program meant for a disc is picked from the build's folder
// and read into memory, then written to the CD root with the packs for `parts`. When the reading
// fails nothing is written, and `error` comes from whichever step failed.
bool lay(const FakeBuild &build, const QString &cd, publish::RuntimeParts parts, QString *error)
{
    publish::PlayerCopy player;
    return publish::readPlayer(publish::discPlayerProgram(build.path()), &player, error) &&
           publish::writeDiscPlayer(player, build.path(), cd, parts, error);
}

// The runtime files of a CD root (the project folder left out).
Files runtimeOf(const QString &cd)
{
    Files files = snapshot(cd);
    // Erasing returns the iterator to the next entry, so the loop moves on by itself only when it
    // keeps one. The match is on the start of the path, so folders beside the project such as
    // "AutoRunSrc.old" drop out with it.
    for (auto it = files.begin(); it != files.end();)
        it = it.key().startsWith(QLatin1String("AutoRunSrc")) ? files.erase(it) : std::next(it);
    return files;
}

// ------------------------------------------------------------ the list

TEST(PlayerRuntime, AListOfPacksReadsOnlyInTheFormTheBuildWrites)
{
    // Sixteen lower case hex digits, the length that a pack's name and the build's line both
    // carry. The core and web packs share them here, so one prefix serves both digests further
    // down.
    const QString a = QStringLiteral("0123456789abcdef");
    const QByteArray head = "menuloom-packs 1\nbuild fedcba9876543210\n";
    const QByteArray core = "core core-" + a.toLatin1() + ".pack\n";
    const QByteArray web = "web web-" + a.toLatin1() + ".pack\n";
    {
        publish::PackList list;
        QString error;
        ASSERT_TRUE(publish::parsePackList(head + core + web, &list, &error)) << error.toStdString();
        EXPECT_EQ(list.build, QStringLiteral("fedcba9876543210"));
        EXPECT_EQ(list.files(), (QStringList{"core-" + a + ".pack", "web-" + a + ".pack"}));
        EXPECT_EQ(list.fileOf("web"), "web-" + a + ".pack");
        // A part that the list does not name gives an empty name, not an error; it is for the
        // caller to decide whether that part was needed.
        EXPECT_EQ(list.fileOf("media"), QString());
        // Writing the parsed list gives back the very bytes that were read. The checks with
        // digests below hold to the same rule, so reading and writing a list cannot drift apart
        // unnoticed.
        EXPECT_EQ(publish::packListBytes(list), head + core + web);
        // This list has no digest lines, and it still reads: a missing digest is an empty string.
        EXPECT_EQ(list.sha256Of("core"), QString());
    }
    // The digests come after the packs, in their order; the first 16 digits
    // of each are the pack's name's.
    const QByteArray coreDigest = "sha256 core " + a.toLatin1() + QByteArray(48, '1') + '\n';
    // The 16 digits of the name and 48 more make the 64 hex digits of a SHA-256. The filler
    // differs between the parts, '1' for core and 'e' for web, so a digest given to the wrong part
    // would show.
    const QByteArray webDigest = "sha256 web " + a.toLatin1() + QByteArray(48, 'e') + '\n';
    {
        publish::PackList list;
        QString error;
        ASSERT_TRUE(publish::parsePackList(head + core + web + coreDigest + webDigest, &list, &error))
            << error.toStdString();
        EXPECT_EQ(list.sha256Of("core"), a + QString(48, '1'));
        EXPECT_EQ(list.sha256Of("web"), a + QString(48, 'e'));
        EXPECT_EQ(publish::packListBytes(list), head + core + web + coreDigest + webDigest);
        // A list with the digest of some packs only.
        ASSERT_TRUE(publish::parsePackList(head + core + web + webDigest, &list, &error)) << error.toStdString();
        EXPECT_EQ(list.sha256Of("core"), QString());
        EXPECT_EQ(publish::packListBytes(list), head + core + web + webDigest);
    }
    // A digest of the right length and form, 64 lower case digits, which does not begin with the
    // digits in the core pack's name. It can only be refused for that mismatch.
    const QByteArray otherDigest = "sha256 core " + QByteArray(64, 'f') + '\n';
    // The rows bend the valid lines above, so that the form stays strict about lengths, order,
    // letter case and paths. The short build has 15 digits instead of 16, for example, and the
    // short digest has 16 + 2 = 18 instead of 64.
    const struct {
        const char *what;
        QByteArray bytes;
    } refused[] = {
        {"another first line", "menuloom-packs 2\nbuild fedcba9876543210\n" + core},
        {"no build", "menuloom-packs 1\n" + core},
        {"a short build", "menuloom-packs 1\nbuild fedcba987654321\n" + core},
        {"capital digits", head + "core core-0123456789ABCDEF.pack\n"},
        {"no core", head + web},
        {"a part twice", head + core + core},
        {"parts out of order", head + "web web-" + a.toLatin1() + ".pack\n" + core},
        {"another part's pack", head + "core web-" + a.toLatin1() + ".pack\n"},
        {"a path", head + "core ../core-" + a.toLatin1() + ".pack\n"},
        {"a folder", head + "core lib/core-" + a.toLatin1() + ".pack\n"},
        {"a name that goes on", head + "core core-" + a.toLatin1() + ".pack/x\n"},
        {"a third word", head + "core core-" + a.toLatin1() + ".pack x\n"},
        {"an unknown part", head + core + "fonts fonts-" + a.toLatin1() + ".pack\n"},
        {"nothing", ""},
        {"a digest that is not the name's", head + core + otherDigest},
        {"a digest before its pack", head + coreDigest + core},
        {"a digest of a pack not named", head + core + webDigest},
        {"a digest twice", head + core + coreDigest + coreDigest},
        {"digests out of order", head + core + web + webDigest + coreDigest},
        {"a short digest", head + core + "sha256 core " + a.toLatin1() + "11\n"},
        {"capital digits in a digest", head + core + "sha256 core " + a.toLatin1() + QByteArray(48, 'A') + '\n'},
        {"a pack after the digests", head + core + coreDigest + web},
    };
    for (const auto &c : refused) {
        // The list and the message are new for each row, so a message left by the row before
        // cannot pass for this one's.
        publish::PackList list;
        QString error;
        EXPECT_FALSE(publish::parsePackList(c.bytes, &list, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

// ------------------------------------------------------------ saving

TEST(PlayerRuntime, SavingLaysTheStarterAndThePacksTheProjectNeeds)
{
    FakeBuild build("one");
    // All four combinations of the two optional parts. The core pack goes along in each of them,
    // also when neither media nor web is asked for.
    const struct {
        bool media, web;
        QStringList parts;
    } cases[] = {
        {false, false, {"core"}},
        {true, false, {"core", "media"}},
        {false, true, {"core", "web"}},
        {true, true, {"core", "media", "web"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parts.join(' ').toStdString());
        QTemporaryDir cd;
        QString error;
        ASSERT_TRUE(lay(build, cd.path(), {c.media, c.web}, &error)) << error.toStdString();
        // The whole disc is compared, not just the expected files, so a pack that was not asked
        // for or a temporary file left behind fails the test too.
        EXPECT_EQ(snapshot(cd.path()), build.disc(c.parts));
        EXPECT_TRUE(QFileInfo(cd.filePath("autorun.exe")).isExecutable());
        EXPECT_TRUE(publish::isStarter(cd.filePath("autorun.exe")));
    }
}

// The first save lays core and media, the second core and web from another build. Core has to stay
// untouched, media has to go and web has to come, together with the removal of the earlier
// layout's files.
TEST(PlayerRuntime, ALaterSaveKeepsTheSamePackAndRemovesWhatTheListNoLongerNames)
{
    FakeBuild first("one");
    FakeBuild later("two", first.packs["core"]); // the same core pack
    // The rest of the test rests on this: only when both builds give the core pack the same name
    // can the later save keep the one on the disc.
    ASSERT_EQ(first.file("core"), later.file("core"));
    QTemporaryDir cd;
    QString error;
    ASSERT_TRUE(lay(first, cd.path(), {true, false}, &error)) << error.toStdString();
    // What an earlier layout and its cut swaps left beside it.
    writeFile(cd.filePath("AutoRunRuntime/lib/libQt6Core.so.6"), "library");
    writeFile(cd.filePath("AutoRunRuntime/core.list"), "lib/libQt6Core.so.6\n");
    writeFile(cd.filePath("AutoRunRuntime.new/lib/libQt6Core.so.6"), "library");
    writeFile(cd.filePath("AutoRunRuntime.old/lib/libQt6Core.so.6"), "library");
    // The inode number tells a kept file from a new one with equal bytes. A pack written under a
    // temporary name and renamed into place would have another inode, though its name, size and
    // content were the same.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(cd.filePath("AutoRunRuntime/" + first.file("core"))).constData(), &before), 0);

    int steps = 0;
    // The hook's lambda captures nothing, so it reaches the local count through a static pointer.
    // The pointer is set in a statement of its own because a static's initialiser runs only once,
    // while `steps` is a new variable each time the test runs.
    static int *counted = nullptr;
    counted = &steps;
    setSaveStepHook([](const char *, const QString &) { ++*counted; });
    const bool laid = lay(later, cd.path(), {false, true}, &error);
    // The hook is taken off before the result is asserted. A failed assertion returns at once and
    // would leave the hook counting into a local variable that no longer exists.
    setSaveStepHook(nullptr);
    ASSERT_TRUE(laid) << error.toStdString();
    EXPECT_EQ(snapshot(cd.path()), later.disc({"core", "web"}));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(cd.filePath("AutoRunRuntime/" + later.file("core"))).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the core pack was copied again";
    EXPECT_GT(steps, 0);

    // The same save once more writes nothing at all.
    steps = 0;
    setSaveStepHook([](const char *, const QString &) { ++*counted; });
    ASSERT_TRUE(lay(later, cd.path(), {false, true}, &error)) << error.toStdString();
    setSaveStepHook(nullptr);
    // No step at all, not merely an equal result: a save that finds the starter, the list and the
    // packs as they should be leaves the disc alone.
    EXPECT_EQ(steps, 0);
}

TEST(PlayerRuntime, APackOfTheSameNameButAnotherSizeIsCopiedAgain)
{
    FakeBuild build("one");
    QTemporaryDir cd;
    // The right name with only the first 100 bytes, as a copy that was cut off would leave it. A
    // save that judged packs by their names alone would keep it. The ".part" file beside it has to
    // be gone afterwards too.
    writeFile(cd.filePath("AutoRunRuntime/" + build.file("core")), build.packs["core"].left(100));
    writeFile(cd.filePath("AutoRunRuntime/" + build.file("core") + ".part"), "cut off");
    QString error;
    ASSERT_TRUE(lay(build, cd.path(), {}, &error)) << error.toStdString();
    EXPECT_EQ(snapshot(cd.path()), build.disc({"core"}));
}

// Each round lays a whole disc from one build, damages another build and tries to save from that.
// The disc must still hold the first build's files byte for byte, so what is needed has to be
// found missing before anything on the disc changes.
TEST(PlayerRuntime, AMissingPackOrPartFailsNamingItAndLeavesTheDiscAsItWas)
{
    const struct {
        const char *what;
        std::function<void(FakeBuild &)> damage;
        const char *named;
    } cases[] = {
        {"a pack missing", [](FakeBuild &b) { QFile::remove(b.path("AutoRunPacks/" + b.file("web"))); }, ".pack"},
        {"a list without the part",
         [](FakeBuild &b) {
             // This list is well formed, with a build, core and media, and would do for a project
             // without a browser. It fails only because the save below asks for web as well.
             writeFile(b.path("AutoRunPacks/packs.list"),
                       "menuloom-packs 1\nbuild " + b.build.toLatin1() + "\ncore " + b.file("core").toLatin1() +
                           "\nmedia " + b.file("media").toLatin1() + '\n');
         },
         "names no web pack"},
        {"a damaged list", [](FakeBuild &b) { writeFile(b.path("AutoRunPacks/packs.list"), "menuloom-packs 1\n"); },
         "packs.list"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeBuild old("old");
        FakeBuild build("new");
        QTemporaryDir cd;
        QString error;
        ASSERT_TRUE(lay(old, cd.path(), {true, false}, &error)) << error.toStdString();
        const Files before = snapshot(cd.path());
        c.damage(build);
        // Both optional parts are asked for, so the missing web pack matters. With media alone the
        // first two rows would have no reason to fail.
        EXPECT_FALSE(lay(build, cd.path(), {true, true}, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.named))) << error.toStdString();
        EXPECT_EQ(snapshot(cd.path()), before);
    }
}

// The runtime folder's name is taken by a link to a folder elsewhere. Both the save and the
// mending have to stop at the link, or they would write into, or clear out, a folder that is not
// part of the disc.
TEST(PlayerRuntime, ARuntimeFolderThatIsALinkIsNeitherWrittenThroughNorMended)
{
    FakeBuild build("one");
    QTemporaryDir cd, elsewhere;
    writeFile(elsewhere.filePath("keep"), "mine");
    // Named like the temporary file of a pack, which mending removes from a real runtime folder.
    // If the link were followed, this file would be the first to go.
    writeFile(elsewhere.filePath("core-0000000000000000.pack.part"), "mine too");
    ASSERT_TRUE(QFile::link(elsewhere.path(), cd.filePath("AutoRunRuntime")));
    // With the starter in place the disc is of the present layout, so the link is what keeps
    // mending from its work and not an old player.
    writeFile(cd.filePath("autorun.exe"), build.starter);
    QString error;
    EXPECT_FALSE(lay(build, cd.path(), {}, &error));
    EXPECT_TRUE(error.contains("AutoRunRuntime")) << error.toStdString();
    EXPECT_FALSE(publish::mendDiscRuntime(cd.path(), build.path()));
    EXPECT_EQ(snapshot(elsewhere.path()),
              (Files{{"keep", "mine"}, {"core-0000000000000000.pack.part", "mine too"}}));
}

// A designer's folder without the whole runtime a disc needs (as a build
// that made no packs leaves it, with the plain player alone) lays nothing,
// and what is missing is named.
TEST(PlayerRuntime, ADesignerWithoutItsPacksLaysNothingAndNamesWhatIsMissing)
{
    const struct {
        const char *what;
        std::function<void(FakeBuild &)> damage;
        publish::RuntimeParts parts;
        const char *named;
    } cases[] = {
        {"no packs at all", [](FakeBuild &b) { QDir(b.path("AutoRunPacks")).removeRecursively(); }, {},
         "has no folder \"AutoRunPacks\""},
        {"no list", [](FakeBuild &b) { QFile::remove(b.path("AutoRunPacks/packs.list")); }, {}, "packs.list"},
        {"a damaged list", [](FakeBuild &b) { writeFile(b.path("AutoRunPacks/packs.list"), "menuloom-packs 1\n"); },
         {}, "is damaged"},
        {"no starter", [](FakeBuild &b) { QFile::remove(b.path("AutoRunPacks/starter")); }, {}, "starter"},
        {"the core pack missing", [](FakeBuild &b) { QFile::remove(b.path("AutoRunPacks/" + b.file("core"))); }, {},
         "core-"},
        {"the media pack the pages need missing",
         [](FakeBuild &b) { QFile::remove(b.path("AutoRunPacks/" + b.file("media"))); }, {true, false}, "media-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeBuild build("one");
        // Before the damage nothing is missing, so whatever is named afterwards comes from this
        // row's damage.
        ASSERT_TRUE(publish::designerRuntimeMissing(build.path(), c.parts).isEmpty());
        c.damage(build);
        const QString missing = publish::designerRuntimeMissing(build.path(), c.parts);
        EXPECT_TRUE(missing.contains(QLatin1String(c.named))) << missing.toStdString();
        QTemporaryDir cd;
        writeFile(cd.filePath("autorun.exe"), "old player");
        const Files before = snapshot(cd.path());
        // Laid with the plain player in the starter's place, still nothing.
        publish::PlayerCopy copy;
        QString error;
        // Reading the plain player succeeds in every row, since the damage touches only the packs'
        // folder. The refusal therefore has to come from writing the disc, and with the same words
        // that the check of the designer's folder gives.
        ASSERT_TRUE(publish::readPlayer(build.path("VeriDede.exe"), &copy, &error));
        EXPECT_FALSE(publish::writeDiscPlayer(copy, build.path(), cd.path(), c.parts, &error));
        EXPECT_EQ(error, missing);
        EXPECT_EQ(snapshot(cd.path()), before);
    }
    // A pack the pages do not need may be missing.
    FakeBuild build("one");
    QFile::remove(build.path("AutoRunPacks/" + build.file("web")));
    EXPECT_TRUE(publish::designerRuntimeMissing(build.path(), {true, false}).isEmpty());
}

// Flips one byte of `path` in place: the same name, the same size.
void damageOneByte(const QString &path, qint64 at)
{
    // Opened for reading and writing, the file is not cut to nothing, so its size stays as it was
    // and only the content tells the damage.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    char c = 0;
    ASSERT_EQ(f.read(&c, 1), 1);
    // An exclusive or with a value other than zero changes any byte, whatever it was. Doing it
    // twice at one place would bring the old byte back.
    c = char(c ^ 0x5a);
    // The read moved the position on by one, so without going back the next byte would be
    // overwritten instead.
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(&c, 1), 1);
}

// A pack of the right name and size whose bytes are not the designer's is
// damaged: saving lays a good copy over it, and so does the designer's
// open, also when its modification time was set back and when the same
// disc was judged whole earlier in the same run of the program.
TEST(PlayerRuntime, ASameSizeDamagedPackIsLaidAgainBySavingAndByOpening)
{
    FakeBuild build("one");
    QTemporaryDir cd;
    QString error;
    ASSERT_TRUE(lay(build, cd.path(), {true, false}, &error)) << error.toStdString();
    const Files whole = snapshot(cd.path());
    const QString core = cd.filePath("AutoRunRuntime/" + build.file("core"));
    const QString media = cd.filePath("AutoRunRuntime/" + build.file("media"));
    // Judged whole once, so that what follows is no first look.
    EXPECT_FALSE(publish::mendDiscRuntime(cd.path(), build.path()));

    // Saving.
    damageOneByte(core, 1000);
    // Makes sure the damage took hold; otherwise the save below would prove nothing.
    ASSERT_NE(snapshot(cd.path()), whole);
    ASSERT_TRUE(lay(build, cd.path(), {true, false}, &error)) << error.toStdString();
    EXPECT_EQ(snapshot(cd.path()), whole);

    // Opening, with the pack's times put back as they were.
    struct stat before {};
    // The times are taken before the damage and put back after it. Name, size and modification
    // time then all match the good pack, so the damage can be found only by reading the bytes.
    ASSERT_EQ(::stat(QFile::encodeName(media).constData(), &before), 0);
    damageOneByte(media, 0);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(media).constData(), times, 0), 0);
    // The result tells whether anything was changed: true here, where a pack was laid again, and
    // false for the whole disc that is opened next.
    EXPECT_TRUE(publish::mendDiscRuntime(cd.path(), build.path()));
    EXPECT_EQ(snapshot(cd.path()), whole);
    // And a whole disc again is only read.
    EXPECT_FALSE(publish::mendDiscRuntime(cd.path(), build.path()));
}

// The designer's own pack damaged: it is laid on no disc, and a disc's
// good pack of that name is not mended with it.
TEST(PlayerRuntime, ADamagedDesignersPackIsLaidOnNoDisc)
{
    FakeBuild build("one");
    QTemporaryDir good, fresh;
    QString error;
    ASSERT_TRUE(lay(build, good.path(), {}, &error)) << error.toStdString();
    const Files whole = snapshot(good.path());
    damageOneByte(build.path("AutoRunPacks/" + build.file("core")), 10);
    // The disc's pack now differs from the designer's, but it is the disc's that is right. Mending
    // must not take the difference alone as a reason to copy.
    EXPECT_FALSE(publish::mendDiscRuntime(good.path(), build.path()));
    EXPECT_EQ(snapshot(good.path()), whole);
    EXPECT_FALSE(lay(build, fresh.path(), {}, &error));
    EXPECT_TRUE(error.contains(build.file("core")) && error.contains(QLatin1String("damaged"))) << error.toStdString();
    // An empty runtime folder may be left, as it can be made before the pack is refused. Nothing
    // else may stand in the CD root, above all no "autorun.exe" that would start without its
    // packs.
    EXPECT_TRUE(QDir(fresh.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ||
                namesIn(fresh.path()) == QStringList{"AutoRunRuntime"})
        << namesIn(fresh.path()).join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(fresh.filePath("autorun.exe")));
}

TEST(PlayerRuntime, ThePagesObjectsChooseTheParts)
{
    registerObjectClasses();
    // Stands in for a page: a bare widget with the object as its child. The page owns the object,
    // so deleting the page after its row frees both. Without an object the page is empty, for the
    // row in which only the start action counts.
    auto page = [](QWidget *object) {
        auto *form = new QWidget;
        if (object)
            object->setParent(form);
        return form;
    };
    auto soundLabel = [] {
        auto *label = new TMLabel;
        // An EXPECT and not an ASSERT, because an assertion that returns at once can only stand in
        // a function without a result, and this one returns the label.
        EXPECT_TRUE(writePropertyText(label, "SoundDown", QStringLiteral("True")));
        return label;
    };
    const struct {
        const char *what;
        QWidget *form;
        QString startAction;
        bool media, web;
    } cases[] = {
        {"a label", page(new TMLabel), {}, false, false},
        {"a media player", page(new TMMediaPlayer), {}, true, false},
        {"a browser", page(new TMPHtml), {}, false, true},
        {"a label with a sound", page(soundLabel()), {}, true, false},
        {"a page that plays a sound as it starts", page(nullptr), QStringLiteral("PlaySound"), true, false},
    };
    for (const auto &c : cases) {
        // The start action is passed beside the pages because it belongs to no object: in the last
        // row the page is empty, and the sound alone asks for the media part.
        const publish::RuntimeParts parts = publish::runtimePartsOf({c.form}, {c.startAction});
        EXPECT_EQ(parts.media, c.media) << c.what;
        EXPECT_EQ(parts.web, c.web) << c.what;
        delete c.form;
    }
}

// ------------------------------------------------------------ cut off

// Whether the disc in `cd` plays: its "autorun.exe" is whole (one of
// `players`; "<missing>" where there was none before), and a starter finds a list whose every pack is there whole
// (the bytes of that name in one of `builds`), or the player of the
// earlier layout finds its runtime tree (`tree`) whole.
void expectPlays(const QString &cd, const QList<QByteArray> &players, const QList<const FakeBuild *> &builds,
                 const Files &tree)
{
    // There are three ways to pass: no player at all where that is allowed, the earlier player
    // with its whole tree, or a starter with a list and whole packs. A mixture, such as a starter
    // without its list, fails.
    const QByteArray exe = readFile(QDir(cd).filePath("autorun.exe"));
    ASSERT_TRUE(players.contains(exe)) << "autorun.exe is not whole";
    if (exe == "<missing>")
        return; // a first save cut off before its player: there was no disc
    if (!publish::isStarter(QDir(cd).filePath("autorun.exe"))) {
        // Only the files that the earlier player needs are checked. New packs may already lie
        // beside them, as a save cut off before its starter was placed leaves them.
        for (auto it = tree.cbegin(); it != tree.cend(); ++it)
            EXPECT_EQ(readFile(QDir(cd).filePath(it.key())), it.value()) << it.key().toStdString();
        return;
    }
    publish::PackList list;
    QString error;
    ASSERT_TRUE(publish::parsePackList(readFile(QDir(cd).filePath("AutoRunRuntime/packs.list")), &list, &error))
        << error.toStdString();
    // Only the packs that the list names have to be whole. Others, and temporary files, may lie
    // beside them, since they do not keep the disc from playing.
    for (const publish::PackList::Entry &e : list.packs) {
        const QByteArray bytes = readFile(QDir(cd).filePath("AutoRunRuntime/" + e.file));
        bool whole = false;
        // The name and the bytes have to come from the same build. Either build will do, as a disc
        // cut off early may still hold the list and packs it had before.
        for (const FakeBuild *b : builds)
            whole = whole || (b->file(e.part) == e.file && b->packs[e.part] == bytes);
        EXPECT_TRUE(whole) << e.file.toStdString();
    }
}

// The hook is given nothing of its own to count in, so the count and the step to stop at are
// globals. They are set in the child process after the fork, and the test's own process keeps them
// at zero.
int g_killAt = 0;
int g_stepsSeen = 0;

void killAtStep(const char *, const QString &)
{
    // SIGKILL cannot be caught, so no destructor runs and no buffer is written out: the disc stays
    // as the save had it at that step.
    if (++g_stepsSeen == g_killAt)
        ::raise(SIGKILL);
}

// Runs the save's laying of the disc in a child process that is killed at
// its `killAt`th step; true when it was.
bool layKilledAt(const FakeBuild &build, const QString &cd, publish::RuntimeParts parts, int killAt)
{
    const pid_t pid = ::fork();
    // The hook is set in the child only. The child ends through _exit, which runs no exit
    // handlers, so it does not carry on with the rest of the tests or write the parent's buffered
    // output a second time.
    if (pid == 0) {
        g_killAt = killAt;
        g_stepsSeen = 0;
        setSaveStepHook(killAtStep);
        QString error;
        ::_exit(lay(build, cd, parts, &error) ? 0 : 1);
    }
    if (pid < 0)
        return false;
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    // Asks every 2 ms without blocking, so that a save that hangs ends the test after 30 seconds
    // instead of holding it for good.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > 30000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the save did not end";
            return false;
        }
        QThread::msleep(2);
    }
    // A child that finished its save, well or badly, exits by itself and gives false. The time
    // limit above returns on its own, because it kills with the same signal and would otherwise
    // look like a reached step.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// For each starting disc one whole save counts the steps, then a fresh copy of that disc is saved
// and killed at step 1, 2 and so on to the last. Each time the disc must play, still play after
// the designer's open, and become the wanted disc with the next save.
TEST(PlayerRuntime, ASaveKilledAtAnyStepLeavesADiscThatPlaysAndTheNextOpenOrSaveMendsIt)
{
    FakeBuild earlier("earlier");
    FakeBuild later("later");
    // The text is split after the escape because E and F are hex digits too, and "\x7fELF" in one
    // piece would be read as a longer escape. The length 4 counts the byte 7f and the three
    // letters.
    const QByteArray oldPlayer = QByteArray("\x7f" "ELF", 4) + "player of the earlier layout";
    const Files oldTree{{"AutoRunRuntime/core.list", "lib/libQt6Core.so.6\n"},
                        {"AutoRunRuntime/lib/libQt6Core.so.6", "library"},
                        {"AutoRunRuntime/plugins/platforms/libqxcb.so", "plugin"}};
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
        publish::RuntimeParts parts;
        bool hadPlayer;
    } cases[] = {
        {"a first save", [](const QString &) {}, {true, true}, false},
        {"over the earlier layout",
         [&](const QString &cd) {
             writeFile(QDir(cd).filePath("autorun.exe"), oldPlayer);
             for (auto it = oldTree.cbegin(); it != oldTree.cend(); ++it)
                 writeFile(QDir(cd).filePath(it.key()), it.value());
         },
         {false, true},
         true},
        {"over another build's packs",
         [&](const QString &cd) {
             QString error;
             ASSERT_TRUE(lay(earlier, cd, {true, false}, &error)) << error.toStdString();
         },
         {false, true},
         true},
    };
    // Every step of every case lays a disc anew, so the work goes to the memory file system where
    // there is one that can be written, and otherwise to the usual temporary folder.
    QTemporaryDir roots(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                            ? QStringLiteral("/dev/shm/menuloom-runtime-XXXXXX")
                            : QDir::temp().filePath(QStringLiteral("menuloom-runtime-XXXXXX")));
    ASSERT_TRUE(roots.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The whole save once, to count its steps.
        const QString whole = roots.filePath("whole");
        QDir(whole).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(whole));
        c.make(whole);
        // Static, so that the lambda can count in it without a capture. It keeps its value from
        // case to case, which is why it is set back to zero on a line of its own.
        static int steps;
        steps = 0;
        setSaveStepHook([](const char *, const QString &) { ++steps; });
        QString error;
        const bool laid = lay(later, whole, c.parts, &error);
        setSaveStepHook(nullptr);
        ASSERT_TRUE(laid) << error.toStdString();
        const Files wanted = snapshot(whole);
        // Guards the loop below, which would pass without a single round if the hook were no
        // longer called.
        ASSERT_GE(steps, 5);
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE(k);
            const QString cd = roots.filePath("cd");
            QDir(cd).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(cd));
            c.make(cd);
            // Laying is expected to take the same steps each time, so every number up to the count
            // must be reached. A child that ends before its step fails here.
            ASSERT_TRUE(layKilledAt(later, cd, c.parts, k));
            // The earlier layout's player, the other build's starter and the new one: which of
            // them stands there depends on the case and on how far the save came. Any other
            // content would be a file written in part.
            QList<QByteArray> players{oldPlayer, earlier.starter, later.starter};
            // A disc that had no player may still have none, so "<missing>" takes the place of the
            // earlier ones.
            if (!c.hadPlayer)
                players = {QByteArray("<missing>"), later.starter};
            expectPlays(cd, players, {&earlier, &later}, oldTree);
            // The designer opening the CD root leaves a disc that plays,
            // with nothing left over once the starter is in place.
            publish::mendDiscRuntime(cd, later.path());
            expectPlays(cd, players, {&earlier, &later}, oldTree);
            // Once the new starter stands, the open has to finish the job down to the last file.
            // Before that the disc still belongs to its earlier player, so it only has to play and
            // be free of temporary files.
            if (readFile(QDir(cd).filePath("autorun.exe")) == later.starter) {
                EXPECT_EQ(snapshot(cd), wanted);
            }
            EXPECT_TRUE(namesIn(QDir(cd).filePath("AutoRunRuntime")).filter(".part").isEmpty());
            // The next save makes it the new disc.
            ASSERT_TRUE(lay(later, cd, c.parts, &error)) << error.toStdString();
            // Whatever the step, the next save ends in the same disc as one that was not
            // disturbed.
            EXPECT_EQ(snapshot(cd), wanted);
        }
    }
}

// ------------------------------------------------------------ mending

TEST(PlayerRuntime, OpeningMendsWhatACutSaveLeftOfTheRuntime)
{
    FakeBuild build("one");
    const QString core = "AutoRunRuntime/" + build.file("core");
    const QString web = "AutoRunRuntime/" + build.file("web");
    // Files of a project beside the runtime, which have to come through the mending unchanged in
    // every case.
    const Files project{{"AutoRunSrc/autorun.bin", "project"}, {"AutoRunSrc/MainPage", "page"}};
    // Each case damages the disc that a whole save laid; the runtime that
    // the designer's open leaves is the save's, or `after` when given.
    const struct {
        const char *what;
        Files damage; // a file that is empty and a pack is removed, a folder "<name>/" too
        Files after;
    } cases[] = {
        {"temporary files", {{core + ".part", "half"}, {"AutoRunRuntime/packs.list.part", "half"}}, {}},
        {"a named pack missing", {{web, {}}}, {}},
        {"a named pack cut short", {{web, build.packs["web"].left(10)}}, {}},
        {"another build's pack and the earlier layout's files beside the starter",
         {{"AutoRunRuntime/core-0000000000000000.pack", "old"},
          {"AutoRunRuntime/lib/libQt6Core.so.6", "library"},
          {"AutoRunRuntime/core.list", "lib/libQt6Core.so.6\n"}},
         {}},
        {"the earlier layout's folders beside the runtime",
         {{"AutoRunRuntime.new/lib/a", "a"}, {"AutoRunRuntime.old/lib/a", "a"}},
         {}},
        {"the earlier layout cut off between its renames",
         {{"autorun.exe", "old player"},
          {"AutoRunRuntime/", {}},
          {"AutoRunRuntime.old/lib/a", "a"},
          {"AutoRunRuntime.new/lib/b", "b"}},
         {{"autorun.exe", "old player"}, {"AutoRunRuntime/lib/a", "a"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir cd;
        QString error;
        ASSERT_TRUE(lay(build, cd.path(), {false, true}, &error)) << error.toStdString();
        for (auto it = project.cbegin(); it != project.cend(); ++it)
            writeFile(cd.filePath(it.key()), it.value());
        // The keys tell what to do: one ending in "/" removes that folder, a pack with no bytes is
        // removed, and anything else is written. In the last case the runtime folder goes, leaving
        // ".old" and ".new" beside the old player; mending has to bring ".old" back, so that
        // "lib/a" stands under "AutoRunRuntime" again, and drop ".new".
        for (auto it = c.damage.cbegin(); it != c.damage.cend(); ++it) {
            if (it.key().endsWith('/'))
                QDir(cd.filePath(it.key())).removeRecursively();
            else if (it.key().endsWith(".pack") && it.value().isEmpty())
                QFile::remove(cd.filePath(it.key()));
            else
                writeFile(cd.filePath(it.key()), it.value());
        }
        EXPECT_TRUE(publish::mendDiscRuntime(cd.path(), build.path()));
        // A row without an `after` expects the disc as the save laid it. The project's files are
        // added in both cases, since neither a build's disc nor `after` holds them.
        Files wanted = c.after.isEmpty() ? build.disc({"core", "web"}) : c.after;
        for (auto it = project.cbegin(); it != project.cend(); ++it)
            wanted.insert(it.key(), it.value());
        EXPECT_EQ(snapshot(cd.path()), wanted);
    }
}

// Discs that play as they are, in the present or the earlier layout, have to be left alone even
// where this designer could lay something else. In the last case the new packs are already there,
// but the earlier player still runs from its own tree, so neither may be cleared.
TEST(PlayerRuntime, OpeningAWholeDiscWritesNothing)
{
    FakeBuild build("one");
    FakeBuild other("other");
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"a disc of this build",
         [&](const QString &cd) {
             QString error;
             ASSERT_TRUE(lay(build, cd, {true, true}, &error)) << error.toStdString();
         }},
        {"a disc of another build", // whose packs this designer does not have
         [&](const QString &cd) {
             QString error;
             ASSERT_TRUE(lay(other, cd, {true, false}, &error)) << error.toStdString();
         }},
        {"a disc of the earlier layout",
         [](const QString &cd) {
             writeFile(QDir(cd).filePath("autorun.exe"), "player");
             writeFile(QDir(cd).filePath("AutoRunRuntime/lib/a"), "a");
         }},
        {"a disc without a runtime", [](const QString &cd) { writeFile(QDir(cd).filePath("autorun.exe"), "player"); }},
        {"a save cut off before the starter took the earlier player's place",
         [&](const QString &cd) {
             QString error;
             ASSERT_TRUE(lay(build, cd, {false, true}, &error)) << error.toStdString();
             writeFile(QDir(cd).filePath("autorun.exe"), "player");
             writeFile(QDir(cd).filePath("AutoRunRuntime/lib/a"), "a");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir cd;
        c.make(cd.path());
        const Files before = snapshot(cd.path());
        // Set to zeros, because one of the discs has no runtime folder. Both calls then fail and
        // leave the zeros, and the times still compare equal.
        struct stat folderBefore {};
        ::stat(QFile::encodeName(cd.filePath("AutoRunRuntime")).constData(), &folderBefore);
        static int steps;
        steps = 0;
        setSaveStepHook([](const char *, const QString &) { ++steps; });
        EXPECT_FALSE(publish::mendDiscRuntime(cd.path(), build.path()));
        setSaveStepHook(nullptr);
        EXPECT_EQ(steps, 0);
        EXPECT_EQ(snapshot(cd.path()), before);
        struct stat folderAfter {};
        ::stat(QFile::encodeName(cd.filePath("AutoRunRuntime")).constData(), &folderAfter);
        // A folder's modification time changes when an entry in it is made, renamed or removed. It
        // thus shows a file that was written and taken away again, which the two snapshots would
        // miss.
        EXPECT_EQ(folderBefore.st_mtim.tv_nsec, folderAfter.st_mtim.tv_nsec);
        EXPECT_EQ(folderBefore.st_mtim.tv_sec, folderAfter.st_mtim.tv_sec);
    }
}

// The designer itself, in a folder with packs (which outlives its window).
class DesignerWithPacks : public DesignerFixture {
protected:
    // Each test gets a new fixture object and with it a build folder of its own, so the
    // "Menuloom.ini" that one test writes there does not reach the next.
    FakeBuild build{"one"};
};

// Here the project's own save lays the disc, and the parts come from the objects on the pages
// instead of being passed in. The label with a sound should bring the media pack, and no browser
// means no web pack.
TEST_F(DesignerWithPacks, EverySaveLaysTheStarterAndThePacksOfThePagesObjects)
{
    appState().DesignerFolder = build.path();
    LoaderSample sample;
    sample.addDefaultPages();
    // A label that plays a sound takes the media part along.
    TMLabel *sounding = LoaderSample::label(QStringLiteral("Label9"), QStringLiteral("Sound"));
    ASSERT_TRUE(writePropertyText(sounding, "SoundDown", QStringLiteral("True")));
    sample.windows.back()->addObject(sounding);
    QString error;
    ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    // The settings name the CD root that the designer opens as it starts, so they have to be
    // written before the main window is made.
    writeFile(QDir(build.path()).filePath("Menuloom.ini"), "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    form = std::make_unique<TMainForm>();
    form->show();
    ASSERT_EQ(appState().PageList.size(), size_t(2));
    const Files wanted = build.disc({"core", "media"});
    using Kind = ProjectCommands::SaveKind;
    // The normal save comes a second time after the single executable, to show that the plain
    // starter takes the place of the larger program again.
    for (const Kind kind : {Kind::Normal, Kind::SingleExecutable, Kind::Normal}) {
        SCOPED_TRACE(int(kind));
        // Nothing is edited between the rounds, so the project is marked as changed by hand before
        // each save.
        designer().editor.ProjectModified = true;
        ASSERT_TRUE(form->project().SaveProject(kind));
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
        Files laid = runtimeOf(cd);
        // These two come from the project's save and not from the build, so they are taken out
        // before the comparison.
        laid.remove("autorun.inf");
        laid.remove("autorun.ico");
        const QByteArray exe = laid.take("autorun.exe");
        // Both kinds begin with the starter's bytes. A normal save is exactly the starter, while
        // the single executable has more after it, so its "autorun.exe" is compared apart from the
        // other files.
        EXPECT_TRUE(exe.startsWith(build.starter));
        EXPECT_EQ(exe == build.starter, kind == Kind::Normal);
        Files runtime = wanted;
        runtime.remove("autorun.exe");
        EXPECT_EQ(laid, runtime);
    }
}

// The designer's own open path: its start-up opens the CD root of its
// settings and mends the runtime there before it reads the project.
TEST_F(DesignerWithPacks, TheDesignersStartMendsTheRuntimeAndReadsTheProject)
{
    // The designer's folder is the build's, with its packs.
    appState().DesignerFolder = build.path();
    LoaderSample sample;
    sample.addDefaultPages();
    QString error;
    ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    ASSERT_TRUE(lay(build, cd, {true, false}, &error)) << error.toStdString();
    // Taken with the project and the runtime together, so the comparison at the end also shows
    // that opening the project changed none of its files.
    const Files whole = snapshot(cd);
    // Three leftovers at once: a named pack gone, a temporary list and a folder of the earlier
    // layout. The start has to put back the first and clear the other two.
    QFile::remove(QDir(cd).filePath("AutoRunRuntime/" + build.file("media")));
    writeFile(QDir(cd).filePath("AutoRunRuntime/packs.list.part"), "half");
    writeFile(QDir(cd).filePath("AutoRunRuntime.old/lib/a"), "a");
    writeFile(QDir(build.path()).filePath("Menuloom.ini"), "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    form = std::make_unique<TMainForm>();
    form->show();
    EXPECT_EQ(appState().PageList.size(), size_t(sample.pages.size()));
    EXPECT_EQ(snapshot(cd), whole);
}

// What a killed save left beside the project goes when the designer next
// opens the CD root: the project folder set aside or half written, the old
// one whose removal was cut off, a packed file that never took its place.
// A lone old folder is the project saved before, and is read.
TEST_F(DesignerWithPacks, TheDesignersOpenClearsWhatAKilledSaveLeft)
{
    appState().DesignerFolder = build.path();
    LoaderSample sample;
    sample.addDefaultPages();
    QString error;
    ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    ASSERT_TRUE(lay(build, cd, {}, &error)) << error.toStdString();
    const Files whole = snapshot(cd);
    const struct {
        const char *what;
        Files left;
        bool lone; // the project folder itself moved aside as ".old"
    } cases[] = {
        {"a project folder half written", {{"AutoRunSrc.new/autorun.bin", "half"}}, false},
        {"a project folder set aside by a single executable",
         {{"AutoRunSrc.new/autorun.bin", "old"}, {"AutoRunSrc.new/MainPage", "old"}, {"autoruntemp.exe", "packed"}},
         false},
        {"an old project folder whose removal was cut off", {{"AutoRunSrc.old/autorun.bin", "old"}}, false},
        {"the project folder alone, set aside between two renames", {}, true},
    };
    writeFile(QDir(build.path()).filePath("Menuloom.ini"), "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (auto it = c.left.cbegin(); it != c.left.cend(); ++it)
            writeFile(QDir(cd).filePath(it.key()), it.value());
        if (c.lone) {
            // Renamed and not written anew, because the folder must hold the real project: the
            // designer has to take it back under its own name and read its pages.
            ASSERT_TRUE(QDir().rename(QDir(cd).filePath("AutoRunSrc"), QDir(cd).filePath("AutoRunSrc.old")));
        }
        // Makes sure there is something to clear, so an open that did nothing could not pass.
        ASSERT_NE(snapshot(cd), whole);
        form = std::make_unique<TMainForm>();
        form->show();
        EXPECT_EQ(appState().PageList.size(), size_t(sample.pages.size()));
        EXPECT_EQ(snapshot(cd), whole);
        // The window goes first, then the designer's state and the program's. The role and the
        // folder have to be set again after that, or the next round would not start as a designer
        // in the build's folder. The settings file still stands there, and the disc is whole again
        // for the next row.
        form.reset();
        resetDesigner();
        resetAppState();
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = build.path();
    }
}

} // namespace

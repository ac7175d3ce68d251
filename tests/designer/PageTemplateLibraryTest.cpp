// The page-template library without widgets (thumbnail geometry and
// whitening, new names, renames) and the template converter's walk over a
// designer folder made here.
#include "designer/library/ConvertForm.h"
#include "designer/library/PageTemplateLibrary.h"
#include "designer/library/TemplateConverter.h"
#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"

#include "FakeSeams.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing, unreadable or empty file gives the same empty array, so whether a file exists has to
// be checked apart from its bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, so tests can name deep paths in a folder that is still empty.
// ASSERT_TRUE needs the void return, and a failure there leaves this helper but not the calling
// test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A page of at most 128 pixels either way keeps its size, a larger one shrinks until its longer
// side is 128, and the result is centred. 640 x 480 becomes 128 x 96, and (128 - 96) / 2 puts it
// at y 16.
TEST(PageThumbnail, PlacesThePageScaledOrNotAndCentred)
{
    // The odd sizes pin the rounding of the centring, where a half goes to the even number. Width
    // 99 leaves 14.5 and width 101 leaves 13.5, and both give x 14; 300 x 200 shrinks to height
    // 85, which leaves 21.5 and gives y 22.
    const struct {
        QSize page;
        QRect place;
    } cases[] = {
        {{640, 480}, {0, 16, 128, 96}},  {{480, 640}, {16, 0, 96, 128}}, {{100, 60}, {14, 34, 100, 60}},
        {{99, 60}, {14, 34, 99, 60}},    {{101, 60}, {14, 34, 101, 60}}, {{128, 128}, {0, 0, 128, 128}},
        {{300, 200}, {0, 22, 128, 85}},  {{1000, 10}, {0, 64, 128, 1}},  {{129, 128}, {0, 0, 128, 127}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pageThumbnailPlacement(c.page), c.place) << c.page.width() << "x" << c.page.height();
}

// The 100 x 60 page is placed unscaled at (14, 34), so page pixel (x, y) is thumbnail pixel (14 +
// x, 34 + y). The sums in the checks name page pixels that way.
TEST(PageThumbnail, OutsideTheShapeAndTheTransparentColourTurnWhite)
{
    const QRgb white = qRgb(255, 255, 255);
    const QRgb red = qRgb(200, 0, 0);
    const QRgb magenta = qRgb(255, 0, 255);
    QImage page(100, 60, QImage::Format_RGB32);
    page.fill(red);
    // The run lies inside the white block of the shape drawn below (x 20 to 79, y 10 to 49), so
    // when it turns white the cause is its colour and not the shape.
    for (int x = 40; x < 60; ++x)
        page.setPixel(x, 30, magenta);
    // The shape: its top-left colour (black) is outside; a white block inside.
    QImage shape(100, 60, QImage::Format_RGB32);
    shape.fill(Qt::black);
    for (int y = 10; y < 50; ++y)
        for (int x = 20; x < 80; ++x)
            shape.setPixel(x, y, qRgb(255, 255, 255));

    // With the flag false no shape is used, and the magenta run survives even though magenta is
    // passed as the transparent colour.
    const QImage plain = makePageThumbnail(shapedPageImage(page, QImage(), false, magenta));
    EXPECT_EQ(plain.pixel(14 + 5, 34 + 5), red);
    EXPECT_EQ(plain.pixel(14 + 45, 34 + 30), magenta);
    EXPECT_EQ(plain.pixel(5, 5), white); // beside the centred page

    const QImage shaped = makePageThumbnail(shapedPageImage(page, shape, true, magenta));
    EXPECT_EQ(shaped.pixel(14 + 5, 34 + 5), white);   // outside the shape
    EXPECT_EQ(shaped.pixel(14 + 25, 34 + 15), red);   // inside
    EXPECT_EQ(shaped.pixel(14 + 45, 34 + 30), white); // the transparent colour
    EXPECT_EQ(shaped.pixel(14 + 65, 34 + 30), red);

    const QImage framed = framedPageThumbnail(plain, qRgb(1, 2, 3));
    EXPECT_EQ(framed.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(framed.pixel(127, 127), qRgb(1, 2, 3));
    EXPECT_EQ(framed.pixel(1, 1), white);
}

// A new name is the lowest three-digit number that is free in two places: the group's entries in
// the list, and the folder, where a template and a thumbnail under ICONS both count as taken.
TEST(PageTemplateNames, TakeTheFirstNumberNeitherListedNorOnDisk)
{
    QTemporaryDir dir;
    const QString group = QStringLiteral("Main Page");
    auto entries = [&](std::initializer_list<const char *> names) {
        QList<mt_PageBack> list;
        for (const char *n : names)
            list << mt_PageBack{group, QString::fromLatin1(n), QString()};
        return list;
    };
    EXPECT_EQ(newPageTemplateName(group, {}, dir.path()), QStringLiteral("001"));
    // Gaps are filled: with 001 and 003 listed the answer is 002, not 004.
    EXPECT_EQ(newPageTemplateName(group, entries({"001", "003"}), dir.path()), QStringLiteral("002"));
    // Another group's names do not count.
    EXPECT_EQ(newPageTemplateName(group, {mt_PageBack{QStringLiteral("Exit Page"), QStringLiteral("001"), {}}},
                                  dir.path()),
              QStringLiteral("001"));
    // A file of that name that the list does not show is skipped, and so
    // is a lone thumbnail.
    writeFile(QDir(dir.path()).filePath(QStringLiteral("001")), "x");
    writeFile(QDir(dir.path()).filePath(QStringLiteral("ICONS/002")), "x");
    EXPECT_EQ(newPageTemplateName(group, {}, dir.path()), QStringLiteral("003"));
    QList<mt_PageBack> full;
    for (int n = 1; n <= 999; ++n)
        full << mt_PageBack{group, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), QString()};
    // With 001 to 999 all listed no number is left, and the empty string tells the caller so.
    EXPECT_EQ(newPageTemplateName(group, full, dir.path()), QString());
    // Index 99 holds "100", as index 0 holds "001", so 100 is the one number set free.
    full.removeAt(99);
    EXPECT_EQ(newPageTemplateName(group, full, dir.path()), QStringLiteral("100"));
}

// The test for "sub" ignores case, as "SubPage3" and "sub" both give 7, but "exitpage" in lower
// case is not taken for "ExitPage" and falls back to 0 like an unknown name.
TEST(PageTemplateNames, KindsOfPagesOpenTheirGroups)
{
    const struct {
        const char *tab;
        int kind;
    } cases[] = {{"MainPage", 0}, {"SplashPage", 1}, {"ScreenPage", 2}, {"AgreementPage", 3}, {"SecurityPage", 4},
                 {"ExitPage", 5}, {"InfoPage", 6},   {"SubPage3", 7},   {"sub", 7},           {"exitpage", 0},
                 {"Other", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(pageKindOfTabName(QString::fromLatin1(c.tab)), c.kind) << c.tab;
    // Kind 7, a sub page, has no group of its own and shares that of the main page.
    EXPECT_EQ(pageGroupNames().at(pageGroupIndexOfKind(7)), QStringLiteral("Main Page"));
}

// ---- The converter ----

QByteArray pageText(int n)
{
    // A header block between two marker lines, then one object. `n` goes into the page name and
    // keeps the texts apart; the OnClick line is there for the tests that watch event lines
    // disappear.
    return QByteArray("\xAA\x55\r\n PageName = P") + QByteArray::number(n)
        + "\r\n TabName = MainPage\r\n\x55\xAA\r\nobject Label1: TMLabel\r\n  Caption = 'A'\r\n  OnClick = Go\r\nend\r\n\r\n";
}
QByteArray objectText(const char *name)
{
    // These lines end in LF alone while pageText uses CR LF, so a converted file is compared with
    // rejoined lines and not with these raw bytes.
    return QByteArray("object ") + name + ": TMLabel\n  Left = 1\n  OnClick = X\nend\n";
}

// A complete zlib stream whose raw bytes hold AA 55 before the first line
// end, so that its first "line" looks plain to the first-line rule: a
// stored (level 0) stream keeps the template's own first line.
QByteArray compressedLookingPlain()
{
    const QByteArray text = pageText(9);
    // compressBound gives the largest size the packed data can reach; compress2 takes it as the
    // room available and puts the real length in its place.
    uLongf size = compressBound(uLong(text.size()));
    QByteArray packed(qsizetype(size), 0);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(text.data()),
                  uLong(text.size()), Z_NO_COMPRESSION) != Z_OK)
        return QByteArray();
    packed.resize(qsizetype(size));
    // The bytes zlib puts before the text could themselves hold a line end, which would cut the
    // first line short of the marker. The empty result then makes SetUp fail instead of letting
    // the tests run on a file that proves nothing.
    return splitLines(packed).value(0).contains("\xAA\x55") ? packed : QByteArray();
}

// The files fall into three sets by what compressing should do to them: `plain` gets converted,
// while `compressed` and `untouched` must keep their bytes. The tests run the converter over the
// folder and compare the files with these sets.
class Converter : public ::testing::Test {
protected:
    // One test calls this again by hand after deleting the folder, so it has to build everything
    // from nothing, the application state included.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        resetAppState();
        // The dialog is not told which folder to walk, so its tests depend on this setting; direct
        // calls of convertTemplates pass the folder themselves.
        appState().DesignerFolder = dir.path();
        const QDir d(dir.path());
        tricky = compressedLookingPlain();
        ASSERT_FALSE(tricky.isEmpty());
        // Folders in odd spelling, "exit Page" and "buttons", must still be found. The button's
        // text is in upper case, so its first line begins with "OBJECT", and OnClick is put back
        // in the spelling withoutEvents looks for.
        plain = {
            {"Option/Pages/Main Page/001", pageText(1)},
            {"Option/Pages/exit Page/001", pageText(2)},
            {"Option/Objects/Labels/Label001", objectText("Label1")},
            {"Option/Objects/buttons/Button001", objectText("Button1").toUpper().replace("ONCLICK", "OnClick")},
            {"CDROM/AutoRunSrc/autorun.bin", QByteArray("\xAA\xBB\x44\r\nobject ProjectOptions: TCustomHintLabel\r\nend\r\n\r\n\x44\xBB\xAA\r\n")},
            {"CDROM/AutoRunSrc/MainPage", objectText("Label2")},
            {"Sample - MediaPlayer/AutoRunSrc/MainPage", objectText("Label3")},
            {"Sample - Slide Show/AutoRunSrc/SubPage1", objectText("Label4")},
        };
        compressed = {
            {"Option/Pages/Main Page/002", deflateStream(pageText(3))},
            {"Option/Objects/Labels/Label002", deflateStream(objectText("Label5"))},
            {"Sample - Browser Avi Flash/AutoRunSrc/MainPage", deflateStream(objectText("Label6"))},
        };
        // This set is left alone by compressing; expanding does change 003, which is a real zlib
        // stream. The label picture looks like a plain object on purpose, to show that files under
        // ICONS are passed over whatever they hold.
        untouched = {
            {"Option/Pages/Main Page/ICONS/001", QByteArray("BM\x01\x02 not a template")},
            {"Option/Objects/Labels/ICONS/Label001", QByteArray("object Label1: looks plain")},
            {"CDROM/AutoRunSrc/autorun.pro", QByteArray("object autorun project\r\n")},
            {"CDROM/AutoRunSrc/Empty", QByteArray()},
            {"Option/Pages/Main Page/003", tricky},
        };
        for (const auto *set : {&plain, &compressed, &untouched})
            for (const auto &[path, bytes] : *set)
                writeFile(d.filePath(QString::fromLatin1(path)), bytes);
    }
    // The temporary folder goes away with the fixture, so the shared state must not go on naming
    // it in the next test.
    void TearDown() override { resetAppState(); }

    std::map<std::string, QByteArray> snapshot() const
    {
        std::map<std::string, QByteArray> files;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(dir.path()).relativeFilePath(path).toStdString()] = readAll(path);
        }
        return files;
    }
    QByteArray file(const char *path) const { return readAll(QDir(dir.path()).filePath(QString::fromLatin1(path))); }
    // What expansion is expected to leave: lines that start with "On" after their blanks are
    // dropped, so "  OnClick = X" goes and "  Left = 1" stays.
    static QByteArray withoutEvents(const QByteArray &text)
    {
        QList<QByteArray> kept;
        for (const QByteArray &l : splitLines(text))
            if (!l.trimmed().startsWith("On"))
                kept << l;
        return joinLines(kept);
    }

    QTemporaryDir dir;
    QByteArray tricky;
    std::map<const char *, QByteArray> plain, compressed, untouched;
};

// A plain page template has AA 55 somewhere in its first line, or AA BB 44; a plain object
// template begins with "object " in upper or lower case, with no blanks before it. The `tricky`
// stream shows that finding the marker is not enough.
TEST_F(Converter, TellsPlainFromCompressedByTheFirstLine)
{
    const struct {
        QByteArray bytes;
        ConvertRule rule;
        bool plain;
    } cases[] = {
        {"x\xAA\x55y\r\nrest", ConvertRule::PageTemplate, true},
        {"\xAA\xBB\x44\r\n", ConvertRule::PageTemplate, true},
        {"no marker\r\n\xAA\x55\r\n", ConvertRule::PageTemplate, false},
        {"object X: T\r\n", ConvertRule::ObjectTemplate, true},
        {"OBJECT X\r\n", ConvertRule::ObjectTemplate, true},
        {"object\r\n", ConvertRule::ObjectTemplate, false}, // shorter than 7
        {"  object X: T\r\n", ConvertRule::ObjectTemplate, false},
        {"object X: T\r\n", ConvertRule::Never, false},
        {"", ConvertRule::ObjectTemplate, false},
        {deflateStream("object X: T\r\n"), ConvertRule::ObjectTemplate, false},
        {tricky, ConvertRule::PageTemplate, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isPlainTemplate(c.bytes, c.rule), c.plain) << c.bytes.toHex().left(40).constData();
    EXPECT_EQ(ruleOfSourceFile(QStringLiteral("AUTORUN.PRO")), ConvertRule::Never);
    EXPECT_EQ(ruleOfSourceFile(QStringLiteral("Autorun.Bin")), ConvertRule::PageTemplate);
    EXPECT_EQ(ruleOfSourceFile(QStringLiteral("SubPage1")), ConvertRule::ObjectTemplate);
    // The text list is one folder longer. The round trip below shows "Sample - Browser Avi Flash"
    // being expanded and then left plain.
    EXPECT_EQ(textSampleFolders().size(), 11);
    EXPECT_EQ(compressedSampleFolders().size(), 10);
    EXPECT_TRUE(compressedSampleFolders().contains(QStringLiteral("Sample - Open File Runing Program")));
}

TEST_F(Converter, TextToTempCompressesThePlainFilesOnceAndLeavesTheRest)
{
    const auto before = snapshot();
    const ConvertResult result = convertTemplates(dir.path(), ConvertDirection::ToCompressed);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.converted, int(plain.size()));
    for (const auto &[path, bytes] : plain) {
        const QByteArray stored = file(path);
        // 78 01 is the zlib header for a 32K window at the lowest compression setting, so a stream
        // was written and not text.
        EXPECT_TRUE(stored.startsWith("\x78\x01")) << path;
        QByteArray text;
        ASSERT_TRUE(inflateStream(stored, &text)) << path;
        EXPECT_EQ(text, joinLines(splitLines(bytes))) << path;
    }
    for (const auto *set : {&compressed, &untouched})
        for (const auto &[path, bytes] : *set)
            EXPECT_EQ(file(path), bytes) << path;

    // The second run finds nothing to do.
    const auto once = snapshot();
    EXPECT_NE(once, before);
    EXPECT_EQ(convertTemplates(dir.path(), ConvertDirection::ToCompressed).converted, 0);
    EXPECT_EQ(snapshot(), once);
}

TEST_F(Converter, ToTextThenTextToTempReadsAsBeforeButForEventLines)
{
    std::map<const char *, QByteArray> texts; // what each template says
    for (const auto &[path, bytes] : plain)
        texts[path] = joinLines(splitLines(bytes));
    for (const auto &[path, bytes] : compressed) {
        QByteArray t;
        ASSERT_TRUE(inflateStream(bytes, &t));
        texts[path] = t;
    }
    texts["Option/Pages/Main Page/003"] = QByteArray();
    // Expansion treats 003 as compressed, so its text is expected as well, and the count below is
    // the compressed set plus one: 3 + 1 = 4.
    ASSERT_TRUE(inflateStream(tricky, &texts["Option/Pages/Main Page/003"]));

    ConvertResult result = convertTemplates(dir.path(), ConvertDirection::ToText);
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.converted, int(compressed.size()) + 1);
    // "Sample - Browser Avi Flash" is expanded by "To Text" only.
    EXPECT_EQ(file("Sample - Browser Avi Flash/AutoRunSrc/MainPage"), withoutEvents(objectText("Label6")));
    const auto expanded = snapshot();
    EXPECT_EQ(convertTemplates(dir.path(), ConvertDirection::ToText).converted, 0);
    EXPECT_EQ(snapshot(), expanded);

    result = convertTemplates(dir.path(), ConvertDirection::ToCompressed);
    EXPECT_TRUE(result.ok());
    for (const auto &[path, text] : texts) {
        QByteArray now;
        const QByteArray stored = file(path);
        // Compressing leaves this folder alone, so its file is still text: it is compared directly
        // and must not reach inflateStream.
        if (QByteArrayView(path).startsWith("Sample - Browser Avi Flash/")) {
            EXPECT_EQ(stored, withoutEvents(text)) << path; // left plain
            continue;
        }
        ASSERT_TRUE(inflateStream(stored, &now)) << path;
        // Files never expanded keep their event lines.
        const bool wasCompressed = compressed.count(path) || QByteArrayView(path).endsWith("Main Page/003");
        // Event lines are lost on the way to text. A file that was plain from the start was not
        // expanded, so its OnClick line must come through.
        EXPECT_EQ(now, wasCompressed ? withoutEvents(text) : text) << path;
    }
    for (const char *path : {"Option/Pages/Main Page/ICONS/001", "Option/Objects/Labels/ICONS/Label001",
                             "CDROM/AutoRunSrc/autorun.pro", "CDROM/AutoRunSrc/Empty"})
        EXPECT_EQ(file(path), untouched[path]) << path;
}

// A project folder that also holds sub-folders: its own files are
// converted, the folder still taking them in one step; each sub-folder,
// with everything in it, its modes and times, and a link stay as they are.
TEST_F(Converter, AProjectFolderWithSubFoldersHasItsFilesConvertedAndKeepsTheSubFolders)
{
    const QDir d(dir.path());
    const QString source = d.filePath(QStringLiteral("CDROM/AutoRunSrc"));
    // Plain text in the sub-folders: only files directly in the project
    // folder are converted.
    writeFile(source + "/media/clip.txt", objectText("Clip"));
    writeFile(source + "/media/deeper/notes", "object Deep: TMLabel\r\nend\r\n");
    writeFile(d.filePath(QStringLiteral("Sample - Slide Show/AutoRunSrc/pictures/one.bmp")), "BM not converted");
    ASSERT_EQ(::symlink("media", QFile::encodeName(source + "/shortcut").constData()), 0);
    // Distinctive modes, so that a copy made afresh with default ones would show.
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/media/deeper").constData(), 0750), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/media/clip.txt").constData(), 0640), 0);
    const struct timespec old[2] = {{978307200, 0}, {978307200, 0}}; // 1 January 2001
    // Times are set once the files and the link exist, because creating an entry gives its folder
    // a new modification time.
    for (const char *path : {"/media/clip.txt", "/media/deeper/notes", "/media/deeper", "/media"})
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source + path).constData(), old, AT_SYMLINK_NOFOLLOW), 0);
    // lstat describes a link itself and not its target. The folder passed in gets no entry, so
    // media yields three: clip.txt, deeper and deeper/notes.
    auto below = [&](const QString &folder) {
        std::map<std::string, std::string> entries; // path: mode, time and bytes
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st;
            EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
            const QFileInfo info(path);
            entries[QDir(folder).relativeFilePath(path).toStdString()] =
                std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + " "
                + (info.isSymLink() ? "-> " + info.symLinkTarget().toStdString()
                                    : info.isDir() ? std::string() : readAll(path).toStdString());
        }
        return entries;
    };
    const auto media = below(source + "/media");
    ASSERT_EQ(media.size(), 3u);

    const ConvertResult result = convertTemplates(dir.path(), ConvertDirection::ToCompressed);
    EXPECT_TRUE(result.ok()) << result.failed.join(QLatin1Char('\n')).toStdString();
    // clip.txt and notes look like plain objects, so walking the sub-folders would raise this
    // count by two.
    EXPECT_EQ(result.converted, int(plain.size()));
    for (const char *path : {"CDROM/AutoRunSrc/autorun.bin", "CDROM/AutoRunSrc/MainPage",
                             "Sample - Slide Show/AutoRunSrc/SubPage1"})
        EXPECT_TRUE(file(path).startsWith("\x78\x01")) << path;
    EXPECT_EQ(file("CDROM/AutoRunSrc/autorun.pro"), QByteArray("object autorun project\r\n"));
    EXPECT_EQ(below(source + "/media"), media);
    char target[16] = {};
    // readlink writes no terminator; the zeroed array and the size less one supply it for the
    // string comparison.
    EXPECT_EQ(::readlink(QFile::encodeName(source + "/shortcut").constData(), target, sizeof target - 1), 5);
    EXPECT_STREQ(target, "media");
    EXPECT_EQ(file("Sample - Slide Show/AutoRunSrc/pictures/one.bmp"), QByteArray("BM not converted"));
    EXPECT_FALSE(QFileInfo::exists(source + ".new"));
    EXPECT_FALSE(QFileInfo::exists(source + ".old"));
}

// What cannot come along (here a pipe) leaves the whole folder as it was;
// the walk names it and goes on.
TEST_F(Converter, AProjectFolderWithAnEntryThatCannotBeCopiedStaysAsItWas)
{
    const QString source = QDir(dir.path()).filePath(QStringLiteral("Sample - MediaPlayer/AutoRunSrc"));
    writeFile(source + "/media/clip.txt", "clip");
    // Opening a pipe for reading waits for a writer, so the copy has to know it by its type and
    // not try to read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + "/pipe").constData(), 0600), 0);
    const ConvertResult result = convertTemplates(dir.path(), ConvertDirection::ToCompressed);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed[0].contains(QStringLiteral("pipe"))) << result.failed[0].toStdString();
    // MainPage is the one plain file in this folder, so giving up the folder lowers the count by
    // one while the others are still converted.
    EXPECT_EQ(result.converted, int(plain.size()) - 1);
    EXPECT_EQ(file("Sample - MediaPlayer/AutoRunSrc/MainPage"), objectText("Label3"));
    EXPECT_EQ(file("Sample - MediaPlayer/AutoRunSrc/media/clip.txt"), QByteArray("clip"));
    EXPECT_FALSE(QFileInfo::exists(source + ".new"));
    EXPECT_TRUE(file("CDROM/AutoRunSrc/MainPage").startsWith("\x78\x01"));
}

TEST_F(Converter, AFileThatCannotBeWrittenIsNamedAndTheWalkGoesOn)
{
    const QString refused = QDir(dir.path()).filePath(QStringLiteral("Option/Objects/Labels/Label001"));
    // Takes the place of the real writing: one path is refused with a message, the others are
    // written, and a short write counts as a failure.
    ConvertWriter writer = [&](const QString &path, const QByteArray &bytes, QString *error) {
        if (path == refused) {
            *error = QStringLiteral("disk full");
            return false;
        }
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const ConvertResult result = convertTemplates(dir.path(), ConvertDirection::ToCompressed, {}, writer);
    EXPECT_FALSE(result.ok());
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed[0].contains(QStringLiteral("Label001"))) << result.failed[0].toStdString();
    EXPECT_TRUE(result.failed[0].endsWith(QStringLiteral("disk full")));
    EXPECT_EQ(result.converted, int(plain.size()) - 1);
    EXPECT_EQ(file("Option/Objects/Labels/Label001"), plain["Option/Objects/Labels/Label001"]);

    // The dialog ends with one box naming it; converter mode fails.
    seams::FakeSeams fakes;
    TConvertForm form;
    form.writer = writer;
    // The walk above has already compressed the other files. Deleting and rebuilding the folder
    // gives the dialog the same plain files to start from; Button2Click is the compressing
    // direction.
    QDir(dir.path()).removeRecursively();
    SetUp();
    form.Button2Click();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QStringLiteral("Label001")));
    // By now Label001 is the one plain file left; it is refused again, and converter mode reports
    // that as 1.
    EXPECT_EQ(runConverterMode(&form), 1);
    EXPECT_FALSE(form.Button1->isVisible());
    EXPECT_FALSE(form.Button2->isVisible());
}

TEST_F(Converter, ToTextStopsAtAFileItCannotExpand)
{
    // Notes is neither plain by its first line nor a zlib stream, so expanding it fails.
    // Compressing goes on past a failure, but this direction stops there.
    writeFile(QDir(dir.path()).filePath(QStringLiteral("CDROM/AutoRunSrc/Notes")), "plain text, no object\r\n");
    seams::FakeSeams fakes;
    TConvertForm form;
    form.Button1Click();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QStringLiteral("Notes")));
    // The template sections before it were expanded; the samples after it not.
    EXPECT_TRUE(file("Option/Objects/Labels/Label002").startsWith("object Label5"));
    EXPECT_EQ(file("Sample - Browser Avi Flash/AutoRunSrc/MainPage"),
              compressed["Sample - Browser Avi Flash/AutoRunSrc/MainPage"]);
}

} // namespace

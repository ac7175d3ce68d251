// The material that the build lays out beside the designer: every template
// and sample reads through the designer's readers and the player's, every
// sample plays its main page, every thumbnail has its size, the wizard
// offers the templates and makes a project from them, and the converter
// gives back the same bytes. The tests walk the built folder itself, so a
// template added to the sources is checked without naming it here.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/InfoForms.h"
#include "designer/window/MainForm.h"
#include "designer/document/ProjectCommands.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/library/PageGroupForm.h"
#include "designer/library/PageTemplateLibrary.h"
#include "designer/library/TemplateConverter.h"
#include "objects/AATextControls.h"
#include "objects/MyAText.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/PageObject.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectReader.h"
#include "platform/Fonts.h"
#include "platform/Picture.h"
#include "player/Actions.h"
#include "player/AutoRunForm.h"
#include "player/BrowserClipSteps.h"
#include "player/PageSequence.h"
#include "player/PlayerObjects.h"
#include "player/PlayerProject.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"
#include "FakeSeams.h"
#include "../designer/FakeBuild.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QRegularExpression>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>

namespace {

// The folder is fixed when the tests are compiled. Tests that convert or save material work on a
// temporary copy, so that the built folder stays as it was for the others.
QString built() { return QStringLiteral(MENULOOM_BIN_DIR); }

// A file that cannot be opened gives empty bytes and no failure of its own; the check that uses
// the bytes has to notice.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sample CD roots: the CD root and every "Sample - " folder.
QStringList sampleRoots()
{
    // This also supplies the parameters of SamplePlays, and is then called before any test body or
    // fixture has run, so it may depend on nothing but the built folder. "CDROM" is listed without
    // a look at whether it exists, so a missing one fails in the tests that open it.
    QStringList roots{QDir(built()).filePath(QStringLiteral("CDROM"))};
    for (const QString &name : QDir(built()).entryList({QStringLiteral("Sample - *")}, QDir::Dirs))
        roots << QDir(built()).filePath(name);
    return roots;
}

// Every file of the material, with its bytes, by its path in the folder.
std::map<QString, QByteArray> materialFiles(const QString &folder)
{
    // Paths are kept relative to the folder, so the keys stay the same wherever the copy lies, and
    // two snapshots can be compared entry by entry.
    std::map<QString, QByteArray> files;
    QStringList tops{QStringLiteral("Option"), QStringLiteral("CDROM")};
    for (const QString &name : QDir(folder).entryList({QStringLiteral("Sample - *")}, QDir::Dirs))
        tops << name;
    for (const QString &top : tops) {
        QDirIterator it(QDir(folder).filePath(top), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(folder).relativeFilePath(path)] = readAll(path);
        }
    }
    return files;
}

// QFile::copy() does not overwrite, so the target must not hold the files yet. A failed copy ends
// only this helper; the calling test goes on with an incomplete tree and fails later.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
}

// The counts are lower bounds, so templates can be added freely. The names of the object groups
// are compared exactly and in order, so a fifth group has to be entered here and in the object
// library test.
TEST(Material, TheFolderHoldsEveryGroupTheTenSamplesAndTheCdRoot)
{
    for (const QString &group : pageGroupNames())
        EXPECT_GE(ListFolderFiles(pageGroupFolder(built(), group)).size(), 3) << group.toStdString();
    const QStringList objectGroups = ListFolderEntries(objectLibraryFolder(built()));
    EXPECT_EQ(objectGroups, (QStringList{"Buttons", "Labels", "Media", "Pictures"}));
    for (const QString &group : objectGroups)
        EXPECT_GE(ListFolderFiles(objectGroupFolder(built(), group)).size(), 6) << group.toStdString();
    for (const QString &sample : compressedSampleFolders())
        EXPECT_TRUE(QFileInfo(QDir(built()).filePath(sample + QStringLiteral("/AutoRunSrc/autorun.bin"))).isFile())
            << sample.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(built()).filePath(QStringLiteral("CDROM/AutoRunSrc/autorun.bin"))).isFile());
    EXPECT_TRUE(QFileInfo(QDir(built()).filePath(QStringLiteral("Info.rtf"))).isFile());
    EXPECT_TRUE(QFileInfo(QDir(built()).filePath(QStringLiteral("help/index.html"))).isFile());
}

// The class names of all groups are gathered into one set before the listed kinds are looked up.
// It therefore does not matter which group holds a kind, and a kind that is not listed does no
// harm.
TEST(Material, EveryObjectKindTheDesignerCreatesHasATemplate)
{
    registerObjectClasses();
    std::set<QByteArray> classes;
    for (const QString &group : ListFolderEntries(objectLibraryFolder(built())))
        for (const QString &name : ListFolderFiles(objectGroupFolder(built(), group))) {
            QList<QByteArray> lines;
            ASSERT_TRUE(LoadObjectTemplate(QDir(objectGroupFolder(built(), group)).filePath(name), &lines));
            ASSERT_FALSE(lines.isEmpty());
            // The class follows the colon of the first line: "object Image1: TMImage" gives
            // "TMImage".
            classes.insert(lines.first().mid(lines.first().indexOf(':') + 1).trimmed());
        }
    for (const char *cls : {"TMLabel", "TMButton", "TMImageButton", "TMImage", "TMMediaPlayer", "TMRichTextBox",
                            "TMPHtml", "TMScrollText", "TMAvi", "TMALabel", "TMALinkLabel", "TMEdit", "TMMemo",
                            "TMText", "TMRadioButton", "TMCheckBox", "TMSlideShow", "TMPFlash", "TMBevel"})
        EXPECT_TRUE(classes.count(cls)) << cls;
}

// A page template is read once under each of three policies, because one that opens under one
// policy may still be refused under another. Object templates take the other path:
// readStoredObjectFile() splits the file into blocks, and prepareObjects() makes the objects from
// them.
TEST(Material, EveryTemplateReadsThroughEveryReaderWithoutAnError)
{
    registerObjectClasses();
    int pages = 0, objects = 0;
    for (const QString &group : pageGroupNames())
        for (const mt_PageBack &entry : listPageTemplates(built(), group)) {
            for (const ReaderPolicy &policy : {ReaderPolicy::pageTemplateLoad(), ReaderPolicy::pageTemplateAdd(),
                                               ReaderPolicy::pageTemplatePreview()}) {
                bool found = false;
                // Fresh results for every read, so that what one policy filled in cannot hide that
                // the next one found nothing.
                PageTemplateData data;
                ProjectError error;
                ASSERT_TRUE(readPageTemplate(entry.FilePath, policy, &found, &data, &error))
                    << entry.FilePath.toStdString() << ": " << error.message().toStdString();
                EXPECT_TRUE(found) << entry.FilePath.toStdString();
                // Picture faults are listed apart from the result of the read, so a template can
                // read successfully and still have a picture that did not. Both have to be
                // checked.
                EXPECT_TRUE(data.objects.pictureErrors.empty()) << entry.FilePath.toStdString();
                EXPECT_FALSE(data.objects.items.empty()) << entry.FilePath.toStdString();
            }
            // Counted once per template, not once per policy, so the lower bound of 21 below means
            // 21 different files.
            ++pages;
        }
    for (const QString &group : ListFolderEntries(objectLibraryFolder(built())))
        for (const QString &name : ListFolderFiles(objectGroupFolder(built(), group))) {
            const QString path = QDir(objectGroupFolder(built(), group)).filePath(name);
            std::vector<ObjectBlock> blocks;
            ProjectError error;
            ASSERT_TRUE(readStoredObjectFile(readAll(path), name, &blocks, &error))
                << path.toStdString() << ": " << error.message().toStdString();
            // A library item is exactly one object; a second block in the file would be a fault of
            // the template.
            ASSERT_EQ(blocks.size(), 1u) << path.toStdString();
            PreparedObjects prepared;
            ASSERT_TRUE(prepareObjects(blocks, name, &prepared, &error)) << error.message().toStdString();
            EXPECT_TRUE(prepared.pictureErrors.empty()) << path.toStdString();
            ++objects;
        }
    EXPECT_GE(pages, 21);
    // 24 is four groups with at least six templates each, the same bounds as in the folder test.
    EXPECT_GE(objects, 24);
}

TEST(Material, EverySampleReadsThroughTheDesignersAndThePlayersReader)
{
    registerObjectClasses();
    for (const QString &root : sampleRoots()) {
        const QString source = QDir(root).filePath(QStringLiteral("AutoRunSrc"));
        // Both policies read the same folder, so a sample that only the designer or only the
        // player accepts is caught.
        for (const ReaderPolicy &policy : {ReaderPolicy::designerFolder(), ReaderPolicy::playerFolder()}) {
            ProjectFolderData data;
            ProjectError error;
            ASSERT_TRUE(readProjectFolder(source, policy, &data, &error))
                << root.toStdString() << ": " << error.message().toStdString();
            ASSERT_FALSE(data.project.pages.empty()) << root.toStdString();
            EXPECT_EQ(data.project.pages.front().values.record.TabName, QStringLiteral("MainPage"));
            // The objects of page i stand at index i, in step with data.project.pages;
            // EveryCaptionFitsItsBox relies on the same pairing to name the page.
            for (size_t i = 0; i < data.objects.size(); ++i) {
                EXPECT_TRUE(data.objects[i].found) << root.toStdString() << " page " << i;
                PreparedObjects prepared;
                ASSERT_TRUE(prepareObjects(data.objects[i].blocks, QStringLiteral("page"), &prepared, &error))
                    << root.toStdString() << ": " << error.message().toStdString();
                EXPECT_TRUE(prepared.pictureErrors.empty()) << root.toStdString();
            }
        }
    }
}

// Where a caption of a label or anti-aliased label does not fit its box:
// one line per caption cut off, naming the object.
QStringList captionsCutOff(const PreparedObjects &prepared, const QString &where)
{
    // Measures each caption with the font its object draws with and compares the result with the
    // object's size. Objects without a caption and widgets of other classes are passed over, so a
    // caption on a button, for example, is not covered unless its class derives from one of the
    // two handled here.
    QStringList cut;
    for (const PreparedObjects::Item &item : prepared.items) {
        auto *w = qobject_cast<QWidget *>(item.object.get());
        if (!w)
            continue;
        const QString caption = stored::text(w, "Caption");
        if (caption.trimmed().isEmpty())
            continue;
        QFont font;
        int flags = 0;
        // Anti-aliased text is measured with the font it renders with and without word wrap, so
        // one long line counts at its full width. A plain label is measured with word wrap and
        // grows in height instead.
        if (auto *aa = qobject_cast<TAAGraphicControl *>(w)) {
            font = aa->renderFont();
        } else if (qobject_cast<TMyLabel *>(w)) {
            font = w->font();
            flags = Qt::TextWordWrap;
        } else {
            continue;
        }
        // The rectangle is as wide as the object but 10000 pixels high, so wrapped text can grow
        // downwards and show the height it needs. A 100 x 20 label whose caption takes two lines
        // of 16 pixels needs 32 and is reported. A single word wider than the label shows up in
        // the width.
        const QRect need = QFontMetrics(font).boundingRect(QRect(0, 0, w->width(), 10000), flags, caption);
        if (need.width() > w->width() || need.height() > w->height())
            cut << QStringLiteral("%1 %2: \"%3\" needs %4 x %5 in %6 x %7")
                       .arg(where, w->objectName(), caption)
                       .arg(need.width())
                       .arg(need.height())
                       .arg(w->width())
                       .arg(w->height());
    }
    return cut;
}

// Every caption of every template and sample fits its box in the fonts
// that draw it here, so nothing an author or a user sees is cut off.
TEST(Material, EveryCaptionFitsItsBox)
{
    registerObjectClasses();
    // Must come before the first font is measured; otherwise the widths would belong to other
    // fonts than those the program draws with.
    installFontSubstitutes();
    QStringList cut;
    for (const QString &group : pageGroupNames())
        for (const mt_PageBack &entry : listPageTemplates(built(), group)) {
            bool found = false;
            PageTemplateData data;
            ProjectError error;
            ASSERT_TRUE(readPageTemplate(entry.FilePath, ReaderPolicy::pageTemplatePreview(), &found, &data, &error));
            cut << captionsCutOff(data.objects, group + "/" + entry.ItemName);
        }
    for (const QString &group : ListFolderEntries(objectLibraryFolder(built())))
        for (const QString &name : ListFolderFiles(objectGroupFolder(built(), group))) {
            std::vector<ObjectBlock> blocks;
            ProjectError error;
            PreparedObjects prepared;
            // The && keeps prepareObjects() from running on blocks that were not read.
            ASSERT_TRUE(readStoredObjectFile(readAll(QDir(objectGroupFolder(built(), group)).filePath(name)), name,
                                             &blocks, &error) &&
                        prepareObjects(blocks, name, &prepared, &error));
            cut << captionsCutOff(prepared, group + "/" + name);
        }
    for (const QString &root : sampleRoots()) {
        ProjectFolderData data;
        ProjectError error;
        ASSERT_TRUE(readProjectFolder(QDir(root).filePath(QStringLiteral("AutoRunSrc")), ReaderPolicy::playerFolder(),
                                      &data, &error));
        for (size_t i = 0; i < data.objects.size(); ++i) {
            PreparedObjects prepared;
            ASSERT_TRUE(prepareObjects(data.objects[i].blocks, QStringLiteral("page"), &prepared, &error));
            cut << captionsCutOff(prepared, QFileInfo(root).fileName() + "/" +
                                                data.project.pages[i].values.record.TabName);
        }
    }
    // The captions are collected over all templates and samples and reported together, so one run
    // names every caption that needs a larger box.
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// Every file an action of a sample names lies inside its own CD root.
TEST(Material, EverySamplesFilesLieInsideItsOwnCdRoot)
{
    // The check works on the stored text lines, not on the finished objects. Only values that
    // begin with a backslash are followed, as those are taken from the CD root; web addresses and
    // other values are passed over.
    registerObjectClasses();
    for (const QString &root : sampleRoots()) {
        ProjectFolderData data;
        ProjectError error;
        ASSERT_TRUE(readProjectFolder(QDir(root).filePath(QStringLiteral("AutoRunSrc")), ReaderPolicy::playerFolder(),
                                      &data, &error));
        for (const auto &page : data.objects)
            for (const ObjectBlock &block : page.blocks)
                for (const QByteArray &line : block.lines) {
                    const QByteArray t = line.trimmed();
                    if (!t.startsWith("Files = '\\") && !t.startsWith("Files = \\") && !t.startsWith("Movie = \\") &&
                        !t.startsWith("PicPath = '\\"))
                        continue;
                    // Files = '\docs\readme.txt' becomes \docs\readme.txt without its quotes, then
                    // docs/readme.txt once the leading backslash is dropped and the others are
                    // turned, and is looked up under the sample's root. On a file system that
                    // minds case, the stored name has to match in case too.
                    QByteArray stored = t.mid(t.indexOf("= ") + 2);
                    stored.replace('\'', "");
                    const QString path = QDir(root).filePath(QString::fromLatin1(stored.mid(1)).replace('\\', '/'));
                    EXPECT_TRUE(QFileInfo::exists(path)) << root.toStdString() << ": " << t.constData();
                }
    }
}

// A browser loads its page only with a style the player knows; any other
// leaves it white.
TEST(Material, EveryShippedBrowserHasAStyleThePlayerLoads)
{
    registerObjectClasses();
    // Pairs each list of blocks with the place it came from, so that samples and library templates
    // pass through the same check and a failure can still name its source.
    std::vector<std::pair<QString, std::vector<ObjectBlock>>> shipped;
    for (const QString &root : sampleRoots()) {
        ProjectFolderData data;
        ProjectError error;
        ASSERT_TRUE(readProjectFolder(QDir(root).filePath(QStringLiteral("AutoRunSrc")), ReaderPolicy::playerFolder(),
                                      &data, &error));
        for (const auto &page : data.objects)
            shipped.emplace_back(root, page.blocks);
    }
    for (const QString &group : ListFolderEntries(objectLibraryFolder(built())))
        for (const QString &name : ListFolderFiles(objectGroupFolder(built(), group))) {
            const QString path = QDir(objectGroupFolder(built(), group)).filePath(name);
            std::vector<ObjectBlock> blocks;
            ProjectError error;
            ASSERT_TRUE(readStoredObjectFile(readAll(path), name, &blocks, &error));
            shipped.emplace_back(path, blocks);
        }
    int browsers = 0;
    for (const auto &[where, blocks] : shipped)
        for (const ObjectBlock &block : blocks) {
            if (block.className != "TMPHtml")
                continue;
            ++browsers;
            QString style;
            // A browser without a "Style =" line leaves the style empty, which matches none of the
            // three names and fails just like an unknown one. Case does not matter.
            for (const QByteArray &line : block.lines)
                if (line.trimmed().startsWith("Style ="))
                    style = QString::fromLatin1(line.mid(line.indexOf('=') + 1).trimmed());
            EXPECT_TRUE(style.compare(QLatin1String("WebSite"), Qt::CaseInsensitive) == 0 ||
                        style.compare(QLatin1String("File"), Qt::CaseInsensitive) == 0 ||
                        style.compare(QLatin1String("Folder"), Qt::CaseInsensitive) == 0)
                << where.toStdString() << ": " << block.lines.first().constData() << " has the style \""
                << style.toStdString() << "\"";
        }
    // Guards against a run that finds no browsers at all and would pass without having checked
    // anything.
    EXPECT_GE(browsers, 2) << "the sample's browser and the library's";
}

TEST(Material, EveryThumbnailHasItsExactSize)
{
    int count = 0;
    for (const QString &group : pageGroupNames())
        for (const QString &name : ListFolderFiles(pageGroupFolder(built(), group))) {
            const QString icon = pageThumbnailPath(pageGroupFolder(built(), group), name);
            // The format is given outright, so a picture of the right size in another format fails
            // as well. A missing file gives an invalid size and fails the same comparison, with
            // its path in the message.
            QImageReader reader(icon, "BMP");
            EXPECT_EQ(reader.size(), QSize(128, 128)) << icon.toStdString();
            ++count;
        }
    for (const QString &group : ListFolderEntries(objectLibraryFolder(built())))
        for (const QString &name : ListFolderFiles(objectGroupFolder(built(), group))) {
            const QString icon = QDir(objectGroupFolder(built(), group)).filePath(QStringLiteral("ICONS/") + name);
            QImageReader reader(icon, "BMP");
            EXPECT_EQ(reader.size(), QSize(64, 48)) << icon.toStdString();
            // Not a blank picture inside the frame: the object shows on it.
            // Clips, browsers and Flash movies show their plain placeholder.
            const QImage image = reader.read();
            // Only the inside is counted: the loops leave out the outermost row and column on each
            // side, where the frame is. With the frame counted, an empty thumbnail would already
            // show two colours and pass.
            std::set<QRgb> colours;
            for (int y = 1; y < image.height() - 1; ++y)
                for (int x = 1; x < image.width() - 1; ++x)
                    colours.insert(image.pixel(x, y));
            if (!name.startsWith(QLatin1String("Avi")) && !name.startsWith(QLatin1String("Browser")) &&
                !name.startsWith(QLatin1String("Flash"))) {
                EXPECT_GT(colours.size(), 1u) << icon.toStdString();
            }
            ++count;
        }
    // 45 is the sum of the lower bounds for the templates themselves: 21 pages and 24 objects.
    EXPECT_GE(count, 45);
}

// "To Text" then "Text To Temp" on a copy of the built material gives back
// every file byte for byte.
TEST(Material, TheConvertersRoundTripGivesBackTheSameBytes)
{
    // The converter rewrites files in place, so it works on a temporary copy of the material.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList tops{QStringLiteral("Option"), QStringLiteral("CDROM")};
    tops << compressedSampleFolders();
    for (const QString &top : tops)
        copyTree(QDir(built()).filePath(top), QDir(dir.path()).filePath(top));
    // The snapshot is taken from the copy, so both sides of the comparison come from the same
    // folder and differ only by the two conversions.
    const auto before = materialFiles(dir.path());
    const ConvertResult expanded = convertTemplates(dir.path(), ConvertDirection::ToText);
    ASSERT_TRUE(expanded.ok()) << expanded.error.toStdString();
    EXPECT_GT(expanded.converted, 60);
    // Expanded, the page templates are plain text again.
    QFile plain(QDir(dir.path()).filePath(QStringLiteral("Option/Pages/Main Page/001")));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_TRUE(plain.readLine().startsWith("\xAA\x55"));
    // Closed before the converter rewrites the same file, since some systems refuse to replace a
    // file that is open.
    plain.close();
    const ConvertResult compressed = convertTemplates(dir.path(), ConvertDirection::ToCompressed);
    ASSERT_TRUE(compressed.ok());
    // Both directions have to touch the same number of files; a file that was expanded but not
    // compressed again would show here first.
    EXPECT_EQ(compressed.converted, expanded.converted);
    const auto after = materialFiles(dir.path());
    // With equal counts, and every earlier path found again, the two sets of files are the same.
    // The at() below throws for a path that has disappeared, which also ends the test as a
    // failure.
    ASSERT_EQ(after.size(), before.size());
    for (const auto &[path, bytes] : before)
        EXPECT_TRUE(after.at(path) == bytes) << path.toStdString();
}

// The gallery an author chooses from: every page template and object
// template thumbnail with its name, one row per group, written into the
// build folder.
TEST(Material, TheGalleryOfEveryTemplate)
{
    // names[i] belongs to images[i]; the two lists are always extended together.
    struct Row {
        QString title;
        QList<QImage> images;
        QStringList names;
    };
    QList<Row> rows;
    for (const QString &group : pageGroupNames()) {
        Row row{QStringLiteral("Pages: ") + group, {}, {}};
        for (const QString &name : ListFolderFiles(pageGroupFolder(built(), group))) {
            row.images << QImage(pageThumbnailPath(pageGroupFolder(built(), group), name), "BMP");
            row.names << name;
        }
        rows << row;
    }
    for (const QString &group : ListFolderEntries(objectLibraryFolder(built()))) {
        Row row{QStringLiteral("Objects: ") + group, {}, {}};
        for (const QString &name : ListFolderFiles(objectGroupFolder(built(), group))) {
            row.images << QImage(QDir(objectGroupFolder(built(), group)).filePath("ICONS/" + name), "BMP");
            row.names << name;
        }
        rows << row;
    }
    const int heading = 170;
    int width = 0, height = 10;
    // The first pass only measures, because the image needs its size before anything is drawn. The
    // steps, 146 x 156 for pages and 112 x 76 for objects, must stay the same as in the drawing
    // loop below. A row of four pages needs 170 + 4 * 146 = 754 pixels, a row of six objects 170 +
    // 6 * 112 = 842.
    for (const Row &row : rows) {
        const bool pages = row.title.startsWith(QLatin1String("Pages"));
        width = qMax(width, heading + int(row.images.size()) * (pages ? 146 : 112));
        height += pages ? 156 : 76;
    }
    QImage gallery(width + 10, height + 10, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    gallery.fill(QColor(236, 236, 236));
    QPainter p(&gallery);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    int y = 10;
    for (const Row &row : rows) {
        const bool pages = row.title.startsWith(QLatin1String("Pages"));
        QFont bold = f;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(10, y, heading - 16, pages ? 128 : 48), Qt::AlignVCenter | Qt::TextWordWrap, row.title);
        p.setFont(f);
        for (int i = 0; i < row.images.size(); ++i) {
            const int x = heading + i * (pages ? 146 : 112);
            // A missing thumbnail is reported but does not stop the drawing, so the gallery is
            // still written and shows the gap.
            EXPECT_FALSE(row.images[i].isNull()) << row.title.toStdString() << " " << row.names[i].toStdString();
            p.drawImage(QPoint(x + (pages ? 0 : 20), y), row.images[i]);
            p.drawText(QRect(x - 8, y + (pages ? 130 : 50), pages ? 144 : 104, 18), Qt::AlignCenter, row.names[i]);
        }
        y += pages ? 156 : 76;
    }
    // Painting ends before the image is saved, as the painter holds on to the image until then.
    p.end();
    const QString file = QDir(QStringLiteral(MENULOOM_BUILD_DIR)).filePath(QStringLiteral("material-gallery.png"));
    EXPECT_TRUE(gallery.save(file, "PNG"));
}

// ---- The player on every sample ----

// The player's collaborators, as the player role installs them, on the CD
// root `root`: the special pages of the main page's first showing are
// answered by the fake dialog runner as accepted.
void installPlayerOn(const QString &root, seams::FakeSeams &fakes)
{
    // The shared state is reset before anything is set, so nothing is left over from a designer or
    // from a sample played earlier, and the role set next is not undone.
    resetAppState();
    appState().Role = AppRole::Player;
    resetSequenceEnvironment();
    playerProject().reset();
    TAutoRunForm::setProgramFolder(root);
    // The loader and env.pages point to the same playerProject() object, so the sequence asks for
    // its pages in the very project that the test loads.
    setPlayerLoader(&playerProject());
    SequenceEnvironment &env = sequenceEnvironment();
    env.pages = &playerProject();
    env.actions = pageActionHooks();
    env.resolveFile = [](const QString &base, const QString &stored) { return resolveStored(base, stored); };
    installBrowserAndClipSteps();
    fakes.dialogs.ran.clear();
    // Called in place of running a dialog. Acceptance is carried by the two flags on the form, not
    // by the returned 0. Both are set whichever special page it is, so the agreement and the
    // security page need no answers of their own.
    fakes.dialogs.script = [](QWidget *dialog, const QString &) {
        if (auto *page = qobject_cast<TAutoRunForm *>(dialog))
            page->AgreementAccepted = page->SecurityPassed = true;
        return 0;
    };
}

// One instance for each sample root. SetUp() prepares the whole player for that root, so the test
// body only has to load and show, and TearDown() clears the process-wide state that the next test
// would otherwise inherit.
class SamplePlays : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        installPlayerOn(GetParam(), fakes);
    }
    void TearDown() override
    {
        // The project goes first, while the sequence environment that refers to it is still in
        // place.
        playerProject().reset();
        resetSequenceEnvironment();
        resetAppState();
    }
    seams::FakeSeams fakes;
};

TEST_P(SamplePlays, ItsMainPageShowsWithItsObjectsAndNoErrorBox)
{
    const QString root = GetParam();
    auto main = std::make_unique<TAutoRunForm>();
    ASSERT_TRUE(playerProject().LoadPlayerProjectFolder(
        *main, QDir(root).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), root));
    // Checked before the window is shown, so that a box raised by loading can be told from one
    // raised by playing.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty()) << fakes.boxes.shown.value(0).text.toStdString();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The start of the page sequence is awaited through its flag, not by a fixed delay. The short
    // wait after it lets events that are already queued run, so a late error box is still caught
    // by the loop below.
    ASSERT_TRUE(QTest::qWaitFor([] { return appState().PageSequenceStarted; }, 5000));
    // The wait spins the event loop; a plain sleep would leave the queued events untouched.
    QTest::qWait(50);
    // Its special pages ran first.
    for (const auto &page : appState().PageList)
        if (page->TabName == QLatin1String("SplashPage") || page->TabName == QLatin1String("AgreementPage") ||
            page->TabName == QLatin1String("SecurityPage")) {
            EXPECT_TRUE(fakes.dialogs.ran.contains(page->TabName)) << page->TabName.toStdString();
        }
    // Every box becomes a failure of its own with its caption and text, which says more than a
    // count.
    for (const auto &box : fakes.boxes.shown)
        ADD_FAILURE() << root.toStdString() << ": " << box.caption.toStdString() << ": " << box.text.toStdString();
    EXPECT_FALSE(main->objects().isEmpty());
    EXPECT_FALSE(main->windowTitle().isEmpty());
    // Something is drawn: the page is not one flat colour.
    const QImage shot = main->grab().toImage();
    std::set<QRgb> colours;
    // Every seventh pixel in both directions is enough to tell a drawn page from a flat one and
    // keeps the set small: an 800 x 600 page gives 115 x 86 = 9890 samples.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    const QString shots = QDir(QStringLiteral(MENULOOM_BUILD_DIR)).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    shot.save(QDir(shots).filePath(QStringLiteral("material-%1.png").arg(QFileInfo(root).fileName())), "PNG");
    main->hide();
    playerProject().reset();
    main.reset();
}

// A scrolling text of a shipped sample shows its lines and rolls them up
// as the player plays its page: the sample stores it as a project writer
// does, with its scrolling switched on.
TEST(MaterialScrollTexts, EverySamplesScrollingTextShowsItsLinesAndRolls)
{
    // All samples are played in a single test because not every one needs a scrolling text; what
    // counts is that those found work and that at least one is found.
    registerObjectClasses();
    int found = 0;
    for (const QString &root : sampleRoots()) {
        SCOPED_TRACE(root.toStdString());
        // New fakes for each sample, so that boxes and dialogs of one do not mix with those of the
        // next.
        seams::FakeSeams fakes;
        installPlayerOn(root, fakes);
        auto main = std::make_unique<TAutoRunForm>();
        ASSERT_TRUE(playerProject().LoadPlayerProjectFolder(
            *main, QDir(root).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), root));
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        for (QWidget *object : main->objects()) {
            auto *scroll = qobject_cast<TMScrollText *>(object);
            if (!scroll)
                continue;
            ++found;
            SCOPED_TRACE(scroll->objectName().toStdString());
            // Dark pixels of its lines over the light page, within its box.
            const auto lineDots = [&] {
                // Grabs anew at each call, so the wait below follows the text as it moves. The
                // page is grabbed at the object's rectangle, background included, so the count
                // relies on a light page: black has the grey value 0 and counts, a grey of 128
                // does not.
                const QImage shot = main->grab(scroll->geometry()).toImage();
                int dots = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        if (qGray(shot.pixel(x, y)) < 110)
                            ++dots;
                return dots;
            };
            // Taken before the wait for the lines, so rolling during that wait counts too. Only
            // the movement from here matters, not where the text began: from position 0 it has to
            // reach 10.
            const int start = scroll->scrollPosition();
            EXPECT_TRUE(QTest::qWaitFor([&] { return lineDots() > 40; }, 8000)) << "its lines show";
            EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->scrollPosition() >= start + 10; }, 5000))
                << "it rolls";
        }
        // The loop has to do by hand what TearDown() does for SamplePlays, as the next round sets
        // up the same process-wide state for another root.
        main->hide();
        main.reset();
        playerProject().reset();
        resetSequenceEnvironment();
        resetAppState();
    }
    EXPECT_GE(found, 1) << "a sample shows a scrolling text";
}

// A sample's graphic comment shows in its viewer while the pointer is over
// the object that names it, and the viewer's own picture comes back when
// the pointer leaves, again and again: a viewer shows its PictureOut then,
// so a sample stores there the picture its page shows in it.
TEST(MaterialGraphicComments, EverySamplesViewerShowsTheCommentAndThenItsOwnPictureAgain)
{
    registerObjectClasses();
    int found = 0;
    for (const QString &root : sampleRoots()) {
        SCOPED_TRACE(root.toStdString());
        seams::FakeSeams fakes;
        installPlayerOn(root, fakes);
        auto main = std::make_unique<TAutoRunForm>();
        ASSERT_TRUE(playerProject().LoadPlayerProjectFolder(
            *main, QDir(root).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), root));
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // The source and its viewer are looked up in the same list, so a comment must name an
        // object that is on this page.
        const QList<QWidget *> objects = pageObjectsOf(*main);
        for (QWidget *source : objects) {
            const PageObject *comment = asPageObject(source);
            // Most objects may have no viewer; these are skipped, and the count at the end makes
            // sure that some remained.
            if (comment->common.GraphicCommentViewer.isEmpty())
                continue;
            SCOPED_TRACE(source->objectName().toStdString());
            TMyImage *viewer = nullptr;
            // The whole list is searched for the name the comment stores. If that name belongs to
            // an object other than a picture, the cast gives null and the assertion below stops
            // the test before the pointer is used.
            for (QWidget *w : objects)
                if (isAddressedBy(w, comment->common.GraphicCommentViewer))
                    viewer = qobject_cast<TMyImage *>(w);
            ASSERT_NE(viewer, nullptr) << "its viewer is a picture on the page";
            ++found;
            // Kept as bytes before any pointing, because this is the state to which each later
            // MouseLeave() has to return.
            const QByteArray own = viewer->Picture().toData();
            EXPECT_FALSE(viewer->Picture().isEmpty()) << "the viewer shows a picture before any pointing";
            // The second round proves that leaving restored the viewer fully: if the first round
            // had used up or overwritten the picture kept for the return, it would show here. The
            // handlers are called directly, so the position of the real pointer plays no part.
            for (int round = 0; round < 2; ++round) {
                main->MouseEnter(source);
                EXPECT_EQ(viewer->Picture().toData(), comment->GraphicComment().toData()) << "pointed at";
                main->MouseLeave(source);
                EXPECT_EQ(viewer->Picture().toData(), own) << "left";
                // Equal bytes would also hold for data that cannot be drawn, so the picture must
                // decode as well.
                EXPECT_FALSE(viewer->Picture().image().isNull()) << "left";
            }
        }
        main->hide();
        main.reset();
        playerProject().reset();
        resetSequenceEnvironment();
        resetAppState();
    }
    EXPECT_GE(found, 1) << "a sample shows graphic comments";
}

INSTANTIATE_TEST_SUITE_P(Material, SamplePlays, ::testing::ValuesIn(sampleRoots()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             // Google Test takes only letters, digits and underscores in these
                             // names and wants each to be unique. "Sample - Music" would become
                             // "SampleMusic"; two folders that differ only in spaces or
                             // punctuation would clash.
                             QString name = QFileInfo(info.param).fileName();
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return name.toStdString();
                         });

// ---- The wizard on the shipped templates ----

class WizardOnTemplates : public ::testing::Test {
protected:
    // Each test gets a designer folder of its own with a copy of the templates and an empty folder
    // for the CD root. DesignerFolder has to be set before a test creates the main form, and the
    // role comes after resetAppState() so that the reset cannot undo it.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        registerObjectClasses();
        resetAppState();
        resetDesigner();
        appState().Role = AppRole::Designer;
        // A designer folder of its own, so that saving writes no settings
        // beside the built program.
        copyTree(QDir(built()).filePath(QStringLiteral("Option")), QDir(folder.path()).filePath(QStringLiteral("Option")));
        // The starter and packs that saving lays into the CD root; these
        // tests play the saved project in this process, so stand-ins do.
        build = std::make_unique<FakeBuild>("material", QByteArray(), folder.path());
        appState().DesignerFolder = folder.path();
        // Holds no project at first, which is what leads the designer to open the wizard.
        cd = QDir(folder.path()).filePath(QStringLiteral("disc"));
        QDir().mkpath(cd);
    }
    void TearDown() override
    {
        // The scripts capture local variables of the test by reference, and these are gone by now.
        // A dialog run while the form closes would otherwise write into them. The form then goes
        // before the state it was built on is reset.
        fakes.dialogs.script = nullptr;
        form.reset();
        resetDesigner();
        resetAppState();
    }
    static void openTab(TNewProjectForm *w, int index)
    {
        // A real click on the tab sends the wizard down the same path as an author's click,
        // signals included.
        QTabBar *bar = w->WizardPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    static void chooseFirstTemplate(TNewProjectForm *w)
    {
        QListWidget *list = w->ListView1;
        ASSERT_GT(list->count(), 0);
        // visualItemRect() counts from the viewport, so the mouse events go to the viewport and
        // not to the list itself. The click selects the item and the double click activates it.
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Takes only the files directly in AutoRunSrc. The result is keyed by name, so two saves can
    // be compared as a whole: a file added, lost or changed makes them differ.
    QMap<QString, QByteArray> savedFiles() const
    {
        QMap<QString, QByteArray> files;
        const QDir source(QDir(cd).filePath(QStringLiteral("AutoRunSrc")));
        for (const QString &name : source.entryList(QDir::Files))
            files[name] = readAll(source.filePath(name));
        return files;
    }

    // Members are destroyed from the last to the first: the form goes before the temporary folder
    // it works in, and the fakes outlive them both.
    seams::FakeSeams fakes;
    QTemporaryDir folder;
    std::unique_ptr<FakeBuild> build;
    QString cd;
    std::unique_ptr<TMainForm> form;
};

TEST_F(WizardOnTemplates, ListsEveryGroupAndFinishWithOneTemplatePerKindSavesReloadsEqualAndPlays)
{
    // Written before the main form is created, as the form looks for its start folder when it is
    // first shown.
    QFile ini(QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    ini.close();
    QStringList listed;
    // The CD root holds no project: the first showing opens the wizard.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        // The script stands in for the dialog's modal loop: it shows the wizard, works through it
        // and returns its result to the caller. Any other dialog is answered with 0.
        auto *w = qobject_cast<TNewProjectForm *>(dialog);
        if (!w || name != QLatin1String("NewProjectForm"))
            return 0;
        w->show();
        w->Edit1->setText(cd);
        for (int tab = 0; tab < 6; ++tab) {
            openTab(w, tab);
            QStringList names;
            // Read before a template is chosen, so the list holds just what opening the tab put
            // there.
            for (int i = 0; i < w->ListView1->count(); ++i) {
                names << w->ListView1->item(i)->text();
                EXPECT_FALSE(w->ListView1->item(i)->icon().isNull()) << tab;
            }
            listed << w->WizardPage->tabText(tab) + ": " + names.join(',');
            chooseFirstTemplate(w);
        }
        QTest::mouseClick(w->Button7, Qt::LeftButton);
        // Read right after the click, while the wizard still exists, and returned as the outcome
        // of the modal run.
        const int r = w->result();
        w->hide();
        return r;
    };
    form = std::make_unique<TMainForm>();
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(20);
    // The listing is exact, so a page template added to one of these six groups has to be entered
    // here. It also proves that the wizard ran: if it had not opened, the list would be empty.
    EXPECT_EQ(listed, (QStringList{"Main Page: 001,002,003,004", "Splash Screen: 001,002,003,004",
                                   "Screen Background: 001,002,003", "Agreement Page: 001,002,003",
                                   "Security Page: 001,002,003", "Exit Page: 001,002,003"}));
    QStringList tabs;
    for (const auto &p : appState().PageList)
        tabs << p->TabName;
    ASSERT_EQ(tabs, (QStringList{"MainPage", "SplashPage", "ScreenPage", "AgreementPage", "SecurityPage", "ExitPage"}));
    // Each chosen template must have brought its objects along; a page made without its template
    // would be empty.
    for (const auto &p : appState().PageList)
        EXPECT_FALSE(qobject_cast<TEditForm *>(p->PageForm.data())->objects().isEmpty()) << p->TabName.toStdString();

    // Replaces the wizard script before saving, so that a dialog opened from here on is answered
    // with 0 and does not start the wizard steps again.
    fakes.dialogs.script = [](QWidget *, const QString &) { return 0; };
    ASSERT_TRUE(form->project().SaveProject(ProjectCommands::SaveKind::Normal));
    const auto first = savedFiles();
    ASSERT_EQ(first.size(), 8); // autorun.bin, autorun.pro and six pages
    // Read back and saved again, the project gives the same files.
    form->CloseProject();
    ASSERT_TRUE(form->LoadProjectFolder(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))));
    ASSERT_TRUE(form->project().SaveProject(ProjectCommands::SaveKind::Normal));
    EXPECT_TRUE(savedFiles() == first);
    for (const auto &box : fakes.boxes.shown)
        ADD_FAILURE() << box.caption.toStdString() << ": " << box.text.toStdString();
    // The designer's form is gone before installPlayerOn() resets the shared state and switches
    // the role, as both programs here share one process and its state.
    form.reset();
    resetDesigner();

    // And the player plays it.
    installPlayerOn(cd, fakes);
    auto main = std::make_unique<TAutoRunForm>();
    ASSERT_TRUE(playerProject().LoadPlayerProjectFolder(
        *main, QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), cd));
    // Emptied after loading, so that only pages run by showing the main page are counted.
    fakes.dialogs.ran.clear();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The special pages run before the main page: splash, agreement and
    // security as modal pages.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fakes.dialogs.ran.contains(QStringLiteral("SecurityPage")); }, 5000))
        << fakes.dialogs.ran.join(',').toStdString();
    // Boxes from the designer half would show here too, as the same fakes serve both halves; the
    // loop above has already reported those by name.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_FALSE(main->objects().isEmpty());
    main->hide();
    playerProject().reset();
    main.reset();
}

} // namespace

namespace {

// "What's new" shows the shipped Info.rtf, and "Help Contents" hands the
// desktop the shipped guide, whose pictures were taken from the program.
TEST_F(WizardOnTemplates, WhatsNewShowsInfoRtfAndHelpContentsOpensTheGuide)
{
    // SetUp() copies only the Option folder, so the two files these menu items look for are added
    // here. The guide comes without its pictures, which are checked in the built folder instead.
    for (const char *name : {"Info.rtf", "help/index.html"}) {
        const QString target = QDir(folder.path()).filePath(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(QDir(built()).filePath(QString::fromLatin1(name)), target));
    }
    EXPECT_TRUE(QImageReader(QDir(built()).filePath(QStringLiteral("help/designer.png"))).size().isValid());
    EXPECT_TRUE(readAll(QDir(built()).filePath(QStringLiteral("help/index.html"))).contains("designer.png"));
    form = std::make_unique<TMainForm>();
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The action is triggered by its name, as the menu would do it. The test then goes on while
    // the window is open, so it can read the text in it.
    form->action(QStringLiteral("Whatsnew1"))->trigger();
    TInfoNewForm *info = form->dialogs().infoNew();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    const QString text = info->RichEdit1->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Welcome to Menuloom"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Object templates in four groups"))) << text.toStdString();
    // The text opens at its beginning, the heading in view.
    QTest::qWait(20);
    // Checked after the events queued by showing the window have run, since filling in text or
    // laying it out can still move the scroll bar.
    EXPECT_EQ(info->RichEdit1->verticalScrollBar()->value(), 0);
    const QString shots = QDir(QStringLiteral(MENULOOM_BUILD_DIR)).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    info->grab().save(QDir(shots).filePath(QStringLiteral("material-whats-new.png")), "PNG");
    info->hide();
    // Emptied first, so that the single recorded call must be the guide's. The fake shell only
    // records the request, and no browser opens during the test.
    fakes.shell.calls.clear();
    form->action(QStringLiteral("HelpContents1"))->trigger();
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    EXPECT_EQ(fakes.shell.calls[0].kind, QStringLiteral("open"));
    EXPECT_TRUE(QFileInfo(fakes.shell.calls[0].target).isFile()) << fakes.shell.calls[0].target.toStdString();
    EXPECT_TRUE(fakes.shell.calls[0].target.endsWith(QStringLiteral("/help/index.html")));
}

} // namespace

namespace {

// Every sample and the sample CD root open in the designer without an
// error box, with all their pages and objects.
TEST_F(WizardOnTemplates, EverySampleOpensInTheDesigner)
{
    form = std::make_unique<TMainForm>();
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Boxes raised while the form started are dropped, so that the loop reports only those of the
    // samples.
    fakes.boxes.shown.clear();
    for (const QString &root : sampleRoots()) {
        // The sample before is closed first, so each one loads into an empty designer and its
        // pages cannot be mistaken for those left over.
        form->CloseProject();
        ASSERT_TRUE(form->LoadProjectFolder(QDir(root).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))))
            << root.toStdString();
        for (const auto &box : fakes.boxes.shown)
            ADD_FAILURE() << root.toStdString() << ": " << box.text.toStdString();
        // Emptied in every round; otherwise a box of one sample would be reported again under the
        // name of the next.
        fakes.boxes.shown.clear();
        ASSERT_FALSE(appState().PageList.empty());
        EXPECT_EQ(appState().PageList.front()->TabName, QStringLiteral("MainPage"));
        for (const auto &p : appState().PageList)
            EXPECT_FALSE(qobject_cast<TEditForm *>(p->PageForm.data())->objects().isEmpty())
                << root.toStdString() << " " << p->TabName.toStdString();
    }
    form->CloseProject();
}

} // namespace

namespace {

// Every page template previews as the designer's "Preview Page" shows it,
// without an error box; the previews are saved as screenshots.
TEST_F(WizardOnTemplates, EveryPageTemplatePreviewsWithoutAnError)
{
    form = std::make_unique<TMainForm>();
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    fakes.boxes.shown.clear();
    const QString shots = QDir(QStringLiteral(MENULOOM_BUILD_DIR)).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    QString shown;
    QImage picture;
    // Runs in place of the preview's modal loop. The picture has to be taken between show() and
    // hide(), and both results are handed out through the captured variables.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        shown = name;
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog);
        picture = dialog->grab().toImage();
        dialog->hide();
        return 0;
    };
    int count = 0;
    for (const QString &group : pageGroupNames())
        for (const mt_PageBack &entry : listPageTemplates(folder.path(), group)) {
            // Cleared before each preview, so that one which never opens is not taken for the one
            // before it.
            shown.clear();
            form->dialogs().pageGroup()->PreviewPageTemplate(entry.FilePath);
            EXPECT_EQ(shown, QStringLiteral("PreviewPageTemplate")) << entry.FilePath.toStdString();
            for (const auto &box : fakes.boxes.shown)
                ADD_FAILURE() << entry.FilePath.toStdString() << ": " << box.text.toStdString();
            fakes.boxes.shown.clear();
            ASSERT_FALSE(picture.isNull());
            // The group goes into the file name because the item names, such as 001, repeat from
            // group to group.
            picture.save(QDir(shots).filePath(QStringLiteral("material-template-%1-%2.png").arg(group, entry.ItemName)),
                         "PNG");
            ++count;
        }
    EXPECT_GE(count, 21);
}

} // namespace

namespace {

// The designer's object library shows the four shipped groups, each item
// with its thumbnail.
TEST_F(WizardOnTemplates, TheObjectLibraryShowsTheShippedGroupsWithTheirThumbnails)
{
    form = std::make_unique<TMainForm>();
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QStringList tabs;
    for (int i = 0; i < form->PageControl2->count(); ++i)
        tabs << form->PageControl2->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Buttons", "Labels", "Media", "Pictures"}));
    for (int i = 0; i < form->PageControl2->count(); ++i) {
        // One ListView1 serves every tab and is filled again when the tab changes. Events are
        // processed before it is counted, so that work queued by the change is done.
        form->PageControl2->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QStringList files = ListFolderFiles(objectGroupFolder(folder.path(), tabs[i]));
        // The counts must agree before the loop runs, since files[k] is indexed by the rows of the
        // list.
        ASSERT_EQ(form->ListView1->count(), files.size()) << tabs[i].toStdString();
        for (int k = 0; k < form->ListView1->count(); ++k) {
            EXPECT_EQ(form->ListView1->item(k)->text(), files[k]);
            EXPECT_FALSE(form->ListView1->item(k)->icon().isNull()) << files[k].toStdString();
        }
    }
}

} // namespace

namespace {

// Under a real X server: the rounded splash template, previewed as the
// designer previews it, is cut to its shape on the screen, so what lies
// below shows at its corners.
TEST_F(WizardOnTemplates, OnScreenTheRoundedSplashIsCutToItsShape)
{
    // Reading back the screen and cutting a window to a shape are tested against X11 only; on
    // another platform, such as offscreen, the test is skipped and not failed.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    // A frameless blue window over the whole screen gives a known colour, 0x0000FF, to look for
    // wherever the splash is cut away.
    QWidget below;
    below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    below.setAutoFillBackground(true);
    QPalette palette = below.palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    below.setPalette(palette);
    below.setGeometry(QGuiApplication::primaryScreen()->geometry());
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    auto screenPixel = [](QPoint at) {
        // Reads the screen itself, not the widget: grabbing the dialog would give its own contents
        // and not what lies below its corners. The mask drops the alpha byte, so 0xFF0000FF
        // compares equal to 0x0000FF.
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
    };
    form = std::make_unique<TMainForm>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Hidden so that it cannot lie between the blue window and the splash and show its own colours
    // at the corner.
    form->hide();
    bool corner = false, middle = false;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        dialog->show();
        dialog->raise();
        // If the dialog never appears, both flags stay false and the expectations at the end fail.
        if (!QTest::qWaitForWindowExposed(dialog))
            return 0;
        const QRect r = dialog->geometry();
        // The point lies three pixels in from the top left: inside the window's rectangle, but
        // outside its rounded outline. Both colours are awaited for up to three seconds, because
        // the X server shows and cuts the window in its own time.
        corner = QTest::qWaitFor([&] { return screenPixel(r.topLeft() + QPoint(3, 3)) == 0x0000FF; }, 3000);
        middle = QTest::qWaitFor([&] { return screenPixel(r.center()) != 0x0000FF; }, 3000);
        const QString shots = QDir(QStringLiteral(MENULOOM_BUILD_DIR)).filePath(QStringLiteral("screenshots"));
        QDir().mkpath(shots);
        // Takes 20 pixels more on each side, so the picture also shows the blue around the splash.
        QGuiApplication::primaryScreen()
            ->grabWindow(0, r.x() - 20, r.y() - 20, r.width() + 40, r.height() + 40)
            .save(QDir(shots).filePath(QStringLiteral("material-rounded-splash-on-screen.png")));
        dialog->hide();
        return 0;
    };
    form->dialogs().pageGroup()->PreviewPageTemplate(
        pageTemplatePath(pageGroupFolder(folder.path(), QStringLiteral("Splash Screen")), QStringLiteral("004")));
    EXPECT_TRUE(corner) << "the corner shows what lies below";
    EXPECT_TRUE(middle) << "the middle shows the page";
}

} // namespace

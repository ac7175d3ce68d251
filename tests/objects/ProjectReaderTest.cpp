// Building pages from parsed project data: the page pictures by the
// readers' name rules, the fix-ups of read objects, the hand-made blocks,
// and a whole folder checked before any window is made.
#include "ProjectTestPage.h"

#include "objects/CustomHintLabel.h"
#include "objects/HandMadeBlocks.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/MyMemo.h"
#include "objects/MyRichTextBox.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectReader.h"
#include "objects/ProjectWriter.h"
#include "storage/ComponentText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes ownership: the object is deleted once its text is made, so callers must not touch the
// pointer afterwards.
QByteArray textOf(QObject *object)
{
    const QByteArray text = ComponentToText(object);
    delete object;
    return text;
}

// Gives a TMImage only for exactly that class name and a plain TImage for anything else. The 40 x
// 30 geometry differs from the 4 x 3 picture, so a test can tell which of the two sizes reached
// the page.
QObject *image(const char *cls, const char *name)
{
    TImage *i = QByteArray(cls) == "TMImage" ? new TMImage : new TImage;
    i->setObjectName(QLatin1String(name));
    i->Picture().setStored(pngPicture(4, 3, qRgb(9, 8, 7)));
    i->setGeometry(5, 6, 40, 30);
    i->SetStretch(true);
    return i;
}

// The caller owns the label until it passes it to textOf or to a page. Without a commentName the
// label keeps an empty one.
QObject *label(const char *name, const QString &caption, const QString &commentName = QString())
{
    auto *l = new TMLabel;
    l->setObjectName(QLatin1String(name));
    l->SetCaption(caption);
    l->common.CommentName = commentName;
    return l;
}

// Uses EXPECT because GoogleTest's ASSERT macros need a function returning void; after a failed
// parse the caller still gets whatever is in the vector.
std::vector<ObjectBlock> blocksOf(const QList<QByteArray> &texts)
{
    std::vector<ObjectBlock> blocks;
    ProjectError error;
    EXPECT_TRUE(parseObjectFile(objectFileText(texts), QStringLiteral("MainPage"), &blocks, &error))
        << error.message().toStdString();
    return blocks;
}

// Reads the texts onto `page` with `policy`.
void readOnto(TestPage &page, const QList<QByteArray> &texts, const ReaderPolicy &policy, A_CForm *record = nullptr)
{
    // Two steps, as in the readers: prepareObjects turns the blocks into objects without being
    // given a page, and only then does placeObjects put them on one. A fatal failure here returns
    // from this helper alone, and the calling test runs on.
    PreparedObjects prepared;
    ProjectError error;
    ASSERT_TRUE(prepareObjects(blocksOf(texts), QStringLiteral("MainPage"), &prepared, &error))
        << error.message().toStdString();
    placeObjects(page, prepared, policy, record);
    // Placing has to empty the prepared list, as the objects now belong to the page.
    EXPECT_TRUE(prepared.items.empty());
}

// Keeps the order of page.objects(), so comparing the result checks the objects' order as well as
// their names.
QStringList objectNames(const TestPage &page)
{
    QStringList names;
    for (const QWidget *w : page.objects())
        names << w->objectName();
    return names;
}

// The windows a reader makes, one per page, kept by the test.
struct TestWindows {
    // Held by pointer so that a window stays at its address while the vector grows; loaded pages
    // refer to these windows by raw pointer.
    std::vector<std::unique_ptr<TestPage>> made;
    // The returned function captures this, so the TestWindows object must stay in place and
    // outlive its use.
    PageMaker maker()
    {
        return [this](A_CForm &) -> PageSurface * {
            made.push_back(std::make_unique<TestPage>());
            return made.back().get();
        };
    }
};

class ProjectReaderTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the classes are registered before a test reads text
    // that names them.
    void SetUp() override { registerObjectClasses(); }
};

TEST_F(ProjectReaderTest, PagePicturesAreRecognisedByTheReadersNameRules)
{
    // One stored object with the outcome under both policies: which page picture takes it, and
    // which ordinary objects end up on the page. Two empty lists for one policy mean that the
    // object is dropped.
    struct Case {
        QByteArray text;
        std::vector<SpecialPicture> designerTakes;
        QStringList designerObjects;
        std::vector<SpecialPicture> playerTakes;
        QStringList playerObjects;
    };
    using S = SpecialPicture;
    // The designer's rows match BackImage and PageIconImage in another letter case, while the
    // player makes ordinary objects of "backimage" and "PAGEICONIMAGE" yet still takes
    // "shapeIMAGE". ShapeImageBmp is a page picture for the player only; the designer neither
    // takes nor places it.
    const Case cases[] = {
        {textOf(image("TImage", "BackImage")), {S::BackImage}, {}, {S::BackImage}, {}},
        {textOf(image("TImage", "backimage")), {S::BackImage}, {}, {}, {"backimage"}},
        {textOf(image("TImage", "PAGEICONIMAGE")), {S::PageIconImage}, {}, {}, {"PAGEICONIMAGE"}},
        {textOf(image("TImage", "shapeIMAGE")), {S::ShapeImage}, {}, {S::ShapeImage}, {}},
        {textOf(image("TImage", "ShapeImageBmp")), {}, {}, {S::ShapeImageBmp}, {}},
        // Another class under a picture's name is an ordinary object.
        {textOf(image("TMImage", "BackImage")), {}, {"BackImage"}, {}, {"BackImage"}},
        {textOf(label("BackImage", QStringLiteral("x"))), {}, {"BackImage"}, {}, {"BackImage"}},
    };
    for (const Case &c : cases) {
        // Each policy gets a fresh page, because taken and the object list belong to the page and
        // would otherwise mix both results.
        TestPage designer(true);
        readOnto(designer, {c.text}, ReaderPolicy::designerFolder());
        EXPECT_EQ(designer.taken, c.designerTakes) << c.text.left(40).toStdString();
        EXPECT_EQ(objectNames(designer), c.designerObjects);
        TestPage player(true);
        readOnto(player, {c.text}, ReaderPolicy::playerFolder());
        EXPECT_EQ(player.taken, c.playerTakes) << c.text.left(40).toStdString();
        EXPECT_EQ(objectNames(player), c.playerObjects);
    }

    // The page's own picture takes the stored picture, switches and size.
    TestPage page(true);
    readOnto(page, {textOf(image("TImage", "BackImage"))}, ReaderPolicy::designerFolder());
    const TImage *back = page.pictures[S::BackImage];
    EXPECT_EQ(back->Picture().stored(), pngPicture(4, 3, qRgb(9, 8, 7)));
    EXPECT_TRUE(back->Stretch());
    // 40 x 30 is the stored object's geometry from image(), not the 4 x 3 of its picture.
    EXPECT_EQ(back->size(), QSize(40, 30));
    EXPECT_EQ(back->objectName(), QStringLiteral("BackImage"));
}

TEST_F(ProjectReaderTest, ReadObjectsGetTheirFixUpsAndTheDesignerItsNameLists)
{
    // The cast holds only because image() was asked for "TMImage". The pointer is dead once
    // textOf(gif) below has run.
    auto *gif = static_cast<TMImage *>(image("TMImage", "Image1"));
    gif->SetPlayGif(true);
    gif->common.CommentName = QStringLiteral("Picture");
    const QList<QByteArray> texts = {
        // What the writer stores for an empty caption.
        QByteArray("object Label1: TMLabel\r\n  Caption = ' '\r\n  CommentName = 'First'\r\nend\r\n"),
        textOf(label("Label2", QStringLiteral("Hello"), QStringLiteral("Second"))),
        textOf(gif),
    };

    TestPage designer;
    A_CForm record;
    readOnto(designer, texts, ReaderPolicy::designerFolder(), &record);
    // Fatal on a mismatch, because the lines below index the list and cast by position.
    ASSERT_EQ(objectNames(designer), (QStringList{"Label1", "Label2", "Image1"}));
    const auto *first = static_cast<TMLabel *>(designer.objects()[0]);
    const auto *second = static_cast<TMLabel *>(designer.objects()[1]);
    // The stored single space comes back as an empty caption, and CaptionBack is empty too, so the
    // copy does not keep the space.
    EXPECT_EQ(first->Caption(), QString());
    EXPECT_EQ(first->common.CaptionBack, QString());
    EXPECT_EQ(second->Caption(), QStringLiteral("Hello"));
    EXPECT_EQ(second->common.CaptionBack, QStringLiteral("Hello"));
    // The designer switches the animation off although the text stores it as on; the player's half
    // below expects it to stay on.
    EXPECT_FALSE(static_cast<TMImage *>(designer.objects()[2])->PlayGif());
    // Comment names are gathered in object order, labels in one list and images in the other.
    EXPECT_EQ(record.TextObjectNames, (QStringList{"First", "Second"}));
    EXPECT_EQ(record.ImageObjectNames, QStringList{QStringLiteral("Picture")});
    for (QWidget *w : designer.objects())
        EXPECT_EQ(w->parentWidget(), &designer);

    TestPage player;
    // The player is given a record too, so the empty list at the end shows that its policy leaves
    // the names out, not that there was nowhere to put them.
    A_CForm playerRecord;
    readOnto(player, texts, ReaderPolicy::playerFolder(), &playerRecord);
    EXPECT_TRUE(static_cast<TMImage *>(player.objects()[2])->PlayGif()) << "the player keeps it as stored";
    // Unlike the animation and the name lists, the blank caption is cleared under both policies.
    EXPECT_EQ(static_cast<TMLabel *>(player.objects()[0])->Caption(), QString());
    EXPECT_TRUE(playerRecord.TextObjectNames.isEmpty());
}

TEST_F(ProjectReaderTest, MemosAndRichTextsAreShownWithTheirBlankLinesCleared)
{
    auto *memo = new TMMemo;
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->common.CommentName = QStringLiteral("Notes");
    memo->SetLines({QStringLiteral("a"), QStringLiteral("b")});
    const QList<QByteArray> texts = {
        textOf(memo),
        // What the writer stores for empty lines.
        QByteArray("object Memo2: TMMemo\r\n  Lines.Strings = (\r\n    ' ')\r\nend\r\n"),
        QByteArray("object Rich1: TMRichTextBox\r\n  Lines.Strings = (\r\n    ' '\r\n    '')\r\nend\r\n"),
    };
    TestPage page;
    A_CForm record;
    readOnto(page, texts, ReaderPolicy::designerFolder(), &record);
    ASSERT_EQ(objectNames(page), (QStringList{"Memo1", "Memo2", "Rich1"}));
    const auto *full = static_cast<TMMemo *>(page.objects()[0]);
    const auto *blank = static_cast<TMMemo *>(page.objects()[1]);
    const auto *rich = static_cast<TMRichTextBox *>(page.objects()[2]);
    // TextBack is the joined text with CR LF after every line, the last included: "a" and "b" give
    // "a\r\nb\r\n".
    EXPECT_EQ(full->common.TextBack, full->LinesText());
    EXPECT_EQ(full->common.TextBack, QStringLiteral("a\r\nb\r\n"));
    EXPECT_TRUE(blank->Lines().isEmpty());
    EXPECT_EQ(blank->common.TextBack, QString());
    // Two stored lines, one a space and one empty, also count as blank and leave no lines at all.
    EXPECT_TRUE(rich->Lines().isEmpty());
    // The page itself is not shown, so isVisible() would be false for its children; isVisibleTo
    // asks whether they would appear along with the page.
    for (QWidget *w : page.objects())
        EXPECT_TRUE(w->isVisibleTo(&page)) << w->objectName().toStdString();
    // Memo2 has no comment name yet still adds an empty entry, while Rich1 adds none. Three
    // objects give two entries, so positions in this list do not match positions on the page.
    EXPECT_EQ(record.TextObjectNames, (QStringList{"Notes", QString()}));
}

TEST_F(ProjectReaderTest, ObjectsThatDoNotReadAreOneErrorAndNothingIsLeft)
{
    // The good block comes first, so an object has already been read when the second block fails;
    // the empty items at the end show that it is not handed out.
    const QByteArray good = textOf(label("Label1", QStringLiteral("ok")));
    const std::vector<ObjectBlock> blocks = blocksOf({
        good,
        QByteArray("object Label2: TMLabel\r\n  Left = 1\r\n  NoSuchProperty = 2\r\nend\r\n"),
    });
    PreparedObjects prepared;
    ProjectError error;
    EXPECT_FALSE(prepareObjects(blocks, QStringLiteral("Sub1"), &prepared, &error));
    // The error carries the page name passed to prepareObjects, not the "MainPage" that blocksOf
    // used for parsing.
    EXPECT_EQ(error.file, QStringLiteral("Sub1"));
    // The first block, its empty line, then the bad line third in its block.
    EXPECT_EQ(error.line, splitLines(good).size() + 1 + 3) << "the line within the page file";
    EXPECT_TRUE(error.reason.contains(QStringLiteral("NoSuchProperty"))) << error.reason.toStdString();
    EXPECT_TRUE(prepared.items.empty());
}

// Records what the hand-made block functions were asked.
struct HookLog {
    // Static because the hook lambdas below capture nothing and have no other place to leave what
    // they were given. The lists outlast a test, so HandMadeHooks clears them first.
    static inline QList<QList<QByteArray>> reads;
    static inline QList<bool> live;
};

// Saves the registered hooks of both block classes and puts them back in the destructor, which
// also runs when an ASSERT leaves the test early. Create it before setting any hook, or the test's
// own hooks are saved as the old ones.
class HandMadeHooks {
public:
    HandMadeHooks()
    {
        for (const char *name : {"TMPFlash", "TMPHtml"}) {
            const HandMadeBlockHooks *h = handMadeBlockHooks(name);
            // A class without hooks is saved as an empty set, so restoring registers an empty set
            // instead of removing the entry.
            saved[name] = h ? *h : HandMadeBlockHooks{};
        }
        HookLog::reads.clear();
        HookLog::live.clear();
    }
    ~HandMadeHooks()
    {
        for (const auto &[name, hooks] : saved)
            setHandMadeBlockHooks(name, hooks);
    }
    std::map<QByteArray, HandMadeBlockHooks> saved;
};

TEST_F(ProjectReaderTest, FlashAndBrowserBlocksGoThroughTheirFunctions)
{
    // Has to stay alive for the whole test, as its destructor undoes the two registrations below.
    HandMadeHooks restore;
    HandMadeBlockHooks flash;
    flash.check = [](const QList<QByteArray> &lines, int *line, QString *reason) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains("Width = x")) {
                *line = i + 1;
                *reason = QStringLiteral("'x' is not a valid integer value");
                return false;
            }
        return true;
    };
    // Logs its input and makes the widget as a child of the given page. The last argument is
    // ignored.
    flash.read = [](const QList<QByteArray> &lines, QWidget *page, bool live, bool) -> QWidget * {
        HookLog::reads << lines;
        HookLog::live << live;
        auto *w = new QWidget(page);
        w->setObjectName(QStringLiteral("Flash1"));
        return w;
    };
    setHandMadeBlockHooks("TMPFlash", flash);
    // An empty set of functions stands for a class that has none, which makes the reader pass over
    // the Html1 block.
    setHandMadeBlockHooks("TMPHtml", HandMadeBlockHooks{});

    const QList<QByteArray> texts = {
        "object Flash1 : TMPFlash\r\n  Name = Flash1\r\nend\r\n",
        "object Html1 : TMPHtml\r\n  Name = Html1\r\nend\r\n",   // no functions: skipped
        "object Live1: TMHtml\r\n  Files = 'x'\r\nend\r\n",       // never read
    };
    // The designer reads before the player, and the log is compared in that order: live is false
    // first, then true.
    TestPage designer;
    readOnto(designer, texts, ReaderPolicy::designerFolder());
    TestPage player;
    readOnto(player, texts, ReaderPolicy::playerFolder());
    EXPECT_EQ(objectNames(designer), QStringList{QStringLiteral("Flash1")});
    EXPECT_EQ(objectNames(player), QStringList{QStringLiteral("Flash1")});
    // Two pages with three blocks each give two calls, as only the flash block reaches a read
    // function. The check is fatal because reads[0] follows.
    ASSERT_EQ(HookLog::reads.size(), 2);
    // The function gets the whole block, from the object line to "end", with the indentation kept
    // and the line ends removed.
    EXPECT_EQ(HookLog::reads[0], (QList<QByteArray>{"object Flash1 : TMPFlash", "  Name = Flash1", "end"}));
    EXPECT_EQ(HookLog::live, (QList<bool>{false, true}));
    EXPECT_TRUE(designer.objects()[0]->isVisibleTo(&designer));

    PreparedObjects prepared;
    ProjectError error;
    const QByteArray bad = "object Flash2 : TMPFlash\r\n  Name = Flash2\r\n  Width = x\r\nend\r\n";
    EXPECT_FALSE(prepareObjects(blocksOf({texts[0], bad}), QStringLiteral("MainPage"), &prepared, &error));
    EXPECT_EQ(error.message(), QStringLiteral("MainPage, line 7: 'x' is not a valid integer value"));
}

TEST_F(ProjectReaderTest, TheHeaderIsReadWhenItIsAHintLabel)
{
    ProjectHeader written;
    written.Caption = QStringLiteral("My Disc");
    written.Enabled = false;
    written.HintPauseTime = 55;
    ParsedProject parsed;
    ProjectError error;
    // A round trip: the header goes to text, into a project file without pages, through the parser
    // and back into a ProjectHeader.
    ASSERT_TRUE(parseProjectText(projectFileText(projectHeaderText(written), {}), ReaderPolicy::designerFolder(),
                                 &parsed, &error));
    ProjectHeader read;
    // Starts out false, so the true expected below must come from the call.
    bool found = false;
    ASSERT_TRUE(readProjectHeader(parsed, &read, &found, &error));
    EXPECT_TRUE(found);
    EXPECT_EQ(read.Caption, QStringLiteral("My Disc"));
    EXPECT_FALSE(read.Enabled);
    EXPECT_EQ(read.HintPauseTime, 55);

    // A plain label as the header leaves the header alone; one that does
    // not read is an error on its line.
    ProjectHeader untouched;
    untouched.Caption = QStringLiteral("kept");
    ASSERT_TRUE(parseProjectText(projectFileText("object H: TLabel\r\n  Caption = 'x'\r\nend\r\n", {}),
                                 ReaderPolicy::designerFolder(), &parsed, &error));
    // Success and found are separate answers: a header of another kind gives true with found set
    // to false, and the caller's header keeps its values.
    ASSERT_TRUE(readProjectHeader(parsed, &untouched, &found, &error));
    EXPECT_FALSE(found);
    EXPECT_EQ(untouched.Caption, QStringLiteral("kept"));
    ASSERT_TRUE(parseProjectText(projectFileText("object H: TLabel\r\n  HintPauseTime = 5\r\nend\r\n", {}),
                                 ReaderPolicy::designerFolder(), &parsed, &error));
    EXPECT_FALSE(readProjectHeader(parsed, &untouched, &found, &error));
    EXPECT_EQ(error.file, QStringLiteral("autorun.bin"));
    EXPECT_EQ(error.line, 3);
}

TEST_F(ProjectReaderTest, AFolderIsCheckedWholeBeforeAnyWindowIsMade)
{
    QTemporaryDir tmp;
    TestProject project;
    // label() returns a QObject, and the cast to QWidget is valid because it always makes a
    // TMLabel.
    project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"))
        .addObject(static_cast<QWidget *>(label("Label1", QStringLiteral("a"))));
    project.addPage(QStringLiteral("Sub"), QStringLiteral("Sub1"))
        .addObject(static_cast<QWidget *>(label("Label2", QStringLiteral("b"))));
    QString why;
    ASSERT_TRUE(SaveProjectFolder(tmp.path(), project.pages, ProjectHeader(), &why)) << why.toStdString();
    const QString folder = QDir(tmp.path()).filePath(QStringLiteral("AutoRunSrc"));

    // Spoil the second page's object file only.
    QFile sub(QDir(folder).filePath(QStringLiteral("Sub1")));
    ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
    // Page files are stored compressed, so the bad text is compressed too; the failure then comes
    // from the unknown property and not from unpacking.
    sub.write(deflateStream("object Label2: TMLabel\r\n  Caption = 'b'\r\n  Bogus = 1\r\nend\r\n"));
    // Closing flushes the data to disk before the loader opens the file by itself.
    sub.close();

    int made = 0;
    std::vector<std::unique_ptr<TestPage>> windows;
    const PageMaker maker = [&](A_CForm &) -> PageSurface * {
        ++made;
        windows.push_back(std::make_unique<TestPage>());
        return windows.back().get();
    };
    LoadedProject loaded;
    ProjectError error;
    EXPECT_FALSE(loadProjectFolder(folder, ReaderPolicy::designerFolder(), maker, &loaded, &error));
    EXPECT_EQ(error.message(), QStringLiteral("Sub1, line 3: Property Bogus does not exist"));
    // The first page is sound, so a loader that made windows page by page would have counted 1
    // here.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(loaded.pages.empty());
}

// The packed form of a saved folder: the lines of "autorun.bin" and one
// packed file per other file, as a single executable holds them.
void packFolder(const QString &folder, QList<QByteArray> *lines, std::vector<mt_Exe> *packed)
{
    // Each file is unpacked into lines, and the entry keeps the compressed bytes next to them.
    // "autorun.bin" goes to lines alone and gets no packed entry.
    for (const auto &[name, bytes] : folderFiles(folder)) {
        const QList<QByteArray> text = splitLines(inflated(bytes));
        if (name == QLatin1String("autorun.bin"))
            *lines = text;
        else
            packed->push_back(mt_Exe{text, bytes, name});
    }
}

// A saved project of two pages with a label each, packed.
void packTwoPages(const QString &root, QList<QByteArray> *lines, std::vector<mt_Exe> *packed)
{
    // Label1 goes onto MainPage and Label2 onto Sub1; the tests rely on these names. Results come
    // back through pointers because the ASSERT macros need a void function.
    TestProject project;
    project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"))
        .addObject(static_cast<QWidget *>(label("Label1", QStringLiteral("a"), QStringLiteral("Text1"))));
    project.addPage(QStringLiteral("Sub"), QStringLiteral("Sub1"))
        .addObject(static_cast<QWidget *>(label("Label2", QStringLiteral("b"))));
    QString why;
    ASSERT_TRUE(SaveProjectFolder(root, project.pages, ProjectHeader(), &why)) << why.toStdString();
    packFolder(QDir(root).filePath(QStringLiteral("AutoRunSrc")), lines, packed);
    ASSERT_FALSE(lines->isEmpty());
}

TEST_F(ProjectReaderTest, APackedProjectIsReadOntoPagesAsTheFolderIs)
{
    QTemporaryDir tmp;
    QList<QByteArray> lines;
    std::vector<mt_Exe> packed;
    packTwoPages(tmp.path(), &lines, &packed);
    // A fatal failure inside packTwoPages ends only that function, so the test has to stop by
    // itself.
    if (HasFatalFailure())
        return;
    // A file that is no page's object file stays with the project; of two
    // files of a page's name the last is its object file.
    packed.push_back(mt_Exe{{"x"}, QByteArray("x"), QStringLiteral("sound.wav")});
    // Put at the front, this entry comes before the real Sub1, which makes the real one the last
    // of that name.
    packed.insert(packed.begin(), mt_Exe{{"object Stale: TMLabel", "end"}, {}, QStringLiteral("Sub1")});

    TestWindows windows;
    const PageMaker maker = windows.maker();
    LoadedProject loaded;
    ProjectError error;
    ASSERT_TRUE(loadPackedProject(lines, packed, ReaderPolicy::designerExecutable(), maker, &loaded, &error))
        << error.message().toStdString();
    ASSERT_EQ(loaded.pages.size(), size_t(2));
    ASSERT_EQ(windows.made.size(), size_t(2));
    EXPECT_EQ(loaded.pages[0]->TabName, QStringLiteral("MainPage"));
    // The loaded page refers to the very window the maker returned, not to another one.
    EXPECT_EQ(loaded.pages[0]->PageForm, windows.made[0].get());
    EXPECT_EQ(objectNames(*windows.made[0]), QStringList{QStringLiteral("Label1")});
    // Label2 rather than Stale shows that the later Sub1 entry was read.
    EXPECT_EQ(objectNames(*windows.made[1]), QStringList{QStringLiteral("Label2")});
    QStringList left;
    for (const mt_Exe &f : loaded.packedFiles)
        left << f.FileName;
    // The entries used for the two pages are gone. The stale Sub1 stays, in its old place ahead of
    // sound.wav.
    EXPECT_EQ(left, (QStringList{QStringLiteral("Sub1"), QStringLiteral("sound.wav")}));
}

TEST_F(ProjectReaderTest, APackedProjectIsCheckedWholeBeforeAnyWindowIsMade)
{
    QTemporaryDir tmp;
    QList<QByteArray> lines;
    std::vector<mt_Exe> packed;
    packTwoPages(tmp.path(), &lines, &packed);
    if (HasFatalFailure())
        return;
    // Only the lines are replaced while the compressed bytes still hold the good text, so the
    // expected error shows that the reader works from Lines.
    for (mt_Exe &f : packed)
        if (f.FileName == QLatin1String("Sub1"))
            f.Lines = {"object Label2: TMLabel", "  Caption = 'b'", "  Bogus = 1", "end"};

    TestWindows windows;
    const PageMaker maker = windows.maker();
    LoadedProject loaded;
    ProjectError error;
    EXPECT_FALSE(loadPackedProject(lines, packed, ReaderPolicy::designerExecutable(), maker, &loaded, &error));
    // The same message as for a folder, with the line counted within the page's own text.
    EXPECT_EQ(error.message(), QStringLiteral("Sub1, line 3: Property Bogus does not exist"));
    EXPECT_TRUE(windows.made.empty());
    EXPECT_TRUE(loaded.pages.empty());

    // An executable that holds no packed project is not found, and no error.
    QFile plain(QDir(tmp.path()).filePath(QStringLiteral("plain.exe")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("MZ no trailer here");
    plain.close();
    // Starts out true, so the false expected below must be set by the call.
    bool found = true;
    // The failed load above left its reason here; without the reset the check for an empty reason
    // would mean nothing.
    error = ProjectError();
    EXPECT_FALSE(loadProjectExecutable(plain.fileName(), ReaderPolicy::designerExecutable(), maker, &loaded, &found,
                                       &error));
    // A false result alone does not mean a broken project: with found false and an empty reason,
    // the file simply holds none.
    EXPECT_FALSE(found);
    EXPECT_TRUE(error.reason.isEmpty());
    EXPECT_TRUE(windows.made.empty());
}

} // namespace

// Saving the project folder: the bytes of the files, the stored-text rules
// applied to the written text only, and the refusals that keep the old
// project safe.
#include "../storage/FailingWriter.h"
#include "ProjectTestPage.h"

#include "objects/HandMadeBlocks.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectWriter.h"
#include "storage/ComponentText.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fills a record with a fixed set of values, so that the saved header text can be compared with a
// stored fixture. A changed value here changes autorun.bin and breaks that comparison.
void blankMainPage(A_CForm &r)
{
    r.BackImageStyle = QStringLiteral("Normal");
    r.BorderStyle = QStringLiteral("Single");
    r.GradualColor = Colors::clBlue;
    r.GradualStyle = QStringLiteral("TopBottom");
    r.StartAction = QStringLiteral("None");
    r.Closeb = QStringLiteral("False");
    r.Selected = true;
    r.Shadow = true;
    r.ShadowXoff = 10;
    r.ShadowYoff = 10;
    r.ShadowAlpha = 40;
    r.FadeIn = r.FadeOut = true;
    r.FadeInDelay = r.FadeInStep = r.FadeOutDelay = r.FadeOutStep = 10;
    r.PageShape = QStringLiteral("Normal");
}


// Each test saves into a new folder "cd" inside a temporary one. The extra level lets a test check
// that nothing was written beside the CD root, and that the root itself holds nothing but
// AutoRunSrc.
class ProjectWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        ASSERT_TRUE(tmp.isValid());
        cdRoot = QDir(tmp.path()).filePath(QStringLiteral("cd"));
        ASSERT_TRUE(QDir().mkdir(cdRoot));
        header.Caption = QStringLiteral("autorun");
    }
    QString source() const { return QDir(cdRoot).filePath(QStringLiteral("AutoRunSrc")); }
    // Adds the page whose saved form the fixture describes. It has no picture children, so without
    // added objects its object file is empty.
    TestPage &mainPage()
    {
        TestPage &page = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"));
        blankMainPage(*project.pages.back());
        page.caption = QStringLiteral("AutoRun");
        page.keyWidth = 560;
        page.keyHeight = 400;
        page.color = Colors::clWhite;
        return page;
    }
    // The reason is collected in any case and copied only when asked for. A writer can be passed
    // in to make a chosen write fail; null leaves the choice to SaveProjectFolder.
    bool save(QString *error = nullptr, FolderFileWriter *writer = nullptr)
    {
        QString why;
        const bool ok = SaveProjectFolder(cdRoot, project.pages, header, &why, writer);
        if (error)
            *error = why;
        return ok;
    }
    // The text a page's objects are stored as.
    QByteArray pageText(const TestPage &page)
    {
        QByteArray text;
        QString error;
        EXPECT_TRUE(pageObjectFileText(page, &text, &error)) << error.toStdString();
        return text;
    }

    QTemporaryDir tmp;
    QString cdRoot;
    TestProject project;
    ProjectHeader header;
};

TEST_F(ProjectWriterTest, OnePageWithoutObjectsGivesTheExpectedFiles)
{
    mainPage();
    QString error;
    ASSERT_TRUE(save(&error)) << error.toStdString();
    const auto files = folderFiles(source());
    // autorun.bin and the file of the single page.
    ASSERT_EQ(files.size(), 2u);
    const QByteArray expected = readFileBytes(QStringLiteral(MENULOOM_FIXTURES "/project/one-page-autorun.txt"));
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray bin = files.at(QStringLiteral("autorun.bin"));
    EXPECT_EQ(bin.left(2), QByteArray::fromHex("7801")) << "one zlib stream at level 1";
    EXPECT_EQ(inflated(bin).toStdString(), expected.toStdString());
    // A page without objects still gets its file: a complete zlib stream that inflates to nothing.
    EXPECT_EQ(files.at(QStringLiteral("MainPage")), QByteArray::fromHex("7801030000000001"));
}

TEST_F(ProjectWriterTest, EmptyCaptionsAndLinesAreStoredAsOneBlankWithoutTouchingTheObject)
{
    struct Case {
        const char *tag;
        const char *property;
    };
    const Case cases[] = {
        {"TMLabel", "Caption"},     {"TMButton", "Caption"},      {"TMCheckBox", "Caption"},
        {"TMRadioButton", "Caption"}, {"TMEdit", "Text"},          {"TMMemo", "Lines.Strings"},
        {"TMRichTextBox", "Lines.Strings"},
    };
    // Makes an object of the class and sets the property through the same table the storage uses.
    // It returns null for an unknown class, which the caller has to check; the EXPECT only reports
    // it, as ASSERT cannot be used in a lambda that returns a value.
    auto make = [](const char *tag, const char *property, const QString &value) {
        const ClassInfo *info = findClass(tag);
        EXPECT_TRUE(info && info->create) << tag;
        std::unique_ptr<QObject> object(info && info->create ? info->create() : nullptr);
        if (object) {
            object->setObjectName(QStringLiteral("Object1"));
            EXPECT_TRUE(writePropertyText(object.get(), property, value)) << tag;
        }
        return object;
    };
    for (const Case &c : cases) {
        // What the object writes with a value of one blank: the reference
        // for where the added line belongs.
        const auto reference = make(c.tag, c.property, QStringLiteral(" "));
        ASSERT_TRUE(reference);
        const QByteArray expected = ComponentToText(reference.get());
        // Nothing, blanks only, and a mix of tab, blank and line break all count as empty. Each
        // must be stored exactly like the reference object that holds one blank.
        for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\t \r\n ")}) {
            const auto object = make(c.tag, c.property, blank);
            QByteArray text;
            QString error;
            ASSERT_TRUE(storedObjectText(object.get(), &text, &error)) << error.toStdString();
            EXPECT_EQ(text.toStdString(), expected.toStdString()) << c.tag;
            QString kept;
            ASSERT_TRUE(readPropertyText(object.get(), c.property, &kept));
            QString wanted;
            // The expected value is read from a second object given the same text, not taken from
            // the text itself, because a property such as Lines.Strings may give it back in
            // another form than it was set.
            readPropertyText(make(c.tag, c.property, blank).get(), c.property, &wanted);
            EXPECT_EQ(kept, wanted) << "the live object keeps its value: " << c.tag;
        }
        // A value with text in it is stored as the object writes it.
        const auto filled = make(c.tag, c.property, QStringLiteral(" Hello "));
        QByteArray text;
        QString error;
        ASSERT_TRUE(storedObjectText(filled.get(), &text, &error));
        EXPECT_EQ(text, ComponentToText(filled.get())) << c.tag;
    }
}

TEST_F(ProjectWriterTest, PagePicturesComeFirstAndShapeImageBmpIsNeverStored)
{
    TestPage &page = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), true);
    // All four pictures are filled, so ShapeImageBmp is missing from the text because of the rule
    // and not because it was empty.
    for (auto &[which, image] : page.pictures)
        image->Picture().setStored(pngPicture(3, 2, qRgb(1, 2, 3)));
    // The stored name comes from the picture's role, not from its object name. The text must say
    // BackImage, and the object must still have its own name afterwards.
    page.pictures[SpecialPicture::BackImage]->setObjectName(QStringLiteral("SomethingElse"));
    auto *label = new TMLabel;
    label->setObjectName(QStringLiteral("Label1"));
    label->SetCaption(QStringLiteral("x"));
    page.addObject(label);

    const QByteArray text = pageText(page);
    EXPECT_EQ(text.indexOf("ShapeImageBmp"), -1);
    const qsizetype back = text.indexOf("object BackImage: TImage\r\n");
    const qsizetype icon = text.indexOf("object PageIconImage: TImage\r\n");
    const qsizetype shape = text.indexOf("object ShapeImage: TImage\r\n");
    const qsizetype object = text.indexOf("object Label1: TMLabel\r\n");
    // The first picture starts the text at 0. A missing one would have index -1 and fail the
    // comparison with the one before it, so the chain proves presence as well as order.
    EXPECT_EQ(back, 0) << text.constData();
    EXPECT_LT(back, icon);
    EXPECT_LT(icon, shape);
    EXPECT_LT(shape, object);
    EXPECT_EQ(page.pictures[SpecialPicture::BackImage]->objectName(), QStringLiteral("SomethingElse"));
}

TEST_F(ProjectWriterTest, AFailedSaveLeavesThePreviousProjectByteForByte)
{
    TestPage &main = mainPage();
    auto *label = new TMLabel;
    label->setObjectName(QStringLiteral("Label1"));
    label->SetCaption(QStringLiteral("first"));
    main.addObject(label);
    project.addPage(QStringLiteral("Sub"), QStringLiteral("Sub1"));
    project.addPage(QStringLiteral("Exit"), QStringLiteral("ExitPage"));
    ASSERT_TRUE(save());
    const auto before = folderFiles(source());
    // autorun.bin and three pages.
    ASSERT_EQ(before.size(), 4u);

    label->SetCaption(QStringLiteral("second"));
    // autorun.bin and the first page's file are written, then the next fails.
    FailingWriter writer(3);
    QString error;
    // The third write fails, when two new files already exist. The old folder must be unchanged,
    // and the root must hold no other entry, so the unfinished files have to be gone too.
    EXPECT_FALSE(save(&error, &writer));
    EXPECT_EQ(error, QStringLiteral("injected failure"));
    EXPECT_EQ(folderFiles(source()), before);
    EXPECT_EQ(QDir(cdRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("AutoRunSrc")});

    // The failure must leave the project in memory usable: the next save succeeds and stores the
    // new caption.
    ASSERT_TRUE(save());
    EXPECT_NE(folderFiles(source()).at(QStringLiteral("MainPage")), before.at(QStringLiteral("MainPage")));
}

TEST_F(ProjectWriterTest, RefusedProjectsWriteNothing)
{
    struct Case {
        const char *tabName;
        const char *otherTab;
        const char *reasonPart;
    };
    // The last case differs in letter case only. Such names count as the same, since they would
    // share one file where the file system ignores case.
    const Case cases[] = {
        {"../x", nullptr, "cannot name its file"},
        {"", nullptr, "cannot name its file"},
        {"a\\b", nullptr, "cannot name its file"},
        {"autorun.bin", nullptr, "cannot name its file"},
        // Names that would not read back from their key line as written, so
        // the page would lose its object file: blanks at an end are trimmed,
        // a line break becomes a blank, a character without a code-page
        // byte becomes "?".
        {" Sub1", nullptr, "cannot name its file"},
        {"Sub1\t", nullptr, "cannot name its file"},
        {"Sub\n1", nullptr, "cannot name its file"},
        {"Sub\u0101", nullptr, "cannot name its file"},
        {"Sub1", "SUB1", "Two pages have the tab name"},
    };
    for (const Case &c : cases) {
        TestProject refused;
        refused.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"));
        // The tab name is decoded as UTF-8 because one case holds a character outside Latin-1.
        refused.addPage(QStringLiteral("Odd"), QString::fromUtf8(c.tabName));
        if (c.otherTab)
            refused.addPage(QStringLiteral("Other"), QString::fromLatin1(c.otherTab));
        QString error;
        EXPECT_FALSE(SaveProjectFolder(cdRoot, refused.pages, header, &error)) << c.tabName;
        EXPECT_TRUE(error.contains(QLatin1String(c.reasonPart))) << error.toStdString();
        // The main page is valid in each case, so an empty root shows that the names are checked
        // before anything is written.
        EXPECT_TRUE(QDir(cdRoot).isEmpty()) << c.tabName;
    }
    // Seen from AutoRunSrc, "../x" would lie in the root, which the loop has found empty. This
    // looks one level higher, where it would lie seen from the root.
    EXPECT_FALSE(QFile::exists(QDir(cdRoot).filePath(QStringLiteral("../x"))));

    // A page whose window is gone cannot be saved either.
    TestProject orphan;
    orphan.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"));
    orphan.windows.clear();
    QString error;
    EXPECT_FALSE(SaveProjectFolder(cdRoot, orphan.pages, header, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("has no window"))) << error.toStdString();
}

TEST_F(ProjectWriterTest, AMissingCdRootIsRefusedInsteadOfWritingElsewhere)
{
    mainPage();
    // An empty path, a blank one and a folder that does not exist. The missing folder must not be
    // created.
    for (const QString &root : {QString(), QStringLiteral("  "), QDir(cdRoot).filePath(QStringLiteral("gone"))}) {
        QString error;
        EXPECT_FALSE(SaveProjectFolder(root, project.pages, header, &error)) << root.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("CD-ROM base folder"))) << error.toStdString();
    }
    EXPECT_TRUE(QDir(cdRoot).isEmpty());

    // The open project's save takes its CD root from the settings.
    resetAppState();
    QString error;
    // After the reset there is no CD root to use, so the same call that succeeds below has to fail
    // here.
    EXPECT_FALSE(SaveProjectFolder(&error));
    appState().DesignerSettings.DefaultPath = cdRoot;
    // Only the records move to the global state; their windows stay with the fixture. The reset at
    // the end drops the records while the windows still exist and keeps the state from reaching
    // other tests.
    appState().PageList = std::move(project.pages);
    appState().ProjectOptions = header;
    EXPECT_TRUE(SaveProjectFolder(&error)) << error.toStdString();
    EXPECT_EQ(folderFiles(source()).size(), 2u);
    resetAppState();
}

// A placeholder class standing in for the Flash placeholder.
class TMPFlash : public QWidget {
    Q_OBJECT
};

TEST_F(ProjectWriterTest, FlashAndBrowserPlaceholdersAreWrittenByTheirBlockFunctions)
{
    TestPage &page = mainPage();
    auto *flash = new TMPFlash;
    flash->setObjectName(QStringLiteral("Flash1"));
    page.addObject(flash);

    // The hooks are kept in a table outside the test, so the present entry is copied and put back
    // at the end. A copy is needed because the entry is replaced in between.
    const HandMadeBlockHooks *installed = handMadeBlockHooks("TMPFlash");
    const HandMadeBlockHooks previous = installed ? *installed : HandMadeBlockHooks{};
    setHandMadeBlockHooks("TMPFlash", HandMadeBlockHooks{});
    QString error;
    // With empty hooks the object has no way to be written. The save is refused with the object's
    // name and class instead of leaving the object out.
    EXPECT_FALSE(save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"Flash1\" (TMPFlash) cannot be stored"))) << error.toStdString();

    HandMadeBlockHooks hooks;
    // The blank in front of the colon is not in the usual "object Label1: TMLabel" form, so the
    // text can only come from this function. The page adds one empty line after the block.
    hooks.write = [](const QObject *o) {
        return QByteArray("object ") + o->objectName().toLatin1() + " : TMPFlash\r\n  Name = Flash1\r\nend\r\n";
    };
    setHandMadeBlockHooks("TMPFlash", hooks);
    EXPECT_EQ(pageText(page), QByteArray("object Flash1 : TMPFlash\r\n  Name = Flash1\r\nend\r\n\r\n"));
    setHandMadeBlockHooks("TMPFlash", previous);
    // A name that is not a known placeholder class is refused, and false is returned.
    EXPECT_FALSE(setHandMadeBlockHooks("TMFlash", hooks));
}

} // namespace

#include "ProjectWriterTest.moc"

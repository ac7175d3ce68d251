// A whole project saved, read back by the designer's rules onto new pages,
// and saved again: the same data, the same objects, the same bytes.
#include "ProjectTestPage.h"

#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "objects/MyBevel.h"
#include "objects/MyButton.h"
#include "objects/MyEdit.h"
#include "objects/MyImage.h"
#include "objects/MyImageButton.h"
#include "objects/MyLabel.h"
#include "objects/MyMediaPlayer.h"
#include "objects/MyMemo.h"
#include "objects/MySlideShow.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectReader.h"
#include "objects/ProjectWriter.h"
#include "storage/ComponentText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The project is built in memory, saved below one temporary folder, read back onto new pages and
// saved again below a second one. The second folder starts empty, so the files found there come
// from the second save alone. googletest makes a new fixture for each test, so the two tests do
// not share folders or pages.
class ProjectRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored text names an object's class, as in "object ScrollText1: TMScrollText", so the
        // classes have to be registered before the reader can make objects from it.
        registerObjectClasses();
        ASSERT_TRUE(first.isValid());
        ASSERT_TRUE(second.isValid());
    }

    // Two pages: the main page with its pictures, a label with an empty
    // caption, an image and a memo; a sub page with a label, a button and
    // an edit with an empty text, added windowed first.
    void buildProject()
    {
        header.Caption = QStringLiteral("Round trip \u2605");
        header.HintColor = Colors::clAqua;

        // addPage appends a record and its window together, so project.pages.back() directly after
        // it is the record of the page just returned. Both are held by pointer, so main and m stay
        // valid when the sub page is added and the vectors grow.
        TestPage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), true);
        A_CForm &m = *project.pages.back();
        m.BorderStyle = QStringLiteral("Sizeable");
        m.StartAction = QStringLiteral("Show SubPage");
        // This value is the PageName of the sub page added below. The equals sign with blanks
        // round it is there to be kept: both the value and the page name are compared after
        // reading.
        m.Files = QStringLiteral("Sub = one");
        m.Closeb = QStringLiteral("True");
        m.Shadow = true;
        m.ShadowAlpha = 40;
        m.FadeInDelay = 15;
        // The line break does not survive: carriage return and line feed each become one blank, so
        // the test expects "Line  break" with two blanks.
        m.CursorHint = QStringLiteral("Line\r\nbreak");
        main.caption = QStringLiteral("Caf\u00e9 \"menu\"");
        main.keyWidth = 640;
        main.keyHeight = 480;
        main.color = 0x00336699;
        main.transparent = true;
        main.transparentValue = Colors::clFuchsia;
        main.pictures[SpecialPicture::BackImage]->Picture().setStored(pngPicture(8, 6, qRgb(0, 128, 255)));
        main.pictures[SpecialPicture::BackImage]->resize(8, 6);
        // This picture is set only to be left out. The writer does not store ShapeImageBmp, so the
        // page that is read back must have it empty.
        main.pictures[SpecialPicture::ShapeImageBmp]->Picture().setStored(pngPicture(2, 2, qRgb(1, 1, 1)));

        auto *label = new TMLabel;
        label->setObjectName(QStringLiteral("Label1"));
        label->common.CommentName = QStringLiteral("Label1");
        label->setGeometry(16, 24, 120, 30);
        main.addObject(label);
        auto *image = new TMImage;
        image->setObjectName(QStringLiteral("Image1"));
        image->common.CommentName = QStringLiteral("Image1");
        image->Picture().setStored(pngPicture(5, 5, qRgb(200, 10, 10)));
        image->setGeometry(40, 80, 5, 5);
        main.addObject(image);
        auto *memo = new TMMemo;
        memo->setObjectName(QStringLiteral("Memo1"));
        memo->common.CommentName = QStringLiteral("Memo1");
        // The empty line in the middle has to keep its place. The test reads the third line at
        // index 2, and a dropped empty line would move it to index 1.
        memo->SetLines({QStringLiteral("First line"), QString(), QStringLiteral("Third \u20ac \u65e5\u672c")});
        memo->common.TextBack = memo->LinesText();
        main.addObject(memo);
        auto *imageButton = new TMImageButton;
        imageButton->setObjectName(QStringLiteral("ImageButton1"));
        imageButton->common.CommentName = QStringLiteral("ImageButton1");
        imageButton->SetCaption(QStringLiteral("Play"));
        imageButton->setGeometry(200, 20, 100, 25);
        main.addObject(imageButton);
        auto *bevel = new TMBevel;
        bevel->setObjectName(QStringLiteral("Bevel1"));
        bevel->common.CommentName = QStringLiteral("Bevel1");
        bevel->SetShape(TMBevelShape::bsa_Circle);
        bevel->setGeometry(200, 60, 100, 60);
        main.addObject(bevel);
        auto *mediaPlayer = new TMMediaPlayer;
        mediaPlayer->setObjectName(QStringLiteral("MediaPlayer1"));
        mediaPlayer->common.CommentName = QStringLiteral("MediaPlayer1");
        mediaPlayer->SetFiles(QStringLiteral("\\media\\intro.avi"));
        mediaPlayer->SetVeriDede(true);
        // This switches off the control bar, not the player. After reading, the player itself must
        // not be hidden while its ControlBar is.
        mediaPlayer->SetVisibleM(false);
        mediaPlayer->setGeometry(320, 20, 200, 150);
        main.addObject(mediaPlayer);
        auto *slides = new TMSlideShow;
        slides->setObjectName(QStringLiteral("SlideShow1"));
        slides->common.CommentName = QStringLiteral("SlideShow1");
        slides->SetPicPath(QStringLiteral("\\pictures"));
        // The style is given by name only. After reading, Style() must be 118, the number in front
        // of the dash.
        slides->SetStyleName(QStringLiteral("118-Fade"));
        slides->setGeometry(320, 20, 180, 180);
        main.addObject(slides);

        TestPage &sub = project.addPage(QStringLiteral("Sub = one"), QStringLiteral("Sub1"));
        project.pages.back()->PageShape = QStringLiteral("Normal");
        project.pages.back()->StartAction = QStringLiteral("None");
        project.pages.back()->Closeb = QStringLiteral("False");
        sub.caption = QStringLiteral("Sub page");
        sub.keyWidth = 300;
        sub.keyHeight = 200;
        auto *button = new TMButton;
        button->setObjectName(QStringLiteral("Button1"));
        button->SetCaption(QStringLiteral("OK"));
        button->SetButtomType(QStringLiteral("Ok"));
        button->setGeometry(10, 150, 100, 25);
        sub.addObject(button);
        auto *edit = new TMEdit;
        edit->setObjectName(QStringLiteral("Edit1"));
        edit->AccurateText = QStringLiteral("Kiv");
        edit->setGeometry(10, 100, 120, 21);
        sub.addObject(edit);
        // The button was added before, so the edit is the second input of the page and gets 1,
        // counting from 0. The value must be right before saving, because the texts of the old and
        // the new edit are compared.
        edit->SetTOrder(1); // as the factory gives it: the input order is its tab order
        auto *subLabel = new TMLabel;
        // The main page has a Label1 too. Object names need to differ only within a page, so the
        // test looks them up through the window of the page it means.
        subLabel->setObjectName(QStringLiteral("Label1"));
        subLabel->SetCaption(QStringLiteral("Back & forth, L\u00e9 \u65e5\u672c"));
        subLabel->common.CaptionBack = subLabel->Caption();
        subLabel->common.CommentName = QStringLiteral("Label1");
        sub.addObject(subLabel);
    }

    // Saves below root and returns what the writer left in its AutoRunSrc folder, file name to
    // bytes. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a failed save the caller still gets whatever the folder holds.
    std::map<QString, QByteArray> save(const QString &root, const std::vector<std::unique_ptr<A_CForm>> &pages,
                                       const ProjectHeader &h)
    {
        QString error;
        EXPECT_TRUE(SaveProjectFolder(root, pages, h, &error)) << error.toStdString();
        return folderFiles(QDir(root).filePath(QStringLiteral("AutoRunSrc")));
    }

    QTemporaryDir first;
    QTemporaryDir second;
    TestProject project;
    ProjectHeader header;
};

TEST_F(ProjectRoundTripTest, SaveReadSaveGivesTheSameProjectAndTheSameBytes)
{
    buildProject();
    const auto saved = save(first.path(), project.pages, header);
    // One autorun.bin for the project and one file for each of the two pages, named by tab: 1 + 2
    // = 3.
    ASSERT_EQ(saved.size(), 3u);

    // The test owns the windows and the records only point to them. Declared before loaded, the
    // windows are destroyed after it.
    std::vector<std::unique_ptr<TestPage>> windows;
    // The reader calls this for a page record whose TabName is already filled in, which decides
    // whether the window gets picture children. Only the main page has them. The returned pointer
    // stays valid when the vector grows, as the vector holds pointers and not the pages.
    const PageMaker maker = [&](A_CForm &record) -> PageSurface * {
        windows.push_back(std::make_unique<TestPage>(record.TabName == QStringLiteral("MainPage")));
        return windows.back().get();
    };
    LoadedProject loaded;
    ProjectError error;
    ASSERT_TRUE(loadProjectFolder(QDir(first.path()).filePath(QStringLiteral("AutoRunSrc")),
                                  ReaderPolicy::designerFolder(), maker, &loaded, &error))
        << error.message().toStdString();

    // The header and every page's values.
    ASSERT_TRUE(loaded.hasHeader);
    EXPECT_EQ(loaded.header.Caption, header.Caption);
    EXPECT_EQ(loaded.header.HintColor, Colors::clAqua);
    ASSERT_EQ(loaded.pages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TestPage &before = *project.windows[i];
        const TestPage &after = *windows[i];
        // Record i must point to the window made for it, otherwise the comparisons by index below
        // would pair the wrong pages.
        EXPECT_EQ(loaded.pages[i]->PageForm, &after);
        EXPECT_EQ(after.caption, before.caption.trimmed());
        EXPECT_EQ(after.keyWidth, before.keyWidth);
        EXPECT_EQ(after.keyHeight, before.keyHeight);
        EXPECT_EQ(after.color, before.color);
        EXPECT_EQ(after.transparent, before.transparent);
        EXPECT_EQ(after.transparentValue, before.transparentValue);
    }
    const A_CForm &main = *loaded.pages[0];
    EXPECT_EQ(main.StartAction, QStringLiteral("Show SubPage"));
    EXPECT_EQ(main.Files, QStringLiteral("Sub = one"));
    EXPECT_EQ(main.CursorHint, QStringLiteral("Line  break"));
    EXPECT_EQ(main.FadeInDelay, 15);
    EXPECT_EQ(loaded.pages[1]->PageName, QStringLiteral("Sub = one"));
    EXPECT_EQ(loaded.pages[1]->StartAction, QStringLiteral("None"));
    // The reader rebuilds these lists from the objects of the page, sorted by kind: label and memo
    // as texts, player and slide show as media. The names are the objects' CommentName, which the
    // second test shows with names that differ from the object names.
    EXPECT_EQ(main.TextObjectNames, (QStringList{"Label1", "Memo1"}));
    EXPECT_EQ(main.ImageObjectNames, QStringList{QStringLiteral("Image1")});
    EXPECT_EQ(main.MediaObjectNames, (QStringList{"MediaPlayer1", "SlideShow1"}));
    auto *mediaPlayer = windows[0]->findChild<TMMediaPlayer *>(QStringLiteral("MediaPlayer1"));
    ASSERT_NE(mediaPlayer, nullptr);
    EXPECT_FALSE(mediaPlayer->isHidden());
    EXPECT_EQ(mediaPlayer->Files(), QStringLiteral("\\media\\intro.avi"));
    // The page is never put on the screen, so isVisible() would be false whatever was read.
    // isVisibleTo asks whether the bar would appear if the player did.
    EXPECT_FALSE(mediaPlayer->ControlBar->isVisibleTo(mediaPlayer));

    // The objects, the page pictures and what is not stored.
    for (size_t i = 0; i < 2; ++i) {
        const QList<QWidget *> before = project.windows[i]->objects();
        const QList<QWidget *> after = windows[i]->objects();
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.first()->objectName(), before.first()->objectName()) << "graphic objects first";
        for (qsizetype j = 0; j < before.size(); ++j)
            EXPECT_EQ(ComponentToText(after[j]).toStdString(), ComponentToText(before[j]).toStdString());
    }
    // Text beyond the code page comes back whole.
    auto *subLabel = windows[1]->findChild<TMLabel *>(QStringLiteral("Label1"));
    ASSERT_NE(subLabel, nullptr);
    EXPECT_EQ(subLabel->Caption(), QStringLiteral("Back & forth, L\u00e9 \u65e5\u672c"));
    auto *memo = windows[0]->findChild<TMMemo *>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Lines().value(2), QStringLiteral("Third \u20ac \u65e5\u672c"));
    // The slide show is written without the parts it makes itself, and is
    // shown once read.
    for (QWidget *w : windows[0]->objects())
        if (auto *slides = qobject_cast<TMSlideShow *>(w)) {
            // Child parts would be written as nested "object " blocks, so a count of one means
            // that the slide show stands alone in its text.
            EXPECT_EQ(ComponentToText(slides).count("object "), 1);
            EXPECT_FALSE(slides->isHidden());
            EXPECT_EQ(slides->Style(), 118);
        }
    const auto &pictures = windows[0]->pictures;
    // pngPicture gives the same bytes for the same size and colour, so calling it again yields the
    // expected picture.
    EXPECT_EQ(pictures.at(SpecialPicture::BackImage)->Picture().stored(), pngPicture(8, 6, qRgb(0, 128, 255)));
    EXPECT_TRUE(pictures.at(SpecialPicture::ShapeImageBmp)->Picture().isEmpty());

    // Saving what was read gives the same files, byte for byte.
    std::vector<std::unique_ptr<A_CForm>> again;
    for (auto &p : loaded.pages)
        again.push_back(std::move(p));
    const auto resaved = save(second.path(), again, loaded.header);
    // The inflated texts are compared first, because a difference there can be read in the test's
    // output. The last check then compares the stored bytes and also catches a file that only the
    // second save wrote.
    for (const auto &[name, bytes] : saved)
        EXPECT_EQ(inflated(resaved.at(name)).toStdString(), inflated(bytes).toStdString()) << name.toStdString();
    EXPECT_EQ(resaved, saved);
}

// The scrolling text is stored scrolling and read standing still by the
// designer, scrolling by the player; the anti-aliased texts are listed as
// text viewers and keep their effect tree through the round trip.
TEST_F(ProjectRoundTripTest, AntiAliasedTextsRoundTripAndTheScrollSwitchFollowsTheReader)
{
    TestPage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), true);
    project.pages.back()->StartAction = QStringLiteral("None");
    project.pages.back()->Closeb = QStringLiteral("False");
    auto *scroll = new TMScrollText;
    scroll->setObjectName(QStringLiteral("ScrollText1"));
    // Here the CommentName differs from the object name, so the expected list "News", "Notes",
    // "Link" proves which of the two the reader collects.
    scroll->common.CommentName = QStringLiteral("News");
    scroll->Text()->Lines = {QStringLiteral("<Title>News"), QStringLiteral("more")};
    scroll->common.TextBack = linesText(scroll->Text()->Lines);
    scroll->Text()->FontEffect->Gradual->Enabled = true;
    scroll->SetDStep(3);
    main.addObject(scroll);
    auto *text = new TMText;
    text->setObjectName(QStringLiteral("Text1"));
    text->common.CommentName = QStringLiteral("Notes");
    main.addObject(text); // no lines: stored as a blank, read back empty
    auto *link = new TMALinkLabel;
    link->setObjectName(QStringLiteral("ALinkLabel1"));
    link->common.CommentName = QStringLiteral("Link");
    link->HotLink()->URL = QStringLiteral("http://example.org/");
    link->HotLink()->FontEffect->Outline = true;
    main.addObject(link);

    const auto saved = save(first.path(), project.pages, header);
    // The text gets DDesign = True while the live object keeps False: the writer changes what it
    // writes and not the object on the page.
    EXPECT_FALSE(scroll->common.DDesign) << "the object itself is left as it was";
    QByteArray objects;
    for (const auto &[name, bytes] : saved)
        objects += inflated(bytes);
    EXPECT_NE(objects.indexOf("  DStep = 3\r\n  DColor"), -1);
    // The search for the switch starts at the scrolling text's own block, so a match in front of
    // it does not count.
    const qsizetype scrollAt = objects.indexOf("object ScrollText1: TMScrollText");
    ASSERT_NE(scrollAt, -1);
    EXPECT_NE(objects.indexOf("  DDesign = True\r\n", scrollAt), -1);

    // Reads the one saved folder by the given policy. A failed ASSERT inside the lambda leaves
    // only the lambda and the test goes on, so the page counts are asserted again after both
    // calls.
    auto load = [&](const ReaderPolicy &policy, std::vector<std::unique_ptr<TestPage>> &windows,
                    LoadedProject &loaded) {
        const PageMaker maker = [&](A_CForm &record) -> PageSurface * {
            windows.push_back(std::make_unique<TestPage>(record.TabName == QStringLiteral("MainPage")));
            return windows.back().get();
        };
        ProjectError error;
        ASSERT_TRUE(
            loadProjectFolder(QDir(first.path()).filePath(QStringLiteral("AutoRunSrc")), policy, maker, &loaded, &error))
            << error.message().toStdString();
    };
    std::vector<std::unique_ptr<TestPage>> designerWindows, playerWindows;
    LoadedProject designer, player;
    load(ReaderPolicy::designerFolder(), designerWindows, designer);
    load(ReaderPolicy::playerFolder(), playerWindows, player);
    ASSERT_EQ(designerWindows.size(), 1u);
    ASSERT_EQ(playerWindows.size(), 1u);

    // value(0) gives a null pointer for an empty list and qobject_cast passes null on, so a
    // missing object and one of the wrong class both end at the ASSERT_NE below.
    auto *designerScroll = qobject_cast<TMScrollText *>(designerWindows[0]->objects().value(0));
    auto *playerScroll = qobject_cast<TMScrollText *>(playerWindows[0]->objects().value(0));
    ASSERT_NE(designerScroll, nullptr);
    ASSERT_NE(playerScroll, nullptr);
    EXPECT_FALSE(designerScroll->common.DDesign);
    EXPECT_TRUE(playerScroll->common.DDesign);
    for (TMScrollText *s : {designerScroll, playerScroll}) {
        // Both objects get the same paint and the same single tick, so only the switch can make a
        // difference: the designer's stays at 0, the player's moves by DStep from 0 to 3.
        s->grab(); // a paint sets the step of the ticks
        s->scrollTick();
    }
    EXPECT_EQ(designerScroll->scrollPosition(), 0) << "stands still on the design surface";
    EXPECT_EQ(playerScroll->scrollPosition(), 3) << "scrolls by DStep in the player";
    EXPECT_EQ(designerScroll->Text()->Lines, scroll->Text()->Lines);
    // TextBack ends each line with a line break, the last one included, so two lines give two
    // breaks.
    EXPECT_EQ(designerScroll->common.TextBack, QStringLiteral("<Title>News\r\nmore\r\n"));
    EXPECT_TRUE(designerScroll->Text()->FontEffect->Gradual->Enabled);
    auto *designerText = qobject_cast<TMText *>(designerWindows[0]->objects().value(1));
    ASSERT_NE(designerText, nullptr);
    EXPECT_TRUE(designerText->Text()->Lines.isEmpty());
    auto *designerLink = qobject_cast<TMALinkLabel *>(designerWindows[0]->objects().value(2));
    ASSERT_NE(designerLink, nullptr);
    EXPECT_EQ(designerLink->HotLink()->URL, QStringLiteral("http://example.org/"));
    EXPECT_TRUE(designerLink->HotLink()->FontEffect->Outline);
    EXPECT_EQ(designer.pages[0]->TextObjectNames, (QStringList{"News", "Notes", "Link"}));

    // The designer's copy has DDesign off, yet saving it must give the same bytes as the first
    // save. This holds because the writer stores the switch as True whatever the live object has.
    std::vector<std::unique_ptr<A_CForm>> again;
    for (auto &p : designer.pages)
        again.push_back(std::move(p));
    const auto resaved = save(second.path(), again, designer.header);
    for (const auto &[name, bytes] : saved)
        EXPECT_EQ(inflated(resaved.at(name)).toStdString(), inflated(bytes).toStdString()) << name.toStdString();
    EXPECT_EQ(resaved, saved);
}

} // namespace

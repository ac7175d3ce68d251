// The object-template library: naming, template files, the group tabs and
// their commands, storing objects with thumbnails, and the drag from the
// list onto a page with real events.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/library/ObjectLibraryPane.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/library/ObjectThumbnails.h"
#include "designer/surface/Resizer.h"
#include "designer/dialogs/SmallDialogs.h"
#include "designer/library/TemplateListView.h"
#include "objects/ImageBase.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectKinds.h"
#include "objects/PageObject.h"
#include "platform/Colors.h"
#include "platform/Picture.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"
#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"

#include "../player/LoaderSample.h"
#include "FakeSeams.h"

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns a template's plain text. A file that cannot be opened gives an empty array without a
// failure of its own, so the caller's comparison reports it; a stream that does not inflate fails
// the test here.
QByteArray inflatedFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray text;
    EXPECT_TRUE(inflateStream(f.readAll(), &text));
    return text;
}

// Makes an empty file, or empties an existing one. It serves where a test needs a template to
// exist by name and its content does not matter.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// ---- Without the window ----

TEST(TemplateNames, TheFirstFreeNumberThatNeitherTheListNorTheFolderHolds)
{
    QTemporaryDir dir;
    const QString g = dir.path();
    // Group G has a gap at Label002. The same number is taken in "Other", which must not count for
    // G.
    const QList<mt_ObjectBack> entries{{"G", "Label001", ""}, {"G", "Label003", ""}, {"Other", "Label002", ""},
                                       {"G", "BackImage001", ""}};
    // Label001 is taken and Label002 is free within G, so the gap is filled before a number after
    // Label003 is considered.
    EXPECT_EQ(newTemplateName("Label", "G", entries, g), QStringLiteral("Label002"));
    EXPECT_EQ(newTemplateName("Button", "G", entries, g), QStringLiteral("Button001"));
    // Numbers run separately for each type word: BackImage001 exists, so the next is 002 whatever
    // the labels use.
    EXPECT_EQ(newTemplateName("BackImage", "G", entries, g), QStringLiteral("BackImage002"));
    EXPECT_EQ(newTemplateName("Label", "Other", entries, g), QStringLiteral("Label001"));
    // A file on disk that the list does not show is not overwritten.
    touch(QDir(g).filePath("Label002"));
    // Now 001 and 003 are taken by the list and 002 by the folder, so 004 is the first number free
    // in both.
    EXPECT_EQ(newTemplateName("Label", "G", entries, g), QStringLiteral("Label004"));
    QList<mt_ObjectBack> full;
    // Takes every number from Edit001 to Edit999. Names have three digits, so there is no
    // thousandth, and the answer is an empty name that callers must treat as "none left".
    for (int n = 1; n <= 999; ++n)
        full.append({"G", QStringLiteral("Edit%1").arg(n, 3, 10, QLatin1Char('0')), ""});
    EXPECT_TRUE(newTemplateName("Edit", "G", full, g).isEmpty());
    EXPECT_EQ(TemplateTypeWord(okPlainImage), QStringLiteral("BackImage"));
    EXPECT_EQ(TemplateTypeWord(okALinkLabel), QStringLiteral("ALinkLabel"));
    EXPECT_TRUE(TemplateTypeWord(10).isEmpty());
}

TEST(TemplateFiles, ALabelIsStoredAsItsComponentTextAndABlankLineWithoutFixUps)
{
    registerObjectClasses();
    QTemporaryDir dir;
    // The label is made without a parent, so the unique_ptr owns it. Its empty caption is the
    // point of the test.
    std::unique_ptr<TMLabel> label(LoaderSample::label(QStringLiteral("Label1"), QString()));
    const QString path = QDir(dir.path()).filePath("Label001");
    QString error;
    ASSERT_TRUE(writeObjectTemplateFile(path, label.get(), &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\x78\x01")); // level 1
    // The empty caption stays empty: no single blank as in a project.
    EXPECT_EQ(inflatedFile(path), ComponentToText(label.get()) + "\r\n");
}

TEST(TemplateFiles, ReadingStripsEventLinesAndAMissingFileIsEmpty)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Label001");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five lines go in: the header, an event line, a property, the end and a blank line. Only the
    // OnClick line may disappear, so four come out, the last of them empty.
    f.write(deflateStream("object L: TMLabel\r\n  OnClick = L1Click\r\n  Left = 3\r\nend\r\n\r\n"));
    f.close();
    QList<QByteArray> lines;
    ASSERT_TRUE(LoadObjectTemplate(path, &lines));
    EXPECT_EQ(lines, (QList<QByteArray>{"object L: TMLabel", "  Left = 3", "end", ""}));
    // The list still holds the four lines read before. Finding it empty afterwards shows that a
    // missing file clears it, and that this counts as success and not as an error.
    ASSERT_TRUE(LoadObjectTemplate(QDir(dir.path()).filePath("none"), &lines));
    EXPECT_TRUE(lines.isEmpty());
    // Opening for writing truncates the file, so nothing of the valid stream remains in front of
    // the bad bytes.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zlib stream");
    f.close();
    QString error;
    // A file that exists but does not inflate is told apart from a missing one: the call returns
    // false and gives a message.
    EXPECT_FALSE(LoadObjectTemplate(path, &lines, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TemplateDragData, OnlyPlainNamesInsideTheLibraryAreFollowed)
{
    QTemporaryDir dir;
    const QString lib = objectLibraryFolder(dir.path());
    // A slash inside the group name is refused even though templateDragData() built the data
    // itself.
    EXPECT_EQ(templateOfDragData(dir.path(), templateDragData("My/Group?", "Label001")), QString());
    // The blank and the percent sign must survive the trip through the drag data unchanged, since
    // both are allowed in a folder name.
    EXPECT_EQ(templateOfDragData(dir.path(), templateDragData("A b%", "Label001")),
              QDir(lib).filePath("A b%/Label001"));
    // Covers parent folders, a second separator, an empty group or name, and separators written as
    // percent codes. "..%2Fx" stands for "../x", so the names have to be judged after decoding.
    const QByteArray refused[] = {"../x/Label001", "..%2Fx/Label001", "G/..", "G/a/b", "G/", "/Label001",
                                  "G%2F..%2F..%2Fetc/passwd", "G/a%5Cb", ""};
    for (const QByteArray &data : refused)
        EXPECT_TRUE(templateOfDragData(dir.path(), data).isEmpty()) << data.constData();
}

// A scratch folder made the working one for as long as it lives: Qt's trash
// falls back to paths relative to the working folder when it fails, and
// nothing of that may land in the source tree.
class InScratchFolder {
public:
    // The old folder is read in the initialiser list, before the body changes the working folder.
    // The order of the members matters here, because scratch_ has to exist before its path is
    // used.
    InScratchFolder() : old_(QDir::currentPath()) { moved_ = QDir::setCurrent(scratch_.path()); }
    // The body runs before the members are destroyed, so the process has left the scratch folder
    // by the time that folder is deleted.
    ~InScratchFolder() { QDir::setCurrent(old_); }
    InScratchFolder(const InScratchFolder &) = delete;
    InScratchFolder &operator=(const InScratchFolder &) = delete;
    // Tests assert this before deleting anything, because after a failed change the trash could
    // still write into the folder the tests were started from.
    bool moved() const { return moved_; }
    QString path() const { return scratch_.path(); }

private:
    QTemporaryDir scratch_;
    QString old_;
    bool moved_ = false;
};

// ---- In the main window ----

class ObjectLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(trash.isValid());
        // The trash lies under XDG_DATA_HOME. Pointing it at a temporary folder keeps deleted
        // groups out of the user's own trash and lets the tests look inside it.
        oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", trash.path().toLocal8Bit());
        registerObjectClasses();
        // Application and designer state is global and outlives a test, so it is reset here as
        // well as in TearDown.
        resetAppState();
        resetDesigner();
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = folder.path();
        cd = QDir(folder.path()).filePath("disc");
        QDir().mkpath(cd);
        // Only the path is worked out; the folder itself is left unmade, which
        // WithoutAGroupOrASelectionStoringDoesNothing depends on.
        lib = objectLibraryFolder(folder.path());
    }
    void TearDown() override
    {
        // The runner set by dragItem() refers to a local of that call, so it must not stay
        // installed.
        setTemplateDragRunner(nullptr);
        // The window goes first, so that it does not outlive the state it works on.
        form.reset();
        resetDesigner();
        resetAppState();
        // A null value means the variable was not set at all. It is then removed again, as setting
        // it to an empty string would be a different environment for later tests.
        if (oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    }
    // A group is just a folder in the library. It has to be made before start(), because the
    // window shows the groups it finds there as tabs.
    void group(const char *name) { ASSERT_TRUE(QDir().mkpath(QDir(lib).filePath(QString::fromUtf8(name)))); }
    // With an empty name the result is the group's own folder, which several tests use to ask
    // whether the group still exists.
    QString groupFile(const char *g, const QString &name) const
    {
        return QDir(QDir(lib).filePath(QString::fromUtf8(g))).filePath(name);
    }
    void start()
    {
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        // Written before the window is made, which takes both the CD root and the grid from it.
        // The grid of 8 decides where the dropped objects land.
        QFile f(QDir(folder.path()).filePath("Menuloom.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Option]\r\nGridX=8\r\nGridY=8\r\n[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
        f.close();
        form = std::make_unique<TMainForm>();
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(page());
    }
    // Follows the page tab in front. After a change of tab, object() and the drops work on the
    // other page, while pointers fetched earlier still belong to the first.
    TEditForm *page() const { return form->currentPageForm(); }
    QWidget *object(const char *name) const { return page()->findChild<QWidget *>(QString::fromLatin1(name)); }
    // The selection is the mover around an object and not the object itself, so the object's mover
    // is looked up first.
    void select(const char *name)
    {
        TMover *m = page()->Resizer1->moverOf(object(name));
        ASSERT_TRUE(m);
        designer().editor.SelectedItem = m;
    }
    QStringList items() const
    {
        QStringList names;
        for (int i = 0; i < form->ListView1->count(); ++i)
            names << form->ListView1->item(i)->text();
        return names;
    }
    // Asks the library which group a tab stands for instead of reading the tab's text, so the link
    // between tab and folder is tested too.
    QStringList groups() const
    {
        QStringList names;
        for (int i = 0; i < form->PageControl2->count(); ++i)
            names << form->library().objectGroupOfTab(i);
        return names;
    }
    // The Object Group dialog answered with `name`, through its own OK.
    void answerGroupName(const QString &name)
    {
        // The name is captured by value, because the script runs after this function has returned.
        fakes.dialogs.script = [name](QWidget *dialog, const QString &) {
            auto *ask = qobject_cast<TObjectGroupForm *>(dialog);
            ask->Edit1->setText(name);
            // Going through the dialog's own handler applies its check of the name. A refused name
            // leaves Accepted false and is answered as a cancelled dialog.
            ask->Button1Click();
            return ask->Accepted ? 1 : 0;
        };
    }
    // Gives the texts of every box shown so far in order, questions included, so a comparison also
    // catches a box too many.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &b : fakes.boxes.shown)
            texts << b.text;
        return texts;
    }
    // Opens the designer on the groups Arrows, Buttons and Clips, and
    // deletes Clips with the author's Yes.
    void startAndDeleteClips()
    {
        group("Arrows");
        group("Buttons");
        group("Clips");
        touch(groupFile("Clips", "Avi001"));
        start();
        // Clips is the third tab. Three groups are needed here, because with two the library
        // refuses to delete.
        form->PageControl2->setCurrentIndex(2);
        fakes.boxes.answers = {seams::Answer::Yes};
        form->library().DeleteLibPage1Click();
    }
    // Presses on a list item and moves: the drag's data, taken from the drag
    // without its nested loop.
    QByteArray dragItem(int row)
    {
        QByteArray data;
        // Stands in for the drag's nested event loop, which would otherwise wait for a real drop.
        // The bytes are copied out while the drag still exists.
        setTemplateDragRunner([&data](QDrag *drag) {
            data = drag->mimeData()->data(QLatin1String(kObjectTemplateMimeType));
            return Qt::CopyAction;
        });
        QWidget *vp = form->ListView1->viewport();
        const QPoint at = form->ListView1->visualItemRect(form->ListView1->item(row)).center();
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
        // The second move ends 30 by 20 pixels away from the press, well past the distance at
        // which a press turns into a drag.
        QTest::mouseMove(vp, at + QPoint(5, 5));
        QTest::mouseMove(vp, at + QPoint(30, 20));
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 20));
        // Still empty if no drag was started, which a caller can assert before it drops the data.
        return data;
    }
    // Delivers a drag's data onto the current page as the window system
    // would: enter, move, drop. True when the drop was taken.
    bool dropOnPage(const QByteArray &data, QPoint at)
    {
        // The three events point to this object without owning it, so it has to live until the
        // drop has been handled.
        QMimeData mime;
        mime.setData(QLatin1String(kObjectTemplateMimeType), data);
        QWidget *target = page()->ImageDesign;
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // sendEvent() returns after the page has handled the event, so the flag holds the page's
        // final answer.
        return drop.isAccepted();
    }

    seams::FakeSeams fakes;
    QTemporaryDir folder;
    QTemporaryDir trash;
    QByteArray oldDataHome;
    QString cd, lib;
    // Declared last and so destroyed first, before the temporary folders and the fakes, should
    // TearDown not have cleared it.
    std::unique_ptr<TMainForm> form;
};

TEST_F(ObjectLibrary, AStoredLabelDraggedOntoAnotherPageBecomesACopyOnTheGrid)
{
    group("Texts");
    start();
    auto *source = qobject_cast<TMLabel *>(object("Label1"));
    ASSERT_TRUE(source);
    QString error;
    ASSERT_TRUE(writePropertyText(source, "Caption", "Welcome", &error));
    ASSERT_TRUE(writePropertyText(source, "Color", "clYellow", &error));
    ASSERT_TRUE(writePropertyText(source, "Transparent", "False", &error));
    ASSERT_TRUE(writePropertyText(source, "Font.Color", "clRed", &error));
    ASSERT_TRUE(writePropertyText(source, "ClickAction", "Exit/Close", &error));
    // Gives the source a viewer link and a text, so that the copy can show that the first is
    // dropped and the second kept.
    source->common.CommentViewer = QStringLiteral("Label1");
    source->common.CommentText = QStringLiteral("Hello there");
    select("Label1");
    form->library().SaveObjectToLib1Click();
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    ASSERT_EQ(items(), QStringList{"Label001"});
    EXPECT_EQ(inflatedFile(groupFile("Texts", "Label001")), ComponentToText(source) + "\r\n");
    // The thumbnail: a 64 x 48 bitmap with its frame in the button face.
    QImage thumb(groupFile("Texts", "ICONS/Label001"), "BMP");
    // An ASSERT, because the pixel checks below read up to (63, 47) and would fall outside a
    // smaller image.
    ASSERT_EQ(thumb.size(), QSize(64, 48));
    // Writes a copy four times as large for looking at by eye. No check depends on it.
    thumb.scaled(256, 192).save(QStringLiteral(MENULOOM_SHOT_DIR "/template-label-thumbnail.png"));
    const QColor face = toQColor(Colors::clBtnFace);
    for (QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 47), QPoint(63, 47), QPoint(30, 0), QPoint(0, 20)})
        EXPECT_EQ(QColor(thumb.pixel(p)), face) << p.x() << "," << p.y();
    // The 100 x 20 label as 64 x 13 at (0, 18), in its own colour right of its text.
    EXPECT_EQ(QColor(thumb.pixel(60, 24)), QColor(Qt::yellow));
    // Row 10 lies above the label's band, which starts at row 18, so the ground of the thumbnail
    // shows here.
    EXPECT_EQ(QColor(thumb.pixel(30, 10)), QColor(Qt::white));
    EXPECT_FALSE(form->ListView1->item(0)->icon().isNull());

    const QByteArray data = dragItem(0);
    ASSERT_FALSE(data.isEmpty());
    form->PageControl1->setCurrentIndex(1); // the "Info" page
    ASSERT_EQ(page()->pageCaption(), QStringLiteral("Info page"));
    const int before = page()->objects().size();
    EXPECT_TRUE(dropOnPage(data, QPoint(37, 21)));
    ASSERT_EQ(page()->objects().size(), before + 1);
    QWidget *made = nullptr;
    // The page held Label2 before the drop, so the object with another name is the new one.
    for (QWidget *o : page()->objects())
        if (o->objectName() != QLatin1String("Label2"))
            made = o;
    ASSERT_TRUE(made);
    auto *copy = qobject_cast<TMLabel *>(made);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->objectName(), QStringLiteral("Label1")); // the first name free on this page
    // The drop at (37, 21) is moved down to the grid of 8: 4 times 8 is 32 and 2 times 8 is 16.
    // Rounding to the nearest line would have given 40 and 24.
    EXPECT_EQ(copy->pos(), QPoint(32, 16));
    // The comment's name follows the name given on this page, so it must not be left over from the
    // template.
    EXPECT_EQ(copy->common.CommentName, copy->objectName());
    EXPECT_TRUE(copy->common.CommentViewer.isEmpty());
    EXPECT_TRUE(copy->common.GraphicCommentViewer.isEmpty());
    EXPECT_EQ(copy->common.CommentText, QStringLiteral("Hello there"));
    // Compares source and copy by their property text, which treats colours, numbers and flags
    // alike and names the property that differs.
    for (const char *name : {"Caption", "Color", "Font.Color", "Font.Height", "ClickAction", "Width", "Height",
                             "WordWrap", "Sound", "SoundType"}) {
        QString a, b;
        ASSERT_TRUE(readPropertyText(source, name, &a)) << name;
        ASSERT_TRUE(readPropertyText(copy, name, &b)) << name;
        EXPECT_EQ(a, b) << name;
    }
    // A dropped object gets its own mover and is selected at once, and the project counts as
    // changed.
    TMover *frame = page()->Resizer1->moverOf(copy);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->Selected);
    EXPECT_TRUE(designer().editor.ProjectModified);
}

TEST_F(ObjectLibrary, TheBackgroundIsStoredAsBackImageAndDroppedAsThePagesBackground)
{
    group("Pictures");
    start();
    // The page has no background picture yet, so this call must store nothing and explain why in a
    // single box.
    form->library().Add1Click();
    EXPECT_EQ(boxTexts(), QStringList{"The BackImage of current page is none!"});
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString bmp = QDir(folder.path()).filePath("red.bmp");
    ASSERT_TRUE(red.save(bmp, "BMP"));
    ASSERT_TRUE(page()->BackImage->Picture().loadFromFile(bmp));
    // Storing the same background twice makes two numbered templates and does not replace the
    // first.
    form->library().Add1Click();
    form->library().Add1Click();
    EXPECT_EQ(items(), (QStringList{"BackImage001", "BackImage002"}));
    // The object inside the file keeps the name BackImage, whatever number the file carries.
    EXPECT_TRUE(inflatedFile(groupFile("Pictures", "BackImage001")).startsWith("object BackImage: TImage"));

    form->PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(page()->BackImage->Picture().isEmpty());
    const int before = page()->objects().size();
    EXPECT_TRUE(dropOnPage(templateDragData("Pictures", "BackImage001"), QPoint(50, 50)));
    // A dropped background fills the page's existing BackImage, so the number of objects must not
    // grow.
    EXPECT_EQ(page()->objects().size(), before);
    EXPECT_EQ(page()->BackImage->Picture().size(), QSize(30, 20));
    // The point (5, 5) lies inside the 30 by 20 picture. Red there shows that the design surface
    // was redrawn, and not just that BackImage was loaded.
    EXPECT_EQ(QColor(page()->ImageDesign->picture.pixel(5, 5)), QColor(Qt::red));
}

TEST_F(ObjectLibrary, DropsOfOtherNamesOrFilesDoNothing)
{
    group("Texts");
    start();
    const int before = page()->objects().size();
    // Both drops carry the right MIME type, so it is the names that are refused: first a parent
    // folder, then data with no separator at all.
    EXPECT_FALSE(dropOnPage(templateDragData("..", "Label001"), QPoint(40, 40)));
    EXPECT_FALSE(dropOnPage("no-separator", QPoint(40, 40)));
    // A missing template reads as nothing.
    dropOnPage(templateDragData("Texts", "Label009"), QPoint(40, 40));
    EXPECT_EQ(page()->objects().size(), before);
    // A file dragged from outside is refused.
    QMimeData file;
    // The path names a place inside the library, but as a URL and not as the library's own MIME
    // type, so the page must not take it.
    file.setUrls({QUrl::fromLocalFile(groupFile("Texts", "Label001"))});
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page()->ImageDesign, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(page()->objects().size(), before);
    // A template that does not inflate: one error naming the file, nothing made.
    touch(groupFile("Texts", "Label001"));
    QFile f(groupFile("Texts", "Label001"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("broken");
    f.close();
    EXPECT_FALSE(dropOnPage(templateDragData("Texts", "Label001"), QPoint(40, 40)));
    // Counted since the start of the test, so the refused names, the missing template and the
    // outside file must all have stayed silent.
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(groupFile("Texts", "Label001")));
    EXPECT_EQ(page()->objects().size(), before);
}

TEST_F(ObjectLibrary, TheListItselfRefusesDrops)
{
    group("Texts");
    start();
    QMimeData mime;
    // The data is a well-formed template reference that a page could take, so the refusal must
    // come from the list and not from the data.
    mime.setData(QLatin1String(kObjectTemplateMimeType), templateDragData("Texts", "Label001"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->ListView1->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(form->ListView1->toolTip(), QStringLiteral("Drag the item to the current page"));
}

TEST_F(ObjectLibrary, WhenAll999NamesAreInUseNothingIsWritten)
{
    group("Texts");
    // The padded numbers match the form that the library gives out, so these empty files use up
    // every label name.
    for (int n = 1; n <= 999; ++n)
        touch(groupFile("Texts", QStringLiteral("Label%1").arg(n, 3, 10, QLatin1Char('0'))));
    start();
    ASSERT_EQ(form->ListView1->count(), 999);
    select("Label1");
    form->library().SaveObjectToLib1Click();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
    EXPECT_EQ(form->ListView1->count(), 999);
    // The lack of a name is noticed before anything is written, so not even the thumbnail folder
    // appears.
    EXPECT_FALSE(QFileInfo::exists(groupFile("Texts", "ICONS")));
    // The files were made empty. A size of 0 shows that the first one was not overwritten for want
    // of a free name.
    EXPECT_EQ(QFileInfo(groupFile("Texts", "Label001")).size(), 0);
}

TEST_F(ObjectLibrary, WithoutAGroupOrASelectionStoringDoesNothing)
{
    start();
    select("Label1");
    form->library().SaveObjectToLib1Click();
    form->library().Add1Click();
    // Storing the label must stay silent without a group. Storing the background may still say
    // that the page has none, so either no box or exactly that one is accepted.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty() || boxTexts() == QStringList{"The BackImage of current page is none!"});
    EXPECT_FALSE(QFileInfo::exists(lib));
}

TEST_F(ObjectLibrary, OnlyAnExact64By48ThumbnailIsShown)
{
    group("Texts");
    ASSERT_TRUE(QDir().mkpath(groupFile("Texts", "ICONS")));
    touch(groupFile("Texts", "Label001"));
    touch(groupFile("Texts", "Label002"));
    touch(groupFile("Texts", "Label003"));
    // The second image is one row too high. The third label gets no image at all, so a wrong size
    // and a missing file are both expected to leave the icon empty.
    QImage exact(64, 48, QImage::Format_RGB32), tall(64, 49, QImage::Format_RGB32);
    exact.fill(Qt::green);
    tall.fill(Qt::green);
    ASSERT_TRUE(exact.save(groupFile("Texts", "ICONS/Label001"), "BMP"));
    ASSERT_TRUE(tall.save(groupFile("Texts", "ICONS/Label002"), "BMP"));
    start();
    ASSERT_EQ(items(), (QStringList{"Label001", "Label002", "Label003"}));
    EXPECT_FALSE(form->ListView1->item(0)->icon().isNull());
    EXPECT_TRUE(form->ListView1->item(1)->icon().isNull());
    EXPECT_TRUE(form->ListView1->item(2)->icon().isNull());
}

TEST_F(ObjectLibrary, ClickingAnotherGroupsTabListsThatGroup)
{
    group("Buttons");
    group("Texts");
    touch(groupFile("Buttons", "Button001"));
    touch(groupFile("Texts", "Label001"));
    touch(groupFile("Texts", "Label002"));
    start();
    ASSERT_EQ(groups(), (QStringList{"Buttons", "Texts"}));
    // The first tab's group is listed at the start without a click.
    EXPECT_EQ(items(), QStringList{"Button001"});
    QTabBar *bar = form->PageControl2->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(form->PageControl2->currentIndex(), 1);
    EXPECT_EQ(items(), (QStringList{"Label001", "Label002"}));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_EQ(items(), QStringList{"Button001"});
}

TEST_F(ObjectLibrary, ANewGroupIsEmptyAndAnExistingOneIsReported)
{
    group("Buttons");
    start();
    answerGroupName("Texts");
    form->library().CreateNewLibPage1Click();
    EXPECT_EQ(groups(), (QStringList{"Buttons", "Texts"}));
    // The new group comes to the front at once, so the next stored object goes into it.
    EXPECT_EQ(form->PageControl2->currentIndex(), 1);
    // One scroll box holding the list is shared by all the groups and moved onto the tab in front,
    // so its parent has to change along with the tab.
    EXPECT_EQ(form->ScrollBox4->parentWidget(), form->PageControl2->widget(1));
    EXPECT_EQ(form->ListView1->count(), 0);
    EXPECT_TRUE(QFileInfo(groupFile("Texts", "")).isDir());
    // Making a group creates its folder alone; the thumbnail folder waits for the first stored
    // object.
    EXPECT_FALSE(QFileInfo::exists(groupFile("Texts", "ICONS")));
    // Storing into it makes "ICONS".
    select("Label1");
    form->library().SaveObjectToLib1Click();
    EXPECT_TRUE(QFileInfo(groupFile("Texts", "ICONS/Label001")).isFile());

    answerGroupName("Buttons");
    form->library().CreateNewLibPage1Click();
    // This is the only box so far, so neither making the new group nor storing into it had
    // anything to report.
    EXPECT_EQ(boxTexts(), QStringList{"The object group had been created!"});
    EXPECT_EQ(groups(), (QStringList{"Buttons", "Texts"}));
}

TEST_F(ObjectLibrary, AGroupNameThatIsNoPlainNameMakesNoFolder)
{
    group("Buttons");
    start();
    // Taken after start(), so that whatever the window itself writes is not mistaken for a folder
    // made by a bad name.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    answerGroupName("../x");
    form->library().CreateNewLibPage1Click();
    // Past the dialog too (its check is not the only one).
    fakes.dialogs.script = [](QWidget *dialog, const QString &) {
        auto *ask = qobject_cast<TObjectGroupForm *>(dialog);
        // Sets the dialog's results directly and goes round Button1Click(), so the name reaches
        // the library as if the dialog had accepted it.
        ask->GroupName = QStringLiteral("../y");
        ask->Accepted = true;
        return 1;
    };
    form->library().CreateNewLibPage1Click();
    EXPECT_EQ(groups(), QStringList{"Buttons"});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Both names climb out of the library, so the library, the designer's folder and Option are
    // each looked at for a stray entry.
    EXPECT_EQ(QDir(lib).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Buttons"});
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("Option/x")));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("Option/y")));
    EXPECT_EQ(fakes.boxes.shown.size(), 2); // one word from the dialog, one refusal
}

TEST_F(ObjectLibrary, WithTwoGroupsDeletingIsRefusedAndWithThreeTheFolderGoesToTheTrash)
{
    group("Arrows");
    group("Buttons");
    start();
    form->PageControl2->setCurrentIndex(1);
    form->library().DeleteLibPage1Click();
    // With two groups there is no question to answer: a single information box appears and the
    // group stays.
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Don\"t delete template group of Buttons ?"));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(groups(), (QStringList{"Arrows", "Buttons"}));
    EXPECT_TRUE(QFileInfo(groupFile("Buttons", "")).isDir());

    answerGroupName("Clips");
    form->library().CreateNewLibPage1Click();
    touch(groupFile("Clips", "Avi001"));
    form->PageControl2->setCurrentIndex(2);
    fakes.boxes.shown.clear();
    // Answering No must leave all three groups, so the same command can be given again with Yes.
    fakes.boxes.answers = {seams::Answer::No};
    form->library().DeleteLibPage1Click();
    EXPECT_EQ(boxTexts(), QStringList{"Delete template group of Clips ?"});
    EXPECT_EQ(groups().size(), 3);
    fakes.boxes.answers = {seams::Answer::Yes};
    form->library().DeleteLibPage1Click();
    EXPECT_EQ(groups(), (QStringList{"Arrows", "Buttons"}));
    // After the deletion the first tab is in front, and the shared list has to have moved there
    // from the tab that went away.
    EXPECT_EQ(form->PageControl2->currentIndex(), 0);
    EXPECT_EQ(form->ScrollBox4->parentWidget(), form->PageControl2->widget(0));
    EXPECT_FALSE(QFileInfo::exists(groupFile("Clips", "")));
    // The whole folder is moved under Trash/files with its content, so a group deleted by mistake
    // can be fetched back.
    EXPECT_TRUE(QFileInfo(QDir(trash.path()).filePath("Trash/files/Clips/Avi001")).isFile());
    EXPECT_TRUE(QFileInfo(groupFile("Arrows", "")).isDir());
    EXPECT_TRUE(QFileInfo(groupFile("Buttons", "")).isDir());
}

TEST_F(ObjectLibrary, DeletingAnItemRemovesItsTemplateButKeepsItsThumbnail)
{
    group("Texts");
    start();
    select("Label1");
    form->library().SaveObjectToLib1Click();
    // Storing the same label twice gives a second entry, so there is one left to check after the
    // first is deleted.
    form->library().SaveObjectToLib1Click();
    ASSERT_EQ(items(), (QStringList{"Label001", "Label002"}));
    form->ListView1->item(0)->setSelected(true);
    fakes.boxes.answers = {seams::Answer::No};
    form->library().DeleteTemplateItem1Click();
    EXPECT_EQ(items().size(), 2);
    fakes.boxes.answers = {seams::Answer::Yes};
    form->library().DeleteTemplateItem1Click();
    // Both rounds asked about the same item, so answering No had kept the selection as well as the
    // file.
    EXPECT_EQ(boxTexts(), (QStringList{"Delete template group item of Label001 ?", "Delete template group item of Label001 ?"}));
    EXPECT_EQ(items(), QStringList{"Label002"});
    EXPECT_FALSE(QFileInfo::exists(groupFile("Texts", "Label001")));
    EXPECT_TRUE(QFileInfo::exists(groupFile("Texts", "ICONS/Label001")));
    // The list of entries has to shrink together with the view, because newTemplateName() reads
    // the entries and would otherwise hold the deleted name as taken.
    ASSERT_EQ(form->library().ObjectTemplateEntries.size(), 1);
    EXPECT_EQ(form->library().ObjectTemplateEntries[0].ItemName, QStringLiteral("Label002"));
    // The freed name is taken again, its thumbnail replaced.
    form->library().SaveObjectToLib1Click();
    // The new item is added at the end, so Label001 now stands after Label002 until the group is
    // listed again.
    EXPECT_EQ(items(), (QStringList{"Label002", "Label001"}));
    EXPECT_TRUE(QFileInfo::exists(groupFile("Texts", "Label001")));
}

TEST_F(ObjectLibrary, PlaceholdersTravelAsHandMadeBlocksAndPlayersWithoutTheirPanels)
{
    group("Media");
    start();
    // Objects come from the kind table's creator with the page as parent, so the page owns them.
    QWidget *flash = kindOfCode(okFlash)->creator(QPoint(16, 16), page());
    QWidget *player = kindOfCode(okMediaPlayer)->creator(QPoint(16, 120), page());
    ASSERT_TRUE(flash && player);
    QByteArray text;
    QString error;
    ASSERT_TRUE(objectTemplateText(flash, &text, &error)) << error.toStdString();
    // This header has a blank before the colon, unlike the "object BackImage: TImage" of a stored
    // background, so the text is compared exactly.
    EXPECT_TRUE(text.startsWith("object " + flash->objectName().toLatin1() + " : TMPFlash\r\n"));
    ASSERT_TRUE(objectTemplateText(player, &text, &error)) << error.toStdString();
    // The player has child widgets, which the next check confirms, yet they must neither be
    // written nor be taken off the player.
    EXPECT_EQ(text.count("object "), 1); // no inner panels
    EXPECT_FALSE(player->findChildren<QWidget *>().isEmpty()); // which stay on the player

    // The creator does not give the object a mover. It is added by hand, as the selection set next
    // is a mover and would otherwise be null.
    page()->Resizer1->AddMover(flash, false, false, QStringLiteral("None"), flash->objectName());
    designer().editor.SelectedItem = page()->Resizer1->moverOf(flash);
    form->library().SaveObjectToLib1Click();
    ASSERT_EQ(items(), QStringList{"Flash001"});
    form->PageControl1->setCurrentIndex(1);
    const int before = page()->objects().size();
    EXPECT_TRUE(dropOnPage(dragItem(0), QPoint(45, 70)));
    ASSERT_EQ(page()->objects().size(), before + 1);
    QWidget *made = nullptr;
    for (QWidget *o : page()->objects())
        if (o->inherits("TMPFlash"))
            made = o;
    ASSERT_TRUE(made);
    // On the grid of 8 the drop at (45, 70) becomes 5 times 8 and 8 times 8, so (40, 64).
    EXPECT_EQ(made->pos(), QPoint(40, 64));
    EXPECT_EQ(made->size(), flash->size());
    // The comment name is checked where the object is a PageObject. For another class the object
    // name stands on both sides, so the line asks nothing of it.
    EXPECT_EQ(dynamic_cast<PageObject *>(made) ? dynamic_cast<PageObject *>(made)->common.CommentName
                                                : made->objectName(),
              made->objectName());
}

TEST_F(ObjectLibrary, OnANewHomeTheTrashIsMadeAndTheDeletedGroupGoesThere)
{
    // A home whose data folder, and so its trash, does not exist yet.
    const QString home = QDir(trash.path()).filePath(QStringLiteral("home"));
    // The folder is named but not made, so everything from .local down to the trash has to be
    // created by the deletion.
    const QString data = QDir(home).filePath(QStringLiteral(".local/share"));
    // Replaces the value from SetUp for this test; TearDown still restores the one the process
    // started with.
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    const InScratchFolder scratch;
    ASSERT_TRUE(scratch.moved());
    startAndDeleteClips();
    // The question is the only box, so the move into the trash raised no error.
    EXPECT_EQ(boxTexts(), QStringList{"Delete template group of Clips ?"});
    EXPECT_EQ(groups(), (QStringList{"Arrows", "Buttons"}));
    EXPECT_FALSE(QFileInfo::exists(groupFile("Clips", "")));
    const QDir bin(QDir(data).filePath(QStringLiteral("Trash")));
    EXPECT_TRUE(QFileInfo(bin.filePath(QStringLiteral("files/Clips/Avi001"))).isFile());
    // A trashed folder comes with an info file of the same name, which desktops use to restore it,
    // so both halves must be there.
    EXPECT_TRUE(QFileInfo(bin.filePath(QStringLiteral("info/Clips.trashinfo"))).isFile());
    // Every folder made is the user's alone.
    const auto own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &made : {QDir(home).filePath(QStringLiteral(".local")), data, bin.path(),
                                bin.filePath(QStringLiteral("files")), bin.filePath(QStringLiteral("info"))}) {
        SCOPED_TRACE(made.toStdString());
        // Qt also reports what the current user may do, and those bits are masked out. What
        // remains must be read, write and enter for the owner, with nothing for group or others.
        EXPECT_EQ(QFileInfo(made).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFileDevice::Permissions(own));
    }
    // The working folder is empty, so no step fell back to a path relative to it.
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

TEST_F(ObjectLibrary, WhenTheTrashRefusesTheGroupStaysWithOneError)
{
    // A file where the trash folder would be: nothing can be moved there.
    // Qt then works relative to the working folder, which is a scratch one.
    touch(QDir(trash.path()).filePath("Trash"));
    const InScratchFolder scratch;
    ASSERT_TRUE(scratch.moved());
    startAndDeleteClips();
    // First comes the question that was answered with Yes, then the error, which is why index 1 is
    // examined below.
    ASSERT_EQ(fakes.boxes.shown.size(), 2);
    EXPECT_EQ(fakes.boxes.shown[1].icon, seams::Icon::Error);
    EXPECT_TRUE(fakes.boxes.shown[1].text.contains(groupFile("Clips", "")));
    // The group must be left whole after the refusal: its folder is in place and its tab still
    // listed, so the author can try again.
    EXPECT_TRUE(QFileInfo(groupFile("Clips", "")).isDir());
    EXPECT_EQ(groups(), (QStringList{"Arrows", "Buttons", "Clips"}));
    // Checks the places where a trash path taken relative to the working folder would have left
    // the group or its info file.
    EXPECT_FALSE(QFileInfo::exists(QDir(scratch.path()).filePath("files/Clips")));
    EXPECT_FALSE(QFileInfo::exists(QDir(scratch.path()).filePath("info/Clips.trashinfo")));
}

} // namespace

// The page-template library in the designer, driven with real events
// through the dialog seam: "Add Current" and the template it writes, the
// three readers, "Load From Template..." on broken templates, delete and
// rename, and a New Page made from a stored template.
#include "designer/library/ConvertForm.h"
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/document/ProjectCommands.h"
#include "designer/library/PageTemplateCommands.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/library/PageGroupForm.h"
#include "designer/library/PageTemplates.h"
#include "designer/surface/Resizer.h"
#include "designer/dialogs/SelectPageForm.h"
#include "designer/library/TemplateListView.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectKinds.h"
#include "objects/PageSurface.h"
#include "objects/ProjectReader.h"
#include "objects/ProjectWriter.h"
#include "player/AutoRunForm.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"
#include "storage/TextBytes.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeBuild.h"
#include "FakeSeams.h"

#include <QDir>
#include <cstring>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text starts as a null string, and Qt treats null and empty as equal, so comparing the result
// with QString() holds for a caption that is stored empty.
QString prop(const QObject *o, const char *name)
{
    QString text;
    readPropertyText(o, QByteArrayView(name), &text);
    return text;
}

QWidget *childNamed(const QList<QWidget *> &objects, const QString &name)
{
    for (QWidget *o : objects)
        if (o->objectName() == name)
            return o;
    return nullptr;
}

// The stored text of every object, by name, as the project writer gives it.
std::map<std::string, std::string> objectTexts(const PageSurface &page)
{
    // Keyed by object name, so comparing two of these maps checks the names and the stored
    // properties but not the order of the objects on the page.
    std::map<std::string, std::string> texts;
    for (QWidget *o : page.objects()) {
        QByteArray text;
        QString error;
        EXPECT_TRUE(storedObjectText(o, &text, &error)) << error.toStdString();
        texts[o->objectName().toStdString()] = text.toStdString();
        // A rich text is stored with DDesign True, and the readers leave
        // that flag as stored: it is compared on its own.
        if (objectKindOf(o) == okRichText) {
            // A reference into the map, so the erase below changes the stored entry. The flag is
            // cut out with its line end, whichever value it has, which leaves the lines around it
            // whole.
            std::string &t = texts[o->objectName().toStdString()];
            for (const char *flag : {"  DDesign = True\r\n", "  DDesign = False\r\n"})
                if (const size_t at = t.find(flag); at != std::string::npos)
                    t.erase(at, std::strlen(flag));
        }
    }
    return texts;
}

// Opens a two-page project and drives the template dialogs in it. The dialog seam hands each
// dialog to a script: runDialog installs one and triggers the menu action, and the test's clicks
// run inside it while the dialog is up. Afterwards the tests look at the page, its record and the
// files under Option/Pages.
class PageTemplateForm : public DesignerFixture {
protected:
    // A fatal failure in a called step leaves that step alone, so this function checks for one
    // before it goes on.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The two pages differ in size, caption and names, so when a template of the first is
        // loaded into the second it shows which values came from the template and which stayed.
        LoaderSample sample;
        sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main caption"), 300, 200);
        sample.addPage(QStringLiteral("Info"), QStringLiteral("SubPage1"), QStringLiteral("Info caption"), 200, 150);
        writeDisc(sample);
        writeSettings({}, "DisplayGrid=1\r\n");
        showDesigner(QSize(1000, 700), Shown::Exposed);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
    }
    A_CForm *record() const { return designer().editor.CurrentPage; }
    // Builds the path without creating the folder, so a test can check that a group's folder is
    // not there yet.
    QString groupFolder(const QString &group = QStringLiteral("Main Page")) const
    {
        return QDir(folder.path()).filePath(QStringLiteral("Option/Pages/") + group);
    }
    // Clicks near the left edge, because a radio button reacts on its indicator and text but not
    // on the blank space to the right of them.
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2)); }
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list. A missing name is a non-fatal failure: the caller's remaining clicks still run and can
    // close the dialog.
    void clickItem(TPageGroupForm *d, const QString &name)
    {
        for (int i = 0; i < d->ListView1->count(); ++i)
            if (d->ListView1->item(i)->text() == name) {
                const QRect r = d->ListView1->visualItemRect(d->ListView1->item(i));
                QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        ADD_FAILURE() << "no item " << name.toStdString();
    }
    QStringList items(TPageGroupForm *d) const
    {
        QStringList names;
        for (int i = 0; i < d->ListView1->count(); ++i)
            names << d->ListView1->item(i)->text();
        return names;
    }
    // Runs the Page Template dialog from `command`; `act` clicks in it.
    void runDialog(const QString &command, const std::function<void(TPageGroupForm *)> &act)
    {
        // One script serves two dialogs: the template dialog, and the preview opened from it,
        // which arrives as a nested call while `act` is still running. Other dialogs are answered
        // with 0.
        fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
            if (name == QLatin1String("PreviewPageTemplate")) {
                // Calling an empty std::function throws, and tests that do not look at the preview
                // leave this one empty.
                if (onPreview)
                    onPreview(qobject_cast<TAutoRunForm *>(dialog));
                return 0;
            }
            auto *d = qobject_cast<TPageGroupForm *>(dialog);
            if (!d)
                return 0;
            // The dialog is shown without exec(), so `act` runs straight through with no event
            // loop to leave. What the clicks left in result() is handed back as if the dialog had
            // been run.
            d->show();
            act(d);
            const int r = d->result();
            d->hide();
            return r;
        };
        form->action(command)->trigger();
    }
    // A page with a label of empty caption, an image, a rich text and a
    // browser placeholder, each made by a tool click.
    void fillPage()
    {
        // These objects carry the values the tests watch: the label an empty caption, the image
        // its PlayGif and the rich text its DDesign flag.
        const struct {
            int kind;
            QPoint at;
        } tools[] = {{okLabel, {16, 16}}, {okImage, {40, 60}}, {okRichText, {120, 16}}, {okBrowser, {120, 100}}};
        for (const auto &t : tools) {
            designer().editor.CurrentTool = t.kind;
            QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, t.at);
        }
        QWidget *label = childNamed(page()->objects(), QStringLiteral("Label1"));
        ASSERT_TRUE(label);
        // Both captions are emptied to show that an empty value survives being stored and read.
        ASSERT_TRUE(writePropertyText(label, "Caption", QString()));
        ASSERT_TRUE(writePropertyText(label, "CaptionBack", QString()));
        designer().settings.DisplayGrid = true;
        ASSERT_EQ(page()->objects().size(), 4);
    }
    // Each click on Button4 stores the current page once more under the next free number, all in
    // one opening, and Button1 closes the dialog. With 3 an empty group gets 001, 002 and 003.
    void addCurrent(int times = 1)
    {
        runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
            for (int i = 0; i < times; ++i)
                click(d->Button4);
            click(d->Button1);
        });
    }

    std::function<void(TAutoRunForm *)> onPreview;
};

// The template text is compared whole with a fixture file, so a change in what is written for a
// page shows up as a difference there.
TEST_F(PageTemplateForm, AddCurrentWritesTheGoldenTemplateAndItsThumbnail)
{
    fillPage();
    addCurrent();
    const QString path = QDir(groupFolder()).filePath(QStringLiteral("001"));
    const QByteArray stored = readAll(path);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(stored.startsWith("\x78\x01"));
    QByteArray text;
    ASSERT_TRUE(inflateStream(stored, &text));
    const QString golden = QStringLiteral(MENULOOM_FIXTURES "/designer/page-template.txt");
    // With this variable set the fixture is rewritten from the current output. `out` closes at the
    // end of the block, so the comparison below reads the new text back; the change itself has to
    // be judged by reading the fixture.
    if (qEnvironmentVariableIsSet("MENULOOM_WRITE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    EXPECT_EQ(text, readAll(golden));

    const QImage thumb(QDir(groupFolder()).filePath(QStringLiteral("ICONS/001")), "BMP");
    ASSERT_EQ(thumb.size(), QSize(128, 128));
    // Framed in button face, the 300 x 200 page centred below it.
    const QRgb face = form->dialogs().pageGroup()->palette().color(QPalette::Button).rgb();
    EXPECT_EQ(thumb.pixel(0, 0), face);
    EXPECT_EQ(thumb.pixel(127, 64), face);
    EXPECT_EQ(thumb.pixel(64, 10), qRgb(255, 255, 255)); // above the 128 x 85 picture at y 22
    // On the page this is about x 9, y 183, from 4 x 300 / 128 and (100 - 22) x 200 / 85. That is
    // left of the objects, whose clicks begin at x 16, so the background shows.
    EXPECT_EQ(thumb.pixel(4, 100), qRgb(0xE8, 0xEC, 0xF0)); // the page's own colour, no grid dot
    const QString shot = QStringLiteral(MENULOOM_SHOT_DIR "/page-template-thumbnail.png");
    QDir().mkpath(QFileInfo(shot).absolutePath());
    thumb.save(shot);
    // Grid and design outlines come back.
    EXPECT_TRUE(designer().settings.DisplayGrid);
    for (TMover *m : page()->Resizer1->Movers)
        EXPECT_TRUE(m->DesignPage);
    // The live objects keep their flags.
    EXPECT_EQ(prop(childNamed(page()->objects(), QStringLiteral("Image1")), "PlayGif"), QStringLiteral("False"));
}

// One stored template goes to a new page, to an existing page and to the preview. The two designer
// pages must get the same four objects but differ in the rest: the new page takes the name and
// caption passed in, the existing one keeps its names and takes the stored caption.
TEST_F(PageTemplateForm, TheThreeReadersGiveTheStoredObjectsUnderTheirOwnNames)
{
    fillPage();
    const auto original = objectTexts(*page());
    // The template's names and caption must not leak into a new page.
    addCurrent();
    const QString path = QDir(groupFolder()).filePath(QStringLiteral("001"));

    A_CForm *added = form->pageTemplateCommands().AddPageFromTemplate(path, QStringLiteral("New caption"), QStringLiteral("SubPage7"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->PageName, QStringLiteral("SubPage7"));
    EXPECT_EQ(added->TabName, QStringLiteral("SubPage7"));
    auto *addedForm = qobject_cast<TEditForm *>(added->PageForm.data());
    ASSERT_TRUE(addedForm);
    EXPECT_EQ(addedForm->pageCaption(), QStringLiteral("New caption"));
    EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->count() - 1), QStringLiteral("SubPage7"));
    EXPECT_EQ(addedForm->pageWidth(), 300);
    EXPECT_EQ(objectTexts(*addedForm), original);
    EXPECT_EQ(addedForm->Resizer1->Movers.size(), 4);
    EXPECT_EQ(prop(childNamed(addedForm->objects(), QStringLiteral("Image1")), "PlayGif"), QStringLiteral("False"));
    EXPECT_EQ(prop(childNamed(addedForm->objects(), QStringLiteral("Label1")), "Caption"), QString());
    EXPECT_TRUE(added->ImageObjectNames.contains(QStringLiteral("Image1")));
    EXPECT_EQ(prop(childNamed(addedForm->objects(), QStringLiteral("RichText1")), "DDesign"), QStringLiteral("True"));

    // Onto the sub page: its names and tab stay.
    form->PageControl1->setCurrentIndex(1);
    // The handler is called by hand, and the assertion after it makes sure that the current record
    // is the sub page before a template is loaded over it.
    form->PageControl1Change();
    ASSERT_EQ(record()->TabName, QStringLiteral("SubPage1"));
    ASSERT_TRUE(form->pageTemplateCommands().LoadPageFromTemplate(path));
    EXPECT_EQ(record()->TabName, QStringLiteral("SubPage1"));
    EXPECT_EQ(record()->PageName, QStringLiteral("Info"));
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("Info"));
    // The names stay, but caption and size come from the template: before the load this page had
    // "Info caption" and width 200.
    EXPECT_EQ(page()->pageCaption(), QStringLiteral("Main caption"));
    EXPECT_EQ(page()->pageWidth(), 300);
    EXPECT_EQ(objectTexts(*page()), original);
    EXPECT_EQ(prop(childNamed(page()->objects(), QStringLiteral("Image1")), "PlayGif"), QStringLiteral("False"));
    EXPECT_EQ(prop(childNamed(page()->objects(), QStringLiteral("Label1")), "Caption"), QString());
    EXPECT_TRUE(record()->TextObjectNames.contains(QStringLiteral("RichText1")));

    // The preview shows what is stored.
    bool previewed = false;
    // An ASSERT in here leaves just the lambda. `previewed` is checked at the end to catch a
    // preview that did not open or was of another type.
    onPreview = [&](TAutoRunForm *preview) {
        ASSERT_TRUE(preview);
        previewed = true;
        const QList<QWidget *> objects = preview->objects();
        QWidget *image = childNamed(objects, QStringLiteral("Image1"));
        ASSERT_TRUE(image);
        // The same template gave PlayGif False on both designer pages above: there the stored True
        // is switched off, while the preview keeps it.
        EXPECT_EQ(prop(image, "PlayGif"), QStringLiteral("True"));
        EXPECT_EQ(prop(childNamed(objects, QStringLiteral("Label1")), "Caption"), QString());
        EXPECT_EQ(preview->pageCaption(), QStringLiteral("Main caption"));
    };
    runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
        clickItem(d, QStringLiteral("001"));
        click(d->Button3);
        click(d->Button1);
    });
    EXPECT_TRUE(previewed);
}

TEST_F(PageTemplateForm, LoadFromTemplateLeavesThePageAloneWhenTheTemplateDoesNotRead)
{
    fillPage();
    addCurrent();
    QDir().mkpath(groupFolder());
    const QByteArray good = readAll(QDir(groupFolder()).filePath(QStringLiteral("001")));
    QByteArray text;
    ASSERT_TRUE(inflateStream(good, &text));
    const qsizetype objectAt = text.indexOf("object ");
    ASSERT_GT(objectAt, 0);
    QByteArray broken = text;
    // The bad line goes right after the first object's header line, where a property belongs, so
    // the page block before it stays readable and the error falls inside an object.
    broken.insert(text.indexOf("\r\n", objectAt) + 2, "  Left = nonsense\r\n");
    const int brokenLine = int(text.first(objectAt).count('\n')) + 2;

    // Two of the failures stay silent, a file that is gone and a text without the page block; a
    // property value that cannot be read is reported in a box.
    const struct {
        const char *name;
        QByteArray bytes; // empty: the file goes away after it was listed
        bool box;
    } cases[] = {
        {"missing", QByteArray(), false},
        {"noblock", deflateStream("object Label9: TMLabel\r\nend\r\n"), false},
        {"broken", deflateStream(broken), true},
    };
    // Another page content, to see that nothing of it changes.
    form->PageControl1->setCurrentIndex(1);
    form->PageControl1Change();
    designer().editor.CurrentTool = okButton;
    QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    const auto before = objectTexts(*page());
    ASSERT_EQ(before.size(), 1);
    for (const auto &c : cases) {
        const QString path = QDir(groupFolder()).filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The "missing" case needs a file at first, or the dialog would have nothing to list; it
        // is removed once its item has been clicked.
        f.write(c.bytes.isEmpty() ? QByteArray("x") : c.bytes);
        f.close();
        fakes.boxes.shown.clear();
        // The flag is cleared before each case, so that a failed load can be seen to leave it
        // alone whatever was done to the page before.
        designer().editor.ProjectModified = false;
        runDialog(QStringLiteral("GetPage1"), [&](TPageGroupForm *d) {
            // Opened by this command the dialog offers Button2 and hides Button4; opened by
            // PageGroup1 it is the other way round, as the full-group test checks.
            EXPECT_FALSE(d->Button4->isVisible());
            EXPECT_TRUE(d->Button2->isVisible());
            clickItem(d, QString::fromLatin1(c.name));
            if (c.bytes.isEmpty())
                QFile::remove(path);
            click(d->Button1);
        });
        EXPECT_EQ(objectTexts(*page()), before) << c.name;
        EXPECT_EQ(page()->Resizer1->Movers.size(), 1) << c.name;
        EXPECT_EQ(record()->PageName, QStringLiteral("Info")) << c.name;
        EXPECT_FALSE(designer().editor.ProjectModified) << c.name;
        ASSERT_EQ(fakes.boxes.shown.size(), c.box ? 1 : 0) << c.name;
        if (c.box) {
            EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(
                QStringLiteral("broken, line %1:").arg(brokenLine)))
                << fakes.boxes.shown[0].text.toStdString();
        }
        QFile::remove(path);
    }

    // A good one through the same command replaces the page.
    runDialog(QStringLiteral("GetPage1"), [&](TPageGroupForm *d) {
        clickItem(d, QStringLiteral("001"));
        click(d->Button1);
    });
    // The single button has given way to the four stored objects, the page name is kept, and now
    // the project counts as modified.
    EXPECT_EQ(page()->objects().size(), 4);
    EXPECT_EQ(record()->PageName, QStringLiteral("Info"));
    EXPECT_TRUE(designer().editor.ProjectModified);
}

// TabName is set straight on the record, so one page can play each kind in turn. Sub pages and
// unknown names open on tab 0, the main page's group.
TEST_F(PageTemplateForm, LoadFromTemplateOpensOnTheTabOfThePageKind)
{
    const struct {
        int tab;
        const char *tabName;
    } cases[] = {{0, "MainPage"}, {0, "SubPage1"}, {0, "Odd"}, {5, "ExitPage"}, {6, "InfoPage"}, {1, "SplashPage"}};
    form->PageControl1->setCurrentIndex(1);
    form->PageControl1Change();
    for (const auto &c : cases) {
        record()->TabName = QString::fromLatin1(c.tabName);
        int shown = -1;
        runDialog(QStringLiteral("GetPage1"), [&](TPageGroupForm *d) {
            shown = d->PageControl1->currentIndex();
            click(d->Button2);
        });
        EXPECT_EQ(shown, c.tab) << c.tabName;
    }
}

// Deleting 002 frees its number and the next add takes it again, yet the new item goes to the end,
// so the list reads 001, 003, 002.
TEST_F(PageTemplateForm, DeleteFreesTheNameAndAMissingGroupIsMade)
{
    addCurrent(3);
    runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
        EXPECT_EQ(items(d), (QStringList{"001", "002", "003"}));
        clickItem(d, QStringLiteral("002"));
        click(d->Button5);
        EXPECT_EQ(items(d), (QStringList{"001", "003"}));
        click(d->Button4);
        EXPECT_EQ(items(d), (QStringList{"001", "003", "002"}));
        click(d->Button1);
    });
    EXPECT_TRUE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("002"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("ICONS/002"))));

    ASSERT_FALSE(QFileInfo::exists(groupFolder(QStringLiteral("Exit Page"))));
    runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
        // Tab 5 is the exit page's group. Its folder does not exist yet, and the first add has to
        // make it together with ICONS.
        d->PageControl1->setCurrentIndex(5);
        EXPECT_TRUE(items(d).isEmpty());
        click(d->Button4);
        click(d->Button1);
    });
    EXPECT_TRUE(QFileInfo::exists(QDir(groupFolder(QStringLiteral("Exit Page"))).filePath(QStringLiteral("001"))));
    EXPECT_TRUE(QFileInfo(QDir(groupFolder(QStringLiteral("Exit Page"))).filePath(QStringLiteral("ICONS"))).isDir());
}

TEST_F(PageTemplateForm, AFullGroupRefusesAddCurrentWithOneBox)
{
    QDir().mkpath(groupFolder());
    // Empty files without thumbnails are enough here, since they are listed by their names and all
    // 999 appear.
    for (int n = 1; n <= 999; ++n) {
        QFile f(QDir(groupFolder()).filePath(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
        EXPECT_FALSE(d->Button2->isVisible());
        EXPECT_TRUE(d->Button4->isVisible());
        EXPECT_EQ(d->ListView1->count(), 999);
        click(d->Button4);
        EXPECT_EQ(d->ListView1->count(), 999);
        click(d->Button1);
    });
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
    // The refusal comes before anything is made on disk: not even the ICONS folder is created.
    EXPECT_FALSE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("ICONS"))));
}

TEST_F(PageTemplateForm, AFailedAddCurrentBringsBackGridAndOutlinesWithOneBox)
{
    fillPage();
    // "ICONS" is a file, so the thumbnail's folder cannot be made.
    QDir().mkpath(groupFolder());
    QFile blocker(QDir(groupFolder()).filePath(QStringLiteral("ICONS")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
        const int before = d->ListView1->count();
        click(d->Button4);
        EXPECT_EQ(d->ListView1->count(), before);
        click(d->Button1);
    });
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
    // A template must not stay behind without its thumbnail, so 001 is still free after the
    // failure.
    EXPECT_FALSE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("001"))));
    EXPECT_TRUE(designer().settings.DisplayGrid);
    // Without movers the loop below would check nothing and still pass.
    ASSERT_FALSE(page()->Resizer1->Movers.isEmpty());
    for (TMover *m : page()->Resizer1->Movers)
        EXPECT_TRUE(m->DesignPage);
}

// With the project closed the load command opens no dialog, while the library dialog still opens
// and shows Button4, but a click on it leaves no item, no box and no file.
TEST_F(PageTemplateForm, WithoutACurrentPageTheTemplateCommandsDoNothing)
{
    form->CloseProject();
    ASSERT_FALSE(record());
    QStringList dialogs;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        dialogs << name;
        return 0;
    };
    form->action(QStringLiteral("GetPage1"))->trigger();
    EXPECT_TRUE(dialogs.isEmpty());
    runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
        ASSERT_TRUE(d->Button4->isVisible());
        const int before = d->ListView1->count();
        click(d->Button4);
        EXPECT_EQ(d->ListView1->count(), before);
        click(d->Button1);
    });
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("001"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("ICONS"))));
}

TEST_F(PageTemplateForm, TheHiddenTemplateItemOpensTheConverterWithBothButtons)
{
    bool shown = false;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        auto *c = qobject_cast<TConvertForm *>(dialog);
        EXPECT_TRUE(c);
        EXPECT_EQ(name, QStringLiteral("ConvertForm"));
        if (c) {
            c->show();
            // A button reports itself visible only while its window is shown, so this is read
            // between show() and hide().
            shown = c->Button1->isVisible() && c->Button2->isVisible() && c->windowTitle() == "Convert Template";
            c->hide();
        }
        return 0;
    };
    form->action(QStringLiteral("Template1"))->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(PageTemplateForm, RenameKeepsTheOldNameUnlessTheNewOneIsFree)
{
    addCurrent(2);
    const QString late = QDir(groupFolder()).filePath(QStringLiteral("late"));
    // The order matters: each case but the last has to leave the item named 001, because the next
    // one starts from it. The first "Blue" has its thumbnail rename refused, the second is let
    // through.
    const struct {
        const char *text;
        const char *result; // the name afterwards
        const char *box;    // start of the error box, or null
        bool failThumbnail = false;
    } cases[] = {
        {"   ", "001", nullptr},
        {"002", "001", "This name exists."},
        {"a/b", "001", "\"a/b\" cannot name"},
        {"..", "001", "\"..\" cannot name"},
        {"late", "001", "A file named \"late\""},
        {"Blue", "001", "The thumbnail", true},
        {"Blue", "Blue", nullptr},
    };
    runDialog(QStringLiteral("PageGroup1"), [&](TPageGroupForm *d) {
        // Made after the listing: a file the list does not show.
        QFile f(late);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        for (const auto &c : cases) {
            fakes.boxes.shown.clear();
            // Refuses to move files out of ICONS and renames others for real, so afterwards
            // template and thumbnail must both still be found under 001. An empty renamer brings
            // the normal renaming back.
            d->renamer = c.failThumbnail ? FileRenamer([](const QString &from, const QString &to) {
                return !from.contains(QLatin1String("ICONS")) && QFile::rename(from, to);
            })
                                         : FileRenamer();
            clickItem(d, QStringLiteral("001"));
            click(d->Button6);
            QListWidgetItem *item = d->ListView1->item(0);
            ASSERT_EQ(item->text(), QStringLiteral("001"));
            item->setText(QString::fromLatin1(c.text)); // the end of the in-place edit
            const QString result = QString::fromLatin1(c.result);
            // setText raises the list's change signal at once, so by the time the text is read
            // here the dialog has either accepted the name or put the old one back.
            EXPECT_EQ(item->text(), result) << c.text;
            EXPECT_TRUE(QFileInfo::exists(QDir(groupFolder()).filePath(result))) << c.text;
            EXPECT_TRUE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("ICONS/") + result))) << c.text;
            ASSERT_EQ(fakes.boxes.shown.size(), c.box ? 1 : 0) << c.text;
            if (c.box) {
                EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(QString::fromLatin1(c.box)))
                    << fakes.boxes.shown[0].text.toStdString();
                EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
            }
            // The entry has to follow the file, or it would go on naming a path that no longer
            // exists.
            if (result == QLatin1String("Blue")) {
                EXPECT_EQ(form->pageTemplateCommands().PageTemplateEntries[0].FilePath, QDir(groupFolder()).filePath(QStringLiteral("Blue")));
            }
        }
        click(d->Button1);
    });
    // The attempt to use the name "late" neither overwrote nor moved the file made by hand.
    EXPECT_EQ(readAll(late), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(QDir(groupFolder()).filePath(QStringLiteral("001"))));
}

TEST_F(PageTemplateForm, TheWizardsMainPageAndANewSubPageFromATemplateSaveAndReadBackEqual)
{
    fillPage();
    const auto original = objectTexts(*page());
    addCurrent();
    const FakeBuild packs("templates", QByteArray(), folder.path());

    // The wizard: a new CD root, its main page from the template 001.
    const QString newCd = QDir(folder.path()).filePath(QStringLiteral("new disc"));
    QDir().mkpath(newCd);
    designer().editor.ProjectModified = false;
    // The script plays the user in the wizard: it clears the folder field, types the new root,
    // picks the one listed template and finishes with Button7.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        auto *w = qobject_cast<TNewProjectForm *>(dialog);
        if (!w)
            return 0;
        w->show();
        w->Edit1->setFocus();
        w->Edit1->selectAll();
        QTest::keyClick(w->Edit1, Qt::Key_Backspace);
        QTest::keyClicks(w->Edit1, newCd);
        QListWidget *list = w->ListView1;
        EXPECT_EQ(list->count(), 1);
        if (list->count() > 0) {
            const QPoint at = list->visualItemRect(list->item(0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        click(w->Button7);
        w->hide();
        return w->result();
    };
    form->action(QStringLiteral("New2"))->trigger();
    ASSERT_EQ(appState().PageList.size(), 1u);
    EXPECT_EQ(appState().PageList[0]->TabName, QStringLiteral("MainPage"));
    // The template was made from a page named "Main", so the name here shows that the stored one
    // was not taken over.
    EXPECT_EQ(appState().PageList[0]->PageName, QStringLiteral("MainPage"));

    // New Page: "Sub Page", "Select From Template..", the template 001.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        // One menu command brings up two dialogs in turn. The script tells them apart by type and
        // chooses the kind of page in the first and the template in the second.
        if (auto *s = qobject_cast<TSelectPageForm *>(dialog)) {
            s->show();
            click(s->RadioButton8);
            click(s->RadioButton2);
            click(s->Button1);
            s->hide();
            return s->result();
        }
        if (auto *d = qobject_cast<TPageGroupForm *>(dialog)) {
            d->show();
            EXPECT_FALSE(d->Button4->isVisible());
            clickItem(d, QStringLiteral("001"));
            click(d->Button1);
            d->hide();
            return d->result();
        }
        return 0;
    };
    form->action(QStringLiteral("AddPage1"))->trigger();
    ASSERT_EQ(appState().PageList.size(), 2u);
    A_CForm *sub = appState().PageList.back().get();
    EXPECT_TRUE(sub->TabName.startsWith(QStringLiteral("SubPage")));
    EXPECT_EQ(record(), sub);
    ASSERT_TRUE(form->project().SaveProject(ProjectCommands::SaveKind::Normal))
        << (fakes.boxes.shown.isEmpty() ? std::string() : fakes.boxes.shown.back().text.toStdString());

    LoadedProject loaded;
    ProjectError error;
    // Owns the forms that the callback creates. The reader gets bare pointers, so the forms have
    // to live here until the comparisons at the end are done.
    std::vector<std::unique_ptr<TEditForm>> forms;
    ASSERT_TRUE(loadProjectFolder(QDir(newCd).filePath(QStringLiteral("AutoRunSrc")), ReaderPolicy::designerFolder(),
                                  [&](A_CForm &) -> PageSurface * {
                                      forms.push_back(std::make_unique<TEditForm>());
                                      return forms.back().get();
                                  },
                                  &loaded, &error))
        << error.message().toStdString();
    ASSERT_EQ(loaded.pages.size(), 2u);
    EXPECT_EQ(loaded.pages[0]->TabName, QStringLiteral("MainPage"));
    EXPECT_EQ(loaded.pages[1]->TabName, sub->TabName);
    // Both pages went from template to page, into the saved project and back from disk, and their
    // objects still read like those of the page first drawn by hand.
    EXPECT_EQ(objectTexts(*forms[0]), original);
    EXPECT_EQ(objectTexts(*forms[1]), original);
}

} // namespace

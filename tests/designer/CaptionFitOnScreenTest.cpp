// Every dialog and window of the designer on a real X server at the
// default font: each button's, label's, group title's and tab's text fits
// the rectangle it is drawn in, on every tab of every window, and each push
// button stays clear of the window's edges. A gallery of
// the windows goes to the build folder's screenshots/captions.
#include "designer/dialogs/ColorForm.h"
#include "designer/library/ConvertForm.h"
#include "designer/saving/ExeFileForm.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/GridForm.h"
#include "designer/dialogs/ImageEditorForm.h"
#include "designer/dialogs/InfoForms.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/dialogs/ObjectSizeForm.h"
#include "designer/library/PageGroupForm.h"
#include "designer/dialogs/ProjectOptionsForm.h"
#include "designer/dialogs/RichTextBoxForm.h"
#include "designer/saving/SaveChangeForm.h"
#include "designer/saving/SavingForm.h"
#include "designer/dialogs/SelectPageForm.h"
#include "designer/dialogs/SmallDialogs.h"
#include "designer/dialogs/SplashForm.h"
#include "designer/dialogs/StartActionForm.h"
#include "designer/dialogs/TextForm.h"
#include "designer/dialogs/ValueEditors.h"
#include "burner/window/CDWriterForm.h"
#include "burner/window/PublishForm.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"

#include "CaptionFit.h"
#include "DesignerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

namespace {

class CaptionFitOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        LoaderSample sample;
        sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Captions"), 400, 300);
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        showDesigner(QSize(), Shown::Exposed);
        QDir().mkpath(shots());
    }
    static QString shots() { return QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("captions")); }

    // Shows `window` without waiting on it, checks it on each tab of each
    // of its tab widgets and saves a picture of each; hides it again.
    void check(QWidget *window, const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(30);
        QStringList found = captionfit::problems(window);
        window->grab().save(QDir(shots()).filePath(name + QStringLiteral(".png")));
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            if (!captionfit::showing(tabs, window))
                continue;
            const int before = tabs->currentIndex();
            // Changing the tab moves nothing: the tabs and the left, top and
            // width of their box stay put (a tab may be taller than another).
            auto place = [&] {
                const QPoint box = tabs->mapTo(window, QPoint(0, 0));
                const QPoint bar = tabs->tabBar()->mapTo(window, QPoint(0, 0));
                return QStringLiteral("box at %1,%2 width %3, tabs at %4,%5 %6x%7")
                    .arg(box.x()).arg(box.y()).arg(tabs->width())
                    .arg(bar.x()).arg(bar.y()).arg(tabs->tabBar()->width()).arg(tabs->tabBar()->height());
            };
            const QString first = place();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QTest::qWait(10);
                EXPECT_EQ(place(), first) << tabs->objectName().toStdString() << " tab " << i + 1;
                for (const QString &p : captionfit::problems(window))
                    if (!found.contains(p))
                        found << p;
                window->grab().save(QDir(shots()).filePath(
                    QStringLiteral("%1-%2-%3.png").arg(name, tabs->objectName()).arg(i + 1)));
            }
            tabs->setCurrentIndex(before);
        }
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
        const QStringList near = captionfit::buttonsTooNearTheEdge(window, 6);
        EXPECT_TRUE(near.isEmpty()) << near.join(QLatin1Char('\n')).toStdString();
        window->hide();
        ++checked;
    }
    int checked = 0;
};

TEST_F(CaptionFitOnScreen, EveryDialogAndWindowShowsWholeCaptions)
{
    check(form.get(), QStringLiteral("MainForm"));
    DesignerDialogs &d = form->dialogs();
    check(d.about(), QStringLiteral("AboutForm"));
    check(d.infoNew(), QStringLiteral("InfoNewForm"));
    check(d.newProject(), QStringLiteral("NewProjectForm"));
    check(d.grid(), QStringLiteral("GridForm"));
    check(d.saveChange(), QStringLiteral("SaveChangeForm"));
    check(d.exeFile(), QStringLiteral("ExeFileForm"));
    check(d.publish(), QStringLiteral("PublishForm"));
    check(d.cdWriter(), QStringLiteral("CDWriterForm"));
    check(d.objectSize(), QStringLiteral("ObjectSizeForm"));
    check(d.startAction(), QStringLiteral("StartAction"));
    check(d.projectOptions(), QStringLiteral("ProjectOptionsForm"));
    check(d.createFolder(), QStringLiteral("CreateFolderForm"));
    check(d.copyFile(), QStringLiteral("CopyFileForm"));
    check(d.objectGroup(), QStringLiteral("ObjectGroupForm"));
    check(d.designColor(), QStringLiteral("DesignColorForm"));
    check(d.selectPage(), QStringLiteral("SelectPageForm"));
    check(d.pageGroup(), QStringLiteral("PageGroupForm"));
    check(d.convert(), QStringLiteral("ConvertForm"));
    TValueEditors *editors = form->valueEditors();
    check(editors->colorForm(), QStringLiteral("ColorForm"));
    check(editors->imageEditorForm(), QStringLiteral("ImageEditorForm"));
    check(editors->richTextForm(), QStringLiteral("RichTextBoxForm"));
    check(editors->textForm(), QStringLiteral("TextForm"));
    // The splash and the busy window last: they hold no caption of their
    // own beyond their pictures and drawn labels.
    check(d.saving(), QStringLiteral("SavingForm"));
    check(d.splash(), QStringLiteral("SplashForm"));
    EXPECT_EQ(checked, 25);
}

// Every tab of the new-project wizard, clicked: the wizard keeps its size,
// its buttons and the template list stay where they are.
TEST_F(CaptionFitOnScreen, TheWizardKeepsItsSizeAndPlacesOnEveryTab)
{
    TNewProjectForm *wizard = form->dialogs().newProject();
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    QTabBar *bar = wizard->WizardPage->tabBar();
    auto place = [wizard](const QWidget *w) { return QRect(w->mapTo(wizard, QPoint(0, 0)), w->size()); };
    // The template list goes with the tab shown: there first through a
    // change of tab, as when the wizard opens.
    for (int i : {1, 0}) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QTest::qWait(30);
    }
    ASSERT_EQ(bar->currentIndex(), 0);
    ASSERT_TRUE(wizard->ListView1->isVisible());
    const QSize size = wizard->size();
    const QRect finish = place(wizard->Button7);
    const QRect list = place(wizard->ListView1);
    for (int i = 1; i < bar->count(); ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QTest::qWait(30);
        SCOPED_TRACE(bar->tabText(i).toStdString());
        ASSERT_EQ(bar->currentIndex(), i);
        EXPECT_EQ(wizard->size(), size);
        EXPECT_EQ(place(wizard->Button7), finish);
        EXPECT_EQ(place(wizard->ListView1), list);
    }
    wizard->hide();
}

// The converter's window while it walks: every section title (the sample
// folders' long names among them) and a long group name stand whole beside
// the buttons and above the bars, in both directions.
TEST_F(CaptionFitOnScreen, TheConverterShowsWholeTitlesWhileItWalks)
{
    const QDir designerFolder(appState().DesignerFolder);
    auto put = [&](const QString &path, const QByteArray &bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(designerFolder.filePath(path)).path()));
        QFile f(designerFolder.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QByteArray object("object Label1: TMLabel\r\nend\r\n");
    put(QStringLiteral("Option/Objects/Labels Buttons Pictures And Everything Else/Label001"), object);
    for (const QString &sample : compressedSampleFolders())
        put(sample + QStringLiteral("/AutoRunSrc/MainPage"), object);
    put(QStringLiteral("Sample - Browser Avi Flash/AutoRunSrc/MainPage"), deflateStream(object));

    TConvertForm *convert = form->dialogs().convert();
    convert->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(convert));
    QStringList found, seen;
    int widest = 0;
    convert->writer = [&](const QString &path, const QByteArray &bytes, QString *) {
        QTest::qWait(5);
        seen << convert->Label1->text();
        for (const QString &p : captionfit::problems(convert))
            if (!found.contains(p))
                found << p;
        const int width = convert->fontMetrics().horizontalAdvance(convert->Label1->text());
        if (width > widest) {
            widest = width;
            convert->grab().save(QDir(shots()).filePath(QStringLiteral("ConvertForm-walking.png")));
        }
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    EXPECT_TRUE(convert->ConvertTemplatesToCompressed().ok());
    EXPECT_TRUE(convert->ConvertTemplatesToText().ok());
    EXPECT_TRUE(seen.contains(QStringLiteral("Objects Template")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Sample - Browser Avi Flash And all object")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Sample - Browser Avi Flash")));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    const QStringList near = captionfit::buttonsTooNearTheEdge(convert, 6);
    EXPECT_TRUE(near.isEmpty()) << near.join(QLatin1Char('\n')).toStdString();
    convert->hide();
}

} // namespace

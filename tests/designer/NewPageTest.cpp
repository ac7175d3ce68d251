// The New Page dialog on a read project, driven through the dialog seam
// with real clicks: which kinds it offers and preselects, the three ways
// of making a page and the names they give.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/library/PageTemplateCommands.h"
#include "designer/library/PageGroupForm.h"
#include "designer/library/PageTemplateLibrary.h"
#include "designer/library/PageTemplates.h"
#include "designer/dialogs/SelectPageForm.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the template chooser: it notes the kind each call asks for and fills in an entry,
// but answers with a cancel as long as answer is false. The dialog must therefore go by the return
// value and not by the filled entry.
class RecordingTemplates : public PageTemplates {
public:
    QList<int> kinds;
    bool answer = false;
    QList<PageTemplateEntry> list(const QString &) override { return {}; }
    bool choose(int kind, int, PageTemplateEntry *chosen) override
    {
        kinds << kind;
        chosen->group = QStringLiteral("Main Page");
        chosen->name = QStringLiteral("Blue");
        return answer;
    }
    bool addPage(const QString &, const QString &, const QString &) override { return false; }
};

// Chooses the template "Main Page\\001" and makes the page from it through
// the main window, as the real interface does.
class AddingTemplates : public PageTemplates {
public:
    // Must be set before a page is made, because addPage goes through it without a check.
    TMainForm *main = nullptr;
    QStringList added;
    QList<PageTemplateEntry> list(const QString &) override { return {}; }
    bool choose(int, int, PageTemplateEntry *chosen) override
    {
        chosen->group = QStringLiteral("Main Page");
        chosen->name = QStringLiteral("001");
        return true;
    }
    bool addPage(const QString &path, const QString &caption, const QString &tabName) override
    {
        // Noted before the page is made, as caption, bar and tab name, so the names asked for can
        // be checked even when making the page fails.
        added << caption + QLatin1Char('|') + tabName;
        return main->pageTemplateCommands().AddPageFromTemplate(path, caption, tabName) != nullptr;
    }
};

// Puts a fake template chooser behind the New Page dialog and drives that dialog by script. A test
// calls start() once for a project with the wanted tabs, then addPage() for each showing of the
// dialog, and reads the result from the page list and the editor's state.
class NewPage : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        setPageTemplates(&templates);
    }
    void TearDown() override
    {
        // The seam holds a plain pointer to a member of this fixture, so it is cleared before the
        // designer is taken down and the member goes. The first test also calls this between its
        // cases, so it has to bear being run repeatedly.
        setPageTemplates(nullptr);
        DesignerFixture::TearDown();
    }
    void start(const QStringList &tabs)
    {
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Main caption"), 300, 200);
        // Differs from the 10 that a blank page gets, so a test can tell a cloned record from a
        // fresh one.
        sample.lastRecord().Staytime = 7;
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("Hi"), QRect(10, 10, 100, 20)));
        for (const QString &tab : tabs)
            sample.addPage(tab, tab, tab, 200, 100);
        writeDisc(sample);
        writeSettings({});
        showDesigner(QSize(1000, 700), Shown::Exposed);
        if (HasFatalFailure())
            return;
    }
    // Runs "Add Page"; `act` clicks in the dialog as the author would.
    void addPage(const std::function<void(TSelectPageForm *)> &act)
    {
        fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
            auto *d = qobject_cast<TSelectPageForm *>(dialog);
            // Any other dialog that comes up is answered with 0, which is QDialog's Rejected.
            if (!d || name != QLatin1String("SelectPageForm"))
                return 0;
            d->show();
            act(d);
            // The script takes the place of the dialog's own event loop: whatever result the
            // clicked button left is handed back, and with no closing click it would be that of a
            // cancel.
            const int r = d->result();
            d->hide();
            return r;
        };
        form->action(QStringLiteral("AddPage1"))->trigger();
    }
    // Clicks near the left edge at half height, where a radio button has its indicator; the middle
    // of a wide one may lie outside the part that reacts.
    static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }
    QStringList tabNames() const
    {
        QStringList names;
        for (const auto &p : appState().PageList)
            names << p->TabName;
        return names;
    }
    // Needs a page in the list, which the main page provides after start(). New pages are expected
    // at the end.
    A_CForm *last() const { return appState().PageList.back().get(); }

    RecordingTemplates templates;
};

TEST_F(NewPage, OffersTheMissingKindsAndPreselectsTheFirstInOrder)
{
    // The order of preference shows in the rows: 3, 4, 5 and 6 come first, then 10 before 7, and 8
    // when all of those are taken. With the first four taken, both 7 and 10 are free and 10 is
    // chosen. The row with "splashpage" shows that letter case does not matter when a kind is
    // looked for.
    const struct {
        QStringList tabs;
        const char *preselected;
        QStringList disabled;
    } cases[] = {
        {{}, "RadioButton3", {}},
        {{"SplashPage"}, "RadioButton4", {"RadioButton3"}},
        {{"splashpage"}, "RadioButton4", {"RadioButton3"}},
        {{"SplashPage", "ScreenPage", "AgreementPage", "SecurityPage"}, "RadioButton10",
         {"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"}},
        {{"SplashPage", "ScreenPage", "AgreementPage", "SecurityPage", "ExitPage", "InfoPage"}, "RadioButton8",
         {"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6", "RadioButton7", "RadioButton10"}},
    };
    for (const auto &c : cases) {
        // Each case needs a project of its own, so the fixture is taken down and set up again
        // inside the test; the framework's own TearDown then ends the last case.
        TearDown();
        SetUp();
        start(c.tabs);
        addPage([&](TSelectPageForm *d) {
            for (QRadioButton *r : d->findChildren<QRadioButton *>()) {
                // These three choose the way of making the page (blank, template, clone) and not
                // its kind, so the table says nothing about them.
                if (r == d->RadioButton1 || r == d->RadioButton2 || r == d->RadioButton9)
                    continue;
                EXPECT_EQ(r->isEnabled(), !c.disabled.contains(r->objectName()))
                    << r->objectName().toStdString() << " " << c.tabs.join(',').toStdString();
                EXPECT_EQ(r->isChecked(), r->objectName() == QLatin1String(c.preselected))
                    << r->objectName().toStdString() << " " << c.tabs.join(',').toStdString();
            }
            click(d->Button2);
        });
        // One more than the table's tabs for the main page: the cancelled dialog has added nothing
        // and left the project unmodified.
        EXPECT_EQ(tabNames().size(), c.tabs.size() + 1);
        EXPECT_FALSE(designer().editor.ProjectModified);
    }
}

TEST_F(NewPage, BlankSubPagesTakeTheLowestFreeNames)
{
    // The lower-case name takes number 0, since names are compared without regard to case. The two
    // blank pages therefore become SubPage1 and SubPage2.
    start({QStringLiteral("subpage0")});
    for (int i = 0; i < 2; ++i)
        addPage([](TSelectPageForm *d) {
            click(d->RadioButton8);
            click(d->RadioButton1);
            click(d->Button1);
        });
    EXPECT_EQ(tabNames(), (QStringList{"MainPage", "subpage0", "SubPage1", "SubPage2"}));
    EXPECT_EQ(last()->PageName, QStringLiteral("SubPage2"));
    EXPECT_EQ(designer().editor.CurrentPage, last());
    EXPECT_EQ(form->PageControl1->currentWidget()->objectName(), QStringLiteral("SubPage2"));
    EXPECT_TRUE(designer().editor.ProjectModified);
    // A clone as a sub page skips "subpage0" too.
    addPage([](TSelectPageForm *d) {
        click(d->RadioButton8);
        click(d->RadioButton9);
        click(d->Button1);
    });
    EXPECT_EQ(tabNames(), (QStringList{"MainPage", "subpage0", "SubPage1", "SubPage2", "SubPage3"}));
}

TEST_F(NewPage, BlankExitPageHasTheFixedDefaults)
{
    // Leaves Exit as the only missing kind besides the sub page, so the dialog preselects it and
    // the test needs no click but the one on Button1.
    start({QStringLiteral("SplashPage"), QStringLiteral("ScreenPage"), QStringLiteral("AgreementPage"),
           QStringLiteral("SecurityPage"), QStringLiteral("InfoPage")});
    addPage([](TSelectPageForm *d) {
        EXPECT_TRUE(d->RadioButton7->isChecked());
        click(d->Button1);
    });
    A_CForm *p = last();
    EXPECT_EQ(p->TabName, QStringLiteral("ExitPage"));
    // The tab name is the identifier without a space, while the page name, the caption and the
    // visible tab text have one.
    EXPECT_EQ(p->PageName, QStringLiteral("Exit Page"));
    auto *page = qobject_cast<TEditForm *>(p->PageForm.data());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageCaption(), QStringLiteral("Exit Page"));
    EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->count() - 1), QStringLiteral("Exit Page"));
    // The blank page's own value, not the 7 of the main page that was open when it was made.
    EXPECT_EQ(p->Staytime, 10);
    EXPECT_TRUE(p->ClickContinue);
    EXPECT_TRUE(p->Selected);
    EXPECT_TRUE(p->FadeIn && p->FadeOut);
    EXPECT_EQ(p->FadeInDelay, 10);
    EXPECT_EQ(p->FadeInStep, 10);
    EXPECT_EQ(p->FadeOutDelay, 10);
    EXPECT_EQ(p->FadeOutStep, 10);
    EXPECT_EQ(p->BackImageStyle, QStringLiteral("Normal"));
    EXPECT_EQ(p->GradualColor, 0xFF0000);
    EXPECT_EQ(p->GradualStyle, QStringLiteral("TopBottom"));
    EXPECT_TRUE(p->Shadow);
    EXPECT_EQ(p->ShadowXoff, 10);
    EXPECT_EQ(p->ShadowYoff, 10);
    EXPECT_EQ(p->ShadowAlpha, 40);
    EXPECT_EQ(p->StartAction, QStringLiteral("None"));
    EXPECT_EQ(p->Closeb, QStringLiteral("False"));
    EXPECT_EQ(p->PageShape, QStringLiteral("Normal"));
    EXPECT_EQ(p->BorderStyle, QStringLiteral("Sizeable"));
    EXPECT_EQ(designer().editor.CurrentPage, p);
}

TEST_F(NewPage, CloneAsAgreementTakesItsNamesAndKeepsSettingsAndObjects)
{
    start({});
    addPage([](TSelectPageForm *d) {
        click(d->RadioButton5);
        click(d->RadioButton9);
        click(d->Button1);
    });
    A_CForm *p = last();
    EXPECT_EQ(p->TabName, QStringLiteral("AgreementPage"));
    EXPECT_EQ(p->PageName, QStringLiteral("Agreement Page"));
    // Copied from the main page's record, as is its one label; only the names come from the chosen
    // kind.
    EXPECT_EQ(p->Staytime, 7);
    auto *page = qobject_cast<TEditForm *>(p->PageForm.data());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objects().size(), 1);
    EXPECT_EQ(form->PageControl1->currentWidget()->objectName(), QStringLiteral("AgreementPage"));
    EXPECT_TRUE(designer().editor.ProjectModified);
    // The way of making is kept for the next showing.
    addPage([](TSelectPageForm *d) {
        // Nothing is clicked before this check, so the selection can only come from the previous
        // showing. The Agreement kind is now taken and therefore disabled.
        EXPECT_TRUE(d->RadioButton9->isChecked());
        EXPECT_FALSE(d->RadioButton5->isEnabled());
        click(d->Button2);
    });
}

TEST_F(NewPage, TemplateChooserOpensOnTheKindsTabAndCancelStillMarksModified)
{
    start({});
    const struct {
        // A pointer to member, because the dialog does not exist yet when the table is built; it
        // is applied to the dialog inside the script.
        QRadioButton *TSelectPageForm::*radio;
        int kind;
    } cases[] = {{&TSelectPageForm::RadioButton8, 7}, {&TSelectPageForm::RadioButton10, 6},
                 {&TSelectPageForm::RadioButton3, 1}};
    for (const auto &c : cases) {
        // Reset for each case, since the case before has left it set and would hide a missing
        // mark.
        designer().editor.ProjectModified = false;
        addPage([&](TSelectPageForm *d) {
            click(d->*c.radio);
            click(d->RadioButton2);
            click(d->Button1);
        });
        ASSERT_FALSE(templates.kinds.isEmpty());
        EXPECT_EQ(templates.kinds.back(), c.kind);
        // The chooser's cancel leaves the page list alone, yet the project counts as modified,
        // unlike after a cancel in the New Page dialog itself.
        EXPECT_EQ(tabNames(), QStringList{QStringLiteral("MainPage")});
        EXPECT_TRUE(designer().editor.ProjectModified);
    }
}

TEST_F(NewPage, AnInfoPageFromATemplateIsNamedInfoPageAndTheKindIsTakenAfterwards)
{
    start({});
    // The main page stored as the template the fake chooses.
    QString error;
    // Group and name must match what AddingTemplates answers, "Main Page" and "001", or the page
    // would be looked for under another template.
    ASSERT_TRUE(form->dialogs().pageGroup()->WritePageTemplate(
        pageGroupFolder(appState().DesignerFolder, QStringLiteral("Main Page")), QStringLiteral("001"), &error))
        << error.toStdString();
    AddingTemplates adding;
    adding.main = form.get();
    setPageTemplates(&adding);
    addPage([](TSelectPageForm *d) {
        click(d->RadioButton10);
        click(d->RadioButton2);
        click(d->Button1);
    });
    // From a template both caption and tab name are the bare identifier, without the space that a
    // blank or cloned page gets in its page name.
    EXPECT_EQ(adding.added, QStringList{QStringLiteral("InfoPage|InfoPage")});
    ASSERT_EQ(tabNames(), (QStringList{QStringLiteral("MainPage"), QStringLiteral("InfoPage")}));
    EXPECT_EQ(last()->PageName, QStringLiteral("InfoPage"));
    auto *page = qobject_cast<TEditForm *>(last()->PageForm.data());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageCaption(), QStringLiteral("InfoPage"));
    EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->count() - 1), QStringLiteral("InfoPage"));

    // The next New Page no longer offers the Info kind.
    bool infoOffered = true;
    addPage([&](TSelectPageForm *d) {
        infoOffered = d->RadioButton10->isEnabled();
        click(d->Button2);
    });
    EXPECT_FALSE(infoOffered);
}

} // namespace

// Inspector edits in the real designer: an edit that changes what the page
// or an object stores counts as a change of the project (so closing asks
// to save it), one that writes the value it had does not.
#include "designer/ColorForm.h"
#include "designer/DesignerContext.h"
#include "designer/EditForm.h"
#include "designer/MainForm.h"
#include "designer/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "objects/MyLabel.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class InspectorEdits : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), 300, 200);
        main.color = 0x0000C0FF;
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One"), QRect(10, 10, 100, 20)));
        sample.addPage(QStringLiteral("Info"), QStringLiteral("SubPage1"), QStringLiteral("Info page"), 320, 200);
        startDesigner(sample);
        if (HasFatalFailure())
            return;
        // The colour editor answers with `chosenColor`.
        fakes.dialogs.script = [this](QWidget *dialog, const QString &name) {
            if (name == QLatin1String("ColorForm")) {
                auto *colors = qobject_cast<TColorForm *>(dialog);
                colors->ChosenColor = chosenColor;
                colors->Accepted = true;
                return 1;
            }
            return 0;
        };
    }

    // A click on the empty page shows the page's rows.
    void showPageRows()
    {
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier,
                          QPoint(page()->ImageDesign->width() - 5, page()->ImageDesign->height() - 5));
        ASSERT_EQ(grid()->key(1), QStringLiteral("Page name"));
    }
    // A click on the label shows its rows; selecting counts as a change of
    // its own, so the flag is cleared after it.
    void showLabelRows()
    {
        QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(grid()->key(1), QStringLiteral("Name"));
        designer().document.setModified(false);
    }
    void typeAndEnter(const QString &key, const QString &text)
    {
        designertest::typeInto(grid(), key, text);
        QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    }
    void typeAndLeave(const QString &key, const QString &text)
    {
        designertest::typeInto(grid(), key, text);
        // Leaving the cell for the first row validates it.
        designertest::clickValue(grid(), grid()->key(1));
    }
    void pressEllipsis(const QString &key)
    {
        designertest::clickValue(grid(), key);
        ASSERT_TRUE(grid()->cellButton() && grid()->cellButton()->isVisible());
        QTest::mouseClick(grid()->cellButton(), Qt::LeftButton);
    }
    void pick(const QString &key, const QString &entry) { gridtest::pick(grid(), key, entry, form.get()); }
    bool modified() const { return designer().document.isModified(); }

    TColor chosenColor = 0;
};

TEST_F(InspectorEdits, AnEditThatChangesAStoredValueMarksTheProjectModified)
{
    const struct {
        const char *name;
        bool onPage;
        std::function<void()> edit;
        bool modifies;
    } cases[] = {
        {"typed page name", true, [this] { designertest::typeInto(grid(), "Page name", "Start"); },
         true},
        {"width typed and Enter", true, [this] { typeAndEnter("Width", "320"); }, true},
        {"width typed at its size", true, [this] { typeAndEnter("Width", QString::number(page()->width())); }, false},
        {"height typed and left", true, [this] { typeAndLeave("Height", "150"); }, true},
        {"back colour chosen", true,
         [this] {
             chosenColor = 0x00112233;
             pressEllipsis("BackColor");
         },
         true},
        {"back colour chosen as it was", true,
         [this] {
             chosenColor = page()->pageColor();
             pressEllipsis("BackColor");
         },
         false},
        {"fade picked", true, [this] { pick("FadeIn", grid()->value(designertest::rowOf(grid(), "FadeIn")) == "True" ? "False" : "True"); }, true},
        {"start action picked", true, [this] { pick("Start Action", "Minimize"); }, true},
        {"label caption typed", false, [this] { designertest::typeInto(grid(), "Caption", "Two"); },
         true},
        {"label width typed at its size", false, [this] { typeAndEnter("Width", "100"); }, false},
        {"label top typed", false, [this] { typeAndEnter("Top", "40"); }, true},
        {"label colour chosen", false,
         [this] {
             chosenColor = 0x000000FF;
             pressEllipsis("FontBackColor");
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onPage)
            showPageRows();
        else
            showLabelRows();
        if (HasFatalFailure())
            return;
        designer().document.setModified(false);
        c.edit();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(modified(), c.modifies);
    }
}

TEST_F(InspectorEdits, ExitAfterAnInspectorEditAsksToSaveIt)
{
    showPageRows();
    ASSERT_FALSE(modified());
    designertest::typeInto(grid(), QStringLiteral("Page name"), QStringLiteral("Start"));
    form->action(QStringLiteral("Exit1"))->trigger();
    // The save question was asked and cancelled: the window and the edit stay.
    EXPECT_TRUE(fakes.dialogs.ran.contains(QStringLiteral("SaveChangeForm")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(designer().editor.CurrentPage->PageName, QStringLiteral("Start"));
}

} // namespace

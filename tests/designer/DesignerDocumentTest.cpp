// The designer's document: the one writer of the CD root and grid steps in
// the shared state, its change signals, and the main window's views that
// follow them (tool buttons, status bar, the edit commands' enabling).
#include "designer/document/DesignerContext.h"
#include "designer/document/DesignerDocument.h"
#include "designer/window/MainForm.h"
#include "objects/ObjectKinds.h"
#include "storage/ProjectModel.h"

#include "FakeSeams.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DesignerDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        resetDesigner();
    }
    void TearDown() override
    {
        resetDesigner();
        resetAppState();
    }
    DesignerDocument &doc() { return designer().document; }
};

TEST_F(DesignerDocumentTest, CdRootAndGridReachTheSharedStateAndAreSignalled)
{
    QSignalSpy roots(&doc(), &DesignerDocument::cdRootChanged);
    QSignalSpy grids(&doc(), &DesignerDocument::gridChanged);
    doc().setCdRoot(QStringLiteral("/media/disc"));
    doc().setGrid(5, 7);
    EXPECT_EQ(doc().cdRoot(), QStringLiteral("/media/disc"));
    EXPECT_EQ(designer().settings.DefaultPath, QStringLiteral("/media/disc")); // what the settings file stores
    EXPECT_EQ(appState().DesignerSettings.DefaultPath, QStringLiteral("/media/disc"));
    EXPECT_EQ(appState().DesignerSettings.GridX, 5);
    EXPECT_EQ(appState().DesignerSettings.GridY, 7);
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(roots[0][0].toString(), QStringLiteral("/media/disc"));
    ASSERT_EQ(grids.size(), 1);
    EXPECT_EQ(grids[0][0].toInt(), 5);
    EXPECT_EQ(grids[0][1].toInt(), 7);
}

TEST_F(DesignerDocumentTest, ModifiedIsSignalledOnlyWhenItChanges)
{
    QSignalSpy spy(&doc(), &DesignerDocument::modifiedChanged);
    doc().setModified(true);
    doc().setModified(true);
    doc().setModified(false);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_TRUE(spy[0][0].toBool());
    EXPECT_FALSE(spy[1][0].toBool());
    EXPECT_FALSE(designer().editor.ProjectModified); // the editor state is the document's
}

class DocumentViews : public DesignerDocumentTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        DesignerDocumentTest::SetUp();
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = folder.path();
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        form.reset();
        DesignerDocumentTest::TearDown();
    }
    seams::FakeSeams fakes;
    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
};

TEST_F(DocumentViews, TheToolButtonsFollowTheDocumentsTool)
{
    doc().setCurrentTool(okLabel);
    EXPECT_TRUE(form->action(QStringLiteral("ToolButton_Label"))->isChecked());
    EXPECT_FALSE(form->action(QStringLiteral("ToolButton_Select"))->isChecked());
    doc().setCurrentTool(okSelect);
    EXPECT_TRUE(form->action(QStringLiteral("ToolButton_Select"))->isChecked());
    // A click on a tool goes the other way: the document takes its code.
    form->action(QStringLiteral("ToolButton_CheckBox"))->trigger();
    EXPECT_EQ(doc().currentTool(), okCheckBox);
    // The hidden Objects menu chooses through the document too.
    form->action(QStringLiteral("ObjMemo"))->trigger();
    EXPECT_EQ(doc().currentTool(), okMemo);
    EXPECT_TRUE(form->action(QStringLiteral("ToolButton_Memo"))->isChecked());
}

TEST_F(DocumentViews, TheStatusBarShowsTheDocumentsCdRoot)
{
    doc().setCdRoot(QStringLiteral("/media/other"));
    EXPECT_EQ(form->StatusPanel1->text(), QStringLiteral("/media/other"));
}

} // namespace

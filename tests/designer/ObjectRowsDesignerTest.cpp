// The object rows in the real designer: a label's own rows fill the grid,
// a rename reaches the page's text list, the frame and the object list
// (which keeps its selected entry), the enter sound reaches the frame, and
// a validated width moves the frame with the label.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/Inspector.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts the designer on a one-page project holding two labels, then edits the first label through
// the inspector grid with simulated mouse and keyboard input. Clicking a label's frame has to come
// first, because the grid then shows that label's rows. Each edit is followed from the grid into
// the label object and its frame, and the rename also into the page record and the object list.
// The grid helpers find their row by key, so the edits do not depend on row numbers.
class DesignerObjectRows : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // A fatal assertion only leaves the function it fails in, so the base set-up's result must
        // be checked before going on.
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"),
                                          400, 300);
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One"), QRect(10, 10, 100, 20)));
        main.addObject(SampleProject::label(QStringLiteral("Label2"), QStringLiteral("Two"), QRect(10, 80, 100, 20)));
        startDesigner(sample);
        if (HasFatalFailure())
            return;
    }

    int rowOf(const QString &key) const { return designertest::rowOf(grid(), key); }
    void clickValue(const QString &key) { designertest::clickValue(grid(), key); }
    void typeInto(const QString &key, const QString &text) { designertest::typeInto(grid(), key, text); }

};

TEST_F(DesignerObjectRows, RenameSoundAndWidthOfALabel)
{
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(grid()->key(1), QStringLiteral("Name"));
    EXPECT_EQ(grid()->key(25), QStringLiteral("Left"));
    EXPECT_EQ(grid()->value(2), QStringLiteral("One"));

    A_CForm *record = designer().editor.CurrentPage;
    ASSERT_TRUE(record);
    // Taken before the rename, so that the later comparison shows the entry was rewritten without
    // the selection moving.
    const int listIndex = form->ComboBox1->currentIndex();
    typeInto(QStringLiteral("Name"), QStringLiteral("Title"));
    // The lookup still uses Label1 after the rename: only CommentName becomes Title, the component
    // name stays. The unchecked cast relies on SetUp having created Label1 as a label.
    auto *label = static_cast<TMLabel *>(object("Label1"));
    EXPECT_EQ(label->common.CommentName, QStringLiteral("Title"));
    EXPECT_EQ(frame("Label1")->CommentName, QStringLiteral("Title"));
    EXPECT_TRUE(record->TextObjectNames.contains(QStringLiteral("Title")));
    EXPECT_FALSE(record->TextObjectNames.contains(QStringLiteral("Label1")));
    EXPECT_EQ(form->ComboBox1->currentIndex(), listIndex);
    EXPECT_TRUE(form->ComboBox1->currentText().startsWith(QStringLiteral("Title")))
        << form->ComboBox1->currentText().toStdString();

    clickValue(QStringLiteral("MouseEnterSoundType"));
    grid()->setValue(rowOf(QStringLiteral("MouseEnterSoundType")), QStringLiteral("Sound3"));
    EXPECT_EQ(label->common.SoundType, QStringLiteral("Sound3"));
    EXPECT_EQ(frame("Label1")->SoundType, QStringLiteral("Sound3"));
    EXPECT_TRUE(frame("Label1")->Sound);

    // Unlike the name, a typed width is held back: the label stays at 100 until Return commits the
    // cell, then becomes 150.
    typeInto(QStringLiteral("Width"), QStringLiteral("150"));
    EXPECT_EQ(label->width(), 100);
    QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    EXPECT_EQ(label->width(), 150);
    // Comparing whole rectangles also catches a frame that has the new width but the wrong
    // position.
    EXPECT_EQ(frame("Label1")->geometry(), label->geometry());
}

} // namespace

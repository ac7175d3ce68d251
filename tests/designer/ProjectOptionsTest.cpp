// Project Options: live changes to the header and the balloon component,
// putting them back on Cancel and on the close box, and OK.
#include "designer/dialogs/ColorBox.h"
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/ProjectOptionsForm.h"
#include "objects/CustomHint.h"
#include "objects/HintManager.h"
#include "storage/ProjectModel.h"

#include "FakeSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Picks `name` through a real key press: the combo is first set in code to a neighbour, then one
// arrow key moves onto the target. An entry at index 3 starts from 2 and takes Down; index 0 has
// nothing above it, so it starts from 1 and takes Up. In Qt, setCurrentIndex alone does not emit
// activated(), which only a user's choice does. A failed ASSERT leaves just this helper; the
// calling test goes on.
void chooseWithOneKey(QComboBox *combo, const QString &name)
{
    const int index = combo->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    combo->setCurrentIndex(index > 0 ? index - 1 : 1);
    combo->setFocus();
    QTest::keyClick(combo, index > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(combo->currentText(), name);
}

// Fixture with one header, one balloon component and one form bound to both. The tests check
// header and component side by side, since an edit in the form has to reach the two of them.
class ProjectOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDesigner();
        // Values set here are the "old" ones Cancel must bring back. Pause times, shadow colour,
        // font and the enabled flag stay at their defaults, so expectations such as 600 and 1000
        // rest on those defaults.
        header.Caption = QStringLiteral("Old title");
        header.HintColor = Colors::clYellow;
        header.HintDirection = THintDirection::hdDownLeft;
        hint = std::make_unique<TCustomhint>();
        hint->AssignHeader(header);
        form = std::make_unique<TProjectOptionsForm>();
        // Stands in for the return to standard hints: it counts the calls and turns the balloon
        // class off, so a test can check both that it ran and its effect.
        form->restoreStandardHints = [this] {
            ++restores;
            HintManager::instance().setBalloonClass(false);
        };
        form->LoadOptions(header, *hint);
    }
    void TearDown() override
    {
        // The form goes before the component, because it changes that component live and must not
        // outlive it.
        form.reset();
        hint.reset();
        // The hint manager is a process-wide instance; a test that stops with the balloon class on
        // would otherwise pass that state to the next one.
        HintManager::instance().setBalloonClass(false);
        resetDesigner();
    }
    // Runs the dialog with `steps` done on it while it is shown.
    bool runWith(std::function<void()> steps)
    {
        // The script runs inside askOptions(), in place of a modal loop. The steps have to end the
        // dialog themselves, by a button or close(), as result() is read right after them.
        fakes.dialogs.script = [this, steps](QWidget *dialog, const QString &name) {
            EXPECT_EQ(dialog, form.get());
            EXPECT_EQ(name, QStringLiteral("ProjectOptionsForm"));
            form->show();
            steps();
            return form->result();
        };
        return form->askOptions();
    }

    seams::FakeSeams fakes;
    ProjectHeader header;
    std::unique_ptr<TCustomhint> hint;
    std::unique_ptr<TProjectOptionsForm> form;
    int restores = 0;
};

TEST_F(ProjectOptions, LoadingFillsTheFieldsFromTheHeader)
{
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Old title"));
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("DownLeft"));
    EXPECT_EQ(form->ColorBox1->currentText(), QStringLiteral("Yellow"));
    EXPECT_EQ(form->ColorBox2->Selected(), Colors::clRed);
    EXPECT_EQ(form->SpinEdit1->value(), 600);
    EXPECT_EQ(form->SpinEdit2->value(), 1000);
}

TEST_F(ProjectOptions, AColourChangedThenCancelPutsTheOldColourBackAndKeepsTheTitle)
{
    EXPECT_FALSE(runWith([this] {
        chooseWithOneKey(form->ColorBox1, QStringLiteral("Red"));
        EXPECT_EQ(header.HintColor, Colors::clRed); // at once
        EXPECT_EQ(hint->HintColor(), Colors::clRed);
        form->Edit1->setText(QStringLiteral("New title"));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
    }));
    EXPECT_EQ(header.HintColor, Colors::clYellow);
    EXPECT_EQ(hint->HintColor(), Colors::clYellow);
    EXPECT_EQ(header.Caption, QStringLiteral("Old title"));
    EXPECT_FALSE(designer().editor.ProjectModified);
    // At least one call is enough; how often the form asks for standard hints is left open.
    EXPECT_GE(restores, 1);
    EXPECT_FALSE(HintManager::instance().balloonClass());
}

TEST_F(ProjectOptions, TheCloseBoxActsAsCancel)
{
    runWith([this] {
        chooseWithOneKey(form->ComboBox1, QStringLiteral("UpLeft"));
        form->SpinEdit2->setValue(4321);
        EXPECT_EQ(header.HintDirection, THintDirection::hdUpLeft);
        EXPECT_EQ(header.HintHidePauseTime, 4321);
        form->close();
    });
    EXPECT_EQ(header.HintDirection, THintDirection::hdDownLeft);
    EXPECT_EQ(header.HintHidePauseTime, 1000);
    EXPECT_EQ(hint->HintHidePauseTime(), 1000);
    // The copy kept for undoing must be gone after closing, or a later run could put back stale
    // values.
    EXPECT_FALSE(form->SavedOptions.has_value());
    EXPECT_FALSE(designer().editor.ProjectModified);
}

TEST_F(ProjectOptions, UncheckingDisablesTheHintControlsAndTheHeaderAtOnceCancelRestores)
{
    runWith([this] {
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
        EXPECT_FALSE(header.Enabled);
        for (QWidget *w : std::initializer_list<QWidget *>{form->ComboBox1, form->ColorBox1, form->ColorBox2,
                                                           form->ColorBox3, form->Button3, form->Panel1,
                                                           form->Panel2, form->SpinEdit1, form->SpinEdit2})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The count comes first, as the loop below would pass without checking anything on an
        // empty list.
        EXPECT_EQ(form->Labels.size(), 7);
        for (QLabel *l : form->Labels)
            EXPECT_FALSE(l->isEnabled());
        EXPECT_TRUE(form->Panel2->toolTip().isEmpty());
        EXPECT_FALSE(HintManager::instance().balloonClass());
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
        EXPECT_TRUE(HintManager::instance().balloonClass()); // the balloon again
        // This third click leaves the header disabled before Cancel. Without it Enabled would
        // already be true, and the check after the run would prove nothing.
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
    });
    EXPECT_TRUE(header.Enabled);
}

TEST_F(ProjectOptions, OkKeepsTheChangesAndTheTitleAndMarksTheProjectModified)
{
    // Prepared answers for the pickers: the colour serves the "Custom..." entry of ColorBox3, the
    // font serves the click on Panel1.
    fakes.common.colors = {TColor(0x00123456)};
    fakes.common.fonts = {[] {
        TFontValue f;
        f.Name = QStringLiteral("Arial");
        f.Height = -16;
        return f;
    }()};
    EXPECT_TRUE(runWith([this] {
        chooseWithOneKey(form->ColorBox3, QStringLiteral("Custom..."));
        QTest::mouseClick(form->Panel1, Qt::LeftButton);
        form->SpinEdit1->setValue(250);
        form->Edit1->setText(QStringLiteral("New title"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }));
    EXPECT_EQ(header.HintShadowColor, TColor(0x00123456));
    EXPECT_EQ(header.HintFont.Name, QStringLiteral("Arial"));
    EXPECT_EQ(hint->HintFont().Name, QStringLiteral("Arial"));
    EXPECT_EQ(header.HintPauseTime, 250);
    EXPECT_EQ(hint->HintPauseTime(), 250);
    EXPECT_EQ(header.Caption, QStringLiteral("New title"));
    EXPECT_TRUE(designer().editor.ProjectModified);
    EXPECT_FALSE(HintManager::instance().balloonClass()); // standard hints after closing
}

TEST_F(ProjectOptions, OkWithoutAChangeLeavesTheProjectUnmodified)
{
    runWith([this] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
    EXPECT_FALSE(designer().editor.ProjectModified);
}

TEST_F(ProjectOptions, ACancelledCustomColourChangesNothing)
{
    runWith([this] {
        form->ColorBox1->setFocus();
        QTest::keyClick(form->ColorBox1, Qt::Key_Home); // "Custom...", whose picker is cancelled
        EXPECT_EQ(form->ColorBox1->currentText(), QStringLiteral("Yellow"));
        EXPECT_EQ(header.HintColor, Colors::clYellow);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    });
    // Exactly one picker call shows that the key did open it, so the unchanged colour comes from
    // the cancel and not from a key press that was lost.
    EXPECT_EQ(fakes.common.calls.size(), 1);
    EXPECT_EQ(header.HintColor, Colors::clYellow);
}

TEST_F(ProjectOptions, ADirectionOutsideTheListKeepsTheShownOneWhichOkStores)
{
    // 7 matches no direction, so this second load leaves the combo on DownLeft from SetUp. OK then
    // writes what is shown, replacing the 7 in the header.
    header.HintDirection = THintDirection(7);
    form->LoadOptions(header, *hint);
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("DownLeft"));
    runWith([this] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
    EXPECT_EQ(header.HintDirection, THintDirection::hdDownLeft);
}

TEST(ProjectOptionsTexts, DirectionsAndColourNames)
{
    EXPECT_EQ(TProjectOptionsForm::HintDirectionToText(THintDirection::hdDownRight), QStringLiteral("DownRight"));
    // A value outside the list gives an empty text instead of an error.
    EXPECT_EQ(TProjectOptionsForm::HintDirectionToText(THintDirection(4)), QString());
    EXPECT_EQ(TProjectOptionsForm::TextToHintDirection(QStringLiteral("UpLeft")), THintDirection::hdUpLeft);
    // Matching is case-sensitive, and text that matches nothing falls back to hdUpRight.
    EXPECT_EQ(TProjectOptionsForm::TextToHintDirection(QStringLiteral("upleft")), THintDirection::hdUpRight);
    EXPECT_EQ(TColorBox::readableName(QStringLiteral("clMoneyGreen")), QStringLiteral("Money Green"));
    // The "cl" prefix goes, and a space comes between a small letter and a capital: "k" and "S"
    // are split, while "3DD" stays together.
    EXPECT_EQ(TColorBox::readableName(QStringLiteral("cl3DDkShadow")), QStringLiteral("3DDk Shadow"));
    TColorBox box;
    for (const char *name : {"Custom...", "Black", "White", "Money Green", "None", "Default", "Btn Face", "Info Bk"})
        EXPECT_GE(box.findText(QString::fromLatin1(name)), 0) << name;
    box.SetSelected(Colors::clNone);
    EXPECT_EQ(box.currentText(), QStringLiteral("None"));
    // A colour with no entry of its own selects "Custom...", yet Selected() must still return the
    // exact value.
    box.SetSelected(0x00010203);
    EXPECT_EQ(box.currentText(), QStringLiteral("Custom..."));
    EXPECT_EQ(box.Selected(), 0x00010203);
}

} // namespace

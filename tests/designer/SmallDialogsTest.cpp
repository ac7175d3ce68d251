// Object Group and Design Color, driven with real events.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/SmallDialogs.h"

#include "FakeSeams.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The script stands in for the modal showing, so the form is typed into and clicked while
// AskGroupName is still running. The outcome of each press is collected in `states` and compared
// after the dialog has gone.
TEST(ObjectGroup, BlanksAndNamesThatAreNoFolderNameKeepItOpenCancelThenAnswersFalse)
{
    seams::FakeSeams fakes;
    TObjectGroupForm form;
    QStringList states;
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("ObjectGroupForm"));
        EXPECT_TRUE(form.Edit1->text().isEmpty());
        for (const char *typed : {"   ", "../x", "a\\b", ".."}) {
            // keyClicks adds to what the field holds, and a refused name may still be there.
            // Without the clear, "../x" could be typed behind the three blanks.
            form.Edit1->clear();
            QTest::keyClicks(form.Edit1, QString::fromLatin1(typed));
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            // Accepted goes in as a number, so a refused "../x" is recorded as "../x:0".
            states << QStringLiteral("%1:%2").arg(QString::fromLatin1(typed)).arg(form.Accepted);
        }
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return 0;
    };
    EXPECT_FALSE(form.AskGroupName());
    EXPECT_EQ(states, (QStringList{"   :0", "../x:0", "a\\b:0", "..:0"}));
    // Blanks are refused silently, the others with one word each.
    EXPECT_EQ(fakes.boxes.shown.size(), 3);
}

TEST(ObjectGroup, TheNameComesBackTrimmed)
{
    seams::FakeSeams fakes;
    TObjectGroupForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Object Group"));
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::keyClicks(form.Edit1, QStringLiteral("  Intro  "));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // The script's return value is the dialog's result: 1 here for OK, 0 where the form is
        // cancelled.
        return 1;
    };
    ASSERT_TRUE(form.AskGroupName());
    EXPECT_EQ(form.GroupName, QStringLiteral("Intro"));
}

// gtest builds the members before SetUp runs, so the form exists before these colours are set. The
// tests therefore pass only if askColors loads the swatches at each showing.
class DesignColor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings belong to the designer shared by all tests, so they are reset on both sides
        // of each one.
        resetDesigner();
        DesignerSettings &s = designer().settings;
        // Three different values, so that a swatch stored in the wrong setting shows up.
        s.NColor = 0x0000FF;
        s.MColor = 0x00FF00;
        s.LColor = 0xFF0000;
    }
    void TearDown() override { resetDesigner(); }
    seams::FakeSeams fakes;
    TDesignColorForm form;
};

TEST_F(DesignColor, CancelAfterAChangeKeepsTheSettingsAndTheNextShowingShowsThem)
{
    // Handed out in the order of the picks: Panel1 gets 0x111111, then Button3 gives Panel3
    // 0x222222.
    fakes.common.colors = {0x111111, 0x222222};
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("DesignColorForm"));
        form.show();
        QTest::mouseClick(form.Panel1, Qt::LeftButton); // a swatch click is its "..."
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        EXPECT_EQ(form.swatchColor(form.Panel1), 0x111111);
        EXPECT_EQ(form.swatchColor(form.Panel3), 0x222222);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        return 0;
    };
    EXPECT_FALSE(form.askColors());
    EXPECT_EQ(designer().settings.NColor, 0x0000FF);
    EXPECT_EQ(designer().settings.LColor, 0xFF0000);
    // The colour dialog opened on the swatch's colour.
    EXPECT_EQ(fakes.common.calls, (QStringList{QStringLiteral("color %1").arg(0x0000FF),
                                               QStringLiteral("color %1").arg(0xFF0000)}));
    // The same form is shown again without a click. Swatches left over from the cancelled showing
    // would still read 0x111111 and 0x222222.
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        EXPECT_EQ(form.swatchColor(form.Panel1), 0x0000FF);
        EXPECT_EQ(form.swatchColor(form.Panel3), 0xFF0000);
        return 0;
    };
    form.askColors();
}

TEST_F(DesignColor, OkStoresTheThreeSwatches)
{
    fakes.common.colors = {0x333333};
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        return 1;
    };
    EXPECT_TRUE(form.askColors());
    // Only the middle swatch was changed; the outer two are stored with the values they were
    // loaded with.
    EXPECT_EQ(designer().settings.NColor, 0x0000FF);
    EXPECT_EQ(designer().settings.MColor, 0x333333);
    EXPECT_EQ(designer().settings.LColor, 0xFF0000);
}

} // namespace

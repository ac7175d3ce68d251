// The publish dialog with real clicks: each choice runs its save, then the
// writer window opens on the CD root when that save succeeded.
#include "burner/window/PublishForm.h"

#include "FakeSeams.h"
#include "storage/ProjectModel.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a real TPublishForm with simulated clicks and keys and checks what it triggers. The
// fixture replaces the form's two save handlers and its burn handler with lambdas that append to
// one list, so a test compares the exact order of steps. FakeSeams stands in for the modal loop,
// the screen and the message boxes. A test hands its clicks to publish(), which installs them as
// the dialog script and calls ShowModal; the dialog's result comes back the same way. Application
// state is shared between tests, so it is reset before and after each one.
const QString kCdRoot = QStringLiteral("/media/project/cdroot");

class PublishFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, since it would otherwise be free to overwrite the path set next.
        resetAppState();
        appState().DesignerSettings.DefaultPath = kCdRoot;
        form.Save2Click = [this] {
            calls << QStringLiteral("save normal");
            return true;
        };
        form.SaveExecutable1Click = [this] {
            calls << QStringLiteral("save executable");
            return true;
        };
        // A form still visible at this point adds " (shown)" to the entry, so the plain "burn
        // /media/project/cdroot" expected by the tests also proves that the dialog was hidden
        // first.
        form.BurnFolder = [this](const QString &folder) {
            // The dialog is out of sight while the writer window runs.
            calls << QStringLiteral("burn %1%2").arg(folder, form.isVisible() ? QStringLiteral(" (shown)") : QString());
        };
    }
    void TearDown() override { resetAppState(); }

    // Publishes once: the seam runs the dialog, shown without a modal loop,
    // and the script clicks as the author would.
    int publish(const std::function<void()> &author)
    {
        // The script captures author by reference, and that is valid only during this publish
        // call. Each call therefore installs its own script before ShowModal runs it.
        fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
            dialog->show();
            // Clicks are sent only once the window is really on screen.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            author();
            // The clicks are handled synchronously, so the result is already set when author
            // returns.
            return static_cast<QDialog *>(dialog)->result();
        };
        return form.ShowModal(kCdRoot);
    }

    // Declared before the form, so the fakes are constructed first and outlive it.
    seams::FakeSeams fakes;
    TPublishForm form;
    QStringList calls;
};

TEST_F(PublishFormTest, LooksAsItShould)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Publish Project"));
    EXPECT_EQ(form.size(), QSize(324, 157));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.RadioGroup1->title(), QStringLiteral("Build Stype"));
    EXPECT_EQ(form.RadioButton1->text(), QStringLiteral("Burn Normal CD-R/CD-RW/ISO FILE"));
    EXPECT_EQ(form.RadioButton2->text(), QStringLiteral("Burn Single Executable CD-R/CD-RW/ISO FILE"));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(form.Button2->text(), QStringLiteral("&Canel"));
    EXPECT_TRUE(form.Button1->isDefault());
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_FALSE(form.RadioButton2->isChecked());
    // Every control lies inside the client area, the choices inside their group.
    for (QWidget *w : {static_cast<QWidget *>(form.RadioGroup1), static_cast<QWidget *>(form.Button1),
                       static_cast<QWidget *>(form.Button2)})
        EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
    // geometry() is relative to the parent widget, so the radio buttons are measured against the
    // group's own rectangle and not the form's.
    for (QWidget *w : {form.RadioButton1, form.RadioButton2})
        EXPECT_TRUE(form.RadioGroup1->rect().contains(w->geometry())) << w->objectName().toStdString();
}

TEST_F(PublishFormTest, ShownModallyThroughTheSeamCentredOnTheDesktop)
{
    // With this desktop the expected corner is x = 676 / 2 = 338 and y = 543 / 2 = 271, the odd
    // half pixel being dropped.
    fakes.screen.availableRect = QRect(0, 0, 1000, 700);
    form.ShowModal(kCdRoot);
    EXPECT_EQ(fakes.dialogs.ran, QStringList{QStringLiteral("PublishForm")});
    EXPECT_EQ(form.pos(), QPoint((1000 - 324) / 2, (700 - 157) / 2));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PublishFormTest, EachChoiceRunsItsSaveThenTheWriterOnTheCdRoot)
{
    struct Case {
        QRadioButton *choice;
        QString save;
    };
    for (const Case &c : {Case{form.RadioButton1, QStringLiteral("save normal")},
                          Case{form.RadioButton2, QStringLiteral("save executable")}}) {
        // Both cases use the same form and list, so the first case's entries must go before the
        // second is compared.
        calls.clear();
        const int result = publish([&] {
            QTest::mouseClick(c.choice, Qt::LeftButton);
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        });
        EXPECT_EQ(calls, (QStringList{c.save, QStringLiteral("burn ") + kCdRoot})) << c.save.toStdString();
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(PublishFormTest, TheWriterOpensOnTheCdRootItWasGivenNotOnTheSharedState)
{
    // Changed after SetUp while publish still passes kCdRoot, so a form reading the shared path
    // would record "burn /media/other/root" and fail.
    appState().DesignerSettings.DefaultPath = QStringLiteral("/media/other/root");
    publish([&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    EXPECT_EQ(calls, (QStringList{QStringLiteral("save normal"), QStringLiteral("burn ") + kCdRoot}));
}

TEST_F(PublishFormTest, EnterPressesOk)
{
    publish([&] {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // The key goes to the dialog itself, and QDialog answers Return by clicking its default
        // button. No choice is touched, so the initially checked RadioButton1 decides the save.
        QTest::keyClick(&form, Qt::Key_Return);
    });
    EXPECT_EQ(calls, (QStringList{QStringLiteral("save normal"), QStringLiteral("burn ") + kCdRoot}));
}

TEST_F(PublishFormTest, TheSecondChoiceStaysChosenForTheNextPublish)
{
    publish([&] {
        QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    // Drops the first publish's entries; the second run clicks only Button1, so its save comes
    // from the remembered choice.
    calls.clear();
    publish([&] {
        EXPECT_TRUE(form.RadioButton2->isChecked());
        EXPECT_FALSE(form.RadioButton1->isChecked());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(calls, (QStringList{QStringLiteral("save executable"), QStringLiteral("burn ") + kCdRoot}));
}

TEST_F(PublishFormTest, ASaveThatDidNotHappenOpensNoWriter)
{
    // The single-executable save refuses while another save or a test run is
    // going on; it says so in its own box and writes nothing.
    form.SaveExecutable1Click = [this] {
        seams::messageBoxes().show(QStringLiteral("Saving Or Running ..."), QStringLiteral("Information"),
                                   seams::Icon::Information, seams::Buttons::Ok);
        // False is what stops the sequence: no burn entry follows and the dialog ends as Rejected.
        return false;
    };
    const int result = publish([&] {
        QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    // The replaced handler records nothing itself, so an entry here could only come from the
    // normal save or the writer.
    EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PublishFormTest, CanelSavesNothingAndOpensNothing)
{
    const int result = publish([&] {
        // Picking the other choice first shows that selecting alone starts no save, and gives the
        // last check a state that differs from the default.
        QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    // The choice made before cancelling is kept too.
    EXPECT_TRUE(form.RadioButton2->isChecked());
}

} // namespace

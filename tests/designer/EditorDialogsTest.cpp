// The value editors and the executable-icon dialog as an author drives
// them with the keyboard: Escape does not throw away what is typed in the
// text editor, leaving the icon path with Tab shows its preview, and the
// file dialogs open at the CD root, then where the last file was chosen.
#include "designer/document/DesignerContext.h"
#include "designer/saving/ExeFileForm.h"
#include "designer/dialogs/TextForm.h"

#include "FakeSeams.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class EditorDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDesigner();
        ASSERT_TRUE(dir.isValid());
        cd = QDir(dir.path()).filePath(QStringLiteral("disc"));
        QDir().mkpath(cd);
        designer().document.setCdRoot(cd);
    }
    void TearDown() override { resetDesigner(); }
    // Shows `w` as the active window, without waiting on it.
    static void showActive(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    seams::FakeSeams fakes;
    QTemporaryDir dir;
    QString cd;
};

TEST_F(EditorDialogs, EscapeInTheTextEditorNeitherCancelsNorClosesIt)
{
    TTextForm form;
    showActive(form);
    form.Memo1->setFocus();
    QTest::keyClicks(form.Memo1, QStringLiteral("typed"));
    QTest::keyClick(form.Memo1, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("typed"));
    // "OK" still accepts what was typed.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Accepted);
    EXPECT_EQ(form.EditedText, QStringLiteral("typed\r\n"));
}

TEST_F(EditorDialogs, LeavingTheIconPathWithTabLoadsItsPreview)
{
    const QString icon = QDir(cd).filePath(QStringLiteral("logo.png"));
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(icon));
    TExeFileForm form;
    showActive(form);
    for (Qt::Key leave : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        form.Image1->clear();
        form.Edit1->setFocus();
        form.Edit1->setText(icon);
        QTest::keyClick(form.Edit1, leave, leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(form.Edit1->hasFocus());
        EXPECT_FALSE(form.Image1->pixmap().isNull());
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    }
    // A path to nothing is named in an error box when it is left with Tab.
    form.Edit1->setFocus();
    form.Edit1->setText(QDir(cd).filePath(QStringLiteral("missing.ico")));
    QTest::keyClick(form.Edit1, Qt::Key_Tab);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown.first().text.contains(QStringLiteral("missing.ico")));
    // The dialog says what becomes of the icon on this system.
    EXPECT_TRUE(form.Label1->text().contains(QStringLiteral("autorun.exe keeps no icon")));
}

TEST_F(EditorDialogs, FileDialogsOpenAtTheCdRootThenWhereTheLastFileWasChosen)
{
    const QString elsewhere = QDir(dir.path()).filePath(QStringLiteral("texts"));
    QDir().mkpath(elsewhere);
    const QString in = QDir(elsewhere).filePath(QStringLiteral("in.txt"));
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one\r\n");
    file.close();
    TTextForm text;
    fakes.common.files = {in};
    text.Button4Click(); // "Load..."
    ASSERT_FALSE(fakes.common.calls.isEmpty());
    EXPECT_TRUE(fakes.common.calls.last().startsWith(QStringLiteral("file %1 [").arg(cd)))
        << fakes.common.calls.last().toStdString();
    // The icon dialog with an empty path opens where the text came from.
    TExeFileForm icon;
    fakes.common.files = {};
    icon.Edit1->clear();
    icon.SpeedButton1Click();
    EXPECT_TRUE(fakes.common.calls.last().startsWith(QStringLiteral("file %1 [").arg(elsewhere)))
        << fakes.common.calls.last().toStdString();
}

} // namespace

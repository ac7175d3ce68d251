// The Enter key on a page presses its default button: the button's click
// action runs as a click runs it, once.
#include "ActionTestSupport.h"

#include "objects/MyButton.h"
#include "objects/MyEdit.h"

#include <QApplication>
#include <QTest>

namespace {

class DefaultButtonPageTest : public PlayerPageTest {};

TEST_F(DefaultButtonPageTest, EnterRunsTheDefaultButtonsClickAction)
{
    auto *edit = new TMEdit(form.get());
    edit->setGeometry(10, 10, 120, 22);
    auto *button = new TMButton(form.get());
    button->setGeometry(10, 50, 80, 25);
    button->common.ClickAction = QStringLiteral("Show Message");
    button->common.Files = QStringLiteral("Pressed");
    button->kept.Default = true;
    form->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Pressed / My Menu")});
}

} // namespace

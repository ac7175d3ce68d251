// The tab order of a page's inputs: TOrder sets TabOrder, also when stored
// text gives TabOrder first, and the page's focus chain follows TOrder.
#include "ControlsTestSupport.h"

#include "storage/ComponentText.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ControlsTabOrderTest : public ::testing::Test {
protected:
    void SetUp() override { registerObjectClasses(); }
    QWidget page;
};

// The inputs of the page in the order the focus chain visits them, from
// the first input of the page's children.
QList<QWidget *> inputChain(QWidget *page)
{
    QList<QWidget *> inputs;
    for (QObject *c : page->children())
        if (dynamic_cast<TabOrderedInput *>(c))
            inputs.append(static_cast<QWidget *>(c));
    QList<QWidget *> chain;
    if (inputs.isEmpty())
        return chain;
    QWidget *w = inputs.first();
    for (int guard = 0; guard < 100 && chain.size() < inputs.size(); ++guard, w = w->nextInFocusChain())
        if (inputs.contains(w) && !chain.contains(w))
            chain.append(w);
    // Rotate so that the chain starts at the smallest TOrder.
    while (!chain.isEmpty() && dynamic_cast<TabOrderedInput *>(chain.first())->TOrder() != 0)
        chain.append(chain.takeFirst());
    return chain;
}

int tOrderOf(QWidget *w) { return dynamic_cast<TabOrderedInput *>(w)->TOrder(); }

TEST_F(ControlsTabOrderTest, TOrderSetsTheTabOrder)
{
    TMyEdit edit;
    edit.SetTOrder(3);
    EXPECT_EQ(edit.TabOrder(), 3);
}

TEST_F(ControlsTabOrderTest, StoredTOrderWinsOverTheStoredTabOrderBeforeIt)
{
    TMyEdit edit;
    const QByteArray text = "object Edit1: TMEdit\r\n"
                            "  TabOrder = 0\r\n"
                            "  TOrder = 3\r\n"
                            "end\r\n";
    ASSERT_NE(TextToComponent(text, &edit), nullptr);
    EXPECT_EQ(edit.TabOrder(), 3);
    EXPECT_EQ(edit.TOrder(), 3);
}

TEST_F(ControlsTabOrderTest, FocusChainFollowsTOrderWhateverTheCreationOrder)
{
    // Inputs of every kind made in a scrambled order, with a button among
    // them; the one read from text gives TabOrder 0 before its TOrder 3.
    input(okCheckBox, &page, 4);
    input(okEdit, &page, 0);
    create(okButton, &page);
    input(okRadioButton, &page, 1);
    const QByteArray text = "object Edit9: TMEdit\r\n"
                            "  TabOrder = 0\r\n"
                            "  TOrder = 3\r\n"
                            "end\r\n";
    auto *read = qobject_cast<QWidget *>(TextToComponent(text));
    ASSERT_NE(read, nullptr);
    read->setParent(&page);
    input(okEdit, &page, 2);

    const QList<QWidget *> chain = inputChain(&page);
    ASSERT_EQ(chain.size(), 5);
    for (int i = 0; i < chain.size(); ++i)
        EXPECT_EQ(tOrderOf(chain[i]), i);
    EXPECT_EQ(chain[3], read);
}

TEST_F(ControlsTabOrderTest, TabKeyWalksTheInputsInTOrder)
{
    QWidget *second = input(okEdit, &page, 1);
    QWidget *first = input(okCheckBox, &page, 0);
    QWidget *third = input(okRadioButton, &page, 2);
    create(okButton, &page); // no tab stop
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), third);
    QTest::keyClick(third, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(ControlsTabOrderTest, PlacedControlTakesTheEndOfThePagesTabOrderUnlessItHasOne)
{
    create(okButton, &page);
    create(okMemo, &page);
    auto *button = new TMButton;
    button->setParent(&page);
    EXPECT_EQ(button->TabOrder(), 2);

    auto *kept = new TMButton;
    kept->SetTabOrder(7);
    kept->setParent(&page);
    EXPECT_EQ(kept->TabOrder(), 7);
}

} // namespace

// Moving an object to the front or back of a page's order: it stays in its
// layer (graphic objects below windowed ones), and the widgets follow.
#include "ProjectTestPage.h"

#include "objects/MyButton.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"

#include <gtest/gtest.h>

namespace {

// Fills a page with two labels and three buttons, moves objects by name and compares two orders
// after each move. One is the page's own list, the other the order of its child widgets, which Qt
// stacks from back to front, so the last name is the topmost in both. Each test gets a fresh
// fixture and so starts from the same order.
class PageOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        for (const char *name : {"LabelA", "LabelB"}) {
            auto *l = new TMLabel;
            l->setObjectName(QString::fromLatin1(name));
            page.addObject(l);
        }
        for (const char *name : {"ButtonA", "ButtonB", "ButtonC"}) {
            auto *b = new TMButton;
            b->setObjectName(QString::fromLatin1(name));
            page.addObject(b);
        }
    }
    QWidget *object(const char *name) { return page.findChild<QWidget *>(QString::fromLatin1(name)); }
    QStringList order() const
    {
        QStringList names;
        for (QWidget *o : page.objects())
            names << o->objectName();
        return names;
    }
    // Children that are not page objects are skipped. The widget type is tested first, which makes
    // the cast valid.
    QStringList stacking() const
    {
        QStringList names;
        for (QObject *child : page.children())
            if (child->isWidgetType() && page.objects().contains(static_cast<QWidget *>(child)))
                names << child->objectName();
        return names;
    }
    TestPage page;
};

TEST_F(PageOrder, FrontAndBackStayWithinTheObjectsLayer)
{
    // The steps build on this start, so a mismatch ends the test here.
    ASSERT_EQ(order(), (QStringList{"LabelA", "LabelB", "ButtonA", "ButtonB", "ButtonC"}));
    // The steps share one page, so each expected list starts from the previous one and rows can't
    // be reordered alone. Sending ButtonC back puts it at index 2, behind the other buttons but
    // still above both labels.
    const struct {
        const char *what;
        const char *object;
        bool front;
        QStringList after;
    } steps[] = {
        {"a button to the front", "ButtonA", true, {"LabelA", "LabelB", "ButtonB", "ButtonC", "ButtonA"}},
        {"a button to the back", "ButtonC", false, {"LabelA", "LabelB", "ButtonC", "ButtonB", "ButtonA"}},
        {"a label to the front stays below the buttons", "LabelA", true, {"LabelB", "LabelA", "ButtonC", "ButtonB", "ButtonA"}},
        {"a label to the back", "LabelA", false, {"LabelA", "LabelB", "ButtonC", "ButtonB", "ButtonA"}},
        {"the back one to the back again", "LabelA", false, {"LabelA", "LabelB", "ButtonC", "ButtonB", "ButtonA"}},
    };
    for (const auto &s : steps) {
        if (s.front)
            page.bringObjectToFront(object(s.object));
        else
            page.sendObjectToBack(object(s.object));
        EXPECT_EQ(order(), s.after) << s.what;
        EXPECT_EQ(stacking(), s.after) << s.what;
    }
}

TEST_F(PageOrder, AnObjectOfAnotherPageOrNoneChangesNothing)
{
    // Never added to the page, so neither this button nor the null pointer may alter the list.
    TMButton stranger;
    page.bringObjectToFront(&stranger);
    page.sendObjectToBack(nullptr);
    EXPECT_EQ(order(), (QStringList{"LabelA", "LabelB", "ButtonA", "ButtonB", "ButtonC"}));
}

} // namespace

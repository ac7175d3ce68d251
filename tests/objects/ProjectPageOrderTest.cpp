// The one order of a page's objects: graphic objects below windowed ones,
// each layer bottom to top, and the widgets stacked as the order says.
#include "ProjectTestPage.h"

#include "objects/PageObject.h"

#include <gtest/gtest.h>

namespace {

class Drawn : public QWidget, public PageObject {
public:
    explicit Drawn(const char *name) : PageObject(this, ObjectLayer::Graphic) { setObjectName(QLatin1String(name)); }
};

class Windowed : public QWidget, public PageObject {
public:
    explicit Windowed(const char *name) : PageObject(this, ObjectLayer::Windowed) { setObjectName(QLatin1String(name)); }
};

QStringList names(const QList<QWidget *> &widgets)
{
    QStringList n;
    for (const QWidget *w : widgets)
        n << w->objectName();
    return n;
}

// The page's children that are objects, bottom first, as Qt stacks them.
QStringList stacking(const TestPage &page, const QList<QWidget *> &objects)
{
    QStringList n;
    for (QObject *child : page.children())
        if (auto *w = qobject_cast<QWidget *>(child); w && objects.contains(w))
            n << w->objectName();
    return n;
}

TEST(ProjectPageOrder, GraphicObjectsStayBelowWindowedOnes)
{
    TestPage page(true);
    page.addObject(new Windowed("Button1"));
    page.addObject(new Drawn("Label1"));
    page.addObject(new Windowed("Edit1"));
    page.addObject(new Drawn("Image1"));
    page.addObject(new QWidget); // not a page object: windowed
    page.objects().last()->setObjectName(QStringLiteral("Plain"));

    const QStringList expected{"Label1", "Image1", "Button1", "Edit1", "Plain"};
    EXPECT_EQ(names(page.objects()), expected);
    EXPECT_EQ(stacking(page, page.objects()), expected);
    // The page's pictures stay below every object.
    const QObjectList children = page.children();
    EXPECT_LT(children.indexOf(page.pictures[SpecialPicture::BackImage]), children.indexOf(page.objects().first()));

    // Adding again moves an object to the top of its layer.
    page.addObject(page.objects().first());
    EXPECT_EQ(names(page.objects()), (QStringList{"Image1", "Label1", "Button1", "Edit1", "Plain"}));
    EXPECT_EQ(stacking(page, page.objects()), names(page.objects()));

    delete page.objects()[2];
    page.removeObject(page.objects()[0]);
    EXPECT_EQ(names(page.objects()), (QStringList{"Label1", "Edit1", "Plain"}));
}

// Many objects at once, as the readers place a page: the same order and
// stacking as one by one, whatever the layers' interleaving and whether an
// object was made on the page already (as the hand-made blocks are).
TEST(ProjectPageOrder, ObjectsPlacedTogetherStackAsOneByOne)
{
    TestPage page(true);
    page.addObject(new Windowed("Old1"));
    page.addObject(new Drawn("OldLabel"));
    auto *onPage = new Windowed("Browser1");
    onPage->setParent(&page);
    auto *hidden = new Drawn("Hidden");
    hidden->setVisible(false);
    page.addObjects({new Windowed("Button1"), new Drawn("Label1"), onPage, nullptr, new Drawn("Image1"), hidden,
                     new Windowed("Edit1")});
    const QStringList expected{"OldLabel", "Label1", "Image1", "Hidden", "Old1", "Button1", "Browser1", "Edit1"};
    EXPECT_EQ(names(page.objects()), expected);
    EXPECT_EQ(stacking(page, page.objects()), expected);
    EXPECT_FALSE(hidden->isVisibleTo(&page));

    // Whatever moved a widget meanwhile, restacking puts the order back,
    // above a plain child made after the objects.
    auto *late = new QWidget(&page);
    page.objects()[1]->raise();
    page.restack();
    EXPECT_EQ(stacking(page, page.objects()), expected);
    EXPECT_LT(page.children().indexOf(late), page.children().indexOf(page.objects().first()));
}

TEST(ProjectPageOrder, PlacedObjectsAreShownUnlessHiddenOnPurpose)
{
    TestPage page;
    page.show();
    auto *shown = new Drawn("Shown");
    auto *hidden = new Drawn("Hidden");
    hidden->setVisible(false);
    page.addObject(shown);
    page.addObject(hidden);
    EXPECT_EQ(shown->parentWidget(), &page);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisibleTo(&page));
}

} // namespace

// The kind table, the factory, naming, the object list, input order and the
// small path helpers.
#include "FactoryTestSupport.h"

#include "objects/PageObject.h"
#include "storage/PropertyTable.h"

#include <QCoreApplication>

namespace {

PageObject *objectOf(QWidget *w) { return asPageObject(w); }

// Nineteen records have a positive code and the last two have none, which makes 21. Codes 10 and
// 19 are unused, so a code is not an index into the table.
TEST(ObjectKindTable, HoldsTheTwentyOneTagsWithTheirGaps)
{
    const QList<PageObjectKind> &kinds = pageObjectKinds();
    ASSERT_EQ(kinds.size(), 21);
    QList<int> codes;
    for (const PageObjectKind &k : kinds)
        if (k.code > 0)
            codes.append(k.code);
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21}));

    struct Row {
        int code;
        const char *tag, *control, *base;
    };
    const Row rows[] = {
        {1, "TMLabel", "TMyLabel", "Label"},          {7, "TMPHtml", "TMyPHtmlG", "Browser"},
        {8, "TMScrollText", "TMyAScrollText", "ScrollText"}, {15, "TMText", "TMyAText", "Text"},
        {20, "TMPFlash", "TMyPFlash", "Flash"},       {21, "TMBevel", "TMyBevel", "Bevel"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        const PageObjectKind *k = kindOfCode(r.code);
        ASSERT_NE(k, nullptr);
        EXPECT_STREQ(k->tag, r.tag);
        EXPECT_STREQ(k->control, r.control);
        EXPECT_STREQ(k->baseName, r.base);
        // Compares addresses: lookup by code and by tag must reach the same record, not equal
        // copies.
        EXPECT_EQ(kindOfTag(QString::fromLatin1(r.tag)), k);
    }
    // Zero, the two gaps, one past the last code and a negative one.
    for (int code : {0, 10, 19, 22, -1})
        EXPECT_EQ(kindOfCode(code), nullptr) << code;
    // The live classes are tags without a designer kind.
    EXPECT_STREQ(kinds[19].tag, "TMHtml");
    EXPECT_STREQ(kinds[20].tag, "TMFlash");
    // Although it stands in the table, a tag without a designer kind is not found, and the search
    // minds case.
    EXPECT_EQ(kindOfTag(QStringLiteral("TMHtml")), nullptr);
    EXPECT_EQ(kindOfTag(QStringLiteral("tmlabel")), nullptr);
}

TEST(ObjectKindTable, KindOfAnObjectFollowsItsClass)
{
    // This test has no fixture to register the classes, and findClass is dereferenced unchecked
    // just below.
    registerObjectClasses();
    std::unique_ptr<QObject> label(findClass("TMLabel")->create());
    std::unique_ptr<QObject> plainLabel(findClass("TMyLabel")->create());
    QWidget widget;
    EXPECT_EQ(objectKindOf(label.get()), okLabel);
    // The kind belongs to the page-object class; its TMyLabel control, a plain widget and null all
    // give okSelect.
    EXPECT_EQ(objectKindOf(plainLabel.get()), okSelect);
    EXPECT_EQ(objectKindOf(&widget), okSelect);
    EXPECT_EQ(objectKindOf(nullptr), okSelect);
}

TEST(GridSnap, GoesToTheNearestLineForEveryStep)
{
    struct Case {
        int step, x, snapped;
    };
    // Halves go away from zero: with step 8, 12 gives 16 and -12 gives -16, while 11 gives 8. Odd
    // steps have no exact half, so with step 5, 12 gives 10 and 13 gives 15. The last case is the
    // largest int; its nearest multiple of 8 would be 2147483648, one too many to fit, so the
    // result stays at the largest int.
    const Case cases[] = {
        {8, 11, 8},  {8, 12, 16}, {8, 13, 16}, {8, 27, 24}, {8, 0, 0},   {8, -12, -16}, {8, -11, -8},
        {5, 11, 10}, {5, 12, 10}, {5, 13, 15}, {5, 14, 15}, {5, -14, -15},
        {3, 4, 3},   {3, 5, 6},   {3, -4, -3}, {3, -5, -6},
        {2, 1, 2},   {2, 3, 4},   {2, -1, -2}, {2, 4, 4},
        {99, 49, 0}, {99, 50, 99},
        // No grid below a step of 2.
        {1, 13, 13}, {0, 13, 13}, {-8, 13, 13},
        // Far coordinates stay within range.
        {8, 2147483647, 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(snapToGrid(c.x, c.step), c.snapped) << "step " << c.step << " at " << c.x;
}

class FactoryTest : public DesignerPageTest {};

// What the record of a built kind says is what its objects are: of the
// record's class, stacking in its layer.
TEST_F(FactoryTest, EveryBuiltKindIsWhatItsRecordSays)
{
    // Must be a reference: the address of k.stored is compared at the end of the loop, and a copy
    // would have a different one.
    for (const PageObjectKind &k : pageObjectKinds()) {
        SCOPED_TRACE(k.tag);
        // The live browser and Flash movie have a class but no creator:
        // only the readers make them.
        if (k.code > 0) {
            // Either both are set or neither; a record with just one of them fails here.
            EXPECT_EQ(bool(k.classInfo), bool(k.creator)) << "a kind is built with both its class and its creator";
        }
        if (!k.creator)
            continue;
        EXPECT_EQ(QByteArray(k.classInfo().name), QByteArray(k.tag));
        QWidget *made = CreatePageObject(k.code, QPoint(0, 0), page);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(storedClassName(made), QByteArray(k.tag));
        ASSERT_NE(objectOf(made), nullptr);
        EXPECT_EQ(objectOf(made)->layer(), k.layer);
        EXPECT_EQ(storedControlOf(made), &k.stored);
    }
}

TEST_F(FactoryTest, EveryBuiltKindLandsOnTheGridWithTheNextFreeName)
{
    // Without this an empty list would let the loop pass with nothing checked.
    ASSERT_FALSE(creatableKinds().isEmpty());
    for (int code : creatableKinds()) {
        const PageObjectKind *k = kindOfCode(code);
        const QString base = QString::fromLatin1(k->baseName);
        SCOPED_TRACE(k->tag);
        QWidget *other = addPage(QStringLiteral("Other"), false);

        // base1 and base3 on this page; base2 only on a page not shown.
        QWidget *first = CreatePageObject(code, QPoint(0, 0), page);
        QWidget *second = CreatePageObject(code, QPoint(0, 0), page);
        QWidget *third = CreatePageObject(code, QPoint(0, 0), page);
        ASSERT_TRUE(first && second && third);
        EXPECT_EQ(first->objectName(), base + QLatin1Char('1'));
        EXPECT_EQ(third->objectName(), base + QLatin1Char('3'));
        // Frees the second name on this page while it stays taken on the other, so the next object
        // has to fill the gap between 1 and 3 rather than continue at 4.
        second->setParent(other);
        // The author's comment name is not what is searched.
        objectOf(first)->common.CommentName = base + QLatin1Char('2');
        // Drops the entries of the three set-up objects, so that the count below is that of one
        // creation.
        host.items.clear();

        QWidget *made = CreatePageObject(code, QPoint(13, 27), page);
        ASSERT_NE(made, nullptr);
        const QString name = base + QLatin1Char('2');
        EXPECT_EQ(made->parentWidget(), page);
        // What a step of 8 gives: 13 is 3 from 16 and 5 from 8, and 27 is 3 from 24 and 5 from 32.
        EXPECT_EQ(made->pos(), QPoint(16, 24));
        EXPECT_EQ(made->objectName(), name);
        EXPECT_EQ(objectOf(made)->common.CommentName, name);
        // isHidden rather than isVisible, since a child of a page that was never shown is not
        // visible even when it is not hidden itself.
        EXPECT_FALSE(made->isHidden());
        EXPECT_EQ(objectKindOf(made), code);
        ASSERT_EQ(host.items.size(), 1);
        // For a label this reads "Label2[ Label ]", the 222 blanks, then
        // "::<::Label2::>::TMLabel".
        EXPECT_EQ(host.items[0], name + QLatin1String("[ ") + base + QLatin1String(" ]") + listGap() +
                                     QLatin1String("::<::") + name + QLatin1String("::>::") +
                                     QString::fromLatin1(k->tag));
        // Clears the page for the next kind. Direct children only: a recursive list would also
        // hold nested widgets, which their parents delete, and each would be deleted twice.
        qDeleteAll(page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }
}

TEST_F(FactoryTest, CodesWithoutAKindCreateNothing)
{
    for (int code : {0, 10, 19, 22, -1}) {
        EXPECT_EQ(CreatePageObject(code, QPoint(13, 27), page), nullptr) << code;
    }
    // Shows that a refused code leaves no half-made widget behind, and no list entry either.
    EXPECT_TRUE(page->children().isEmpty());
    EXPECT_TRUE(host.items.isEmpty());
    // A valid kind with no page to put it on also gives null.
    EXPECT_EQ(CreatePageObject(okLabel, QPoint(13, 27), nullptr), nullptr);
}

TEST_F(FactoryTest, NamesRepeatAcrossPagesAndSkipNamesTakenInAnotherCase)
{
    QWidget *other = addPage(QStringLiteral("Sub"), false);
    // A stack object with a parent is fine here: it is destroyed before the fixture's surfaces and
    // removes itself from its parent.
    QWidget button(other);
    button.setObjectName(QStringLiteral("Label1"));
    EXPECT_EQ(MakeObjectName(okLabel), QStringLiteral("Label1"));

    // On the page itself a name used by another object in any case is
    // skipped, so comment names, which are matched without regard to case,
    // stay unambiguous.
    QWidget stray(page);
    stray.setObjectName(QStringLiteral("label1"));
    EXPECT_EQ(MakeObjectName(okLabel), QStringLiteral("Label2"));
    // A name counts as taken only once an object on the page bears it, so two calls in a row give
    // the same one.
    EXPECT_EQ(MakeObjectName(okLabel), QStringLiteral("Label2")) << "naming alone takes no name";
}

TEST_F(FactoryTest, ThePlayerAddsNoListEntry)
{
    appState().Role = AppRole::Player;
    EXPECT_EQ(MakeObjectName(okLabel), QStringLiteral("Label1"));
    EXPECT_TRUE(host.items.isEmpty());
    // A code without a kind has no base name and no entry.
    appState().Role = AppRole::Designer;
    // The empty base name leaves just the number.
    EXPECT_EQ(MakeObjectName(10), QStringLiteral("1"));
    EXPECT_TRUE(host.items.isEmpty());
}

// A new object neither shows a hint itself nor follows its parent's setting, and has no hint text.
TEST_F(FactoryTest, NewObjectsHaveTheirHintSwitchedOffAndCleared)
{
    QWidget *made = CreatePageObject(okLabel, QPoint(1, 1), page);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(objectOf(made)->ShowHint());
    EXPECT_FALSE(objectOf(made)->ParentShowHint());
    EXPECT_TRUE(objectOf(made)->Hint().isEmpty());
}

TEST_F(FactoryTest, RefillListsThePageThenEachFrameWithItsCurrentCommentName)
{
    host.current->PageName = QStringLiteral("Main Page");
    const QString pageEntry = QStringLiteral("Main Page[ Main Page ]") + listGap() +
                              QStringLiteral("::<::Main Page::>::TForm");
    RefillObjectCombo();
    EXPECT_EQ(host.items, QStringList{pageEntry});

    QWidget *label = CreatePageObject(okLabel, QPoint(0, 0), page);
    // Renamed after creation, so both the entry made then and the Label1 recorded in the frame
    // below are out of date.
    objectOf(label)->common.CommentName = QStringLiteral("Title");
    QWidget notAnObject;
    host.frameList = {{label, QStringLiteral("TMLabel"), QStringLiteral("Label1"), QStringLiteral("Label1")},
                      {&notAnObject, QStringLiteral("TImage"), QStringLiteral("Image1"), QString()}};
    // Has to vanish, which shows that a refill replaces the list instead of adding to it.
    host.items = {QStringLiteral("stale")};
    RefillObjectCombo();
    // One replacement for each of the two refills.
    EXPECT_EQ(host.replaced, 2);
    // The visible part shows the comment name, while the part after the blanks keeps the object
    // name Label1. The plain widget gets no entry.
    EXPECT_EQ(host.items, (QStringList{pageEntry, QStringLiteral("Title[ Label ]") + listGap() +
                                                      QStringLiteral("::<::Label1::>::TMLabel")}));
    // The refill also writes the current comment name back into the frame.
    EXPECT_EQ(host.frameList[0].listCommentName, QStringLiteral("Title"));
}

// An input object with a stored input order.
class TTestInput : public QWidget, public PageObject {
    Q_OBJECT
public:
    TTestInput() : PageObject(this, ObjectLayer::Windowed) {}
    int order = 0;
    // Both statics live until the program ends, as the class info points at the table and the
    // registry is given the info.
    static const ClassInfo &classInfo()
    {
        static const PropertyTable table = [] {
            PropertyTable t;
            // The casts hold only for TTestInput objects, so this table must not be used for
            // another class.
            t.integer("TOrder", [](const QObject *o) { return static_cast<const TTestInput *>(o)->order; },
                      [](QObject *o, int v) { static_cast<TTestInput *>(o)->order = v; });
            return t;
        }();
        static const ClassInfo info{"TTestInput", nullptr, &table, nullptr, &staticMetaObject};
        return info;
    }
};

// The result is one more than the largest TOrder among frames with an input tag, or 0 when there
// is none.
TEST_F(FactoryTest, NextInputOrderFollowsTheLargestOnThePage)
{
    // Registers the test class so that its TOrder can be found through the stored property table.
    registerClass(TTestInput::classInfo());
    EXPECT_EQ(nextInputOrder(), 0);

    TTestInput box0, box4, edit2, other9;
    box0.order = 0;
    box4.order = 4;
    edit2.order = 2;
    other9.order = 9; // not an input kind
    QWidget noOrder;
    host.frameList = {{&box0, QStringLiteral("TMCheckBox"), {}, {}},
                      {&box4, QStringLiteral("TMCheckBox"), {}, {}},
                      {&noOrder, QStringLiteral("TMRadioButton"), {}, {}},
                      {&other9, QStringLiteral("TMLabel"), {}, {}}};
    // The larger of 0 and 4, plus one. The radio button has no TOrder and adds nothing; the 9 sits
    // under a label's tag and is passed over.
    EXPECT_EQ(nextInputOrder(), 5);

    // All these boxes are of one class, so it is the frame's tag that decides: under TMButton the
    // 9 is again left out, and 2 + 1 gives 3.
    host.frameList = {{&edit2, QStringLiteral("TMEdit"), {}, {}}, {&other9, QStringLiteral("TMButton"), {}, {}}};
    EXPECT_EQ(nextInputOrder(), 3);

    // With no host there are no frames to search; TearDown clears the host again, which does no
    // harm.
    setObjectListHost(nullptr);
    EXPECT_EQ(nextInputOrder(), 0);
}

} // namespace

#include "FactoryTest.moc"

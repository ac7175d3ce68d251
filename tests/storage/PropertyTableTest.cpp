/*
 * Exercises the property tables of two test box classes, one derived from the other. The same
 * table drives everything checked here: its order is the order of the written text, its names
 * (dotted for sub-objects) reach single values as text, and its entries steer copying between two
 * objects. A class registry beside the tables finds class records by name or by object. The
 * fixture fills that registry before each test.
 */
#include "TestClasses.h"

#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include <gtest/gtest.h>

namespace {

class PropertyTableTest : public ::testing::Test {
protected:
    // Runs before each test because the registry outlives a test and one of them takes both boxes
    // out of it.
    void SetUp() override { registerTestClasses(); }
};

// Keeps table order and repeats, which the order and count checks depend on.
QList<QByteArray> names(const PropertyTable &t)
{
    QList<QByteArray> l;
    for (const PropertyDescriptor &d : t.entries())
        l.append(d.name);
    return l;
}

TEST_F(PropertyTableTest, DerivedTableIsBaseThenOwnAndRedeclaredMovesToItsOwnPlace)
{
    const QList<QByteArray> base = names(TPlainBox::properties());
    const QList<QByteArray> derived = names(TFancyBox::properties());
    EXPECT_EQ(base, (QList<QByteArray>{"Left", "Caption", "Color", "Cursor", "Visible"}));
    ASSERT_GT(derived.size(), base.size());
    // The inherited entries without the one declared again, then the
    // class's own, led by it.
    EXPECT_EQ(derived.mid(0, 5), (QList<QByteArray>{"Left", "Color", "Cursor", "Visible", "Caption"}));
    EXPECT_EQ(derived.count("Caption"), 1);
    // The base table is not changed by the derived one.
    EXPECT_EQ(TPlainBox::properties().entries().size(), base.size());
}

TEST_F(PropertyTableTest, RegisteringAClassRegistersItsAncestors)
{
    // Both classes go first, so finding TPlainBox afterwards can only come from registering
    // TFancyBox, which brings its base along.
    unregisterClass("TPlainBox");
    unregisterClass("TFancyBox");
    ASSERT_EQ(findClass("TPlainBox"), nullptr);
    registerClass(TFancyBox::classInfo());
    EXPECT_EQ(findClass("TPlainBox"), &TPlainBox::classInfo());
    // The all-lowercase spelling still finds the class, so lookup ignores case.
    EXPECT_EQ(findClass("tfancybox"), &TFancyBox::classInfo());
    EXPECT_EQ(findClass("TNoSuchBox"), nullptr);

    TFancyBox fancy;
    TPlainBox plain;
    EXPECT_EQ(classOf(&fancy), &TFancyBox::classInfo());
    EXPECT_EQ(classOf(&plain), &TPlainBox::classInfo());
    // A plain QObject has no class record, so the answer is null.
    QObject other;
    EXPECT_EQ(classOf(&other), nullptr);
}

TEST_F(PropertyTableTest, WritesOnlyWhatTheWritingRuleAsks)
{
    TFancyBox box;
    box.setObjectName(QStringLiteral("Box1"));
    // A fresh box leaves out Cursor, Visible and Align, yet Left = 0 and Tag = 0 are written, so a
    // zero value alone does not hide a property.
    const QByteArray expected = "object Box1: TFancyBox\r\n"
                                "  Left = 0\r\n"
                                "  Color = clBtnFace\r\n"
                                "  Style = []\r\n"
                                "  Font.Charset = DEFAULT_CHARSET\r\n"
                                "  Font.Color = clWindowText\r\n"
                                "  Font.Height = -11\r\n"
                                "  Font.Name = 'MS Sans Serif'\r\n"
                                "  Font.Style = []\r\n"
                                "  Effect.Enabled = False\r\n"
                                "  Effect.Shadow.Blur = 0\r\n"
                                "  Items = <>\r\n"
                                "  Tag = 0\r\n"
                                "end\r\n";
    EXPECT_EQ(ComponentToText(&box), expected);

    // Values off their declared defaults appear; a stored predicate hides.
    box.setVisible(false);
    box.setCursor(-21);
    box.setAlign(BoxAlign::baCenter);
    box.effect()->shadow()->setColor(Colors::clRed);
    // At 0 the Tag line was written above; at 7 the stored predicate drops it, although the value
    // has changed.
    box.setTag(7);
    // The font is handled as a value: a copy is changed and then set back as a whole.
    TFontValue f = box.font();
    f.Pitch = FontPitch::fpFixed;
    box.setFont(f);
    const QByteArray text = ComponentToText(&box);
    // One unbroken run of lines, so this checks the order of the table as well as the values.
    EXPECT_TRUE(text.contains("  Cursor = crHandPoint\r\n  Visible = False\r\n  Align = baCenter\r\n"));
    EXPECT_TRUE(text.contains("  Font.Name = 'MS Sans Serif'\r\n  Font.Pitch = fpFixed\r\n  Font.Style = []\r\n"));
    EXPECT_TRUE(text.contains("  Effect.Shadow.Color = clRed\r\n"));
    EXPECT_FALSE(text.contains("Tag"));
}

TEST_F(PropertyTableTest, OnePropertyAsTextByItsName)
{
    TFancyBox box;
    struct Case {
        const char *name;
        const char *text;
    };
    // Each text must come back character for character, so the table holds the spelling that
    // reading gives, such as $00123456 with its leading zeros. Strings carry no quotes here,
    // unlike in the component text.
    const Case cases[] = {
        {"Left", "-12"},
        {"Visible", "False"},
        {"Color", "$00123456"},
        {"Cursor", "crHandPoint"},
        {"Align", "baRight"},
        {"Style", "[bsOne, bsThree]"},
        {"Caption", "It's"},
        {"Font.Height", "-21"},
        {"Font.Name", "Arial"},
        {"Font.Style", "[fsBold]"},
        {"Effect.Shadow.Blur", "3"},
        {"Lines.Strings", "a\r\nb"},
        {"Picture.Data", "00FF"},
    };
    for (const Case &c : cases) {
        QString error;
        ASSERT_TRUE(writePropertyText(&box, c.name, QString::fromUtf8(c.text), &error)) << c.name << " " << error.toStdString();
        QString back;
        ASSERT_TRUE(readPropertyText(&box, c.name, &back)) << c.name;
        EXPECT_EQ(back, QString::fromUtf8(c.text)) << c.name;
    }
    // Asking the object itself shows that the text was really stored: "a\r\nb" has become two
    // lines.
    EXPECT_EQ(box.font().Height, -21);
    EXPECT_EQ(box.effect()->shadow()->blur(), 3);
    EXPECT_EQ(box.lines(), (QStringList{"a", "b"}));

    QString error;
    // Refused are letters after a number, an unknown enum value, set member or property, and Items
    // and Font, which take no text as a whole.
    EXPECT_FALSE(writePropertyText(&box, "Left", QStringLiteral("12abc"), &error));
    EXPECT_FALSE(writePropertyText(&box, "Align", QStringLiteral("baUp"), &error));
    EXPECT_FALSE(writePropertyText(&box, "Style", QStringLiteral("[bsFour]"), &error));
    EXPECT_FALSE(writePropertyText(&box, "Nothing", QStringLiteral("1"), &error));
    EXPECT_FALSE(writePropertyText(&box, "Items", QStringLiteral(""), &error));
    EXPECT_FALSE(writePropertyText(&box, "Font", QStringLiteral(""), &error));
    // Still -12 from the table, so the refused "12abc" did not leave 12 behind.
    EXPECT_EQ(box.left(), -12);
}

TEST_F(PropertyTableTest, CopyPropertiesCopiesSubObjectsAndItems)
{
    TFancyBox from;
    from.setLeft(5);
    from.setCaption(QStringLiteral("x"));
    from.effect()->shadow()->setBlur(9);
    from.items.push_back(std::make_unique<TBoxItem>());
    from.items.back()->setCaption(QStringLiteral("first"));
    TFancyBox to;
    // The target starts with two items and the source has one; ending with one shows that copying
    // replaces the list instead of appending to it.
    to.items.push_back(std::make_unique<TBoxItem>());
    to.items.push_back(std::make_unique<TBoxItem>());
    copyProperties(&from, &to, TFancyBox::properties());
    EXPECT_EQ(to.left(), 5);
    EXPECT_EQ(to.caption(), QStringLiteral("x"));
    EXPECT_EQ(to.effect()->shadow()->blur(), 9);
    ASSERT_EQ(to.items.size(), 1u);
    EXPECT_EQ(to.items[0]->caption(), QStringLiteral("first"));
    // Equal text also covers the written properties that are not checked one by one.
    EXPECT_EQ(ComponentToText(&to), ComponentToText(&from));
}

} // namespace

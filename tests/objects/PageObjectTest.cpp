// The shared block of every page object, stored through a small control of
// the test's own.
#include "objects/PageObject.h"
#include "platform/Picture.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks how an object's shared values go out as text and come back. The control's property table,
// its factory and its Qt meta object are joined in one ClassInfo, which the fixture registers
// before each test. The tests then set values, write the object with ComponentToText and either
// compare the text or read it back with TextToComponent; the last one checks only a setter.
class TTestObject : public QWidget, public PageObject {
    Q_OBJECT
public:
    TTestObject() : PageObject(this) { resize(10, 20); }
    // Built once and kept for the whole run, because testClass() stores its address.
    static const PropertyTable &properties()
    {
        static const PropertyTable table = [] {
            PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
            objtable::add(t, {"Font", "ParentFont", "Sound", "SoundType", "ClickAction", "ClickFiles",
                              "Close", "CommentName", "GraphicComment", "DColor", "ParentShowHint",
                              "ShowHint"});
            return t;
        }();
        return table;
    }
};

const ClassInfo &testClass()
{
    // The factory returns a bare new object, so whoever has it made must delete it.
    static const ClassInfo info{"TTestObject", nullptr, &TTestObject::properties(),
                                []() -> QObject * { return new TTestObject; }, &TTestObject::staticMetaObject};
    return info;
}

class PageObjectTest : public ::testing::Test {
protected:
    void SetUp() override { registerClass(testClass()); }
};

TEST_F(PageObjectTest, NewObjectWritesTheBlockWithoutEmptyStrings)
{
    TTestObject o;
    o.setObjectName(QStringLiteral("T1"));
    EXPECT_EQ(o.common.SoundType, QStringLiteral("None"));
    EXPECT_EQ(o.common.ClickAction, QStringLiteral("None"));
    EXPECT_TRUE(o.common.CommentName.isEmpty());
    // The size comes from the constructor's resize(10, 20). False values are written, while the
    // empty CommentName leaves no line.
    const QByteArray expected = "object T1: TTestObject\r\n"
                                "  Left = 0\r\n"
                                "  Top = 0\r\n"
                                "  Width = 10\r\n"
                                "  Height = 20\r\n"
                                "  Sound = False\r\n"
                                "  SoundType = 'None'\r\n"
                                "  ClickAction = 'None'\r\n"
                                "  Close = False\r\n"
                                "  DColor = clBlack\r\n"
                                "end\r\n";
    EXPECT_EQ(ComponentToText(&o).toStdString(), expected.toStdString());
}

TEST_F(PageObjectTest, SettingFontAndHintStoresThemWithTheirParentSwitches)
{
    TTestObject o;
    o.setObjectName(QStringLiteral("T1"));
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(16);
    o.SetFont(f);
    o.SetShowHint(true);
    o.common.Files = QStringLiteral("\\a.exe");
    o.common.CommentName = QStringLiteral("T1");
    const QByteArray text = ComponentToText(&o);
    // 16 points at 96 dots per inch are 16 * 96 / 72 = 21.3 pixels, stored rounded and negative.
    EXPECT_NE(text.indexOf("  Font.Height = -21\r\n"), -1) << text.constData();
    // The test never touches ParentFont; SetFont alone must have switched it off.
    EXPECT_NE(text.indexOf("  ParentFont = False\r\n"), -1);
    EXPECT_NE(text.indexOf("  ClickFiles = '\\a.exe'\r\n"), -1);
    EXPECT_NE(text.indexOf("  ParentShowHint = False\r\n  ShowHint = True\r\n"), -1);

    TextError error;
    // With no target given, the reader makes the object through the registered class, and the test
    // owns it.
    QObject *back = TextToComponent(text, nullptr, &error);
    ASSERT_NE(back, nullptr) << error.message.toStdString();
    auto *copy = qobject_cast<TTestObject *>(back);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Font(), f);
    EXPECT_TRUE(copy->ShowHint());
    EXPECT_EQ(copy->common.Files, QStringLiteral("\\a.exe"));
    // Writing the copy again also covers values not compared singly, such as CommentName.
    EXPECT_EQ(ComponentToText(copy), text);
    delete back;
}

TEST_F(PageObjectTest, EmptySoundNameIsNotStoredAndReadsBackAsNone)
{
    TTestObject o;
    o.setObjectName(QStringLiteral("T1"));
    o.common.SoundType.clear();
    const QByteArray text = ComponentToText(&o);
    EXPECT_EQ(text.indexOf("SoundType"), -1);
    // A fresh object already holds 'None', and text without a SoundType line must leave that
    // standing.
    TTestObject back;
    ASSERT_NE(TextToComponent(text, &back), nullptr);
    EXPECT_EQ(back.common.SoundType, QStringLiteral("None"));
}

TEST_F(PageObjectTest, GraphicCommentIsACopy)
{
    TTestObject o;
    {
        TPictureValue source;
        StoredPicture p;
        p.graphicClass = QStringLiteral("TMetafile");
        // The explicit length keeps the zero bytes; without it the array would end after the first
        // byte.
        p.fileBytes = QByteArray("\x01\x00\x00\x00", 4);
        source.setStored(p);
        o.SetGraphicComment(source);
    }
    EXPECT_EQ(o.GraphicComment().graphicClass(), QStringLiteral("TMetafile"));
}

} // namespace

#include "PageObjectTest.moc"

// One object of each kind with every stored property away from its default,
// as a file written elsewhere may hold it: it reads without complaint,
// writes back byte for byte, and a copy made property by property writes
// the same text.
#include "GoldenText.h"
#include "ControlsTestSupport.h"

#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using golden::fixture;

struct FullText {
    const char *file;
    const char *className;
};

const FullText kFullTexts[] = {
    {"full-label.txt", "TMLabel"},       {"full-button.txt", "TMButton"},
    {"full-image.txt", "TMImage"},       {"full-edit.txt", "TMEdit"},
    {"full-memo.txt", "TMMemo"},         {"full-checkbox.txt", "TMCheckBox"},
    {"full-radiobutton.txt", "TMRadioButton"}, {"full-richtext.txt", "TMRichTextBox"},
    {"full-mediaplayer.txt", "TMMediaPlayer"},
    {"full-slideshow.txt", "TMSlideShow"},
};

class FullPropertyTextTest : public ::testing::Test {
protected:
    void SetUp() override { registerObjectClasses(); }
};

TEST_F(FullPropertyTextTest, EveryKindReadsAndWritesBackByteForByte)
{
    for (const FullText &c : kFullTexts) {
        SCOPED_TRACE(c.file);
        const QByteArray golden = fixture(c.file);
        ASSERT_FALSE(golden.isEmpty());
        TextError error;
        std::unique_ptr<QObject> object(TextToComponent(golden, nullptr, &error));
        ASSERT_TRUE(object) << error.line << ": " << error.message.toStdString();
        EXPECT_EQ(object->metaObject()->className(), QByteArray(c.className));
        EXPECT_EQ(ComponentToText(object.get()).toStdString(), golden.toStdString());
    }
}

// The texts are full: each property the class stores has its line. Two
// are left out: the check box's Checked is never written (its State holds
// it), and where a control's own colour is the rule (edit, memo, rich
// edit) ParentColor away from its default would hide the Color line.
TEST_F(FullPropertyTextTest, EveryStoredPropertyOfTheClassIsInItsText)
{
    for (const FullText &c : kFullTexts) {
        SCOPED_TRACE(c.file);
        const QByteArray golden = fixture(c.file);
        const ClassInfo *info = findClass(c.className);
        ASSERT_TRUE(info);
        for (const PropertyDescriptor &d : info->table->entries()) {
            if (c.className == QByteArrayView("TMCheckBox") && d.name == "Checked")
                continue;
            if (d.name == "ParentColor" && d.defaultValue == 0)
                continue;
            const QByteArray name = d.storedName();
            const bool found = golden.contains("\r\n  " + name + " =") || golden.contains("\r\n  " + name + ".");
            EXPECT_TRUE(found) << name.constData();
        }
    }
}

// What cloning and the inspector rely on: the kept values are copied and
// read as text like any other property.
TEST_F(FullPropertyTextTest, KeptValuesAreCopiedAndReadAsText)
{
    for (const FullText &c : kFullTexts) {
        SCOPED_TRACE(c.file);
        const QByteArray golden = fixture(c.file);
        TextError error;
        std::unique_ptr<QObject> object(TextToComponent(golden, nullptr, &error));
        ASSERT_TRUE(object);
        const ClassInfo *info = findClass(c.className);
        std::unique_ptr<QObject> copy(info->create());
        copy->setObjectName(object->objectName());
        copyProperties(object.get(), copy.get(), *info->table);
        EXPECT_EQ(ComponentToText(copy.get()).toStdString(), golden.toStdString());

        const struct {
            const char *name;
            const char *text;
        } values[] = {{"Tag", "5"},
                      {"HelpType", "htKeyword"},
                      {"HelpKeyword", "intro"},
                      {"Anchors", "[akRight, akBottom]"},
                      {"Constraints.MinWidth", "20"},
                      {"DragCursor", "crNoDrop"},
                      {"DragMode", "dmAutomatic"}};
        for (const auto &v : values) {
            QString text;
            ASSERT_TRUE(readPropertyText(copy.get(), v.name, &text)) << v.name;
            EXPECT_EQ(text.toStdString(), v.text) << v.name;
        }
    }
}

// A parent switch turned off by the value it guards: reading BiDiMode or
// Ctl3D alone makes the control stop taking its parent's, so the switch is
// written too.
TEST_F(FullPropertyTextTest, BiDiModeAndCtl3DTurnTheirParentSwitchesOff)
{
    const QByteArray text = "object Edit1: TMEdit\r\n"
                            "  BiDiMode = bdRightToLeft\r\n"
                            "  Ctl3D = False\r\n"
                            "end\r\n";
    TextError error;
    std::unique_ptr<QObject> edit(TextToComponent(text, nullptr, &error));
    ASSERT_TRUE(edit) << error.message.toStdString();
    const QByteArray written = ComponentToText(edit.get());
    EXPECT_TRUE(written.contains("  ParentBiDiMode = False\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("  ParentCtl3D = False\r\n")) << written.constData();
    EXPECT_LT(written.indexOf("  BiDiMode ="), written.indexOf("  ParentBiDiMode ="));
}

} // namespace

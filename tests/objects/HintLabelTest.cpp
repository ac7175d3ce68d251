// The project header label as component text.
#include "objects/CustomHintLabel.h"
#include "objects/ObjectClasses.h"
#include "storage/ComponentText.h"
#include "storage/ProjectModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Component text names its class, so the classes are registered before any text is read back.
class HintLabelTest : public ::testing::Test {
protected:
    void SetUp() override { registerObjectClasses(); }
};

TEST_F(HintLabelTest, DefaultSettingsAreLeftOutAndTheFontIsAlwaysWritten)
{
    // Apart from name and caption the label is untouched. Its place, size and font still get their
    // lines, while hint times, colours and direction are missing because they stand at their
    // defaults.
    TCustomHintLabel label;
    label.setObjectName(QStringLiteral("ProjectOptions"));
    label.SetCaption(QStringLiteral("My Disc"));
    const QByteArray expected = "object ProjectOptions: TCustomHintLabel\r\n"
                                "  Left = 0\r\n"
                                "  Top = 0\r\n"
                                "  Width = 65\r\n"
                                "  Height = 17\r\n"
                                "  Caption = 'My Disc'\r\n"
                                "  HintFont.Charset = DEFAULT_CHARSET\r\n"
                                "  HintFont.Color = clBlue\r\n"
                                "  HintFont.Height = -16\r\n"
                                "  HintFont.Name = 'MS   Sans   Serif'\r\n"
                                "  HintFont.Style = [fsBold, fsItalic]\r\n"
                                "end\r\n";
    // Compares the whole text, so the order of the lines and the spaces inside the font name count
    // too.
    EXPECT_EQ(ComponentToText(&label).toStdString(), expected.toStdString());
}

TEST_F(HintLabelTest, ChangedHeaderRoundTripsThroughText)
{
    ProjectHeader header;
    header.Caption = QStringLiteral("It's & mine");
    header.Enabled = false;
    header.HintDirection = THintDirection::hdDownLeft;
    // A colour without a name of its own is written as a decimal number: 0x123456 becomes 1193046.
    header.HintColor = 0x123456;
    header.HintBorderColor = Colors::clBlack;
    header.HintShadowColor = Colors::clInfoBk;
    header.HintFont.Name = QStringLiteral("Arial");
    header.HintFont.Pitch = FontPitch::fpFixed;
    header.HintPauseTime = 50;
    header.HintHidePauseTime = 5000;
    // Zero is a value like any other and must get its line, not be taken for unset.
    header.HintShortPauseTime = 0;

    TCustomHintLabel label;
    label.setObjectName(QStringLiteral("ProjectOptions"));
    label.LoadFromHeader(header);
    const QByteArray text = ComponentToText(&label);
    // The apostrophe leaves the quoted part and is written as #39. Each line is searched for with
    // its indent and line end, so a longer value would not match; the order of the lines is not
    // checked here.
    for (const char *line : {"  Caption = 'It'#39's & mine'\r\n", "  Enabled = False\r\n",
                             "  HintDirection = hdDownLeft\r\n", "  HintColor = 1193046\r\n",
                             "  HintBorderColor = clBlack\r\n", "  HintShadowColor = clInfoBk\r\n",
                             "  HintFont.Pitch = fpFixed\r\n", "  HintPauseTime = 50\r\n",
                             "  HintHidePauseTime = 5000\r\n", "  HintShortPauseTime = 0\r\n"})
        EXPECT_NE(text.indexOf(line), -1) << line << "\n" << text.constData();

    TextError error;
    std::unique_ptr<QObject> back(TextToComponent(text, nullptr, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    auto *copy = qobject_cast<TCustomHintLabel *>(back.get());
    ASSERT_NE(copy, nullptr);
    // Starts from a fresh header, so the changed values can have come only from the label that was
    // read back.
    ProjectHeader read;
    copy->SaveToHeader(read);
    EXPECT_EQ(read.Caption, header.Caption);
    EXPECT_FALSE(read.Enabled);
    // Compares the hint settings as one value instead of field by field.
    EXPECT_EQ(HintStyle::fromHeader(read), HintStyle::fromHeader(header));
    // Writing the copy gives the first text again, which also covers lines not looked for above.
    EXPECT_EQ(ComponentToText(copy), text);
}

TEST_F(HintLabelTest, TextNamingTheLabelBaseReadsAsAPlainLabel)
{
    const QByteArray text = "object L: TLabel\r\n  Caption = 'x'\r\n  Alignment = taCenter\r\nend\r\n";
    std::unique_ptr<QObject> back(TextToComponent(text));
    ASSERT_TRUE(back);
    auto *label = qobject_cast<TLabel *>(back.get());
    ASSERT_NE(label, nullptr);
    // The cast to TLabel would also accept a class derived from it; this one shows that the plain
    // label was made.
    EXPECT_EQ(qobject_cast<TCustomHintLabel *>(back.get()), nullptr);
    EXPECT_EQ(label->Caption(), QStringLiteral("x"));
    EXPECT_EQ(label->Alignment(), TAlignment::taCenter);
    // A header setting is no property of the plain label.
    EXPECT_EQ(TextToComponent(QByteArray("object L: TLabel\r\n  HintPauseTime = 5\r\nend\r\n")), nullptr);
}

} // namespace

// A value equal to a property's declared default is left out of the text,
// so the reader keeps the constructor's value. Where the constructor gives
// something else, the value must still come back as it was set.
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "storage/ComponentText.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *name;
    std::function<QObject *()> make;
    std::function<void(QObject *)> set;
    std::function<bool(const QObject *)> check;
    const char *line; // the line the text must now hold
};

class ConstructorValuesText : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { registerObjectClasses(); }
};

TEST_P(ConstructorValuesText, ValueAgainstTheConstructorComesBack)
{
    const Case &c = GetParam();
    std::unique_ptr<QObject> object(c.make());
    object->setObjectName(QStringLiteral("Obj1"));
    c.set(object.get());
    const QByteArray text = ComponentToText(object.get());
    EXPECT_TRUE(text.contains(c.line)) << text.constData();
    std::unique_ptr<QObject> back(TextToComponent(text));
    ASSERT_TRUE(back) << text.constData();
    EXPECT_TRUE(c.check(back.get()));
}

// A fresh object writes nothing for these properties: its values equal
// either the declared default or the constructor's, and today's bytes stay.
TEST_F(ConstructorValuesText, FreshLabelKeepsItsText)
{
    TMLabel label;
    label.setObjectName(QStringLiteral("Label1"));
    const QByteArray text = ComponentToText(&label);
    EXPECT_TRUE(text.contains("Transparent = True")) << text.constData();
    EXPECT_TRUE(text.contains("WordWrap = True")) << text.constData();
    EXPECT_TRUE(text.contains("AutoSize = False")) << text.constData();
}

auto label = [] { return static_cast<QObject *>(new TMLabel); };
TMLabel *asLabel(QObject *o) { return static_cast<TMLabel *>(o); }
const TMLabel *asLabel(const QObject *o) { return static_cast<const TMLabel *>(o); }

INSTANTIATE_TEST_SUITE_P(
    Labels, ConstructorValuesText,
    ::testing::Values(
        Case{"OpaqueLabel", label, [](QObject *o) { asLabel(o)->SetTransparent(false); },
             [](const QObject *o) { return !asLabel(o)->Transparent(); }, "Transparent = False"},
        Case{"UnwrappedLabel", label, [](QObject *o) { asLabel(o)->SetWordWrap(false); },
             [](const QObject *o) { return !asLabel(o)->WordWrap(); }, "WordWrap = False"},
        Case{"AutoSizedLabel", label, [](QObject *o) { asLabel(o)->SetAutoSize(true); },
             [](const QObject *o) { return asLabel(o)->AutoSize(); }, "AutoSize = True"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace

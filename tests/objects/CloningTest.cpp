// Cloning: every kind whose cloner exists copies exactly its list, by value.
#include "FactoryTestSupport.h"
#include "ProjectTestPage.h"

#include "objects/Cloning.h"
#include "objects/MyCheckBox.h"
#include "objects/MyLabel.h"
#include "objects/MyRichTextBox.h"
#include "objects/ObjectKinds.h"
#include "objects/PageObject.h"
#include "storage/ComponentText.h"
#include "storage/PictureData.h"
#include "storage/PropertyTable.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Placement and naming come from the cloning steps, not from the list.
bool placement(const QByteArray &name)
{
    return name == "Left" || name == "Top" || name == "Width" || name == "Height" || name == "Name";
}

// Every value of a table by its full name: leaves, font fields and the
// values inside sub-objects. Collections are left out.
void leafNames(const PropertyTable &table, const QByteArray &prefix, QList<QByteArray> &names)
{
    for (const PropertyDescriptor &d : table.entries()) {
        const QByteArray name = prefix + d.name;
        switch (d.kind) {
        case PropertyKind::Font:
            for (const char *field : {"Charset", "Color", "Height", "Name", "Pitch", "Style"})
                names << name + '.' + field;
            break;
        case PropertyKind::SubObject:
            if (d.subTable)
                leafNames(*d.subTable, name + '.', names);
            break;
        case PropertyKind::Collection:
            break;
        default:
            names << prefix + d.storedName();
        }
    }
}

// Gives every value of the table one that no new object has.
void setNonDefault(QObject *object, const PropertyTable &table, int seed)
{
    for (const PropertyDescriptor &d : table.entries()) {
        if (placement(d.name))
            continue;
        ++seed;
        switch (d.kind) {
        case PropertyKind::Integer:
        case PropertyKind::Color:
            d.setInt(object, d.getInt(object) + 3 + seed % 5);
            break;
        case PropertyKind::Enumeration:
            if (d.identifiers.size() > 1)
                d.setInt(object, (d.getInt(object) + 1) % int(d.identifiers.size()));
            break;
        case PropertyKind::Set:
            d.setInt(object, d.getInt(object) ^ 1);
            break;
        case PropertyKind::Boolean:
            d.setBool(object, !d.getBool(object));
            break;
        case PropertyKind::String:
        case PropertyKind::WideString:
            d.setString(object, QStringLiteral("v%1").arg(seed));
            break;
        case PropertyKind::StringList:
            d.setStringList(object, {QStringLiteral("one %1").arg(seed), QStringLiteral("two")});
            break;
        case PropertyKind::Font: {
            TFontValue f = d.getFont(object);
            f.Height -= 5;
            f.Name = QStringLiteral("Impact");
            f.Style ^= 1;
            d.setFont(object, f);
            break;
        }
        case PropertyKind::Picture:
            d.setBytes(object, pngPicture(3 + seed % 4, 2, qRgb(seed, 0, 0)).toData());
            break;
        case PropertyKind::Binary:
            d.setBytes(object, QByteArray("\x01\x02", 2));
            break;
        case PropertyKind::SubObject:
            if (d.subObject && d.subTable)
                setNonDefault(d.subObject(object), *d.subTable, seed * 7);
            break;
        case PropertyKind::Collection:
            break;
        }
    }
}

QString valueOf(const QObject *object, const QByteArray &name)
{
    QString text;
    EXPECT_TRUE(readPropertyText(object, name, &text)) << name.constData();
    return text;
}

// A value counts as copied when its own name, the whole it belongs to (a
// font, a sub-object) or its declared name ("Lines" for "Lines.Strings") is
// on the list.
bool onList(const QList<QByteArray> &list, const QByteArray &leaf)
{
    for (const QByteArray &entry : list)
        if (leaf == entry || leaf.startsWith(entry + '.'))
            return true;
    return false;
}

class CloningTest : public DesignerPageTest {};

// What each kind's clone keeps at a new object's value, whatever the source
// holds.
struct StaysAtDefault {
    int kind;
    QList<QByteArray> names;
};
const QList<QByteArray> kNoSounds{"StartDirectory", "SoundOut", "SoundDown", "SoundUp"};
const StaysAtDefault kStaysAtDefault[] = {
    {okLabel, kNoSounds},
    {okButton, kNoSounds + QList<QByteArray>{"ButtomType", "Default"}},
    {okImageButton, kNoSounds + QList<QByteArray>{"ButtomType", "Slide", "Enabled"}},
    {okImage, kNoSounds + QList<QByteArray>{"Cursor", "SelectPic", "PlayGif"}},
    {okRichText, kNoSounds + QList<QByteArray>{"DColor"}},
    {okEdit, kNoSounds + QList<QByteArray>{"TOrder"}},
    {okMemo, kNoSounds + QList<QByteArray>{"WordWrap"}},
    {okRadioButton, kNoSounds + QList<QByteArray>{"TOrder", "Alignment"}},
    {okCheckBox, kNoSounds + QList<QByteArray>{"TOrder", "Alignment"}},
    {okBevel, {"Align", "Anchors", "Constraints.MaxHeight"}},
    {okALabel, kNoSounds},
    {okALinkLabel, kNoSounds},
    {okText, kNoSounds},
    {okScrollText, kNoSounds + QList<QByteArray>{"Active", "AutoUpdate"}},
    {okMediaPlayer, {"ClickFiles", "VisibleL", "VisibleTV", "TrackBarW", "CaptionBack", "SoundType", "ClickAction",
                     "CommentText", "MPlaying"}},
    {okSlideShow, {"Sound", "SoundType", "ClickAction", "ClickFiles", "CommentText", "GraphicComment",
                   "BackImage.Data", "BackImageStyle", "VisibleL", "VisibleP", "VisibleTV", "DDesignSound",
                   "CaptionBack"}},
};

TEST_F(CloningTest, WhatStaysAtTheDefaultIsNotCopied)
{
    for (const StaysAtDefault &c : kStaysAtDefault) {
        const CloneRule *rule = cloneRuleOf(c.kind);
        ASSERT_NE(rule, nullptr) << c.kind;
        const ClassInfo &info = rule->classInfo();
        SCOPED_TRACE(info.name.constData());
        auto *source = qobject_cast<QWidget *>(info.create());
        source->setParent(page);
        setNonDefault(source, *info.table, c.kind);
        std::unique_ptr<QObject> fresh(info.create());
        QWidget *clone = ClonePageObject(source, c.kind, 0, 0, page);
        ASSERT_NE(clone, nullptr);
        for (const QByteArray &name : c.names) {
            QString changed;
            ASSERT_TRUE(readPropertyText(source, name, &changed)) << name.constData();
            ASSERT_NE(changed, valueOf(fresh.get(), name)) << name.constData() << " was not changed in the source";
            EXPECT_EQ(valueOf(clone, name), valueOf(fresh.get(), name)) << name.constData();
        }
    }
}

TEST_F(CloningTest, EveryListedNameIsAPropertyOfItsClass)
{
    for (const PageObjectKind &k : pageObjectKinds()) {
        if (!k.cloneRule)
            continue;
        const CloneRule &rule = k.cloneRule();
        const ClassInfo &info = rule.classInfo();
        EXPECT_EQ(info.name, QByteArray(k.tag));
        std::unique_ptr<QObject> a(info.create()), b(info.create());
        for (const QList<QByteArray> *list : {&rule.copiesFirst, &rule.copies})
            for (const QByteArray &name : *list)
                EXPECT_TRUE(copyProperty(a.get(), b.get(), *info.table, name)) << k.tag << " " << name.constData();
    }
}

// Each kind: a source with every value changed; the clone has the source's
// values on its list and a new object's values off it.
TEST_F(CloningTest, CloneCopiesItsListAndNothingElse)
{
    int cloned = 0;
    for (const PageObjectKind &k : pageObjectKinds()) {
        if (!k.code || !k.creator)
            continue;
        ASSERT_TRUE(k.cloneRule) << k.tag << " has a creator but no cloner";
        const CloneRule &rule = k.cloneRule();
        const ClassInfo &info = rule.classInfo();
        SCOPED_TRACE(k.tag);
        auto *source = qobject_cast<QWidget *>(info.create());
        ASSERT_NE(source, nullptr);
        source->setParent(page);
        source->setGeometry(10, 20, 77, 33);
        setNonDefault(source, *info.table, k.code);
        std::unique_ptr<QObject> fresh(info.create());

        QWidget *clone = ClonePageObject(source, k.code, 40, 50, page);
        ASSERT_NE(clone, nullptr);
        ++cloned;
        EXPECT_EQ(clone->metaObject(), source->metaObject());
        EXPECT_EQ(clone->parentWidget(), page);
        EXPECT_EQ(clone->geometry(), QRect(40, 50, source->width(), source->height()));
        EXPECT_TRUE(clone->isVisibleTo(page));

        QList<QByteArray> leaves;
        leafNames(*info.table, {}, leaves);
        const QList<QByteArray> list = rule.copiesFirst + rule.copies;
        for (const QByteArray &leaf : leaves) {
            // The parent flags follow the values they stand for (a copied
            // font is no longer the parent's), and the tab order is the
            // clone's place among its siblings.
            if (placement(leaf) || leaf == "CommentName" || leaf.startsWith("Parent") || leaf == "TabOrder")
                continue;
            // A slide show's panel bevel follows its Border switch.
            if (k.code == okSlideShow && leaf == "BevelOuter")
                continue;
            // What the rule's special step copies is checked by its own test.
            if (rule.special && (leaf == "DataString" || leaf == "Lines.Strings"))
                continue;
            if (onList(list, leaf))
                EXPECT_EQ(valueOf(clone, leaf), valueOf(source, leaf)) << leaf.constData() << " is on the list";
            else
                EXPECT_EQ(valueOf(clone, leaf), valueOf(fresh.get(), leaf)) << leaf.constData() << " is off the list";
        }
        delete clone;
        delete source;
    }
    EXPECT_GE(cloned, 10);
}

TEST_F(CloningTest, ALabelCloneIsNamedAfterTheNextFreeLabelAndKeepsNothingShared)
{
    auto *label = new TMLabel(page);
    label->setObjectName(QStringLiteral("Label1"));
    label->SetCaption(QStringLiteral("Hello"));
    TFontValue font = label->Font();
    font.Height = -19;
    label->SetFont(font);
    label->common.ClickAction = QStringLiteral("Show Message");
    label->common.CommentName = QStringLiteral("Label1");

    auto *clone = qobject_cast<TMLabel *>(ClonePageObject(label, okLabel, 5, 6, page));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->objectName(), "Label2");
    EXPECT_EQ(clone->common.CommentName, "Label2");
    EXPECT_EQ(clone->Caption(), "Hello");
    EXPECT_EQ(clone->Font().Height, -19);
    EXPECT_EQ(clone->common.ClickAction, "Show Message");
    EXPECT_EQ(host.items.size(), 1); // the designer's object list has its entry

    // Values, not shared state: changing the source leaves the clone alone,
    // and the clone outlives its source.
    font.Height = -40;
    label->SetFont(font);
    label->SetCaption(QStringLiteral("Changed"));
    delete label;
    EXPECT_EQ(clone->Font().Height, -19);
    EXPECT_EQ(clone->Caption(), "Hello");
}

TEST_F(CloningTest, PicturesAreCopiedByValue)
{
    const CloneRule &rule = MImageCloneRule();
    auto *image = qobject_cast<QWidget *>(rule.classInfo().create());
    image->setParent(page);
    ASSERT_TRUE(writePropertyText(image, "Picture.Data", QString::fromLatin1(pngPicture(4, 4, qRgb(1, 2, 3)).toData().toHex().toUpper())));
    QWidget *clone = ClonePageObject(image, okImage, 0, 0, page);
    ASSERT_NE(clone, nullptr);
    const QString before = valueOf(clone, "Picture.Data");
    EXPECT_EQ(before, valueOf(image, "Picture.Data"));
    ASSERT_TRUE(writePropertyText(image, "Picture.Data", QString::fromLatin1(pngPicture(9, 9, qRgb(9, 9, 9)).toData().toHex().toUpper())));
    EXPECT_EQ(valueOf(clone, "Picture.Data"), before);
}

TEST_F(CloningTest, ATickedCheckBoxClonesTickedWithoutAnInputOrder)
{
    auto *box = new TMCheckBox(page);
    box->SetChecked(true);
    ASSERT_TRUE(writePropertyText(box, "TOrder", QStringLiteral("4")));
    auto *clone = qobject_cast<TMCheckBox *>(ClonePageObject(box, okCheckBox, 0, 0, page));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Checked());
    EXPECT_EQ(valueOf(clone, "TOrder"), "0");
}

TEST_F(CloningTest, ARichTextCloneShowsTheSourceTextAndKeepsItsRtf)
{
    auto *rich = new TMRichTextBox(page);
    rich->SetDataString(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Bold\\b0  plain\\par}"));
    auto *clone = qobject_cast<TMRichTextBox *>(ClonePageObject(rich, okRichText, 0, 0, page));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->DataString(), rich->LinesAsDataString());
    EXPECT_EQ(clone->LinesAsDataString(), rich->LinesAsDataString());
    EXPECT_EQ(clone->toPlainText(), rich->toPlainText());
}

TEST_F(CloningTest, NoCloneForNoSourceAnotherClassOrAKindWithoutACloner)
{
    auto *label = new TMLabel(page);
    EXPECT_EQ(ClonePageObject(nullptr, okLabel, 0, 0, page), nullptr);
    EXPECT_EQ(ClonePageObject(label, okButton, 0, 0, page), nullptr);
    for (int code : {0, 10, 19, 22, -1})
        EXPECT_EQ(ClonePageObject(label, code, 0, 0, page), nullptr) << code;
    EXPECT_EQ(CloneMButton(0, 0, label, page), nullptr);
    EXPECT_TRUE(host.items.isEmpty()); // nothing was named
}

// The stored text without the lines that name and place the object.
QByteArray withoutNameAndPlace(const QByteArray &text)
{
    QByteArray out;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith("object ") || t.startsWith("Left = ") || t.startsWith("Top = ") ||
            t.startsWith("CommentName = "))
            continue;
        out += line + '\n';
    }
    return out;
}

// The anti-aliased texts: a source read from a text that fills every
// value (the markup's Fonts and Labels, the link's whole hot look among
// them) clones into an object whose stored text is the source's but for
// its name and place. What the clone leaves at a new object's value is
// set so in the source first.
TEST_F(CloningTest, AnAntiAliasedTextsCloneStoresTheSourcesText)
{
    struct Case {
        int kind;
        const char *file;
        QList<QByteArray> keptNew;
    };
    const Case cases[] = {
        {okALabel, "full-alabel.txt", kNoSounds},
        {okALinkLabel, "full-alinklabel.txt", kNoSounds},
        {okText, "full-text.txt", kNoSounds},
        {okScrollText, "full-scrolltext.txt", kNoSounds + QList<QByteArray>{"Active", "AutoUpdate"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QFile f(QStringLiteral(MENULOOM_FIXTURES "/objects/") + QLatin1String(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        TextError error;
        auto *source = qobject_cast<QWidget *>(TextToComponent(f.readAll(), nullptr, &error));
        ASSERT_NE(source, nullptr) << error.message.toStdString();
        source->setParent(page);
        const CloneRule *rule = cloneRuleOf(c.kind);
        ASSERT_NE(rule, nullptr);
        const ClassInfo &info = rule->classInfo();
        std::unique_ptr<QObject> fresh(info.create());
        // The graphic control's own values are never set by the designer
        // and stay a new object's in a clone.
        const QList<QByteArray> base{"Tag", "HelpType", "HelpKeyword", "HelpContext", "Drag.DragKind", "Drag.DragCursor", "Drag.DragMode", "Align", "Anchors",
                                     "Constraints.MaxHeight", "Constraints.MaxWidth", "Constraints.MinHeight", "Constraints.MinWidth", "Enabled", "Visible", "ParentEffect.ParentColor"};
        for (const QByteArray &name : c.keptNew + base)
            ASSERT_TRUE(copyProperty(fresh.get(), source, *info.table, name)) << name.constData();
        ASSERT_TRUE(writePropertyText(source, "ParentEffect.ParentFont", QStringLiteral("False")));
        // The pack's scroll step follows DDesign at each paint.
        if (c.kind == okScrollText) {
            ASSERT_TRUE(copyProperty(fresh.get(), source, *info.table, "ScrollStep"));
        }
        const QByteArray sourceText = ComponentToText(source);
        ASSERT_TRUE(sourceText.contains("Fonts = <") || sourceText.contains("HotLink.URL") ||
                    c.kind == okALabel);

        QWidget *clone = ClonePageObject(source, c.kind, 40, 50, page);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(withoutNameAndPlace(ComponentToText(clone)).toStdString(),
                  withoutNameAndPlace(sourceText).toStdString());
        delete clone;
        delete source;
    }
}

// The preview's way: the named cloner keeps the source's comment name,
// gives no name and places the clone beside its source, shown.
TEST_F(CloningTest, TheNamedClonerKeepsTheCommentNameAndGivesNoName)
{
    auto *label = new TMLabel(page);
    label->setObjectName(QStringLiteral("Label7"));
    label->common.CommentName = QStringLiteral("Label7");
    label->setGeometry(3, 4, 50, 20);
    QWidget preview;
    QWidget *clone = CloneMLabel(label->x(), label->y(), label, &preview);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(asPageObject(clone)->common.CommentName, "Label7");
    EXPECT_TRUE(clone->objectName().isEmpty());
    EXPECT_EQ(clone->parentWidget(), page);
    EXPECT_EQ(clone->geometry(), QRect(3, 4, 50, 20));
    EXPECT_TRUE(clone->isVisibleTo(page));
    EXPECT_TRUE(host.items.isEmpty());
}

} // namespace

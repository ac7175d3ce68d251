#include "objects/Cloning.h"

#include "objects/MyBevel.h"
#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyImage.h"
#include "objects/MyImageButton.h"
#include "objects/MyLabel.h"
#include "objects/MyMediaPlayer.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "objects/NewObjects.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectKinds.h"
#include "objects/PageObject.h"
#include "storage/PropertyTable.h"

#include <QMetaObject>
#include <QWidget>

namespace {

using Names = QList<QByteArray>;

// The sounds, click action, comments, viewers and cursor file of the common
// block, which most kinds copy.
Names commonSet(bool withDesignFlags = true)
{
    Names names{"CommentName", "Hint", "ShowHint", "CursorFile", "ClickAction", "Files", "Parameter", "Close",
                "Sound", "SoundType", "SoundOutType", "SoundDownType", "SoundUpType", "CommentText",
                "CommentViewer", "GraphicComment", "GraphicCommentViewer"};
    if (withDesignFlags)
        names << "DSound" << "DDesign";
    return names;
}

// The rich text goes over as the RTF of what the source shows: the clone
// shows the same formatted text and keeps those bytes as its DataString.
void copyRichText(const QWidget *source, QWidget *clone)
{
    const auto *from = static_cast<const TMyRichTextBox *>(source);
    static_cast<TMyRichTextBox *>(clone)->SetDataString(from->LinesAsDataString());
}

} // namespace

QList<QByteArray> cloneCommonSet(bool withDesignFlags)
{
    return commonSet(withDesignFlags);
}

const CloneRule &MLabelCloneRule()
{
    static const CloneRule rule{false, TMLabelClass, {}, nullptr,
                                commonSet() + Names{"DColor", "WindowsMoveHandle", "Caption", "Transparent",
                                                    "AutoSize", "Cursor", "Font", "FontIn", "FontOut", "FontDown",
                                                    "FontInColor", "FontOutColor", "FontDownColor", "Align",
                                                    "Alignment", "Layout", "Color", "WordWrap"}};
    return rule;
}

const CloneRule &MButtonCloneRule()
{
    // A button stores no AutoSize, Align or Color of its own: there is
    // nothing of them to copy.
    static const CloneRule rule{false, TMButtonClass, {}, nullptr,
                                commonSet() + Names{"DColor", "Caption", "Cursor", "Font", "FontIn", "FontOut",
                                                    "FontDown", "WordWrap"}};
    return rule;
}

const CloneRule &MImageButtonCloneRule()
{
    // The image button has neither DSound nor DDesign.
    static const CloneRule rule{false, TMImageButtonClass, {}, nullptr,
                                commonSet(false) + Names{"Caption", "ButtonStyle", "ButtonLayout", "Font", "FontIn",
                                                         "FontOut", "FontDown", "ImageNormal", "ImageDown",
                                                         "ImageOver", "Margin", "Spacing", "TextX", "TextY"}};
    return rule;
}

const CloneRule &MImageCloneRule()
{
    static const CloneRule rule{false, TMImageClass, {}, nullptr,
                                commonSet() + Names{"WindowsMoveHandle", "Align", "AutoSize", "Stretch", "Center",
                                                    "DisplayStyle", "Transparent", "Picture", "PictureIn",
                                                    "PictureOut", "PictureDown", "PicUpS", "PicDownS"}};
    return rule;
}

const CloneRule &MRichTextBoxCloneRule()
{
    static const CloneRule rule{
        true,
        TMRichTextBoxClass,
        {"CommentName", "Align"}, // a rich text stores no AutoSize
        copyRichText,
        {"Color", "WordWrap", "Alignment", "ScrollBars", "BorderStyle", "BorderWidth", "Cursor", "CursorFile",
         "Sound", "SoundType", "DSound", "DDesign", "Hint", "ShowHint", "ClickAction", "Files", "Parameter", "Close",
         "CommentText", "CommentViewer", "GraphicComment", "GraphicCommentViewer", "SoundOutType", "SoundDownType",
         "SoundUpType"}};
    return rule;
}

const CloneRule &MEditCloneRule()
{
    // TOrder stays 0: the clone joins the input order when it is given one.
    static const CloneRule rule{
        false, TMEditClass, {}, nullptr,
        commonSet() + Names{"DColor", "Text", "Font", "BorderStyle", "Color", "AutoSize", "CharCase", "MaxLength",
                            "PasswordChar", "AccurateText", "RetryTime", "ErrorCaption", "ErrorInformation",
                            "FailedCaption", "FailedInformation", "Cursor"}};
    return rule;
}

const CloneRule &MMemoCloneRule()
{
    static const CloneRule rule{false, TMMemoClass, {}, nullptr,
                                commonSet() + Names{"DColor", "Lines", "Font", "BorderStyle", "Color", "Alignment",
                                                    "ScrollBars", "TextBack", "Cursor"}};
    return rule;
}

namespace {
// Radio buttons and check boxes copy the same list; the check mark as the
// source reports it.
Names checkableCopies()
{
    return commonSet() + Names{"DColor", "Caption", "Font", "WordWrap", "Color", "Checked", "NeedCheck",
                               "ErrorCaption", "ErrorInformation", "Cursor"};
}
} // namespace

const CloneRule &MRadioButtonCloneRule()
{
    static const CloneRule rule{false, TMRadioButtonClass, {}, nullptr, checkableCopies()};
    return rule;
}

const CloneRule &MCheckBoxCloneRule()
{
    static const CloneRule rule{false, TMCheckBoxClass, {}, nullptr, checkableCopies()};
    return rule;
}

const CloneRule &MBevelCloneRule()
{
    // The bevel stores its files as ClickFiles and has the other sounds and
    // the start folder as well.
    Names common = commonSet();
    common.replace(common.indexOf("Files"), "ClickFiles");
    static const CloneRule rule{false, TMBevelClass, {}, nullptr,
                                common + Names{"SoundOut", "SoundDown", "SoundUp", "StartDirectory",
                                               "WindowsMoveHandle", "Brush", "Pen", "StartColor", "EndColor",
                                               "Shape", "Style", "FillStyle"}};
    return rule;
}

const CloneRule &MMediaPlayerCloneRule()
{
    // Its file settings only: no sounds, click action or comments.
    static const CloneRule rule{false, TMMediaPlayerClass, {}, nullptr,
                                Names{"CommentName", "Hint", "ShowHint", "CursorFile", "Cursor", "Files", "FileName",
                                      "VeriDede", "AutoRewind", "VisibleM", "Border"}};
    return rule;
}

const CloneRule *cloneRuleOf(int kind)
{
    const PageObjectKind *k = kindOfCode(kind);
    return k && k->cloneRule ? &k->cloneRule() : nullptr;
}

QWidget *CloneByRule(const CloneRule &rule, int X, int Y, QWidget *Source, QWidget *Target)
{
    const ClassInfo &info = rule.classInfo();
    if (!Source || !info.create || !info.table || !info.meta || !Source->metaObject()->inherits(info.meta))
        return nullptr;
    QObject *made = info.create();
    auto *clone = qobject_cast<QWidget *>(made);
    if (!clone) {
        delete made;
        return nullptr;
    }
    // Hidden until it is placed. Only the rich text is given its parent
    // before its values: the others take theirs without a parent, so a
    // ticked radio button clears no sibling of the source.
    clone->hide();
    if (rule.parentFirst)
        clone->setParent(Target);
    for (const QByteArray &name : rule.copiesFirst)
        copyProperty(Source, clone, *info.table, name);
    if (rule.special)
        rule.special(Source, clone);
    for (const QByteArray &name : rule.copies)
        copyProperty(Source, clone, *info.table, name);
    PlaceClone(X, Y, Source, clone);
    return clone;
}

QWidget *CloneMLabel(int X, int Y, QWidget *Source, QWidget *Target)
{
    return CloneByRule(MLabelCloneRule(), X, Y, Source, Target);
}
QWidget *CloneMButton(int X, int Y, QWidget *Source, QWidget *Target)
{
    return CloneByRule(MButtonCloneRule(), X, Y, Source, Target);
}
void PlaceClone(int X, int Y, QWidget *Source, QWidget *Clone)
{
    if (!Source || !Clone)
        return;
    if (Clone->parentWidget() != Source->parentWidget())
        Clone->setParent(Source->parentWidget());
    Clone->setGeometry(X, Y, Source->width(), Source->height());
    // A change of parent hides a widget.
    Clone->show();
}

QWidget *ClonePageObject(QWidget *Source, int Kind, int X, int Y, QWidget *Target)
{
    const CloneRule *rule = cloneRuleOf(Kind);
    if (!Source || !rule)
        return nullptr;
    QWidget *clone = CloneByRule(*rule, X, Y, Source, Target);
    if (!clone)
        return nullptr;
    const QString name = MakeObjectName(Kind);
    clone->setObjectName(name);
    if (PageObject *p = asPageObject(clone))
        p->common.CommentName = name;
    if (clone->parentWidget() != Target) {
        clone->setParent(Target);
        clone->show();
    }
    return clone;
}

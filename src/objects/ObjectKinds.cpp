/*
 * Holds the registry of page-object kinds and the lookups that lead into it from a code, a tag or
 * a live object. Small helpers build the stored-text rules that several records share, and the
 * table combines them with each kind's class, creator and clone rule. Lookups by code or designer
 * tag pass over the two live kinds, while recordOfTag and the stored-rule lookup built on it
 * include them. All of them scan the one constant table, so the record pointers they return stay
 * valid while the program runs.
 */
#include "objects/ObjectKinds.h"

#include "objects/Cloning.h"
#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "objects/MyAvi.h"
#include "objects/MyBevel.h"
#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/MyImage.h"
#include "objects/MyImageButton.h"
#include "objects/MyLabel.h"
#include "objects/MyMediaPlayer.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "objects/MySlideShow.h"
#include "storage/PropertyTable.h"

#include <QMetaObject>
#include <QObject>

namespace {

using G = ObjectLayer;
using T = StoredControl::Text;
using L = StoredControl::NameList;
using V = ViewerRole;

// A caption stored as a blank when empty.
StoredControl caption(const char *property = "Caption")
{
    return {T::Caption, property};
}

// A label's caption, kept for the mouse feedback and listed as a text.
StoredControl labelCaption()
{
    StoredControl c = caption();
    c.captionBack = true;
    c.nameList = L::Text;
    return c;
}

// Lines stored as a blank when empty, kept for the mouse feedback and listed
// as a text.
StoredControl lines(const char *property, bool madeVisible = false, bool designFlag = false)
{
    StoredControl c{T::Lines, property};
    c.textBack = true;
    c.nameList = L::Text;
    c.madeVisible = madeVisible;
    c.designFlag = designFlag;
    return c;
}

// Stored as a blank when empty, like the other line texts, but without textBack and without a name
// list, which is why it does not use lines().
StoredControl richText()
{
    StoredControl c{T::Lines, "Lines.Strings"};
    c.madeVisible = true;
    return c;
}

// The text rule stays None, so no blank is ever stored for a picture.
StoredControl picture()
{
    StoredControl c;
    c.playGif = true;
    c.nameList = L::Image;
    return c;
}

// Players and slide shows are shown once placed and written without the
// child controls they make themselves.
StoredControl media()
{
    StoredControl c;
    c.madeVisible = true;
    c.withoutChildren = true;
    c.nameList = L::Media;
    return c;
}

// The other rules keep their defaults, because such an object is written and read as its own block
// and not as component text.
StoredControl handMade()
{
    StoredControl c;
    c.handMade = true;
    return c;
}

} // namespace

const QList<PageObjectKind> &pageObjectKinds()
{
    // Built on the first call and never changed afterwards. Classes, creators and clone rules are
    // held as function pointers, so building the table calls none of them. Designer records must
    // stay in code order, since creatableKinds returns the codes in table order. The last two
    // records stop after the class: their creator and clone rule are null, and their code 0 keeps
    // them out of the designer lookups.
    static const QList<PageObjectKind> kinds = {
        {okLabel, "TMLabel", "TMyLabel", "Label", G::Graphic, V::Caption, labelCaption(), TMLabelClass, NewMLabel,
         MLabelCloneRule},
        {okButton, "TMButton", "TMyButton", "Button", G::Windowed, V::None, caption(), TMButtonClass, NewMButton,
         MButtonCloneRule},
        {okImageButton, "TMImageButton", "TMyImageButton", "ImageButton", G::Graphic, V::None, caption(),
         TMImageButtonClass, NewMImageButton, MImageButtonCloneRule},
        {okImage, "TMImage", "TMyImage", "Image", G::Graphic, V::None, picture(), TMImageClass, NewMImage,
         MImageCloneRule},
        {okMediaPlayer, "TMMediaPlayer", "TMyMediaPlayer", "MediaPlayer", G::Windowed, V::None, media(),
         TMMediaPlayerClass, NewMMediaPlayer, MMediaPlayerCloneRule},
        {okRichText, "TMRichTextBox", "TMyRichTextBox", "RichText", G::Windowed, V::None, richText(),
         TMRichTextBoxClass, NewMRichTextBox, MRichTextBoxCloneRule},
        {okBrowser, "TMPHtml", "TMyPHtmlG", "Browser", G::Windowed, V::None, handMade(), TMPHtmlClass, NewMPHtml,
         MPHtmlCloneRule},
        {okScrollText, "TMScrollText", "TMyAScrollText", "ScrollText", G::Graphic, V::Lines,
         lines("Text.Lines.Strings", false, true), TMScrollTextClass, NewMScrollText,
         MScrollTextCloneRule},
        {okAvi, "TMAvi", "TMyAviG", "Avi", G::Windowed, V::None, {}, TMAviClass, NewMAvi, MAviCloneRule},
        {okALabel, "TMALabel", "TMyALabel", "ALabel", G::Graphic, V::Caption, labelCaption(), TMALabelClass,
         NewMALabel, MALabelCloneRule},
        {okALinkLabel, "TMALinkLabel", "TMyALinkLabel", "ALinkLabel", G::Graphic, V::Caption, labelCaption(),
         TMALinkLabelClass, NewMALinkLabel, MALinkLabelCloneRule},
        {okEdit, "TMEdit", "TMyEdit", "Edit", G::Windowed, V::None, caption("Text"), TMEditClass, NewMEdit,
         MEditCloneRule},
        {okMemo, "TMMemo", "TMyMemo", "Memo", G::Windowed, V::Lines, lines("Lines.Strings", true), TMMemoClass,
         NewMMemo, MMemoCloneRule},
        {okText, "TMText", "TMyAText", "Text", G::Graphic, V::Lines, lines("Text.Lines.Strings"), TMTextClass,
         NewMText, MTextCloneRule},
        {okRadioButton, "TMRadioButton", "TMyRadioButton", "RadioButton", G::Windowed, V::None, caption(),
         TMRadioButtonClass, NewMRadioButton, MRadioButtonCloneRule},
        {okCheckBox, "TMCheckBox", "TMyCheckBox", "CheckBox", G::Windowed, V::None, caption(), TMCheckBoxClass,
         NewMCheckBox, MCheckBoxCloneRule},
        {okSlideShow, "TMSlideShow", "TMySlideShow", "SlideShow", G::Windowed, V::None, media(), TMSlideShowClass,
         NewMSlideShow, MSlideShowCloneRule},
        {okFlash, "TMPFlash", "TMyPFlash", "Flash", G::Windowed, V::None, handMade(), TMPFlashClass, NewMPFlash,
         MPFlashCloneRule},
        {okBevel, "TMBevel", "TMyBevel", "Bevel", G::Graphic, V::None, {}, TMBevelClass, NewMBevel,
         MBevelCloneRule},
        {0, "TMHtml", "TMyHtmlG", "", G::Windowed, V::None, {}, TMHtmlClass},
        {0, "TMFlash", "TMyShockwaveFlash", "", G::Windowed, V::None, {}, TMFlashClass},
    };
    return kinds;
}

const PageObjectKind *recordOfTag(const QByteArray &tag)
{
    for (const PageObjectKind &k : pageObjectKinds())
        if (tag == k.tag)
            return &k;
    return nullptr;
}

const PageObjectKind *kindOfCode(int code)
{
    // The live kinds carry code 0, so without this test the selection tool's code would find the
    // TMHtml record. Codes 10 and 19 have no record and fall through to null.
    if (code <= 0)
        return nullptr;
    for (const PageObjectKind &k : pageObjectKinds())
        if (k.code == code)
            return &k;
    return nullptr;
}

const PageObjectKind *kindOfTag(const QString &tag)
{
    // Code 0 is passed over, so TMHtml and TMFlash give null here although recordOfTag finds them.
    for (const PageObjectKind &k : pageObjectKinds())
        if (k.code > 0 && tag == QLatin1String(k.tag))
            return &k;
    return nullptr;
}

int objectKindOf(const QObject *object)
{
    if (!object)
        return okSelect;
    // Goes from the object's own class up through its ancestors, and the nearest match wins. Each
    // class is tried as a tag before the walk moves on, so a tag class derived from TImage gives
    // its own code; 19 results only when TImage is reached with no designer tag before it.
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (const PageObjectKind *k = kindOfTag(name))
            return k->code;
        if (name == QLatin1String("TImage"))
            return okPlainImage;
    }
    return okSelect;
}

const StoredControl *storedControlOf(const QObject *object)
{
    // Follows the registered class chain, not the meta-objects that objectKindOf walks, so a class
    // registered below a tag class gets that tag's rules. An object of a live kind gets a record
    // with default rules, not null. The pointer refers into the registry and must not be deleted.
    for (const ClassInfo *c = classOf(object); c; c = c->parent)
        if (const PageObjectKind *k = recordOfTag(c->name))
            return &k->stored;
    return nullptr;
}

QByteArray storedClassName(const QObject *object)
{
    // The registered name comes first because it is the one the records are matched by in
    // storedControlOf; the meta-object's name serves only objects without a registered class, and
    // a null object without one gives an empty name.
    if (const ClassInfo *c = classOf(object))
        return c->name;
    return object ? QByteArray(object->metaObject()->className()) : QByteArray();
}

bool isBlankText(const QString &text)
{
    // Tabs, line breaks and other control characters lie below the space and count as blank; a
    // no-break space (U+00A0) lies above it and counts as text. An empty string never enters the
    // loop and is blank.
    for (QChar c : text)
        if (c.unicode() > ' ')
            return false;
    return true;
}

/*
 * Turns enumeration values, colours, character sets and integers into the words of stored text and
 * back. An enumeration goes through an EnumWords table in which a value's position is its number,
 * while colours and character sets go through arrays of name and value pairs, because their
 * numbers have gaps. The public functions mostly just pick a table and a fallback and leave the
 * search to the shared helpers. Colour text tries the names first and falls back to parseInteger.
 * The tables don't change once built, so no function depends on an earlier call to another.
 */
#include "storage/ValueText.h"
#include "storage/TextBytes.h"


namespace {

// One enumeration: its identifiers in order and the words of its values.
struct EnumWords {
    // Both lists are indexed by the number of the enumeration value, so they must have the same
    // length and the same order as the enum in the header. A new enumerator needs its entry at the
    // matching position, or every later word shifts to a wrong value.
    QList<QByteArray> identifiers;
    QList<QString> words;

    // Words that are the identifiers without their first `prefix` letters.
    static EnumWords chopped(QList<QByteArray> ids, int prefix)
    {
        // The identifiers are kept whole and the words are cut from them: with prefix 2, "tlTop"
        // gives the word "Top" at the same index.
        EnumWords e{ids, {}};
        for (const QByteArray &id : ids)
            e.words.append(QString::fromLatin1(id.mid(prefix)));
        return e;
    }
    // For tables whose words are spelled out; nothing checks that the two lists are equally long.
    static EnumWords listed(QList<QByteArray> ids, QList<QString> words) { return EnumWords{ids, words}; }

    // A number outside the table, such as one cast from a bad stored value, gives an empty string
    // instead of indexing past the list.
    QString word(int value) const { return value >= 0 && value < words.size() ? words[value] : QString(); }
    int value(const QString &word, int fallback) const
    {
        // The search is exact and case-sensitive, so "left" is not found where the table holds
        // "Left", and the caller's fallback is returned.
        const qsizetype i = words.indexOf(word);
        return i < 0 ? fallback : int(i);
    }
};

// Like the other table functions below, this builds its list at the first call and then returns
// the same object, so references to it stay valid while the program runs. The order follows
// TAlignment, where the centre comes last: "Center" is 2, not 1.
const EnumWords &alignmentWords()
{
    static const EnumWords e = EnumWords::listed({"taLeftJustify", "taRightJustify", "taCenter"},
                                                 {"Left", "Right", "Center"});
    return e;
}
const EnumWords &textLayoutWords()
{
    static const EnumWords e = EnumWords::chopped({"tlTop", "tlCenter", "tlBottom"}, 2);
    return e;
}
const EnumWords &charCaseWords()
{
    static const EnumWords e = EnumWords::chopped({"ecNormal", "ecUpperCase", "ecLowerCase"}, 2);
    return e;
}
const EnumWords &controlBorderWords()
{
    static const EnumWords e = EnumWords::chopped({"bsNone", "bsSingle"}, 2);
    return e;
}
const EnumWords &scrollStyleWords()
{
    static const EnumWords e = EnumWords::chopped({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, 2);
    return e;
}
const EnumWords &imageButtonLayoutWords()
{
    // The prefix here is three letters, "bbs", so "bbsImageLeft" becomes "ImageLeft".
    static const EnumWords e = EnumWords::chopped({"bbsImageLeft", "bbsImageRight", "bbsImageTop",
                                                   "bbsImageBottom", "bbsImageMiddle", "bbsImageStretch"}, 3);
    return e;
}
const EnumWords &imageButtonStyleWords()
{
    static const EnumWords e = EnumWords::chopped({"bbsDefault", "bbsFlat", "bbsBorderNone"}, 3);
    return e;
}
const EnumWords &gradualStyleWords()
{
    static const EnumWords e = EnumWords::listed(
        {"gsLeftToRight", "gsRightToLeft", "gsTopToBottom", "gsBottomToTop", "gsCenterToLR", "gsCenterToTB"},
        {"LeftToRight", "RightToLeft", "TopToBottom", "BottomToTop", "CenterToLR", "CenterToTB"});
    return e;
}
const EnumWords &textureModeWords()
{
    static const EnumWords e = EnumWords::listed({"tmTiled", "tmStretched", "tmCenter", "tmNormal"},
                                                 {"Tiled", "Stretched", "Center", "Normal"});
    return e;
}
const EnumWords &backGroundModeWords()
{
    static const EnumWords e = EnumWords::listed({"bmTiled", "bmStretched", "bmCenter", "bmNormal"},
                                                 {"Tiled", "Stretched", "Center", "Normal"});
    return e;
}
const EnumWords &qualityWords()
{
    static const EnumWords e = EnumWords::listed({"aqHigh", "aqNormal", "aqLow", "aqNone"},
                                                 {"High", "Normal", "Low", "None"});
    return e;
}
const EnumWords &picBackgroundModeWords()
{
    // The last word is "Center" although the identifier ends in "Centered", so chopping the prefix
    // would not give the stored word.
    static const EnumWords e = EnumWords::listed({"bmpNone", "bmpTiled", "bmpStretched", "bmpCentered"},
                                                 {"None", "Tiled", "Stretched", "Center"});
    return e;
}

// The cast to int is the table index, which works because the enums used here count up from 0
// without gaps.
template <class E> QString toWord(const EnumWords &w, E v) { return w.word(int(v)); }
template <class E> E fromWord(const EnumWords &w, const QString &word, E fallback)
{
    // The fallback passes through as its number and comes back unchanged when the word is unknown,
    // so it need not have a word of its own.
    return E(w.value(word, int(fallback)));
}

// One border word decides two things at once, the window style and the set of title bar icons.
struct BorderWord {
    const char *word;
    TFormBorderStyle style;
    int icons;
};
// Several words share a style and differ only in the icons: "Single" has the system menu,
// "SingleNoneIcon" has nothing, and "SingleMinimizeIcon" gives biSystemMenu | biMinimize, which is
// 3. No row sets biMaximize or biHelp.
constexpr BorderWord kBorderWords[] = {
    {"None", TFormBorderStyle::bsNone, 0},
    {"Single", TFormBorderStyle::bsSingle, biSystemMenu},
    {"SingleNoneIcon", TFormBorderStyle::bsSingle, 0},
    {"SingleMinimizeIcon", TFormBorderStyle::bsSingle, biSystemMenu | biMinimize},
    {"Sizeable", TFormBorderStyle::bsSizeable, biSystemMenu},
    {"SizeableMinimizeIcon", TFormBorderStyle::bsSizeable, biSystemMenu | biMinimize},
    {"SizeableNoneIcon", TFormBorderStyle::bsSizeable, 0},
    {"Dialog", TFormBorderStyle::bsDialog, 0},
    {"ToolWindow", TFormBorderStyle::bsToolWindow, biSystemMenu},
    {"ToolWindowNoneIcon", TFormBorderStyle::bsToolWindow, 0},
    {"SizeToolWin", TFormBorderStyle::bsSizeToolWin, biSystemMenu},
    {"SizeToolWinNoneIcon", TFormBorderStyle::bsSizeToolWin, 0},
};
// An unknown word gives the same style and icons as "Dialog".
constexpr BorderWord kBorderFallback = {"", TFormBorderStyle::bsDialog, 0};

// Style and icons are asked for in separate calls, but both come through this search, so the two
// answers for one word always belong to the same row. The result refers to a constant with static
// lifetime.
const BorderWord &borderWord(const QString &word)
{
    for (const BorderWord &b : kBorderWords)
        if (word == QLatin1String(b.word))
            return b;
    return kBorderFallback;
}

struct NamedValue {
    const char *name;
    int value;
};

// Values are complete 32-bit colours, so a system colour matches only with its FF high byte.
// System index 25 has no row, and ColorToString therefore writes it as "$FF000019".
constexpr NamedValue kColors[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
    {"clScrollBar", Colors::systemColor(0)}, {"clBackground", Colors::systemColor(1)},
    {"clActiveCaption", Colors::systemColor(2)}, {"clInactiveCaption", Colors::systemColor(3)},
    {"clMenu", Colors::systemColor(4)}, {"clWindow", Colors::systemColor(5)},
    {"clWindowFrame", Colors::systemColor(6)}, {"clMenuText", Colors::systemColor(7)},
    {"clWindowText", Colors::systemColor(8)}, {"clCaptionText", Colors::systemColor(9)},
    {"clActiveBorder", Colors::systemColor(10)}, {"clInactiveBorder", Colors::systemColor(11)},
    {"clAppWorkSpace", Colors::systemColor(12)}, {"clHighlight", Colors::systemColor(13)},
    {"clHighlightText", Colors::systemColor(14)}, {"clBtnFace", Colors::systemColor(15)},
    {"clBtnShadow", Colors::systemColor(16)}, {"clGrayText", Colors::systemColor(17)},
    {"clBtnText", Colors::systemColor(18)}, {"clInactiveCaptionText", Colors::systemColor(19)},
    {"clBtnHighlight", Colors::systemColor(20)}, {"cl3DDkShadow", Colors::systemColor(21)},
    {"cl3DLight", Colors::systemColor(22)}, {"clInfoText", Colors::systemColor(23)},
    {"clInfoBk", Colors::systemColor(24)}, {"clHotLight", Colors::systemColor(26)},
    {"clGradientActiveCaption", Colors::systemColor(27)},
    {"clGradientInactiveCaption", Colors::systemColor(28)},
    {"clMenuHighlight", Colors::systemColor(29)}, {"clMenuBar", Colors::systemColor(30)},
};

// The numbers are sparse, which is why each name carries its value instead of relying on its
// position.
constexpr NamedValue kCharsets[] = {
    {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},
    {"GB2312_CHARSET", 134}, {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163}, {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222}, {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// Takes the first row with the value, so if two names ever share a value, the earlier one is the
// one written. `name` may be null to ask only whether a name exists, and it is left alone when
// nothing matches.
template <size_t N> bool valueToName(const NamedValue (&table)[N], int value, QString *name)
{
    for (const NamedValue &n : table)
        if (n.value == value) {
            if (name)
                *name = QLatin1String(n.name);
            return true;
        }
    return false;
}

// Unlike the enumeration words, these names match in any case: "CLRED" finds clRed. `value` may be
// null and is written only on a match.
template <size_t N> bool nameToValue(const NamedValue (&table)[N], const QString &name, int *value)
{
    for (const NamedValue &n : table)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            if (value)
                *value = n.value;
            return true;
        }
    return false;
}


} // namespace

QString BoolToText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
bool TextToBool(const QString &word) { return word == QLatin1String("True"); }

TFormBorderStyle TextToBorderStyle(const QString &word) { return borderWord(word).style; }
int TextToBorderIcons(const QString &word) { return borderWord(word).icons; }

QString AlignmentToText(TAlignment v) { return toWord(alignmentWords(), v); }
TAlignment TextToAlignment(const QString &w) { return fromWord(alignmentWords(), w, TAlignment::taLeftJustify); }
QString TextLayoutToText(TTextLayout v) { return toWord(textLayoutWords(), v); }
TTextLayout TextToTextLayout(const QString &w) { return fromWord(textLayoutWords(), w, TTextLayout::tlTop); }
QString CharCaseToText(TEditCharCase v) { return toWord(charCaseWords(), v); }
TEditCharCase TextToCharCase(const QString &w) { return fromWord(charCaseWords(), w, TEditCharCase::ecNormal); }
QString ControlBorderStyleToText(TBorderStyle v) { return toWord(controlBorderWords(), v); }
TBorderStyle TextToControlBorderStyle(const QString &w)
{
    // Every word except exactly "None" reads as bsSingle, the empty string included.
    return w == QLatin1String("None") ? TBorderStyle::bsNone : TBorderStyle::bsSingle;
}
QString ScrollStyleToText(TScrollStyle v) { return toWord(scrollStyleWords(), v); }
TScrollStyle TextToScrollStyle(const QString &w) { return fromWord(scrollStyleWords(), w, TScrollStyle::ssNone); }
QString ImageButtonLayoutToText(TImageButtonLayout v) { return toWord(imageButtonLayoutWords(), v); }
TImageButtonLayout TextToImageButtonLayout(const QString &w)
{
    return fromWord(imageButtonLayoutWords(), w, TImageButtonLayout::bbsImageLeft);
}
QString ImageButtonStyleToText(TImageButtonStyle v) { return toWord(imageButtonStyleWords(), v); }
TImageButtonStyle TextToImageButtonStyle(const QString &w)
{
    return fromWord(imageButtonStyleWords(), w, TImageButtonStyle::bbsDefault);
}
QString GradualStyleToText(TGradualStyle v) { return toWord(gradualStyleWords(), v); }
TGradualStyle TextToGradualStyle(const QString &w)
{
    return fromWord(gradualStyleWords(), w, TGradualStyle::gsLeftToRight);
}
QString TextureModeToText(TTextureMode v) { return toWord(textureModeWords(), v); }
TTextureMode TextToTextureMode(const QString &w) { return fromWord(textureModeWords(), w, TTextureMode::tmTiled); }
QString BackGroundModeToText(TBackGroundMode v) { return toWord(backGroundModeWords(), v); }
TBackGroundMode TextToBackGroundMode(const QString &w)
{
    // The words are the same as those of the texture mode, but the fallback differs: an unknown
    // word is centred here and tiled there.
    return fromWord(backGroundModeWords(), w, TBackGroundMode::bmCenter);
}
QString QualityToText(TAAQuality v) { return toWord(qualityWords(), v); }
// The fallback is the last value, not the first, so an unknown word reads as aqNone.
TAAQuality TextToQuality(const QString &w) { return fromWord(qualityWords(), w, TAAQuality::aqNone); }
TPicBackgroundMode TextToPicBackgroundMode(const QString &w)
{
    // "Centered" is not in the table, yet it still reads as bmpCentered because that is the
    // fallback.
    return fromWord(picBackgroundModeWords(), w, TPicBackgroundMode::bmpCentered);
}

// These accessors hand out the lists inside the static tables without copying; the position of
// each identifier is the number of its value.
const QList<QByteArray> &alignmentIdentifiers() { return alignmentWords().identifiers; }
const QList<QByteArray> &textLayoutIdentifiers() { return textLayoutWords().identifiers; }
const QList<QByteArray> &charCaseIdentifiers() { return charCaseWords().identifiers; }
const QList<QByteArray> &controlBorderStyleIdentifiers() { return controlBorderWords().identifiers; }
const QList<QByteArray> &scrollStyleIdentifiers() { return scrollStyleWords().identifiers; }
const QList<QByteArray> &imageButtonLayoutIdentifiers() { return imageButtonLayoutWords().identifiers; }
const QList<QByteArray> &imageButtonStyleIdentifiers() { return imageButtonStyleWords().identifiers; }
const QList<QByteArray> &gradualStyleIdentifiers() { return gradualStyleWords().identifiers; }
const QList<QByteArray> &textureModeIdentifiers() { return textureModeWords().identifiers; }
const QList<QByteArray> &backGroundModeIdentifiers() { return backGroundModeWords().identifiers; }
const QList<QByteArray> &qualityIdentifiers() { return qualityWords().identifiers; }
const QList<QByteArray> &picBackgroundModeIdentifiers() { return picBackgroundModeWords().identifiers; }

bool ColorToIdent(TColor color, QString *ident) { return valueToName(kColors, color, ident); }
bool IdentToColor(const QString &ident, TColor *color) { return nameToValue(kColors, ident, color); }
bool CharsetToIdent(int charset, QString *ident) { return valueToName(kCharsets, charset, ident); }
bool IdentToCharset(const QString &ident, int *charset) { return nameToValue(kCharsets, ident, charset); }

const QList<std::pair<QByteArray, int>> &charsetIdentifiers()
{
    // The list is built once from kCharsets, in the order of that table, so a character set added
    // there appears here too.
    static const QList<std::pair<QByteArray, int>> list = [] {
        QList<std::pair<QByteArray, int>> l;
        for (const NamedValue &n : kCharsets)
            l.append({QByteArray(n.name), n.value});
        return l;
    }();
    return list;
}

QString ColorToString(TColor color)
{
    QString s;
    if (ColorToIdent(color, &s))
        return s;
    // The cast to unsigned matters because system colours are negative as TColor and would
    // otherwise be written with a minus sign. Padding to eight digits turns 0x123456 into
    // "$00123456", which StringToColor reads back to the same value.
    return QLatin1Char('$') + QString::number(quint32(color), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

bool parseInteger(QByteArrayView text, int *value)
{
    qsizetype i = 0;
    bool negative = false;
    // The sign comes before the "$": "-$10" is -16, while "$-10" fails because "-" is not a digit.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex)
        ++i;
    // An empty text, a lone sign or a lone "$" has no digits and is refused.
    if (i >= text.size())
        return false;
    // Hexadecimal may fill all 32 bits, so "$FF00000F" is accepted and becomes a negative int.
    // Decimal must fit the signed range: up to 2147483647, or 2147483648 after a minus sign.
    const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = hex ? hexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            return false;
        // Checking the limit after each digit keeps the magnitude within 32 bits before the next
        // multiplication, so the 64-bit sum can't overflow however long the text is. Leading zeros
        // do no harm.
        magnitude = magnitude * (hex ? 16 : 10) + quint64(d);
        if (magnitude > limit)
            return false;
    }
    // Negating as unsigned avoids signed overflow for the smallest value: for "-2147483648" the
    // bits 80000000 negate to themselves and are then read as the lowest int.
    quint32 bits = quint32(magnitude);
    if (negative)
        bits = 0u - bits;
    // Written only after the whole text has passed, so a failed parse leaves the caller's value as
    // it was.
    if (value)
        *value = qint32(bits);
    return true;
}

bool StringToColor(const QString &text, TColor *color)
{
    // Names are tried first; what remains must be a number. "255" gives 0x0000FF, the same as
    // clRed, and "-16777201" gives 0xFF00000F, the same as clBtnFace.
    if (IdentToColor(text, color))
        return true;
    // Once only ASCII is left, toLatin1 keeps each character as its own byte, and parseInteger
    // judges exactly the text that was given.
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return parseInteger(text.toLatin1(), color);
}

#pragma once
// Conversions between stored values and the words that project files hold
// and the inspector shows. Word-to-value conversions never fail: a word that
// a table does not hold (compared exactly, case and blanks included) gives
// that table's fallback.
#include "storage/Types.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

enum class TFormBorderStyle : int { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// Border icons as a set of bits.
enum BorderIconBit : int { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TAlignment : int { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout : int { tlTop, tlCenter, tlBottom };
enum class TEditCharCase : int { ecNormal, ecUpperCase, ecLowerCase };
enum class TBorderStyle : int { bsNone, bsSingle };
enum class TScrollStyle : int { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TImageButtonLayout : int { bbsImageLeft, bbsImageRight, bbsImageTop, bbsImageBottom, bbsImageMiddle, bbsImageStretch };
enum class TImageButtonStyle : int { bbsDefault, bbsFlat, bbsBorderNone };
enum class TGradualStyle : int { gsLeftToRight, gsRightToLeft, gsTopToBottom, gsBottomToTop, gsCenterToLR, gsCenterToTB };
enum class TTextureMode : int { tmTiled, tmStretched, tmCenter, tmNormal };
enum class TBackGroundMode : int { bmTiled, bmStretched, bmCenter, bmNormal };
enum class TAAQuality : int { aqHigh, aqNormal, aqLow, aqNone };
enum class TPicBackgroundMode : int { bmpNone, bmpTiled, bmpStretched, bmpCentered };

// "True" for true, "False" for false; only exactly "True" reads as true.
QString BoolToText(bool value);
bool TextToBool(const QString &word);

// The page's border word (stored as the word itself).
TFormBorderStyle TextToBorderStyle(const QString &word);
int TextToBorderIcons(const QString &word); // BorderIconBit set

QString AlignmentToText(TAlignment value);
TAlignment TextToAlignment(const QString &word);
QString TextLayoutToText(TTextLayout value);
TTextLayout TextToTextLayout(const QString &word);
QString CharCaseToText(TEditCharCase value);
TEditCharCase TextToCharCase(const QString &word);
QString ControlBorderStyleToText(TBorderStyle value);
TBorderStyle TextToControlBorderStyle(const QString &word);
QString ScrollStyleToText(TScrollStyle value);
TScrollStyle TextToScrollStyle(const QString &word);
QString ImageButtonLayoutToText(TImageButtonLayout value);
TImageButtonLayout TextToImageButtonLayout(const QString &word);
QString ImageButtonStyleToText(TImageButtonStyle value);
TImageButtonStyle TextToImageButtonStyle(const QString &word);
QString GradualStyleToText(TGradualStyle value);
TGradualStyle TextToGradualStyle(const QString &word);
QString TextureModeToText(TTextureMode value);
TTextureMode TextToTextureMode(const QString &word);
QString BackGroundModeToText(TBackGroundMode value);
TBackGroundMode TextToBackGroundMode(const QString &word);
QString QualityToText(TAAQuality value);
TAAQuality TextToQuality(const QString &word);
TPicBackgroundMode TextToPicBackgroundMode(const QString &word);

// The identifiers of the enumeration values in order ("taLeftJustify",
// ...), as component text writes them; for PropertyTable::enumeration.
const QList<QByteArray> &alignmentIdentifiers();
const QList<QByteArray> &textLayoutIdentifiers();
const QList<QByteArray> &charCaseIdentifiers();
const QList<QByteArray> &controlBorderStyleIdentifiers();
const QList<QByteArray> &scrollStyleIdentifiers();
const QList<QByteArray> &imageButtonLayoutIdentifiers();
const QList<QByteArray> &imageButtonStyleIdentifiers();
const QList<QByteArray> &gradualStyleIdentifiers();
const QList<QByteArray> &textureModeIdentifiers();
const QList<QByteArray> &backGroundModeIdentifiers();
const QList<QByteArray> &qualityIdentifiers();
const QList<QByteArray> &picBackgroundModeIdentifiers();

// Colours. The identifier of a named or system colour, or "$" and eight
// upper-case hexadecimal digits.
QString ColorToString(TColor color);
// An identifier in any case, a decimal integer (negative too) or "$" and
// hexadecimal digits, within 32 bits. False for any other text; `color` is
// then left alone.
bool StringToColor(const QString &text, TColor *color);
// The identifier alone: false when the colour has none.
bool ColorToIdent(TColor color, QString *ident);
bool IdentToColor(const QString &ident, TColor *color);

// The font character sets under their identifiers (DEFAULT_CHARSET = 1).
bool CharsetToIdent(int charset, QString *ident);
bool IdentToCharset(const QString &ident, int *charset);
const QList<std::pair<QByteArray, int>> &charsetIdentifiers();

// An integer of stored text: optional sign, then decimal
// digits or "$" and hexadecimal digits; within 32 bits.
bool parseInteger(QByteArrayView text, int *value);

#pragma once
// Basic value types shared by storage, objects, player and designer.
#include <QString>
#include <QtGlobal>

// A colour as the stored projects hold it: $00BBGGRR for a plain colour,
// $FF0000nn for system colour nn, plus the two special values below.
using TColor = qint32;

namespace Colors {
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor systemColor(int index) { return TColor(0xFF000000u | unsigned(index)); }
constexpr TColor clScrollBar = systemColor(0);
constexpr TColor clBackground = systemColor(1);
constexpr TColor clActiveCaption = systemColor(2);
constexpr TColor clInactiveCaption = systemColor(3);
constexpr TColor clMenu = systemColor(4);
constexpr TColor clWindow = systemColor(5);
constexpr TColor clWindowFrame = systemColor(6);
constexpr TColor clMenuText = systemColor(7);
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clCaptionText = systemColor(9);
constexpr TColor clActiveBorder = systemColor(10);
constexpr TColor clInactiveBorder = systemColor(11);
constexpr TColor clAppWorkSpace = systemColor(12);
constexpr TColor clHighlight = systemColor(13);
constexpr TColor clHighlightText = systemColor(14);
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clBtnShadow = systemColor(16);
constexpr TColor clGrayText = systemColor(17);
constexpr TColor clBtnText = systemColor(18);
constexpr TColor clInactiveCaptionText = systemColor(19);
constexpr TColor clBtnHighlight = systemColor(20);
constexpr TColor cl3DDkShadow = systemColor(21);
constexpr TColor cl3DLight = systemColor(22);
constexpr TColor clInfoText = systemColor(23);
constexpr TColor clInfoBk = systemColor(24);
} // namespace Colors

// Font styles as a set of bits, in the order of the stored set words
// fsBold, fsItalic, fsUnderline, fsStrikeOut.
enum FontStyleBit : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum class FontPitch : int { fpDefault, fpVariable, fpFixed };

// A font as it is stored: the height is in pixels at 96 dots per inch,
// negative for a character height (size 8 is -11).
struct TFontValue {
    int Charset = 1; // DEFAULT_CHARSET
    TColor Color = Colors::clWindowText;
    int Height = -11;
    QString Name = QStringLiteral("MS Sans Serif");
    int Style = 0; // FontStyleBit set
    FontPitch Pitch = FontPitch::fpDefault;

    // Size in points from the height at 96 dots per inch, as the class
    // library computed it: -MulDiv(Height, 72, 96).
    int size() const;
    void setSize(int points);

    bool operator==(const TFontValue &) const = default;
};

// Preferred side of a balloon hint; 0 and 1 are the up directions.
enum class THintDirection : int { hdUpRight, hdUpLeft, hdDownRight, hdDownLeft };

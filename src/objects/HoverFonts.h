#pragma once
// The three fonts that a page object's Font becomes as the mouse moves over
// it, leaves it and presses it: FontIn while the mouse is over it (and after
// a release), FontOut after it has left, FontDown while a mouse button is
// held on it. The object owns them; the setters copy the font given and do
// nothing else.
#include "storage/Types.h"

class PropertyTable;

class HoverFonts {
public:
    const TFontValue &FontIn() const { return m_fontIn; }
    void SetFontIn(const TFontValue &font) { m_fontIn = font; }
    const TFontValue &FontOut() const { return m_fontOut; }
    void SetFontOut(const TFontValue &font) { m_fontOut = font; }
    const TFontValue &FontDown() const { return m_fontDown; }
    void SetFontDown(const TFontValue &font) { m_fontDown = font; }

protected:
    // All three new fonts, or all three a copy of `font`.
    HoverFonts() = default;
    explicit HoverFonts(const TFontValue &font) : m_fontIn(font), m_fontOut(font), m_fontDown(font) {}
    ~HoverFonts() = default;

private:
    TFontValue m_fontIn;
    TFontValue m_fontOut;
    TFontValue m_fontDown;
};

namespace objtable {
// "FontIn", "FontOut" and "FontDown" of an object that is HoverFonts, in
// this order, without declared defaults.
void addHoverFonts(PropertyTable &table);
} // namespace objtable

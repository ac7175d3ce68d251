#include "platform/Fonts.h"

#include <QStringList>

void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
    QFont::insertSubstitutions(QStringLiteral("Verdana"), sans);
    QFont::insertSubstitutions(QStringLiteral("Impact"),
                               {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
}

QFont toQFont(const TFontValue &value)
{
    installFontSubstitutes();
    // Stored names may carry runs of blanks ("MS   Sans   Serif"); the face
    // is looked up by the simplified name.
    QFont font(value.Name.simplified());
    // A negative height is the character height in pixels; a positive one
    // the cell height, of which the character takes about four fifths.
    const int pixels = value.Height < 0 ? -value.Height : (value.Height * 4 + 2) / 5;
    font.setPixelSize(pixels > 0 ? pixels : 1);
    font.setBold(value.Style & fsBold);
    font.setItalic(value.Style & fsItalic);
    font.setUnderline(value.Style & fsUnderline);
    font.setStrikeOut(value.Style & fsStrikeOut);
    if (value.Pitch == FontPitch::fpFixed)
        font.setFixedPitch(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

/*
 * Paints a colour, converted by toQColor, into a small pixmap and wraps it as an icon.
 */
#include "platform/ColorSwatch.h"

#include "platform/Colors.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

const char *const kBasicColorIdents[16] = {"clBlack", "clMaroon", "clGreen", "clOlive", "clNavy",   "clPurple",
                                           "clTeal",  "clGray",   "clSilver", "clRed",  "clLime",   "clYellow",
                                           "clBlue",  "clFuchsia", "clAqua",  "clWhite"};

QIcon colorSwatch(TColor color)
{
    QPixmap pix(16, 12);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(Qt::black);
    p.setBrush(toQColor(color));
    // The one-pixel outline reaches one pixel beyond the given size, so 15 by 11 fills 16 by 12.
    p.drawRect(0, 0, 15, 11);
    return QIcon(pix);
}

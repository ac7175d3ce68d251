/*
 * Fills a combo box with named colours and keeps each colour's value in its entry's item data,
 * where reading and searching find it. Entry 0 is the custom one: its colour is rewritten when a
 * colour without an entry is selected or the picker returns one. m_last holds the last settled
 * index, so that a cancelled picker can go back to it. Selecting from code stays silent; only the
 * user's activation leads to Change.
 */
#include "designer/dialogs/ColorBox.h"

#include "designer/dialogs/ListPopup.h"

#include "platform/ColorSwatch.h"
#include "platform/Colors.h"
#include "platform/CommonDialogs.h"
#include "storage/ValueText.h"

#include <QPainter>
#include <QPixmap>

namespace {
// The entries after the basic colours, in their order.
const char *const kMoreIdents[] = {
    "clMoneyGreen", "clSkyBlue", "clCream", "clMedGray",
    "clActiveBorder", "clActiveCaption", "clAppWorkSpace", "clBackground", "clBtnFace", "clBtnHighlight",
    "clBtnShadow", "clBtnText", "clCaptionText", "clDefault", "clGradientActiveCaption",
    "clGradientInactiveCaption", "clGrayText", "clHighlight", "clHighlightText", "clHotLight", "clInactiveBorder",
    "clInactiveCaption", "clInactiveCaptionText", "clInfoBk", "clInfoText", "clMenu", "clMenuBar",
    "clMenuHighlight", "clMenuText", "clNone", "clScrollBar", "cl3DDkShadow", "cl3DLight", "clWindow",
    "clWindowFrame", "clWindowText",
};
// Must stay the role in which addItem stores its user data, which in Qt is UserRole.
constexpr int kColorRole = Qt::UserRole;
} // namespace

QString TColorBox::readableName(const QString &ident)
{
    QString name = ident.startsWith(QLatin1String("cl")) ? ident.mid(2) : ident;
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        // A space goes only between a small and a capital letter: "clBtnFace" gives "Btn Face",
        // while "cl3DDkShadow" gives "3DDk Shadow".
        if (i > 0 && name[i].isUpper() && name[i - 1].isLower())
            out += QLatin1Char(' ');
        out += name[i];
    }
    return out;
}

TColorBox::TColorBox(QWidget *parent)
    : QComboBox(parent)
{
    addItem(colorSwatch(Colors::clBlack), QStringLiteral("Custom..."), QVariant::fromValue<int>(Colors::clBlack));
    // After "Custom...": the basic colours, then the others.
    const auto addIdent = [this](const char *ident) {
        TColor c = 0;
        IdentToColor(QString::fromLatin1(ident), &c);
        addItem(colorSwatch(c), readableName(QString::fromLatin1(ident)), QVariant::fromValue<int>(c));
    };
    for (const char *ident : kBasicColorIdents)
        addIdent(ident);
    for (const char *ident : kMoreIdents)
        addIdent(ident);
    SetSelected(Colors::clBlack);
    // Eight rows, the colour boxes' own count, unless the owner sets another.
    dropDownAsList(this, 8);
    connect(this, &QComboBox::activated, this, &TColorBox::onActivated);
}

TColor TColorBox::Selected() const
{
    return currentIndex() < 0 ? Colors::clBlack : TColor(itemData(currentIndex(), kColorRole).toInt());
}

void TColorBox::setCustom(TColor color)
{
    setItemData(0, QVariant::fromValue<int>(color), kColorRole);
    setItemIcon(0, colorSwatch(color));
}

void TColorBox::SetSelected(TColor color)
{
    // Starts at 1 so that the custom entry's old colour never counts as a match; of two entries
    // with equal colours the first wins.
    for (int i = 1; i < count(); ++i)
        if (TColor(itemData(i, kColorRole).toInt()) == color) {
            setCurrentIndex(i);
            m_last = i;
            return;
        }
    setCustom(color);
    setCurrentIndex(0);
    m_last = 0;
}

void TColorBox::onActivated(int index)
{
    if (index == 0) {
        TColor chosen = 0;
        if (!seams::commonDialogs().chooseColor(this, Selected(), &chosen)) {
            // The box already shows entry 0 here, so a cancelled picker must put the former entry
            // back; Change is not raised.
            setCurrentIndex(m_last);
            return;
        }
        setCustom(chosen);
    }
    m_last = index;
    emit Change();
}

/*
 * Builds the font dialog and carries a stored font through its widgets and back. Execute() presets
 * the widgets with setFontValue(), runs the dialog through the seam and, on OK, reads the result
 * with fontValue(). The font passed in stays in m_base, and fontValue() overlays the widgets'
 * choices on a copy of it, so fields without a widget survive. A change in a widget also goes
 * through updateSample(), which repaints the sample from that same fontValue().
 */
#include "platform/FontForm.h"

#include "platform/ColorSwatch.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Seams.h"
#include "storage/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

TFontForm::TFontForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    auto *grid = new QGridLayout(this);
    FontName = new QFontComboBox(this);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setEditable(false);
    FontStyle = new QComboBox(this);
    FontStyle->setObjectName(QStringLiteral("FontStyle"));
    // The order is a code: the index is 2 for bold plus 1 for italic, so "Bold Italic" is 3.
    // setFontValue() and fontValue() both count on it.
    FontStyle->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                         QStringLiteral("Bold Italic")});
    FontSize = new QSpinBox(this);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 1638);
    Underline = new QCheckBox(QStringLiteral("&Underline"), this);
    StrikeOut = new QCheckBox(QStringLiteral("Stri&keout"), this);
    FontColor = new QComboBox(this);
    FontColor->setObjectName(QStringLiteral("FontColor"));
    // Each colour is listed without the first two characters of its identifier and carries its
    // value as an int, the type setFontValue() searches for and fontValue() reads back.
    for (const char *ident : kBasicColorIdents) {
        TColor c = 0;
        IdentToColor(QString::fromLatin1(ident), &c);
        FontColor->addItem(colorSwatch(c), QString::fromLatin1(ident).mid(2), QVariant::fromValue<int>(c));
    }
    Sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    Sample->setObjectName(QStringLiteral("Sample"));
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumSize(200, 60);
    Sample->setFrameShape(QFrame::StyledPanel);

    auto caption = [this](const char *text, QWidget *buddy) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(caption("&Font:", FontName), 0, 0);
    grid->addWidget(FontName, 1, 0);
    grid->addWidget(caption("Font st&yle:", FontStyle), 0, 1);
    grid->addWidget(FontStyle, 1, 1);
    grid->addWidget(caption("&Size:", FontSize), 0, 2);
    grid->addWidget(FontSize, 1, 2);
    grid->addWidget(Underline, 2, 0);
    grid->addWidget(StrikeOut, 3, 0);
    grid->addWidget(caption("&Color:", FontColor), 4, 0);
    grid->addWidget(FontColor, 5, 0);
    grid->addWidget(Sample, 2, 1, 4, 2);
    auto *buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    OkButton->setDefault(true);
    grid->addWidget(buttons, 6, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected only now, with all widgets made: filling a combo box changes its current index,
    // and updateSample() would then run while Sample is still null.
    connect(FontName, &QFontComboBox::currentFontChanged, this, &TFontForm::updateSample);
    connect(FontStyle, &QComboBox::currentIndexChanged, this, &TFontForm::updateSample);
    connect(FontSize, &QSpinBox::valueChanged, this, &TFontForm::updateSample);
    connect(Underline, &QCheckBox::toggled, this, &TFontForm::updateSample);
    connect(StrikeOut, &QCheckBox::toggled, this, &TFontForm::updateSample);
    connect(FontColor, &QComboBox::currentIndexChanged, this, &TFontForm::updateSample);
}

void TFontForm::setFontValue(const TFontValue &font)
{
    m_base = font;
    // The face as stored, even when the machine has no such font: a font
    // mapped to another face keeps its stored name.
    const QSignalBlocker block(FontName);
    FontName->setCurrentFont(toQFont(font));
    FontName->setEditText(font.Name);
    // Bold alone gives 2, italic alone 1, both 3, neither 0.
    FontStyle->setCurrentIndex(((font.Style & fsBold) ? 2 : 0) + ((font.Style & fsItalic) ? 1 : 0));
    FontSize->setValue(font.size());
    Underline->setChecked(font.Style & fsUnderline);
    StrikeOut->setChecked(font.Style & fsStrikeOut);
    // A colour added here stays in the list, so a later call with the same colour finds it and
    // adds no second entry.
    int index = FontColor->findData(QVariant::fromValue<int>(font.Color));
    if (index < 0) {
        // A colour of its own (a system colour) stays choosable.
        FontColor->addItem(colorSwatch(font.Color), ColorToString(font.Color), QVariant::fromValue<int>(font.Color));
        index = FontColor->count() - 1;
    }
    FontColor->setCurrentIndex(index);
    // Forgets a face picked in an earlier use of the form; otherwise fontValue() would replace the
    // new font's stored name with the face shown.
    m_nameTouched = false;
    updateSample();
}

TFontValue TFontForm::fontValue() const
{
    TFontValue v = m_base;
    // Without a pick the stored name is returned to the letter, even if the list shows another
    // face for it. A name with runs of blanks, which toQFont() simplifies for its lookup, keeps
    // them.
    if (m_nameTouched)
        v.Name = FontName->currentFont().family();
    v.setSize(FontSize->value());
    const int style = FontStyle->currentIndex();
    // Undoes the index code: 3 has both bits set and gives fsBold and fsItalic, 2 gives fsBold
    // only.
    v.Style = ((style & 2) ? fsBold : 0) | ((style & 1) ? fsItalic : 0) | (Underline->isChecked() ? fsUnderline : 0) |
              (StrikeOut->isChecked() ? fsStrikeOut : 0);
    v.Color = TColor(FontColor->currentData().toInt());
    return v;
}

void TFontForm::updateSample()
{
    // Only a signal from the face list counts as a pick. The other widgets come here with
    // themselves as sender, and the direct call in setFontValue() normally has none.
    if (sender() == FontName)
        m_nameTouched = true;
    const TFontValue v = fontValue();
    QFont f = toQFont(v);
    Sample->setFont(f);
    QPalette pal = Sample->palette();
    // A label draws its text in the WindowText colour.
    pal.setColor(QPalette::WindowText, toQColor(v.Color));
    Sample->setPalette(pal);
}

bool TFontForm::Execute(const TFontValue &initial, TFontValue *chosen)
{
    setFontValue(initial);
    if (seams::dialogs().run(this, QStringLiteral("FontDialog")) != QDialog::Accepted)
        return false;
    *chosen = fontValue();
    return true;
}

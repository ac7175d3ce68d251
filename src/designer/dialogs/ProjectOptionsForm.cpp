/*
 * Edits the title and the balloon-hint fields of a project header that the caller owns.
 * LoadOptions must come before each askOptions: it keeps a copy of the header, fills the fields
 * and sets m_header, the pointer the change handlers test before they write. From then on a hint
 * change goes straight to the header and the hint component, while the title waits for OK. OK and
 * Cancel settle the header first and set ClosedByButton; done then runs for either, undoes the
 * changes itself if neither button was used, and lets go of the header.
 */
#include "designer/dialogs/ProjectOptionsForm.h"

#include "designer/dialogs/ColorBox.h"
#include "designer/document/DesignerContext.h"
#include "objects/CustomHint.h"
#include "objects/HintStyle.h"
#include "platform/CommonDialogs.h"
#include "platform/Fonts.h"
#include "platform/Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

namespace {
// In the order of THintDirection's values, since both conversions below use the value as the
// index; the direction list is filled from it too.
const char *const kDirections[] = {"UpRight", "UpLeft", "DownRight", "DownLeft"};
}

// A value outside 0 to 3 gives an empty text, which LoadOptions takes as no match.
QString TProjectOptionsForm::HintDirectionToText(THintDirection direction)
{
    const int i = int(direction);
    return i >= 0 && i < 4 ? QString::fromLatin1(kDirections[i]) : QString();
}

// The match is exact and case-sensitive; text that is none of the four, an empty one included,
// gives hdUpRight.
THintDirection TProjectOptionsForm::TextToHintDirection(const QString &text)
{
    for (int i = 0; i < 4; ++i)
        if (text == QLatin1String(kDirections[i]))
            return THintDirection(i);
    return THintDirection::hdUpRight;
}

TProjectOptionsForm::TProjectOptionsForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ProjectOptionsForm"));
    setWindowTitle(QStringLiteral("Project Options"));
    setFixedSize(402, 372);
    auto *app = new QGroupBox(QStringLiteral("Application setting"), this);
    app->setGeometry(8, 8, 386, 56);
    auto *titleLabel = new QLabel(QStringLiteral("Title:"), app);
    titleLabel->setGeometry(12, 26, 60, 16);
    Edit1 = new QLineEdit(app);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(120, 22, 254, 22);

    auto *hints = new QGroupBox(QStringLiteral("Custom Hint"), this);
    hints->setGeometry(8, 72, 386, 260);
    CheckBox1 = new QCheckBox(QStringLiteral("Use Custom Hint"), hints);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(12, 20, 150, 17);
    const char *captions[] = {"Direction:", "Color:", "Border Color:", "Shadow Color:", "Font:",
                              "Pause Time(ms):", "HidePause Time(ms):"};
    // Seven captions give Label2 to Label8, 28 pixels apart: i = 6 is Label8 at 48 + 6 * 28 = 216,
    // beside SpinEdit2 at 212. Labels keeps them so that CheckBox1Click can grey them with their
    // fields.
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(QString::fromLatin1(captions[i]), hints);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        l->setGeometry(12, 48 + i * 28, 110, 16);
        Labels << l;
    }
    ComboBox1 = new QComboBox(hints);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const char *d : kDirections)
        ComboBox1->addItem(QString::fromLatin1(d));
    ComboBox1->setGeometry(120, 44, 150, 22);
    auto colorBox = [hints](const char *name, int top) {
        auto *b = new TColorBox(hints);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(120, top, 150, 22);
        return b;
    };
    ColorBox1 = colorBox("ColorBox1", 72);
    ColorBox2 = colorBox("ColorBox2", 100);
    ColorBox3 = colorBox("ColorBox3", 128);
    Panel1 = new QLabel(QStringLiteral("Font"), hints);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setGeometry(120, 154, 150, 24);
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on it into
    // Button3Click.
    Panel1->installEventFilter(this);
    Button3 = new QPushButton(QStringLiteral("Select Font..."), hints);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(276, 154, 98, 24);
    auto spin = [hints](const char *name, int top, int value) {
        auto *s = new QSpinBox(hints);
        s->setObjectName(QString::fromLatin1(name));
        // The range must come before the value: a new QSpinBox ends at 99 and would cut 500 down
        // to 99.
        s->setRange(0, 999999);
        s->setValue(value);
        s->setGeometry(120, top, 100, 22);
        return s;
    };
    SpinEdit1 = spin("SpinEdit1", 184, 500);
    SpinEdit2 = spin("SpinEdit2", 212, 1000);
    Panel2 = new QLabel(QStringLiteral("Test Hint"), hints);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setGeometry(276, 184, 98, 50);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(232, 340, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(318, 340, 75, 25);

    // The check box and the spin fields follow also what code sets; the
    // lists only the author's choices.
    connect(CheckBox1, &QCheckBox::toggled, this, &TProjectOptionsForm::CheckBox1Click);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TProjectOptionsForm::SpinEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &TProjectOptionsForm::SpinEdit2Change);
    connect(ComboBox1, &QComboBox::activated, this, &TProjectOptionsForm::ComboBox1Change);
    connect(ColorBox1, &TColorBox::Change, this, &TProjectOptionsForm::ColorBox1Change);
    connect(ColorBox2, &TColorBox::Change, this, &TProjectOptionsForm::ColorBox2Change);
    connect(ColorBox3, &TColorBox::Change, this, &TProjectOptionsForm::ColorBox3Change);
    connect(Button3, &QPushButton::clicked, this, &TProjectOptionsForm::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TProjectOptionsForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TProjectOptionsForm::Button2Click);
}

bool TProjectOptionsForm::eventFilter(QObject *watched, QEvent *event)
{
    // The enabled test is needed because a filter sees mouse events before a disabled widget
    // discards them; without it the font could be chosen with custom hints off.
    if (watched == Panel1 && event->type() == QEvent::MouseButtonRelease && Panel1->isEnabled()) {
        Button3Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// `header` must outlive the dialog's run, as only its address is kept. The hint is held by a
// QPointer, which turns null if the component is destroyed.
void TProjectOptionsForm::LoadOptions(ProjectHeader &header, TCustomhint &hint)
{
    m_header = nullptr; // nothing is applied while the fields are filled
    m_hint = &hint;
    ClosedByButton = false;
    m_accepted = false;
    // Copied before any field can write to the header: Cancel and the test for changes on OK both
    // measure against this state.
    SavedOptions = header;
    m_savedCaption = header.Caption;
    Edit1->setText(header.Caption);
    CheckBox1->setChecked(header.Enabled);
    const int direction = ComboBox1->findText(HintDirectionToText(header.HintDirection), Qt::MatchFixedString);
    if (direction >= 0 && !HintDirectionToText(header.HintDirection).isEmpty())
        ComboBox1->setCurrentIndex(direction);
    ColorBox1->SetSelected(header.HintColor);
    ColorBox2->SetSelected(header.HintBorderColor);
    ColorBox3->SetSelected(header.HintShadowColor);
    Panel1->setFont(toQFont(header.HintFont));
    // From here the handlers write through. The spin fields are set after this, so a value that
    // differs from the one shown also reaches the hint component.
    m_header = &header;
    SpinEdit1->setValue(header.HintPauseTime);
    SpinEdit2->setValue(header.HintHidePauseTime);
    // Called by hand because setChecked signals only on a change, and a call it caused above ran
    // with m_header still null.
    CheckBox1Click();
}

bool TProjectOptionsForm::askOptions()
{
    seams::dialogs().run(this, QStringLiteral("ProjectOptionsForm"));
    return m_accepted;
}

// Does two jobs: enabling the fields, which also happens while loading, and switching the live
// hints, which needs m_header.
void TProjectOptionsForm::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ComboBox1, ColorBox1, ColorBox2, ColorBox3, Button3, Panel1,
                                                       Panel2, SpinEdit1, SpinEdit2})
        w->setEnabled(on);
    for (QLabel *l : Labels)
        l->setEnabled(on);
    Panel2->setToolTip(on ? QStringLiteral("Test Hint") : QString());
    if (!m_header)
        return;
    if (on) {
        if (m_hint)
            m_hint->Loaded();
    } else if (restoreStandardHints) {
        restoreStandardHints();
    }
    m_header->Enabled = on;
}

// This and the colour and spin handlers below share one pattern: nothing without a header, then
// the header, then the component if it still exists. Cancel can undo them because restoreSaved
// covers the same fields.
void TProjectOptionsForm::ComboBox1Change()
{
    if (!m_header)
        return;
    const THintDirection d = TextToHintDirection(ComboBox1->currentText());
    m_header->HintDirection = d;
    if (m_hint)
        m_hint->SetHintDirection(d);
}

void TProjectOptionsForm::ColorBox1Change()
{
    if (!m_header)
        return;
    m_header->HintColor = ColorBox1->Selected();
    if (m_hint)
        m_hint->SetHintColor(ColorBox1->Selected());
}

void TProjectOptionsForm::ColorBox2Change()
{
    if (!m_header)
        return;
    m_header->HintBorderColor = ColorBox2->Selected();
    if (m_hint)
        m_hint->SetHintBorderColor(ColorBox2->Selected());
}

void TProjectOptionsForm::ColorBox3Change()
{
    if (!m_header)
        return;
    m_header->HintShadowColor = ColorBox3->Selected();
    if (m_hint)
        m_hint->SetHintShadowColor(ColorBox3->Selected());
}

void TProjectOptionsForm::SpinEdit1Change()
{
    if (!m_header)
        return;
    m_header->HintPauseTime = SpinEdit1->value();
    if (m_hint)
        m_hint->SetHintPauseTime(SpinEdit1->value());
}

void TProjectOptionsForm::SpinEdit2Change()
{
    if (!m_header)
        return;
    m_header->HintHidePauseTime = SpinEdit2->value();
    if (m_hint)
        m_hint->SetHintHidePauseTime(SpinEdit2->value());
}

void TProjectOptionsForm::Button3Click()
{
    if (!m_header)
        return;
    TFontValue chosen;
    // A cancelled font dialog leaves panel, header and component as they were.
    if (!seams::commonDialogs().chooseFont(this, m_header->HintFont, &chosen))
        return;
    Panel1->setFont(toQFont(chosen));
    m_header->HintFont = chosen;
    if (m_hint) {
        m_hint->SetHintFont(chosen);
        m_hint->Loaded();
    }
}

// Takes every hint field from the dialog once more, and the title for the first time. The font is
// not read back from the panel: Button3Click has already put it in the header.
void TProjectOptionsForm::Button1Click()
{
    if (m_header) {
        ProjectHeader &h = *m_header;
        h.Enabled = CheckBox1->isChecked();
        h.HintDirection = TextToHintDirection(ComboBox1->currentText());
        h.HintColor = ColorBox1->Selected();
        h.HintBorderColor = ColorBox2->Selected();
        h.HintShadowColor = ColorBox3->Selected();
        h.HintPauseTime = SpinEdit1->value();
        h.HintHidePauseTime = SpinEdit2->value();
        h.Caption = Edit1->text();
        if (m_hint) {
            m_hint->SetHintDirection(h.HintDirection);
            m_hint->SetHintColor(h.HintColor);
            m_hint->SetHintBorderColor(h.HintBorderColor);
            m_hint->SetHintShadowColor(h.HintShadowColor);
            m_hint->SetHintFont(h.HintFont);
            m_hint->SetHintPauseTime(h.HintPauseTime);
            m_hint->SetHintHidePauseTime(h.HintHidePauseTime);
        }
        // Unsaved changes must not be lost at quit without a question.
        if (SavedOptions && (h.Caption != m_savedCaption || h.Enabled != SavedOptions->Enabled ||
                             !(HintStyle::fromHeader(h) == HintStyle::fromHeader(*SavedOptions))))
            designer().document.setModified(true);
    }
    // Set before accept(), which leads into done(): otherwise done would take this for the close
    // box and put the old hints back.
    ClosedByButton = true;
    m_accepted = true;
    accept();
}

// Copies the hint fields one by one rather than the whole header, so its other fields keep their
// present values. The title needs no undoing because only OK writes it. Does nothing once done has
// dropped the copy and the pointer.
void TProjectOptionsForm::restoreSaved()
{
    if (!m_header || !SavedOptions)
        return;
    ProjectHeader &h = *m_header;
    const ProjectHeader &s = *SavedOptions;
    h.Enabled = s.Enabled;
    h.HintDirection = s.HintDirection;
    h.HintColor = s.HintColor;
    h.HintBorderColor = s.HintBorderColor;
    h.HintShadowColor = s.HintShadowColor;
    h.HintFont = s.HintFont;
    h.HintPauseTime = s.HintPauseTime;
    h.HintHidePauseTime = s.HintHidePauseTime;
    if (m_hint) {
        m_hint->SetHintDirection(s.HintDirection);
        m_hint->SetHintColor(s.HintColor);
        m_hint->SetHintBorderColor(s.HintBorderColor);
        m_hint->SetHintShadowColor(s.HintShadowColor);
        m_hint->SetHintFont(s.HintFont);
        m_hint->SetHintPauseTime(s.HintPauseTime);
        m_hint->SetHintHidePauseTime(s.HintHidePauseTime);
        m_hint->Loaded();
    }
}

void TProjectOptionsForm::Button2Click()
{
    // Has to be done here, as done skips its own restore once ClosedByButton is set.
    restoreSaved();
    ClosedByButton = true;
    reject();
}

void TProjectOptionsForm::done(int result)
{
    if (!ClosedByButton) // the close box or Escape: as Cancel
        restoreSaved();
    ClosedByButton = true;
    SavedOptions.reset();
    // With the pointer gone, a later change of a field finds nothing to write to until LoadOptions
    // runs again.
    m_header = nullptr;
    // Comes after restoreSaved, which still sets up the component with the project's hints, so
    // that the standard hints have the last word.
    if (restoreStandardHints)
        restoreStandardHints();
    QDialog::done(result);
}

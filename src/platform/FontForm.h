#pragma once
// Our own font dialog: face, style, size, underline, strike-out and colour,
// the parts of a stored font an author chooses. The desktop's font dialog
// knows no colour, which every font of a page object carries. It runs
// through the dialog seam, so tests script it.
#include "storage/Types.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFontForm : public QDialog {
    Q_OBJECT
public:
    explicit TFontForm(QWidget *parent = nullptr);

    QFontComboBox *FontName = nullptr;
    QComboBox *FontStyle = nullptr; // "Regular", "Italic", "Bold", "Bold Italic"
    QSpinBox *FontSize = nullptr;   // points
    QCheckBox *Underline = nullptr;
    QCheckBox *StrikeOut = nullptr;
    QComboBox *FontColor = nullptr;
    QLabel *Sample = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Shows the dialog preset with `initial`; true on OK with the font in
    // `chosen`. What the dialog does not show (charset, pitch) is kept.
    bool Execute(const TFontValue &initial, TFontValue *chosen);

    void setFontValue(const TFontValue &font);
    TFontValue fontValue() const;

private:
    void updateSample();
    TFontValue m_base;
    bool m_nameTouched = false; // the author picked a face
};

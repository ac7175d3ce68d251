#pragma once
// The colour editor "Color Editor": a honeycomb palette, a colour box and
// the desktop's colour dialog pick a colour, shown as the "New" swatch and
// its eight hexadecimal digits beside the "Current" one it opened with.
#include "storage/Types.h"

#include <QDialog>
#include <QImage>

class QFrame;
class QLabel;
class QPushButton;
class TColorBox;

class TColorForm : public QDialog {
    Q_OBJECT
public:
    explicit TColorForm(QWidget *parent = nullptr);

    QFrame *Bevel1 = nullptr;
    QLabel *Label1 = nullptr;
    TColorBox *ColorBox1 = nullptr;
    QPushButton *Button1 = nullptr; // "&Custom..."
    QLabel *Image1 = nullptr;       // the palette
    QLabel *Image2 = nullptr;       // marker on a honeycomb cell
    QLabel *Image3 = nullptr;       // marker on a grey cell
    QLabel *Image4 = nullptr;       // marker over the white cell
    QLabel *Image5 = nullptr;       // marker over the black cell
    QLabel *Label2 = nullptr;       // the picked colour's hexadecimal digits
    QLabel *Panel1 = nullptr;       // "New"
    QLabel *Panel2 = nullptr;       // "Current"
    QPushButton *Button2 = nullptr; // "&OK"
    QPushButton *Button3 = nullptr; // "Cancel"

    bool Accepted = false;
    TColor ChosenColor = 0;

    // Shows the dialog on `color`; true on OK with the colour in ChosenColor.
    bool EditColor(TColor color);
    // Shows a colour as the picked one, with the marker on its cell.
    void SelectColor(TColor color);
    // The colour of the "New" swatch.
    TColor newColor() const { return m_new; }

    // The palette picture: 209 x 187 on the button-face grey.
    static const QImage &palette();
    static constexpr QRgb Background = 0xFFD4D0C8; // red 212, green 208, blue 200

public slots:
    // A press on the palette at `pos` (palette coordinates).
    void Image1MouseDown(Qt::MouseButton button, QPoint pos);
    void ColorBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintSwatch(QLabel *panel, TColor color);
    TColor m_new = 0;
};

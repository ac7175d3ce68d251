#pragma once
// The image editor "Image Editor": one picture shown scaled over a
// checkerboard with its kind and size; Load, Save As and Clear; OK hands
// the shown picture back.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TPictureValue;

// The preview: the picture at its own size in the middle of the widget, or
// stretched over all of it; a picture that has no pixels of its own (a
// metafile) as an empty frame of its size.
class TPicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit TPicturePreview(QWidget *parent = nullptr);
    TPictureValue *picture() const { return m_picture; }
    bool Stretch = false;
    bool Center = true;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TPictureValue *m_picture;
};

class TImageEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TImageEditorForm(QWidget *parent = nullptr);

    QFrame *Bevel1 = nullptr;
    QFrame *ScrollBox1 = nullptr;
    QLabel *Image2 = nullptr;          // the checkerboard
    TPicturePreview *Image1 = nullptr; // the preview
    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr; // "&Load..."
    QPushButton *Button2 = nullptr; // "&Save As..."
    QPushButton *Button3 = nullptr; // "&Clear"
    QPushButton *Button4 = nullptr; // "&OK"
    QPushButton *Button5 = nullptr; // "Cancel"

    bool Accepted = false;
    // On OK: the preview's picture, or null when it was empty. It belongs
    // to the dialog and changes with the next call: copy it at once.
    const TPictureValue *ChosenGraphic = nullptr;
    // The open dialog's filter, set by the mode of the last call.
    QString OpenFilter;

    // Mode 0: icons; 1: all pictures. True on OK.
    bool EditPicture(const TPictureValue *picture, int mode);
    // Places the preview for a picture of this size.
    void PlacePicture(int width, int height);

    // The save dialog's filter for a picture class ("TBitmap" ...).
    static QString saveFilter(const QString &graphicClass);
    static QString openFilter(int mode);

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

private:
    void showPicture(const TPictureValue &picture);
    // Shows the kind and size (or "[None]") inside the frame, whole.
    void setLabel(const QString &text);
    void setHasPicture(bool on);
};

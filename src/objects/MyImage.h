#pragma once
// The picture object of a page: an image with a normal, a hover and a
// pressed picture of its own that the player swaps as the mouse moves over
// it, a display style word that sets the image's sizing switches, and a
// switch that lets an animated GIF run only while it is on.
#include "objects/ImageBase.h"

#include <QString>

class QPoint;

class TMyImage : public TImage {
    Q_OBJECT
public:
    explicit TMyImage(QWidget *parent = nullptr);
    ~TMyImage() override;

    // The own pictures, owned; each setter copies the given picture.
    TPictureValue &PictureDown() const { return *m_pictureDown; }
    void SetPictureDown(const TPictureValue &picture);
    TPictureValue &PictureIn() const { return *m_pictureIn; }
    void SetPictureIn(const TPictureValue &picture);
    TPictureValue &PictureOut() const { return *m_pictureOut; }
    void SetPictureOut(const TPictureValue &picture);

    // "Normal", "AutoSize", "Center" or "Stretch" (exact case) set the
    // sizing switches; any other text is kept and changes none of them.
    QString DisplayStyle() const { return m_displayStyle; }
    void SetDisplayStyle(const QString &style);

    QString PicUpS() const { return m_picUpS; }
    void SetPicUpS(const QString &value) { m_picUpS = value; }
    QString PicDownS() const { return m_picDownS; }
    void SetPicDownS(const QString &value) { m_picDownS = value; }
    bool Supported() const { return m_supported; }
    void SetSupported(bool on) { m_supported = on; }

    // Which own picture is shown: 1 normal, 2 hover, 3 pressed.
    int SelectPic() const { return m_selectPic; }
    void SetSelectPic(int which) { m_selectPic = which; }

    // An animated GIF runs only while PlayGif is on: switching it on starts
    // the shown GIF, switching it off stops it, and a GIF that something
    // else started stops at the next paint while it is off.
    bool PlayGif() const { return m_playGif; }
    void SetPlayGif(bool on);
    // What the player does once a page is shown: PlayGif on, the GIF
    // started and the object repainted.
    void StartGif();

    // The picture states the player keeps as the mouse moves:
    // entering shows PictureIn (when there is one) as state 2; pressing
    // PictureDown (when there is one) as state 3; releasing PictureIn (when
    // there is one and state 2 is not shown already); leaving PictureOut
    // (unless state 1 is shown already, and even when it is empty).
    void MouseEnterPicture();
    void MouseDownPicture();
    void MouseUpPicture();
    void MouseLeavePicture();

    static const PropertyTable &properties();

protected:
    void paintEvent(QPaintEvent *event) override;
    void pictureChanged() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showOwnPicture(const TPictureValue &picture, int which);

    TPictureValue *m_pictureDown;
    TPictureValue *m_pictureIn;
    TPictureValue *m_pictureOut;
    QString m_displayStyle = QStringLiteral("Normal");
    QString m_picUpS;
    QString m_picDownS;
    bool m_supported = true;
    int m_selectPic = 1;
    bool m_playGif = false;
};

// The image object's class as it is stored.
class TMImage : public TMyImage {
    Q_OBJECT
public:
    explicit TMImage(QWidget *parent = nullptr) : TMyImage(parent) {}
};

// A new image on a design page at a point already on the grid: owned by and
// placed on `page`, visible, without a hint.
QWidget *NewMImage(const QPoint &point, QWidget *page);

// The registered classes "TMImage" (with its ancestors "TMyImage" and
// "TImage") and "TMyImage".
const ClassInfo &TMImageClass();
const ClassInfo &TMyImageClass();

#pragma once
// The plain picture control: one picture drawn at the top left, centred or
// stretched, optionally sizing the control to the picture, and a bitmap
// optionally drawn without its bottom-left colour. The page's background,
// shape and icon pictures are stored as this class; the image object is
// built on it.
#include "objects/PageObject.h"

#include <QRect>
#include <QWidget>

class PropertyTable;
class TPictureValue;
struct ClassInfo;

class TImage : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

    // The picture shown now; owned. The setter copies the given picture.
    TPictureValue &Picture() const { return *m_picture; }
    void SetPicture(const TPictureValue &picture);

    // With AutoSize the control takes the size of its picture whenever the
    // picture or the switch changes (an empty picture leaves the size alone).
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Center() const { return m_center; }
    void SetCenter(bool on);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    // A transparent bitmap is drawn without its bottom-left colour; other
    // graphics draw their own transparency either way.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    // Where the picture is drawn in the control.
    QRect destinationRect() const;

    static const PropertyTable &properties();
    // "Picture": the shown picture as its Data value; a class that declares
    // it again adds it where its own order puts it.
    static void addPicture(PropertyTable &table);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Called after every change of the shown picture, once it is in place.
    virtual void pictureChanged();

private:
    void pictureReplaced();
    void fitToPicture();

    TPictureValue *m_picture;
    bool m_autoSize = false;
    bool m_center = false;
    bool m_stretch = false;
    bool m_transparent = false;
};

// The registered class "TImage".
const ClassInfo &TImageClass();

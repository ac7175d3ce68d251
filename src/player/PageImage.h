#pragma once
// A picture holder of the page window: shows its picture at the top left,
// centred or stretched, and can size itself to the picture.
#include <QImage>
#include <QWidget>

class PageImage : public QWidget {
    Q_OBJECT
public:
    explicit PageImage(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QImage &picture);
    void clearPicture();

    // With AutoSize the widget takes the size of its picture.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool center() const { return m_center; }
    void setCenter(bool on);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToPicture();

    QImage m_picture;
    bool m_autoSize = false;
    bool m_center = false;
    bool m_stretch = false;
};

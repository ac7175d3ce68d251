#pragma once
// The drop-shadow window of a page: a borderless, input-less window of one
// colour that lies behind its page at an offset.
#include "storage/Types.h"

#include <QWidget>

class PageImage;
class QTimer;

class TShadow : public QWidget {
    Q_OBJECT
public:
    explicit TShadow(QWidget *parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);

    bool AlphaBlend() const { return m_alphaBlend; }
    void setAlphaBlend(bool on);
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void setAlphaBlendValue(int value);

    PageImage *ShapeImageBmp = nullptr; // the bitmap its shape is built from
    QTimer *Timer1 = nullptr;

private:
    TColor m_color = Colors::clBtnFace;
    bool m_alphaBlend = true;
    int m_alphaBlendValue = 1;
};

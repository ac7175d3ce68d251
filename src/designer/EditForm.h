#pragma once
// A page of the open project as the designer holds it: a child window of
// the design area with the page's size, colour and pictures, and its
// objects. The design surface's grid, frames and mouse handling build on
// this window.
#include "objects/PageSurface.h"
#include "storage/Types.h"

#include <QString>
#include <QWidget>

class TEditForm : public QWidget, public PageSurface {
    Q_OBJECT
public:
    explicit TEditForm(QWidget *parent = nullptr);

    // The page's own pictures, in the order the page window keeps them.
    TImage *ShapeImageBmp = nullptr;
    TImage *ShapeImage = nullptr;
    TImage *BackImage = nullptr;
    TImage *PageIconImage = nullptr;

    QWidget *pageWidget() const override { return const_cast<TEditForm *>(this); }
    QString pageCaption() const override { return m_caption; }
    void setPageCaption(const QString &caption) override { m_caption = caption; }
    int pageWidth() const override { return width(); }
    int pageHeight() const override { return height(); }
    void setPageWidth(int width) override;
    void setPageHeight(int height) override;
    TColor pageColor() const override { return m_color; }
    void setPageColor(TColor color) override;
    bool pageTransparentColor() const override { return m_transparent; }
    void setPageTransparentColor(bool on) override { m_transparent = on; }
    TColor pageTransparentColorValue() const override { return m_transparentValue; }
    void setPageTransparentColorValue(TColor color) override { m_transparentValue = color; }
    TImage *specialPicture(SpecialPicture which) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    TColor m_color = Colors::clBtnFace;
    bool m_transparent = false;
    TColor m_transparentValue = 0;
};

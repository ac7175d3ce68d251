/*
 * Builds a page window that paints itself in one flat colour and carries four named, hidden
 * picture holders. They are child widgets, so Qt deletes them with the page, and being hidden they
 * cover nothing until other code shows them.
 */
#include "designer/EditForm.h"

#include "objects/ImageBase.h"
#include "platform/Colors.h"

#include <QPainter>

TEditForm::TEditForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EditForm"));
    auto picture = [this](SpecialPicture which) {
        auto *image = new TImage(this);
        image->setObjectName(specialPictureName(which));
        image->hide();
        return image;
    };
    ShapeImageBmp = picture(SpecialPicture::ShapeImageBmp);
    ShapeImage = picture(SpecialPicture::ShapeImage);
    BackImage = picture(SpecialPicture::BackImage);
    PageIconImage = picture(SpecialPicture::PageIconImage);
    resize(400, 300);
}

void TEditForm::setPageWidth(int width) { resize(width, height()); }
void TEditForm::setPageHeight(int height) { resize(width(), height); }

void TEditForm::setPageColor(TColor color)
{
    // fillRect reads the stored colour when the window paints, so without this repaint request the
    // old colour would stay visible.
    m_color = color;
    update();
}

TImage *TEditForm::specialPicture(SpecialPicture which) const
{
    switch (which) {
    case SpecialPicture::ShapeImageBmp: return ShapeImageBmp;
    case SpecialPicture::ShapeImage: return ShapeImage;
    case SpecialPicture::BackImage: return BackImage;
    case SpecialPicture::PageIconImage: return PageIconImage;
    }
    // Reached only by a value outside the four cases; callers then get null.
    return nullptr;
}

void TEditForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_color));
}

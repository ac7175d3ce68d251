/*
 * Pictures a designer object by way of a reduced copy. makeObjectThumbnail has CloneObjectToPanel
 * build that copy on the hidden form, renders the panel at the object's full size and shrinks the
 * result to the place thumbnailPlacement works out. thumbnailProperties decides, kind by kind,
 * what the copy takes over. The form can serve many calls: its panel keeps the latest copy until
 * the next call deletes it.
 */
#include "designer/library/ObjectThumbnails.h"

#include "objects/ObjectKinds.h"
#include "platform/Numbers.h"
#include "storage/PropertyTable.h"

#include <QFrame>
#include <QPainter>

QRect thumbnailPlacement(QSize size)
{
    int w = size.width(), h = size.height();
    // The side that exceeds its limit by the larger factor is pinned and the other follows from
    // the ratio. 200 x 100 exceeds by 3.125 and 2.08, so it becomes 64 x 32 at (0, 8); 100 x 100
    // exceeds by 1.56 and 2.08, so it becomes 48 x 48 at (8, 0).
    if (w > kThumbnailWidth || h > kThumbnailHeight) {
        const double ratio = double(w) / double(h);
        if (double(w) / kThumbnailWidth > double(h) / kThumbnailHeight) {
            w = kThumbnailWidth;
            h = roundHalfEven(kThumbnailWidth / ratio);
        } else {
            w = roundHalfEven(kThumbnailHeight * ratio);
            h = kThumbnailHeight;
        }
    }
    // An odd remainder gives a half, which goes to the even neighbour: width 63 leaves 0.5 and
    // starts at 0, width 61 leaves 1.5 and starts at 2.
    return QRect(roundHalfEven((kThumbnailWidth - w) / 2.0), roundHalfEven((kThumbnailHeight - h) / 2.0), w, h);
}

TTempForm::TTempForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TempForm"));
    // Painted into pictures only: shown for layout and polish, never on screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(234, 188);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(pal);
}

// CloneObjectToPanel looks these names up in the class's property table and copies them in the
// order given here. A kind without a case yields an empty list, so its copy gets the size and
// otherwise keeps what its class sets up on creation.
QList<QByteArray> thumbnailProperties(int kind)
{
    using N = QList<QByteArray>;
    static const N aaEffect{"Effect.Transparent", "Effect.Layout", "Effect.Alignment", "Effect.Quality",
                            "Effect.BackColor", "Effect.BackGround", "Effect.BackGroundMode", "Effect.FontEffect"};
    switch (kind) {
    case okLabel: return {"Caption", "Color", "Font", "Transparent"};
    case okButton: return {"Caption", "Font"};
    case okImageButton:
        return {"Caption", "Font", "ButtonLayout", "Slide", "Margin", "Spacing", "ImageNormal", "ButtonStyle"};
    case okImage: return {"Picture", "PictureOut", "AutoSize", "Stretch", "Transparent"};
    case okMediaPlayer: return {"BevelOuter", "Visible", "VisibleM", "VisibleL", "VisibleTV"};
    case okRichText: return {"Lines", "Font", "Color", "Alignment", "BorderStyle", "BorderWidth", "ScrollBars"};
    case okScrollText:
        return {"Text.Lines", "Text.WordWrap", "Text.Fade", "Text.FadeHeight", "Text.HeadSpace", "Text.Alignment",
                "Text.Quality", "Text.BackColor", "Text.BackGround", "Text.BackGroundMode", "Text.Font",
                "Text.FontEffect", "Text.LabelEffect"};
    case okAvi: return {"FileName"};
    case okALabel:
    case okALinkLabel: return N{"Caption", "Font"} + aaEffect;
    case okEdit: return {"Text", "Font", "Color", "BorderStyle", "CharCase", "AutoSize", "PasswordChar"};
    case okMemo: return {"Lines", "Font", "Color", "Alignment", "BorderStyle", "ScrollBars"};
    case okText:
        return {"Text.Lines", "Text.WordWrap", "Text.Alignment", "Text.Quality", "Text.BackColor", "Text.BackGround",
                "Text.BackGroundMode", "Text.FontEffect", "Text.LabelEffect"};
    case okRadioButton:
    case okCheckBox: return {"Caption", "Font", "Color", "Checked", "Alignment", "WordWrap"};
    case okSlideShow: return {"BevelOuter", "Visible", "VisibleM", "VisibleL", "VisibleTV", "VisibleP"};
    case okPlainImage: return {"Picture", "AutoSize", "Stretch", "Transparent"};
    case okBevel: return {"StartColor", "EndColor", "Pen", "Shape", "Style", "Brush", "FillStyle"};
    default: return {}; // placeholders: their plain panel of the size
    }
}

QWidget *CloneObjectToPanel(TTempForm *form, const QWidget *object)
{
    // Direct children only: a nested widget dies with its parent, and deleting it again from this
    // list would crash.
    for (QWidget *child : form->Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    form->Panel1->setGeometry(0, 0, object->width(), object->height());
    const int kind = objectKindOf(object);
    const ClassInfo *info = kind == okPlainImage ? findClass("TImage") : classOf(object);
    // The panel is already emptied and resized here, so after a null return the caller still
    // renders a blank white area of the object's size.
    if (!info || !info->create || !info->table)
        return nullptr;
    QObject *made = info->create();
    auto *copy = qobject_cast<QWidget *>(made);
    if (!copy) {
        delete made;
        return nullptr;
    }
    copy->setParent(form->Panel1);
    copy->setGeometry(0, 0, object->width(), object->height());
    for (const QByteArray &name : thumbnailProperties(kind))
        copyProperty(object, copy, *info->table, name);
    // Set a second time because a copied property such as AutoSize or Picture may resize the copy,
    // which must match the object's size when rendered.
    copy->setGeometry(0, 0, object->width(), object->height());
    // A child added to a parent that is already visible stays hidden until shown, as happens once
    // the form has been used before.
    copy->show();
    return copy;
}

QImage makeObjectThumbnail(TTempForm *form, const QWidget *object)
{
    QImage result(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
    result.fill(Qt::white);
    if (!object || object->width() <= 0 || object->height() <= 0)
        return result;
    CloneObjectToPanel(form, object);
    if (!form->isVisible())
        form->show(); // off screen: lays out and polishes the copy
    QImage picture(object->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    form->Panel1->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QRect at = thumbnailPlacement(picture.size());
    // A picture that fits keeps its pixels. Otherwise the aspect is already settled by the
    // placement, so scaling must hit exactly that size.
    if (at.size() != picture.size())
        picture = picture.scaled(at.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&result);
    p.drawImage(at.topLeft(), picture);
    return result;
}

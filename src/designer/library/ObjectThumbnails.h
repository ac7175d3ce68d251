#pragma once
// The 64 x 48 pictures of the object-template library. A fresh copy of the
// object that carries only the properties deciding its normal look (no
// sounds, actions, comments, hover pictures or hover fonts) is placed on a
// white panel of a form that never reaches the screen, painted, scaled down
// with its aspect kept and centred on white.
#include <QImage>
#include <QRect>
#include <QWidget>

class QFrame;

inline constexpr int kThumbnailWidth = 64;
inline constexpr int kThumbnailHeight = 48;

// Where a picture of `size` lands on the thumbnail: unscaled when it fits,
// else scaled to the longer fit with half-even rounding; centred.
QRect thumbnailPlacement(QSize size);

// The off-screen form: white, 234 x 188, never shown on screen, with the
// white panel that holds the copy.
class TTempForm : public QWidget {
    Q_OBJECT
public:
    explicit TTempForm(QWidget *parent = nullptr);
    QFrame *Panel1 = nullptr;
};

// Replaces whatever lies on the form's panel by a look-alike copy of
// `object`; the copy, or null when the object's class cannot be made.
QWidget *CloneObjectToPanel(TTempForm *form, const QWidget *object);

// The thumbnail of `object`: white where neither the object nor its copy
// paints, and all white for an object without area.
QImage makeObjectThumbnail(TTempForm *form, const QWidget *object);

// The stored names of the properties a kind's copy takes besides its size.
QList<QByteArray> thumbnailProperties(int kind);

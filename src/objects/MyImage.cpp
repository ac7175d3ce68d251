/*
 * Swaps the picture of a page image as the mouse crosses and presses it, ties a style word to the
 * sizing switches and keeps GIF animation under one switch. Each swap goes through showOwnPicture,
 * which sets the base image's picture and notes the state in m_selectPic; the release and leave
 * methods read that number to skip a needless swap. The enter and leave events here do not call
 * the swapping methods themselves. PlayGif is enforced when it is switched, when the picture
 * changes and at each paint.
 */
#include "objects/MyImage.h"

#include "objects/ControlTables.h"
#include "platform/Picture.h"
#include "storage/PropertyTable.h"

#include <QPoint>

TMyImage::TMyImage(QWidget *parent)
    : TImage(parent), m_pictureDown(new TPictureValue), m_pictureIn(new TPictureValue),
      m_pictureOut(new TPictureValue)
{
    common.DSound = true;
    common.DDesign = true;
}

// The three pictures are created without a parent, so they are freed here; references handed out
// by PictureDown() and its siblings end with the object.
TMyImage::~TMyImage()
{
    delete m_pictureDown;
    delete m_pictureIn;
    delete m_pictureOut;
}

void TMyImage::SetPictureDown(const TPictureValue &picture) { m_pictureDown->assign(picture); }
void TMyImage::SetPictureIn(const TPictureValue &picture) { m_pictureIn->assign(picture); }
void TMyImage::SetPictureOut(const TPictureValue &picture) { m_pictureOut->assign(picture); }

void TMyImage::SetDisplayStyle(const QString &style)
{
    m_displayStyle = style;
    struct Flags {
        const char *word;
        bool autoSize, stretch, center;
    };
    static constexpr Flags kStyles[] = {
        {"Normal", false, false, false},
        {"Stretch", false, true, false},
        {"Center", false, false, true},
        {"AutoSize", true, false, false},
    };
    // Each row sets all three switches, so nothing is left over from the style before. "Stretch"
    // gives stretch on, center and autoSize off; "stretch" matches no row and leaves the switches
    // as they were.
    for (const Flags &f : kStyles) {
        if (style == QLatin1String(f.word)) {
            SetStretch(f.stretch);
            SetCenter(f.center);
            SetAutoSize(f.autoSize);
            return;
        }
    }
}

// Picture and switch may come in either order: a GIF already present is started here, one put in
// later by pictureChanged.
void TMyImage::SetPlayGif(bool on)
{
    m_playGif = on;
    if (on)
        Picture().startAnimation();
    else
        Picture().stopAnimation();
    update();
}

void TMyImage::StartGif()
{
    SetPlayGif(true);
}

void TMyImage::pictureChanged()
{
    // A GIF put in while the switch is on runs at once; otherwise it shows
    // its first frame.
    if (m_playGif)
        Picture().startAnimation();
}

void TMyImage::paintEvent(QPaintEvent *event)
{
    TImage::paintEvent(event);
    // Checked after the base has painted, so this paint still shows the current frame and the stop
    // affects the ones after it.
    if (!m_playGif && Picture().isAnimating())
        Picture().stopAnimation();
}

// Keeps the picture and its number together; SetSelectPic changes just the number.
void TMyImage::showOwnPicture(const TPictureValue &picture, int which)
{
    SetPicture(picture);
    m_selectPic = which;
}

void TMyImage::MouseEnterPicture()
{
    if (!m_pictureIn->isEmpty())
        showOwnPicture(*m_pictureIn, 2);
}

void TMyImage::MouseDownPicture()
{
    if (!m_pictureDown->isEmpty())
        showOwnPicture(*m_pictureDown, 3);
}

void TMyImage::MouseUpPicture()
{
    // With hover and pressed pictures present, entering gives state 2, pressing 3, releasing 2 and
    // leaving 1. Without a hover picture the release changes nothing, and the pressed one stays
    // until the mouse leaves.
    if (!m_pictureIn->isEmpty() && m_selectPic != 2)
        showOwnPicture(*m_pictureIn, 2);
}

void TMyImage::MouseLeavePicture()
{
    // While the state is still 1 the image's picture is left alone; this keeps an image without
    // own pictures from losing it to an empty PictureOut.
    if (m_selectPic != 1)
        showOwnPicture(*m_pictureOut, 1);
}

void TMyImage::enterEvent(QEnterEvent *event)
{
    TImage::enterEvent(event);
    raiseMouseEnter();
}

void TMyImage::leaveEvent(QEvent *event)
{
    TImage::leaveEvent(event);
    raiseMouseLeave();
}

namespace {

// The getter is a template argument, so the lambdas need no capture. Their casts are unchecked:
// the table may be applied to TMyImage objects alone.
template <TPictureValue &(TMyImage::*Own)() const>
void addOwnPicture(PropertyTable &t, const char *name)
{
    t.picture(
        name, [](const QObject *o) { return objtable::pictureData((static_cast<const TMyImage *>(o)->*Own)()); },
        [](QObject *o, const QByteArray &d) { objtable::setPictureData((static_cast<TMyImage *>(o)->*Own)(), d); });
}

} // namespace

// Picture, Hint and ShowHint are declared again: they stand where the
// image's own order puts them, not where the base image has them.
const PropertyTable &TMyImage::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TImage::properties());
        addOwnPicture<&TMyImage::PictureDown>(t, "PictureDown");
        addOwnPicture<&TMyImage::PictureIn>(t, "PictureIn");
        addOwnPicture<&TMyImage::PictureOut>(t, "PictureOut");
        addPicture(t);
        t.string<&TMyImage::DisplayStyle, &TMyImage::SetDisplayStyle>("DisplayStyle");
        objtable::add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType",
                          "SoundUp", "SoundUpType", "CommentText", "CommentViewer", "GraphicComment",
                          "GraphicCommentViewer", "DSound", "DDesign", "ClickAction", "Files", "Parameter",
                          "StartDirectory", "Close"});
        t.string<&TMyImage::PicUpS, &TMyImage::SetPicUpS>("PicUpS");
        t.string<&TMyImage::PicDownS, &TMyImage::SetPicDownS>("PicDownS");
        t.boolean<&TMyImage::Supported, &TMyImage::SetSupported>("Supported");
        objtable::add(t, {"WindowsMoveHandle"});
        // Reading this value back sets the number without swapping a picture.
        t.integer<&TMyImage::SelectPic, &TMyImage::SetSelectPic>("SelectPic");
        objtable::add(t, {"CursorFile", "CommentName", "Hint", "ShowHint"});
        t.boolean<&TMyImage::PlayGif, &TMyImage::SetPlayGif>("PlayGif");
        return t;
    }();
    return table;
}

QWidget *NewMImage(const QPoint &point, QWidget *page)
{
    auto *image = new TMImage(page);
    image->move(point);
    image->SetShowHint(false);
    image->SetHint(QString());
    image->show();
    return image;
}

const ClassInfo &TMyImageClass() { return controlClassInfo<TMyImage>("TMyImage", &TImageClass()); }
const ClassInfo &TMImageClass() { return controlClassInfo<TMImage>("TMImage", &TMyImageClass()); }

/*
 * Keeps a picture's stored bytes together with what they decode to, and draws from both. New data
 * ends in take(), directly from loadFromFile() or through setStored(), and take() replaces the
 * whole decoded state before it emits changed(). Drawing goes through image(), which picks the
 * still picture, the GIF movie's frame or a cached metafile image, while draw() and imageFor() can
 * play a metafile from its bytes instead.
 */
#include "platform/Picture.h"

#include "platform/Metafile.h"
#include "platform/PictureDecode.h"
#include "storage/TextBytes.h"

#include <QBuffer>
#include <QFile>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

#include <cmath>

namespace {

// A metafile's image is drawn no larger than this; drawn into an area it is
// played at that area's size instead.
constexpr double MaxMetafileImagePixels = double(1 << 22);

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

bool isBitmap(const StoredPicture &p)
{
    return p.graphicClass == QLatin1String(GraphicClasses::TBitmap);
}

} // namespace

QImage withAutoTransparency(const QImage &image)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // The alpha byte is masked off here and in the comparison, so pixels match by colour alone:
    // 0xFFFF00FF and 0x80FF00FF count as the same key.
    const QRgb key = out.pixel(0, out.height() - 1) & 0x00FFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == key)
                line[x] = 0;
    }
    return out;
}

TPictureValue::TPictureValue(QObject *parent) : QObject(parent) {}

TPictureValue::~TPictureValue() = default;

void TPictureValue::dropMovie()
{
    // The movie reads from the buffer, so it goes first; isGif(), image() and the animation
    // methods test the movie pointer for null.
    delete m_movie;
    m_movie = nullptr;
    delete m_buffer;
    m_buffer = nullptr;
}

namespace {
thread_local PictureDecodeWatch *t_watch = nullptr;
} // namespace

// Watches nest: each remembers the one it covers and its destructor puts that one back, so they
// must end in reverse order of creation, on the thread that made them. A reason goes to the
// innermost watch alone.
PictureDecodeWatch::PictureDecodeWatch() : m_outer(t_watch)
{
    t_watch = this;
}

PictureDecodeWatch::~PictureDecodeWatch()
{
    t_watch = m_outer;
}

void PictureDecodeWatch::note(const QString &reason)
{
    if (t_watch)
        t_watch->m_failures << reason;
}

bool TPictureValue::setStored(const StoredPicture &picture, QString *error)
{
    DecodedPicture decoded;
    QString why;
    const bool ok = decodePicture(picture, decoded, &why);
    // Runs on failure too, which keeps the bytes; m_decodeError is reported below rather than
    // `why` because take() puts a general message in place of an empty reason.
    take(picture, decoded, ok, why);
    if (!ok) {
        PictureDecodeWatch::note(m_decodeError);
        return fail(error, m_decodeError);
    }
    return true;
}

void TPictureValue::take(const StoredPicture &picture, const DecodedPicture &decoded, bool ok, const QString &why)
{
    dropMovie();
    m_stored = picture;
    // image() fills this cache only while it is null, so an image left here would be shown in
    // place of the new metafile.
    m_metafileImage = QImage();
    m_image = decoded.image;
    m_size = decoded.size;
    m_frameCount = decoded.frameCount;
    m_decodeError = ok ? QString() : (why.isEmpty() ? QStringLiteral("The picture could not be read.") : why);
    if (ok && picture.graphicClass == QLatin1String(GraphicClasses::TGIFImage) && !decoded.image.isNull()) {
        m_buffer = new QBuffer(this);
        // Set before the buffer is opened, since QBuffer ignores setData() while open.
        m_buffer->setData(picture.fileBytes);
        m_buffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(m_buffer, QByteArrayLiteral("gif"), this);
        // Shows the first frame until the animation is started.
        m_movie->jumpToFrame(0);
        // Connected after the jump, so that choosing the first frame sends no frameChanged() from
        // here.
        connect(m_movie, &QMovie::frameChanged, this, &TPictureValue::frameChanged);
    }
    emit changed();
}

bool TPictureValue::fromData(const QByteArray &data, QString *error)
{
    StoredPicture picture;
    QString why;
    if (!StoredPicture::fromData(data, picture, &why)) {
        PictureDecodeWatch::note(why);
        return fail(error, why);
    }
    return setStored(picture, error);
}

void TPictureValue::assign(const TPictureValue &other)
{
    if (&other == this)
        return;
    // Set before setStored(), whose changed() then announces both the flag and the picture. The
    // bytes are decoded again, which gives this value its own movie.
    m_transparent = other.m_transparent;
    setStored(other.m_stored);
}

void TPictureValue::clear()
{
    setStored(StoredPicture{});
}

QString TPictureValue::pictureTooLargeMessage(const QString &path, qint64 size)
{
    return QStringLiteral("The picture file \"%1\" is too large (%2 MiB). A picture may be at most %3 MiB; "
                          "please use a smaller picture.")
        .arg(path)
        .arg(double(size) / double(1 << 20), 0, 'f', 1)
        .arg(MaxPictureFileBytes >> 20);
}

bool TPictureValue::loadFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    // Checked before the file is read: a page cannot carry a larger picture
    // and still be read by the player.
    if (file.size() > MaxPictureFileBytes)
        return fail(error, pictureTooLargeMessage(path, file.size()));
    StoredPicture picture;
    picture.fileBytes = file.readAll();
    if (!graphicClassForFile(path, picture.fileBytes, picture.graphicClass, error))
        return false;
    // Decoded into locals, so that a failure returns before take() touches the value; unlike in
    // setStored(), it is not noted to a watch.
    DecodedPicture decoded;
    QString why;
    if (!decodePicture(picture, decoded, &why))
        return fail(error, QStringLiteral("The picture file \"%1\" could not be read: %2").arg(path, why));
    take(picture, decoded, true, why);
    return true;
}

bool TPictureValue::saveToFile(const QString &path, QString *error) const
{
    if (isEmpty())
        return fail(error, QStringLiteral("There is no picture to save."));
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_stored.fileBytes) != m_stored.fileBytes.size()
        || !file.commit())
        return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return true;
}

void TPictureValue::setTransparent(bool on)
{
    if (m_transparent == on)
        return;
    m_transparent = on;
    emit changed();
}

bool TPictureValue::isMetafile() const
{
    return m_stored.graphicClass == QLatin1String(GraphicClasses::TMetafile);
}

QImage TPictureValue::image() const
{
    if (isMetafile()) {
        if (m_metafileImage.isNull() && !m_size.isEmpty()) {
            // At its own size, or proportionally smaller where that would
            // be larger than any picture may be.
            QSize size = m_size;
            const double pixels = double(size.width()) * size.height();
            if (pixels > MaxMetafileImagePixels) {
                // Both sides shrink by the square root of the pixel ratio: 4096 x 4096 is four
                // times the limit of 4194304, so f is 0.5 and the result 2048 x 2048. A side that
                // would come to 0 stays 1.
                const double f = std::sqrt(MaxMetafileImagePixels / pixels);
                size = QSize(std::max(1, int(size.width() * f)), std::max(1, int(size.height() * f)));
            }
            m_metafileImage = metafile::render(m_stored.fileBytes, size);
        }
        return m_metafileImage;
    }
    QImage shown = m_image;
    if (m_movie) {
        const QImage frame = m_movie->currentImage();
        if (!frame.isNull())
            shown = frame;
    }
    if (m_transparent && isBitmap(m_stored))
        return withAutoTransparency(shown);
    return shown;
}

QPixmap TPictureValue::pixmap() const
{
    return QPixmap::fromImage(image());
}

void TPictureValue::draw(QPainter &painter, const QRectF &target) const
{
    if (isMetafile()) {
        metafile::play(m_stored.fileBytes, painter, target);
        return;
    }
    const QImage shown = image();
    if (!shown.isNull())
        painter.drawImage(target, shown);
}

QImage TPictureValue::imageFor(QSize size) const
{
    // An empty size, or one beyond the pixel limit, falls back to image(), so even a metafile can
    // come back in another size than the one asked for.
    if (isMetafile() && !size.isEmpty() && double(size.width()) * size.height() <= MaxMetafileImagePixels)
        return metafile::render(m_stored.fileBytes, size);
    return image();
}

int TPictureValue::currentFrame() const
{
    // QMovie numbers its frame -1 while it has none; callers get 0 then.
    if (m_movie)
        return qMax(0, m_movie->currentFrameNumber());
    return 0;
}

bool TPictureValue::isAnimating() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void TPictureValue::startAnimation()
{
    if (!m_movie || m_frameCount < 2 || m_movie->state() == QMovie::Running)
        return;
    m_movie->start();
}

void TPictureValue::stopAnimation()
{
    if (m_movie)
        m_movie->stop();
}

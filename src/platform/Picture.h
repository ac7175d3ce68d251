#pragma once
// The picture value of the page objects: a stored picture kept byte for byte,
// decoded for drawing, with a GIF's animation.
#include "storage/PictureData.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>

struct DecodedPicture;
class QBuffer;
class QMovie;
class QPainter;
class QPixmap;
class QRectF;

// Where a picture of `picture` size is drawn in an area of `area` size:
// stretched over the whole area, else at its own size, centred in the area
// or at its top left.
inline QRect placedPictureRect(QSize area, QSize picture, bool stretch, bool center)
{
    QRect r(QPoint(0, 0), stretch ? area : picture);
    if (center)
        r.translate((area.width() - r.width()) / 2, (area.height() - r.height()) / 2);
    return r;
}

// The image with every pixel of its bottom-left pixel's colour made fully
// transparent: how a bitmap is drawn when its picture is transparent.
QImage withAutoTransparency(const QImage &image);

// While one lives, the reasons of every picture value on this thread that
// is given data that does not decode (or a Data blob of broken structure)
// are collected: a reader tells which object's picture cannot be shown.
class PictureDecodeWatch {
public:
    PictureDecodeWatch();
    ~PictureDecodeWatch();
    PictureDecodeWatch(const PictureDecodeWatch &) = delete;
    PictureDecodeWatch &operator=(const PictureDecodeWatch &) = delete;
    const QStringList &failures() const { return m_failures; }
    // Called by the picture values.
    static void note(const QString &reason);

private:
    PictureDecodeWatch *m_outer;
    QStringList m_failures;
};

// Owned by the object that shows it; copied with assign(), never shared.
class TPictureValue : public QObject {
    Q_OBJECT
public:
    explicit TPictureValue(QObject *parent = nullptr);
    ~TPictureValue() override;
    TPictureValue(const TPictureValue &) = delete;
    TPictureValue &operator=(const TPictureValue &) = delete;

    // The stored form, exactly as it was set or read.
    const StoredPicture &stored() const { return m_stored; }
    QString graphicClass() const { return m_stored.graphicClass; }
    bool isEmpty() const { return m_stored.isEmpty(); }

    // Takes the picture and decodes it. The bytes are kept even when they do
    // not decode, so that saving writes them back unchanged; the result is
    // then false, the image null and decodeError() says why.
    bool setStored(const StoredPicture &picture, QString *error = nullptr);
    // Reads a `Data` blob; a blob of broken structure leaves the value as it
    // was and gives false, as does a picture that does not decode (whose
    // bytes are kept, as with setStored).
    bool fromData(const QByteArray &data, QString *error = nullptr);
    QByteArray toData() const { return m_stored.toData(); }
    void assign(const TPictureValue &other);
    void clear();

    // Loads a picture file; the class comes from its extension and bytes.
    // A file that does not decode, or is larger than a page may carry
    // (MaxPictureFileBytes), leaves the value as it was.
    bool loadFromFile(const QString &path, QString *error = nullptr);
    // What the author is told about a picture file of `size` bytes that is
    // too large to be put into a page.
    static QString pictureTooLargeMessage(const QString &path, qint64 size);
    // Writes the picture's own file bytes.
    bool saveToFile(const QString &path, QString *error = nullptr) const;

    // False when the stored bytes did not decode.
    bool isDecoded() const { return m_decodeError.isEmpty(); }
    QString decodeError() const { return m_decodeError; }

    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    QSize size() const { return m_size; }

    // A transparent bitmap is drawn without its bottom-left colour.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);

    // What is drawn now: the still picture, the GIF's current frame or the
    // metafile drawn at its own size (smaller when that is beyond the size
    // of any picture); null for no picture and a broken one.
    QImage image() const;
    QPixmap pixmap() const;

    bool isMetafile() const;
    // Draws the picture into `target`: a metafile from its records at that
    // size, any other picture as image() stretched over it.
    void draw(QPainter &painter, const QRectF &target) const;
    // The picture at `size`: a metafile drawn at that size, any other as
    // image() (its own size; callers place it).
    QImage imageFor(QSize size) const;

    bool isGif() const { return m_movie != nullptr; }
    // 1 for a still picture, a GIF's number of frames, 0 for none.
    int frameCount() const { return m_frameCount; }
    int currentFrame() const;
    bool isAnimating() const;
    // Runs a GIF's animation (from its first frame when it was stopped); no
    // effect on other pictures.
    void startAnimation();
    void stopAnimation();

signals:
    void frameChanged(int frame);
    void changed();

private:
    void take(const StoredPicture &picture, const DecodedPicture &decoded, bool ok, const QString &why);
    void dropMovie();

    StoredPicture m_stored;
    QImage m_image;
    QSize m_size;
    int m_frameCount = 0;
    bool m_transparent = false;
    QString m_decodeError;
    QBuffer *m_buffer = nullptr;
    QMovie *m_movie = nullptr;
    // A metafile drawn at its own size, made on first use.
    mutable QImage m_metafileImage;
};

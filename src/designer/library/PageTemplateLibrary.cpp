/*
 * Stores page templates as pairs of files, a compressed text in the group folder and a bitmap of
 * the same name in its ICONS folder, and makes the pictures for those bitmaps. The path functions
 * build on one another from the designer folder down, and the file operations take their paths
 * from them. The picture functions form a chain: shapedPageImage yields what makePageThumbnail
 * takes, and framedPageThumbnail works on that result. No state is kept between calls, so callers
 * pass the folder and the known entries each time.
 */
#include "designer/library/PageTemplateLibrary.h"

#include "designer/library/ObjectLibrary.h"
#include "storage/PageKinds.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"
#include "platform/Numbers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

const QStringList &pageGroupNames()
{
    // The position of a name is its page kind, so this order must match the array in
    // pageKindOfTabName.
    static const QStringList names{QStringLiteral("Main Page"),     QStringLiteral("Splash Screen"),
                                   QStringLiteral("Screen Background"), QStringLiteral("Agreement Page"),
                                   QStringLiteral("Security Page"), QStringLiteral("Exit Page"),
                                   QStringLiteral("Info Page")};
    return names;
}

// Kinds outside 0 to 6 fall back to the first group, which keeps the result a valid index: 3 stays
// 3, while 7 and -1 give 0.
int pageGroupIndexOfKind(int kind) { return kind >= 0 && kind < kPageGroupCount ? kind : 0; }

int pageKindOfTabName(const QString &tabName)
{
    const QLatin1String kinds[] = {pagetab::MainPage,     pagetab::SplashPage, pagetab::ScreenPage,
                                   pagetab::AgreementPage, pagetab::SecurityPage, pagetab::ExitPage,
                                   pagetab::InfoPage};
    for (int i = 0; i < kPageGroupCount; ++i)
        if (tabName == kinds[i])
            return i;
    // Kind 7 lies one past the last group name, so it has to go through pageGroupIndexOfKind
    // before it is used as an index.
    return isSubPageTab(tabName) ? 7 : 0;
}

QString pageLibraryFolder(const QString &designerFolder)
{
    return QDir(designerFolder).filePath(QStringLiteral("Option/Pages"));
}

QString pageGroupFolder(const QString &designerFolder, const QString &group)
{
    if (!isPlainName(group))
        return QString();
    return QDir(pageLibraryFolder(designerFolder)).filePath(group);
}

// Joins without checking the name; writePageTemplateFiles and deletePageTemplate test it
// themselves before they touch a file.
QString pageTemplatePath(const QString &groupFolder, const QString &name) { return QDir(groupFolder).filePath(name); }

QString pageThumbnailPath(const QString &groupFolder, const QString &name)
{
    return QDir(QDir(groupFolder).filePath(QStringLiteral("ICONS"))).filePath(name);
}

QList<mt_PageBack> listPageTemplates(const QString &designerFolder, const QString &group)
{
    QList<mt_PageBack> entries;
    const QString folder = pageGroupFolder(designerFolder, group);
    if (folder.isEmpty())
        return entries;
    for (const QString &name : ListFolderFiles(folder))
        entries << mt_PageBack{group, name, pageTemplatePath(folder, name)};
    return entries;
}

QString newPageTemplateName(const QString &group, const QList<mt_PageBack> &entries, const QString &groupFolder)
{
    // The lowest free number wins, so gaps are refilled: with 001 and 003 taken the result is 002.
    // Padding to three digits turns 7 into 007.
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        bool used = false;
        for (const mt_PageBack &e : entries)
            if (e.GroupName == group && e.ItemName == candidate)
                used = true;
        // A file of that name that the list does not show is never
        // overwritten either.
        if (!used && !groupFolder.isEmpty()
            && (QFileInfo::exists(pageTemplatePath(groupFolder, candidate))
                || QFileInfo::exists(pageThumbnailPath(groupFolder, candidate))))
            used = true;
        if (!used)
            return candidate;
    }
    return QString();
}

QRect pageThumbnailPlacement(const QSize &size)
{
    int w = size.width();
    int h = size.height();
    // The checks for positive sides keep the ratio from dividing by zero.
    if ((w > 128 || h > 128) && w > 0 && h > 0) {
        const double ratio = double(w) / double(h);
        // The side that overshoots more sets the scale. 400 x 200 gives 3.125 against 1.5625, so
        // it becomes 128 wide and 128 / 2 = 64 high; 100 x 200 takes the other branch and becomes
        // 64 x 128.
        if (double(w) / 128.0 > double(h) / 128.0) {
            h = roundHalfEven(128.0 / ratio);
            w = 128;
        } else {
            w = roundHalfEven(128.0 * ratio);
            h = 128;
        }
    }
    // 128 x 64 lands at (0, 32) and 40 x 30 at (44, 49). An odd remainder goes to the even
    // neighbour: a width of 103 leaves 12.5 and starts at 12, a width of 101 leaves 13.5 and
    // starts at 14.
    return QRect(roundHalfEven((128.0 - w) / 2.0), roundHalfEven((128.0 - h) / 2.0), w, h);
}

QImage shapedPageImage(const QImage &pageImage, const QImage &shape, bool transparent, QRgb transparentValue)
{
    // The 32-bit format lets rows be handled as QRgb arrays. The copy may still share its pixels
    // with the caller's image, but scanLine detaches it before the first write.
    QImage out = pageImage.convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    if (!shape.isNull()) {
        const QImage mask = shape.convertToFormat(QImage::Format_RGB32);
        // The top-left pixel of the shape picture defines the colour that counts as outside. The
        // top byte is masked off because it is no part of the colour.
        const QRgb key = mask.pixel(0, 0) & 0xFFFFFF;
        // Working on the overlap alone keeps both row pointers in bounds when the sizes differ.
        const int w = std::min(out.width(), mask.width());
        const int h = std::min(out.height(), mask.height());
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if ((m[x] & 0xFFFFFF) == key)
                    line[x] = white;
        }
    }
    if (transparent) {
        const QRgb value = transparentValue & 0xFFFFFF;
        for (int y = 0; y < out.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                if ((line[x] & 0xFFFFFF) == value)
                    line[x] = white;
        }
    }
    return out;
}

QImage makePageThumbnail(const QImage &shapedPage)
{
    QImage thumb(128, 128, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so without the fill the margins around a smaller picture
    // would be garbage.
    thumb.fill(Qt::white);
    if (shapedPage.isNull())
        return thumb;
    const QRect place = pageThumbnailPlacement(shapedPage.size());
    QPainter p(&thumb);
    if (place.size() == shapedPage.size())
        p.drawImage(place.topLeft(), shapedPage);
    else
        p.drawImage(place, shapedPage.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return thumb;
}

QImage framedPageThumbnail(const QImage &thumbnail, QRgb frame)
{
    QImage out = thumbnail.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.setPen(QColor::fromRgb(frame));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the given size, so 127 x 127 covers pixels 0 to
    // 127 of a 128 x 128 picture.
    p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    return out;
}

namespace {
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

bool saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return true;
}
} // namespace

bool writePageTemplateFiles(const QString &groupFolder, const QString &name, const QByteArray &text,
                            const QImage &thumbnail, QString *error)
{
    if (!isPlainName(name))
        return fail(error, QStringLiteral("\"%1\" cannot name a template file").arg(name));
    const QString icons = QDir(groupFolder).filePath(QStringLiteral("ICONS"));
    if (!QDir().mkpath(icons))
        return fail(error, QStringLiteral("The folder %1 cannot be created").arg(QDir::toNativeSeparators(icons)));
    // Encoding in memory first means that a failure here touches no thumbnail file. The format is
    // named because a buffer has no suffix to tell it from.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail.save(&buffer, "BMP"))
        return fail(error, QStringLiteral("The thumbnail of %1 cannot be made").arg(name));
    if (!saveWhole(pageThumbnailPath(groupFolder, name), bmp, error))
        return false;
    return saveWhole(pageTemplatePath(groupFolder, name), deflateStream(text), error);
}

bool renamePageTemplate(const QString &groupFolder, const QString &oldName, const QString &newName, QString *error,
                        const FileRenamer &rename)
{
    const FileRenamer move = rename ? rename : [](const QString &from, const QString &to) {
        return QFile::rename(from, to);
    };
    if (!isPlainName(newName))
        return fail(error, QStringLiteral("\"%1\" cannot name a template file.").arg(newName));
    const QString oldTemplate = pageTemplatePath(groupFolder, oldName);
    const QString newTemplate = pageTemplatePath(groupFolder, newName);
    const QString oldThumb = pageThumbnailPath(groupFolder, oldName);
    const QString newThumb = pageThumbnailPath(groupFolder, newName);
    // Both targets are checked before anything moves, since a leftover thumbnail alone would block
    // the second half of the rename.
    if (QFileInfo::exists(newTemplate) || QFileInfo::exists(newThumb))
        return fail(error, QStringLiteral("A file named \"%1\" exists already.").arg(newName));
    // A missing file of the pair is skipped and is no failure, and the rollback below needs to
    // know whether the template really moved.
    const bool hasTemplate = QFileInfo::exists(oldTemplate);
    if (hasTemplate && !move(oldTemplate, newTemplate))
        return fail(error, QStringLiteral("The template \"%1\" cannot be renamed to \"%2\".").arg(oldName, newName));
    if (QFileInfo::exists(oldThumb) && !move(oldThumb, newThumb)) {
        if (hasTemplate)
            move(newTemplate, oldTemplate);
        return fail(error, QStringLiteral("The thumbnail of \"%1\" cannot be renamed to \"%2\".").arg(oldName, newName));
    }
    return true;
}

void deletePageTemplate(const QString &groupFolder, const QString &name)
{
    if (!isPlainName(name))
        return;
    QFile::remove(pageTemplatePath(groupFolder, name));
    QFile::remove(pageThumbnailPath(groupFolder, name));
}

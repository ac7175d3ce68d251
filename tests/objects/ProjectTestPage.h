/*
 * Gives the project tests pages without the real designer: a widget that keeps the page values in
 * plain fields, a project that pairs records with such widgets, and helpers that make pictures and
 * look into saved folders. A test fills pages through TestProject, lets the writer read them
 * through the PageSurface methods, and compares the files by folderFiles and inflated. When
 * reading, the loader fills a new TestPage through the setters of the same interface.
 */
#pragma once
// A page window of the tests' own for the project writer and readers: plain
// values, and the four page pictures as TImage children when asked for.
#include "objects/ImageBase.h"
#include "objects/PageSurface.h"
#include "platform/Picture.h"
#include "storage/ProjectFile.h"
#include "storage/TextBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class TestPage : public QWidget, public PageSurface {
public:
    explicit TestPage(bool withPictures = false)
    {
        if (!withPictures)
            return;
        // Each picture is a child of the page, so Qt deletes it with the page and the map holds
        // plain pointers. A page made without pictures has an empty map, and specialPicture then
        // returns null.
        for (SpecialPicture which : {SpecialPicture::ShapeImageBmp, SpecialPicture::ShapeImage,
                                     SpecialPicture::BackImage, SpecialPicture::PageIconImage}) {
            auto *image = new TImage(this);
            image->setObjectName(specialPictureName(which));
            pictures[which] = image;
        }
    }

    QWidget *pageWidget() const override { return const_cast<TestPage *>(this); }
    QString pageCaption() const override { return caption; }
    void setPageCaption(const QString &c) override { caption = c; }
    int pageWidth() const override { return keyWidth; }
    int pageHeight() const override { return keyHeight; }
    void setPageWidth(int w) override { keyWidth = w; }
    void setPageHeight(int h) override { keyHeight = h; }
    TColor pageColor() const override { return color; }
    void setPageColor(TColor c) override { color = c; }
    bool pageTransparentColor() const override { return transparent; }
    void setPageTransparentColor(bool on) override { transparent = on; }
    TColor pageTransparentColorValue() const override { return transparentValue; }
    void setPageTransparentColorValue(TColor c) override { transparentValue = c; }
    TImage *specialPicture(SpecialPicture which) const override
    {
        const auto it = pictures.find(which);
        return it == pictures.end() ? nullptr : it->second;
    }
    void takeSpecialPicture(SpecialPicture which, const TImage &stored) override
    {
        // Notes which picture the reader handed over and in what order, then leaves the work to
        // the base class.
        taken.push_back(which);
        PageSurface::takeSpecialPicture(which, stored);
    }

    QString caption;
    int keyWidth = 0;
    int keyHeight = 0;
    TColor color = Colors::clBtnFace;
    bool transparent = false;
    TColor transparentValue = 0;
    std::map<SpecialPicture, TImage *> pictures;
    std::vector<SpecialPicture> taken;
};

// A page record with its test window, as the designer keeps them.
struct TestProject {
    std::vector<std::unique_ptr<A_CForm>> pages;
    std::vector<std::unique_ptr<TestPage>> windows;

    TestPage &addPage(const QString &pageName, const QString &tabName, bool withPictures = false)
    {
        // The window is made first because the record points to it. TestProject owns both, so a
        // test can drop the window and keep the record.
        windows.push_back(std::make_unique<TestPage>(withPictures));
        auto record = std::make_unique<A_CForm>();
        record->PageName = pageName;
        record->TabName = tabName;
        record->PageForm = windows.back().get();
        pages.push_back(std::move(record));
        return *windows.back();
    }
};

inline QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray inflated(const QByteArray &stream)
{
    QByteArray out;
    // The marker text makes a broken stream show up by name in a failed comparison.
    return inflateStream(stream, &out) ? out : QByteArray("<not a zlib stream>");
}

// Every file of a folder with its bytes.
inline std::map<QString, QByteArray> folderFiles(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files are listed too, so a leftover with a dot name would change the result.
    // Subfolders are not.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files[name] = readFileBytes(dir.filePath(name));
    return files;
}

// A small PNG picture of one colour.
inline StoredPicture pngPicture(int w, int h, QRgb rgb)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(rgb);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return StoredPicture{QStringLiteral("TPNGObject"), bytes};
}

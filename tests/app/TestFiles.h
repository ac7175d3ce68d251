#pragma once
// The files a process test lays out for the program to read: a CD root's
// pages, pictures and clips, a settings file.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

// `bytes` as the file `path`, its folder made first; the test fails where
// the file cannot be written.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A picture of `size` all of `colour`, as the PNG file `path`.
inline void writePicture(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

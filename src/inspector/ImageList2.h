#pragma once
// The designer's shared list of small icons: 35 images of 16 x 16 pixels,
// used by the object selector, the inspector's cells and the page tabs.
// Every image is drawn here in code, so the list needs no picture files.
#include <QPixmap>
#include <QVector>

// The list, drawn on first use (a QGuiApplication must exist) and kept for
// the life of the program. Index i is the same image everywhere.
const QVector<QPixmap> &ImageList2();

// How many images the list holds and the size of each.
inline constexpr int kImageList2Count = 35;
inline constexpr int kImageList2Size = 16;

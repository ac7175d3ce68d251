#pragma once
// The pictures, sounds and clips of the shipped material, drawn in code:
// every one is made from a fixed seed, so two builds give the same bytes.
// A picture is asked for by name ("bg-ocean", "btn-blue-over", ...); the
// file form follows the name (backgrounds and slides as JPEG, faces and
// icons as PNG with alpha).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace material {

// The names of every picture the generator draws.
QStringList pictureNames();
// The picture `name`, or a null image for a name it does not know.
QImage drawPicture(const QString &name);
// The file bytes of the picture as it is stored: JPEG for photographs and
// backgrounds ("bg-", "slide-", "photo-"), PNG for everything else.
// Empty for an unknown name.
QByteArray pictureFile(const QString &name, QString *graphicClass = nullptr);

// A short tune: 8-bit mono WAVE at 11025 Hz.
QByteArray tuneWave();
// A small animated clip: an uncompressed 8-bit AVI of a turning disc.
QByteArray discClip();
// A one-frame Flash movie: a coloured stage and nothing else.
QByteArray flashMovie();

// The file bytes of a generated file by its name in the layout
// ("tune.wav", "spin.avi", "intro.swf", or a picture name with the
// extension of its form); empty when the name is none of them.
QByteArray generatedFile(const QString &generator);

} // namespace material

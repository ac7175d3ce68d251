#pragma once
// JPEG decoding through libjpeg, with errors returned instead of ending the
// program.
class QByteArray;
class QImage;
class QString;

// Largest picture the decoders accept, in pixels (as 32-bit pixels, 128 MB).
inline constexpr long long MaxPicturePixels = 1LL << 25;

// Decodes a whole JPEG file. Grey pictures give a Grayscale8 image, colour
// ones RGB888 (CMYK ones RGB32). Fails, with `out` null, on broken data, a
// file that ends before its last scan line, or a picture larger than
// MaxPicturePixels.
bool decodeJpeg(const QByteArray &bytes, QImage &out, QString *error);

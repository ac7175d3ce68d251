#include "platform/JpegDecoder.h"

#include "platform/LazyLibrary.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's entry points, opened when the first JPEG picture is decoded.
struct JpegApi {
    decltype(&::jpeg_std_error) std_error;
    decltype(&::jpeg_CreateDecompress) create_decompress;
    decltype(&::jpeg_destroy_decompress) destroy_decompress;
    decltype(&::jpeg_resync_to_restart) resync_to_restart;
    decltype(&::jpeg_read_header) read_header;
    decltype(&::jpeg_start_decompress) start_decompress;
    decltype(&::jpeg_has_multiple_scans) has_multiple_scans;
    decltype(&::jpeg_read_scanlines) read_scanlines;
    decltype(&::jpeg_abort_decompress) abort_decompress;
};

const JpegApi *jpegApi()
{
    static const JpegApi *const api = []() -> const JpegApi * {
        static JpegApi a{};
        const char *lib = MENULOOM_JPEG_SONAME;
        const bool all = lazyBind(a.std_error, lib, "jpeg_std_error") &&
                         lazyBind(a.create_decompress, lib, "jpeg_CreateDecompress") &&
                         lazyBind(a.destroy_decompress, lib, "jpeg_destroy_decompress") &&
                         lazyBind(a.resync_to_restart, lib, "jpeg_resync_to_restart") &&
                         lazyBind(a.read_header, lib, "jpeg_read_header") &&
                         lazyBind(a.start_decompress, lib, "jpeg_start_decompress") &&
                         lazyBind(a.has_multiple_scans, lib, "jpeg_has_multiple_scans") &&
                         lazyBind(a.read_scanlines, lib, "jpeg_read_scanlines") &&
                         lazyBind(a.abort_decompress, lib, "jpeg_abort_decompress");
        return all ? &a : nullptr;
    }();
    return api;
}

// libjpeg's default error handler ends the process; this one jumps back to
// the decoder with the message instead, and keeps warnings quiet.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void outputMessage(j_common_ptr) {}

// A source over the bytes in memory that notes when the decoder asks for
// more than there is; it then feeds an end-of-image marker, as libjpeg
// expects.
struct MemorySource {
    jpeg_source_mgr pub;
    const JOCTET *data;
    size_t size;
    bool ranOut;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr) {}

// The entropy decoder warns that it hit a marker when it needs bits that the
// data does not hold. After the source ran out, that marker is the one fed
// in place of the missing rest: the file was cut short and the remaining
// picture would be filler. Running out while only reading ahead, as with a
// file that lacks its end marker, is no loss.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0 || cinfo->err->msg_code != JWRN_HIT_MARKER)
        return;
    auto *src = reinterpret_cast<MemorySource *>(reinterpret_cast<j_decompress_ptr>(cinfo)->src);
    if (src && src->ranOut)
        reinterpret_cast<ErrorManager *>(cinfo->err)->truncated = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<MemorySource *>(cinfo->src);
    src->ranOut = true;
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    auto *src = reinterpret_cast<MemorySource *>(cinfo->src);
    while (count > 0) {
        if (src->pub.bytes_in_buffer == 0)
            fillInputBuffer(cinfo);
        const size_t step = std::min<size_t>(size_t(count), src->pub.bytes_in_buffer);
        src->pub.next_input_byte += step;
        src->pub.bytes_in_buffer -= step;
        count -= long(step);
    }
}

void termSource(j_decompress_ptr) {}

// Everything with a destructor lives here, on the heap, so that the jump
// out of libjpeg skips no destructor and leaves no local in doubt.
struct Job {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    MemorySource src;
    QImage image;
    std::vector<JSAMPLE> row;
    QString failure;
};

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Converts one CMYK row; files with an Adobe marker hold the inks inverted,
// as the common writers store them.
void cmykToRgb(const JSAMPLE *in, QRgb *out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// Runs the decoder; returns false with job->failure set. Only plain pointers
// are live across the jump.
bool runDecoder(const JpegApi *api, Job *job, const QByteArray *bytes)
{
    jpeg_decompress_struct *cinfo = &job->cinfo;
    cinfo->err = api->std_error(&job->err.pub);
    job->err.pub.error_exit = errorExit;
    job->err.pub.output_message = outputMessage;
    job->err.pub.emit_message = emitMessage;
    job->err.message[0] = '\0';
    job->err.truncated = false;

    if (setjmp(job->err.jump)) {
        job->failure = QString::fromLatin1(job->err.message);
        api->destroy_decompress(cinfo);
        job->image = QImage();
        return false;
    }

    api->create_decompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    job->src.pub.init_source = initSource;
    job->src.pub.fill_input_buffer = fillInputBuffer;
    job->src.pub.skip_input_data = skipInputData;
    job->src.pub.resync_to_restart = api->resync_to_restart;
    job->src.pub.term_source = termSource;
    job->src.data = reinterpret_cast<const JOCTET *>(bytes->constData());
    job->src.size = size_t(bytes->size());
    job->src.ranOut = false;
    job->src.pub.next_input_byte = job->src.data;
    job->src.pub.bytes_in_buffer = job->src.size;
    cinfo->src = &job->src.pub;

    api->read_header(cinfo, TRUE);
    if (job->src.ranOut) {
        job->failure = QStringLiteral("The JPEG file ends inside its header.");
        api->destroy_decompress(cinfo);
        return false;
    }
    if (cinfo->image_width == 0 || cinfo->image_height == 0
        || (long long)cinfo->image_width * cinfo->image_height > MaxPicturePixels) {
        job->failure = QStringLiteral("The JPEG picture's size of %1 x %2 pixels is out of range.")
                           .arg(cinfo->image_width)
                           .arg(cinfo->image_height);
        api->destroy_decompress(cinfo);
        return false;
    }
    QImage::Format format = QImage::Format_RGB888;
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo->out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo->out_color_space = JCS_CMYK;
        format = QImage::Format_RGB32;
        break;
    default:
        cinfo->out_color_space = JCS_RGB;
        break;
    }

    api->start_decompress(cinfo);
    // A picture of several scans is read whole before its first line comes
    // out. When the data ran out on the way, later scans are missing (a file
    // cut between scans cannot be told from one that only lacks its end
    // marker, so both are refused).
    if (api->has_multiple_scans(cinfo) && job->src.ranOut)
        job->err.truncated = true;
    const int width = int(cinfo->output_width), height = int(cinfo->output_height);
    job->image = QImage(width, height, format);
    if (job->image.isNull()) {
        job->failure = QStringLiteral("Out of memory for the JPEG picture.");
        api->destroy_decompress(cinfo);
        return false;
    }
    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    if (cmyk)
        job->row.resize(size_t(width) * 4);
    while (!job->err.truncated && cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        JSAMPROW target = cmyk ? job->row.data() : job->image.scanLine(y);
        if (api->read_scanlines(cinfo, &target, 1) != 1)
            break;
        if (cmyk)
            cmykToRgb(job->row.data(), reinterpret_cast<QRgb *>(job->image.scanLine(y)), width,
                      cinfo->saw_Adobe_marker);
    }
    if (job->err.truncated || cinfo->output_scanline < cinfo->output_height) {
        job->failure = QStringLiteral("The JPEG file ends before the end of the picture.");
        api->destroy_decompress(cinfo);
        job->image = QImage();
        return false;
    }
    // Finishing would only look for the end marker, which a whole picture
    // may lack.
    api->abort_decompress(cinfo);
    api->destroy_decompress(cinfo);
    return true;
}

} // namespace

bool decodeJpeg(const QByteArray &bytes, QImage &out, QString *error)
{
    out = QImage();
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("The JPEG file is empty."));
    const JpegApi *api = jpegApi();
    if (!api)
        return fail(error, QStringLiteral("JPEG pictures cannot be read: libjpeg is missing."));
    auto job = std::make_unique<Job>();
    if (!runDecoder(api, job.get(), &bytes))
        return fail(error, job->failure.isEmpty() ? QStringLiteral("The JPEG file is broken.") : job->failure);
    out = std::move(job->image);
    return true;
}

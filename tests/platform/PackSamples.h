#pragma once
// Packs made as the build makes them, for the tests of the runtime's
// cache: ustar entries, a zstd frame, and a build of packs named by their
// digests whose core pack begins with the digests of the others.
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPair>

#include <zstd.h>

#include <cstring>

namespace packsample {

// One ustar entry: its header and its data padded to 512 bytes.
inline QByteArray entry(const QByteArray &name, const QByteArray &data, char type = '0', const QByteArray &link = {},
                        int mode = 0644)
{
    QByteArray h(512, '\0');
    auto put = [&h](int at, const QByteArray &v) { std::memcpy(h.data() + at, v.constData(), size_t(v.size())); };
    QByteArray base = name, prefix;
    if (name.size() > 100) {
        const int cut = int(name.lastIndexOf('/', 155));
        prefix = name.left(cut);
        base = name.mid(cut + 1);
    }
    put(0, base);
    put(100, QByteArray::number(mode, 8).rightJustified(7, '0'));
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(data.size(), 8).rightJustified(11, '0'));
    put(136, "00000000000");
    h[156] = type;
    put(157, link);
    put(257, QByteArray("ustar\0" "00", 8));
    put(345, prefix);
    std::memset(h.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : h)
        sum += uchar(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    QByteArray padded = data;
    padded.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
    return h + padded;
}

inline QByteArray endOfArchive()
{
    return QByteArray(1024, '\0');
}

inline QByteArray compress(const QByteArray &tar)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(tar.size()))), '\0');
    ZSTD_CCtx *c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    const size_t n = ZSTD_compress2(c, out.data(), size_t(out.size()), tar.constData(), size_t(tar.size()));
    ZSTD_freeCCtx(c);
    out.resize(qsizetype(n));
    return out;
}

inline QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A pack of the archive `files` (entries without the archive's end).
inline QByteArray pack(const QByteArray &files)
{
    return compress(files + endOfArchive());
}

// The packs of one build: a core pack whose archive begins with the
// digests of the media pack (and of the web pack, when there is one), the
// build named after the three digests, and the list a disc of them gets.
struct Build {
    QByteArray core, media, web; // the packs' bytes
    QByteArray build;            // 16 hex digits

    // `coreFiles` are the core's entries after its build file; `media` and
    // `web` the packs' bytes.
    Build(const QByteArray &coreFiles, const QByteArray &mediaPack, const QByteArray &webPack = {})
        : media(mediaPack), web(webPack)
    {
        QByteArray digests = "sha256 media " + sha256(media) + '\n';
        if (!web.isEmpty())
            digests += "sha256 web " + sha256(web) + '\n';
        core = pack(entry("build-packs.sha256", "menuloom-build 1\n" + digests) + coreFiles);
        build = sha256("sha256 core " + sha256(core) + '\n' + digests).left(16);
    }
    QByteArray bytesOf(const QByteArray &part) const
    {
        return part == "core" ? core : part == "media" ? media : web;
    }
    QByteArray name(const QByteArray &part) const { return part + '-' + sha256(bytesOf(part)).left(16) + ".pack"; }
    // The list of a disc that carries `parts`, with their digests or
    // without, as older builds wrote it.
    QByteArray list(const QList<QByteArray> &parts, bool digests = true) const
    {
        QByteArray text = "menuloom-packs 1\nbuild " + build + '\n';
        for (const QByteArray &part : parts)
            text += part + ' ' + name(part) + '\n';
        if (digests)
            for (const QByteArray &part : parts)
                text += "sha256 " + part + ' ' + sha256(bytesOf(part)) + '\n';
        return text;
    }
};

} // namespace packsample

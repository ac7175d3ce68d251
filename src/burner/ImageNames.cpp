/*
 * Turns native file names into the names a disc image carries. jolietNameOf decodes UTF-8 bytes
 * into a long name and replaces the characters it does not accept; makeShortName derives an unused
 * 8.3 name from a long one, with isValidShortName deciding whether the upper-cased name can be
 * kept. listingSortKey gives a case-blind key for ordering. Nothing is stored between calls: the
 * caller owns the set of used names and the hints.
 */
#include "burner/ImageNames.h"

namespace {

bool isDChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// One character of a generated short name: letters upper-cased, blanks and
// dots dropped, everything else that is not a d-character becomes "_".
void appendLegal(QString &out, QChar c)
{
    ushort u = c.unicode();
    if (u >= 'a' && u <= 'z')
        u = ushort(u - 'a' + 'A');
    if (u == ' ' || u == '.')
        return;
    out += isDChar(QChar(u)) ? QChar(u) : QChar('_');
}

bool allDChars(const QString &s)
{
    // An empty string passes, which is what lets a short file name end in its dot.
    for (QChar c : s)
        if (!isDChar(c))
            return false;
    return true;
}

} // namespace

QString jolietNameOf(const std::string &native, bool &renamed)
{
    renamed = false;
    QString out;
    out.reserve(int(native.size()));
    const auto *p = reinterpret_cast<const unsigned char *>(native.data());
    const size_t n = native.size();
    size_t i = 0;
    auto bad = [&] { out += QChar('_'); renamed = true; };
    while (i < n) {
        const unsigned char b = p[i];
        uint32_t cp = 0;
        int len = 0;
        if (b < 0x80) { cp = b; len = 1; }
        else if (b >= 0xC2 && b <= 0xDF) { cp = b & 0x1F; len = 2; }
        else if (b >= 0xE0 && b <= 0xEF) { cp = b & 0x0F; len = 3; }
        else if (b >= 0xF0 && b <= 0xF4) { cp = b & 0x07; len = 4; }
        else { bad(); ++i; continue; }
        if (i + size_t(len) > n) { bad(); ++i; continue; }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
                   || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        // Only one byte is passed over, so each bad byte gives its own "_": E2 82 41 becomes
        // "__A".
        if (!ok) { bad(); ++i; continue; }
        i += size_t(len);
        // The whole character was consumed above, so it becomes a single "_"; one past U+FFFF
        // would need two UTF-16 units.
        if (cp >= 0x10000 || cp < 0x20 || cp == 0x7F || cp == '\\' || cp == '*' || cp == ':'
            || cp == ';' || cp == '?') {
            bad();
            continue;
        }
        out += QChar(char16_t(cp));
    }
    return out;
}

bool isValidShortName(const QString &name, bool isDir)
{
    if (isDir)
        return !name.isEmpty() && name.size() <= 8 && allDChars(name);
    const qsizetype dot = name.indexOf('.');
    if (dot < 0 || name.indexOf('.', dot + 1) >= 0)
        return false;
    const QString base = name.left(dot), ext = name.mid(dot + 1);
    return !base.isEmpty() && base.size() <= 8 && ext.size() <= 3 && allDChars(base)
           && allDChars(ext);
}

QString makeShortName(const QString &longName, bool isDir, const QSet<QString> &used,
                      QHash<QString, int> *hints)
{
    QString upper = longName.toUpper();
    // The validity check wants exactly one dot in a file name, so "readme" is tried as "README.".
    if (!isDir && !upper.contains('.'))
        upper += '.';
    if (isValidShortName(upper, isDir) && !used.contains(upper))
        return upper;
    QString base, ext;
    const qsizetype dot = isDir ? -1 : longName.lastIndexOf('.');
    const QString baseSrc = dot < 0 ? longName : longName.left(dot);
    for (QChar c : baseSrc)
        appendLegal(base, c);
    if (dot >= 0) {
        for (QChar c : longName.mid(dot + 1))
            appendLegal(ext, c);
        ext.truncate(3);
    }
    // A file name like ".profile" has nothing before its dot and becomes "_~1.PRO".
    if (base.isEmpty())
        base = QStringLiteral("_");
    const QString stem = base.left(6) + '.' + ext;
    // The hint is the last number given for this stem, so a large folder does not retry from 1;
    // the used set still decides.
    for (int n = hints ? hints->value(stem, 0) + 1 : 1;; ++n) {
        const QString tail = QStringLiteral("~%1").arg(n);
        // The base shrinks as the number grows, to stay within 8 characters: README~9 is followed
        // by READM~10.
        QString name = base.left(qMin<qsizetype>(6, 8 - tail.size())) + tail;
        if (!isDir)
            name += '.' + ext;
        if (!used.contains(name)) {
            if (hints)
                hints->insert(stem, n);
            return name;
        }
    }
}

QString listingSortKey(const QString &name)
{
    return name.toUpper();
}

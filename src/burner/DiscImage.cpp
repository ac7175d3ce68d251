#include "burner/DiscImage.h"
#include "burner/ImageNames.h"
#include "storage/HexDigits.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits.h>
#include <stdlib.h>

namespace {

constexpr int64_t FourGiB = int64_t(1) << 32;

bool matchesMask(const QString &name, const QString &mask)
{
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return true;
    // A plain wildcard match without regard to case: "*" any run, "?" one.
    const QString n = name.toUpper(), m = mask.toUpper();
    qsizetype ni = 0, mi = 0, star = -1, mark = 0;
    while (ni < n.size()) {
        if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) { ++ni; ++mi; }
        else if (mi < m.size() && m[mi] == '*') { star = mi++; mark = ni; }
        else if (star >= 0) { mi = star + 1; ni = ++mark; }
        else return false;
    }
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}

struct Listed {
    ListedEntry entry;
    QString name;
    bool renamed = false;
};

// A listing sorted by upper-cased UTF-16 name, ties by native bytes, so that
// images do not depend on the order of the file system.
std::vector<Listed> sortedListing(std::vector<ListedEntry> &raw)
{
    std::vector<Listed> out;
    out.reserve(raw.size());
    for (auto &e : raw) {
        if (e.name == "." || e.name == "..")
            continue;
        Listed l;
        l.name = jolietNameOf(e.name, l.renamed);
        l.entry = std::move(e);
        out.push_back(std::move(l));
    }
    std::vector<QString> keys;
    std::vector<size_t> idx(out.size());
    keys.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        keys.push_back(listingSortKey(out[i].name));
        idx[i] = i;
    }
    std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        const int c = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
        return out[a].entry.name < out[b].entry.name;
    });
    std::vector<Listed> sorted;
    sorted.reserve(out.size());
    for (size_t i : idx)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

QString withoutTrailingBackslash(QString p)
{
    if (p.endsWith('\\'))
        p.chop(1);
    return p;
}

} // namespace

TDateTime dateTimeFromLocal(const QDateTime &local)
{
    const double days = double(QDate(1899, 12, 30).daysTo(local.date()));
    return days + double(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

void decodeDateTime(TDateTime t, int &year, int &month, int &day, int &hour, int &minute,
                    int &second, int &centis)
{
    double whole = std::floor(t);
    int64_t ms = int64_t(std::llround((t - whole) * 86400000.0));
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += 1;
    }
    const QDate d = QDate(1899, 12, 30).addDays(int64_t(whole));
    year = d.year();
    month = d.month();
    day = d.day();
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    centis = int(ms % 1000 / 10);
}

namespace {

void appendEscaped(QString &out, unsigned value)
{
    out += QLatin1String("\\x");
    out += QLatin1Char(hexDigit(value >> 4));
    out += QLatin1Char(hexDigit(value));
}

bool isControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

} // namespace

QString escapeControls(const QString &text, bool keepLineBreaks)
{
    qsizetype i = 0;
    while (i < text.size() && !isControl(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 8);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isControl(c) && !(keepLineBreaks && (c == '\n' || c == '\r')))
            appendEscaped(out, c);
        else
            out += text[i];
    }
    return out;
}

QString displayPath(const std::string &native)
{
    // Valid UTF-8 is shown as text; control characters and bytes that are
    // no valid UTF-8 are shown as \xNN, so that a name cannot break or
    // disguise a log line.
    QString out;
    out.reserve(qsizetype(native.size()));
    const auto *p = reinterpret_cast<const unsigned char *>(native.data());
    const size_t n = native.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        char32_t cp = 0;
        int len = 0;
        if (b < 0x80) { cp = b; len = 1; }
        else if (b >= 0xC2 && b <= 0xDF) { cp = b & 0x1F; len = 2; }
        else if (b >= 0xE0 && b <= 0xEF) { cp = b & 0x0F; len = 3; }
        else if (b >= 0xF0 && b <= 0xF4) { cp = b & 0x07; len = 4; }
        bool ok = len > 0 && i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
                   || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            appendEscaped(out, b);
            ++i;
            continue;
        }
        i += size_t(len);
        if (isControl(cp))
            appendEscaped(out, unsigned(cp));
        else
            out += QString::fromUcs4(&cp, 1);
    }
    return out;
}

TMyCDB::TMyCDB(QObject *parent) : TMySCSIDevice(parent), m_lister(&realFolderLister())
{
    init();
}

TMyCDB::TMyCDB(burner::AspiBinding &binding, QObject *parent)
    : TMySCSIDevice(binding, parent), m_lister(&realFolderLister())
{
    init();
}

void TMyCDB::init()
{
    WritePostGap = true;
    ResetImage();
    SetCacheSize(4194304);
    JolietFileSystem = true;
    FinalizeTrack = true;
    UnderrunProtection = true;
}

TMyCDB::~TMyCDB()
{
    freeEntries();
}

QDateTime TMyCDB::inClockZone(const QDateTime &moment) const
{
    return m_localClock || !m_clockZone.isValid() ? moment.toLocalTime() : moment.toTimeZone(m_clockZone);
}

int TMyCDB::ZoneOfDate(TDateTime local, int known) const
{
    if (known != UnknownZone)
        return known;
    int y, mo, d, h, mi, s, cs;
    decodeDateTime(local, y, mo, d, h, mi, s, cs);
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    const QDateTime at = m_localClock || !m_clockZone.isValid() ? QDateTime(date, time, Qt::LocalTime)
                                                                : QDateTime(date, time, m_clockZone);
    // A local time that the zone skips (the hour clocks are put forward)
    // has no offset of its own: the image's is taken.
    return at.isValid() ? at.offsetFromUtc() : m_zone * 15 * 60;
}

void TMyCDB::SetCacheSize(int value)
{
    m_cacheSize = value < 2097152 ? 2097152 : value - value % 2048;
}

void TMyCDB::postToOwner(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TMyCDB::LeaveOut(const QString &reason, const std::string &path)
{
    ++m_leftOut;
    ShowMessage(QStringLiteral("--- SKIPING; ") + reason + ' ' + displayPath(path), 3);
}

void TMyCDB::SetImageTarget(const std::string &path)
{
    ListedEntry e;
    m_hasTarget = lister().stat(path, e) && e.kind == ListedEntry::Regular;
    m_targetDevice = e.device;
    m_targetInode = e.inode;
}

bool TMyCDB::isImageTarget(const ListedEntry &e, const std::string &path)
{
    if (!m_hasTarget || e.device != m_targetDevice || e.inode != m_targetInode)
        return false;
    LeaveOut(QStringLiteral("THE IMAGE FILE BEING SAVED"), path);
    return true;
}

QString TMyCDB::ownNameOf(const TFEntry *e)
{
    return e->OwnName.isEmpty() ? e->JolietName : e->OwnName;
}

QString TMyCDB::uniqueLongName(const TDEntry *Dir, const QString &longName, bool isDir) const
{
    const qsizetype dot = isDir ? -1 : longName.lastIndexOf('.');
    const QString base = dot < 0 ? longName : longName.left(dot);
    const QString ext = dot < 0 ? QString() : longName.mid(dot);
    for (int n = 1;; ++n) {
        const QString tail = QStringLiteral("~%1").arg(n) + ext;
        // The name stays within the longest name the image takes; a base
        // is not cut inside a pair of surrogates.
        qsizetype keep = std::max<qsizetype>(0, std::min(base.size(), MaxNameUnits - tail.size()));
        if (keep > 0 && keep < base.size() && base[keep].isLowSurrogate())
            --keep;
        const QString name = base.left(keep) + tail;
        if (!Dir->ByName.contains(name.toUpper()))
            return name;
    }
}

void TMyCDB::freeEntries()
{
    for (TFEntry *f : m_fileTable)
        delete f;
    for (TDEntry *d : m_dirTable)
        delete d;
    m_fileTable.clear();
    m_dirTable.clear();
    m_isoDirOrder.clear();
    m_jolietDirOrder.clear();
    m_dirsByPath.clear();
    RootDir = nullptr;
}

bool TMyCDB::NewImage(int MaxFiles, int MaxDirs)
{
    const QDateTime now = Now();
    m_zone = now.offsetFromUtc() / 60 / 15;
    m_localClock = now.timeSpec() == Qt::LocalTime;
    m_clockZone = m_localClock ? QTimeZone() : now.timeZone();
    m_leftOut = 0;
    m_importLeftOut = 0;
    m_hasTarget = false;
    StructureStream.clear();
    freeEntries();
    ImageError.clear();
    m_maxFiles = MaxFiles;
    m_maxDirs = MaxDirs;
    // Room is reserved as the tables grow; a huge limit costs nothing up front.
    RootDir = NewDirEntry();
    RootDir->Parent = RootDir;
    RootDir->FirstChild = nullptr;
    RootDir->DirPath = QStringLiteral("\\");
    RootDir->IsoName = QStringLiteral("CD_ROOT");
    RootDir->JolietName = QStringLiteral("CD Root Directory");
    return true;
}

TDEntry *TMyCDB::NewDirEntry()
{
    if (int(m_dirTable.size()) >= m_maxDirs) {
        ShowMessage(QStringLiteral("--- ") + QStringLiteral("MAXIMUM DIRECTORIES CAN BE %1").arg(m_maxDirs), 3);
        return nullptr;
    }
    auto *d = new TDEntry;
    m_dirTable.push_back(d);
    m_isoDirOrder.push_back(d);
    m_jolietDirOrder.push_back(d);
    return d;
}

TFEntry *TMyCDB::NewFileEntry()
{
    if (int(m_fileTable.size()) >= m_maxFiles) {
        ShowMessage(QStringLiteral("MAXIMUM FILES CAN BE %1").arg(m_maxFiles), 3);
        return nullptr;
    }
    auto *f = new TFEntry;
    m_fileTable.push_back(f);
    return f;
}

int64_t TMyCDB::SectorsToWrite() const
{
    return WritePostGap && SessionSectors < 300 ? 300 : SessionSectors;
}

TDEntry *TMyCDB::FindDir(const QString &Path) const
{
    if (Path.isEmpty() || Path == QLatin1String("\\"))
        return RootDir;
    return m_dirsByPath.value(withoutTrailingBackslash(Path).toUpper(), nullptr);
}

TFEntry *TMyCDB::FindEntry(TDEntry *Dir, const QString &Name) const
{
    return Dir ? Dir->ByName.value(Name.toUpper(), nullptr) : nullptr;
}

static void linkAtEnd(TDEntry *dir, TFEntry *e)
{
    e->Next = nullptr;
    if (dir->LastChild)
        dir->LastChild->Next = e;
    else
        dir->FirstChild = e;
    dir->LastChild = e;
}

TDEntry *TMyCDB::AddDirEntry(TDEntry *Parent, const TSearchRec &rec)
{
    // The same name again is the same folder: the two merge. A name that
    // differs only in case (another folder on this system) or that a file
    // has is a folder of its own, under a name made unique.
    QString name = rec.Name, ownName;
    if (TFEntry *same = Parent->ByName.value(name.toUpper(), nullptr)) {
        if (same->DirEntry && ownNameOf(same) == name)
            return same->DirEntry;
        ownName = name;
        name = uniqueLongName(Parent, name, true);
    }
    if (int(m_dirTable.size()) >= m_maxDirs)
        return NewDirEntry(); // logs the limit, nil
    if (int(m_fileTable.size()) >= m_maxFiles) {
        NewFileEntry(); // logs the limit
        return nullptr;
    }
    TDEntry *dir = NewDirEntry();
    TFEntry *node = NewFileEntry();
    const QString shortName = rec.ShortName.isEmpty()
                                  ? makeShortName(rec.Name, true, Parent->ShortNames, &Parent->ShortNameHints)
                                  : rec.ShortName.toUpper();
    Parent->ShortNames.insert(shortName);
    dir->JolietName = node->JolietName = name;
    node->OwnName = ownName;
    dir->IsoName = node->IsoName = shortName;
    dir->Parent = Parent;
    dir->FirstChild = nullptr;
    node->Attr = rec.Attr;
    node->DirEntry = dir;
    if (rec.Time < 0) {
        const QDateTime now = Now();
        node->FileDate = dateTimeFromLocal(now);
        node->FileZone = now.offsetFromUtc();
    } else {
        node->FileDate = rec.Time;
        node->FileZone = rec.Zone;
    }
    linkAtEnd(Parent, node);
    Parent->ByName.insert(name.toUpper(), node);
    dir->DirPath = (Parent == RootDir ? QString() : Parent->DirPath) + '\\' + name.toUpper();
    m_dirsByPath.insert(dir->DirPath, dir);
    return dir;
}

TDEntry *TMyCDB::AddDirByName(TDEntry *Parent, const QString &Name, int Attr)
{
    QString n = Name;
    if (n.startsWith('\\'))
        n.remove(0, 1);
    if (n.endsWith('\\'))
        n.chop(1);
    TSearchRec rec;
    rec.Name = n;
    const QDateTime now = Now();
    rec.Time = dateTimeFromLocal(now);
    rec.Zone = now.offsetFromUtc();
    rec.Attr = Attr;
    return AddDirEntry(Parent, rec);
}

void TMyCDB::ForceDirPath(const QString &Path)
{
    if (FindDir(Path))
        return;
    const QString p = withoutTrailingBackslash(Path);
    const qsizetype slash = p.lastIndexOf('\\');
    const QString parentPath = slash < 0 ? QString() : p.left(slash);
    const QString name = p.mid(slash + 1);
    if (!parentPath.isEmpty())
        ForceDirPath(parentPath);
    TDEntry *parent = FindDir(parentPath);
    if (parent && !name.isEmpty())
        AddDirByName(parent, name, 0x10);
}

bool TMyCDB::InsertFileEntry(TDEntry *Dir, const TSearchRec &rec, bool ArchiveMark,
                             int FixedSector, const std::string &FullPath)
{
    QString longName = rec.Name;
    const bool isDir = (rec.Attr & 0x10) != 0;
    if (!isDir && !longName.contains('.'))
        longName += '.';
    // A 32-bit data length cannot describe 4 GiB or more. Such a file is
    // not left out: the image refuses to be written without it, and says
    // so once, when the burn or save ends.
    if (rec.Size >= FourGiB) {
        if (ImageError.isEmpty())
            ImageError = QStringLiteral("FILE OF 4 GB OR MORE CAN'T BE WRITTEN \"") + displayPath(FullPath)
                         + QLatin1Char('"');
        return false;
    }
    // The upper-cased name is the key of the directory's index; made once.
    QString key = longName.toUpper();
    // The entry this one is again: the same name from the same source (or
    // from an earlier session), or, when files replace files, any file of
    // the name. Another file whose name differs only in case, or a folder,
    // keeps its entry, and this one gets names of its own.
    auto sameEntry = [&](TFEntry *other) {
        return other && !other->DirEntry
               && (ReplaceFile
                   || (ownNameOf(other) == longName
                       && (other->SourcePath == FullPath || other->SourcePath.empty() || FullPath.empty())));
    };
    TFEntry *existing = Dir->ByName.value(key, nullptr);
    TFEntry *same = sameEntry(existing) ? existing : nullptr;
    QString shortName = rec.ShortName.toUpper();
    if (shortName.isEmpty()) {
        // The entry being replaced gives up its own short name.
        const bool ownName = same && Dir->ShortNames.remove(same->IsoName);
        shortName = makeShortName(longName, false, Dir->ShortNames, same ? nullptr : &Dir->ShortNameHints);
        if (ownName)
            Dir->ShortNames.insert(same->IsoName);
    }
    TDateTime date = rec.Time;
    int zone = rec.Zone;
    if (rec.Time < 0) {
        const QDateTime now = Now();
        date = dateTimeFromLocal(now);
        zone = now.offsetFromUtc();
    }
    const TDateTime listedDate = date;
    const bool tooLong = longName.size() > MaxNameUnits;
    bool skip = tooLong;
    // A handler that is asked decides, and says why itself; without one the
    // limit's own line is logged.
    if (OnCreateFile)
        OnCreateFile(this, FullPath, longName, shortName, date, rec.Attr, rec.Size, skip);
    else if (tooLong)
        LeaveOut(QStringLiteral("FILE NAME LENGTH > 109"), FullPath);
    if (skip)
        return false;
    if (OnCreateFile) {
        // The handler may have renamed the entry.
        QString renamedKey = longName.toUpper();
        if (renamedKey != key) {
            key = std::move(renamedKey);
            if (!same) {
                existing = Dir->ByName.value(key, nullptr);
                same = sameEntry(existing) ? existing : nullptr;
            }
        }
    }
    const bool dotAdded = !isDir && !rec.Name.contains('.') && longName == rec.Name + '.';
    QString ownName;
    if (!same && existing) {
        ownName = longName;
        longName = uniqueLongName(Dir, longName, false);
        key = longName.toUpper();
    }
    TFEntry *e = nullptr;
    if (same) {
        if (!ReplaceFile) {
            // An entry of an earlier session has no source path: it is
            // named by its place in the image.
            if (FullPath.empty())
                importSkip(QStringLiteral("DUPLICATE NAME ") + pathInImage(Dir, longName));
            else
                LeaveOut(QStringLiteral("DUPLICATE NAME"), FullPath);
            return false;
        }
        e = same;
        Dir->ShortNames.remove(e->IsoName);
        Dir->ByName.remove(e->JolietName.toUpper());
    } else {
        e = NewFileEntry();
        if (!e)
            return false;
        linkAtEnd(Dir, e);
    }
    e->IsoName = shortName.toUpper();
    e->JolietName = longName;
    e->IsoSize = e->JolietSize = rec.Size;
    e->Attr = rec.Attr;
    e->FileDate = date;
    // A date the handler changed is a local one of its own.
    e->FileZone = date == listedDate ? zone : UnknownZone;
    e->SourcePath = FullPath;
    e->ArchiveMark = ArchiveMark;
    e->Executable = rec.Executable;
    e->OwnName = ownName;
    e->DotAdded = dotAdded;
    Dir->ShortNames.insert(e->IsoName);
    Dir->ByName.insert(key, e);
    if (FixedSector != 0) {
        e->IsoExtent = e->JolietExtent = FixedSector;
        e->FixedExtent = true;
    } else {
        e->FixedExtent = false;
    }
    return true;
}

TDEntry *TMyCDB::chooseDest(TDEntry *Dir, const std::string &Path, bool forFile, bool DeriveDest,
                            const QString &DestPath)
{
    if (!DeriveDest)
        return forFile ? FindDir(DestPath) : Dir;
    bool renamed = false;
    std::string folder = Path;
    if (forFile) {
        const size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    QString dest = jolietNameOf(folder, renamed);
    dest.replace('/', '\\');
    // The image path follows the source: a share's server and name and a
    // drive letter are dropped.
    if (dest.startsWith(QLatin1String("\\\\"))) {
        const qsizetype server = dest.indexOf('\\', 2);
        const qsizetype share = server < 0 ? -1 : dest.indexOf('\\', server + 1);
        dest = share < 0 ? QString() : dest.mid(share);
    } else if (dest.size() >= 2 && dest[1] == ':') {
        dest.remove(0, 2);
    }
    if (!forFile && Dir != RootDir)
        dest = Dir->DirPath + dest;
    if (UseLastPathElement) {
        const qsizetype last = dest.lastIndexOf('\\', dest.size() - 2);
        if (last >= 0)
            dest = dest.mid(last);
    }
    // The folders above are found without regard to case; the folder itself
    // is the one of its own name, a new one beside a name that differs
    // only in case.
    const QString p = withoutTrailingBackslash(dest);
    const qsizetype slash = p.lastIndexOf('\\');
    const QString name = p.mid(slash + 1);
    if (name.isEmpty()) {
        ForceDirPath(dest);
        return FindDir(dest);
    }
    const QString parentPath = slash < 0 ? QString() : p.left(slash);
    ForceDirPath(parentPath);
    TDEntry *parent = FindDir(parentPath);
    return parent ? AddDirByName(parent, name, 0x10) : nullptr;
}

static std::string canonicalPath(const std::string &path)
{
    std::string out;
    if (char *real = ::realpath(path.c_str(), nullptr)) {
        out = real;
        std::free(real);
    }
    return out;
}

// A link whose target lies outside the folder being added is logged and not
// followed: the disc holds the folder's own content only.
bool TMyCDB::leadsOut(const ListedEntry &e, const std::string &path)
{
    // A link that leads nowhere has no target and is left out as what it
    // is, something that is not a file.
    if (!e.link || LinkRoot.empty() || e.target.empty())
        return false;
    const std::string &root = LinkRoot;
    const bool inside = (e.target == root
                            || (e.target.size() > root.size() && e.target.compare(0, root.size(), root) == 0
                                && (root.back() == '/' || e.target[root.size()] == '/')));
    if (!inside)
        LeaveOut(QStringLiteral("LINK OUT OF THE CD ROOT"), path);
    return !inside;
}

int TMyCDB::AddFile(const QString &DestPath, const std::string &FileName, bool DeriveDest)
{
    TDEntry *dir = chooseDest(RootDir, FileName, true, DeriveDest, DestPath);
    if (!dir) {
        ShowMessage(QStringLiteral("INVALID DESTINATION PATH"), 4);
        return 0;
    }
    ListedEntry e;
    if (!lister().stat(FileName, e))
        return -1;
    if (leadsOut(e, FileName))
        return 1;
    if (e.kind != ListedEntry::Regular) {
        LeaveOut(QStringLiteral("NOT A REGULAR FILE"), FileName);
        return 1;
    }
    if (isImageTarget(e, FileName))
        return 1;
    bool renamed = false;
    TSearchRec rec;
    rec.Name = jolietNameOf(e.name, renamed);
    if (renamed)
        ShowMessage(QStringLiteral("--- RENAMING; INVALID CHARACTERS ") + displayPath(FileName), 3);
    rec.Time = e.time;
    rec.Zone = e.zone;
    rec.Attr = 0x20;
    rec.Size = e.size;
    rec.Executable = e.executable;
    InsertFileEntry(dir, rec, false, 0, FileName);
    return 1;
}

int TMyCDB::AddFolder(TDEntry *Dir, const std::string &Path, const QString &Mask, int Attr,
                      bool Recursive, bool DeriveDest, bool ArchiveOnly)
{
    // The folders that hold this one, as its path names them: a link below
    // that leads back to any of them is a loop. The folder itself may be
    // such a link (a link in the CD root to the CD root).
    std::vector<std::pair<uint64_t, uint64_t>> onPath;
    std::string own = Path;
    while (own.size() > 1 && own.back() == '/')
        own.pop_back();
    for (std::string up = own;;) {
        const size_t slash = up.find_last_of('/');
        if (slash == std::string::npos)
            up = up == "." ? std::string() : std::string(".");
        else
            up = slash == 0 ? (up == "/" ? std::string() : std::string("/")) : up.substr(0, slash);
        if (up.empty())
            break;
        ListedEntry above;
        if (lister().stat(up, above))
            onPath.emplace_back(above.device, above.inode);
    }
    ListedEntry self;
    if (lister().stat(Path, self)) {
        const std::pair<uint64_t, uint64_t> id(self.device, self.inode);
        if (std::find(onPath.begin(), onPath.end(), id) != onPath.end()) {
            LeaveOut(QStringLiteral("LINK LOOP"), own);
            return 0;
        }
        onPath.push_back(id);
    }
    const bool ownRoot = LinkRoot.empty();
    if (ownRoot)
        LinkRoot = canonicalPath(Path);
    const int result = addFolderRec(Dir, Path, Mask, Attr, Recursive, DeriveDest, ArchiveOnly, onPath);
    if (ownRoot)
        LinkRoot.clear();
    return result;
}

int TMyCDB::addFolderRec(TDEntry *Dir, const std::string &PathIn, const QString &MaskIn, int Attr,
                         bool Recursive, bool DeriveDest, bool ArchiveOnly,
                         std::vector<std::pair<uint64_t, uint64_t>> &onPath)
{
    std::string Path = PathIn;
    if (Path.empty() || Path.back() != '/')
        Path += '/';
    TDEntry *dir = chooseDest(Dir, Path, false, DeriveDest, QString());
    if (!dir) {
        ShowMessage(QStringLiteral("INVALID DESTINATION PATH"), 4);
        return 0;
    }
    const QString Mask = MaskIn.isEmpty() ? QStringLiteral("*.*") : MaskIn;
    std::vector<ListedEntry> raw;
    if (!lister().list(Path, raw)) {
        LeaveOut(QStringLiteral("CAN'T READ FOLDER"), Path);
        return 0;
    }
    std::vector<Listed> listing = sortedListing(raw);
    int result = 1; // the listing's own "." and ".."

    if (Recursive) {
        for (Listed &l : listing) {
            if (l.entry.kind != ListedEntry::Directory)
                continue;
            const std::string full = Path + l.entry.name;
            if (leadsOut(l.entry, full))
                continue;
            if (l.name.size() > MaxNameUnits) {
                LeaveOut(QStringLiteral("FOLDER NAME LENGTH > 109"), full);
                continue;
            }
            const std::pair<uint64_t, uint64_t> id(l.entry.device, l.entry.inode);
            if (std::find(onPath.begin(), onPath.end(), id) != onPath.end()) {
                LeaveOut(QStringLiteral("LINK LOOP"), full);
                continue;
            }
            QString longName = l.name, shortName;
            bool skip = false;
            if (OnCreateDir)
                OnCreateDir(this, longName, shortName, skip);
            if (skip)
                continue;
            if (l.renamed)
                ShowMessage(QStringLiteral("--- RENAMING; INVALID CHARACTERS ") + displayPath(full), 3);
            TSearchRec rec;
            rec.Name = l.name;
            rec.Time = l.entry.time;
            rec.Zone = l.entry.zone;
            rec.Attr = 0x10;
            // Only the same name merges (from an earlier session, or a name
            // that became the same when its characters were replaced).
            if (const TFEntry *node = dir->ByName.value(rec.Name.toUpper(), nullptr);
                node && node->DirEntry && ownNameOf(node) == rec.Name)
                ShowMessage(QStringLiteral("--- MERGING; DUPLICATE NAME ") + displayPath(full), 3);
            TDEntry *sub = AddDirEntry(dir, rec);
            if (!sub)
                return 0;
            onPath.push_back(id);
            addFolderRec(sub, full, Mask, Attr, Recursive, false, ArchiveOnly, onPath);
            onPath.pop_back();
            if (!sub->FirstChild)
                DeleteDirTree(sub);
        }
    }

    for (Listed &l : listing) {
        if (l.entry.kind == ListedEntry::Directory)
            continue;
        if (!matchesMask(l.name, Mask))
            continue;
        const std::string full = Path + l.entry.name;
        if (leadsOut(l.entry, full))
            continue;
        if (l.entry.kind != ListedEntry::Regular) {
            LeaveOut(QStringLiteral("NOT A REGULAR FILE"), full);
            continue;
        }
        if (isImageTarget(l.entry, full))
            continue;
        // There is no archive bit here: every file counts as changed.
        if (l.renamed)
            ShowMessage(QStringLiteral("--- RENAMING; INVALID CHARACTERS ") + displayPath(full), 3);
        TSearchRec rec;
        rec.Name = l.name;
        rec.Time = l.entry.time;
        rec.Zone = l.entry.zone;
        rec.Attr = 0x20;
        rec.Size = l.entry.size;
        rec.Executable = l.entry.executable;
        result = InsertFileEntry(dir, rec, ArchiveOnly, 0, full) ? 1 : 0;
    }
    return result;
}

void TMyCDB::DeleteFileEntry(TFEntry *entry)
{
    // Recent entries are the usual ones to go: search from the end.
    auto it = std::find(m_fileTable.rbegin(), m_fileTable.rend(), entry);
    if (it == m_fileTable.rend())
        return;
    m_fileTable.erase(std::next(it).base());
    delete entry;
}

void TMyCDB::DeleteDirEntry(TDEntry *dir)
{
    auto drop = [dir](std::vector<TDEntry *> &t) {
        auto it = std::find(t.rbegin(), t.rend(), dir);
        if (it != t.rend())
            t.erase(std::next(it).base());
    };
    if (std::find(m_dirTable.begin(), m_dirTable.end(), dir) == m_dirTable.end())
        return;
    drop(m_dirTable);
    drop(m_isoDirOrder);
    drop(m_jolietDirOrder);
    if (m_dirsByPath.value(dir->DirPath) == dir)
        m_dirsByPath.remove(dir->DirPath);
    delete dir;
}

void TMyCDB::RemoveChild(TDEntry *Dir, TFEntry *node)
{
    TFEntry *prev = nullptr;
    TFEntry *cur = Dir->FirstChild;
    while (cur && cur != node) {
        prev = cur;
        cur = cur->Next;
    }
    if (!cur)
        return;
    if (node->DirEntry) {
        ClearDirChildren(node);
        DeleteDirEntry(node->DirEntry);
        node->DirEntry = nullptr;
    }
    if (prev)
        prev->Next = node->Next;
    else
        Dir->FirstChild = node->Next;
    if (Dir->LastChild == node)
        Dir->LastChild = prev;
    if (Dir->ByName.value(node->JolietName.toUpper()) == node)
        Dir->ByName.remove(node->JolietName.toUpper());
    Dir->ShortNames.remove(node->IsoName);
    DeleteFileEntry(node);
}

void TMyCDB::ClearDirChildren(TFEntry *node)
{
    TDEntry *dir = node ? node->DirEntry : nullptr;
    if (!dir)
        return;
    while (dir->FirstChild)
        RemoveChild(dir, dir->FirstChild);
}

void TMyCDB::DeleteDirTree(TDEntry *dir)
{
    if (!dir || dir == RootDir)
        return;
    while (dir->FirstChild)
        RemoveChild(dir, dir->FirstChild);
    RemoveByName(dir->Parent->DirPath, dir->JolietName);
}

void TMyCDB::RemoveByName(const QString &ParentPath, const QString &Name)
{
    TDEntry *d = FindDir(ParentPath);
    if (TFEntry *e = FindEntry(d, Name))
        RemoveChild(d, e);
}

void TMyCDB::RemoveEmptyDirs()
{
    // Deleting every empty directory of a scan, then scanning again, ends
    // where deleting one at a time would, without rescanning per deletion.
    for (;;) {
        std::vector<TDEntry *> empty;
        for (size_t i = 1; i < m_dirTable.size(); ++i)
            if (!m_dirTable[i]->FirstChild)
                empty.push_back(m_dirTable[i]);
        if (empty.empty())
            return;
        for (TDEntry *d : empty)
            DeleteDirTree(d);
    }
}

// Shared pieces of the disc image tests: a fake folder lister, a recorder of
// log lines and a dump of the image tree.
#pragma once

#include "burner/DiscImage.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <QTimeZone>
#include <QFile>
#include <QFileInfo>
#include <string>

// A folder tree in memory: paths are native, folders end with "/".
class FakeLister : public FolderLister {
public:
    std::map<std::string, std::vector<ListedEntry>> folders;
    std::set<std::string> unreadable;

    // Adds a file (or, with kind Directory, a folder) at path "a/b/c".
    void add(const std::string &path, ListedEntry::Kind kind = ListedEntry::Regular,
             int64_t size = 10, double time = 45000.5)
    {
        const size_t slash = path.find_last_of('/', path.size() - 2);
        const std::string parent = path.substr(0, slash + 1);
        ListedEntry e;
        e.name = path.substr(slash + 1);
        if (!e.name.empty() && e.name.back() == '/')
            e.name.pop_back();
        e.kind = kind;
        e.size = kind == ListedEntry::Directory ? 0 : size;
        e.time = time;
        e.device = 1;
        e.inode = ++nextInode;
        folders[parent].push_back(e);
        if (kind == ListedEntry::Directory)
            folders[parent + e.name + '/'];
    }
    void dir(const std::string &path) { add(path, ListedEntry::Directory); }

    bool list(const std::string &folder, std::vector<ListedEntry> &out) override
    {
        std::string f = folder;
        if (f.back() != '/')
            f += '/';
        if (unreadable.count(f))
            return false;
        auto it = folders.find(f);
        if (it == folders.end())
            return false;
        out = it->second;
        return true;
    }
    bool stat(const std::string &path, ListedEntry &out) override
    {
        std::string p = path;
        if (p.size() > 1 && p.back() == '/')
            p.pop_back();
        const size_t slash = p.find_last_of('/');
        auto it = folders.find(p.substr(0, slash + 1));
        if (it == folders.end())
            return p == "" || folders.count(p + '/') ? (out = ListedEntry{}, true) : false;
        for (const ListedEntry &e : it->second)
            if (e.name == p.substr(slash + 1)) {
                out = e;
                return true;
            }
        if (folders.count(p + '/')) {
            out = ListedEntry{};
            out.kind = ListedEntry::Directory;
            return true;
        }
        return false;
    }

private:
    uint64_t nextInode = 100;
};

struct LogRecorder {
    QStringList lines;
    void attach(TMyCDB &cdb)
    {
        QObject::connect(&cdb, &TMyCDB::OnShowMessage,
                         [this](const QString &t, quint8) { lines << t; });
    }
};

// Every directory in table order with its entries in list order, then the
// file table's order: "DirPath | ISO | Joliet | size" per line.
inline QString dumpTree(const TMyCDB &cdb)
{
    QStringList out;
    for (const TDEntry *d : cdb.DirTable()) {
        out << d->DirPath;
        for (const TFEntry *e = d->FirstChild; e; e = e->Next)
            out << QStringLiteral("  %1 | %2 | %3%4")
                       .arg(e->IsoName, e->JolietName)
                       .arg(e->DirEntry ? QStringLiteral("dir") : QString::number(e->IsoSize))
                       .arg(QString());
    }
    QStringList order;
    for (const TFEntry *e : cdb.FileTable())
        order << e->JolietName;
    out << QStringLiteral("order: ") + order.join(',');
    return out.join('\n');
}

// Gives the Joliet directory record whose identifier is `name` (its
// version included, if any) the longer identifier `longer`, in place, as
// other writers may: the record must be the last of its sector, with room
// after it.
inline bool lengthenJolietRecord(QByteArray &image, const QString &name, const QString &longer)
{
    auto ucs2 = [](const QString &text) {
        QByteArray b;
        for (QChar c : text)
            b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return b;
    };
    const QByteArray old = ucs2(name), id = ucs2(longer);
    const qsizetype r = image.indexOf(old) - 33;
    const int length = 33 + int(id.size()) + 1;
    if (r < 0 || uint8_t(image[r + 32]) != old.size() || length > 255 || r % 2048 + length > 2048)
        return false;
    const int oldLength = uint8_t(image[r]);
    for (qsizetype i = r + oldLength; i < r + length; ++i)
        if (image[i] != 0)
            return false;
    image[r] = char(length);
    image[r + 32] = char(id.size());
    image.replace(r + 33, id.size(), id);
    image[r + 33 + id.size()] = 0;
    return true;
}

// Switches this process's local zone for one test.
class ZoneScope {
public:
    explicit ZoneScope(const char *zone)
    {
        if (const char *old = std::getenv("TZ")) {
            m_had = true;
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

inline QDateTime frozenTime()
{
    return QDateTime(QDate(2024, 5, 17), QTime(13, 45, 30, 250), Qt::OffsetFromUTC, 0);
}

inline void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

inline QByteArray pattern(int64_t n, int seed)
{
    QByteArray b(qsizetype(n), '\0');
    for (int64_t i = 0; i < n; ++i)
        b[qsizetype(i)] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return b;
}

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

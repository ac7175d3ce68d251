#include "burner/FolderLister.h"

#include <QDate>

#include <cstdlib>
#include <ctime>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// The local time of ts, and the offset from UTC the zone had then (in
// summer and in winter a zone has two).
double localDays(const struct timespec &ts, int *zone)
{
    struct tm tmv {};
    const time_t secs = ts.tv_sec;
    if (!localtime_r(&secs, &tmv))
        return -1;
    *zone = int(tmv.tm_gmtoff);
    const QDate d(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday);
    if (!d.isValid())
        return -1;
    const double days = double(QDate(1899, 12, 30).daysTo(d));
    const double ms = ((tmv.tm_hour * 60.0 + tmv.tm_min) * 60.0 + tmv.tm_sec) * 1000.0
                      + double(ts.tv_nsec / 1000000);
    return days + ms / 86400000.0;
}

void fillFrom(const struct stat &st, ListedEntry &out)
{
    out.kind = S_ISREG(st.st_mode) ? ListedEntry::Regular
               : S_ISDIR(st.st_mode) ? ListedEntry::Directory
                                     : ListedEntry::Other;
    out.size = int64_t(st.st_size);
    out.time = localDays(st.st_mtim, &out.zone);
    out.executable = (st.st_mode & 0111) != 0;
    out.device = uint64_t(st.st_dev);
    out.inode = uint64_t(st.st_ino);
}

// One entry of the folder open as dfd (base is its path, ending in "/").
bool fillAt(int dfd, const std::string &base, ListedEntry &out, bool maybeLink)
{
    struct stat st {};
    out.link = false;
    out.target.clear();
    if (maybeLink) {
        if (::fstatat(dfd, out.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        out.link = S_ISLNK(st.st_mode);
        if (out.link) {
            if (char *real = ::realpath((base + out.name).c_str(), nullptr)) {
                out.target = real;
                std::free(real);
            }
        }
    }
    if (::fstatat(dfd, out.name.c_str(), &st, 0) != 0) {
        // A link that leads nowhere is listed, as something that is not a file.
        if (!out.link)
            return false;
        out.kind = ListedEntry::Other;
        out.size = 0;
        struct stat lst {};
        out.time = ::fstatat(dfd, out.name.c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0
                       ? localDays(lst.st_mtim, &out.zone)
                       : -1;
        return true;
    }
    fillFrom(st, out);
    return true;
}

bool fill(const std::string &path, ListedEntry &out)
{
    struct stat st {};
    out.link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    out.target.clear();
    if (out.link) {
        if (char *real = ::realpath(path.c_str(), nullptr)) {
            out.target = real;
            std::free(real);
        }
    }
    if (::stat(path.c_str(), &st) != 0) {
        // A link that leads nowhere is listed, as something that is not a file.
        if (::lstat(path.c_str(), &st) != 0)
            return false;
        out.kind = ListedEntry::Other;
        out.size = 0;
        out.time = localDays(st.st_mtim, &out.zone);
        return true;
    }
    out.kind = S_ISREG(st.st_mode) ? ListedEntry::Regular
               : S_ISDIR(st.st_mode) ? ListedEntry::Directory
                                     : ListedEntry::Other;
    out.size = int64_t(st.st_size);
    out.time = localDays(st.st_mtim, &out.zone);
    out.executable = (st.st_mode & 0111) != 0;
    out.device = uint64_t(st.st_dev);
    out.inode = uint64_t(st.st_ino);
    return true;
}

class RealLister : public FolderLister {
public:
    bool list(const std::string &folder, std::vector<ListedEntry> &out) override
    {
        // One pass over the folder through its own descriptor: each entry
        // is looked at relative to it, and only names the listing calls
        // links (or cannot type) are looked at as links.
        const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd < 0)
            return false;
        DIR *dir = ::fdopendir(dfd);
        if (!dir) {
            ::close(dfd);
            return false;
        }
        std::string base = folder;
        if (base.empty() || base.back() != '/')
            base += '/';
        bool ok = true;
        for (;;) {
            errno = 0;
            const struct dirent *d = ::readdir(dir);
            if (!d) {
                ok = errno == 0;
                break;
            }
            const char *name = d->d_name;
            if ((name[0] == '.' && name[1] == 0) || (name[0] == '.' && name[1] == '.' && name[2] == 0))
                continue;
            ListedEntry e;
            e.name = name;
            const bool maybeLink = d->d_type == DT_LNK || d->d_type == DT_UNKNOWN;
            if (!fillAt(dfd, base, e, maybeLink))
                continue; // vanished while listing
            out.push_back(std::move(e));
        }
        ::closedir(dir);
        return ok;
    }
    bool stat(const std::string &path, ListedEntry &out) override
    {
        const size_t slash = path.find_last_of('/');
        out.name = slash == std::string::npos ? path : path.substr(slash + 1);
        return fill(path, out);
    }
};

} // namespace

FolderLister &realFolderLister()
{
    static RealLister lister;
    return lister;
}

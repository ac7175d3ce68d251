#include "burner/FolderLister.h"

#include <QDate>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

double localDays(const struct timespec &ts)
{
    struct tm tmv {};
    const time_t secs = ts.tv_sec;
    if (!localtime_r(&secs, &tmv))
        return -1;
    const QDate d(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday);
    if (!d.isValid())
        return -1;
    const double days = double(QDate(1899, 12, 30).daysTo(d));
    const double ms = ((tmv.tm_hour * 60.0 + tmv.tm_min) * 60.0 + tmv.tm_sec) * 1000.0
                      + double(ts.tv_nsec / 1000000);
    return days + ms / 86400000.0;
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
        out.time = localDays(st.st_mtim);
        return true;
    }
    out.kind = S_ISREG(st.st_mode) ? ListedEntry::Regular
               : S_ISDIR(st.st_mode) ? ListedEntry::Directory
                                     : ListedEntry::Other;
    out.size = int64_t(st.st_size);
    out.time = localDays(st.st_mtim);
    out.device = uint64_t(st.st_dev);
    out.inode = uint64_t(st.st_ino);
    return true;
}

class RealLister : public FolderLister {
public:
    bool list(const std::string &folder, std::vector<ListedEntry> &out) override
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::directory_iterator it(fs::path(folder), ec), end;
        if (ec)
            return false;
        std::string base = folder;
        if (base.empty() || base.back() != '/')
            base += '/';
        for (; it != end; it.increment(ec)) {
            if (ec)
                return false;
            ListedEntry e;
            e.name = it->path().filename().native();
            if (!fill(base + e.name, e))
                continue; // vanished while listing
            out.push_back(std::move(e));
        }
        return !ec;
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

// Folder listings for the disc image: what the image builder learns about the
// entries of a source folder. The real lister reads the file system; tests
// install a fake.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// An offset from UTC that is not known: the image's clock gives the one
// its zone had at that local time.
constexpr int UnknownZone = INT_MIN;

struct ListedEntry {
    enum Kind { Regular, Directory, Other };
    std::string name;     // the name's native bytes
    Kind kind = Other;    // after following links
    int64_t size = 0;
    double time = -1;     // local modification time, days since 30 Dec 1899
    int zone = UnknownZone; // that time's offset from UTC, seconds east
    uint64_t device = 0;  // identity of a folder, for link loops
    uint64_t inode = 0;
    bool executable = false; // some execute permission bit is set
    bool link = false;    // the name is a symbolic link
    std::string target;   // then: the canonical path it leads to
};

class FolderLister {
public:
    virtual ~FolderLister() = default;
    // The entries of folder (native path), without "." and "..", in any
    // order. False when the folder cannot be read.
    virtual bool list(const std::string &folder, std::vector<ListedEntry> &out) = 0;
    // One path, links followed. False when it does not exist.
    virtual bool stat(const std::string &path, ListedEntry &out) = 0;
};

// The lister on the real file system.
FolderLister &realFolderLister();

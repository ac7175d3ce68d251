/*
 * Fills a disc image from one folder: lists it through the image's lister, turns each name into
 * its Joliet form, sorts the items and hands folders to AddFolder and everything else to AddFile.
 * Two fields of the image are changed for the length of the loop and put back afterwards. A folder
 * that cannot go in is passed over, and the loop carries on with the next item.
 */
#include "burner/ImageAdding.h"
#include "burner/DiscImage.h"
#include "burner/ImageNames.h"

#include <algorithm>
#include <cstdlib>
#include <stdlib.h>

int addFolderItems(TMyCDB &cdb, const std::string &folder,
                   const std::function<void(int, int)> &progress)
{
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    std::vector<ListedEntry> raw;
    if (!cdb.lister().list(base, raw)) {
        cdb.LeaveOut(QStringLiteral("CAN'T READ FOLDER"), base);
        return cdb.EntryCount();
    }
    struct Item {
        QString key;
        QString name;
        ListedEntry entry;
        bool renamed;
    };
    std::vector<Item> items;
    for (auto &e : raw) {
        // The same rule as inside every folder: only "." and ".." are
        // passed over.
        if (e.name.empty() || e.name == "." || e.name == "..")
            continue;
        bool renamed = false;
        QString name = jolietNameOf(e.name, renamed);
        // Taken before the name is moved into the item.
        const QString key = listingSortKey(name);
        items.push_back({key, std::move(name), std::move(e), renamed});
    }
    // Names that differ only in case share a key; the native bytes then decide, so "A" precedes
    // "a" whatever order the folder was read in.
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        const int c = QString::compare(a.key, b.key, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.entry.name < b.entry.name;
    });
    const bool keepLast = cdb.UseLastPathElement;
    cdb.UseLastPathElement = true;
    // Links may lead anywhere inside the CD root, but not out of it.
    const std::string keepRoot = cdb.LinkRoot;
    // Resolves links in the folder's own path, to match the canonical targets a listing records;
    // if that fails, the earlier root stays.
    if (char *real = ::realpath(base.c_str(), nullptr)) {
        cdb.LinkRoot = real;
        std::free(real);
    }
    const int total = int(items.size());
    for (int i = 0; i < total; ++i) {
        const ListedEntry &e = items[size_t(i)].entry;
        const std::string full = base + e.name;
        if (e.kind == ListedEntry::Directory) {
            if (cdb.leadsOut(e, full)) {
                // Skipped items still report, so the count reaches the total.
                if (progress)
                    progress(i + 1, total);
                continue;
            }
            // Names that differ only in case are folders of their own.
            if (i > 0 && items[size_t(i - 1)].name == items[size_t(i)].name
                && items[size_t(i - 1)].entry.kind == ListedEntry::Directory)
                cdb.ShowMessage(QStringLiteral("--- MERGING; DUPLICATE NAME ") + displayPath(full), 3);
            if (items[size_t(i)].name.size() > 109) {
                cdb.LeaveOut(QStringLiteral("FOLDER NAME LENGTH > 109"), full);
                if (progress)
                    progress(i + 1, total);
                continue;
            }
            if (items[size_t(i)].renamed)
                cdb.ShowMessage(QStringLiteral("--- RENAMING; INVALID CHARACTERS ") + displayPath(full), 3);
            cdb.AddFolder(cdb.RootDir, full + '/', QStringLiteral("*.*"), 0x3F, true, true, false);
        } else {
            cdb.AddFile(QStringLiteral("\\"), full, false);
        }
        if (progress)
            progress(i + 1, total);
    }
    // The early return above comes before either field is changed, so this is the only place that
    // has to restore them.
    cdb.UseLastPathElement = keepLast;
    cdb.LinkRoot = keepRoot;
    cdb.RemoveEmptyDirs();
    return cdb.EntryCount();
}

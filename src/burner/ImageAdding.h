// The writer window's adding step, shared with the command-line harness:
// the items of the CD root go into a fresh image.
#pragma once

#include <functional>
#include <string>

class TMyCDB;

// Adds every item of folder (native path) to cdb, sorted (only "." and ".."
// passed over): folders as directories of their own name under the root, files into
// the root; then removes empty directories. progress(done, total) follows
// the items. Returns the image's entry count.
int addFolderItems(TMyCDB &cdb, const std::string &folder,
                   const std::function<void(int, int)> &progress = {});

#pragma once
// The author's icon for the published player: which images of an ".ico"
// file go into the player's eight icon slots, and the writer that puts
// them there. The player built here is a Linux program without a resource
// section, so its writer recognises it and changes nothing; the player's
// last five bytes are the trailer of a single executable and nothing may be
// appended after them.
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The images of the four widths an executable takes (48, 32, 24, 16), read
// from the directory of an icon file, and the image each of the slots 1 to
// 8 gets. A slot without an image is left as it is.
struct IconSelection {
    std::optional<QByteArray> byWidth48, byWidth32, byWidth24, byWidth16;
    std::array<std::optional<QByteArray>, 8> images; // slot 1 is index 0
    bool any() const { return byWidth48 || byWidth32 || byWidth24 || byWidth16; }
};

// Reads the header and at most 16 directory entries of an icon file. An
// entry of width 48, 32, 24 or 16 gives its image data, a later entry of
// the same width replacing an earlier one; other widths are passed over.
// Entries whose size is 0 or whose data lies outside the file are skipped.
// A file too short for its header gives no image at all.
IconSelection selectIconImages(const QByteArray &iconFile);

// Writes icon images into an executable's resources.
class ExeIconWriter {
public:
    virtual ~ExeIconWriter() = default;
    // Opens the executable's resources for update; false when it has none
    // that can be updated. Nothing is changed by a failed open.
    virtual bool begin(const QString &exePath) = 0;
    // Replaces the icon image resource `id` (1 to 8).
    virtual void updateIcon(int id, const QByteArray &image) = 0;
    // Commits the update; false when it could not be written.
    virtual bool commit() = 0;
};

// The writer the saves use: it knows the player's ELF form and, since that
// has no resources, refuses to open it, as it refuses any other file.
class PlayerIconWriter : public ExeIconWriter {
public:
    bool begin(const QString &exePath) override;
    void updateIcon(int, const QByteArray &) override {}
    bool commit() override { return false; }
    // True when the file begins with the ELF magic.
    static bool isElf(const QString &path);
};

// Puts the images of the icon file into the slots of the executable: true
// when its resources were updated; false when the icon file cannot be read
// or the executable's resources cannot be opened for update (then nothing is
// changed). `writer` defaults to the player's writer.
bool ReplaceExeIcons(const QString &iconPath, const QString &exePath, ExeIconWriter *writer = nullptr);

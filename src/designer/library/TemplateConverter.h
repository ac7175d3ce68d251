#pragma once
// The template converter's walk over the designer folder, without widgets:
// the page and object template groups, the sample CD root's "AutoRunSrc"
// and the sample projects' "AutoRunSrc" folders. "Text To Temp" compresses
// every plain-text file, "To Text" expands every compressed one, in place.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

enum class ConvertDirection { ToCompressed, ToText };

// The sample project folders each direction walks, in order.
const QStringList &compressedSampleFolders(); // "Text To Temp"
const QStringList &textSampleFolders();       // "To Text"

// How a file of the walk is told plain from compressed.
enum class ConvertRule {
    PageTemplate,   // plain when its first line holds AA 55 or AA BB 44
    ObjectTemplate, // plain when its first line begins with "object"
    Never,          // "autorun.pro": never converted
};
ConvertRule ruleOfSourceFile(const QString &fileName);
// Whether a file's bytes are plain text by the rule. A file that inflates
// as one complete zlib stream is compressed, whatever its first bytes.
bool isPlainTemplate(const QByteArray &bytes, ConvertRule rule);
// The file as the other direction leaves it; false when it stays as it is
// (already in that state, empty, or never converted), or with `error` set
// when it cannot be expanded.
bool convertedBytes(const QByteArray &bytes, ConvertRule rule, ConvertDirection direction, QByteArray *out,
                    QString *error);

// What the walk shows as it goes.
struct ConvertProgress {
    // A section begins: its title; `groups` tells a template section (with
    // groups) from an AutoRunSrc section (files only).
    std::function<void(const QString &title, bool groups)> section;
    // Of a template section: the group count, then each group (1-based).
    std::function<void(int count)> groupCount;
    std::function<void(const QString &name, int number)> group;
    // The files of a group or an AutoRunSrc section: their count, then
    // each file (1-based).
    std::function<void(int count)> fileCount;
    std::function<void(int number)> file;
};

// Writes a converted file; the real one replaces it through QSaveFile.
using ConvertWriter = std::function<bool(const QString &path, const QByteArray &bytes, QString *error)>;

struct ConvertResult {
    int converted = 0;
    // Files that could not be rewritten (each "path: reason"); the walk
    // went on past them.
    QStringList failed;
    // "To Text": the error that ended the walk, empty when none.
    QString error;
    bool ok() const { return failed.isEmpty() && error.isEmpty(); }
};

ConvertResult convertTemplates(const QString &designerFolder, ConvertDirection direction,
                               const ConvertProgress &progress = {}, const ConvertWriter &writer = {});

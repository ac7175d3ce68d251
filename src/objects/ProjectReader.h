#pragma once
// Building a project from its parsed data (storage/ProjectFile.h).
//
// Readers check a whole project before they change anything: the folder or
// packed data is parsed first, then every object of every page is made
// (prepareObjects), which finds the properties a class lacks and the values
// that do not fit; only then are windows made and the objects placed
// (placeObjects), which cannot fail. The differences between the readers
// are their ReaderPolicy.
//
// Placing applies the read fix-ups: a caption (an edit's text) that is blank
// becomes empty, blank lines are cleared, labels take CaptionBack from
// their caption and texts and memos TextBack from their lines, memos, rich
// texts, slide shows and media players are shown. Objects named like the
// page's pictures and of class TImage go to the page's own pictures (names
// compared as the policy says); "ShapeImageBmp" only where the policy
// loads it. Flash and browser blocks are made through their hand-made
// block functions (HandMadeBlocks.h); "TMHtml" blocks are skipped.
#include "storage/ProjectFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class PageSurface;
class QObject;

// The objects of one page file, made but not on a page yet. Whatever is not
// placed is deleted with it.
class PreparedObjects {
public:
    struct Item {
        BlockKind kind = BlockKind::Component;
        std::unique_ptr<QObject> object; // Component blocks
        QList<QByteArray> lines;         // hand-made blocks
    };
    PreparedObjects();
    ~PreparedObjects();
    PreparedObjects(PreparedObjects &&) noexcept;
    PreparedObjects &operator=(PreparedObjects &&) noexcept;

    std::vector<Item> items;
    // Objects whose picture data does not decode: each names the object and
    // the file. The page is still built, without those pictures.
    std::vector<ProjectError> pictureErrors;
};

// The reader's one box text for the picture errors of a page: one line each.
QString pictureErrorText(const std::vector<ProjectError> &errors);

// Makes the objects of `blocks` without a parent and checks the hand-made
// blocks. False with the first error (naming `fileName` and the line), and
// nothing left behind.
bool prepareObjects(const std::vector<ObjectBlock> &blocks, const QString &fileName, PreparedObjects *prepared,
                    ProjectError *error);
// Puts the prepared objects on the page in file order, with the fix-ups
// and the policy's steps; fills the record's name lists when the policy
// asks and a record is given. `prepared` is empty afterwards.
void placeObjects(PageSurface &page, PreparedObjects &prepared, const ReaderPolicy &policy, A_CForm *record = nullptr);

// The header's values, when the parsed header is a TCustomHintLabel
// (`found` tells). False with an error when its text does not read.
bool readProjectHeader(const ParsedProject &project, ProjectHeader *header, bool *found, ProjectError *error);

// The page keys that the window holds (Caption, Width, Height, BackColor,
// TransparentColor, TransparentColorValue), applied in block order.
void applyWindowKeys(PageSurface &page, const ParsedPage &parsed);

// A whole project folder, read with `policy` onto windows that `makePage`
// makes, one per page record (already filled from its keys), in block
// order; a null window leaves the page without objects.
using PageMaker = std::function<PageSurface *(A_CForm &record)>;
struct LoadedProject {
    bool hasHeader = false;
    // Of every page, in page order (see PreparedObjects::pictureErrors).
    std::vector<ProjectError> pictureErrors;
    ProjectHeader header;
    std::vector<std::unique_ptr<A_CForm>> pages;
    // Of a single executable: its packed files that are no page's object
    // file, kept for saving it again.
    std::vector<mt_Exe> packedFiles;
};
// False with one error, and no window made, when anything of the folder
// does not read.
bool loadProjectFolder(const QString &folder, const ReaderPolicy &policy, const PageMaker &makePage,
                       LoadedProject *project, ProjectError *error);

// The project of a single executable: the lines of its packed
// "autorun.bin" and its other packed files (storage/SingleExecutable.h).
// Each page's object file is the last packed file named as its TabName; a
// page without one has no objects. Read as the folder is, onto the same
// windows; the files that are no page's end in the project's packedFiles.
bool loadPackedProject(const QList<QByteArray> &lines, std::vector<mt_Exe> packed, const ReaderPolicy &policy,
                       const PageMaker &makePage, LoadedProject *project, ProjectError *error);
// A single executable file, extracted and read as above. An executable
// without the packed trailer (a plain player) is false with `found` false
// and no error; one with it whose packed data or project does not read
// (a bad index, an entry outside the file, a file that cannot be opened)
// is false with `found` true and the error, naming the file.
bool loadProjectExecutable(const QString &exePath, const ReaderPolicy &policy, const PageMaker &makePage,
                           LoadedProject *project, bool *found, ProjectError *error);

// A page template: its page block and its objects, read and checked, not
// placed yet.
struct PageTemplateData {
    ParsedPage page;
    PreparedObjects objects;
};
// Reads a page template file whole: the page block from the first AA 55
// line to the first 55 AA line after it, then the objects of the same file.
// A file that does not exist or has no such block is no error: true with
// `found` false. False with the first error (naming the template's file
// name and the line) when the file cannot be read, does not inflate, or a
// key or object does not read.
bool readPageTemplate(const QString &path, const ReaderPolicy &policy, bool *found, PageTemplateData *data,
                      ProjectError *error);

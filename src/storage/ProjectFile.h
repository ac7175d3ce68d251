#pragma once
// The text files of a project folder as plain data.
//
// "autorun.bin" (inflated): the header marker AA BB 44, the component text
// of the project header, one empty line, the marker 44 BB AA; then per page
// the marker AA 55, the 36 key lines " Key = value" and the marker 55 AA.
// A page object file (inflated, named by the page's TabName): the top-level
// object blocks of the page's objects, each followed by one empty line.
//
// Reading is split in two steps. This file is the first: bytes become
// project data (the page records with the lines they came from, the header
// and the object blocks, already parsed) and every error is found here or in
// the object builder before anything is built, as one error naming the file,
// the line and the reason. Building objects from the blocks is the objects
// library's job (objects/ProjectReader.h).
#include "storage/ComponentTree.h"
#include "storage/ProjectModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

class QFileInfo;

// Names inside the project folder "AutoRunSrc" of the CD root.
QString sourceFolderName();   // "AutoRunSrc"
QString projectFileName();    // "autorun.bin"
QString projectMarkerName();  // "autorun.pro"

// Where and why a project could not be read or written.
struct ProjectError {
    QString file;   // the file within the project folder; empty for the folder itself
    int line = 0;   // counted from 1; 0 when no line is meant
    QString reason;
    // "autorun.bin, line 12: reason", or fewer parts where they are missing.
    QString message() const;
};

// The 36 page keys in their stored order.
const QList<QByteArray> &pageKeyNames();

// The values of one page block: the record, and the three keys that its
// window holds. The writer takes BackColor, TransparentColor and
// TransparentColorValue from the record too: its caller copies them in from
// the window.
struct PageBlockValues {
    A_CForm record;
    QString Caption;
    int Width = 0;
    int Height = 0;
};

// The 36 key lines of a page. Strings are written as they are, but a CR or
// LF inside a value becomes a blank, so a value can never split its line or
// start another key.
QList<QByteArray> pageKeyLines(const PageBlockValues &page);
// The whole inflated text of "autorun.bin". `headerText` is the header's
// component text, ending in CR LF.
QByteArray projectFileText(QByteArrayView headerText, const std::vector<PageBlockValues> &pages);
// The inflated text of a page object file: each block (ending in CR LF)
// followed by one empty line; no blocks give the empty text.
QByteArray objectFileText(const QList<QByteArray> &blocks);

// How the readers differ. Each reader starts from its preset.
enum class PageDefaults {
    None,                 // the record stays zeroed before its keys
    ShapeAndBorder,       // PageShape "Normal", BorderStyle "Single"
    ShapeShadowAndBorder, // the same, and Shadow True, ShadowXoff/ShadowYoff 10, ShadowAlpha 40
};
enum class SpecialPictureNames {
    AllUpperCased, // the four names compared without regard to case
    PlayerNames,   // "BackImage" and "PageIconImage" exactly, the shape pictures without regard to case
    // Page templates read onto the current page: "PageIconImage" exactly and
    // of any class, the other three without regard to case.
    TemplateLoadNames,
    // Page templates read into a new page: "BackImage" and "PageIconImage"
    // exactly and of any class, the shape pictures without regard to case.
    TemplateAddNames,
};
struct ReaderPolicy {
    PageDefaults pageDefaults = PageDefaults::None;
    // An empty StartAction becomes "None", with empty Files and Parameter
    // and Closeb "False".
    bool noneForEmptyStartAction = false;
    SpecialPictureNames specialPictureNames = SpecialPictureNames::AllUpperCased;
    // The "ShapeImageBmp" picture is loaded into the window's own (player)
    // or ignored (designer).
    bool loadShapeImageBmp = false;
    // Flash and browser blocks become live objects (player, page-template
    // preview), or placeholders (designer).
    bool liveBrowserAndFlash = false;
    // Live movies' paths lie under the program's folder (player), else
    // under the project's CD root (the designer's preview).
    bool moviesFromExeFolder = false;
    // A scrolling text's DDesign and an image's PlayGif are set False after
    // reading (designer), or left as stored (player).
    bool clearDesignFlags = false;
    // The page's comment-name lists are filled (designer).
    bool fillNameLists = false;
    // A rich text's comment name goes into the text-object names too.
    bool richTextInTextNames = false;
    // How a project's main page is found by its TabName "MainPage": exactly
    // (player), or without regard to case (designer, whose page switch
    // finds its main page so).
    Qt::CaseSensitivity mainPageCase = Qt::CaseSensitive;

    static ReaderPolicy designerFolder();
    static ReaderPolicy designerExecutable();
    static ReaderPolicy playerFolder();
    static ReaderPolicy playerExecutable();
    // The three readers of page templates: onto the current page, into a
    // new page, and into a preview window.
    static ReaderPolicy pageTemplateLoad();
    static ReaderPolicy pageTemplateAdd();
    static ReaderPolicy pageTemplatePreview();
};

// One key line that names one of the 36 keys.
struct PageKeyLine {
    QByteArray key;
    QByteArray value; // trimmed, still in the code page's bytes
    int line = 0;
};

struct ParsedPage {
    // The record starts as the policy's defaults; the keys are applied in
    // block order (a later duplicate wins), then the StartAction fix.
    PageBlockValues values;
    QList<QByteArray> lines;  // the block, markers included
    int firstLine = 0;        // line of the AA 55 marker
    std::vector<PageKeyLine> keys; // the known keys, in block order
    bool hasKey(QByteArrayView key) const;
};

// Sets the field that `key` names in `to` from the same field of `from`;
// false for a name that is not one of the 36 keys.
bool copyPageKey(QByteArrayView key, const PageBlockValues &from, PageBlockValues *to);

struct ParsedProject {
    bool hasHeader = false;
    TextObject header; // the header's component text without event lines
    std::vector<ParsedPage> pages;
};

// Parses the inflated text of "autorun.bin". False with the first error: a
// number or colour that does not read, a header that is not component text
// of a registered class, a TabName that an earlier page has already (in
// any letter case). Blanks are the bytes up to 32; a line is a key
// line when it holds "="; keys are compared exactly; unknown keys are
// ignored.
bool parseProjectText(QByteArrayView text, const ReaderPolicy &policy, ParsedProject *project,
                      ProjectError *error);
// The same from the compressed file.
bool readProjectFile(QByteArrayView compressed, const ReaderPolicy &policy, ParsedProject *project,
                     ProjectError *error);

enum class BlockKind {
    Component, // component text, parsed into `tree`
    Flash,     // the hand-made "TMPFlash" block
    Browser,   // the hand-made "TMPHtml" block
    Skipped,   // "TMHtml": never read
};

struct ObjectBlock {
    QList<QByteArray> lines; // from the "object" line to the "end" line
    int firstLine = 0;
    QByteArray className; // the first line after its first ":", trimmed
    BlockKind kind = BlockKind::Component;
    TextObject tree; // Component only; event lines removed
};

// Splits the inflated text of a page object file into its top-level blocks:
// a block runs from an unindented line beginning "object" to the next
// unindented line beginning "end". False with the first error: a block
// that breaks the component text syntax or names a class that is not
// registered, a block without its "end", or more objects than
// MaxPageObjects.
// `how` may leave out what a reader does not need.
struct ObjectFileReading {
    bool componentLines = true; // the lines of component blocks too (hand-made blocks always keep theirs)
    bool binaryData = true;     // the bytes of binary values (else checked, and left empty)
};
bool parseObjectFile(QByteArrayView text, const QString &fileName, std::vector<ObjectBlock> *blocks,
                     ProjectError *error, const ObjectFileReading &how = {});

// The most objects one page may hold. Every object of a page is a widget
// of the page window (in the designer with its frame and its eight grips),
// and the window system's painting walks overlapping sibling widgets one
// stack frame each: the bound keeps every page that can be read, with all
// its objects at one point and all of them selected, far inside the
// program's stack. The page's own pictures (TImage blocks named exactly
// "BackImage", "PageIconImage", "ShapeImage" or "ShapeImageBmp") make no
// object and are not counted. A page file with more objects is refused by
// every reader, at the first block over the bound, and the designer's
// commands never put more on a page.
inline constexpr int MaxPageObjects = 2000;
// The largest width and height of a page, and of an object on it, in
// pixels. A desktop keeps each window's picture as one surface of the
// graphics card, and 16384 is the largest side that common cards and the
// compositing window managers on them take (the window system's own
// coordinates end at 32767): a larger page could never be shown whole, and
// its window's picture alone would take over a gigabyte. The inspector
// refuses a larger size, and every reader refuses a project file whose page
// is larger.
inline constexpr int MaxPageExtent = 16384;
// Why a page of that width (or height) is refused, naming the page.
QString pageTooLargeReason(const QString &pageName, bool height, int size);
// The same for a width or height below zero, which every reader refuses
// too: no window can have it.
QString pageBelowZeroReason(const QString &pageName, bool height, int size);
// "The page holds more than 2000 objects".
QString tooManyObjectsReason();
// The same from a page object file as stored (compressed), read in one
// pass in little memory: the result and every error are those of
// inflateStream followed by parseObjectFile (an inflate error names the
// file, line 0). Without `blocks` the file is only checked. Keeps lines of
// component blocks only when `how` asks, which costs the whole text.
bool readStoredObjectFile(QByteArrayView stored, const QString &fileName, std::vector<ObjectBlock> *blocks,
                          ProjectError *error, const ObjectFileReading &how = {});
// Checks a page object file as parseObjectFile does, with all its errors,
// keeping nothing: no lines, no picture data.
bool checkObjectFile(QByteArrayView text, const QString &fileName, ProjectError *error);

// The whole content of a file; false with the reason when it cannot be read
// or is larger than any compressed project file can be.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *reason);

// True when a page's TabName can name its object file: a plain name that is
// not one of the folder's own files and that reads back unchanged from its
// key line (code-page characters only, no line break, no blank at an end).
bool isPageFileName(const QString &tabName);

// A whole project folder read and checked, nothing built yet.
struct ProjectFolderData {
    ParsedProject project;
    // Per page, in page order: whether its object file exists, its bytes as
    // stored (compressed) and its blocks.
    struct PageObjects {
        bool found = false;
        QByteArray stored;
        std::vector<ObjectBlock> blocks;
    };
    std::vector<PageObjects> objects;
};

// Reads "autorun.bin" and every page's object file from `folder` (the
// "AutoRunSrc" folder). A missing object file leaves that page without
// objects. False with the first error: "autorun.bin" cannot be read, the
// project has pages but no main page (checkMainPage), a TabName cannot
// name an object file, a page's object file is a folder or anything else
// but a file, or the folder or one of its files is a link that leads
// outside where it belongs. A lone "AutoRunSrc.old" left by a save cut off
// halfway is moved back first.
bool readProjectFolder(const QString &folder, const ReaderPolicy &policy, ProjectFolderData *data,
                       ProjectError *error);

// A project's pages must hold its main page, the one whose TabName is
// "MainPage" (compared as `policy` says): without it the player has
// nothing to show and the designer no page to open on. False, with the
// error naming "autorun.bin" (and the TabName's line of a lone page), for
// pages without one; a project without pages passes.
bool checkMainPage(const ParsedProject &project, const ReaderPolicy &policy, ProjectError *error);
QString noMainPageReason();
// Why something under a page's object file name that is no file (a
// folder, a device) is refused.
QString notAFileReason(const QFileInfo &info);

// The reasons the readers give for a file that is a link out of its folder
// and for a page whose TabName cannot name its object file.
QString leavesFolderReason();
// The TabName of a page that an earlier page (its TabName on `firstLine`)
// has too.
QString repeatedTabNameReason(const QString &tabName, int firstLine);
QString notPageFileNameReason(const QString &tabName);
// The line of a page's (last) TabName key, or of its start marker.
int tabNameLine(const ParsedPage &page);

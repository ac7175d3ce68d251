#pragma once
// Saving the project folder "AutoRunSrc" of the CD root: "autorun.bin" and
// one object file per page, built whole in memory and then written through
// the safe folder replacement, so a failure leaves the previous project as
// it was. The stored-text rules for page objects are applied to the text
// being written, never to the live objects:
// - an empty caption (or an edit's empty text) is stored as a single blank,
//   and so are the empty lines of rich texts, memos, texts and scrolling
//   texts, because component text leaves an empty value out and the
//   readers turn a blank back into the empty value;
// - a scrolling text is stored with DDesign True;
// - a media player or slide show is stored without child blocks;
// - a Flash or browser placeholder is stored as its hand-made block;
// - the page's pictures BackImage, PageIconImage and ShapeImage are stored
//   first, as TImage; ShapeImageBmp never.
#include "storage/SafeFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class PageSurface;
class QObject;
struct A_CForm;
struct PageBlockValues;
struct ProjectHeader;

// Which of the project's stored-text fix-ups the text of an object gets.
// Object templates take the text as it is: no blank for an empty caption
// and no DDesign switch; child blocks and hand-made blocks stay as above.
struct StoredTextRules {
    bool blankEmptyText = true;
    bool designFlag = true;
    // Page templates store images with PlayGif True and rich texts with
    // DDesign True.
    bool imagePlayGif = false;
    bool richTextDesignFlag = false;
};

// The component text of one page object as it is stored.
bool storedObjectText(const QObject *object, QByteArray *text, QString *error,
                      const StoredTextRules &rules = StoredTextRules());
// The inflated text of a page's object file.
bool pageObjectFileText(const PageSurface &page, QByteArray *text, QString *error,
                        const StoredTextRules &rules = StoredTextRules());
// The inflated text of a page template: the AA 55 line, the 36 key lines of
// `values`, the 55 AA line, then the page's objects as the object file
// holds them (with the template's PlayGif and DDesign rules).
bool pageTemplateText(const PageBlockValues &values, const PageSurface &page, QByteArray *text, QString *error);
// The key values of a page: its record with what its window holds.
PageBlockValues pageBlockValuesOf(const A_CForm &record, const PageSurface &surface);
// The header's component text (a TCustomHintLabel named "ProjectOptions").
QByteArray projectHeaderText(const ProjectHeader &header);

// Every file of the folder, compressed, in memory. Refused with an error: a
// page without a window, a TabName that cannot name its file (see
// isPageFileName) or that another page uses too (without regard to case),
// and any object that cannot be written.
bool buildProjectFiles(const std::vector<std::unique_ptr<A_CForm>> &pages, const ProjectHeader &header,
                       QList<FolderFile> *files, QString *error);

// Writes the project into "AutoRunSrc" of `cdRoot`. Refused with an error:
// an empty CD root, or one that is not an existing folder.
bool SaveProjectFolder(const QString &cdRoot, const std::vector<std::unique_ptr<A_CForm>> &pages,
                       const ProjectHeader &header, QString *error, FolderFileWriter *writer = nullptr);
// The same for the open project: its CD root, page list and header.
bool SaveProjectFolder(QString *error = nullptr, FolderFileWriter *writer = nullptr);

#pragma once
// The short hand-made blocks in which the Flash and browser placeholders
// are stored in place of component text:
//
//     object Flash1 : TMPFlash
//       Name = Flash1
//       Movie = \intro.swf
//       Loop = True
//       Left = 10
//       ...
//       CommentName = Intro
//     end
//
// The header has a blank on both sides of the colon; each key line is
// indented two blanks; every line ends in CR LF, "end" included. Values are
// written as they are, but a CR or LF inside one becomes a blank, so a value
// cannot split its line or add another key.
//
// Readers trim each line after the header, split it at its first "=",
// trim key and value and match the key exactly (case included); unknown
// keys and lines without "=" are ignored, a later duplicate wins. Left,
// Top, Width and Height must be integers: a block where one is not does
// not read.
#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class QWidget;

// The ten lines of a Flash placeholder (TMPFlash) or browser placeholder
// (TMPHtml).
QByteArray FlashToText(const QObject *control);
QByteArray BrowserToText(const QObject *control);

// Checks a block's numbers: false with the line (from 1 at the header) and
// the reason for the first Left, Top, Width or Height that is no integer.
bool checkObjectBlock(const QList<QByteArray> &lines, int *line, QString *reason);

// A Flash object on `page` from its block: the live movie when `live`
// (with its file under the program's folder when `fromExeFolder`, else
// under the CD root), else the placeholder whose caption is the movie. The
// live movie cannot be made here, so `live` gives the placeholder reading
// "Please install Flash.". Null when the block does not check.
QWidget *FlashFromText(const QList<QByteArray> &lines, QWidget *page, bool live, bool fromExeFolder);
// A browser on `page` from its block: the live browser when `live` and an
// engine runs, else the placeholder, whose caption is the file (or, when
// the live browser could not be made, "Please Install Internet Explorer 6
// or later. "). Null when the block does not check.
QWidget *BrowserFromText(const QList<QByteArray> &lines, QWidget *page, bool live);

// A placeholder on `page` at (x, y) from the block of a dropped library
// object: its Name, Left and Top lines are ignored.
QWidget *DropFlashTemplate(const QList<QByteArray> &lines, QWidget *page, int x, int y);
QWidget *DropBrowserTemplate(const QList<QByteArray> &lines, QWidget *page, int x, int y);

// The captions of a placeholder shown where the live object cannot be made.
inline const char *const kInstallFlashCaption = "Please install Flash.";
inline const char *const kInstallBrowserCaption = "Please Install Internet Explorer 6 or later. ";

// Installs the functions above as the project writer's and readers' block
// functions for "TMPFlash" and "TMPHtml".
void installObjectBlockHooks();

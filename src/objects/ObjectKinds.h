#pragma once
// One record per kind of page object, all in one registry.
//
// A kind's record holds every fact that code outside the kind's own files
// needs: its code (the designer's tool number), its tag class (the class
// named in component text), the control class it derives from, its base
// name (the stem of generated names and the kind word of the object list),
// the layer it stacks in, its role as a comment viewer, the rules that
// apply to its stored text, its class and its creator. The factory, the
// class list that stored text may name, the project writer and readers and
// the player's per-kind steps all read these records, so a new kind is its
// record here plus its own files.
#include "objects/PageObject.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

class QObject;
class QWidget;
struct ClassInfo;
struct CloneRule;

// Kind codes. 0 is the selection tool, 10 names nothing, and 19 is what a
// plain picture of a page (background, icon, shape) counts as; none of the
// three can be created.
enum ObjectKindCode : int {
    okSelect = 0,
    okLabel = 1,
    okButton = 2,
    okImageButton = 3,
    okImage = 4,
    okMediaPlayer = 5,
    okRichText = 6,
    okBrowser = 7,
    okScrollText = 8,
    okAvi = 9,
    okALabel = 11,
    okALinkLabel = 12,
    okEdit = 13,
    okMemo = 14,
    okText = 15,
    okRadioButton = 16,
    okCheckBox = 17,
    okSlideShow = 18,
    okPlainImage = 19,
    okFlash = 20,
    okBevel = 21,
};

// Makes one new object on `page` with its top left at `point`, which is
// already on the grid: owned by and placed on the page, visible, with the
// kind's own settings and, unless the kind keeps them, its hint switched off
// and cleared. Each creator is defined with its object.
using PageObjectCreator = QWidget *(*)(const QPoint &point, QWidget *page);

// The rules for a kind's stored text: what the project writer does to the
// text of its objects and which fix-ups the readers apply once one is read.
struct StoredControl {
    enum class Text { None, Caption, Lines };
    enum class NameList { None, Text, Image, Media };

    // The caption or text that is stored as a single blank when it is
    // empty, by its written name.
    Text text = Text::None;
    const char *textProperty = nullptr;
    bool captionBack = false;     // read: CaptionBack := the caption
    bool textBack = false;        // read: TextBack := the text of the lines
    bool madeVisible = false;     // read: shown once placed
    bool designFlag = false;      // written with DDesign True; the designer reads it False
    bool playGif = false;         // the designer reads PlayGif False
    bool withoutChildren = false; // written without child blocks
    bool handMade = false;        // written and read as a hand-made block, not as component text
    NameList nameList = NameList::None;
};

// Whether the player shows comment texts in objects of a kind: as their
// caption (labels) or as their lines (memo, text, scrolling text).
enum class ViewerRole { None, Caption, Lines };

struct PageObjectKind {
    int code;             // 0 for the live browser and Flash movie, which no code names
    const char *tag;      // the class in component text
    const char *control;  // the control class the tag derives from
    const char *baseName; // empty for the two live kinds
    ObjectLayer layer;
    ViewerRole viewer = ViewerRole::None;
    StoredControl stored = {};
    // Its registered class and its creator.
    const ClassInfo &(*classInfo)() = nullptr;
    PageObjectCreator creator = nullptr;
    // What a clone of the kind copies.
    const CloneRule &(*cloneRule)() = nullptr;
};

// The 21 tag classes: the 19 designer kinds in code order, then TMHtml and
// TMFlash.
const QList<PageObjectKind> &pageObjectKinds();
// The designer kind of a code, or null (0, 10, 19, negative, above 21).
const PageObjectKind *kindOfCode(int code);
// The designer kind whose tag is exactly `tag`, or null.
const PageObjectKind *kindOfTag(const QString &tag);
// The record of any tag class, the two live kinds included, or null.
const PageObjectKind *recordOfTag(const QByteArray &tag);
// The kind code of an object by its class: the code of a designer tag class
// (subclasses included), 19 for a plain TImage, 0 for anything else.
int objectKindOf(const QObject *object);

// The stored-text rules of an object's kind, found through its registered
// class and that class's ancestors; null for an object of no kind.
const StoredControl *storedControlOf(const QObject *object);
// The registered class name of an object, or its meta-object's class name.
QByteArray storedClassName(const QObject *object);
// True when the text, without leading and trailing blanks (the characters
// up to the space), is empty.
bool isBlankText(const QString &text);

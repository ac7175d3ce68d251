#pragma once
// The kinds of page objects and the factory that makes new ones.
//
// Each kind has a code (the designer's tool number), a tag class (the class
// named in component text), the control class it derives from and a base
// name: the stem of generated names and the kind word of the object list.
// The factory creates an object of a kind at a clicked point, snapped to the
// designer's grid, names it with the first free number and, in the designer,
// adds its entry to the object list.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;
struct A_CForm;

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

struct PageObjectKind {
    int code;             // 0 for the live browser and Flash movie, which no code names
    const char *tag;      // the class in component text
    const char *control;  // the control class the tag derives from
    const char *baseName; // empty for the two live kinds
};

// The 21 tag classes: the 19 designer kinds in code order, then TMHtml and
// TMFlash.
const QList<PageObjectKind> &pageObjectKinds();
// The designer kind of a code, or null (0, 10, 19, negative, above 21).
const PageObjectKind *kindOfCode(int code);
// The designer kind whose tag is exactly `tag`, or null.
const PageObjectKind *kindOfTag(const QString &tag);
// The kind code of an object by its class: the code of a designer tag class
// (subclasses included), 19 for a plain TImage, 0 for anything else.
int objectKindOf(const QObject *object);

// Grid snap: the nearest multiple of `step`, a point halfway between two
// lines going away from zero. A step below 2 leaves the coordinate as it is
// (a step of 1 is every pixel; zero or negative is no grid at all).
int snapToGrid(int coordinate, int step);
// A point snapped by the designer's grid steps (GridX, GridY).
QPoint snapToDesignerGrid(QPoint point);

// ------------------------------------------------------------------ factory

// Makes one new object on `page` with its top left at `point`, which is
// already on the grid: owned by and placed on the page, visible, with the
// kind's own settings and, unless the kind keeps them, its hint switched off
// and cleared. Each creator is defined with its object.
using PageObjectCreator = QWidget *(*)(const QPoint &point, QWidget *page);

// The creator of a designer kind, or null for a code without one (yet).
PageObjectCreator creatorOf(int code);
// The codes whose creator exists, in code order.
QList<int> creatableKinds();

// Creates an object of `kind` at `point` snapped to the designer's grid,
// owned by and placed on `page`, named by MakeObjectName, with its
// CommentName equal to its name. Null, and nothing made, for a code that is
// no designer kind or has no creator, or without a page.
QWidget *CreatePageObject(int kind, QPoint point, QWidget *page);

// The last steps of a creator: show the object and, unless the kind keeps
// them, switch its hint off and clear it.
void finishNewObject(QWidget *object, bool clearHint = true);

// --------------------------------------------------------- the object list

// One selection frame of the current page as the object list sees it.
struct FrameInfo {
    QObject *control = nullptr;
    QString className;       // the class registered with the frame
    QString componentName;   // the object's name registered with the frame
    QString listCommentName; // the comment name the list last showed
};

// The designer's side of the object list: the frames of the current page in
// the order they were added, and the list itself.
class ObjectListHost {
public:
    virtual ~ObjectListHost() = default;
    // The page whose objects the list shows, or null.
    virtual const A_CForm *currentPage() const = 0;
    virtual QList<FrameInfo> frames() const = 0;
    virtual void setListCommentName(int frame, const QString &name) = 0;
    // Replaces every item in one update; the selection is the host's affair.
    virtual void setObjectListItems(const QStringList &items) = 0;
    virtual void appendObjectListItem(const QString &item) = 0;
};

// The designer installs its host; without one (the player) nothing is listed
// and no frames are known.
void setObjectListHost(ObjectListHost *host);
ObjectListHost *objectListHost();

// An object's entry: display name, "[ ", kind word, " ]", 222 blanks,
// "::<::", component name, "::>::", class name.
QString objectListEntry(const QString &displayName, const QString &kindWord, const QString &componentName,
                        const QString &className);
// The page's own entry, always the first.
QString pageListEntry(const QString &pageName);

// The first free name for a new object of `kind`: its base name and the
// first number from 1 that no object of that kind on the current page uses.
// A name that any object of that page already has without regard to case is
// skipped as well, so names and comment names stay unambiguous. In the
// designer the new object's entry is appended to the object list.
QString MakeObjectName(int kind);

// Rebuilds the object list: the current page's entry, then one entry per
// frame of a designer kind, in frame order, each showing the object's
// current comment name (which the frame then remembers).
void RefillObjectCombo();

// The input order of an edit, check box or radio button: its stored TOrder
// property, read through its class's property table; false when it has none.
bool inputOrderOf(const QObject *object, int *order);
// The next input order on the current page: one more than the largest
// TOrder of its edits, check boxes and radio buttons, or 0 without any.
int nextInputOrder();

// ---------------------------------------------------------------- paths

// The folder of the running executable, without a trailing separator.
QString ExeFolder();
// The text after the last backslash of a stored path (all of it without one).
QString FileNameOfPath(const QString &path);

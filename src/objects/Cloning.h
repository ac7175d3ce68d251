#pragma once
// Copying a page object: a new object of the source's tag class that takes
// a fixed list of the source's properties, copied by value through the
// property framework; everything off the list keeps the value a new object
// of the class has. The designer's paste and clone go through
// ClonePageObject; the page preview clones by each kind's rule (CloneByRule).
#include <QByteArray>
#include <QList>

class QWidget;
struct ClassInfo;

// What the cloner of one kind copies. `copies` are stored property names,
// copied in order (a font, a sub-object or a collection as a whole, or one
// value); `special` copies what no property describes, between `copiesFirst`
// and `copies`.
struct CloneRule {
    bool parentFirst; // the clone gets the target as its parent before its values
    const ClassInfo &(*classInfo)();
    QList<QByteArray> copiesFirst;
    void (*special)(const QWidget *source, QWidget *clone) = nullptr;
    QList<QByteArray> copies;
};

// Clones `Source` by a rule: the clone, owned by `Target`, placed at (X, Y)
// by PlaceClone and shown; null when the source is not of the rule's class.
QWidget *CloneByRule(const CloneRule &rule, int X, int Y, QWidget *Source, QWidget *Target);

// A label's and a button's clone, each by its kind's rule.
QWidget *CloneMLabel(int X, int Y, QWidget *Source, QWidget *Target);
QWidget *CloneMButton(int X, int Y, QWidget *Source, QWidget *Target);

// The sounds, click action, comments, viewers and cursor file of the common
// block, which most kinds copy, with or without DSound and DDesign.
QList<QByteArray> cloneCommonSet(bool withDesignFlags = true);

// The rules, one per kind; a kind's record names its rule.
const CloneRule &MLabelCloneRule();
const CloneRule &MButtonCloneRule();
const CloneRule &MImageButtonCloneRule();
const CloneRule &MImageCloneRule();
const CloneRule &MRichTextBoxCloneRule();
const CloneRule &MEditCloneRule();
const CloneRule &MMemoCloneRule();
const CloneRule &MRadioButtonCloneRule();
const CloneRule &MCheckBoxCloneRule();
const CloneRule &MBevelCloneRule();
const CloneRule &MMediaPlayerCloneRule();

// The rule of a designer kind, through its record; null for a code that is
// no designer kind.
const CloneRule *cloneRuleOf(int kind);

// The clone's Left and Top become (X, Y), its Width and Height those of the
// source, and its parent the source's parent; it is shown again after the
// change of parent.
void PlaceClone(int X, int Y, QWidget *Source, QWidget *Clone);

// Clones `Source`, an object of `Kind` (its kind code), at (X, Y) of
// `Target`, which becomes its parent: the clone gets the first free name of
// its kind and that name as its CommentName. Null for no source, for a code
// that is no designer kind, or for a source of another class.
QWidget *ClonePageObject(QWidget *Source, int Kind, int X, int Y, QWidget *Target);

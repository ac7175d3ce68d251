#pragma once
// The designer's object list as the objects library sees it: one entry for
// the current page, then one for each selection frame of an object of a
// designer kind. The designer installs the host that owns the frames and the
// list; without one (the player) nothing is listed and no frames are known.
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
struct A_CForm;

// One selection frame of the current page as the object list sees it.
struct FrameInfo {
    QObject *control = nullptr;
    QString className;       // the class registered with the frame
    QString componentName;   // the object's name registered with the frame
    QString listCommentName; // the comment name the list last showed
};

// The designer's side of the object list: the current page, its frames in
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

void setObjectListHost(ObjectListHost *host);
ObjectListHost *objectListHost();

// An object's entry: display name, "[ ", kind word, " ]", 222 blanks,
// "::<::", component name, "::>::", class name.
QString objectListEntry(const QString &displayName, const QString &kindWord, const QString &componentName,
                        const QString &className);
// The page's own entry, always the first.
QString pageListEntry(const QString &pageName);

// Rebuilds the object list: the current page's entry, then one entry per
// frame of a designer kind, in frame order, each showing the object's
// current comment name (which the frame then remembers).
void RefillObjectCombo();

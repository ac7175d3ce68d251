#pragma once
// How the player sees the page objects of a window: the kind of each object
// by its class, its stored values read and set by their stored names, and
// the operations of media players and slide shows.
//
// Values go through the class's property table, so the player needs no
// header of any object class; a class that names a value differently, or a
// kind whose operations are not invokable methods, plugs in here.
#include "objects/ObjectKinds.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class QWidget;
class TAutoRunForm;
struct TFontValue;


// The kind code of a page object by its class (TMLabel, TMButton, ..., and
// classes derived from them). okSelect for anything else, the live browser
// and Flash movie included: neither clicks nor gives feedback.
int playerKindOf(const QObject *object);
// Objects of `className`, and of classes derived from it, count as objects
// of the kind `code`.
void registerPlayerKind(const QByteArray &className, int code);

// Viewers of comment texts, by the viewer role of their kind's record: as
// their caption (labels) or their lines (memo, text, scrolling text).
bool isCaptionViewer(int code);
bool isLinesViewer(int code);

// Whether `name` addresses the object by its CommentName, compared without
// regard to case (viewers, media actions). An empty name addresses none.
bool isAddressedBy(const QObject *object, const QString &name);

// The direct child widgets of a window that are page objects, in control
// order.
QList<QWidget *> pageObjectsOf(const TAutoRunForm &window);

// Stored values by their stored names ("AccurateText", "FontIn",
// "Text.Lines"). Reading a value the class does not have gives the
// fallback; setting one gives false and changes nothing.
namespace stored {
QString text(const QObject *object, const char *name, const QString &fallback = QString());
bool setText(QObject *object, const char *name, const QString &value);
bool boolean(const QObject *object, const char *name, bool fallback = false);
int integer(const QObject *object, const char *name, int fallback = 0);
bool color(const QObject *object, const char *name, int *value);
bool setColor(QObject *object, const char *name, int value);
bool font(const QObject *object, const char *name, TFontValue *value);
bool setFont(QObject *object, const char *name, const TFontValue &value);
// A list of lines ("Lines", "Text.Lines") from a text with line breaks.
bool setLines(QObject *object, const char *name, const QString &text);
} // namespace stored

// The live state of inputs: the text of an edit, whether a check box or
// radio button is ticked (the widget's own state when it is a Qt input,
// else its stored "Text" or "Checked").
QString inputText(const QObject *object);
bool isTicked(const QObject *object);

// Operations of media players ("Play", "ClosePlay", "Pause", "Previous",
// "ToggleFullScreen") and slide shows ("Open", "Stop", "ShowFirstImage",
// "ShowPriorImage", "ShowNextImage", "ShowLastImage", "ToggleFullScreen").
// By default the object's invokable method of that name runs; a class may
// supply its own function instead (null takes it back). False when the
// object has no such operation.
using MediaOperation = bool (*)(QObject *object, const char *operation);
void registerMediaOperation(const QByteArray &className, MediaOperation operation);
bool runMediaOperation(QObject *object, const char *operation);

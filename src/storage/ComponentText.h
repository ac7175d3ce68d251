#pragma once
// Component text: the stored properties of one object as an "object ... end"
// block, written and read through the object's property table (see
// PropertyTable.h), and the list of classes that stored text may name.
#include "storage/ComponentTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

class QIODevice;
class QObject;
struct ClassInfo;

// The text of an object of a registered class, ending in "end" and CR LF;
// its stored children (ClassInfo::children) as nested blocks. Empty when the
// object's class is not registered.
QByteArray ComponentToText(const QObject *component);
// The same tree the text is written from.
bool componentToTree(const QObject *component, TextObject *tree);

// Reads one object block into `instance` (whose own class decides the
// properties), or, when it is null, into a new object of the class named in
// the header, which takes the name in the text and has no parent. The whole
// text is checked before anything is set: on an error (unregistered class,
// a property the class lacks, a bad value, broken syntax) nothing changes,
// no object is left behind, null is returned and `error` holds the line
// (counted from `firstLine`) and the reason.
QObject *TextToComponent(QByteArrayView text, QObject *instance = nullptr, TextError *error = nullptr,
                         int firstLine = 1);
QObject *TextToComponent(const QList<QByteArray> &lines, QObject *instance = nullptr,
                         TextError *error = nullptr, int firstLine = 1);
// The same from a parsed tree.
QObject *treeToComponent(const TextObject &tree, QObject *instance, TextError *error);

// The whole content of a stream, from its start, exactly as many bytes as it
// holds.
QByteArray StreamToText(QIODevice &stream);

// Removes every line whose text, without leading and trailing blanks, begins
// with "On" (this case exactly); the other lines keep their order.
void StripEventLines(QList<QByteArray> &lines);
void StripEventLines(QStringList &lines);

// The classes that stored text may name, in their fixed order.
const QList<QByteArray> &pageObjectClassNames();
// The objects library supplies the class of each of those names before the
// list is built. False for a name that is not one of them.
bool providePageObjectClass(const ClassInfo &info);
// Fills the class list: per name the supplied class, null where none is.
void BuildPageObjectClassList();
const QList<const ClassInfo *> &TAllComponentClass();
// Registers (with their ancestors) or unregisters every class of the list;
// unregistering also clears the list.
void RegisterPageObjectClasses();
void UnregisterPageObjectClasses();

/*
 * Answers the player's questions about page objects by walking class information at run time
 * instead of casting to each object class. Kinds and media operations first look in tables filled
 * by registration, going from the object's own class up through its bases, and then fall back to
 * the general lookup or to an invokable method. Stored values go through one descriptor lookup,
 * and each accessor checks the descriptor's kind before it touches the object. The two
 * registration tables are shared by the whole process and have no locking here, so a registration
 * counts only for calls made after it.
 */
#include "player/PlayerObjects.h"

#include "objects/ObjectKinds.h"
#include "objects/PageObject.h"
#include "player/PageSequence.h"
#include "storage/PropertyTable.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>
#include <QMetaObject>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Built on first use, so a registration made during static initialization still finds a live
// table.
QHash<QByteArray, int> &extraKinds()
{
    static QHash<QByteArray, int> kinds;
    return kinds;
}

QHash<QByteArray, MediaOperation> &mediaOperations()
{
    static QHash<QByteArray, MediaOperation> operations;
    return operations;
}

// Null covers a class without a record, one without a table, and a name the table does not find;
// callers must test for it.
const PropertyDescriptor *entry(const QObject *object, const char *name)
{
    const ClassInfo *c = classOf(object);
    return c && c->table ? c->table->find(name) : nullptr;
}

bool isStringKind(const PropertyDescriptor *d)
{
    return d && (d->kind == PropertyKind::String || d->kind == PropertyKind::WideString);
}

// A text with line breaks as lines, the way a string list takes a text:
// CR LF, LF and CR each end a line, and a break at the very end adds no
// empty line.
QStringList linesOf(const QString &text)
{
    // Splitting an empty text would give one empty line, not an empty list.
    if (text.isEmpty())
        return {};
    // CR LF stands before the lone CR so that "a\r\nb" gives two lines; tried the other way round,
    // the pair would count as two breaks.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // Only one trailing empty piece goes: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The nearest registered class wins over its bases, and any registration wins over the built-in
// kind. A registered code is returned as it is; only the built-in lookup has okPlainImage turned
// into okSelect.
int playerKindOf(const QObject *object)
{
    if (!object)
        return okSelect;
    if (!extraKinds().isEmpty())
        for (const QMetaObject *m = object->metaObject(); m; m = m->superClass()) {
            const auto extra = extraKinds().constFind(QByteArray(m->className()));
            if (extra != extraKinds().constEnd())
                return *extra;
        }
    const int code = objectKindOf(object);
    return code == okPlainImage ? okSelect : code;
}

void registerPlayerKind(const QByteArray &className, int code)
{
    extraKinds().insert(className, code);
}

bool isCaptionViewer(int code)
{
    const PageObjectKind *k = kindOfCode(code);
    return k && k->viewer == ViewerRole::Caption;
}

bool isLinesViewer(int code)
{
    const PageObjectKind *k = kindOfCode(code);
    return k && k->viewer == ViewerRole::Lines;
}

bool isAddressedBy(const QObject *object, const QString &name)
{
    const PageObject *o = asPageObject(object);
    // Without the empty test, an empty name would match every object whose CommentName is empty.
    return o && !name.isEmpty() && o->common.CommentName.compare(name, Qt::CaseInsensitive) == 0;
}

QList<QWidget *> pageObjectsOf(const TAutoRunForm &window)
{
    QList<QWidget *> objects = pageControls(window);
    objects.removeIf([](const QWidget *w) { return !asPageObject(w); });
    return objects;
}

namespace stored {

// Properties of other kinds, and dotted names, are read through their text form.
QString text(const QObject *object, const char *name, const QString &fallback)
{
    const PropertyDescriptor *d = entry(object, name);
    if (isStringKind(d))
        return d->getString(object);
    QString value;
    return readPropertyText(object, name, &value) ? value : fallback;
}

bool setText(QObject *object, const char *name, const QString &value)
{
    const PropertyDescriptor *d = entry(object, name);
    // Stricter than reading: a declared property of another kind is refused, not converted from
    // text.
    if (isStringKind(d)) {
        d->setString(object, value);
        return true;
    }
    // A name not declared at the top is a dotted one ("Text.Caption").
    return d ? false : writePropertyText(object, name, value);
}

bool boolean(const QObject *object, const char *name, bool fallback)
{
    const PropertyDescriptor *d = entry(object, name);
    return d && d->kind == PropertyKind::Boolean ? d->getBool(object) : fallback;
}

int integer(const QObject *object, const char *name, int fallback)
{
    const PropertyDescriptor *d = entry(object, name);
    return d && d->kind == PropertyKind::Integer ? d->getInt(object) : fallback;
}

// On false, `*value` is left untouched, so a caller can preset it.
bool color(const QObject *object, const char *name, int *value)
{
    const PropertyDescriptor *d = entry(object, name);
    if (!d || d->kind != PropertyKind::Color)
        return false;
    *value = d->getInt(object);
    return true;
}

bool setColor(QObject *object, const char *name, int value)
{
    const PropertyDescriptor *d = entry(object, name);
    if (!d || d->kind != PropertyKind::Color)
        return false;
    d->setInt(object, value);
    return true;
}

bool font(const QObject *object, const char *name, TFontValue *value)
{
    const PropertyDescriptor *d = entry(object, name);
    if (!d || d->kind != PropertyKind::Font)
        return false;
    *value = d->getFont(object);
    return true;
}

bool setFont(QObject *object, const char *name, const TFontValue &value)
{
    const PropertyDescriptor *d = entry(object, name);
    if (!d || d->kind != PropertyKind::Font)
        return false;
    d->setFont(object, value);
    return true;
}

bool setLines(QObject *object, const char *name, const QString &text)
{
    const QStringList lines = linesOf(text);
    const PropertyDescriptor *d = entry(object, name);
    if (d && d->kind == PropertyKind::StringList) {
        d->setStringList(object, lines);
        return true;
    }
    // "Text.Lines" becomes "Text.Lines.Strings", with the lines joined again by CR LF whatever
    // breaks the text had.
    const QByteArray listName = QByteArray(name) + ".Strings";
    return writePropertyText(object, listName, lines.join(QStringLiteral("\r\n")));
}

} // namespace stored

QString inputText(const QObject *object)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(object))
        return edit->text();
    return stored::text(object, "Text");
}

bool isTicked(const QObject *object)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(object))
        return button->isChecked();
    return stored::boolean(object, "Checked");
}

void registerMediaOperation(const QByteArray &className, MediaOperation operation)
{
    // Null is never stored, so a function found in the table can be called without a check.
    if (operation)
        mediaOperations().insert(className, operation);
    else
        mediaOperations().remove(className);
}

bool runMediaOperation(QObject *object, const char *operation)
{
    if (!object)
        return false;
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass()) {
        const auto found = mediaOperations().constFind(QByteArray(m->className()));
        // The nearest registered function decides alone: when it returns false, neither a base
        // class's function nor the invokable method is tried.
        if (found != mediaOperations().constEnd())
            return (*found)(object, operation);
    }
    // The lookup needs the full signature, so only a method callable without arguments is found;
    // asking first avoids Qt's warning about a missing method.
    const QByteArray signature = QByteArray(operation) + "()";
    if (object->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    // Runs before this returns, in the caller's thread; true means the method was called, not that
    // it succeeded.
    return QMetaObject::invokeMethod(object, operation, Qt::DirectConnection);
}

/*
 * Supplies the "..." editors of the inspector's rows, as RowEditor records whose run function
 * works on a RowEditContext. A run reads the present value, opens a dialog through the host,
 * writes the accepted choice and updates the row's text; a cancelled dialog writes nothing to the
 * object. Objects are mostly reached by stored property names, which resolve() turns into a
 * property reference and the object that holds it, so one editor serves many classes. Editors that
 * can change an object's size call followAutoSize after the write.
 */
#include "inspector/RowEditors.h"

#include "inspector/InspectorWorkspace.h"
#include "inspector/ObjectRows.h"
#include "objects/BaseControls.h"
#include "objects/MyRichTextBox.h"
#include "platform/Picture.h"
#include "storage/PropertyAccess.h"
#include "storage/PropertyTable.h"
#include "storage/TextBytes.h"
#include "storage/ValueText.h"

#include <QWidget>

namespace {

// ---- Properties by their stored names ----

bool resolve(const QObject *object, const QString &name, PropertyRef *ref, QObject **holder)
{
    // A null object, as a page row has, ends here as false, so the helpers below can be called
    // without a check of their own.
    const ClassInfo *info = object ? classOf(object) : nullptr;
    if (!info || !info->table || !resolveProperty(*info->table, name.toLatin1(), ref))
        return false;
    *holder = holderOf(object, *ref);
    // The holder is the object the property is read from and written to, which for a dotted name
    // like "Text.Lines" need not be the object passed in. Callers may use ref and holder only
    // after true.
    return *holder != nullptr;
}

// A font is looked up through its ".Name" property, whose reference then gives access to the font
// as a whole. On false the caller's font is left as it was, so the dialog starts from a default
// one.
bool readFont(const QObject *object, const QString &name, TFontValue *font)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name + QStringLiteral(".Name"), &ref, &holder) || !ref.font || !ref.font->getFont)
        return false;
    *font = ref.font->getFont(holder);
    return true;
}

void writeFont(QObject *object, const QString &name, const TFontValue &font)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (resolve(object, name + QStringLiteral(".Name"), &ref, &holder) && ref.font && ref.font->setFont)
        ref.font->setFont(holder, font);
}

bool readPicture(const QObject *object, const QString &name, TPictureValue *picture)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name, &ref, &holder) || ref.leaf->kind != PropertyKind::Picture)
        return false;
    const QByteArray data = readLeaf(holder, ref).bytes;
    // Cleared before the data is looked at, so a stored empty picture does not leave the caller's
    // earlier one standing. True means that the property is a picture, not that it holds one.
    picture->clear();
    if (!data.isEmpty())
        picture->fromData(data);
    return true;
}

void writePicture(QObject *object, const QString &name, const TPictureValue *picture)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name, &ref, &holder) || ref.leaf->kind != PropertyKind::Picture)
        return;
    // For a null or empty picture the bytes stay empty and are still written; this is how a
    // cleared picture reaches the property.
    PropertyValue v;
    if (picture && !picture->isEmpty())
        v.bytes = picture->toData();
    writeLeaf(holder, ref, v);
}

QStringList readLines(const QObject *object, const QString &name)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name, &ref, &holder))
        return {};
    return readLeaf(holder, ref).lines;
}

void writeLines(QObject *object, const QString &name, const QStringList &lines)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name, &ref, &holder))
        return;
    PropertyValue v;
    v.lines = lines;
    writeLeaf(holder, ref, v);
}

// An unknown name gives 0, which the lines editor then hands to its dialog as the alignment.
int readNumber(const QObject *object, const QString &name)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name, &ref, &holder))
        return 0;
    return int(readLeaf(holder, ref).number);
}

QString pictureText(const TPictureValue *picture)
{
    if (!picture || picture->isEmpty())
        return QStringLiteral("[None]");
    return QLatin1Char('[') + picture->graphicClass() + QLatin1Char(']');
}

QString textRowText(const QString &text) { return text.isEmpty() ? QStringLiteral("[None]") : QStringLiteral("[Text]"); }

// Each line followed by CR LF, as a text viewer keeps it.
QString linesText(const QStringList &lines)
{
    // The lines "a" and "b" give "a\r\nb\r\n". No lines give an empty text, shown as "[None]", but
    // a single empty line gives "\r\n" and so counts as "[Text]".
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

} // namespace

namespace rows {

QString storedText(const QObject *object, const QString &name)
{
    QString text;
    readPropertyText(object, name.toLatin1(), &text);
    return text;
}

void writeStoredText(QObject *object, const QString &name, const QString &text)
{
    writePropertyText(object, name.toLatin1(), text);
}

void followAutoSize(RowEditContext &c)
{
    // The switch is read by its stored name, so no class has to be known here. The new picture,
    // font or text must already be written when this runs, since the size is worked out from it.
    if (!c.object || storedText(c.object, QStringLiteral("AutoSize")) != QLatin1String("True"))
        return;
    // A plain label is measured here; the other kinds size themselves in
    // their setters.
    if (auto *label = qobject_cast<TLabel *>(c.object))
        adjustLabelBounds(label);
    // The frame comes last because it copies bounds that the steps above may still change.
    c.object->repaint();
    if (c.frame)
        c.ws->frameFollowControl(c.frame);
}

namespace {

// The colour editor preset with the row's colour; `write` takes the choice,
// which the row then shows.
RowEditor colorEditorWriting(std::function<void(RowEditContext &, TColor)> write)
{
    // `write` is captured by value, as the editor is run long after this function has returned. If
    // the row's text is no colour, the dialog is preset with 0.
    RowEditor e;
    e.run = [write](RowEditContext &c) {
        TColor current = 0;
        StringToColor(c.value, &current);
        TColor chosen = 0;
        if (!c.host->chooseColor(current, &chosen))
            return;
        write(c, chosen);
        c.setRowText(ColorToString(chosen));
    };
    return e;
}

} // namespace

RowEditor colorEditor(QStringList properties)
{
    // The colour goes through its text form, so any stored colour property can be named,
    // "Pen.Color" as well as "Color".
    return colorEditorWriting([properties](RowEditContext &c, TColor chosen) {
        if (c.object)
            for (const QString &p : properties)
                writeStoredText(c.object, p, ColorToString(chosen));
    });
}

RowEditor pageColorEditor(std::function<void(RowEditContext &, TColor)> write)
{
    return colorEditorWriting([write](RowEditContext &c, TColor chosen) {
        // The reverse of the test in colorEditor: a page row has no object, and only then is
        // `write` called.
        if (!c.object)
            write(c, chosen);
    });
}

RowEditor fontEditor(const char *preset, QStringList properties, bool fontRow)
{
    RowEditor e;
    e.run = [preset = QString::fromLatin1(preset), properties, fontRow](RowEditContext &c) {
        TFontValue current;
        readFont(c.object, preset, &current);
        TFontValue chosen = current;
        // The answer is kept instead of returning on a cancel, because a font row still has work
        // to do afterwards.
        const bool ok = c.host->chooseFont(current, &chosen);
        if (ok)
            for (const QString &p : properties)
                writeFont(c.object, p, chosen);
        if (!fontRow)
            return;
        // Accepted or not, the row shows the dialog's face and an
        // auto-sized text is laid out anew.
        if (QStringList{"TMLabel", "TMALabel", "TMALinkLabel", "TMText"}.contains(c.className))
            followAutoSize(c);
        c.setRowText(ok ? chosen.Name : current.Name);
    };
    return e;
}

RowEditor pictureEditor(const char *preset, QStringList properties, std::function<void(RowEditContext &)> after)
{
    RowEditor e;
    e.run = [preset = QString::fromLatin1(preset), properties, after](RowEditContext &c) {
        TPictureValue current;
        readPicture(c.object, preset, &current);
        TPictureValue chosen;
        // The dialog gets null for an empty picture. If it is accepted with nothing chosen,
        // `chosen` stays empty, which clears the listed properties and makes the row show
        // "[None]".
        if (!c.host->choosePicture(current.isEmpty() ? nullptr : &current, 1, &chosen))
            return;
        for (const QString &p : properties)
            writePicture(c.object, p, &chosen);
        // Runs after the writes, so that followAutoSize measures the new picture and not the old
        // one.
        if (after)
            after(c);
        c.setRowText(pictureText(&chosen));
    };
    return e;
}

RowEditor linesEditor(const char *lines, const char *alignment)
{
    RowEditor e;
    e.run = [lines = QString::fromLatin1(lines), alignment = QString::fromLatin1(alignment)](RowEditContext &c) {
        QStringList edited;
        const bool ok = c.host->editLines(readLines(c.object, lines), readNumber(c.object, alignment), &edited);
        if (ok) {
            writeLines(c.object, lines, edited);
            // TextBack holds the same lines as one text, so the two have to be written together to
            // stay in step.
            writeStoredText(c.object, QStringLiteral("TextBack"), linesText(edited));
        }
        if (c.className == QLatin1String("TMText"))
            followAutoSize(c);
        if (ok)
            c.setRowText(textRowText(linesText(edited)));
    };
    return e;
}

RowEditor richTextEditor()
{
    RowEditor e;
    e.run = [](RowEditContext &c) {
        auto *box = qobject_cast<TMyRichTextBox *>(c.object);
        if (!box)
            return;
        QByteArray rtf;
        if (!c.host->editRichText(box, &rtf))
            return;
        // The box shows the RTF and keeps it as its DataString; the row
        // stays as it was.
        box->SetDataString(decode1252(rtf));
    };
    return e;
}

RowEditor commentTextEditor()
{
    RowEditor e;
    e.run = [](RowEditContext &c) {
        QString text;
        // The dialog is preset from the stored property and not from the row, whose text is just a
        // "[None]" or "[Text]" marker.
        if (!c.host->editText(storedText(c.object, QStringLiteral("CommentText")), &text))
            return;
        writeStoredText(c.object, QStringLiteral("CommentText"), text);
        c.setRowText(textRowText(text));
    };
    return e;
}

RowEditor fileEditor(const QString &filter, std::function<void(RowEditContext &, const ChosenFile &)> write)
{
    RowEditor e;
    e.run = [filter, write](RowEditContext &c) {
        ChosenFile choice;
        if (!c.host->chooseCdFile(filter, c.value, &choice))
            return;
        // The row takes its text before `write` runs, so `write` can still replace it through the
        // context.
        c.setRowText(choice.stored);
        if (write)
            write(c, choice);
    };
    return e;
}

RowEditor folderEditor()
{
    RowEditor e;
    e.run = [](RowEditContext &c) {
        QString stored;
        if (c.host->chooseCdFolder(&stored))
            c.setRowText(stored); // applied by the row's own change handling
    };
    return e;
}

QString cursorFileFilter()
{
    // Pairs of a label and its patterns, separated by bars. The first of the four pairs covers the
    // three file types together, with semicolons between the patterns.
    return QStringLiteral("All files (*.ico;*.cur;*.ani)|*.ico;*.cur;*.ani|Cursor files (*.cur)|*.cur|"
                          "Animated Cursor files (*.ani)|*.ani|Icons files (*.ico)|*.ico");
}

} // namespace rows

/*
 * Writes Flash and browser objects as text blocks of "key = value" lines and builds widgets from
 * such blocks again. Reading first checks the bounds of the whole block, then applies its lines in
 * order to a live control or to a placeholder. A live control that cannot start is replaced by a
 * placeholder built from the same lines, with an install caption. Dropped templates go through the
 * placeholder path too, but take their position from the caller. The hooks installed at the end
 * connect these functions to the class names that the writers put in the header.
 */
#include "objects/ObjectBlocks.h"

#include "objects/HandMadeBlocks.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"
#include "storage/ValueText.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace {

// A value as it goes onto its line: a CR or LF would end the line early and
// could start a key of its own, so each becomes a blank.
QByteArray lineValue(const QString &value)
{
    QByteArray bytes = encode1252(value);
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

QByteArray keyLine(const char *key, const QString &value)
{
    return QByteArray("  ") + key + " = " + lineValue(value) + "\r\n";
}

QByteArray keyLine(const char *key, int value)
{
    return keyLine(key, QString::number(value));
}

QByteArray header(const QObject *control, const char *className)
{
    return "object " + lineValue(control->objectName()) + " : " + className + "\r\n";
}

QByteArray trimBlanks(const QByteArray &line)
{
    qsizetype b = 0, e = line.size();
    // The cast matters where char is signed: a 1252 letter above 0x7F would otherwise be negative
    // and be trimmed as a blank.
    while (b < e && uchar(line[b]) <= ' ')
        ++b;
    while (e > b && uchar(line[e - 1]) <= ' ')
        --e;
    return line.mid(b, e - b);
}

struct KeyValue {
    QByteArray key;
    QString value;
    int line = 0; // from 1 at the header
};

// The key lines of a block after its header, in order.
QList<KeyValue> keyValues(const QList<QByteArray> &lines)
{
    QList<KeyValue> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = trimBlanks(lines[i]);
        const qsizetype eq = line.indexOf('=');
        // Lines without an equals sign, such as the closing "end", carry no value and are passed
        // over.
        if (eq < 0)
            continue;
        out.append({trimBlanks(line.left(eq)), decode1252(trimBlanks(line.mid(eq + 1))), int(i + 1)});
    }
    return out;
}

bool isBoundsKey(const QByteArray &key)
{
    return key == "Left" || key == "Top" || key == "Width" || key == "Height";
}

int integerOf(const QString &text)
{
    int v = 0;
    parseInteger(encode1252(text), &v);
    return v;
}

// Applies one of the four bounds; the block was checked before.
void setBound(QWidget *w, const QByteArray &key, const QString &value)
{
    // Each key changes one bound and keeps the other three as they are, so the four lines may come
    // in any order and a missing one leaves the widget's own value.
    const int v = integerOf(value);
    if (key == "Left")
        w->move(v, w->y());
    else if (key == "Top")
        w->move(w->x(), v);
    else if (key == "Width")
        w->resize(v, w->height());
    else
        w->resize(w->width(), v);
}

// Which lines a reader takes.
enum class Take { All, Drop };

// Reads the lines onto a placeholder. `caption` gives the caption shown for
// the file value ("Movie" or "Files").
template <class Placeholder>
void readPlaceholder(Placeholder *p, const QList<QByteArray> &lines, Take take, const char *fileKey,
                     const std::function<void(Placeholder *, const QString &)> &setFile,
                     void (*extra)(Placeholder *, const QByteArray &key, const QString &value))
{
    // With Take::Drop the Name, Left and Top lines are recognised but not applied, since a dropped
    // template is a new object at a new place; its size, file, CommentName and kind-specific keys
    // are still taken. Keys that are not common to both kinds go to `extra`, which ignores those
    // it does not know.
    for (const KeyValue &kv : keyValues(lines)) {
        if (kv.key == "Name") {
            if (take == Take::All)
                p->setObjectName(kv.value);
        } else if (kv.key == fileKey) {
            setFile(p, kv.value);
        } else if (kv.key == "Left" || kv.key == "Top") {
            if (take == Take::All)
                setBound(p, kv.key, kv.value);
        } else if (kv.key == "Width" || kv.key == "Height") {
            setBound(p, kv.key, kv.value);
        } else if (kv.key == "CommentName") {
            p->common.CommentName = kv.value;
        } else {
            extra(p, kv.key, kv.value);
        }
    }
}

// Loop is True only for the exact text "True"; Style is taken as it is.
void flashExtra(TMPFlash *p, const QByteArray &key, const QString &value)
{
    if (key == "Loop")
        p->SetLoop(value == QLatin1String("True"));
}

void browserExtra(TMPHtml *p, const QByteArray &key, const QString &value)
{
    if (key == "Style")
        p->SetStyle(value);
}

// A placeholder's caption: its file, or its CommentName without one.
void showFileOrName(TPanel *p, const QString &file)
{
    p->SetCaption(file.isEmpty() ? p->common.CommentName : file);
}

TMPFlash *flashPlaceholder(const QList<QByteArray> &lines, QWidget *page, Take take, const QString *fixedCaption)
{
    auto *p = new TMPFlash(page);
    // The template argument has to be spelled out: it cannot be deduced from a lambda that is to
    // become a std::function.
    readPlaceholder<TMPFlash>(
        p, lines, take, "Movie", [](TMPFlash *f, const QString &v) { f->SetMovie(v); }, flashExtra);
    // A null pointer means "no fixed caption", which differs from a pointer to an empty string:
    // that one leaves the caption blank. The choice waits until all lines are read, because the
    // CommentName it may need can follow the file line.
    if (fixedCaption)
        p->SetCaption(*fixedCaption);
    else
        showFileOrName(p, p->Movie());
    return p;
}

TMPHtml *browserPlaceholder(const QList<QByteArray> &lines, QWidget *page, Take take, const QString *fixedCaption)
{
    auto *p = new TMPHtml(page);
    readPlaceholder<TMPHtml>(
        p, lines, take, "Files", [](TMPHtml *b, const QString &v) { b->SetFiles(v); }, browserExtra);
    if (fixedCaption)
        p->SetCaption(*fixedCaption);
    else
        showFileOrName(p, p->Files());
    return p;
}

bool checked(const QList<QByteArray> &lines)
{
    // The readers only need the verdict; the line and reason are for callers of checkObjectBlock
    // itself.
    int line = 0;
    QString reason;
    return checkObjectBlock(lines, &line, &reason);
}

} // namespace

QByteArray FlashToText(const QObject *control)
{
    const auto *f = qobject_cast<const TMyPFlash *>(control);
    // A null or foreign control yields an empty block, not a partial one.
    if (!f)
        return {};
    // The header names the placeholder class whatever class the control has, so the block is found
    // again under the name its hooks are registered for.
    return header(f, "TMPFlash") + keyLine("Name", f->objectName()) + keyLine("Movie", f->Movie()) +
           keyLine("Loop", BoolToText(f->Loop())) + keyLine("Left", f->x()) + keyLine("Top", f->y()) +
           keyLine("Width", f->width()) + keyLine("Height", f->height()) +
           keyLine("CommentName", f->common.CommentName) + "end\r\n";
}

QByteArray BrowserToText(const QObject *control)
{
    const auto *b = qobject_cast<const TMyPHtmlG *>(control);
    if (!b)
        return {};
    return header(b, "TMPHtml") + keyLine("Name", b->objectName()) + keyLine("Files", b->Files()) +
           keyLine("Style", b->Style()) + keyLine("Left", b->x()) + keyLine("Top", b->y()) +
           keyLine("Width", b->width()) + keyLine("Height", b->height()) +
           keyLine("CommentName", b->common.CommentName) + "end\r\n";
}

bool checkObjectBlock(const QList<QByteArray> &lines, int *line, QString *reason)
{
    // Stops at the first bound that does not parse; `line` and `reason` are written only then. If
    // "Left = abc" is the second line after the header, `line` becomes 3 and the reason names
    // 'abc' and Left. Absent bounds are no error.
    for (const KeyValue &kv : keyValues(lines)) {
        int v = 0;
        if (isBoundsKey(kv.key) && !parseInteger(encode1252(kv.value), &v)) {
            *line = kv.line;
            *reason = QStringLiteral("'%1' is not a valid integer value for %2")
                          .arg(kv.value, QString::fromLatin1(kv.key));
            return false;
        }
    }
    return true;
}

QWidget *FlashFromText(const QList<QByteArray> &lines, QWidget *page, bool live, bool fromExeFolder)
{
    // Checked before anything is created, so a refused block leaves no half-read widget on the
    // page.
    if (!checked(lines))
        return nullptr;
    if (live) {
        // The page is already the parent, but the pointer deletes the control on the paths that
        // return a placeholder; release() on success leaves it to the page alone.
        auto flash = std::make_unique<TMFlash>(page);
        const QString base = fromExeFolder ? ExeFolder() : appState().DesignerSettings.DefaultPath;
        for (const KeyValue &kv : keyValues(lines)) {
            if (kv.key == "Name")
                flash->setObjectName(kv.value);
            else if (kv.key == "Movie") {
                // A path out of the base folder resolves to nothing, and
                // nothing is played.
                flash->SetStoredMovie(kv.value);
                flash->SetMovie(resolveStored(base, kv.value));
            }
            else if (kv.key == "Loop")
                flash->SetLoop(kv.value == QLatin1String("True"));
            else if (isBoundsKey(kv.key))
                setBound(flash.get(), kv.key, kv.value);
            else if (kv.key == "CommentName")
                flash->common.CommentName = kv.value;
        }
        // No movie at all is nothing missing: the place stays white and
        // says nothing.
        if (flash->StoredMovie().isEmpty()) {
            // Passing the empty text keeps the caption blank; a null pointer would show the
            // CommentName.
            const QString none;
            return flashPlaceholder(lines, page, Take::All, &none);
        }
        if (flash->CreateControl())
            return flash.release();
        // No emulator, or a movie it cannot play: the placeholder takes the
        // movie's place.
        const QString caption = QString::fromLatin1(kInstallFlashCaption);
        // The placeholder reads the lines afresh, so it gets the name, bounds and stored movie
        // text, not the resolved path.
        return flashPlaceholder(lines, page, Take::All, &caption);
    }
    return flashPlaceholder(lines, page, Take::All, nullptr);
}

QWidget *BrowserFromText(const QList<QByteArray> &lines, QWidget *page, bool live)
{
    if (!checked(lines))
        return nullptr;
    if (live) {
        auto browser = std::make_unique<TMHtml>(page);
        for (const KeyValue &kv : keyValues(lines)) {
            if (kv.key == "Name")
                browser->setObjectName(kv.value);
            else if (kv.key == "Files")
                browser->SetFiles(kv.value);
            else if (kv.key == "Style")
                browser->SetStyle(kv.value);
            else if (isBoundsKey(kv.key))
                setBound(browser.get(), kv.key, kv.value);
            else if (kv.key == "CommentName")
                browser->common.CommentName = kv.value;
        }
        // Started only after the loop, when the files, style and size from the block are all set.
        if (browser->CreateEngine())
            return browser.release();
        const QString caption = QString::fromLatin1(kInstallBrowserCaption);
        return browserPlaceholder(lines, page, Take::All, &caption);
    }
    return browserPlaceholder(lines, page, Take::All, nullptr);
}

QWidget *DropFlashTemplate(const QList<QByteArray> &lines, QWidget *page, int x, int y)
{
    if (!checked(lines))
        return nullptr;
    TMPFlash *p = flashPlaceholder(lines, page, Take::Drop, nullptr);
    // The block's own position was skipped, so this is the only place that sets it from the drop
    // point.
    p->move(x, y);
    return p;
}

QWidget *DropBrowserTemplate(const QList<QByteArray> &lines, QWidget *page, int x, int y)
{
    if (!checked(lines))
        return nullptr;
    TMPHtml *p = browserPlaceholder(lines, page, Take::Drop, nullptr);
    p->move(x, y);
    return p;
}

void installObjectBlockHooks()
{
    HandMadeBlockHooks flash;
    flash.write = FlashToText;
    flash.check = checkObjectBlock;
    flash.read = FlashFromText;
    setHandMadeBlockHooks("TMPFlash", flash);

    HandMadeBlockHooks browser;
    browser.write = BrowserToText;
    browser.check = checkObjectBlock;
    // The hook signature has a fourth argument for the base folder; the browser reader takes no
    // such choice, so the lambda drops it.
    browser.read = [](const QList<QByteArray> &lines, QWidget *page, bool live, bool) {
        return BrowserFromText(lines, page, live);
    };
    setHandMadeBlockHooks("TMPHtml", browser);
}

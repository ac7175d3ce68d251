/*
 * Builds and reads the project's text, which is a component block between header markers followed
 * by one block of key lines per page, and the object files that the pages name. One table of keys
 * drives writing, parsing and copying, so these agree on each key's name, kind and field. Reading
 * a folder inflates and parses the project file, looks for a main page, then reads the object file
 * of each page in page order. The first failure ends a read with file, line and reason, and the
 * public readers hand over their result only on success. A ReaderPolicy carries the differences
 * between the readers.
 */
#include "storage/ProjectFile.h"

#include "storage/ComponentText.h"
#include "storage/LargePages.h"
#include "storage/PropertyTable.h"
#include "storage/SafeFolder.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"
#include "storage/ValueText.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>

namespace {

// A marker counts only when it is the whole line, byte for byte; a blank before or after it makes
// the line an ordinary one.
const QByteArray kHeaderStart("\xAA\xBB\x44");
const QByteArray kHeaderEnd("\x44\xBB\xAA");
const QByteArray kPageStart("\xAA\x55");
const QByteArray kPageEnd("\x55\xAA");

// Decides how a value becomes text and how it is read back. NumberReadAsColour differs in the two
// directions: it is written as a decimal number and read through StringToColor. Caption, Width and
// Height lie in PageBlockValues itself, beside the record.
enum class KeyKind { Text, Number, Flag, Colour, NumberReadAsColour, Caption, Width, Height };

// At most one of the three member pointers is set, and it must be the one that `kind` calls for,
// since valueText, applyKey and copyPageKey follow it without a test. For Caption, Width and
// Height all three are null and those functions name the field themselves.
struct KeyDef {
    const char *name;
    KeyKind kind;
    QString A_CForm::*text = nullptr;
    int A_CForm::*number = nullptr; // numbers and colours (TColor is int)
    bool A_CForm::*flag = nullptr;
};

// These helpers pair kind and pointer in one place instead of in each table row. numberKey and
// windowKey take the kind as an argument, because several kinds share their shape.
constexpr KeyDef textKey(const char *n, QString A_CForm::*f) { return {n, KeyKind::Text, f, nullptr, nullptr}; }
constexpr KeyDef numberKey(const char *n, int A_CForm::*f, KeyKind k = KeyKind::Number) { return {n, k, nullptr, f, nullptr}; }
constexpr KeyDef flagKey(const char *n, bool A_CForm::*f) { return {n, KeyKind::Flag, nullptr, nullptr, f}; }
constexpr KeyDef colourKey(const char *n, TColor A_CForm::*f) { return {n, KeyKind::Colour, nullptr, f, nullptr}; }
constexpr KeyDef windowKey(const char *n, KeyKind k) { return {n, k, nullptr, nullptr, nullptr}; }

// The order of the rows is the order of the key lines in a written page. PageName and TabName
// stand before Width and Height, so that when such a page is read back, a size error can name it.
const KeyDef kKeys[] = {
    textKey("PageName", &A_CForm::PageName),
    textKey("TabName", &A_CForm::TabName),
    windowKey("Caption", KeyKind::Caption),
    windowKey("Width", KeyKind::Width),
    windowKey("Height", KeyKind::Height),
    textKey("BackImageStyle", &A_CForm::BackImageStyle),
    textKey("BorderStyle", &A_CForm::BorderStyle),
    numberKey("Staytime", &A_CForm::Staytime),
    flagKey("ClickContinue", &A_CForm::ClickContinue),
    colourKey("BackColor", &A_CForm::BackColor),
    colourKey("GradualColor", &A_CForm::GradualColor),
    textKey("GradualStyle", &A_CForm::GradualStyle),
    flagKey("TransparentColor", &A_CForm::TransparentColor),
    colourKey("TransparentColorValue", &A_CForm::TransparentColorValue),
    textKey("StartAction", &A_CForm::StartAction),
    textKey("Files", &A_CForm::Files),
    textKey("Parameter", &A_CForm::Parameter),
    textKey("Closeb", &A_CForm::Closeb),
    // Carried through unchanged; read as a colour, which gives back the
    // decimal number written.
    numberKey("HintC", &A_CForm::HintC, KeyKind::NumberReadAsColour),
    numberKey("HintP", &A_CForm::HintP),
    flagKey("Selected", &A_CForm::Selected),
    flagKey("Shadow", &A_CForm::Shadow),
    colourKey("ShadowColor", &A_CForm::ShadowColor),
    numberKey("ShadowXoff", &A_CForm::ShadowXoff),
    numberKey("ShadowYoff", &A_CForm::ShadowYoff),
    numberKey("ShadowAlpha", &A_CForm::ShadowAlpha),
    flagKey("FadeIn", &A_CForm::FadeIn),
    numberKey("FadeInDelay", &A_CForm::FadeInDelay),
    numberKey("FadeInStep", &A_CForm::FadeInStep),
    flagKey("FadeOut", &A_CForm::FadeOut),
    numberKey("FadeOutDelay", &A_CForm::FadeOutDelay),
    numberKey("FadeOutStep", &A_CForm::FadeOutStep),
    textKey("PageShape", &A_CForm::PageShape),
    textKey("CursorFile", &A_CForm::CursorFile),
    textKey("CursorHint", &A_CForm::CursorHint),
    flagKey("CursorShowHint", &A_CForm::CursorShowHint),
};
// Stops the build when a row is added or lost unnoticed; change the number together with the
// table.
static_assert(std::size(kKeys) == 36);

// The match is exact, case included: "tabname" finds nothing, and parsePage then passes over that
// line.
const KeyDef *findKey(QByteArrayView name)
{
    for (const KeyDef &k : kKeys)
        if (name == k.name)
            return &k;
    return nullptr;
}

// A string value on one line: CR and LF become blanks.
QByteArray oneLine(const QString &value)
{
    QByteArray bytes = encode1252(value);
    // A break inside a value would end its key line early and leave the rest as a line of its own.
    // "A", CR, LF, "B" becomes an A and a B with two blanks between them.
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

// Gives the right-hand side of a key line; applyKey is the counterpart for reading. Blanks at the
// ends of a text do not survive the round trip, because parsePage trims each value.
QByteArray valueText(const KeyDef &k, const PageBlockValues &page)
{
    const A_CForm &r = page.record;
    switch (k.kind) {
    case KeyKind::Text:
        return oneLine(r.*k.text);
    case KeyKind::Number:
    case KeyKind::NumberReadAsColour:
        return QByteArray::number(r.*k.number);
    case KeyKind::Flag:
        return BoolToText(r.*k.flag).toLatin1();
    case KeyKind::Colour:
        return ColorToString(r.*k.number).toLatin1();
    case KeyKind::Caption:
        return oneLine(page.Caption);
    case KeyKind::Width:
        return QByteArray::number(page.Width);
    case KeyKind::Height:
        return QByteArray::number(page.Height);
    }
    return {};
}

// The cast keeps bytes from 0x80 up, such as accented letters, from being negative and passing for
// blanks. Tabs and other control bytes do count as blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Without leading and trailing bytes up to the blank, as the readers trim.
QByteArrayView trimmed(QByteArrayView s)
{
    // The second loop stops at `b`, so a line of nothing but blanks gives an empty view. The view
    // points into the caller's bytes and must not outlive them.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

bool fail(ProjectError *error, const QString &file, int line, const QString &reason)
{
    if (error)
        *error = ProjectError{file, line, reason};
    return false;
}

// Stores one value in the field its table row points to. A key that comes twice overwrites the
// first value, so the last line wins. Texts, captions and flags are taken as they come; numbers,
// colours and sizes can fail, and the error then carries the line of the key.
bool applyKey(const KeyDef &k, const PageKeyLine &line, PageBlockValues *page, ProjectError *error)
{
    A_CForm &r = page->record;
    const QString value = decode1252(line.value);
    auto readNumber = [&](int *out) {
        if (parseInteger(line.value, out))
            return true;
        return fail(error, projectFileName(), line.line,
                    QStringLiteral("'%1' is not a valid integer value for %2").arg(value, QLatin1String(k.name)));
    };
    auto readColour = [&](int *out) {
        if (StringToColor(value, out))
            return true;
        return fail(error, projectFileName(), line.line,
                    QStringLiteral("'%1' is not a valid colour for %2").arg(value, QLatin1String(k.name)));
    };
    switch (k.kind) {
    case KeyKind::Text:
        r.*k.text = value;
        return true;
    case KeyKind::Number:
        return readNumber(&(r.*k.number));
    case KeyKind::NumberReadAsColour:
    case KeyKind::Colour:
        return readColour(&(r.*k.number));
    case KeyKind::Flag:
        r.*k.flag = TextToBool(value);
        return true;
    case KeyKind::Caption:
        page->Caption = value;
        return true;
    case KeyKind::Width:
    case KeyKind::Height: {
        const bool height = k.kind == KeyKind::Height;
        int *size = height ? &page->Height : &page->Width;
        // A text that is no number is reported as that, before its range is looked at. Sizes from
        // 0 up to and including MaxPageExtent pass.
        if (!readNumber(size))
            return false;
        // The message can only use what earlier lines have set: PageName, else TabName, else an
        // empty name when both keys stand further down in the block.
        const QString pageName = r.PageName.isEmpty() ? r.TabName : r.PageName;
        if (*size > MaxPageExtent)
            return fail(error, projectFileName(), line.line, pageTooLargeReason(pageName, height, *size));
        // No window has a size below zero: such a page could never be shown.
        if (*size < 0)
            return fail(error, projectFileName(), line.line, pageBelowZeroReason(pageName, height, *size));
        return true;
    }
    }
    return true;
}

// Must run before the key lines are applied, so that a default holds only where the block has no
// line for that key. Each setting other than None gives shape and border; only
// ShapeShadowAndBorder adds the shadow.
void applyDefaults(PageDefaults defaults, A_CForm *r)
{
    if (defaults == PageDefaults::None)
        return;
    r->PageShape = QStringLiteral("Normal");
    r->BorderStyle = QStringLiteral("Single");
    if (defaults == PageDefaults::ShapeShadowAndBorder) {
        r->Shadow = true;
        r->ShadowColor = 0;
        r->ShadowXoff = 10;
        r->ShadowYoff = 10;
        r->ShadowAlpha = 40;
    }
}

// `start` and `end` are the indexes of the two marker lines, and the kept lines include both.
// Markers at 4 and 40 give 37 lines and a firstLine of 5, since indexes count from 0 and line
// numbers from 1.
bool parsePage(const QList<QByteArray> &lines, qsizetype start, qsizetype end, const ReaderPolicy &policy,
               ParsedPage *page, ProjectError *error)
{
    page->lines = lines.mid(start, end - start + 1);
    page->firstLine = int(start + 1);
    applyDefaults(policy.pageDefaults, &page->values.record);
    // Only lines strictly between the markers are looked at. A line without "=" or with an unknown
    // key is no error; it stays in page->lines but sets nothing.
    for (qsizetype i = start + 1; i < end; ++i) {
        const QByteArrayView line = trimmed(lines[i]);
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArrayView key = trimmed(line.first(eq));
        const KeyDef *def = findKey(key);
        if (!def)
            continue;
        // The value is all that follows the first "=", so "Parameter = a=b" gives "a=b". The line
        // number counts from the top of the project text, not of the block.
        PageKeyLine k{key.toByteArray(), trimmed(line.sliced(eq + 1)).toByteArray(), int(i + 1)};
        if (!applyKey(*def, k, &page->values, error))
            return false;
        // Repeated keys are all kept, in the order of their lines; tabNameLine relies on that
        // order.
        page->keys.push_back(std::move(k));
    }
    A_CForm &r = page->values.record;
    // An empty action takes its companions with it: Files, Parameter and Closeb are reset even
    // when the block had lines for them.
    if (policy.noneForEmptyStartAction && r.StartAction.isEmpty()) { // values are trimmed already
        r.StartAction = QStringLiteral("None");
        r.Files.clear();
        r.Parameter.clear();
        r.Closeb = QStringLiteral("False");
    }
    return true;
}

// Lines whose trimmed text begins with "On" bind events; they become empty
// lines, so the remaining lines keep their numbers.
QByteArray withoutEventLines(const QList<QByteArray> &lines)
{
    QList<QByteArray> kept = lines;
    // The test looks at these two bytes alone, case included: "OnClick = X" is blanked and "on =
    // X" is kept.
    for (QByteArray &l : kept)
        if (trimmed(l).startsWith("On"))
            l.clear();
    return joinLines(kept);
}

// Parses component text and checks that its class can be made.
bool parseBlock(const QList<QByteArray> &lines, int firstLine, const QString &file, TextObject *tree,
                ProjectError *error)
{
    TextError textError;
    // The parser is told where the block begins, and the line it reports is passed on unchanged as
    // a line of the file.
    if (!parseComponentText(withoutEventLines(lines), tree, &textError, firstLine))
        return fail(error, file, textError.line, textError.message);
    // Finding the name is not enough: the class must also have a property table and a create
    // function.
    const ClassInfo *info = findClass(tree->className);
    if (!info || !info->table || !info->create)
        return fail(error, file, tree->line, QStringLiteral("Class %1 not found").arg(QString::fromLatin1(tree->className)));
    return true;
}

// The same for a block's text as it lies in its file. The text is parsed
// where it lies unless it holds event lines, which are blanked in a copy.
bool parseBlockText(QByteArrayView text, int firstLine, const QString &file, bool keepBinary, TextObject *tree,
                    ProjectError *error)
{
    // This pass only finds out whether a copy is needed, and it stops at the first event line.
    bool events = false;
    for (qsizetype at = 0, n = text.size(); at < n && !events;) {
        qsizetype end = at;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        events = trimmed(text.sliced(at, end - at)).startsWith("On");
        // Steps over one byte of the line end. After a CR LF the LF shows up as an empty line,
        // which changes nothing because this loop counts no lines.
        at = end + 1;
    }
    TextError textError;
    const bool parsed = events ? parseComponentText(withoutEventLines(splitLines(text)), tree, &textError, firstLine, keepBinary)
                               : parseComponentText(text, tree, &textError, firstLine, keepBinary);
    if (!parsed)
        return fail(error, file, textError.line, textError.message);
    const ClassInfo *info = findClass(tree->className);
    if (!info || !info->table || !info->create)
        return fail(error, file, tree->line, QStringLiteral("Class %1 not found").arg(QString::fromLatin1(tree->className)));
    return true;
}

bool parseHeader(const QList<QByteArray> &lines, qsizetype start, qsizetype end, ParsedProject *project,
                 ProjectError *error)
{
    if (!parseBlock(lines.mid(start + 1, end - start - 1), int(start + 2), projectFileName(), &project->header, error))
        return false;
    project->hasHeader = true;
    return true;
}

// Decides what parseObjectFile does with a block: Component blocks are parsed into a tree, while
// the other three kinds keep their raw lines. "TMPHtml" and "TMHtml" differ by one letter and go
// different ways.
BlockKind kindOf(const QByteArray &className)
{
    if (className == "TMPFlash")
        return BlockKind::Flash;
    if (className == "TMPHtml")
        return BlockKind::Browser;
    if (className == "TMHtml")
        return BlockKind::Skipped;
    return BlockKind::Component;
}

} // namespace

// The last TabName line is the one that counts, just as its value is the one applyKey leaves in
// the record. Without such a line the page's start marker is pointed at.
int tabNameLine(const ParsedPage &page)
{
    int line = page.firstLine;
    for (const PageKeyLine &k : page.keys)
        if (k.key == "TabName")
            line = k.line;
    return line;
}

QString leavesFolderReason()
{
    return QStringLiteral("The file is a link that leads outside the folder it belongs to");
}

QString notAFileReason(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("The page's object file is a folder, not a file, so its objects cannot be read");
    return QStringLiteral("The page's object file is not a plain file, so its objects cannot be read");
}

QString noMainPageReason()
{
    return QStringLiteral("The project has no main page: none of its pages has the TabName \"MainPage\"");
}

bool checkMainPage(const ParsedProject &project, const ReaderPolicy &policy, ProjectError *error)
{
    if (project.pages.empty())
        return true;
    for (const ParsedPage &page : project.pages)
        if (page.values.record.TabName.compare(QLatin1String("MainPage"), policy.mainPageCase) == 0)
            return true;
    // A lone page is pointed at by the line of its TabName.
    const int line = project.pages.size() == 1 ? tabNameLine(project.pages.front()) : 0;
    return fail(error, projectFileName(), line, noMainPageReason());
}

QString notPageFileNameReason(const QString &tabName)
{
    return QStringLiteral("The TabName \"%1\" cannot name the page's object file, so its objects cannot be read")
        .arg(tabName);
}

// `bytes` is set only on success and `reason` only on failure; neither pointer may be null.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *reason)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = f.errorString();
        return false;
    }
    // Larger than any compressed project file can be: not read at all.
    if (f.size() > MaxCompressedSize) {
        *reason = QStringLiteral("The file is larger than %1 MiB").arg(MaxCompressedSize >> 20);
        return false;
    }
    // Read into one buffer of the file's size (a large one asked to lie in
    // large pages), then whatever the file grew by since.
    QByteArray read(f.size(), Qt::Uninitialized);
    askForLargePages(read.data(), read.size());
    // A file that reports size 0 skips this read but still goes through readAll, so content that
    // appears later or is not announced by the size is picked up.
    const qint64 got = read.isEmpty() ? 0 : f.read(read.data(), read.size());
    if (got >= 0) {
        // After a short read the end of the buffer is uninitialised and must be cut off before
        // more is appended.
        read.truncate(got);
        read += f.readAll();
    }
    // readAll cannot report a failure through its result, so the file's error state is asked as
    // well.
    if (got < 0 || f.error() != QFileDevice::NoError) {
        *reason = f.errorString();
        return false;
    }
    *bytes = std::move(read);
    return true;
}

QString sourceFolderName() { return QStringLiteral("AutoRunSrc"); }
QString projectFileName() { return QStringLiteral("autorun.bin"); }
QString projectMarkerName() { return QStringLiteral("autorun.pro"); }

QString ProjectError::message() const
{
    QString where = file;
    if (line > 0)
        where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("line %1").arg(line);
    return where.isEmpty() ? reason : where + QStringLiteral(": ") + reason;
}

const QList<QByteArray> &pageKeyNames()
{
    // Built from the table at the first call and shared from then on, so a new row in the table
    // shows up here by itself.
    static const QList<QByteArray> names = [] {
        QList<QByteArray> n;
        for (const KeyDef &k : kKeys)
            n << QByteArray(k.name);
        return n;
    }();
    return names;
}

// Writes a line for each row of the table, whether or not the value is a default, so a written
// page has all 36 keys. A Staytime of 5 gives " Staytime = 5".
QList<QByteArray> pageKeyLines(const PageBlockValues &page)
{
    QList<QByteArray> lines;
    for (const KeyDef &k : kKeys)
        lines << QByteArray(" ") + k.name + " = " + valueText(k, page);
    return lines;
}

// The header text goes in as raw bytes, so it is not split and joined again. The line break after
// it puts the end marker on a line of its own, without which parseProjectText would not see it.
// The start marker needs the same, so joinLines must end its last line too.
QByteArray projectFileText(QByteArrayView headerText, const std::vector<PageBlockValues> &pages)
{
    QList<QByteArray> lines{kHeaderStart};
    QByteArray out = joinLines(lines);
    out += headerText;
    out += "\r\n";
    lines = {kHeaderEnd};
    for (const PageBlockValues &p : pages) {
        lines << kPageStart;
        lines << pageKeyLines(p);
        lines << kPageEnd;
    }
    out += joinLines(lines);
    return out;
}

// The break after each block keeps the "end" of one and the "object" of the next on separate
// lines; parseObjectFile looks only at how lines begin.
QByteArray objectFileText(const QList<QByteArray> &blocks)
{
    QByteArray out;
    for (const QByteArray &b : blocks)
        out += b + "\r\n";
    return out;
}

// Fields not named in these policies keep the initial values that ReaderPolicy declares, so a
// change to those values reaches the readers that leave the field out.
ReaderPolicy ReaderPolicy::designerFolder()
{
    return {.pageDefaults = PageDefaults::ShapeShadowAndBorder,
            .noneForEmptyStartAction = true,
            .specialPictureNames = SpecialPictureNames::AllUpperCased,
            .clearDesignFlags = true,
            .fillNameLists = true,
            .mainPageCase = Qt::CaseInsensitive};
}

// Differs from designerFolder in one point: a page without shadow keys gets no shadow from
// applyDefaults.
ReaderPolicy ReaderPolicy::designerExecutable()
{
    ReaderPolicy p = designerFolder();
    p.pageDefaults = PageDefaults::ShapeAndBorder;
    return p;
}

ReaderPolicy ReaderPolicy::playerFolder()
{
    return {.specialPictureNames = SpecialPictureNames::PlayerNames,
            .loadShapeImageBmp = true,
            .liveBrowserAndFlash = true,
            .moviesFromExeFolder = true};
}

ReaderPolicy ReaderPolicy::playerExecutable() { return playerFolder(); }

ReaderPolicy ReaderPolicy::pageTemplateLoad()
{
    // The keys go onto the current page's record by the caller; the parse
    // itself starts from nothing and makes no StartAction fix.
    return {.pageDefaults = PageDefaults::None,
            .noneForEmptyStartAction = false,
            .specialPictureNames = SpecialPictureNames::TemplateLoadNames,
            .clearDesignFlags = true,
            .fillNameLists = true,
            .richTextInTextNames = true};
}

// Unlike pageTemplateLoad, the parse itself fills in shape and border for a page that lacks those
// keys, and richTextInTextNames is left at its initial value.
ReaderPolicy ReaderPolicy::pageTemplateAdd()
{
    return {.pageDefaults = PageDefaults::ShapeAndBorder,
            .noneForEmptyStartAction = false,
            .specialPictureNames = SpecialPictureNames::TemplateAddNames,
            .loadShapeImageBmp = true,
            .clearDesignFlags = true,
            .fillNameLists = true};
}

ReaderPolicy ReaderPolicy::pageTemplatePreview()
{
    return {.pageDefaults = PageDefaults::None,
            .specialPictureNames = SpecialPictureNames::PlayerNames,
            .loadShapeImageBmp = true,
            .liveBrowserAndFlash = true};
}

// Copies through the same table row that reading and writing use, so a new key needs work here
// only if it brings a new kind. An unknown key gives false and leaves `to` as it was.
bool copyPageKey(QByteArrayView key, const PageBlockValues &from, PageBlockValues *to)
{
    const KeyDef *k = findKey(key);
    if (!k)
        return false;
    switch (k->kind) {
    case KeyKind::Text:
        to->record.*k->text = from.record.*k->text;
        break;
    case KeyKind::Number:
    case KeyKind::NumberReadAsColour:
    case KeyKind::Colour:
        to->record.*k->number = from.record.*k->number;
        break;
    case KeyKind::Flag:
        to->record.*k->flag = from.record.*k->flag;
        break;
    case KeyKind::Caption:
        to->Caption = from.Caption;
        break;
    case KeyKind::Width:
        to->Width = from.Width;
        break;
    case KeyKind::Height:
        to->Height = from.Height;
        break;
    }
    return true;
}

// Tells a key that the block wrote from one that merely holds its default, which the values alone
// cannot show. Unknown keys were not recorded, so they give false even if the text had them.
bool ParsedPage::hasKey(QByteArrayView key) const
{
    for (const PageKeyLine &k : keys)
        if (k.key == key)
            return true;
    return false;
}

// Goes over the lines twice from the top, first for the header and then for the pages. Text
// without a header or without pages is no error here; callers that need a main page ask
// checkMainPage.
bool parseProjectText(QByteArrayView text, const ReaderPolicy &policy, ParsedProject *project, ProjectError *error)
{
    const QList<QByteArray> lines = splitLines(text);
    ParsedProject parsed;

    // The header: the lines strictly between the last start marker and the
    // last end marker seen, as soon as they enclose something.
    qsizetype start = -1;
    qsizetype end = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == kHeaderStart)
            start = i;
        if (lines[i] == kHeaderEnd)
            end = i;
        // An end marker that stands before the start marker fails the last test, and the scan goes
        // on. With start markers at 2 and 5 and an end at 9, the header is what lies between 5 and
        // 9.
        if (start >= 0 && end > 0 && start < end) {
            if (!parseHeader(lines, start, end, &parsed, error))
                return false;
            // Only the first complete header is parsed; later header markers are not looked at.
            break;
        }
    }

    // The page blocks, each from a start marker to the next end marker.
    start = end = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == kPageStart)
            start = i;
        if (lines[i] == kPageEnd)
            end = i;
        // A second start marker before the end replaces the first: starts at 10 and 14 with an end
        // at 30 give one page, from 14 to 30.
        if (start >= 0 && end > 0 && start < end) {
            ParsedPage page;
            if (!parsePage(lines, start, end, policy, &page, error))
                return false;
            parsed.pages.push_back(std::move(page));
            // Without this reset, another end marker further down would pair with the old start
            // and yield a second page from the same lines.
            start = end = -1;
        }
    }
    // A page's objects are the file its TabName names, and names on a disc
    // are found without regard to case: two pages of one TabName would
    // read one file and one of them would stand for nothing. Such a project
    // is refused rather than shown with its objects twice.
    QHash<QString, int> tabNames;
    for (const ParsedPage &page : parsed.pages) {
        // Folding makes "Info" and "INFO" one key, whatever case rule the policy has for the main
        // page.
        const QString key = page.values.record.TabName.toCaseFolded();
        if (key.isEmpty())
            continue; // names no file
        const auto seen = tabNames.constFind(key);
        if (seen != tabNames.cend())
            return fail(error, projectFileName(), tabNameLine(page), repeatedTabNameReason(page.values.record.TabName, *seen));
        // Keeps the line of the first page with this name, so that the message about a later one
        // can point back to it.
        tabNames.insert(key, tabNameLine(page));
    }
    // With a null `project` the call only checks the text. Until this point the caller's project
    // has not been touched.
    if (project)
        *project = std::move(parsed);
    return true;
}

QString repeatedTabNameReason(const QString &tabName, int firstLine)
{
    return QStringLiteral("The TabName \"%1\" is the TabName of the page of line %2 too: each page needs an object file of "
                          "its own")
        .arg(tabName)
        .arg(firstLine);
}

bool readProjectFile(QByteArrayView compressed, const ReaderPolicy &policy, ParsedProject *project,
                     ProjectError *error)
{
    QByteArray text;
    QString reason;
    if (!inflateStream(compressed, &text, &reason))
        return fail(error, projectFileName(), 0, reason);
    return parseProjectText(text, policy, project, error);
}

QString pageTooLargeReason(const QString &pageName, bool height, int size)
{
    return QStringLiteral("The page \"%1\" is %2 pixels %3; a page may be at most %4 pixels wide and %4 pixels high")
        .arg(pageName)
        .arg(size)
        .arg(height ? QStringLiteral("high") : QStringLiteral("wide"))
        .arg(MaxPageExtent);
}

QString pageBelowZeroReason(const QString &pageName, bool height, int size)
{
    return QStringLiteral("The page \"%1\" is %2 pixels %3; a page cannot be less than 0 pixels wide or high")
        .arg(pageName)
        .arg(size)
        .arg(height ? QStringLiteral("high") : QStringLiteral("wide"));
}

QString tooManyObjectsReason()
{
    return QStringLiteral("The page holds more than %1 objects").arg(MaxPageObjects);
}

namespace {
// A block that becomes one of the page's own pictures rather than an
// object: "object <Name>: TImage" with one of the four names, exactly.
bool isPagePicture(QByteArrayView objectLine, QByteArrayView className)
{
    if (className != QByteArrayView("TImage"))
        return false;
    const qsizetype colon = objectLine.indexOf(':');
    // The 6 is the length of "object", which the line must begin with, as parseObjectFile has
    // tested; a colon can therefore only stand at 6 or later. "object BackImage: TImage" gives
    // "BackImage", and a line without a colon gives all that follows "object".
    const QByteArrayView name = trimmed(objectLine.sliced(6, (colon < 0 ? objectLine.size() : colon) - 6));
    return name == QByteArrayView("BackImage") || name == QByteArrayView("PageIconImage")
        || name == QByteArrayView("ShapeImage") || name == QByteArrayView("ShapeImageBmp");
}
} // namespace

// Walks the text once and pairs each line that begins with "object" with the next one that begins
// with "end". The lines are not trimmed for this test, so an indented "end" inside a block does
// not close it. Blocks come out in file order, and `blocks` is replaced only when the whole text
// has passed.
bool parseObjectFile(QByteArrayView text, const QString &fileName, std::vector<ObjectBlock> *blocks,
                     ProjectError *error, const ObjectFileReading &how)
{
    // The lines are looked at where they lie in the text; a block's text is
    // handed to the parser as it stands, copied only when it holds event
    // lines to blank out.
    std::vector<ObjectBlock> parsed;
    const QString noEnd = QStringLiteral("The object has no end");
    const char *const base = text.data();
    const qsizetype n = text.size();
    qsizetype start = -1;      // line index of the open block's "object" line
    qsizetype startAt = 0;     // and its offset
    QByteArrayView startLine;  // and the line itself
    qsizetype index = 0;
    qsizetype at = 0;
    int objects = 0;
    while (at < n) {
        qsizetype lineEnd = at;
        while (lineEnd < n && base[lineEnd] != '\r' && base[lineEnd] != '\n')
            ++lineEnd;
        const QByteArrayView line(base + at, lineEnd - at);
        if (line.startsWith("object")) {
            // A new object before the "end" of the last one is an error, reported at the line of
            // the block left open, not at the new one.
            if (start >= 0)
                return fail(error, fileName, int(start + 1), noEnd);
            start = index;
            startAt = at;
            startLine = line;
        } else if (line.startsWith("end") && start >= 0) {
            // Runs from the "object" line through the whole "end" line, without the line break
            // after it.
            const QByteArrayView blockText(base + startAt, lineEnd - startAt);
            ObjectBlock b;
            b.firstLine = int(start + 1);
            b.className = trimmed(startLine.sliced(startLine.indexOf(':') + 1)).toByteArray();
            // The increment comes after the picture test, so the page's own pictures do not count
            // towards the limit. Exactly MaxPageObjects objects still pass; the next one fails.
            if (!isPagePicture(startLine, b.className) && ++objects > MaxPageObjects)
                return fail(error, fileName, b.firstLine, tooManyObjectsReason());
            b.kind = kindOf(b.className);
            // Blocks that get no tree keep their lines, as these are all that is left of their
            // text. For components the copy is made only on request.
            if (b.kind != BlockKind::Component || how.componentLines)
                b.lines = splitLines(blockText);
            if (b.kind == BlockKind::Component
                && !parseBlockText(blockText, b.firstLine, fileName, how.binaryData, &b.tree, error))
                return false;
            parsed.push_back(std::move(b));
            start = -1;
        }
        // Past the line end: CR LF, CR or LF.
        at = lineEnd;
        // CR LF passes through both tests and still counts as one line. Counting it twice would
        // shift the line numbers in later errors.
        if (at < n && base[at] == '\r')
            ++at;
        if (at < n && base[at] == '\n')
            ++at;
        ++index;
    }
    // The text ended inside a block; the error points at its "object" line.
    if (start >= 0)
        return fail(error, fileName, int(start + 1), noEnd);
    if (blocks)
        *blocks = std::move(parsed);
    return true;
}

// Runs the same parse with nowhere to put the blocks, so that checking and reading follow one set
// of rules.
bool checkObjectFile(QByteArrayView text, const QString &fileName, ProjectError *error)
{
    return parseObjectFile(text, fileName, nullptr, error, ObjectFileReading{false, false});
}

bool isPageFileName(const QString &tabName)
{
    // The readers find the file by the TabName read back from its key line,
    // so the name must survive that line unchanged: every character has a
    // code-page byte, no line break, no blank at either end.
    bool lossless = false;
    const QByteArray stored = encode1252(tabName, &lossless);
    // A name such as "Info " would come back from its key line as "Info" and lead the reader to
    // another file.
    if (!lossless || stored.contains('\r') || stored.contains('\n') || trimmed(stored) != QByteArrayView(stored))
        return false;
    // Page files lie in the same folder as the project file, so a page named "AutoRun.BIN" would
    // claim that file on a disc that ignores case.
    return isPlainName(tabName) && tabName.compare(projectFileName(), Qt::CaseInsensitive) != 0
        && tabName.compare(projectMarkerName(), Qt::CaseInsensitive) != 0;
}

// Reads the project file first and then one object file per page, stopping at the first error.
// `data` is filled only when everything has been read, and a null `data` is allowed.
bool readProjectFolder(const QString &folder, const ReaderPolicy &policy, ProjectFolderData *data,
                       ProjectError *error)
{
    const QDir dir(folder);
    // A save cut off between its two renames left only "AutoRunSrc.old".
    restoreInterruptedSwap(folder);
    // Made after the restore, so that it describes the folder as the restore leaves it.
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() && !staysInside(folderInfo.path(), folder))
        return fail(error, folderInfo.fileName(), 0, leavesFolderReason());
    QByteArray bytes;
    QString reason;
    // Tested before the file is opened, so that content outside the folder is not read through a
    // link. The page files below are treated the same way.
    if (!staysInside(folder, dir.filePath(projectFileName())))
        return fail(error, projectFileName(), 0, leavesFolderReason());
    if (!readWholeFile(dir.filePath(projectFileName()), &bytes, &reason))
        return fail(error, projectFileName(), 0, reason);
    ProjectFolderData read;
    // The main page is looked for before the object files are read, so a project without one fails
    // without that work.
    if (!readProjectFile(bytes, policy, &read.project, error) || !checkMainPage(read.project, policy, error))
        return false;
    for (const ParsedPage &page : read.project.pages) {
        ProjectFolderData::PageObjects objects;
        const QString name = page.values.record.TabName;
        // The name is judged before it becomes part of a path.
        if (!isPageFileName(name))
            return fail(error, projectFileName(), tabNameLine(page), notPageFileNameReason(name));
        const QString path = dir.filePath(name);
        if (!staysInside(folder, path))
            return fail(error, name, 0, leavesFolderReason());
        const QFileInfo info(path);
        // Something else under the page file's name is damage, not a page
        // without objects.
        if (info.exists() && !info.isFile())
            return fail(error, name, 0, notAFileReason(info));
        // A page whose file does not exist is no error; it simply gets no blocks, and `found` is
        // not set.
        if (info.isFile()) {
            objects.found = true;
            // The compressed bytes stay in `stored` beside the parsed blocks.
            if (!readWholeFile(path, &objects.stored, &reason))
                return fail(error, name, 0, reason);
            QByteArray text;
            if (!inflateStream(objects.stored, &text, &reason))
                return fail(error, name, 0, reason);
            if (!parseObjectFile(text, name, &objects.blocks, error))
                return false;
        }
        // Added for a page without a file too, so that entry i belongs to page i of the project.
        read.objects.push_back(std::move(objects));
    }
    if (data)
        *data = std::move(read);
    return true;
}

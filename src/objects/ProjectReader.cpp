/*
 * Turns parsed project text into pages with live objects, from a folder, from a packed executable
 * or from a single page template. The work has two halves: prepareObjects() builds and checks the
 * components while nothing is on screen, and placeObjects() then moves them onto a page. The
 * project loaders make page windows only after all the text has read, so a parse error leaves no
 * half-built project behind. Results are gathered in local values and moved to the caller at the
 * end. A reader policy is handed down throughout and settles where the kinds of reader differ.
 */
#include "objects/ProjectReader.h"

#include "objects/CustomHintLabel.h"
#include "objects/HandMadeBlocks.h"
#include "objects/ImageBase.h"
#include "objects/PageObject.h"
#include "objects/PageSurface.h"
#include "objects/ObjectKinds.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"
#include "platform/Picture.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

PreparedObjects::PreparedObjects() = default;
PreparedObjects::~PreparedObjects() = default;
PreparedObjects::PreparedObjects(PreparedObjects &&) noexcept = default;
PreparedObjects &PreparedObjects::operator=(PreparedObjects &&) noexcept = default;

namespace {

// Gives back false so that a caller can report and leave in one statement. The error pointer may
// be null when the caller does not want the reason.
bool fail(ProjectError *error, const QString &file, int line, const QString &reason)
{
    if (error)
        *error = ProjectError{file, line, reason};
    return false;
}

// The page picture an object stands for, if any: a TImage with one of the
// four names, compared as the policy says. The page-template readers take
// some names exactly and of any class.
bool specialPictureOf(const QObject *object, const ReaderPolicy &policy, SpecialPicture *which)
{
    // Both the stored class name and the real type must fit, so an object stored under another
    // class name does not pass as an image even if it is built on TImage.
    const bool isImage =
        storedClassName(object).compare("TImage", Qt::CaseInsensitive) == 0 && qobject_cast<const TImage *>(object);
    const QString name = object->objectName();
    for (SpecialPicture w : {SpecialPicture::BackImage, SpecialPicture::ShapeImage, SpecialPicture::ShapeImageBmp,
                             SpecialPicture::PageIconImage}) {
        bool exact = false;
        bool anyClass = false;
        switch (policy.specialPictureNames) {
        case SpecialPictureNames::AllUpperCased:
            break;
        case SpecialPictureNames::PlayerNames:
            // These two names must match in case; the two shape pictures still match in any case.
            exact = w == SpecialPicture::BackImage || w == SpecialPicture::PageIconImage;
            break;
        case SpecialPictureNames::TemplateLoadNames:
            // Here the icon name matches exactly but on an object of any class, while the other
            // three names need an image and ignore case.
            exact = anyClass = w == SpecialPicture::PageIconImage;
            break;
        case SpecialPictureNames::TemplateAddNames:
            exact = anyClass = w == SpecialPicture::BackImage || w == SpecialPicture::PageIconImage;
            break;
        }
        if (!isImage && !anyClass)
            continue;
        if (name.compare(specialPictureName(w), exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            *which = w;
            return true;
        }
    }
    return false;
}

// The text of lines as a text viewer keeps it to put back: each line
// followed by CR LF.
QString linesText(const QString &joined) { return joined.isEmpty() ? joined : joined + QStringLiteral("\r\n"); }

// Brings a freshly read object into the state the page expects. Blank text is emptied first, so
// the copies kept in CaptionBack and TextBack hold the emptied text and not the stray blanks.
void fixUp(QObject *object, const StoredControl &rule, const ReaderPolicy &policy)
{
    PageObject *po = asPageObject(object);
    if (rule.text != StoredControl::Text::None) {
        QString text;
        if (readPropertyText(object, rule.textProperty, &text) && isBlankText(text)) {
            writePropertyText(object, rule.textProperty, QString());
            text.clear();
        }
        if (po && rule.captionBack)
            po->common.CaptionBack = text;
        // TextBack gets a line end that CaptionBack does not: "a" is kept as "a" plus CR LF, while
        // empty text stays empty.
        if (po && rule.textBack)
            po->common.TextBack = linesText(text);
    }
    if (policy.clearDesignFlags) {
        if (rule.designFlag)
            writePropertyText(object, "DDesign", QStringLiteral("False"));
        if (rule.playGif)
            writePropertyText(object, "PlayGif", QStringLiteral("False"));
    }
}

void addToNameList(const QObject *object, const StoredControl &rule, const ReaderPolicy &policy, A_CForm *record)
{
    const PageObject *po = asPageObject(object);
    if (!po)
        return;
    // This comes on top of the list the rule itself names below, so the switch still runs for rich
    // text.
    if (policy.richTextInTextNames && objectKindOf(object) == okRichText)
        record->TextObjectNames << po->common.CommentName;
    switch (rule.nameList) {
    case StoredControl::NameList::Text:
        record->TextObjectNames << po->common.CommentName;
        break;
    case StoredControl::NameList::Image:
        record->ImageObjectNames << po->common.CommentName;
        break;
    case StoredControl::NameList::Media:
        record->MediaObjectNames << po->common.CommentName;
        break;
    case StoredControl::NameList::None:
        break;
    }
}

// A read object ready to go onto the page: fixed up, with what to do once
// it is there.
struct Placed {
    // A plain pointer: Placed does not delete the widget.
    QWidget *widget = nullptr;
    bool show = false;
    const StoredControl *rule = nullptr;
};

// Takes over the object. True means that a widget was put into *placed; on false the object is
// deleted on return, either because its picture went to the page or because it is no widget.
bool placeComponent(PageSurface &page, std::unique_ptr<QObject> object, const ReaderPolicy &policy, Placed *placed)
{
    SpecialPicture which;
    if (specialPictureOf(object.get(), policy, &which)) {
        // An object of another class under a picture's name is taken as
        // that picture and holds none.
        const auto *image = qobject_cast<const TImage *>(object.get());
        // A ShapeImageBmp the policy does not load is still used up here, so it never shows up on
        // the page as an ordinary image.
        if (image && (which != SpecialPicture::ShapeImageBmp || policy.loadShapeImageBmp))
            page.takeSpecialPicture(which, *image);
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(object.get());
    if (!widget)
        return false; // nothing but widgets can stand on a page
    const StoredControl *rule = storedControlOf(widget);
    // Done before the widget reaches the page, so the page is given the corrected text and flags.
    if (rule)
        fixUp(widget, *rule, policy);
    // From here on the unique_ptr no longer deletes the widget; the caller has to get it onto the
    // page.
    object.release();
    *placed = Placed{widget, rule && rule->madeVisible, rule};
    return true;
}

// Makes a Flash or browser object from its kept lines. This waits until now because the hook is
// given the page's widget and the policy, which prepareObjects() does not have. Such an object is
// shown at once and has no rule, so it takes no part in the fix-ups or the name lists.
bool placeHandMade(PageSurface &page, const PreparedObjects::Item &item, const ReaderPolicy &policy, Placed *placed)
{
    const HandMadeBlockHooks *hooks =
        handMadeBlockHooks(item.kind == BlockKind::Flash ? QByteArray("TMPFlash") : QByteArray("TMPHtml"));
    if (!hooks || !hooks->read)
        return false;
    // The hook may decline by giving null, and the block then leaves nothing on the page.
    QWidget *widget = hooks->read(item.lines, page.pageWidget(), policy.liveBrowserAndFlash, policy.moviesFromExeFolder);
    if (!widget)
        return false;
    *placed = Placed{widget, true, nullptr};
    return true;
}

// The second half of every project reader, once everything has read: a
// window for each page record (filled from its keys), the window keys, the
// objects, in page order.
void buildPages(const ParsedProject &parsed, std::vector<PreparedObjects> &prepared, const ReaderPolicy &policy,
                const PageMaker &makePage, LoadedProject *loaded)
{
    // One index serves both lists, so prepared must have an entry for each parsed page, if only an
    // empty one.
    for (size_t i = 0; i < parsed.pages.size(); ++i) {
        const ParsedPage &page = parsed.pages[i];
        auto record = std::make_unique<A_CForm>(page.values.record);
        // The page maker may decline with null. The record is still added below, so the loaded
        // pages keep the order and number of the parsed ones.
        if (PageSurface *surface = makePage(*record)) {
            // A page maker that has set PageForm itself keeps its choice.
            if (!record->PageForm)
                record->PageForm = surface->pageWidget();
            // Window keys go first, so the objects arrive on a page that already has its stored
            // size and colours.
            applyWindowKeys(*surface, page);
            placeObjects(*surface, prepared[i], policy, record.get());
        }
        loaded->pages.push_back(std::move(record));
    }
}

} // namespace

// Builds the components of one object file without needing a page. The items are gathered in a
// local value, so a failure at any block deletes what was made and leaves *prepared as it was.
bool prepareObjects(const std::vector<ObjectBlock> &blocks, const QString &fileName, PreparedObjects *prepared,
                    ProjectError *error)
{
    PreparedObjects made;
    for (const ObjectBlock &block : blocks) {
        PreparedObjects::Item item;
        item.kind = block.kind;
        switch (block.kind) {
        case BlockKind::Skipped:
            // Goes on with the next block, so no empty item is added.
            continue;
        case BlockKind::Component: {
            TextError textError;
            // Must exist before the component is read, as it gathers the picture failures of that
            // reading. They are only noted: the object is kept and the load goes on.
            PictureDecodeWatch pictures;
            item.object.reset(treeToComponent(block.tree, nullptr, &textError));
            if (!item.object)
                return fail(error, fileName, textError.line, textError.message);
            for (const QString &why : pictures.failures())
                made.pictureErrors.push_back(
                    ProjectError{fileName, block.firstLine,
                                 QStringLiteral("The picture of %1 cannot be shown: %2")
                                     .arg(QString::fromLatin1(block.tree.name), why)});
            break;
        }
        case BlockKind::Flash:
        case BlockKind::Browser: {
            const HandMadeBlockHooks *hooks = handMadeBlockHooks(block.className);
            int line = 1;
            QString reason;
            if (hooks && hooks->check && !hooks->check(block.lines, &line, &reason))
                return fail(error, fileName, block.firstLine + line - 1, reason);
            // Only the text is kept for now; placeHandMade() makes the widget from it.
            item.lines = block.lines;
            break;
        }
        }
        made.items.push_back(std::move(item));
    }
    *prepared = std::move(made);
    return true;
}

QString pictureErrorText(const std::vector<ProjectError> &errors)
{
    QStringList lines;
    for (const ProjectError &e : errors)
        lines << e.message();
    return lines.join(QLatin1Char('\n'));
}

// Uses up the prepared objects. Each is first turned into a widget or handed over as a page
// picture, then the widgets are added together, and only after that are they shown and listed. The
// record may be null, and then no names are listed.
void placeObjects(PageSurface &page, PreparedObjects &prepared, const ReaderPolicy &policy, A_CForm *record)
{
    // All objects go onto the page at once, in file order, so the page is
    // stacked once.
    std::vector<Placed> placed;
    placed.reserve(prepared.items.size());
    for (PreparedObjects::Item &item : prepared.items) {
        Placed p;
        const bool isObject = item.kind == BlockKind::Component ? placeComponent(page, std::move(item.object), policy, &p)
                                                                : placeHandMade(page, item, policy, &p);
        // Page pictures, declined blocks and objects that are no widgets drop out here.
        if (isObject)
            placed.push_back(p);
    }
    QList<QWidget *> widgets;
    widgets.reserve(qsizetype(placed.size()));
    for (const Placed &p : placed)
        widgets << p.widget;
    page.addObjects(widgets);
    for (const Placed &p : placed) {
        if (p.show)
            p.widget->show();
        if (p.rule && record && policy.fillNameLists)
            addToNameList(p.widget, *p.rule, policy, record);
    }
    if (QWidget *w = page.pageWidget())
        w->update();
    // The component items were moved out above and are empty, so a second call must not find them.
    prepared.items.clear();
}

// The result tells of errors only, and *found tells whether a header was filled. A project without
// a header, or with a header object of another class, gives true with *found false. The object
// itself is needed only for the copying and is deleted on return.
bool readProjectHeader(const ParsedProject &project, ProjectHeader *header, bool *found, ProjectError *error)
{
    *found = false;
    if (!project.hasHeader)
        return true;
    TextError textError;
    std::unique_ptr<QObject> read(treeToComponent(project.header, nullptr, &textError));
    if (!read)
        return fail(error, projectFileName(), textError.line, textError.message);
    if (const auto *label = qobject_cast<const TCustomHintLabel *>(read.get())) {
        label->SaveToHeader(*header);
        *found = true;
    }
    return true;
}

// The values are already parsed; the key list only tells which ones were really in the text. A key
// that is absent leaves the page's own setting alone instead of writing a default over it, and a
// key not named here is passed over.
void applyWindowKeys(PageSurface &page, const ParsedPage &parsed)
{
    const PageBlockValues &v = parsed.values;
    for (const PageKeyLine &k : parsed.keys) {
        if (k.key == "Caption")
            page.setPageCaption(v.Caption);
        else if (k.key == "Width")
            page.setPageWidth(v.Width);
        else if (k.key == "Height")
            page.setPageHeight(v.Height);
        else if (k.key == "BackColor")
            page.setPageColor(v.record.BackColor);
        else if (k.key == "TransparentColor")
            page.setPageTransparentColor(v.record.TransparentColor);
        else if (k.key == "TransparentColorValue")
            page.setPageTransparentColorValue(v.record.TransparentColorValue);
    }
}

// Reads the folder, the header and all objects before the first window is made. Failing at any of
// these leaves *project untouched.
bool loadProjectFolder(const QString &folder, const ReaderPolicy &policy, const PageMaker &makePage,
                       LoadedProject *project, ProjectError *error)
{
    ProjectFolderData data;
    if (!readProjectFolder(folder, policy, &data, error))
        return false;
    LoadedProject loaded;
    if (!readProjectHeader(data.project, &loaded.header, &loaded.hasHeader, error))
        return false;
    std::vector<PreparedObjects> prepared(data.objects.size());
    for (size_t i = 0; i < data.objects.size(); ++i) {
        // The page's TabName serves as the file name in error messages. Objects and pages are
        // matched by index.
        if (!prepareObjects(data.objects[i].blocks, data.project.pages[i].values.record.TabName, &prepared[i], error))
            return false;
        loaded.pictureErrors.insert(loaded.pictureErrors.end(), prepared[i].pictureErrors.begin(),
                                    prepared[i].pictureErrors.end());
    }
    // Nothing after this point can report an error, so windows are made only for a project that
    // has read whole.
    buildPages(data.project, prepared, policy, makePage, &loaded);
    *project = std::move(loaded);
    return true;
}

// Does for packed text what loadProjectFolder() does for a folder. The packed files come by value
// because those used as object files are taken out of the list, and the rest goes to the caller.
bool loadPackedProject(const QList<QByteArray> &lines, std::vector<mt_Exe> packed, const ReaderPolicy &policy,
                       const PageMaker &makePage, LoadedProject *project, ProjectError *error)
{
    ParsedProject parsed;
    if (!parseProjectText(joinLines(lines), policy, &parsed, error) || !checkMainPage(parsed, policy, error))
        return false;
    LoadedProject loaded;
    if (!readProjectHeader(parsed, &loaded.header, &loaded.hasHeader, error))
        return false;
    std::vector<PreparedObjects> prepared(parsed.pages.size());
    for (size_t i = 0; i < parsed.pages.size(); ++i) {
        const QString tab = parsed.pages[i].values.record.TabName;
        // Checked before the name is looked up, so a bad one is reported at its own line in the
        // project text.
        if (!isPageFileName(tab))
            return fail(error, projectFileName(), tabNameLine(parsed.pages[i]), notPageFileNameReason(tab));
        // The last packed file of the page's name is its object file.
        for (size_t k = packed.size(); k-- > 0;) {
            // The search runs from the back: with three files k is 2, 1, 0, and with none the loop
            // does not start. A page without a matching file is no error and simply has no
            // objects.
            if (packed[k].FileName != tab)
                continue;
            std::vector<ObjectBlock> blocks;
            if (!parseObjectFile(joinLines(packed[k].Lines), tab, &blocks, error) ||
                !prepareObjects(blocks, tab, &prepared[i], error))
                return false;
            loaded.pictureErrors.insert(loaded.pictureErrors.end(), prepared[i].pictureErrors.begin(),
                                        prepared[i].pictureErrors.end());
            // Taken out so that it is not handed on as an ordinary packed file. The break has to
            // follow, as only one file belongs to the page.
            packed.erase(packed.begin() + qsizetype(k));
            break;
        }
    }
    buildPages(parsed, prepared, policy, makePage, &loaded);
    loaded.packedFiles = std::move(packed);
    *project = std::move(loaded);
    return true;
}

// False has two meanings, told apart by *found. With *found false there is no project here and the
// error is not filled in; with *found true there was one, or may have been one, and it could not
// be loaded.
bool loadProjectExecutable(const QString &exePath, const ReaderPolicy &policy, const PageMaker &makePage,
                           LoadedProject *project, bool *found, ProjectError *error)
{
    *found = false;
    const QFileInfo info(exePath);
    if (!info.isFile())
        return false;
    // The error names the file as the player names its own.
    const QString shown = info.isSymLink() ? QFileInfo(info.symLinkTarget()).fileName() : info.fileName();
    QFile file(exePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // One that cannot be opened may carry a project all the same.
        *found = true;
        return fail(error, shown, 0, file.errorString());
    }
    // A plain player carries no project; that is no error.
    if (!HasPackTrailer(file))
        return false;
    *found = true;
    QList<QByteArray> lines;
    std::vector<mt_Exe> packed;
    QString why;
    // A failure from here on is a real error, because the trailer has shown that a project is
    // meant to be there.
    if (!ExtractPackedProject(file, lines, packed, true, &why))
        return fail(error, shown, 0, why);
    return loadPackedProject(lines, std::move(packed), policy, makePage, project, error);
}

// True with *found false means there is no template to use: no such file, no complete page block,
// or a block without a page. False is kept for a file that is there but cannot be read.
bool readPageTemplate(const QString &path, const ReaderPolicy &policy, bool *found, PageTemplateData *data,
                      ProjectError *error)
{
    *found = false;
    const QString fileName = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return true;
    QByteArray stored;
    QString reason;
    if (!readWholeFile(path, &stored, &reason))
        return fail(error, fileName, 0, reason);
    QByteArray text;
    if (!inflateStream(stored, &text, &reason))
        return fail(error, fileName, 0, reason);
    // The page block: the first AA 55 line and the first 55 AA after it.
    const QList<QByteArray> lines = splitLines(text);
    qsizetype start = -1;
    qsizetype end = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A closing marker before the opening one is ignored, since the second test needs a start.
        if (start < 0 && lines[i] == QByteArrayView("\xAA\x55"))
            start = i;
        else if (start >= 0 && lines[i] == QByteArrayView("\x55\xAA")) {
            end = i;
            break;
        }
    }
    if (start < 0 || end < 0)
        return true;
    ParsedProject parsed;
    // Only the block is parsed, so no other marker before it counts; line
    // numbers are put back to the file's.
    if (!parseProjectText(joinLines(lines.mid(start, end - start + 1)), policy, &parsed, error)) {
        if (error) {
            error->file = fileName;
            if (error->line > 0)
                error->line += int(start);
        }
        return false;
    }
    if (parsed.pages.empty())
        return true;
    PageTemplateData made;
    // Only the first page is kept, as a template stands for one page.
    made.page = std::move(parsed.pages.front());
    std::vector<ObjectBlock> blocks;
    // The object parser gets the whole text and not just the block, so its line numbers are the
    // file's already.
    if (!parseObjectFile(text, fileName, &blocks, error) || !prepareObjects(blocks, fileName, &made.objects, error))
        return false;
    *data = std::move(made);
    *found = true;
    return true;
}

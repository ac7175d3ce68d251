/*
 * Turns live page objects into stored text, and that text into the files of a project folder. An
 * object becomes a tree of properties, the stored-text rules edit the tree, and the tree is then
 * written as text, so the rules leave the widgets as they are. The texts of a page are joined into
 * one object file, and buildProjectFiles compresses those files in memory. SaveProjectFolder calls
 * replaceFolder once they are all built. A failure comes back as false with a message, and
 * hand-made blocks need their hooks set before an object of their class is stored.
 */
#include "objects/ProjectWriter.h"

#include "objects/CustomHintLabel.h"
#include "objects/HandMadeBlocks.h"
#include "objects/ImageBase.h"
#include "objects/PageSurface.h"
#include "objects/ObjectKinds.h"
#include "storage/ComponentText.h"
#include "storage/ProjectFile.h"
#include "storage/PropertyTable.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

#include <map>

// ------------------------------------------------------------ hand-made blocks

namespace {
// The map is made on the first call, so hooks may be set while other static objects are still
// being built, whatever the order of the source files.
std::map<QByteArray, HandMadeBlockHooks> &hookTable()
{
    static std::map<QByteArray, HandMadeBlockHooks> hooks;
    return hooks;
}
} // namespace

// Two class names are accepted; any other gives false and changes nothing. Setting hooks again for
// the same name replaces the earlier ones.
bool setHandMadeBlockHooks(const QByteArray &className, const HandMadeBlockHooks &hooks)
{
    if (className != "TMPFlash" && className != "TMPHtml")
        return false;
    hookTable()[className] = hooks;
    return true;
}

// The pointer leads into the map. A std::map does not move its entries, so it stays valid when the
// other class is added, and it shows the new hooks when its own class is set again.
const HandMadeBlockHooks *handMadeBlockHooks(const QByteArray &className)
{
    const auto it = hookTable().find(className);
    return it == hookTable().end() ? nullptr : &it->second;
}

// ------------------------------------------------------------ object text

namespace {

// Returns false so that a caller can report and leave in one statement. A null `error` drops the
// message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Where a written property name stands in a class's table: the indices of
// the entries walked, outermost first. Component text lists properties in
// table order, so a property added to a tree goes before the first one
// that stands later.
bool tablePlace(const PropertyTable &table, QByteArrayView name, QList<int> *place, const PropertyDescriptor **leaf)
{
    const QList<PropertyDescriptor> &entries = table.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const PropertyDescriptor &d = entries[i];
        const QByteArray prefix = d.name + '.';
        if (d.kind == PropertyKind::SubObject) {
            // The inner walk gets the name without the prefix, and its place is put behind this
            // entry's index. With "Text" at entry 7 and "Lines.Strings" at entry 2 of its
            // sub-table, "Text.Lines.Strings" has the place {7, 2}.
            QList<int> inner;
            if (d.subTable && name.startsWith(prefix)
                && tablePlace(*d.subTable, name.sliced(prefix.size()), &inner, leaf)) {
                *place = QList<int>{i} + inner;
                return true;
            }
            // A sub-object does not match by its bare name, and after a failed inner walk the
            // search goes on with the next entry.
            continue;
        }
        // The parts of a font all share the font's own index, so two of them compare as equal
        // places and neither counts as the later one.
        if (d.isStoredAs(name) || (d.kind == PropertyKind::Font && name.startsWith(prefix))) {
            *place = {i};
            *leaf = &d;
            return true;
        }
    }
    return false;
}

// Sets a property of the tree to `value`, adding it in its table place when
// the tree does not hold it.
void setTreeProperty(TextObject &tree, const PropertyTable &table, const QByteArray &name, TextValue value)
{
    // A property the tree already holds keeps its position and changes its value alone.
    for (TextProperty &p : tree.properties)
        if (p.name == name) {
            p.value = std::move(value);
            return;
        }
    QList<int> place;
    const PropertyDescriptor *leaf = nullptr;
    // A name that the table does not know is dropped without an error, and the tree stays as it
    // is.
    if (!tablePlace(table, name, &place, &leaf))
        return;
    auto at = tree.properties.begin();
    // Places compare index by index, the outermost first. With {2}, {7, 1} and {9} in the tree,
    // {7, 2} passes the first two and goes before {9}. If nothing stands later, `at` ends at end()
    // and the property is appended. Names unknown to the table are passed over.
    for (; at != tree.properties.end(); ++at) {
        QList<int> other;
        const PropertyDescriptor *ignored = nullptr;
        if (tablePlace(table, at->name, &other, &ignored) && place < other)
            break;
    }
    TextProperty p;
    p.name = name;
    p.value = std::move(value);
    tree.properties.insert(at, std::move(p));
}

// The single blank that stands for an empty caption or empty lines.
bool blankValue(const PropertyTable &table, const QByteArray &name, TextValue *value)
{
    QList<int> place;
    const PropertyDescriptor *leaf = nullptr;
    if (!tablePlace(table, name, &place, &leaf))
        return false;
    // The blank has to fit the declared kind: a string gets one blank, a list gets one line
    // holding a blank. Other kinds have no blank form and give false.
    switch (leaf->kind) {
    case PropertyKind::String:
        *value = TextValue::makeAnsi(" ");
        return true;
    case PropertyKind::WideString:
        *value = TextValue::makeWide(QStringLiteral(" "));
        return true;
    case PropertyKind::StringList:
        value->type = TextValue::Type::List;
        value->items = {TextValue::makeAnsi(" ")};
        return true;
    default:
        return false;
    }
}

// The text is read from the object and not from the tree, because an empty value is left out of
// the tree. A text of several blanks counts as blank too and is stored as a single one.
void applyStoredRules(const QObject *object, const PropertyTable &table, const StoredControl &rule,
                      const StoredTextRules &rules, TextObject &tree)
{
    QString text;
    TextValue blank;
    if (rules.blankEmptyText && rule.text != StoredControl::Text::None && readPropertyText(object, table, rule.textProperty, &text)
        && isBlankText(text) && blankValue(table, rule.textProperty, &blank))
        setTreeProperty(tree, table, rule.textProperty, std::move(blank));
    // Both sides must agree: the caller's `rules` allow the flag and the class's `rule` asks for
    // it. Object templates switch off the caller's side.
    if (rules.designFlag && rule.designFlag)
        setTreeProperty(tree, table, "DDesign", TextValue::makeIdentifier("True"));
    if (rule.withoutChildren)
        tree.children.clear();
    // These two go by the kind of object, not by a flag of its StoredControl. The rich text has no
    // designFlag there, so it gets DDesign through this template rule alone.
    const int kind = objectKindOf(object);
    if (rules.imagePlayGif && kind == okImage)
        setTreeProperty(tree, table, "PlayGif", TextValue::makeIdentifier("True"));
    if (rules.richTextDesignFlag && kind == okRichText)
        setTreeProperty(tree, table, "DDesign", TextValue::makeIdentifier("True"));
}

QString objectLabel(const QObject *object)
{
    // Both values go into one arg() call, so a "%2" inside an object's name is left as it is and
    // not replaced by the class name.
    return QStringLiteral("\"%1\" (%2)").arg(object->objectName(), QString::fromLatin1(storedClassName(object)));
}

} // namespace

bool storedObjectText(const QObject *object, QByteArray *text, QString *error, const StoredTextRules &rules)
{
    if (!object)
        return fail(error, QStringLiteral("No object to store"));
    const QByteArray className = storedClassName(object);
    const PageObjectKind *kind = recordOfTag(className);
    // Hand-made classes leave here with the text of their hook. No property tree is made for them,
    // so the stored-text rules do not apply.
    if (kind && kind->stored.handMade) {
        const HandMadeBlockHooks *hooks = handMadeBlockHooks(className);
        if (!hooks || !hooks->write)
            return fail(error, QStringLiteral("The object %1 cannot be stored").arg(objectLabel(object)));
        *text = hooks->write(object);
        return true;
    }
    const ClassInfo *info = classOf(object);
    TextObject tree;
    if (!info || !info->table || !componentToTree(object, &tree))
        return fail(error, QStringLiteral("The object %1 cannot be stored").arg(objectLabel(object)));
    // An object whose class has no StoredControl is written just as its tree came out, even when
    // `rules` ask for the image or rich text switches.
    if (const StoredControl *rule = storedControlOf(object))
        applyStoredRules(object, *info->table, *rule, rules, tree);
    *text = writeComponentText(tree);
    return true;
}

bool pageObjectFileText(const PageSurface &page, QByteArray *text, QString *error, const StoredTextRules &rules)
{
    QList<QByteArray> blocks;
    for (SpecialPicture which : {SpecialPicture::BackImage, SpecialPicture::PageIconImage, SpecialPicture::ShapeImage}) {
        const TImage *picture = page.specialPicture(which);
        if (!picture)
            continue;
        TextObject tree;
        if (!componentToTree(picture, &tree))
            return fail(error, QStringLiteral("The page picture %1 cannot be stored").arg(specialPictureName(which)));
        // The reader finds the page's own pictures by name, so the fixed name replaces whatever
        // the picture object is called.
        tree.name = specialPictureName(which).toLatin1();
        blocks << writeComponentText(tree);
    }
    for (const QWidget *object : page.objects()) {
        QByteArray block;
        // One object that cannot be stored fails the whole page. The message is already set by
        // then, and `*text` has not been touched.
        if (!storedObjectText(object, &block, error, rules))
            return false;
        blocks << block;
    }
    *text = objectFileText(blocks);
    return true;
}

PageBlockValues pageBlockValuesOf(const A_CForm &record, const PageSurface &surface)
{
    PageBlockValues values;
    // The record is copied first and the window's live colours are set over it. The other way
    // round, the copy would bring the old colours back.
    values.record = record;
    values.Caption = surface.pageCaption();
    values.Width = surface.pageWidth();
    values.Height = surface.pageHeight();
    values.record.BackColor = surface.pageColor();
    values.record.TransparentColor = surface.pageTransparentColor();
    values.record.TransparentColorValue = surface.pageTransparentColorValue();
    return values;
}

bool pageTemplateText(const PageBlockValues &values, const PageSurface &page, QByteArray *text, QString *error)
{
    // The two defaults, blanks for empty texts and the design flag, stay on; the template rules
    // are added to them.
    StoredTextRules rules;
    rules.imagePlayGif = true;
    rules.richTextDesignFlag = true;
    QByteArray objects;
    if (!pageObjectFileText(page, &objects, error, rules))
        return false;
    // The closing mark has the same two bytes in reverse order, which lets the reader tell the end
    // of the page block from its start.
    QList<QByteArray> lines{QByteArray("\xAA\x55")};
    lines << pageKeyLines(values);
    lines << QByteArray("\x55\xAA");
    *text = joinLines(lines) + objects;
    return true;
}

QByteArray projectHeaderText(const ProjectHeader &header)
{
    // The label is a short-lived carrier without a parent: it takes the header's values, and the
    // ordinary component writer makes the text. buildProjectFiles takes an empty result as a
    // failure.
    TCustomHintLabel label;
    label.setObjectName(QStringLiteral("ProjectOptions"));
    label.LoadFromHeader(header);
    return ComponentToText(&label);
}

// ------------------------------------------------------------ the folder

bool buildProjectFiles(const std::vector<std::unique_ptr<A_CForm>> &pages, const ProjectHeader &header,
                       QList<FolderFile> *files, QString *error)
{
    const QByteArray headerText = projectHeaderText(header);
    if (headerText.isEmpty())
        return fail(error, QStringLiteral("The project header cannot be stored"));
    // Blocks and files are gathered in page order. The caller's list is assigned after the loop,
    // so a refused page leaves it unchanged.
    std::vector<PageBlockValues> blocks;
    QList<FolderFile> pageFiles;
    QSet<QString> tabNames;
    for (const auto &page : pages) {
        const QString &tab = page->TabName;
        PageSurface *surface = pageSurfaceOf(page->PageForm);
        if (!surface)
            return fail(error, QStringLiteral("The page \"%1\" has no window").arg(page->PageName));
        if (!isPageFileName(tab))
            return fail(error, QStringLiteral("The page \"%1\" has the tab name \"%2\", which cannot name its file")
                                   .arg(page->PageName, tab));
        // Names are compared case-folded, because "Page1" and "page1" would be one file on a file
        // system that ignores case. The file itself keeps the spelling of the TabName.
        if (tabNames.contains(tab.toCaseFolded()))
            return fail(error, QStringLiteral("Two pages have the tab name \"%1\"").arg(tab));
        tabNames.insert(tab.toCaseFolded());

        blocks.push_back(pageBlockValuesOf(*page, *surface));

        QByteArray objects;
        // The object's message is caught here, so that the page's name can be put in front of it.
        QString why;
        if (!pageObjectFileText(*surface, &objects, &why))
            return fail(error, QStringLiteral("Page \"%1\": %2").arg(page->PageName, why));
        // A page the player would refuse is not written: the project stays
        // open as it is and the files on the disc are left alone.
        if (objects.size() > MaxInflatedSize || objects.count('\n') > MaxInflatedLines)
            return fail(error, QStringLiteral("The page \"%1\" is too large to be played: its pictures may come to "
                                              "at most %2 MiB in all. Please use smaller pictures on this page; "
                                              "the project was not saved.")
                                   .arg(page->PageName)
                                   .arg(MaxPagePictureBytes >> 20));
        pageFiles << FolderFile{tab, deflateStream(objects)};
    }
    *files = QList<FolderFile>{{projectFileName(), deflateStream(projectFileText(headerText, blocks))}} + pageFiles;
    return true;
}

bool SaveProjectFolder(const QString &cdRoot, const std::vector<std::unique_ptr<A_CForm>> &pages,
                       const ProjectHeader &header, QString *error, FolderFileWriter *writer)
{
    // A root of nothing but blanks counts as not set.
    if (cdRoot.trimmed().isEmpty())
        return fail(error, QStringLiteral("No CD-ROM base folder is set; the project was not saved."));
    if (!QFileInfo(cdRoot).isDir())
        return fail(error, QStringLiteral("The CD-ROM base folder \"%1\" does not exist; the project was not saved.")
                               .arg(cdRoot));
    QList<FolderFile> files;
    // The whole project is built before replaceFolder is called, so a page that cannot be stored
    // is found while the disc is still untouched.
    if (!buildProjectFiles(pages, header, &files, error))
        return false;
    return replaceFolder(QDir(cdRoot).filePath(sourceFolderName()), files, error, writer);
}

bool SaveProjectFolder(QString *error, FolderFileWriter *writer)
{
    const AppState &state = appState();
    return SaveProjectFolder(state.DesignerSettings.DefaultPath, state.PageList, state.ProjectOptions, error, writer);
}

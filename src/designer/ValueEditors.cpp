/*
 * Opens the matching editor dialog when the edit button of an inspector row is pressed, and writes
 * the result to the selected object or, with nothing selected, to the page. buildTable fills a
 * table of entries, each with a row key, a row range, the classes it serves and a function to run;
 * ValueEditEditButtonClick collects an EditContext and runs at most one entry on it. Many entries
 * come from small factories for colours, fonts, pictures, texts and files, which reach object
 * properties by stored name through the helpers at the top. The dialogs are created on first use
 * and kept.
 */
#include "designer/ValueEditors.h"

#include "designer/CdFiles.h"
#include "designer/ColorForm.h"
#include "designer/DesignerContext.h"
#include "designer/FolderForms.h"
#include "designer/ImageEditorForm.h"
#include "designer/RichTextBoxForm.h"
#include "designer/TextForm.h"
#include "inspector/Inspector.h"
#include "inspector/InspectorWorkspace.h"
#include "inspector/ObjectRows.h"
#include "objects/BaseControls.h"
#include "objects/ImageBase.h"
#include "objects/MyRichTextBox.h"
#include "objects/PageSurface.h"
#include "platform/CommonDialogs.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyAccess.h"
#include "storage/PropertyTable.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"
#include "storage/ValueText.h"

#include <QApplication>

namespace {

// Stands where a class name would for the page, both in the target lists and in
// EditContext::className, so page rows and object rows go through one lookup.
const QString kPage = QStringLiteral("page");

// The kinds with the interaction rows ("GraphicComment", "CommentText",
// "Cursor").
const QStringList kInteractionKinds = {
    "TMLabel", "TMButton",        "TMImageButton", "TMALabel",     "TMALinkLabel",  "TMMemo",
    "TMCheckBox", "TMEdit",       "TMImage",       "TMRadioButton", "TMRichTextBox", "TMScrollText",
    "TMText",  "TMMediaPlayer",   "TMSlideShow",   "TMBevel"};

// ---- Properties by their stored names ----

const PropertyTable *tableOf(const QObject *object)
{
    const ClassInfo *info = classOf(object);
    return info ? info->table : nullptr;
}

// Common first step of the helpers that need a property's holder. *ref and *holder may be used
// only after it returns true; it fails for an object without a table, an unknown name, or a
// property whose holder is null. Reads and writes then go to the holder that holderOf picked, not
// to the object passed in.
bool resolve(const QObject *object, const QString &name, PropertyRef *ref, QObject **holder)
{
    const PropertyTable *table = tableOf(object);
    if (!table || !resolveProperty(*table, name.toLatin1(), ref))
        return false;
    *holder = holderOf(object, *ref);
    return *holder != nullptr;
}

// A whole font is reached by resolving one of its parts: ".Name" is appended, and ref.font then
// gives access to the full value. On false, *font keeps what the caller put in it.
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
    // Cleared first, so a property without data yields an empty picture instead of the caller's
    // old one.
    picture->clear();
    if (!data.isEmpty())
        picture->fromData(data);
    return true;
}

// A null or empty picture writes a value with no bytes, which is how a picture cleared in the
// editor is stored.
void writePicture(QObject *object, const QString &name, const TPictureValue *picture)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name, &ref, &holder) || ref.leaf->kind != PropertyKind::Picture)
        return;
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

int readNumber(const QObject *object, const QString &name)
{
    PropertyRef ref;
    QObject *holder = nullptr;
    if (!resolve(object, name, &ref, &holder))
        return 0;
    return int(readLeaf(holder, ref).number);
}

QString readText(const QObject *object, const QString &name)
{
    QString text;
    readPropertyText(object, name.toLatin1(), &text);
    return text;
}

void writeText(QObject *object, const QString &name, const QString &text)
{
    writePropertyText(object, name.toLatin1(), text);
}

// Gives the row text of a picture: its graphic class in brackets, such as "[TIcon]", or the none
// text for a null or empty one.
QString pictureText(const TPictureValue *picture, const char *none = "[None]")
{
    if (!picture || picture->isEmpty())
        return QString::fromLatin1(none);
    return QLatin1Char('[') + picture->graphicClass() + QLatin1Char(']');
}

QString textRowText(const QString &text) { return text.isEmpty() ? QStringLiteral("[None]") : QStringLiteral("[Text]"); }

// An auto-sizing object takes its new size and is drawn at once, and its
// frame takes the new bounds. A plain label is measured here; the other
// kinds size themselves in their setters.
void followAutoSize(EditContext &c)
{
    // The property is read as text, hence the comparison with "True" rather than a bool test.
    if (!c.object || readText(c.object, QStringLiteral("AutoSize")) != QLatin1String("True"))
        return;
    if (auto *label = qobject_cast<TLabel *>(c.object))
        adjustLabelBounds(label);
    c.object->repaint();
    if (c.frame)
        c.ws->frameFollowControl(c.frame);
}

} // namespace

TValueEditors::TValueEditors(InspectorWorkspace *workspace, TInspector *inspector, QWidget *dialogParent)
    : m_ws(workspace), m_inspector(inspector), m_parent(dialogParent)
{
    buildTable();
}

TValueEditors::~TValueEditors()
{
    // A form that was never asked for is still null, and deleting null does nothing.
    for (QWidget *w : std::initializer_list<QWidget *>{m_color, m_image, m_richText, m_text, m_folders})
        delete w;
}

// Created on the first request and then reused, so a result such as ChosenColor can be overwritten
// by the next edit; callers copy what they need.
TColorForm *TValueEditors::colorForm()
{
    if (!m_color)
        m_color = new TColorForm(m_parent);
    return m_color;
}

TImageEditorForm *TValueEditors::imageEditorForm()
{
    if (!m_image)
        m_image = new TImageEditorForm(m_parent);
    return m_image;
}

TRichTextBoxForm *TValueEditors::richTextForm()
{
    if (!m_richText)
        m_richText = new TRichTextBoxForm(m_parent);
    return m_richText;
}

TTextForm *TValueEditors::textForm()
{
    if (!m_text)
        m_text = new TTextForm(m_parent);
    return m_text;
}

// The folderDialog hook wins when it is set; its form is not stored in m_folders, so the
// destructor does not delete it.
TCopyFileForm *TValueEditors::folders()
{
    if (folderDialog)
        return folderDialog();
    if (!m_folders)
        m_folders = new TCopyFileForm(m_parent);
    return m_folders;
}

// Fills m_entries. The click handler takes its row range from the first entry that matches key and
// row, and then searches only entries with that same range by class. Entries that share a key and
// differ in class, such as the four for "BackColor", therefore need equal ranges. The factories
// capture their arguments by value, because those are gone by the time a click runs the entry.
void TValueEditors::buildTable()
{
    QList<Entry> &t = m_entries;
    // Rows default to 1 up to INT_MAX, which admits any row; an empty target list means any class,
    // the page included.
    auto add = [&t](const char *key, QStringList targets, std::function<void(EditContext &)> run, int first = 1,
                    int last = INT_MAX) {
        t.append(Entry{QString::fromLatin1(key), first, last, std::move(targets), std::move(run)});
    };

    // ---- Colours ----
    // Writes the chosen colour into each property in turn.
    auto colorInto = [](QStringList props, std::function<void(EditContext &, TColor)> page = nullptr) {
        return [props, page](EditContext &c) {
            TColor current = 0;
            // The dialog opens on the colour parsed from the row's text, not on one read back from
            // the property.
            StringToColor(c.value, &current);
            TColorForm *form = c.editors->colorForm();
            if (!form->EditColor(current))
                return;
            const TColor chosen = form->ChosenColor;
            // With an object selected only the listed properties are written; the page function
            // runs only without one. Either way the row then shows the colour in the same text
            // form.
            if (c.object)
                for (const QString &p : props)
                    writeText(c.object, p, ColorToString(chosen));
            else if (page)
                page(c, chosen);
            c.setRowText(ColorToString(chosen));
        };
    };
    const QStringList aaLabels = {"TMALabel", "TMALinkLabel"}, aaTexts = {"TMText", "TMScrollText"};
    // Takes a plain function pointer, which only a lambda without captures converts to, so page
    // writers must get all they need from the EditContext.
    auto pageColor = [](void (*write)(EditContext &, TColor)) { return write; };
    // The background colour goes to the surface, not to the page record as GradualColor does. The
    // surface can be null.
    add("BackColor", {kPage}, colorInto({}, pageColor([](EditContext &c, TColor k) {
            if (PageSurface *s = c.ws->pageSurface())
                s->setPageColor(k);
            c.ws->repaintPageBackground();
        })));
    add("BackColor", aaLabels, colorInto({"Effect.BackColor"}));
    add("BackColor", aaTexts, colorInto({"Text.BackColor"}));
    add("BackColor", {"TMSlideShow"}, colorInto({"BackColor", "Color"}));
    add("Color", {"TMCheckBox", "TMRadioButton", "TMEdit", "TMMemo", "TMRichTextBox"}, colorInto({"Color"}));
    add("FontBackColor", {"TMLabel"}, colorInto({"FontOutColor", "Color"}));
    add("HotFontBackColor", {"TMLabel"}, colorInto({"FontInColor"}));
    add("MouseDownFontBackColor", {"TMLabel"}, colorInto({"FontDownColor"}));
    add("GradualColor", {kPage}, colorInto({}, pageColor([](EditContext &c, TColor k) {
            c.page->GradualColor = k;
            c.ws->repaintPageBackground();
        })));
    add("GradualColor", {"TMBevel"}, colorInto({"EndColor"}));
    add("Gradual StartColor", aaLabels, colorInto({"Effect.FontEffect.Gradual.StartColor"}));
    add("Gradual StartColor", aaTexts, colorInto({"Text.FontEffect.Gradual.StartColor"}));
    add("Hot_Gradual StartColor", {"TMALinkLabel"}, colorInto({"HotLink.FontEffect.Gradual.StartColor"}));
    add("Hot_BackColor", {"TMALinkLabel"}, colorInto({"HotLink.BackColor"}));
    add("Hot_FontColor", {"TMALinkLabel"}, colorInto({"HotLink.Color"}));
    add("Gradual EndColor", aaLabels, colorInto({"Effect.FontEffect.Gradual.EndColor"}));
    add("Gradual EndColor", aaTexts, colorInto({"Text.FontEffect.Gradual.EndColor"}));
    add("Hot_Gradual EndColor", {"TMALinkLabel"}, colorInto({"HotLink.FontEffect.Gradual.EndColor"}));
    // The colour is stored before ShowPageShadow, which is handed only the Shadow value and not
    // the colour.
    add("Shadow Color", {kPage}, colorInto({}, pageColor([](EditContext &c, TColor k) {
            c.page->ShadowColor = k;
            c.ws->ShowPageShadow(c.page->Shadow);
        })));
    add("Shadow Color", aaLabels, colorInto({"Effect.FontEffect.Shadow.Color"}));
    add("Shadow Color", aaTexts, colorInto({"Text.FontEffect.Shadow.Color"}));
    add("Hot_Shadow Color", {"TMALinkLabel"}, colorInto({"HotLink.FontEffect.Shadow.Color"}));
    // Kept in two places, the surface when there is one and the page record, so both are set
    // together.
    add("TransparentColorValue", {kPage}, colorInto({}, pageColor([](EditContext &c, TColor k) {
            if (PageSurface *s = c.ws->pageSurface())
                s->setPageTransparentColorValue(k);
            c.page->TransparentColorValue = k;
        })));
    add("BorderColor", {"TMBevel"}, colorInto({"Pen.Color"}));
    add("FillColor", {"TMBevel"}, colorInto({"StartColor"}));

    // ---- Fonts ----
    auto fontInto = [this](QString preset, QStringList props, bool isFontRow) {
        // preset names the font the dialog opens with, props those that receive the choice.
        // isFontRow is false for "HotFont" and "MouseDownFont", whose rows keep their text and
        // skip the new layout.
        return [this, preset, props, isFontRow](EditContext &c) {
            TFontValue current;
            readFont(c.object, preset, &current);
            TFontValue chosen = current;
            const bool ok = seams::commonDialogs().chooseFont(m_parent, current, &chosen);
            if (ok)
                for (const QString &p : props)
                    writeFont(c.object, p, chosen);
            if (!isFontRow)
                return;
            // Accepted or not, the row shows the dialog's face and an
            // auto-sized text is laid out anew.
            if (QStringList{"TMLabel", "TMALabel", "TMALinkLabel", "TMText"}.contains(c.className))
                followAutoSize(c);
            c.setRowText(ok ? chosen.Name : current.Name);
        };
    };
    const QStringList hoverKinds = {"TMLabel", "TMButton", "TMImageButton"};
    // One choice is written to both Font and FontOut, while the dialog starts from Font.
    add("Font", hoverKinds, fontInto("Font", {"Font", "FontOut"}, true));
    add("Font", {"TMMemo", "TMEdit", "TMCheckBox", "TMRadioButton", "TMALabel", "TMALinkLabel", "TMText"},
        fontInto("Font", {"Font"}, true));
    add("Font", {"TMScrollText"}, fontInto("Text.Font", {"Text.Font"}, true));
    add("HotFont", hoverKinds, fontInto("FontIn", {"FontIn"}, false));
    add("MouseDownFont", hoverKinds, fontInto("FontDown", {"FontDown"}, false));

    // ---- Pictures ----
    auto pictureInto = [](QString preset, QStringList props, std::function<void(EditContext &)> after = nullptr) {
        // Reads the preset property, lets the editor change it and writes the choice to every
        // listed property. Cancel leaves object and row alone. after runs once all properties are
        // written, since followAutoSize has to work with the new picture.
        return [preset, props, after](EditContext &c) {
            TPictureValue current;
            readPicture(c.object, preset, &current);
            TImageEditorForm *form = c.editors->imageEditorForm();
            if (!form->EditPicture(current.isEmpty() ? nullptr : &current, 1))
                return;
            // A copy at once: the editor's picture changes with its next use.
            TPictureValue chosen;
            // Accepted without a ChosenGraphic, chosen stays empty: the properties are emptied and
            // the row shows "[None]".
            if (form->ChosenGraphic)
                chosen.assign(*form->ChosenGraphic);
            for (const QString &p : props)
                writePicture(c.object, p, &chosen);
            if (after)
                after(c);
            c.setRowText(pictureText(&chosen));
        };
    };
    // The page's pictures are TImage objects of its surface, so they are read and set directly
    // instead of by property name. Without a surface or this image the click does nothing.
    add("ShapeImage", {kPage}, [](EditContext &c) {
        PageSurface *s = c.ws->pageSurface();
        TImage *image = s ? s->specialPicture(SpecialPicture::ShapeImage) : nullptr;
        if (!image)
            return;
        TImageEditorForm *form = c.editors->imageEditorForm();
        if (!form->EditPicture(image->Picture().isEmpty() ? nullptr : &image->Picture(), 1))
            return;
        TPictureValue chosen;
        if (form->ChosenGraphic)
            chosen.assign(*form->ChosenGraphic);
        image->SetPicture(chosen);
        // The window takes its new shape and is painted anew.
        c.ws->refreshPageWindow(nullptr);
        c.setRowText(pictureText(&chosen));
    });
    add("BackImage", {kPage}, [](EditContext &c) {
        PageSurface *s = c.ws->pageSurface();
        TImage *image = s ? s->specialPicture(SpecialPicture::BackImage) : nullptr;
        if (!image)
            return;
        TImageEditorForm *form = c.editors->imageEditorForm();
        if (!form->EditPicture(image->Picture().isEmpty() ? nullptr : &image->Picture(), 1))
            return;
        TPictureValue chosen;
        if (form->ChosenGraphic)
            chosen.assign(*form->ChosenGraphic);
        image->SetPicture(chosen);
        c.ws->repaintPageBackground();
        c.setRowText(pictureText(&chosen));
    });
    add("NormalImage", {"TMImageButton"}, pictureInto("ImageNormal", {"ImageNormal"}));
    // The editor starts from Picture, and the choice goes to PictureOut first and then to Picture.
    // This is the one picture row that lets the object follow its new size.
    add("NormalImage", {"TMImage"}, pictureInto("Picture", {"PictureOut", "Picture"}, followAutoSize));
    add("GraphicComment", kInteractionKinds, pictureInto("GraphicComment", {"GraphicComment"}));
    add("HotImage", {"TMImageButton"}, pictureInto("ImageOver", {"ImageOver"}));
    add("HotImage", {"TMImage"}, pictureInto("PictureIn", {"PictureIn"}));
    add("MouseDownImage", {"TMImageButton"}, pictureInto("ImageDown", {"ImageDown"}));
    add("MouseDownImage", {"TMImage"}, pictureInto("PictureDown", {"PictureDown"}));
    add("BackGround", aaLabels, pictureInto("Effect.BackGround", {"Effect.BackGround"}));
    add("BackGround", aaTexts, pictureInto("Text.BackGround", {"Text.BackGround"}));
    add("Texture Picture", aaLabels,
        pictureInto("Effect.FontEffect.Texture.Picture", {"Effect.FontEffect.Texture.Picture"}));
    add("Texture Picture", aaTexts, pictureInto("Text.FontEffect.Texture.Picture", {"Text.FontEffect.Texture.Picture"}));
    add("Hot_Texture Picture", {"TMALinkLabel"},
        pictureInto("HotLink.FontEffect.Texture.Picture", {"HotLink.FontEffect.Texture.Picture"}));
    add("Hot_BackGround", {"TMALinkLabel"}, pictureInto("HotLink.BackGround", {"HotLink.BackGround"}));
    // Sets the stored picture, the window's icon and, for the main page, the CD icon box. An empty
    // choice has a meaning of its own here: the window goes back to the application's icon and the
    // row shows "[Default]" instead of "[None]".
    add("PageIcon", {kPage}, [](EditContext &c) {
        PageSurface *s = c.ws->pageSurface();
        TImage *icon = s ? s->specialPicture(SpecialPicture::PageIconImage) : nullptr;
        if (!icon)
            return;
        TImageEditorForm *form = c.editors->imageEditorForm();
        if (!form->EditPicture(icon->Picture().isEmpty() ? nullptr : &icon->Picture(), 0))
            return;
        TPictureValue chosen;
        if (form->ChosenGraphic)
            chosen.assign(*form->ChosenGraphic);
        const bool mainPage = c.page->TabName == QLatin1String("MainPage");
        QWidget *window = s->pageWidget();
        // The main page's icon is the disc's: the CD icon box follows it,
        // and saving relies on that box.
        if (mainPage && c.editors->setCdIcon)
            c.editors->setCdIcon(chosen.isEmpty() ? nullptr : &chosen);
        if (chosen.isEmpty()) {
            if (window)
                window->setWindowIcon(qApp->windowIcon());
            icon->SetPicture(chosen);
            c.setRowText(QStringLiteral("[Default]"));
            return;
        }
        icon->SetPicture(chosen);
        if (window)
            window->setWindowIcon(QIcon(chosen.pixmap()));
        c.setRowText(pictureText(&chosen));
    });

    // ---- Texts ----
    auto linesInto = [](QString lines, QString alignment) {
        // Accepted lines are written twice, as a list to the lines property and as one string to
        // TextBack, so the two must change together. A TMText goes through followAutoSize even
        // after Cancel; the row changes only on acceptance.
        return [lines, alignment](EditContext &c) {
            TTextForm *form = c.editors->textForm();
            const bool ok = form->EditLines(readLines(c.object, lines), readNumber(c.object, alignment));
            if (ok) {
                const QStringList edited = form->EditedLines;
                writeLines(c.object, lines, edited);
                writeText(c.object, QStringLiteral("TextBack"), TTextForm::linesText(edited));
            }
            if (c.className == QLatin1String("TMText"))
                followAutoSize(c);
            if (ok)
                c.setRowText(textRowText(TTextForm::linesText(form->EditedLines)));
        };
    };
    add("Text", {"TMText"}, linesInto("Text.Lines", "Text.Alignment"));
    add("Text", {"TMMemo"}, linesInto("Lines", "Alignment"));
    add("Text", {"TMScrollText"}, linesInto("Text.Lines", "Text.Alignment"));
    // This editor is given the control itself rather than its lines, and decode1252 turns the
    // edited RTF bytes into the string that SetDataString takes.
    add("Text", {"TMRichTextBox"}, [](EditContext &c) {
        auto *box = qobject_cast<TMyRichTextBox *>(c.object);
        if (!box)
            return;
        TRichTextBoxForm *form = c.editors->richTextForm();
        if (!form->EditRichText(box))
            return;
        // The box shows the RTF and keeps it as its DataString; the row
        // stays as it was.
        box->SetDataString(decode1252(form->EditedLines));
    });
    // An accepted empty text is stored too and turns the row to "[None]"; any other shows
    // "[Text]".
    add("CommentText", kInteractionKinds, [](EditContext &c) {
        TTextForm *form = c.editors->textForm();
        if (!form->EditText(readText(c.object, QStringLiteral("CommentText"))))
            return;
        const QString text = form->EditedText;
        writeText(c.object, QStringLiteral("CommentText"), text);
        c.setRowText(textRowText(text));
    });

    // ---- Files and folders ----
    auto fileInto = [this](QString filter, std::function<void(EditContext &, const CdFileChoice &)> write) {
        // Opens the chooser with the row's value and puts the stored name in the row before write
        // runs. write saves the choice in properties or on the page; when it is null only the row
        // text is set.
        return [this, filter, write](EditContext &c) {
            CdFileChoice choice;
            if (!ChooseCdFile(m_parent, c.root, filter, c.value, folders(), &choice))
                return;
            c.setRowText(choice.stored);
            if (write)
                write(c, choice);
        };
    };
    auto folderRow = [this](EditContext &c) {
        QString stored;
        if (ChooseCdFolder(m_parent, c.root, folders(), &stored))
            c.setRowText(stored); // applied by the row's own change handling
    };
    const QString cursorFilter = QStringLiteral(
        "All files (*.ico;*.cur;*.ani)|*.ico;*.cur;*.ani|Cursor files (*.cur)|*.cur|"
        "Animated Cursor files (*.ani)|*.ani|Icons files (*.ico)|*.ico");
    add("Cursor", {kPage}, fileInto(cursorFilter, [](EditContext &c, const CdFileChoice &f) {
            c.page->CursorFile = f.stored;
        }));
    add("Cursor", kInteractionKinds + QStringList{"TMAvi"},
        fileInto(cursorFilter, [](EditContext &c, const CdFileChoice &f) {
            writeText(c.object, QStringLiteral("CursorFile"), f.stored);
        }));
    // No classes are listed, so this serves a "Folder" row of any selection.
    add("Folder", {}, folderRow);
    // The range 1 to 4 separates this entry from the other "File" entry, which starts at row 6. A
    // "File" row 3 of a class other than TMPHtml does nothing, since only entries with the same
    // range are tried; a "File" row 8 runs the general entry for any class.
    add("File", {"TMPHtml"},
        fileInto(QStringLiteral("All files (*.*)|*.*|Web Html files (*.html)|*.html|"
                                "Web Htm files (*.htm)|*.Htm|Flash files (*.swf)|*.swf"),
                 [](EditContext &c, const CdFileChoice &f) { writeText(c.object, QStringLiteral("Files"), f.stored); }),
        1, 4);
    // Files keeps the stored name, while FileName gets the path that resolveStored makes of it
    // with c.root.
    add("Avi File", {"TMAvi"},
        fileInto(QStringLiteral("Video for Windows (*.avi)|*.avi"), [](EditContext &c, const CdFileChoice &f) {
            writeText(c.object, QStringLiteral("Files"), f.stored);
            writeText(c.object, QStringLiteral("FileName"), resolveStored(c.root, f.stored));
        }));
    add("Movie", {"TMPFlash"}, fileInto(QStringLiteral("Flash (*.swf)|*.swf"), [](EditContext &c, const CdFileChoice &f) {
            writeText(c.object, QStringLiteral("Movie"), f.stored);
            writeText(c.object, QStringLiteral("Caption"), f.stored);
        }));
    add("FileName", {"TMMediaPlayer"},
        fileInto(QStringLiteral("All files (*.*)|*.*|Wave files (*.wav)|*.wav|Midi files (*.mid)|*.mid|"
                                "Video for Windows (*.avi)|*.avi"),
                 [](EditContext &c, const CdFileChoice &f) {
                     // The player opens the file as chosen; the stored name
                     // is the copy's.
                     writeText(c.object, QStringLiteral("FileName"), f.chosenPath);
                     writeText(c.object, QStringLiteral("Files"), f.stored);
                 }));
    // With no filter and no write function, only the row's text changes, as with folderRow.
    add("File", {}, fileInto(QString(), nullptr), 6);
    add("Pictures Folder", {"TMSlideShow"}, folderRow);
}

// Builds the context, picks one entry and runs it. Either c.frame and c.object are filled in or
// c.page is, never both. A locked object is refused with a message before any editor opens, and a
// missing grid, control or page ends the click quietly.
void TValueEditors::ValueEditEditButtonClick()
{
    ValueListEditor *grid = m_inspector->ValueEdit;
    if (!grid)
        return;
    const int row = m_inspector->state().InspectorRow;
    const QString key = grid->key(row);
    EditContext c;
    c.editors = this;
    c.ws = m_ws;
    c.row = row;
    c.key = key;
    c.value = grid->value(row);
    c.root = designer().settings.DefaultPath;
    c.frame = m_ws->GetSelectedMover();
    if (c.frame) {
        if (m_ws->frameLocked(c.frame)) {
            seams::messageBoxes().show(QStringLiteral("The object is Locked, that can not change any property."),
                                       QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok,
                                       m_parent);
            return;
        }
        c.object = m_ws->frameControl(c.frame);
        c.className = m_ws->frameControlClassName(c.frame);
        if (!c.object)
            return;
    } else {
        c.page = m_ws->CurrentPage();
        c.className = kPage;
        if (!c.page)
            return;
    }
    // The dialogs run their own event loop, during which the grid may be destroyed or end up with
    // fewer rows. The guarded pointer and the row check make a late write do nothing then. Rows
    // count from 1, so with 5 properties row 5 is still valid.
    QPointer<ValueListEditor> guard(grid);
    c.setRowText = [guard, row](const QString &text) {
        if (guard && row <= guard->propertyCount())
            guard->setValue(row, text);
    };
    // The first entry whose key matches decides; a kind it does not list
    // does nothing.
    const Entry *first = nullptr;
    for (const Entry &e : std::as_const(m_entries))
        if (e.key == key && row >= e.firstRow && row <= e.lastRow) {
            first = &e;
            break;
        }
    if (!first)
        return;
    // Starts over from the beginning but accepts only entries with the first match's range, so a
    // class is found wherever it stands among them. The first entry that lists the class, or lists
    // none, runs, and the return keeps it to that one.
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.key != key || e.firstRow != first->firstRow || e.lastRow != first->lastRow)
            continue;
        if (!e.targets.isEmpty() && !e.targets.contains(c.className))
            continue;
        const ValueListEditor::ModalScope scope(grid);
        e.run(c);
        return;
    }
}

/*
 * Runs the dialogs behind the inspector's row editors and hands back what the user settled on. The
 * colour, picture, text and rich-text requests share one path: fetch the form, built on demand and
 * kept for later calls, run it, and copy its result to the caller only when it reports acceptance.
 * Font and CD choices go to shared dialog functions instead, with the same parent widget.
 */
#include "designer/dialogs/ValueEditors.h"
#include "designer/dialogs/CaptionLayout.h"

#include "designer/dialogs/CdFiles.h"
#include "designer/dialogs/ColorForm.h"
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/ImageEditorForm.h"
#include "designer/dialogs/RichTextBoxForm.h"
#include "designer/dialogs/TextForm.h"
#include "inspector/Inspector.h"
#include "platform/CommonDialogs.h"
#include "platform/Picture.h"
#include "platform/Seams.h"

TValueEditors::TValueEditors(InspectorWorkspace *workspace, TInspector *inspector, QWidget *dialogParent)
    : m_ws(workspace), m_inspector(inspector), m_parent(dialogParent)
{
}

TValueEditors::~TValueEditors()
{
    // A form destroyed earlier, for example together with its parent, has left its QPointer null,
    // and deleting null does nothing. A dialog supplied through folderDialog is never stored in
    // m_folders, so it is not deleted here.
    for (QWidget *w : std::initializer_list<QWidget *>{m_color, m_image, m_richText, m_text, m_folders})
        delete w;
}

TColorForm *TValueEditors::colorForm()
{
    // The pointer is null before the first use and again if the form was destroyed meanwhile, so
    // either case builds a fresh form and fits its captions once.
    if (!m_color) {
        m_color = new TColorForm(m_parent);
        captionlayout::fitCaptions(m_color);
    }
    return m_color;
}

TImageEditorForm *TValueEditors::imageEditorForm()
{
    if (!m_image) {
        m_image = new TImageEditorForm(m_parent);
        captionlayout::fitCaptions(m_image);
    }
    return m_image;
}

TRichTextBoxForm *TValueEditors::richTextForm()
{
    if (!m_richText) {
        m_richText = new TRichTextBoxForm(m_parent);
        captionlayout::fitCaptions(m_richText);
    }
    return m_richText;
}

TTextForm *TValueEditors::textForm()
{
    if (!m_text) {
        m_text = new TTextForm(m_parent);
        captionlayout::fitCaptions(m_text);
    }
    return m_text;
}

TCopyFileForm *TValueEditors::folders()
{
    // Asked on every call, so a supplier set later takes over even after a form of our own was
    // made.
    if (folderDialog)
        return folderDialog();
    if (!m_folders) {
        m_folders = new TCopyFileForm(m_parent);
        captionlayout::fitCaptions(m_folders);
    }
    return m_folders;
}

void TValueEditors::ValueEditEditButtonClick()
{
    if (m_inspector)
        m_inspector->ValueEditEditButtonClick(*this);
}

QString TValueEditors::cdRoot() const { return designer().document.cdRoot(); }

bool TValueEditors::chooseColor(TColor current, TColor *chosen)
{
    TColorForm *form = colorForm();
    if (!form->EditColor(current))
        return false;
    *chosen = form->ChosenColor;
    return true;
}

bool TValueEditors::chooseFont(const TFontValue &current, TFontValue *chosen)
{
    return seams::commonDialogs().chooseFont(m_parent, current, chosen);
}

bool TValueEditors::choosePicture(const TPictureValue *current, int mode, TPictureValue *chosen)
{
    TImageEditorForm *form = imageEditorForm();
    if (!form->EditPicture(current, mode))
        return false;
    // A copy at once: the editor's picture changes with its next use.
    chosen->clear();
    // With no graphic chosen, the cleared picture is the accepted result and the call still
    // returns true.
    if (form->ChosenGraphic)
        chosen->assign(*form->ChosenGraphic);
    return true;
}

bool TValueEditors::editLines(const QStringList &lines, int alignment, QStringList *edited)
{
    TTextForm *form = textForm();
    // The form keeps the lines of its last OK, so after a false return EditedLines may still hold
    // an earlier edit and must not be read.
    if (!form->EditLines(lines, alignment))
        return false;
    *edited = form->EditedLines;
    return true;
}

bool TValueEditors::editText(const QString &text, QString *edited)
{
    TTextForm *form = textForm();
    // Accepted text comes back with CR LF after every line: "a\nb" returns as "a\r\nb\r\n", and an
    // emptied memo as "".
    if (!form->EditText(text))
        return false;
    *edited = form->EditedText;
    return true;
}

bool TValueEditors::editRichText(TMyRichTextBox *box, QByteArray *rtf)
{
    TRichTextBoxForm *form = richTextForm();
    if (!form->EditRichText(box))
        return false;
    *rtf = form->EditedLines;
    return true;
}

bool TValueEditors::chooseCdFile(const QString &filter, const QString &current, ChosenFile *choice)
{
    CdFileChoice chosen;
    // folders() is evaluated as an argument, so the folder dialog exists before the choice starts,
    // whether or not it gets used.
    if (!ChooseCdFile(m_parent, cdRoot(), filter, current, folders(), &chosen))
        return false;
    choice->stored = chosen.stored;
    choice->chosenPath = chosen.chosenPath;
    return true;
}

bool TValueEditors::chooseCdFolder(QString *stored)
{
    return ChooseCdFolder(m_parent, cdRoot(), folders(), stored);
}

void TValueEditors::setDiscIcon(const TPictureValue *picture)
{
    if (setCdIcon)
        setCdIcon(picture);
}

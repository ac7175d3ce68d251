// The page-template library in the main window: the three commands that
// open the Page Template dialog, the two designer readers of templates,
// and the library as the wizard and the New Page dialog use it.
#include "designer/document/CommandHosts.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/document/EditCommands.h"
#include "designer/library/PageTemplateCommands.h"

#include "designer/document/DesignerContext.h"
#include "designer/library/ConvertForm.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/library/PageGroupForm.h"
#include "designer/library/PageTemplates.h"
#include "designer/surface/Resizer.h"
#include "objects/ImageBase.h"
#include "objects/ProjectReader.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Lets users of the PageTemplates interface reach the library without knowing the commands or the
// dialogs. It holds only references, so both must outlive it; PageTemplateCommands owns the one
// made here.
class DesignerPageTemplates : public PageTemplates {
public:
    DesignerPageTemplates(PageTemplateCommands &commands, DesignerDialogs &dialogs)
        : m_commands(commands), m_dialogs(dialogs)
    {
    }
    QList<PageTemplateEntry> list(const QString &group) override
    {
        const QString folder = pageGroupFolder(appState().DesignerFolder, group);
        // The empty folder is caught before ListFolderFiles, because QDir takes an empty path as
        // the working folder and its files would then be listed as templates. The call refills
        // m_commands.PageTemplateEntries, which the loop below reads.
        m_commands.ListPageTemplates(group, folder.isEmpty() ? QStringList() : ListFolderFiles(folder));
        QList<PageTemplateEntry> entries;
        for (const mt_PageBack &e : std::as_const(m_commands.PageTemplateEntries)) {
            PageTemplateEntry entry{e.GroupName, e.ItemName, QImage()};
            const QString thumb = pageThumbnailPath(folder, e.ItemName);
            if (QFileInfo(thumb).isFile()) {
                const QImage image(thumb, "BMP");
                // Only a bitmap of exactly 128 by 128 is taken. One of 64 by 64, or a file that
                // does not decode and so gives a null image, leaves the thumbnail null, yet the
                // template is still listed.
                if (image.size() == QSize(128, 128))
                    entry.thumbnail = image;
            }
            entries << entry;
        }
        return entries;
    }
    bool choose(int kind, int mode, PageTemplateEntry *chosen) override
    {
        TPageGroupForm *form = m_dialogs.pageGroup();
        form->showChooserButtons(true);
        // On a refusal `chosen` keeps what the caller had in it; it is filled only after a choice.
        if (!form->ChoosePageTemplate(kind, mode))
            return false;
        chosen->group = form->ChosenTemplate.GroupName;
        chosen->name = form->ChosenTemplate.ItemName;
        chosen->thumbnail = QImage();
        return true;
    }
    bool addPage(const QString &templatePath, const QString &caption, const QString &tabName) override
    {
        // The pointer serves only as the sign of success here; the new page stays in the PageList
        // of the application state.
        return m_commands.AddPageFromTemplate(templatePath, caption, tabName) != nullptr;
    }
    bool readable(const QString &templatePath, QString *error) override
    {
        bool found = false;
        PageTemplateData data;
        ProjectError problem;
        // Reads under the same policy as AddPageFromTemplate, so a template is judged here by the
        // rules that adding it will apply. Nothing is placed and no box is shown; the reason goes
        // to `error` when the caller wants it.
        if (!readPageTemplate(templatePath, ReaderPolicy::pageTemplateAdd(), &found, &data, &problem)) {
            if (error)
                *error = problem.message();
            return false;
        }
        // The read succeeded but gave no page, so `problem` holds no reason and one is worded
        // here, telling a missing file from one without a page.
        if (!found && error)
            *error = QFileInfo(templatePath).isFile() ? QStringLiteral("the file holds no page")
                                                      : QStringLiteral("the file does not exist");
        return found;
    }

private:
    PageTemplateCommands &m_commands;
    DesignerDialogs &m_dialogs;
};

void errorBox(const ProjectError &error, QWidget *parent)
{
    seams::messageBoxes().show(error.message(), QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok,
                               parent);
}

// The objects placed on a page get their selection frames.
void registerFrames(TEditForm *form, const QList<QWidget *> &before, A_CForm *record)
{
    // Objects in `before` are skipped, as they were on the form ahead of the placement. An empty
    // list therefore frames all objects of the form.
    for (QWidget *object : form->objects())
        if (!before.contains(object))
            registerPageObject(form->Resizer1, object, record, FrameOrigin::Other, false);
    form->restack();
}

} // namespace

PageTemplateCommands::PageTemplateCommands(DesignerDocument &document, PageTemplateWindow &window, EditCommands &edit,
                                           DesignerDialogs &dialogs)
    : m_doc(document)
    , m_w(window)
    , m_edit(edit)
    , m_dialogs(dialogs)
    , m_pageTemplates(std::make_unique<DesignerPageTemplates>(*this, dialogs))
{
    // The default is a plain pointer and m_pageTemplates keeps the ownership, which is why the
    // destructor has to withdraw it.
    setDefaultPageTemplates(m_pageTemplates.get());
}

PageTemplateCommands::~PageTemplateCommands()
{
    // Withdrawn only while it is still this object's library; a default set later by someone else
    // stays in place.
    if (&pageTemplates() == m_pageTemplates.get())
        setDefaultPageTemplates(nullptr);
}

void PageTemplateCommands::ListPageTemplates(const QString &group, const QStringList &names)
{
    // The list holds one group at a time: each call drops the entries of the call before, even
    // when `names` is empty. The paths are only put together here, with no look at whether the
    // files exist.
    PageTemplateEntries.clear();
    const QString folder = pageGroupFolder(appState().DesignerFolder, group);
    for (const QString &name : names)
        PageTemplateEntries << mt_PageBack{group, name, pageTemplatePath(folder, name)};
}

// Replaces the content of the current page with a template. False means no open page, a file that
// could not be read or a file without a page; only the unreadable file brings up an error box.
bool PageTemplateCommands::LoadPageFromTemplate(const QString &path)
{
    DesignerContext &d = designer();
    A_CForm *page = d.editor.CurrentPage;
    TEditForm *form = page ? qobject_cast<TEditForm *>(page->PageForm.data()) : nullptr;
    if (!form)
        return false;
    // Read and checked whole before the page is touched.
    const ReaderPolicy policy = ReaderPolicy::pageTemplateLoad();
    bool found = false;
    PageTemplateData data;
    ProjectError error;
    if (!readPageTemplate(path, policy, &found, &data, &error)) {
        errorBox(error, m_w.window());
        return false;
    }
    if (!found)
        return false;

    form->AllowClose = true;
    form->closePage();
    m_edit.ClearPage();
    m_w.hidePageShadow();
    m_w.designArea()->update();

    // The page keeps its names and tab; the other keys come from the
    // template, on a page that starts as "Normal" and "Single".
    PageBlockValues values;
    // Starting from the page's own record means that a key the template does not hold keeps the
    // page's value. Shape and border are the exceptions: without a "BorderStyle" key the result is
    // "Single", whatever the page had.
    values.record = *page;
    values.record.PageShape = QStringLiteral("Normal");
    values.record.BorderStyle = QStringLiteral("Single");
    for (const PageKeyLine &k : data.page.keys)
        if (k.key != "PageName" && k.key != "TabName")
            copyPageKey(k.key, data.page.values, &values);
    // A blank start action becomes "None", and what belongs to an action goes with it. A
    // StartAction of two spaces trims to nothing, so Files and Parameter are emptied and Closeb
    // becomes "False".
    if (values.record.StartAction.trimmed().isEmpty()) {
        values.record.StartAction = QStringLiteral("None");
        values.record.Files.clear();
        values.record.Parameter.clear();
        values.record.Closeb = QStringLiteral("False");
    }
    *page = values.record;
    // The record was built from the old page and can still carry the names of its objects, so both
    // lists are emptied before placeObjects is given the page.
    page->TextObjectNames.clear();
    page->ImageObjectNames.clear();
    // The window must get the merged values, not the template's alone, so a copy of the parsed
    // page carries them to applyWindowKeys.
    ParsedPage windowKeys = data.page;
    windowKeys.values = values;
    applyWindowKeys(*form, windowKeys);
    form->setBorderWord(page->BorderStyle);
    m_w.placeInDesignArea(form);

    // Taken just before the placement, so that registerFrames can tell the template's objects from
    // those already on the form.
    const QList<QWidget *> before = form->objects();
    placeObjects(*form, data.objects, policy, page);
    registerFrames(form, before, page);
    m_doc.setModified(true);
    m_doc.pageListChanged();
    return true;
}

// Adds a new page built from a template and returns its record, which PageList owns. Null means
// that nothing was added; a file that reads well but holds no page gives null without a box.
A_CForm *PageTemplateCommands::AddPageFromTemplate(const QString &path, const QString &caption, const QString &tabName)
{
    const ReaderPolicy policy = ReaderPolicy::pageTemplateAdd();
    bool found = false;
    PageTemplateData data;
    ProjectError error;
    if (!readPageTemplate(path, policy, &found, &data, &error)) {
        errorBox(error, m_w.window());
        return nullptr;
    }
    if (!found)
        return nullptr;

    auto record = std::make_unique<A_CForm>(data.page.values.record);
    record->PageName = tabName;
    record->TabName = tabName;
    // "FormBorderStyle" sets the record's word only; the form takes the
    // last "BorderStyle" (or the default).
    QString formBorder = record->BorderStyle;
    // The last matching line of either key wins for the record, while formBorder was copied before
    // the loop and stays. With "BorderStyle=Single" followed by "FormBorderStyle=None" the record
    // ends as "None". Lines without "=" or with nothing before it are passed over.
    for (const QByteArray &line : std::as_const(data.page.lines)) {
        const QByteArray t = line.trimmed();
        const qsizetype eq = t.indexOf('=');
        if (eq > 0 && t.first(eq).trimmed() == "FormBorderStyle")
            record->BorderStyle = QString::fromLatin1(t.sliced(eq + 1).trimmed());
        else if (eq > 0 && t.first(eq).trimmed() == "BorderStyle")
            record->BorderStyle = QString::fromLatin1(t.sliced(eq + 1).trimmed());
    }

    auto *form = new TEditForm(m_w.designArea());
    form->hide();
    form->setWindowIcon(m_w.window()->windowIcon());
    record->PageForm = form;
    // Fetched before the move below, which leaves `record` empty. The object itself stays at its
    // address, so `page` remains good for the placement and as the result.
    A_CForm *page = record.get();
    appState().PageList.push_back(std::move(record));
    applyWindowKeys(*form, data.page);
    form->setPageCaption(caption);
    form->setBorderWord(formBorder);
    placeObjects(*form, data.objects, policy, page);
    // The form is new, so there are no earlier objects to leave out.
    registerFrames(form, {}, page);
    // Has to follow placeObjects, since the icon image comes with the template's objects. Without
    // one, or with an empty picture, the form keeps the main window's icon set above.
    if (form->PageIconImage && !form->PageIconImage->Picture().isEmpty())
        form->setWindowIcon(QIcon(form->PageIconImage->Picture().pixmap()));

    m_w.addPageTab(tabName, tabName, false);
    // Placed once its tab is there: the tab bar takes its part of the room.
    m_w.placeInDesignArea(form);
    DesignerContext &d = designer();
    d.editor.InspectorCol = 0;
    d.editor.InspectorRow = 1;
    d.editor.InspectorFilling = true;
    return page;
}

// Lets the user pick a template for the current page, offering the kind that the page's tab name
// stands for. The page is replaced only after a choice, but contentChanged runs in every case,
// also after a cancel or with no page open.
void PageTemplateCommands::GetPage1Click()
{
    DesignerContext &d = designer();
    A_CForm *page = d.editor.CurrentPage;
    if (page && m_doc.currentForm()) {
        TPageGroupForm *dialog = m_dialogs.pageGroup();
        // Choosing and managing both use the dialog from pageGroup(), so each opening sets its
        // buttons first.
        dialog->showChooserButtons(true);
        dialog->setNamesEditable(false);
        if (dialog->ChoosePageTemplate(pageKindOfTabName(page->TabName), 2))
            LoadPageFromTemplate(dialog->ChosenTemplate.FilePath);
    }
    m_doc.contentChanged();
}

void PageTemplateCommands::PageGroup1Click()
{
    // The page becomes the selection, as after a click on its entry.
    if (m_w.objectList()->count() > 0) {
        m_w.objectList()->setCurrentIndex(0);
        // While the designer is closing, the page is neither selected nor given the focus;
        // contentChanged is still called.
        if (!designer().Closing) {
            m_doc.selectPage();
            m_w.objectList()->setFocus();
        }
        m_doc.contentChanged();
    }
    TPageGroupForm *dialog = m_dialogs.pageGroup();
    dialog->showManagerButtons();
    // The result is dropped on purpose of the call: the dialog runs here with its manager buttons,
    // and no template is loaded into a page afterwards.
    dialog->ChoosePageTemplate(0, 3);
}

// Both buttons are shown before the dialog runs, whatever their state was.
void PageTemplateCommands::openConverter()
{
    TConvertForm *form = m_dialogs.convert();
    form->Button1->show();
    form->Button2->show();
    seams::dialogs().run(form, QStringLiteral("ConvertForm"));
}

/*
 * Runs the modal window in which page templates are picked, previewed and maintained. A caller
 * shows one of the two button sets and calls ChoosePageTemplate, which selects the tab, has
 * listGroup fill the list from the group's folder and returns once the window closes. A single
 * list widget serves the tabs and moves to the one shown. Items carry their group and name as
 * data, and recordOf uses these to find the matching record in the shared PageTemplateList. Code
 * that changes items sets m_renaming around the change, because the itemChanged signal would
 * otherwise be taken for a rename by the user.
 */
#include "designer/library/PageGroupForm.h"

#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/document/CommandHosts.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/surface/Resizer.h"
#include "designer/library/TemplateListView.h"
#include "objects/ImageBase.h"
#include "objects/ProjectReader.h"
#include "objects/ProjectWriter.h"
#include "platform/Colors.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "player/Actions.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
void errorBox(const QString &text, QWidget *parent)
{
    seams::messageBoxes().show(text, QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok, parent);
}
} // namespace

TPageGroupForm::TPageGroupForm(QWidget *parent, PageTemplateList *templates)
    : QDialog(parent)
    , m_templates(templates)
{
    setObjectName(QStringLiteral("PageGroupForm"));
    setWindowTitle(QStringLiteral("Page Template"));
    resize(656, 517);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The caption of a tab is the group's name itself; activeGroup reads it back, so captions must
    // not be translated or decorated.
    for (const QString &group : pageGroupNames()) {
        auto *tab = new QWidget;
        tab->setObjectName(group);
        auto *l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        PageControl1->addTab(tab, group);
    }
    // The list starts on the first tab, and listGroup moves it later. Each tab has its own layout
    // so that the list fills whichever one it is put on.
    ListView1 = new TTemplateListView(PageControl1->widget(0));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setIconSize(QSize(128, 128));
    ListView1->setGridSize(QSize(150, 160));
    // Large icons in rows across the tab: the rows are laid out again
    // whenever the list's width changes, since it is filled before the
    // dialog first shows and gives the tab its width.
    ListView1->setFlow(QListView::LeftToRight);
    ListView1->setWrapping(true);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setDragEnabled(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    PageControl1->widget(0)->layout()->addWidget(ListView1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The width of 75 is a starting value; placeButtons evens out the widths but keeps the top and
    // height given here.
    auto button = [this](QPushButton *&b, const char *name, const char *caption, int top) {
        b = new QPushButton(QString::fromLatin1(caption), Panel3);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(10, top, 75, 25);
    };
    button(Button1, "Button1", "OK", 4);
    button(Button2, "Button2", "Cancel", 34);
    button(Button3, "Button3", "Preview Page", 85);
    button(Button4, "Button4", "Add Current", 118);
    button(Button5, "Button5", "Delete", 150);
    button(Button6, "Button6", "Rename", 182);
    placeButtons();

    connect(Button1, &QPushButton::clicked, this, &TPageGroupForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPageGroupForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TPageGroupForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, &TPageGroupForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TPageGroupForm::Button6Click);
    // Connected after the tabs exist: adding the first tab changes the current index, which would
    // otherwise list a group while the window is still being built.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TPageGroupForm::PageControl1Change);
    // itemChanged also fires for new data, icons and flags, not just for typed text, hence the
    // m_renaming test.
    connect(ListView1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_renaming)
            ListView1Edited(item, item->text());
    });
    setNamesEditable(false);
}

void TPageGroupForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeButtons();
}

void TPageGroupForm::placeButtons()
{
    // A 13-pixel strip on top, the tabs, and the button column: its buttons
    // share the width of the widest (75 pixels, or what a caption needs)
    // with 10 pixels on either side.
    int widest = 75;
    // The widths read here are those the last call set, so the column can grow but does not shrink
    // again. With 75-pixel buttons it takes 95 pixels, which leaves 561 for the tabs at the
    // starting width of 656.
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button5, Button6})
        widest = std::max(widest, b->width());
    const int column = widest + 20;
    PageControl1->setGeometry(0, 13, std::max(0, width() - column), std::max(0, height() - 13));
    Panel3->setGeometry(width() - column, 13, column, std::max(0, height() - 13));
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button5, Button6})
        b->setGeometry(10, b->y(), widest, b->height());
}

// Leaves out the buttons that add, delete or rename, so a caller choosing a template cannot change
// the library from here.
void TPageGroupForm::showChooserButtons(bool cancel)
{
    Button1->show();
    Button2->setVisible(cancel);
    Button3->show();
    Button4->hide();
    Button5->hide();
    Button6->hide();
}

void TPageGroupForm::showManagerButtons()
{
    Button1->show();
    Button2->hide();
    Button3->show();
    Button4->show();
    Button5->show();
    Button6->show();
}

// Qt opens an editor only if the item itself is editable, so the triggers and the flag of each
// item must change together. The triggers also act as the memory of this setting: listGroup and
// Button4Click read them to decide the flag of items they create.
void TPageGroupForm::setNamesEditable(bool editable)
{
    ListView1->setEditTriggers(editable ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                                        : QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem *item = ListView1->item(i);
        m_renaming = true;
        item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
        m_renaming = false;
    }
}

QString TPageGroupForm::activeGroup() const
{
    const int index = PageControl1->currentIndex();
    // Without a current tab the first group stands in, so callers get a group name either way.
    return index >= 0 ? PageControl1->tabText(index) : pageGroupNames().front();
}

bool TPageGroupForm::ChoosePageTemplate(int kind, int mode)
{
    // Cleared on each opening, or closing the window by Cancel would return the result of the
    // previous run.
    Accepted = false;
    Mode = mode;
    // The other modes leave names as the last caller or Button6Click set them.
    if (mode == 2)
        setNamesEditable(false);
    const int index = pageGroupIndexOfKind(kind);
    if (PageControl1->currentIndex() != index) {
        // Silenced so that the switch does not list the group through PageControl1Change just
        // before the call below lists it again. That call is needed in any case, since the tab may
        // be unchanged while the folder's content is not.
        PageControl1->blockSignals(true);
        PageControl1->setCurrentIndex(index);
        PageControl1->blockSignals(false);
    }
    listGroup();
    // Centred on the desktop.
    const QRect screen = seams::screen().geometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
    seams::dialogs().run(this, QStringLiteral("PageGroupForm"));
    return Accepted;
}

void TPageGroupForm::PageControl1Change() { listGroup(); }

void TPageGroupForm::listGroup()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *tab = PageControl1->currentWidget();
    if (tab && ListView1->parentWidget() != tab) {
        ListView1->setParent(tab);
        tab->layout()->addWidget(ListView1);
        // setParent hides a widget, so the list must be shown again after each move.
        ListView1->show();
    }
    const bool editable = ListView1->editTriggers() != QAbstractItemView::NoEditTriggers;
    // Filling the list sets data, flags and icons, and each of these would reach ListView1Edited
    // without this guard.
    m_renaming = true;
    ListView1->clear();
    ImageList.clear();
    const QString group = activeGroup();
    const QString folder = pageGroupFolder(appState().DesignerFolder, group);
    // A group without a folder is listed with no names rather than skipped, so that the records
    // are still refreshed for it.
    if (m_templates)
        m_templates->listPageTemplates(group, folder.isEmpty() ? QStringList() : ListFolderFiles(folder));
    const QList<mt_PageBack> entries = m_templates ? m_templates->pageTemplateEntries() : QList<mt_PageBack>();
    for (const mt_PageBack &e : entries) {
        if (e.GroupName != group)
            continue;
        auto *item = new QListWidgetItem(e.ItemName, ListView1);
        // The name is kept as data beside the visible text: while a rename is being handled the
        // text is already new, and the data still leads to the old record.
        item->setData(kTemplateGroupRole, e.GroupName);
        item->setData(kTemplateItemRole, e.ItemName);
        if (editable)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        const QString thumb = pageThumbnailPath(folder, e.ItemName);
        if (QFileInfo(thumb).isFile()) {
            const QImage image(thumb, "BMP");
            // A thumbnail that is missing, unreadable or of another size leaves the item without a
            // picture but still listed. ImageList gets no entry for it either, so an index into
            // ImageList is not a row number.
            if (image.size() == QSize(128, 128)) {
                ImageList << image;
                item->setIcon(QIcon(QPixmap::fromImage(image)));
            }
        }
    }
    m_renaming = false;
    QApplication::restoreOverrideCursor();
}

// Returns a pointer into the shared list, which holds only until that list is changed or filled
// again. Null when there is no item, no template list or no record with the same group and name;
// among duplicates the last one wins.
mt_PageBack *TPageGroupForm::recordOf(const QListWidgetItem *item) const
{
    if (!item || !m_templates)
        return nullptr;
    const QString group = item->data(kTemplateGroupRole).toString();
    const QString name = item->data(kTemplateItemRole).toString();
    QList<mt_PageBack> &entries = m_templates->pageTemplateEntries();
    for (qsizetype i = entries.size(); i-- > 0;)
        if (entries[i].GroupName == group && entries[i].ItemName == name)
            return &entries[i];
    return nullptr;
}

QListWidgetItem *TPageGroupForm::selectedItem() const
{
    for (int i = ListView1->count(); i-- > 0;)
        if (ListView1->item(i)->isSelected())
            return ListView1->item(i);
    return nullptr;
}

void TPageGroupForm::Button1Click()
{
    // Managing needs no selection, so OK accepts at once. In the other modes OK without a selected
    // template ends like Cancel, and the record is copied into ChosenTemplate, so it stays valid
    // when the list is filled anew.
    if (Mode == 3) {
        Accepted = true;
    } else {
        QListWidgetItem *first = nullptr;
        for (int i = 0; i < ListView1->count() && !first; ++i)
            if (ListView1->item(i)->isSelected())
                first = ListView1->item(i);
        if (const mt_PageBack *record = recordOf(first)) {
            ChosenTemplate = *record;
            Accepted = true;
        }
    }
    if (Accepted)
        accept();
    else
        reject();
}

void TPageGroupForm::Button2Click() { reject(); }

void TPageGroupForm::Button3Click()
{
    if (const mt_PageBack *record = recordOf(selectedItem()))
        PreviewPageTemplate(record->FilePath);
}

QString TPageGroupForm::NewPageTemplateName(const QString &group) const
{
    return newPageTemplateName(group, m_templates ? m_templates->pageTemplateEntries() : QList<mt_PageBack>(),
                               pageGroupFolder(appState().DesignerFolder, group));
}

// Returns a null image when no page is current or its window is not a TEditForm.
QImage TPageGroupForm::MakePageThumbnail() const
{
    A_CForm *page = designer().editor.CurrentPage;
    auto *form = page ? qobject_cast<TEditForm *>(page->PageForm.data()) : nullptr;
    if (!form)
        return QImage();
    // The page form's client area as the author sees it.
    QImage image(form->size(), QImage::Format_RGB32);
    // The fill supplies the page colour because the render flags below leave out the form's own
    // background and paint just its children.
    image.fill(toQColor(form->pageColor()));
    form->render(&image, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    QImage shape;
    // For other shapes, or without a picture, the shape stays null. FastTransformation picks
    // existing pixels and blends none, so scaling brings in no colours that the shape picture did
    // not have.
    if ((page->PageShape == QLatin1String("ShapeImageStretch") || page->PageShape == QLatin1String("ShapeImageNormal"))
        && form->ShapeImage && !form->ShapeImage->Picture().isEmpty())
        shape = form->ShapeImage->Picture().image().scaled(form->size(), Qt::IgnoreAspectRatio,
                                                           Qt::FastTransformation);
    const QImage shaped = shapedPageImage(image, shape, form->pageTransparentColor(),
                                          toQColor(form->pageTransparentColorValue()).rgb());
    return makePageThumbnail(shaped);
}

// The text and the thumbnail are both built before a file is written, so a page that cannot be
// turned into text leaves the folder untouched. ImageList grows only after the files are written,
// and LastIconIndex then tells Button4Click which picture belongs to the new item.
bool TPageGroupForm::WritePageTemplate(const QString &groupFolder, const QString &name, QString *error)
{
    A_CForm *page = designer().editor.CurrentPage;
    auto *form = page ? qobject_cast<TEditForm *>(page->PageForm.data()) : nullptr;
    if (!form) {
        *error = QStringLiteral("No page is open.");
        return false;
    }
    QByteArray text;
    if (!pageTemplateText(pageBlockValuesOf(*page, *form), *form, &text, error))
        return false;
    const QImage thumbnail = framedPageThumbnail(MakePageThumbnail(), palette().color(QPalette::Button).rgb());
    if (!writePageTemplateFiles(groupFolder, name, text, thumbnail, error))
        return false;
    ImageList << thumbnail;
    LastIconIndex = int(ImageList.size()) - 1;
    return true;
}

bool TPageGroupForm::Button4Click()
{
    DesignerContext &d = designer();
    A_CForm *page = d.editor.CurrentPage;
    auto *form = page ? qobject_cast<TEditForm *>(page->PageForm.data()) : nullptr;
    if (!form || !m_templates)
        return false;
    const QString group = activeGroup();
    const QString folder = pageGroupFolder(appState().DesignerFolder, group);
    const QString name = NewPageTemplateName(group);
    if (name.isEmpty()) {
        errorBox(QStringLiteral("The group \"%1\" holds 999 templates: no name is left for another one.").arg(group),
                 this);
        return false;
    }

    // The picture is taken without grid and design outlines; both come
    // back afterwards, whatever happened.
    const bool grid = d.settings.DisplayGrid;
    TResizer *resizer = form->Resizer1;
    auto setMarks = [&](bool on) {
        // A grid that was off beforehand is left off by both calls.
        if (grid)
            d.settings.DisplayGrid = on;
        if (resizer)
            for (TMover *m : std::as_const(resizer->Movers))
                if (m) {
                    m->DesignPage = on;
                    m->update();
                }
        form->repaintBackground();
    };
    setMarks(false);
    QString error;
    const bool written = WritePageTemplate(folder, name, &error);
    setMarks(true);
    if (!written) {
        errorBox(error, this);
        return false;
    }
    // Added only after the files exist, and with the same group and name as the item's data below,
    // since recordOf matches on these two.
    m_templates->pageTemplateEntries() << mt_PageBack{group, name, pageTemplatePath(folder, name)};
    m_renaming = true;
    auto *item = new QListWidgetItem(name, ListView1);
    item->setData(kTemplateGroupRole, group);
    item->setData(kTemplateItemRole, name);
    // A new item gets the flag the listed ones have; otherwise it could not be renamed until the
    // next listing.
    if (ListView1->editTriggers() != QAbstractItemView::NoEditTriggers)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (LastIconIndex >= 0 && LastIconIndex < ImageList.size())
        item->setIcon(QIcon(QPixmap::fromImage(ImageList[LastIconIndex])));
    m_renaming = false;
    return true;
}

void TPageGroupForm::Button5Click()
{
    QListWidgetItem *item = selectedItem();
    mt_PageBack *record = recordOf(item);
    if (!record)
        return;
    deletePageTemplate(pageGroupFolder(appState().DesignerFolder, record->GroupName), record->ItemName);
    QList<mt_PageBack> &entries = m_templates->pageTemplateEntries();
    // The record's position is its distance from the start of the list: a pointer to the third
    // record gives 2. Removal makes the pointer invalid, so the files, which need its group and
    // name, are deleted first.
    entries.removeAt(record - entries.data());
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
}

void TPageGroupForm::Button6Click()
{
    // Editing must be on before editItem, which needs the item's flag. It stays on afterwards, and
    // without a selection this is the sole effect. The typed name arrives in ListView1Edited
    // through itemChanged.
    setNamesEditable(true);
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->isSelected()) {
            ListView1->editItem(ListView1->item(i));
            return;
        }
}

// Checks run from cheap to costly: unchanged, blank, already listed, then the rename on disk. The
// record and the item's data change only once the files have been renamed, so a refusal at any
// step leaves record, data and files under the old name and just the text to restore.
void TPageGroupForm::ListView1Edited(QListWidgetItem *item, const QString &newText)
{
    mt_PageBack *record = recordOf(item);
    if (!record)
        return;
    const QString old = record->ItemName;
    // Putting the text back is itself an item change and would start this method again without the
    // guard.
    auto keepOld = [&] {
        m_renaming = true;
        item->setText(old);
        m_renaming = false;
    };
    if (newText == old)
        return;
    if (newText.trimmed().isEmpty()) {
        keepOld();
        return;
    }
    // The comparison is exact and skips the edited item, so a name that differs from another only
    // in case gets past it and is left to renamePageTemplate.
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i) != item && ListView1->item(i)->text() == newText) {
            keepOld();
            errorBox(QStringLiteral("This name exists."), this);
            return;
        }
    const QString folder = pageGroupFolder(appState().DesignerFolder, record->GroupName);
    QString error;
    if (!renamePageTemplate(folder, old, newText, &error, renamer)) {
        keepOld();
        errorBox(error, this);
        return;
    }
    record->ItemName = newText;
    record->FilePath = pageTemplatePath(folder, newText);
    m_renaming = true;
    // recordOf finds the record by this data; with the old name left in it, the next rename,
    // preview or delete of the item would find nothing.
    item->setData(kTemplateItemRole, newText);
    m_renaming = false;
}

void TPageGroupForm::PreviewPageTemplate(const QString &path)
{
    const ReaderPolicy policy = ReaderPolicy::pageTemplatePreview();
    bool found = false;
    PageTemplateData data;
    ProjectError error;
    // A template that fails to read shows its error, while one reported as not found ends the
    // preview silently.
    if (!readPageTemplate(path, policy, &found, &data, &error)) {
        errorBox(error.message(), this);
        return;
    }
    if (!found)
        return;

    // At design time: start and click actions only show their notice,
    // and stored files resolve below the CD root.
    prepareDesignTimeSequence();

    const ParsedPage &parsed = data.page;
    auto preview = std::make_unique<TAutoRunForm>();
    preview->setObjectName(QStringLiteral("AutoRunForm"));
    // The unique_ptr destroys the window at the end of this method; if closing deleted it too, it
    // would be freed twice.
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->setDesignTime(true);
    // A copy of the page's values without page or tab name, tied to the preview window rather than
    // to a page of the open project.
    A_CForm record = parsed.values.record;
    record.PageName.clear();
    record.TabName.clear();
    record.PageForm = preview.get();
    // Walks the keys the template holds, in their stored order, so a setting absent from it keeps
    // the window's own default instead of being overwritten by an unset value.
    for (const PageKeyLine &k : parsed.keys) {
        if (k.key == "Caption")
            preview->setPageCaption(parsed.values.Caption);
        else if (k.key == "Width")
            preview->setPageWidth(parsed.values.Width);
        else if (k.key == "Height")
            preview->setPageHeight(parsed.values.Height);
        else if (k.key == "BackColor")
            preview->setPageColor(record.BackColor);
        else if (k.key == "BorderStyle")
            preview->SetBorderStyle(record.BorderStyle);
        else if (k.key == "TransparentColor")
            preview->setPageTransparentColor(record.TransparentColor);
        else if (k.key == "TransparentColorValue")
            preview->setPageTransparentColorValue(record.TransparentColorValue);
    }
    preview->SetPageHint(record.CursorHint, record.CursorShowHint);
    // The window receives its page data before the objects are placed, and the stacking is settled
    // once they are there.
    preview->PageData() = record;
    placeObjects(*preview, data.objects, policy, nullptr);
    preview->restack();
    preview->CentreOnDesktop();
    seams::dialogs().run(preview.get(), QStringLiteral("PreviewPageTemplate"));
}

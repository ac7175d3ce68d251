// The main window's object-template library: the group tabs, the listing
// of a group, storing objects and the page's background picture as
// templates, and deleting items and groups.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/document/CommandHosts.h"
#include "designer/surface/EditForm.h"
#include "designer/document/ObjectKindCode.h"
#include "designer/library/ObjectLibraryPane.h"
#include "designer/library/ObjectThumbnails.h"
#include "designer/dialogs/SmallDialogs.h"
#include "designer/library/TemplateListView.h"
#include "objects/ImageBase.h"
#include "platform/Colors.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "storage/Folders.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

void information(QWidget *parent, const QString &text)
{
    seams::messageBoxes().show(text, QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok,
                               parent);
}

void error(QWidget *parent, const QString &text)
{
    seams::messageBoxes().show(text, QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, parent);
}

bool askYesNo(QWidget *parent, const QString &text)
{
    // An answer other than Yes counts as a refusal.
    return seams::messageBoxes().show(text, QStringLiteral("Information"), seams::Icon::Information,
                                      seams::Buttons::YesNo, parent) == seams::Answer::Yes;
}

QString libraryFolder() { return objectLibraryFolder(designer().designerFolder); }

// A tab's caption shows the name as it is: an ampersand is no mnemonic.
QString tabCaption(const QString &group)
{
    // A group named "R&D" gets the caption "R&&D", which Qt draws as "R&D". The caption therefore
    // is not the group's name; objectGroupOfTab() reads that from the tab's data.
    QString caption = group;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The thumbnail of a template when it is exactly 64 x 48, else null.
QPixmap listedThumbnail(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QPixmap();
    QImageReader reader(path, "BMP");
    const QImage image = reader.read();
    // A file that cannot be read gives a null image of size 0 x 0, so this test turns it away as
    // well.
    if (image.size() != QSize(kThumbnailWidth, kThumbnailHeight))
        return QPixmap();
    return QPixmap::fromImage(image);
}

} // namespace

// The window is the QObject parent, so the pane is destroyed along with it.
ObjectLibraryPane::ObjectLibraryPane(DesignerDocument &document, LibraryWindow &window, DesignerDialogs &dialogs)
    : QObject(window.window()), m_doc(document), m_w(window), m_dialogs(dialogs)
{
}

// Gives an empty name for an index out of range. That includes the -1 that currentIndex() returns
// when there are no tabs.
QString ObjectLibraryPane::objectGroupOfTab(int index) const
{
    if (index < 0 || index >= m_w.libraryTabs()->count())
        return QString();
    return m_w.libraryTabs()->tabBar()->tabData(index).toString();
}

// Meant to run once: tabs already there are not cleared, and each call would add another
// connection.
void ObjectLibraryPane::buildObjectLibrary()
{
    if (!TempForm)
        TempForm = new TTempForm(m_w.window());
    TempForm->setWindowFlags(Qt::Window);
    // Adding the first tab makes it current, which would emit currentChanged. The signal stays
    // blocked to the end of this function, and the list is filled once below instead.
    const QSignalBlocker quiet(m_w.libraryTabs());
    for (const QString &group : ListFolderEntries(libraryFolder())) {
        // The name later becomes part of a folder path, so an entry that is not a plain name gets
        // no tab.
        if (!isPlainName(group))
            continue;
        auto *tab = new QWidget;
        auto *l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        const int index = m_w.libraryTabs()->addTab(tab, tabCaption(group));
        // Every later lookup of the group reads this data, so a tab added without it would have no
        // group.
        m_w.libraryTabs()->tabBar()->setTabData(index, group);
    }
    ObjectTemplateEntries.clear();
    if (m_w.libraryTabs()->count() > 0)
        FillObjectLibrary(m_w.libraryList(), objectGroupOfTab(0));
    // Made once with the window. (A unique connection cannot be made to a
    // lambda: Qt refuses it and the tabs would never refill the list.)
    connect(m_w.libraryTabs(), &QTabWidget::currentChanged, this, [this](int index) {
        // Qt reports -1 when no tab is left, and then there is no group to list.
        if (index >= 0)
            PageControl2Change();
    });
}

// Replaces all the entries, so they describe one group at a time: the one listed last.
void ObjectLibraryPane::ListObjectTemplates(const QString &group, const QStringList &names)
{
    ObjectTemplateEntries.clear();
    const QString folder = objectGroupFolder(designer().designerFolder, group);
    for (const QString &name : names)
        ObjectTemplateEntries.append({group, name, QDir(folder).filePath(name)});
}

// Rebuilds the entries and the visible rows together, in the same order. An empty folder path
// gives an empty list. Painting is off meanwhile, so the list does not redraw for each row.
void ObjectLibraryPane::FillObjectLibrary(QListWidget *list, const QString &group)
{
    list->setUpdatesEnabled(false);
    list->clear();
    const QString folder = objectGroupFolder(designer().designerFolder, group);
    ListObjectTemplates(group, folder.isEmpty() ? QStringList() : ListFolderFiles(folder));
    // Counts from -1 as the index of the last icon: three templates of which two have a usable
    // thumbnail leave it at 1.
    LastIconIndex = -1;
    for (const mt_ObjectBack &e : std::as_const(ObjectTemplateEntries)) {
        // An item made with the list as its parent appends itself. The two roles set next are what
        // DeleteTemplateItem1Click() uses to find the matching entry.
        auto *item = new QListWidgetItem(e.ItemName, list);
        item->setData(kTemplateGroupRole, e.GroupName);
        item->setData(kTemplateItemRole, e.ItemName);
        // The thumbnail has the template's own file name, inside the group's ICONS folder. A
        // template without one is still listed, just without an icon.
        const QPixmap picture = listedThumbnail(QDir(folder).filePath(QStringLiteral("ICONS/") + e.ItemName));
        if (!picture.isNull()) {
            item->setIcon(QIcon(picture));
            ++LastIconIndex;
        }
    }
    list->setUpdatesEnabled(true);
}

// There is one list box for all the tabs. It moves into the layout of the current tab, and its
// rows are then replaced by those of the group asked for.
void ObjectLibraryPane::ShowObjectLibraryPage(QTabWidget *tabs, int index)
{
    if (index < 0 || index >= tabs->count())
        return;
    if (index == tabs->currentIndex()) {
        if (QLayout *l = tabs->widget(index)->layout())
            l->addWidget(m_w.libraryListBox());
        // The box may be hidden at this point, since DeleteLibPage1Click() hides it before it
        // deletes a tab.
        m_w.libraryListBox()->show();
    }
    FillObjectLibrary(m_w.libraryList(), objectGroupOfTab(index));
}

// Runs on currentChanged, and is called directly by the commands that block that signal while they
// change the tabs.
void ObjectLibraryPane::PageControl2Change()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowObjectLibraryPage(m_w.libraryTabs(), m_w.libraryTabs()->currentIndex());
    QApplication::restoreOverrideCursor();
}

QString ObjectLibraryPane::NewTemplateName(const QString &group, const QWidget *object) const
{
    return newTemplateName(TemplateTypeWord(objectKindCode(object)), group, ObjectTemplateEntries,
                           objectGroupFolder(designer().designerFolder, group));
}

// Tells the author about a failure itself, so the caller only has to stop.
bool ObjectLibraryPane::WriteObjectTemplate(const QString &path, const QWidget *object)
{
    QString reason;
    if (writeObjectTemplateFile(path, object, &reason))
        return true;
    error(m_w.window(), QStringLiteral("The template file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason));
    return false;
}

QImage ObjectLibraryPane::MakeObjectThumbnail(const QWidget *object)
{
    if (!TempForm)
        TempForm = new TTempForm(m_w.window());
    return makeObjectThumbnail(TempForm, object);
}

// Writes an object into the current group as a template file and a thumbnail file of the same
// name. The name, the picture and the ICONS folder are settled before the first file is written,
// and the entries and the list change only after both files are on disk, so a failure at any step
// leaves the list as it was.
bool ObjectLibraryPane::SaveObjectToLibrary(QWidget *object)
{
    // Without a group there is no tab to take the name from.
    const QString group = objectGroupOfTab(m_w.libraryTabs()->currentIndex());
    const QString folder = objectGroupFolder(designer().designerFolder, group);
    if (!object || folder.isEmpty())
        return false;
    const QString word = TemplateTypeWord(objectKindCode(object));
    // A kind without a type word cannot be kept as a template; this ends without a box.
    if (word.isEmpty())
        return false;
    const QString name = NewTemplateName(group, object);
    if (name.isEmpty()) {
        error(m_w.window(), QStringLiteral("All the names %1001 to %1999 are in use in the template group %2.").arg(word, group));
        return false;
    }
    QImage thumbnail = MakeObjectThumbnail(object);
    const QString icons = QDir(folder).filePath(QStringLiteral("ICONS"));
    QString reason;
    if (!QFileInfo(icons).isDir() && !ForceFolder(icons, &reason)) {
        error(m_w.window(), QStringLiteral("The folder %1 cannot be made: %2").arg(QDir::toNativeSeparators(icons), reason));
        return false;
    }
    const QString path = QDir(folder).filePath(name);
    if (!WriteObjectTemplate(path, object))
        return false;
    {
        // The block ends the painter before the image is saved and made into a pixmap. With a pen
        // one pixel wide, a rectangle of 63 by 47 colours the columns 0 to 63 and the rows 0 to
        // 47, so the frame lies on the outermost pixels of the 64 x 48 picture.
        QPainter p(&thumbnail);
        p.setPen(toQColor(Colors::clBtnFace));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1);
    }
    const QString iconPath = QDir(icons).filePath(name);
    if (!thumbnail.save(iconPath, "BMP")) {
        // The template goes again, so the library stays as it was.
        QFile::remove(path);
        error(m_w.window(), QStringLiteral("The thumbnail file %1 cannot be written.").arg(QDir::toNativeSeparators(iconPath)));
        return false;
    }
    // From here on this does by hand what FillObjectLibrary() does for one template, so the group
    // need not be read again. The roles and the icon have to stay the same in both places.
    ++LastIconIndex;
    ObjectTemplateEntries.append({group, name, path});
    auto *item = new QListWidgetItem(name, m_w.libraryList());
    item->setData(kTemplateGroupRole, group);
    item->setData(kTemplateItemRole, name);
    item->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
    return true;
}

void ObjectLibraryPane::SaveObjectToLib1Click()
{
    if (!m_doc.currentForm())
        return;
    // The selection is the frame around an object, so the object itself is taken out of it first.
    // With nothing selected, or no widget in the frame, nothing happens.
    if (QObject *frame = designer().editor.SelectedItem.data())
        if (auto *object = qobject_cast<QWidget *>(framedObject(frame)))
            SaveObjectToLibrary(object);
}

void ObjectLibraryPane::Add1Click()
{
    TEditForm *page = m_doc.currentForm();
    if (!page)
        return;
    if (!page->BackImage || page->BackImage->Picture().isEmpty()) {
        information(m_w.window(), QStringLiteral("The BackImage of current page is none!"));
        return;
    }
    // The background is stored like any other object, so it gets its name, thumbnail and list row
    // in the same way.
    SaveObjectToLibrary(page->BackImage);
}

void ObjectLibraryPane::DeleteTemplateItem1Click()
{
    QListWidgetItem *item = nullptr;
    // Searches from the end and stops at the first hit, so with several rows selected only the
    // lowest one is deleted.
    for (int i = m_w.libraryList()->count() - 1; i >= 0 && !item; --i)
        if (m_w.libraryList()->item(i)->isSelected())
            item = m_w.libraryList()->item(i);
    if (!item)
        return;
    const QString group = item->data(kTemplateGroupRole).toString();
    const QString name = item->data(kTemplateItemRole).toString();
    for (int i = ObjectTemplateEntries.size() - 1; i >= 0; --i) {
        const mt_ObjectBack &e = ObjectTemplateEntries[i];
        // Group and name together identify the entry. The question is asked only once an entry
        // matches.
        if (e.GroupName != group || e.ItemName != name)
            continue;
        if (!askYesNo(m_w.window(), QStringLiteral("Delete template group item of ") + name + QStringLiteral(" ?")))
            return;
        const QString folder = objectGroupFolder(designer().designerFolder, group);
        const QString path = folder.isEmpty() || !isPlainName(name) ? QString() : QDir(folder).filePath(name);
        // A file that is already gone is no error: the row and the entry still go. When the
        // removal fails, both stay, so the list keeps showing what is on disk.
        if (!path.isEmpty() && QFileInfo(path).isFile() && !QFile::remove(path)) {
            error(m_w.window(), QStringLiteral("The template file %1 cannot be deleted.").arg(QDir::toNativeSeparators(path)));
            return;
        }
        // Deleting the item also takes its row out of the list widget.
        delete item;
        ObjectTemplateEntries.removeAt(i);
        // The loop must not go on: its reference points at the entry that was just removed.
        return;
    }
}

void ObjectLibraryPane::CreateNewLibPage1Click()
{
    TObjectGroupForm *ask = m_dialogs.objectGroup();
    if (!ask->AskGroupName())
        return;
    const QString group = ask->GroupName;
    // Checked again here: only a plain name may become a folder.
    const QString folder = objectGroupFolder(designer().designerFolder, group);
    if (folder.isEmpty()) {
        error(m_w.window(), QStringLiteral("\"%1\" cannot name a template group.").arg(group));
        return;
    }
    // Also true when a plain file has that name, so the folder is made only where nothing stands
    // yet.
    if (QFileInfo::exists(folder)) {
        information(m_w.window(), QStringLiteral("The object group had been created!"));
        return;
    }
    QString reason;
    if (!ForceFolder(folder, &reason)) {
        error(m_w.window(), QStringLiteral("The folder %1 cannot be made: %2").arg(QDir::toNativeSeparators(folder), reason));
        return;
    }
    auto *tab = new QWidget;
    auto *l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    // Adding and selecting the tab would each be able to emit currentChanged; with the signal
    // blocked, the list is filled once, by the direct call at the end. The tab's data has to be
    // set before that call, which reads the group from it.
    const QSignalBlocker quiet(m_w.libraryTabs());
    const int index = m_w.libraryTabs()->addTab(tab, tabCaption(group));
    m_w.libraryTabs()->tabBar()->setTabData(index, group);
    m_w.libraryTabs()->setCurrentIndex(index);
    PageControl2Change();
}

void ObjectLibraryPane::DeleteLibPage1Click()
{
    const int index = m_w.libraryTabs()->currentIndex();
    if (index < 0)
        return;
    const QString group = objectGroupOfTab(index);
    // Two tabs are the least that stay: with three one may go, with two the command stops here.
    if (m_w.libraryTabs()->count() <= 2) {
        information(m_w.window(), QStringLiteral("Don\"t delete template group of ") + group + QStringLiteral(" ?"));
        return;
    }
    if (!askYesNo(m_w.window(), QStringLiteral("Delete template group of ") + group + QStringLiteral(" ?")))
        return;
    const QString folder = objectGroupFolder(designer().designerFolder, group);
    // Only the group's own folder inside the library goes, and only to the
    // trash: when the trash refuses, the folder and its tab stay.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        if (!staysInside(libraryFolder(), folder) || !moveFolderToTrash(folder)) {
            error(m_w.window(), QStringLiteral("The folder %1 cannot be moved to the trash.").arg(QDir::toNativeSeparators(folder)));
            return;
        }
    }
    m_w.libraryList()->clear();
    // Runs backwards, because removing an entry shifts those after it, which have been looked at
    // already.
    for (int i = ObjectTemplateEntries.size() - 1; i >= 0; --i)
        if (ObjectTemplateEntries[i].GroupName == group)
            ObjectTemplateEntries.removeAt(i);
    m_w.libraryListBox()->hide();
    // The shared list box may sit inside the tab about to be deleted, and Qt deletes a widget's
    // children with it. So it moves to the window first, hidden so that it does not show there.
    m_w.libraryListBox()->setParent(m_w.window());
    const QSignalBlocker quiet(m_w.libraryTabs());
    // Deleting the page widget also removes its tab from the tab widget.
    delete m_w.libraryTabs()->widget(index);
    m_w.libraryTabs()->setCurrentIndex(0);
    // Puts the list box into the first tab, shows it again and lists that group; the blocked
    // signal would not have done so.
    PageControl2Change();
}

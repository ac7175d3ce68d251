/*
 * Carries out the command groups' requests on the main window, passing each one to a widget, a
 * method or a command object of m_form. Nothing is cached here, so an answer reflects the window
 * at the moment of the call. Adding a tab is kept silent, while showing the first or last page
 * sets the tab index and then runs the page-change handler. The CD icon comes from the kept
 * picture first and from the displayed pixmap second.
 */
#include "designer/window/MainFormHosts.h"

#include "designer/window/MainForm.h"

#include "designer/dialogs/DesignerDialogs.h"
#include "designer/document/EditCommands.h"
#include "designer/library/PageTemplateCommands.h"
#include "designer/saving/PublishSteps.h"
#include "designer/saving/SavingForm.h"
#include "platform/Picture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

QWidget *MainFormHosts::window() { return &m_form; }

QWidget *MainFormHosts::designArea() { return m_form.DesignArea; }

void MainFormHosts::placeInDesignArea(TEditForm *form) { m_form.placeInDesignArea(form); }

ValueListEditor *MainFormHosts::inspectorGrid() { return m_form.ValueEdit; }

// The viewport's size leaves out the scroll bars, so it is the room that can really be seen.
QSize MainFormHosts::designAreaViewport() { return m_form.ScrollBox1->viewport()->size(); }

// Returns the new tab's index. Signals are blocked because QTabWidget makes the first tab of an
// empty set current by itself, even when makeCurrent is false, and would announce it. A caller
// that needs the page-change work has to start it, for example through showLastPage().
int MainFormHosts::addPageTab(const QString &tabName, const QString &caption, bool makeCurrent)
{
    auto *tab = new QWidget;
    tab->setObjectName(tabName);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    QTabWidget *tabs = m_form.PageControl1;
    tabs->blockSignals(true);
    const int index = tabs->addTab(tab, caption);
    if (makeCurrent)
        tabs->setCurrentIndex(index);
    tabs->blockSignals(false);
    return index;
}

// The window's own look-up, which keeps each name's actions and never walks
// the pages' objects and frames.
QList<QAction *> MainFormHosts::actionsNamed(const QString &name) { return m_form.actionsNamed(name); }

QComboBox *MainFormHosts::objectList() { return m_form.ComboBox1; }

QWidget *MainFormHosts::inspectorPane() { return m_form.ScrollBox2; }

void MainFormHosts::hidePageShadow() { m_form.Image5->hide(); }

QTabWidget *MainFormHosts::libraryTabs() { return m_form.PageControl2; }

QListWidget *MainFormHosts::libraryList() { return m_form.ListView1; }

QScrollArea *MainFormHosts::libraryListBox() { return m_form.ScrollBox4; }

void MainFormHosts::closeProject() { m_form.CloseProject(); }

bool MainFormHosts::loadProjectFolder(const QString &binPath) { return m_form.LoadProjectFolder(binPath); }

bool MainFormHosts::loadProjectExecutable(const QString &exePath, bool *carriesProject)
{
    return m_form.LoadProjectExecutable(exePath, carriesProject);
}

// QTabWidget reports a change only when the index differs. The direct call makes the handler run
// even if the first page is already current.
void MainFormHosts::showFirstPage()
{
    m_form.PageControl1->setCurrentIndex(0);
    m_form.PageControl1Change();
}

// Looks only at the displayed pixmap, whereas cdIconFile() asks for the kept picture first.
bool MainFormHosts::cdIconChosen() { return m_form.Image2 && !m_form.Image2->pixmap().isNull(); }

// A kept picture that is not empty wins. Otherwise the icon is built from the pixmap in Image2,
// and without that label the result is an empty array.
QByteArray MainFormHosts::cdIconFile()
{
    if (const TPictureValue *kept = m_form.cdIconPicture(); kept && !kept->isEmpty())
        return publish::iconFileOf(*kept);
    return m_form.Image2 ? publish::iconFileBytes(m_form.Image2->pixmap().toImage()) : QByteArray();
}

void MainFormHosts::setCdIcon(const TPictureValue *picture) { m_form.setCdIcon(picture); }

void MainFormHosts::takeFocus()
{
    if (m_form.Edit2)
        m_form.Edit2->setFocus();
}

void MainFormHosts::showStatusMessage(const QString &text)
{
    if (m_form.StatusBar1)
        m_form.StatusBar1->showMessage(text);
}

A_CForm *MainFormHosts::addBlankPage(const BlankPageNames &names, BlankPageCreator creator)
{
    return m_form.AddBlankPage(names, creator);
}

QString MainFormHosts::nextSubPageName() { return m_form.edit().NextSubPageName(); }

bool MainFormHosts::cloneCurrentPage() { return m_form.edit().CloneCurrentPage(); }

// Tab indexes start at 0, so with three tabs index 2 is chosen. The handler is called directly for
// the same reason as in showFirstPage().
void MainFormHosts::showLastPage()
{
    m_form.PageControl1->setCurrentIndex(m_form.PageControl1->count() - 1);
    m_form.PageControl1Change();
}

// A tab must be current, since the widget at the current index is used directly. The object name
// and the visible caption are separate values and are both replaced.
void MainFormHosts::renameCurrentTab(const QString &tabName, const QString &caption)
{
    QTabWidget *tabs = m_form.PageControl1;
    const int index = tabs->currentIndex();
    tabs->widget(index)->setObjectName(tabName);
    tabs->setTabText(index, caption);
}

void MainFormHosts::hideSavingWindow()
{
    // Searches the window's children for an existing saving window, so none is created merely to
    // be hidden.
    if (auto *saving = m_form.findChild<TSavingForm *>(); saving && saving->isVisible())
        saving->hide();
}

TCreateFolderForm *MainFormHosts::createFolderDialog() { return m_form.dialogs().createFolder(); }

// The form comes back loaded with the current project options but not yet asked; that is left to
// the caller.
TProjectOptionsForm *MainFormHosts::projectOptionsDialog() { return m_form.loadProjectOptions(); }

void MainFormHosts::listPageTemplates(const QString &group, const QStringList &files)
{
    m_form.pageTemplateCommands().ListPageTemplates(group, files);
}

// Hands out the command object's own list, so a change made through the reference is seen there
// too.
QList<mt_PageBack> &MainFormHosts::pageTemplateEntries() { return m_form.pageTemplateCommands().PageTemplateEntries; }

/*
 * Runs the new-project wizard: a CD root folder, a title and, for each kind of special page, a
 * blank page, a template or nothing. The choices live in three places that share one index, the
 * tab number: the include flags, the blank-page boxes and the Chosen templates. The handlers keep
 * a blank page and a template from both standing for one kind. askNewProject prepares the form
 * with FormShow and shows it; Button7Click checks everything before it closes the open project and
 * builds the new one, while Cancel, Escape and the close box end in Button8Click. Done records
 * that one of these two has answered.
 */
#include "designer/dialogs/NewProjectForm.h"

#include "designer/document/BlankPage.h"
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/document/CommandHosts.h"
#include "designer/dialogs/ProjectOptionsForm.h"
#include "objects/CustomHint.h"
#include "objects/HintStyle.h"
#include "platform/CommonDialogs.h"
#include "platform/Seams.h"
#include "storage/CdRootProject.h"
#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"
#include "storage/StoredPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Index of the tab added after the page kinds. Lower tab numbers double as indexes into Chosen,
// the flags and the boxes; this one has no entry there.
constexpr int kSubPagesTab = 6;

// The folder of the page templates of one group.
QString templatePath(const PageTemplateEntry &entry)
{
    return QDir(appState().DesignerFolder)
        .filePath(QStringLiteral("Option/Pages/") + entry.group + QLatin1Char('/') + entry.name);
}

// For display only, in the tab's field and in messages; templatePath builds the name used for
// reading.
QString fieldText(const PageTemplateEntry &entry)
{
    return entry.group + QLatin1Char('\\') + entry.name;
}

// What holds the project that a save of a new project in `root` would
// write over: its project folder (whatever is left in it), or a single
// executable with a project (one that does not read included). Empty when
// there is none. What is left of a single executable that lost its end is
// not named here: the save asks before it writes over that.
QString projectIn(const QString &root)
{
    const QString folder = resolveStoredByName(root, QStringLiteral("AutoRunSrc"));
    // An AutoRunSrc folder with nothing in it does not count, since a save would lose nothing
    // there.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !QDir(folder).isEmpty())
        return folder;
    const CdRootProject found = locateCdRootProject(root);
    if (found.kind == CdRootProject::Kind::Folder)
        return QFileInfo(found.path).path();
    if (found.kind != CdRootProject::Kind::Executable)
        return QString();
    QFile exe(found.path);
    // An executable that cannot be opened is reported as if it held a project, so the user is
    // asked when in doubt. With leaves false, one that opens but has no pack trailer gives the
    // empty string.
    return found.leaves || !exe.open(QIODevice::ReadOnly) || HasPackTrailer(exe) ? found.path : QString();
}
} // namespace

TNewProjectForm::TNewProjectForm(QWidget *parent, NewProjectWindow *window)
    : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("NewProjectForm"));
    setWindowTitle(QStringLiteral("New Project Step by Step"));
    auto *layout = new QVBoxLayout(this);

    Header = new QLabel(QStringLiteral("  New AutoRun Project Wizard Step by Step"), this);
    Header->setObjectName(QStringLiteral("Header"));
    QFont bold = Header->font();
    bold.setBold(true);
    Header->setFont(bold);
    layout->addWidget(Header);

    auto *folderBox =
        new QGroupBox(QStringLiteral("CD-ROM Base folder (All the files and sub folders in it will be burned to CD)"), this);
    auto *folderRow = new QHBoxLayout(folderBox);
    Edit1 = new QLineEdit(folderBox);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(360);
    folderRow->addWidget(Edit1, 1);
    Button9 = new QPushButton(QStringLiteral("Select Folder..."), folderBox);
    Button9->setObjectName(QStringLiteral("Button9"));
    folderRow->addWidget(Button9);
    Button10 = new QPushButton(QStringLiteral("Create New Folder..."), folderBox);
    Button10->setObjectName(QStringLiteral("Button10"));
    folderRow->addWidget(Button10);
    layout->addWidget(folderBox);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("AutoRun Title:"), this));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    titleRow->addWidget(Edit2, 1);
    Button1 = new QPushButton(QStringLiteral("Project Options"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    titleRow->addWidget(Button1);
    layout->addLayout(titleRow);

    auto *pagesBox = new QGroupBox(QStringLiteral("Include Pages"), this);
    auto *pagesLayout = new QVBoxLayout(pagesBox);
    WizardPage = new QTabWidget(pagesBox);
    WizardPage->setObjectName(QStringLiteral("WizardPage"));
    pagesLayout->addWidget(WizardPage);
    layout->addWidget(pagesBox, 1);

    // One list serves all the tabs. It stays hidden here until ShowTemplateTab moves it into the
    // current tab's layout and fills it.
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(128, 128));
    ListView1->setGridSize(QSize(144, 156));
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setToolTip(QStringLiteral("Double Click the item"));
    ListView1->setMinimumSize(640, 180);
    ListView1->hide();

    // These four arrays and wizardPageKinds() run in parallel: entry i of each belongs to tab i. A
    // new kind needs an entry in all of them, and in the arrays of includeFlag, blankBox and
    // templateField, at the same position.
    const char *blankNames[] = {"CheckBox2", "CheckBox4", "CheckBox6", "CheckBox8", "CheckBox10", "CheckBox12"};
    const char *panelNames[] = {"Panel2", "Panel4", "Panel6", "Panel8", "Panel10", "Panel12"};
    QCheckBox **blanks[] = {&CheckBox2, &CheckBox4, &CheckBox6, &CheckBox8, &CheckBox10, &CheckBox12};
    QLabel **panels[] = {&Panel2, &Panel4, &Panel6, &Panel8, &Panel10, &Panel12};
    for (int i = 0; i < kWizardPageKinds; ++i) {
        auto *tab = new QWidget;
        tab->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        auto *tabLayout = new QVBoxLayout(tab);
        auto *row = new QHBoxLayout;
        auto *blank = new QCheckBox(QStringLiteral("Blank Page"), tab);
        blank->setObjectName(QString::fromLatin1(blankNames[i]));
        row->addWidget(blank);
        auto *field = new QLabel(tab);
        field->setObjectName(QString::fromLatin1(panelNames[i]));
        field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        field->setMinimumWidth(220);
        row->addWidget(field, 1);
        tabLayout->addLayout(row);
        *blanks[i] = blank;
        *panels[i] = field;
        WizardPage->addTab(tab, QString::fromLatin1(wizardPageKinds()[i].group));
        // Set by the author or in code, the box runs its handler.
        connect(blank, &QCheckBox::toggled, this, [this, i](bool on) { blankToggled(i, on); });
    }
    auto *subTab = new QWidget;
    subTab->setObjectName(QStringLiteral("TabSheet7"));
    auto *subLayout = new QVBoxLayout(subTab);
    // One row, as high as the other tabs' rows: the template list below
    // starts at the same place on every tab, and the wizard keeps its size.
    auto *subRow = new QHBoxLayout;
    auto *subBox = new QCheckBox(QStringLiteral("Sub Pages"), subTab);
    subBox->setObjectName(QStringLiteral("CheckBox14"));
    subBox->setEnabled(false);
    subRow->addWidget(subBox);
    auto *subNote = new QLabel(QStringLiteral("You can press Add Page BUTTON to create sub pages."), subTab);
    subNote->setMinimumHeight(Panel2->sizeHint().height());
    subRow->addWidget(subNote, 1);
    subLayout->addLayout(subRow);
    WizardPage->addTab(subTab, QStringLiteral("Sub Pages"));
    // All seven tabs in view, whole, without scroll arrows.
    WizardPage->setUsesScrollButtons(false);
    WizardPage->setMinimumWidth(WizardPage->tabBar()->sizeHint().width() + 8);

    CheckBox13 = new QCheckBox(QStringLiteral("All Blank Page Checked"), this);
    CheckBox13->setObjectName(QStringLiteral("CheckBox13"));
    layout->addWidget(CheckBox13);

    auto *buttons = new QHBoxLayout;
    Button11 = new QPushButton(QStringLiteral("&Previous"), this);
    Button11->setObjectName(QStringLiteral("Button11"));
    Button12 = new QPushButton(QStringLiteral("&Next"), this);
    Button12->setObjectName(QStringLiteral("Button12"));
    Button7 = new QPushButton(QStringLiteral("&Finish"), this);
    Button7->setObjectName(QStringLiteral("Button7"));
    Button7->setDefault(true);
    Button8 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button8->setObjectName(QStringLiteral("Button8"));
    buttons->addWidget(Button11);
    buttons->addWidget(Button12);
    buttons->addStretch();
    buttons->addWidget(Button7);
    buttons->addWidget(Button8);
    layout->addLayout(buttons);

    // Only the main page, blank, as the form starts; the splash and screen
    // flags are set without a blank page or a template, which makes nothing.
    CheckBox2->setChecked(true);

    // Connected only now because QTabWidget emits currentChanged when its first tab is added,
    // which would fill the list while the form is half built. FormShow does the first fill.
    connect(WizardPage, &QTabWidget::currentChanged, this, &TNewProjectForm::WizardPageChange);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TNewProjectForm::ListView1DblClick);
    connect(CheckBox13, &QCheckBox::toggled, this, &TNewProjectForm::CheckBox13Click);
    connect(Button9, &QPushButton::clicked, this, &TNewProjectForm::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &TNewProjectForm::Button10Click);
    connect(Button1, &QPushButton::clicked, this, &TNewProjectForm::Button1Click);
    connect(Button7, &QPushButton::clicked, this, &TNewProjectForm::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TNewProjectForm::Button8Click);
    // Previous and Next stop at the first and last tab. Changing the index emits currentChanged,
    // so the template list follows without a call here.
    connect(Button11, &QPushButton::clicked, this, [this] {
        if (WizardPage->currentIndex() > 0)
            WizardPage->setCurrentIndex(WizardPage->currentIndex() - 1);
    });
    connect(Button12, &QPushButton::clicked, this, [this] {
        if (WizardPage->currentIndex() + 1 < WizardPage->count())
            WizardPage->setCurrentIndex(WizardPage->currentIndex() + 1);
    });
}

// Returns a reference, so callers can assign through it. The odd-numbered CheckBox members are
// plain bools, the even-numbered ones real boxes: kind i has the flag CheckBox(2i+1) and the box
// CheckBox(2i+2), so kind 2 uses CheckBox5 and CheckBox6. The index is not checked and must be 0
// to 5, as in the two lookups below.
bool &TNewProjectForm::includeFlag(int i)
{
    bool *flags[] = {&CheckBox1, &CheckBox3, &CheckBox5, &CheckBox7, &CheckBox9, &CheckBox11};
    return *flags[i];
}

QCheckBox *TNewProjectForm::blankBox(int i) const
{
    QCheckBox *boxes[] = {CheckBox2, CheckBox4, CheckBox6, CheckBox8, CheckBox10, CheckBox12};
    return boxes[i];
}

QLabel *TNewProjectForm::templateField(int i) const
{
    QLabel *fields[] = {Panel2, Panel4, Panel6, Panel8, Panel10, Panel12};
    return fields[i];
}

void TNewProjectForm::tell(const QString &text, bool error)
{
    seams::messageBoxes().show(text, error ? QStringLiteral("Error") : QStringLiteral("Information"),
                               error ? seams::Icon::Error : seams::Icon::Information, seams::Buttons::Ok, this);
}

// Keeps the group and name, from which Finish builds the path, and drops the picture, which only
// the list shows. The include flag is left to the caller.
void TNewProjectForm::setTemplate(int kind, const PageTemplateEntry &entry)
{
    Chosen[kind] = entry;
    Chosen[kind].thumbnail = QImage();
    templateField(kind)->setText(fieldText(entry));
}

// An empty name in Chosen is the mark for "no template"; Button7Click tests for it.
void TNewProjectForm::clearTemplate(int kind)
{
    Chosen[kind] = PageTemplateEntry();
    templateField(kind)->clear();
}

// Returns true only after Finish. Done alone is not enough, because Cancel sets it too; the
// dialog's result tells the two apart.
bool TNewProjectForm::askNewProject()
{
    FormShow();
    seams::dialogs().run(this, QStringLiteral("NewProjectForm"));
    // Whatever ended the showing, the wizard has been answered.
    const bool finished = Done && result() == QDialog::Accepted;
    return finished;
}

// Puts the choices back to a blank main page and nothing else. The flags and templates are set
// directly as well as through the boxes, because setChecked emits toggled only on a change: a box
// already in the wanted state would not run its handler. CheckBox13 comes first, since its handler
// unticks CheckBox2, which must end up ticked.
void TNewProjectForm::ResetChoices()
{
    CheckBox13->setChecked(false);
    Edit1->clear();
    for (int i = 0; i < kWizardPageKinds; ++i)
        clearTemplate(i);
    CheckBox1 = true;
    CheckBox2->setChecked(true);
    for (int i = 1; i < kWizardPageKinds; ++i) {
        blankBox(i)->setChecked(false);
        includeFlag(i) = false;
    }
}

// Must run before each showing: it clears the result and Done left by the last one. The folder,
// boxes and templates are not touched here; ResetChoices clears those.
void TNewProjectForm::FormShow()
{
    if (m_window)
        m_window->hideSavingWindow();
    // The box offers "autorun"; the project's title changes only on Finish,
    // so a cancelled wizard leaves the open project as it was.
    Edit2->setText(QStringLiteral("autorun"));
    // Button1Click puts this title back after the options dialog has run.
    m_shownTitle = appState().ProjectOptions.Caption;
    setResult(QDialog::Rejected);
    // Called directly because currentChanged does not fire when the tab shown last time is still
    // the current one.
    WizardPageChange();
    Done = false;
}

void TNewProjectForm::WizardPageChange()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowTemplateTab(WizardPage, WizardPage->currentIndex());
    QApplication::restoreOverrideCursor();
}

// Moves the shared list to the given tab and fills it. The tab's text is also the template group
// that is looked up, so rewording a tab changes which templates it lists. An index of -1 (no tab)
// or one that is no longer current does nothing.
void TNewProjectForm::ShowTemplateTab(QTabWidget *tabs, int index)
{
    if (index < 0 || index != tabs->currentIndex())
        return;
    QWidget *tab = tabs->widget(index);
    if (auto *l = qobject_cast<QBoxLayout *>(tab->layout()); l && ListView1->parentWidget() != tab) {
        ListView1->setParent(tab);
        l->addWidget(ListView1, 1);
    }
    // setParent hides a widget, so the list has to be shown again after each move.
    ListView1->show();
    ImageList1.clear();
    FillTemplateList(ListView1, tabs->tabText(index));
}

// Fills the list and m_listed together. Each item carries its index in m_listed, which
// ListView1DblClick uses to find the entry. Entries of another group are skipped before they take
// a number: with one such entry first and two matching ones after it, the items get 0 and 1.
void TNewProjectForm::FillTemplateList(QListWidget *list, const QString &group)
{
    list->setUpdatesEnabled(false);
    list->clear();
    m_listed.clear();
    for (const PageTemplateEntry &entry : pageTemplates().list(group)) {
        if (entry.group != group)
            continue;
        auto *item = new QListWidgetItem(entry.name, list);
        item->setData(Qt::UserRole, int(m_listed.size()));
        // Only a picture of exactly 128 by 128, the list's icon size, is used; an entry with any
        // other is listed by name alone.
        if (!entry.thumbnail.isNull() && entry.thumbnail.size() == QSize(128, 128)) {
            ImageList1.append(QPixmap::fromImage(entry.thumbnail));
            item->setIcon(QIcon(ImageList1.last()));
        }
        m_listed.append(entry);
    }
    list->setUpdatesEnabled(true);
}

void TNewProjectForm::ListView1DblClick()
{
    const int tab = WizardPage->currentIndex();
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    // Nothing can be chosen on the Sub Pages tab: it shows its templates, but has no slot in
    // Chosen.
    if (tab < 0 || tab >= kSubPagesTab || selected.isEmpty())
        return;
    const int row = selected.first()->data(Qt::UserRole).toInt();
    if (row < 0 || row >= m_listed.size())
        return;
    const PageTemplateEntry entry = m_listed[row];
    // The order matters. Unticking a ticked box runs blankToggled, which sets the include flag to
    // false, so the flag is set to true only afterwards. On tab 2 CheckBox5 goes false here and
    // true below; the other way round the chosen page would be left out.
    blankBox(tab)->setChecked(false);
    if (tab > 0)
        includeFlag(tab) = true;
    setTemplate(tab, entry);
}

// Ticking "Blank Page" drops the template chosen for that kind. Unticking brings none back, and
// for every kind but the main page it also takes the page out. Kind 0 keeps its flag, as a project
// must have a main page; Finish checks that it has a source.
void TNewProjectForm::blankToggled(int kind, bool checked)
{
    if (kind > 0)
        includeFlag(kind) = checked;
    if (checked)
        clearTemplate(kind);
}

// Handlers by box name for the same rule: CheckBox N belongs to kind N / 2 - 1, so CheckBox8 gives
// 3.
void TNewProjectForm::CheckBox2Click(bool checked) { blankToggled(0, checked); }
void TNewProjectForm::CheckBox4Click(bool checked) { blankToggled(1, checked); }
void TNewProjectForm::CheckBox6Click(bool checked) { blankToggled(2, checked); }
void TNewProjectForm::CheckBox8Click(bool checked) { blankToggled(3, checked); }
void TNewProjectForm::CheckBox10Click(bool checked) { blankToggled(4, checked); }
void TNewProjectForm::CheckBox12Click(bool checked) { blankToggled(5, checked); }

// Ticks or unticks the blank box of every kind. Ticking drops chosen templates through
// blankToggled. Unticking leaves the main page without a blank page, and Finish then refuses until
// one is ticked or a template chosen.
void TNewProjectForm::CheckBox13Click(bool checked)
{
    CheckBox2->setChecked(checked);
    for (int i = 1; i < kWizardPageKinds; ++i) {
        // Set directly for a kind that has a template: its box is already off, so unticking it
        // emits nothing and would leave the flag on.
        includeFlag(i) = checked;
        blankBox(i)->setChecked(checked);
    }
}

void TNewProjectForm::Button9Click()
{
    QString chosen;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A cancelled choice leaves the folder typed so far.
    if (seams::commonDialogs().chooseFolder(this, QStringLiteral("Select Directory"), desktop, &chosen))
        Edit1->setText(QDir::toNativeSeparators(chosen));
}

void TNewProjectForm::Button10Click()
{
    if (!m_window)
        return;
    TCreateFolderForm *form = m_window->createFolderDialog();
    if (form->AskNewFolder())
        Edit1->setText(form->FolderPath);
}

// Lends the wizard's title to the options dialog and takes it back afterwards. The dialog works on
// the open project's live header, so the header and the modified mark are noted first and put
// right at the end.
void TNewProjectForm::Button1Click()
{
    if (!m_window)
        return;
    ProjectHeader &header = appState().ProjectOptions;
    const ProjectHeader before = header;
    const bool wasModified = designer().editor.ProjectModified;
    TProjectOptionsForm *form = m_window->projectOptionsDialog();
    form->Edit1->setText(Edit2->text());
    form->askOptions();
    Edit2->setText(form->Edit1->text());
    // The title box takes the options' title; the project keeps its own
    // until Finish. Hint settings confirmed there stay.
    header.Caption = m_shownTitle;
    // If only the title was edited, the header is as before once the caption is restored, so the
    // old modified mark returns. If the hint style or Enabled differs, the mark stays as the
    // dialog left it.
    if (HintStyle::fromHeader(before) == HintStyle::fromHeader(header) && before.Enabled == header.Enabled)
        designer().document.setModified(wasModified);
}

// Every check and question comes before closeProject, and each refusal returns with the wizard and
// the open project as they were. Past that call there is no early return: the pages are added,
// then the CD root and title are set.
void TNewProjectForm::Button7Click()
{
    const QString typed = Edit1->text();
    if (typed.isEmpty() || !QFileInfo(typed).isDir()) {
        tell(QStringLiteral("The CD-ROM Base folder does not exists!"));
        return;
    }
    if (!CheckBox2->isChecked() && Chosen[0].name.isEmpty()) {
        tell(QStringLiteral("Main page  must Checked,Please check \"Blank Page\" or \"Select Template\"!  "));
        return;
    }
    // Every chosen template is read before the open project goes, so a
    // template that does not read loses nothing.
    for (int i = 0; i < kWizardPageKinds; ++i) {
        if (!includeFlag(i) || blankBox(i)->isChecked() || Chosen[i].name.isEmpty())
            continue;
        QString error;
        // Group and name become parts of a path, so both must be plain names before the file is
        // tried. When that test fails, error is still empty and the message says "not a template".
        if (!isPlainName(Chosen[i].group) || !isPlainName(Chosen[i].name) ||
            !pageTemplates().readable(templatePath(Chosen[i]), &error)) {
            tell(QStringLiteral("The page template \"%1\" cannot be read: %2")
                     .arg(fieldText(Chosen[i]), error.isEmpty() ? QStringLiteral("not a template") : error),
                 true);
            return;
        }
    }
    if (!m_window)
        return;
    // The folder's own project goes at the first save of the new one: only
    // on an explicit yes. No leaves the wizard open for another folder.
    if (const QString old = projectIn(typed); !old.isEmpty() &&
        seams::messageBoxes().showWithDefault(
            QStringLiteral("%1 holds a project already. Saving the new project writes over it, and its pages and "
                           "files are lost. Make the new project in this folder?")
                .arg(QDir::toNativeSeparators(old)),
            QStringLiteral("Confirm"), seams::Icon::Warning, seams::Buttons::YesNo, seams::Answer::No,
            this) != seams::Answer::Yes)
        return;
    // From here on the old project is gone.
    m_window->closeProject();
    for (int i = 0; i < kWizardPageKinds; ++i) {
        if (!includeFlag(i))
            continue;
        const SpecialPageKind &kind = wizardPageKinds()[i];
        const QString caption = QString::fromLatin1(kind.caption);
        const QString tabName = QString::fromLatin1(kind.tabName);
        // A ticked box wins over a template. The main page, index 0, is passed on with a creator
        // value of its own.
        if (blankBox(i)->isChecked())
            m_window->addBlankPage({caption, caption, tabName},
                                 i == 0 ? BlankPageCreator::FinishMain : BlankPageCreator::FinishOther);
        else if (!Chosen[i].name.isEmpty())
            pageTemplates().addPage(templatePath(Chosen[i]), caption, tabName);
    }
    DesignerContext &d = designer();
    // A relative path is made absolute and its "." and ".." parts are resolved, so the stored root
    // does not depend on the current directory: "D:/work/../disc" becomes "D:\disc" on Windows.
    d.document.setCdRoot(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(typed).absoluteFilePath())));
    m_window->showFirstPage();
    appState().SubPageNames.clear();
    // Only here does the title from the wizard reach the project, without spaces at either end.
    appState().ProjectOptions.Caption = Edit2->text().trimmed();
    // Set before the dialog closes, so that a close event from here on does not take the Cancel
    // path in FormCloseQuery.
    Done = true;
    QDialog::accept();
}

void TNewProjectForm::Button8Click()
{
    // An open project stays exactly as it was, whatever the CD root holds.
    // Without one the designer gets one blank main page, unless the CD root
    // holds a project (one that did not read, or one not opened): a save of
    // the blank page would write over it.
    if (m_window && appState().PageList.empty() && !cdRootHoldsProject(designer().document.cdRoot())) {
        m_window->addBlankPage({QStringLiteral("AutoRun"), QStringLiteral("Main Page"), QStringLiteral("MainPage")},
                             BlankPageCreator::CancelMain);
        m_window->showFirstPage();
    }
    // Done must be true before the dialog is rejected: reject() sends an unanswered wizard back to
    // this method.
    Done = true;
    QDialog::reject();
}

// Closing an unanswered wizard counts as Cancel; after Finish or Cancel this does nothing.
void TNewProjectForm::FormCloseQuery()
{
    if (!Done)
        Button8Click();
}

void TNewProjectForm::reject()
{
    // Escape and the close box answer as Cancel does.
    if (!Done) {
        Button8Click();
        // Button8Click has already called QDialog::reject(), so a second call is not wanted.
        return;
    }
    QDialog::reject();
}

void TNewProjectForm::closeEvent(QCloseEvent *event)
{
    // Runs before the base handler, which calls reject() on a dialog that is still visible. Done
    // is set by then, so the Cancel steps are not run twice.
    FormCloseQuery();
    event->accept();
    QDialog::closeEvent(event);
}

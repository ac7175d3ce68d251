// The save commands, the save-changes prompt, publishing and the icon
// setting of the main window.
#include "designer/document/ProjectCommands.h"

#include "designer/document/CommandHosts.h"

#include "burner/window/CDWriterForm.h"
#include "burner/window/PublishForm.h"
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/saving/ExeFileForm.h"
#include "designer/saving/ExeIcon.h"
#include "designer/saving/PlayerRuntime.h"
#include "designer/saving/PublishSteps.h"
#include "designer/saving/SaveChangeForm.h"
#include "designer/saving/SavingForm.h"
#include "objects/ImageBase.h"
#include "objects/ProjectWriter.h"
#include "platform/Picture.h"
#include "platform/PlayerRunning.h"
#include "platform/Seams.h"
#include "storage/CdRootProject.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/SafeFolder.h"
#include "storage/SingleExecutable.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// The designer's own picture, the disc icon of a main page without an icon
// of its own when the window has none either.
QImage designerIconImage()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xc0, 0xc8, 0xd8));
    p.setPen(QColor(0x40, 0x48, 0x60));
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(12, 12, 8, 8));
    return image;
}

// The icon file of a main page: its own icon's bytes when it is an icon
// file, else its picture as an icon, else the designer's icon.
QByteArray mainPageIcon(const QObject *pageForm, const QIcon &designerIcon)
{
    if (const auto *form = qobject_cast<const TEditForm *>(pageForm); form && form->PageIconImage)
        if (QByteArray own = publish::iconFileOf(form->PageIconImage->Picture()); !own.isEmpty())
            return own;
    const QPixmap own = designerIcon.pixmap(32, 32);
    return publish::iconFileBytes(own.isNull() ? designerIconImage() : own.toImage());
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString ProjectCommands::playerProgram() const
{
    QString folder = designer().designerFolder;
    if (folder.isEmpty())
        folder = appState().DesignerFolder;
    return QDir(folder).filePath(QStringLiteral("VeriDede.exe"));
}

bool ProjectCommands::projectOpen() const { return !appState().PageList.empty(); }

bool ProjectCommands::refuseWithoutProject(const QString &text)
{
    if (projectOpen())
        return false;
    seams::messageBoxes().show(text, QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok, m_w.window());
    return true;
}

namespace {

// The project folder with its marker inside ("Save Normal and Run..."
// writes none), so the folder and its marker take their place together.
bool writeProjectFolder(const QString &cdRoot, char marker, QString *error, FolderFileWriter *writer)
{
    if (cdRoot.trimmed().isEmpty())
        return SaveProjectFolder(error, writer); // refused there, with its text
    if (!QFileInfo(cdRoot).isDir())
        return SaveProjectFolder(error, writer);
    QList<FolderFile> files;
    const AppState &state = appState();
    if (!buildProjectFiles(state.PageList, state.ProjectOptions, &files, error))
        return false;
    if (marker)
        files.append({projectMarkerName(), publish::markerBytes(marker)});
    return replaceFolder(QDir(cdRoot).filePath(QStringLiteral("AutoRunSrc")), files, error, writer);
}

// Why the pages cannot go into a single executable, naming the first page
// whose file name the packed index cannot hold whole: the player would
// look for the page under its whole name and find nothing. Empty when
// they all fit.
QString singleExecutableRefusal()
{
    for (const auto &page : appState().PageList) {
        if (page->TabName.size() <= pack::NameMax)
            continue;
        return QStringLiteral("The page \"%1\" cannot go into a single executable: its TabName \"%2\" has %3 "
                              "characters, and a single executable names each page in at most %4. Nothing was "
                              "saved. Give the page a shorter TabName, or save the project as a folder with "
                              "Save Normal.")
            .arg(page->PageName, page->TabName)
            .arg(page->TabName.size())
            .arg(pack::NameMax);
    }
    return {};
}

} // namespace

bool ProjectCommands::SaveProject(SaveKind kind)
{
    DesignerContext &d = designer();
    const bool single = kind == SaveKind::SingleExecutable || kind == SaveKind::SingleExecutableAndRun;
    const bool run = kind == SaveKind::NormalAndRun || kind == SaveKind::SingleExecutableAndRun;

    // Without an open project the CD root may hold one that did not read:
    // nothing is written over it.
    if (refuseWithoutProject(QStringLiteral("No project is open, so nothing was saved; the CD root is left as it is.")))
        return false;
    // A running player of this CD root holds its "autorun.exe" open.
    const QString cdPlayer = m_doc.cdRoot().isEmpty()
                                 ? QString()
                                 : QDir(m_doc.cdRoot()).filePath(QStringLiteral("autorun.exe"));
    if (kind != SaveKind::Normal && IsPlayerRunning(cdPlayer)) {
        seams::messageBoxes().show(QStringLiteral("Saving Or Running ..."), QStringLiteral("Information"),
                                   seams::Icon::Information, seams::Buttons::Ok, m_w.window());
        return false;
    }
    // A page that a single executable cannot name whole would be lost from
    // it: nothing is written.
    if (single) {
        if (const QString why = singleExecutableRefusal(); !why.isEmpty()) {
            seams::messageBoxes().show(why, QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok,
                                       m_w.window());
            return false;
        }
    }
    // The program that becomes "autorun.exe" is the build's starter, which
    // plays the disc with the runtime's packs that lie beside the designer.
    // Without them a disc would play only on a computer that has our
    // libraries, and nothing is written.
    QList<const QObject *> forms;
    QStringList startActions;
    for (const auto &page : appState().PageList) {
        forms << page->PageForm.data();
        startActions << page->StartAction;
    }
    const publish::RuntimeParts parts = publish::runtimePartsOf(forms, startActions);
    const QString designerFolder = QFileInfo(playerProgram()).path();
    publish::PlayerCopy player;
    QString missing = publish::designerRuntimeMissing(designerFolder, parts);
    if (missing.isEmpty())
        publish::readPlayer(publish::discPlayerProgram(designerFolder), &player, &missing);
    if (!missing.isEmpty()) {
        seams::messageBoxes().show(
            QStringLiteral("%1 A disc without the player's runtime would play only on a computer that has our "
                           "libraries, so nothing was saved; the CD root is left as it is.")
                .arg(missing),
            QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok, m_w.window());
        return false;
    }
    // A damaged single executable may hold the author's pages still: it is
    // written over only on an explicit yes. Beside a project folder only
    // what is left of a pack counts; a player of another build does not.
    if (!m_doc.cdRoot().isEmpty()) {
        const CdRootProject found = locateCdRootProject(m_doc.cdRoot());
        const QString why =
            found.kind == CdRootProject::Kind::Executable && !found.leaves
                ? damagedExecutableReason(found.path, playerProgram())
                : (found.kind == CdRootProject::Kind::Folder ? damagedExecutableReason(cdPlayer) : QString());
        if (!why.isEmpty() &&
            seams::messageBoxes().showWithDefault(
                QStringLiteral("%1 is damaged: %2. Saving writes over it, and what it still holds is lost. "
                               "Write over it?")
                    .arg(QDir::toNativeSeparators(found.kind == CdRootProject::Kind::Executable ? found.path : cdPlayer),
                         why),
                QStringLiteral("Confirm"), seams::Icon::Warning, seams::Buttons::YesNo, seams::Answer::No,
                m_w.window()) != seams::Answer::Yes)
            return false;
    }
    // The busy window.
    TSavingForm *busy = m_dialogs.saving();
    busy->showSaving();
    // An open inspector edit ends when the focus leaves it.
    if (kind == SaveKind::NormalAndRun)
        m_w.takeFocus();

    const QString cdRoot = m_doc.cdRoot();
    QString error;
    bool settingsFailed = false;
    QString settingsError;
    auto steps = [&]() -> bool {
        // A folder in the way of a file that follows the project stops the
        // save before anything is written.
        if (QFileInfo(cdRoot).isDir() && !publish::checkTargets(cdRoot, &error))
            return false;
        // A packed file left by a single-executable save cut off before it
        // took its place goes; it is no part of the disc.
        QFile::remove(QDir(cdRoot).filePath(QStringLiteral("autoruntemp.exe")));
        // The project folder with its marker, which the test run of a
        // project folder goes without. It takes its place in one step: a
        // save cut off before leaves the old project, one cut off after
        // the new one.
        const char marker = kind == SaveKind::NormalAndRun ? '\0' : (single ? '2' : '1');
        if (!writeProjectFolder(cdRoot, marker, &error, projectFileWriter))
            return false;
        // The settings. A failed write stops nothing: the disc is made
        // whole all the same, and the status bar says what was not kept.
        if (!d.saveSettings(&settingsError))
            settingsFailed = true;
        // The disc icon, which "Save Normal" leaves alone while the
        // CD-icon box shows a picture of the author's; where the CD root
        // has none, it writes the box's picture, so that the disc holds
        // the icon its "autorun.inf" names.
        const bool cdIconChosen = m_w.cdIconChosen();
        const QByteArray chosenIcon =
            kind == SaveKind::Normal && cdIconChosen && !publish::hasDiscIcon(cdRoot) ? m_w.cdIconFile() : QByteArray();
        if (!chosenIcon.isEmpty()) {
            if (!publish::writeDiscIcon(cdRoot, chosenIcon, &error))
                return false;
        } else if (kind != SaveKind::Normal || !cdIconChosen || !publish::hasDiscIcon(cdRoot)) {
            for (const auto &page : appState().PageList) {
                if (page->TabName.compare(QLatin1String("MainPage"), Qt::CaseInsensitive) != 0)
                    continue;
                if (!publish::writeDiscIcon(cdRoot, mainPageIcon(page->PageForm.data(), m_w.window()->windowIcon()), &error))
                    return false;
                break;
            }
        }
        // "autorun.inf", the player, its icon; each file takes its name
        // only when it is whole.
        if (!publish::writeAutorunInf(cdRoot, &error))
            return false;
        // The starter with the packs the pages need.
        const QString exe = QDir(cdRoot).filePath(QStringLiteral("autorun.exe"));
        if (!publish::writeDiscPlayer(player, designerFolder, cdRoot, parts, &error))
            return false;
        const QString icon = d.settings.ExeFileIcon;
        if (!icon.isEmpty() && QFileInfo(icon).isFile())
            ReplaceExeIcons(icon, exe); // an executable without resources keeps its own icons
        // The single executable.
        if (single && !publish::packSingleExecutable(cdRoot, &error))
            return false;
        return true;
    };
    const bool ok = steps();
    // The busy window goes.
    busy->close();
    if (!ok) {
        seams::messageBoxes().show(error, QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok, m_w.window());
        return false;
    }
    // The project is saved: the author's work is kept.
    m_doc.setModified(false);
    QString said;
    if (settingsFailed)
        said = QStringLiteral("The designer's settings were not saved: %1").arg(settingsError);
    // A single executable plays with the runtime beside it.
    if (single)
        said += QStringLiteral("%1Saved as a single executable: autorun.exe plays only with the folder %2 beside it, "
                               "so copy both.")
                    .arg(said.isEmpty() ? QString() : QStringLiteral(". "), QLatin1String(publish::RuntimeFolderName));
    if (!said.isEmpty())
        m_w.showStatusMessage(said);
    // The test run.
    if (run)
        seams::shell().runProgram(QDir(cdRoot).filePath(QStringLiteral("autorun.exe")),
                                  {QString::fromLatin1(publish::TestRunToken)}, cdRoot);
    return true;
}

void ProjectCommands::Save2Click() { SaveProject(SaveKind::Normal); }
void ProjectCommands::SaveRunClick() { SaveProject(SaveKind::NormalAndRun); }
void ProjectCommands::SaveExecutable1Click() { SaveProject(SaveKind::SingleExecutable); }
void ProjectCommands::SaveSingleExecutableandRun1Click() { SaveProject(SaveKind::SingleExecutableAndRun); }

bool ProjectCommands::DeleteSourceFolder(const QString &folder) { return publish::deleteSourceFolder(folder); }

void ProjectCommands::Publish1Click()
{
    if (refuseWithoutProject(QStringLiteral("No project is open, so there is nothing to publish.")))
        return;
    TPublishForm *form = m_dialogs.publish();
    form->Save2Click = [this] { return SaveProject(SaveKind::Normal); };
    form->SaveExecutable1Click = [this] { return SaveProject(SaveKind::SingleExecutable); };
    form->BurnFolder = [this](const QString &folder) { m_dialogs.cdWriter()->BurnFolder(folder); };
    form->ShowModal(m_doc.cdRoot());
}

void ProjectCommands::ExeFilesSetting1Click()
{
    TExeFileForm *form = m_dialogs.exeFile();
    if (form->EditExeIcon())
        designer().settings.ExeFileIcon = form->Edit1->text().trimmed();
}

bool ProjectCommands::AskSaveChanges(bool modified)
{
    // Without an open project there is nothing of the author's to keep.
    if (!modified || !projectOpen())
        return true;
    const int choice = m_dialogs.saveChange()->AskSaveChoice();
    switch (choice) {
    case 1:
    case 2: {
        if (appState().PageList.size() > 1) {
            m_w.showFirstPage();
        }
        waitMs(100);
        // Only a save that kept the project lets the caller drop it; one
        // that saved the project but not the whole disc has said so.
        const bool whole = SaveProject(choice == 1 ? SaveKind::Normal : SaveKind::SingleExecutable);
        return whole || !designer().editor.ProjectModified;
    }
    case 3:
        m_doc.setModified(false);
        return true;
    default:
        return false;
    }
}

void ProjectCommands::installSaveChangesPrompt()
{
    designer().askSaveChanges = [this](bool modified) { return AskSaveChanges(modified); };
}

void ProjectCommands::removeSaveChangesPrompt()
{
    designer().askSaveChanges = [](bool) { return true; };
}

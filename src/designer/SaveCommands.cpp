// The save commands, the save-changes prompt, publishing and the icon
// setting of the main window.
#include "designer/ProjectCommands.h"

#include "designer/CommandHosts.h"

#include "burner/window/CDWriterForm.h"
#include "burner/window/PublishForm.h"
#include "designer/DesignerContext.h"
#include "designer/DesignerDialogs.h"
#include "designer/EditForm.h"
#include "designer/ExeFileForm.h"
#include "designer/ExeIcon.h"
#include "designer/PublishSteps.h"
#include "designer/SaveChangeForm.h"
#include "designer/SavingForm.h"
#include "objects/ImageBase.h"
#include "objects/ProjectWriter.h"
#include "platform/Picture.h"
#include "platform/PlayerRunning.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"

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
    if (const auto *form = qobject_cast<const TEditForm *>(pageForm); form && form->PageIconImage) {
        const TPictureValue &picture = form->PageIconImage->Picture();
        if (!picture.isEmpty()) {
            if (picture.graphicClass() == QLatin1String("TIcon") && !picture.stored().fileBytes.isEmpty())
                return picture.stored().fileBytes;
            if (!picture.image().isNull())
                return publish::iconFileBytes(picture.image());
        }
    }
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

bool ProjectCommands::SaveProject(SaveKind kind)
{
    DesignerContext &d = designer();
    const bool single = kind == SaveKind::SingleExecutable || kind == SaveKind::SingleExecutableAndRun;
    const bool run = kind == SaveKind::NormalAndRun || kind == SaveKind::SingleExecutableAndRun;

    // A running player of this CD root holds its "autorun.exe" open.
    const QString cdPlayer = m_doc.cdRoot().isEmpty()
                                 ? QString()
                                 : QDir(m_doc.cdRoot()).filePath(QStringLiteral("autorun.exe"));
    if (kind != SaveKind::Normal && IsPlayerRunning(cdPlayer)) {
        seams::messageBoxes().show(QStringLiteral("Saving Or Running ..."), QStringLiteral("Information"),
                                   seams::Icon::Information, seams::Buttons::Ok, m_w.window());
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
        // The project folder.
        if (!SaveProjectFolder(&error, projectFileWriter))
            return false;
        // The settings. A failed write stops nothing: the disc is made
        // whole all the same, and the status bar says what was not kept.
        if (!d.saveSettings(&settingsError))
            settingsFailed = true;
        // The disc icon, which "Save Normal" leaves alone while the
        // CD-icon box shows a picture of the author's.
        const bool cdIconChosen = m_w.cdIconChosen();
        if (kind != SaveKind::Normal || !cdIconChosen) {
            for (const auto &page : appState().PageList) {
                if (page->TabName.compare(QLatin1String("MainPage"), Qt::CaseInsensitive) != 0)
                    continue;
                if (!publish::writeDiscIcon(cdRoot, mainPageIcon(page->PageForm.data(), m_w.window()->windowIcon()), &error))
                    return false;
                break;
            }
        }
        // "autorun.inf", the player, its icon.
        if (!publish::writeAutorunInf(cdRoot, &error))
            return false;
        const QString exe = QDir(cdRoot).filePath(QStringLiteral("autorun.exe"));
        if (!publish::copyPlayer(playerProgram(), cdRoot, &error))
            return false;
        const QString icon = d.settings.ExeFileIcon;
        if (!icon.isEmpty() && QFileInfo(icon).isFile())
            ReplaceExeIcons(icon, exe); // an executable without resources keeps its own icons
        // The marker, which the test run of a project folder goes without.
        if (kind != SaveKind::NormalAndRun && !publish::writeMarker(cdRoot, single ? '2' : '1', &error))
            return false;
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
    if (settingsFailed)
        m_w.showStatusMessage(
            QStringLiteral("The designer's settings were not saved: %1").arg(settingsError));
    // Only a complete save leaves the project unmodified.
    m_doc.setModified(false);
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
    TPublishForm *form = m_dialogs.publish();
    form->Save2Click = [this] { Save2Click(); };
    form->SaveExecutable1Click = [this] { SaveExecutable1Click(); };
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
    if (!modified)
        return true;
    const int choice = m_dialogs.saveChange()->AskSaveChoice();
    switch (choice) {
    case 1:
    case 2: {
        if (appState().PageList.size() > 1) {
            m_w.showFirstPage();
        }
        waitMs(100);
        // Only a save that succeeded lets the caller drop the project.
        return SaveProject(choice == 1 ? SaveKind::Normal : SaveKind::SingleExecutable);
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

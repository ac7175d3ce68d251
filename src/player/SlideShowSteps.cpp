#include "player/SlideShowSteps.h"

#include "objects/MySlideShow.h"
#include "player/AutoRunForm.h"
#include "storage/StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

namespace {

// The folder as the project stores it. The show's PicPath becomes the full
// folder when the page is first shown, so a later showing starts again
// from the stored value.
constexpr char kStoredFolder[] = "menuloomStoredPicPath";

QString storedFolderOf(TMySlideShow &slides)
{
    const QVariant kept = slides.property(kStoredFolder);
    if (kept.isValid())
        return kept.toString();
    slides.setProperty(kStoredFolder, slides.PicPath());
    return slides.PicPath();
}

void prepare(QWidget &object, TAutoRunForm &page)
{
    auto *slides = qobject_cast<TMySlideShow *>(&object);
    if (!slides)
        return;
    slides->ApplyCursor();
    const QString stored = storedFolderOf(*slides);
    if (!stored.isEmpty()) {
        // The folder stays inside the base folder whatever the project says.
        const QString folder = resolveStored(page.BaseFolder(), stored);
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            const QString full = QDir::cleanPath(folder) + QLatin1Char('/');
            slides->SetPicPath(full);
            slides->LoadFolder(full);
            slides->UpdateButtons();
            if (slides->Play())
                slides->Open();
            slides->SetVisibleTV(true);
        } else {
            slides->SetPicPath(QString());
            slides->UpdateButtons();
        }
    }
    slides->SetVisibleL(false);
    slides->SetVisibleP(true);
}

} // namespace

PageObjectHooks slideShowHooks()
{
    PageObjectHooks hooks;
    hooks.prepare = prepare;
    return hooks;
}

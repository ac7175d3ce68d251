/*
 * Turns down, on the engine's behalf, what a page asks of the computer. The constructor ties each
 * request signal to a handler that rejects the request where it needs an answer, then reports it
 * through sayRefused. File pickers come through the virtual chooseFiles instead of a signal.
 */
#include "webengine/RefusingPage.h"

#include "webengine/RequestGate.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace {

// Picks only the wording; the constructor denies each feature whatever this returns. The desktop
// captures leave the switch for the return below it, as would a value with no case.
const char *whyNot(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications:
        return asktext::Notifications;
    case QWebEnginePage::Geolocation:
        return asktext::Position;
    case QWebEnginePage::MediaAudioCapture:
        return asktext::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return asktext::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return asktext::CameraAndMicrophone;
    case QWebEnginePage::MouseLock:
        return asktext::Pointer;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        break;
    }
    return asktext::Screen;
}

} // namespace

RefusingPage::RefusingPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
                sayRefused(origin, url(), QString::fromLatin1(whyNot(feature)));
            });
    // The signal only asks the program to print, so reporting it and doing nothing else prints
    // nothing.
    connect(this, &QWebEnginePage::printRequested, this,
            [this] { sayRefused(url(), url(), QString::fromLatin1(asktext::Printing)); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [this](QWebEngineRegisterProtocolHandlerRequest request) {
                request.reject();
                sayRefused(request.origin(), url(), QString::fromLatin1(asktext::Handler));
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [this](QWebEngineFileSystemAccessRequest request) {
                request.reject();
                sayRefused(request.filePath(), url(), QString::fromLatin1(asktext::Files));
            });
}

QStringList RefusingPage::chooseFiles(FileSelectionMode mode, const QStringList &, const QStringList &)
{
    // The request carries no address, so the page stands in for it. Modes other than saving count
    // as reading files.
    sayRefused(url(), url(), QString::fromLatin1(mode == FileSelectSave ? asktext::Saving : asktext::Files));
    return {};
}

#pragma once
// A page of the engine that is given nothing of the computer beyond what
// it loads: no permission (notifications, the camera, the microphone, the
// position, the screen, the mouse pointer), no file of the computer (the
// file pickers of forms and scripts, to read or to save), no printing, no
// handler of addresses. Each refusal is said on the error output as the
// gate says its own refusals, and the page learns it as the web's pages
// do: the permission is denied, no file is chosen. The engine's own
// defaults would leave a permission unanswered (the page waits for ever)
// and show a file dialog over the whole computer. The whole screen the
// engine refuses itself, at once and to the page (its full-screen
// support stays off).
#include <QWebEnginePage>

class QWebEngineProfile;

// What each refusal says.
namespace asktext {
inline const char *const Notifications = "a page may not show notifications";
inline const char *const Position = "a page may not learn where the computer is";
inline const char *const Microphone = "a page may not use the microphone";
inline const char *const Camera = "a page may not use the camera";
inline const char *const CameraAndMicrophone = "a page may not use the camera or the microphone";
inline const char *const Screen = "a page may not record the screen";
inline const char *const Pointer = "a page may not take the mouse pointer";
inline const char *const Files = "a page may not be given files of this computer";
inline const char *const Saving = "a page may not save files on this computer";
inline const char *const Printing = "a menu's pages are not printed";
inline const char *const Handler = "a page may not become the handler of addresses";
} // namespace asktext

class RefusingPage : public QWebEnginePage {
public:
    RefusingPage(QWebEngineProfile *profile, QObject *parent);

protected:
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
};

/*
 * Keeps a marker file on disk for as long as a start is opening its project. startMayOpen() first
 * judges the marker left by an earlier start and then writes its own; endStartOncePainted() hands
 * the removal to an event filter on the window. Both build the path from the designer folder, so
 * both need the same one.
 */
#include "designer/document/StartMarker.h"

#include "platform/Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

namespace {

// An empty marker names no folder; without the first test it would match an empty CD root.
bool sameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Removes the marker after the first paint of the watched window has been
// handled, once.
class PaintWatch : public QObject {
public:
    PaintWatch(const QString &marker, QObject *parent) : QObject(parent), m_marker(marker) {}
    // The window went in an orderly way (only a crash skips this).
    ~PaintWatch() override
    {
        if (!m_removed)
            QFile::remove(m_marker);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            // Set before the timer is queued, so further paints do not queue a second removal.
            m_done = true;
            // After this paint, and every one it brings, has been done.
            QTimer::singleShot(0, this, [this] {
                QFile::remove(m_marker);
                // Tells the destructor, which deleteLater() brings about, that the file has
                // already been removed.
                m_removed = true;
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_marker;
    bool m_done = false;
    bool m_removed = false;
};

} // namespace

QString startMarkerPath(const QString &designerFolder)
{
    return QDir(designerFolder).filePath(QStringLiteral("Menuloom.opening"));
}

QString startFailedText(const QString &cdRoot)
{
    return QStringLiteral("The last start of Menuloom did not get through opening the project in the folder \"%1\", "
                          "so it is not opened now. Make a new project, or choose a folder with \"Open...\".")
        .arg(QDir::toNativeSeparators(cdRoot));
}

bool startMayOpen(const QString &designerFolder, const QString &cdRoot, QWidget *boxParent)
{
    const QString marker = startMarkerPath(designerFolder);
    QFile left(marker);
    if (left.open(QIODevice::ReadOnly)) {
        const QString named = QString::fromUtf8(left.readAll());
        left.close();
        if (sameFolder(named, cdRoot)) {
            QFile::remove(marker);
            seams::messageBoxes().show(startFailedText(cdRoot), QStringLiteral("Information"), seams::Icon::Warning,
                                       seams::Buttons::Ok, boxParent);
            return false;
        }
    }
    // QSaveFile puts the new text in place only at commit(), so a write cut short leaves no
    // half-written folder name under the marker's name.
    QSaveFile file(marker);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QDir::cleanPath(cdRoot).toUtf8());
        file.commit();
    }
    return true;
}

void endStartOncePainted(const QString &designerFolder, QWidget *window)
{
    const QString marker = startMarkerPath(designerFolder);
    if (!QFile::exists(marker))
        return;
    if (!window) {
        QFile::remove(marker);
        return;
    }
    // The window owns the filter, so destroying the window unpainted runs the destructor, which
    // removes the marker.
    window->installEventFilter(new PaintWatch(marker, window));
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [marker] { QFile::remove(marker); });
}

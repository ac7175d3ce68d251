#include "platform/ApplicationTitle.h"

#include "storage/ProjectModel.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

QString &title()
{
    static QString t;
    return t;
}

// The title a window was last given by us: a window that set an icon
// text of its own keeps it.
const char *const kGivenIconText = "menuloomGivenIconText";

void giveTitle(QWidget *window)
{
    // Windows and dialogs; pop-ups, tool tips and menus have no task-bar
    // entry.
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return;
    const QString own = window->windowIconText();
    if (!own.isEmpty() && own != window->property(kGivenIconText).toString())
        return;
    window->setProperty(kGivenIconText, title());
    window->setWindowIconText(title());
}

// Gives each top-level window the title as it is shown.
class TitleGiver : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow())
                giveTitle(w);
        }
        return false;
    }
};

void installTitleGiver()
{
    static QPointer<TitleGiver> giver;
    if (!giver && qApp) {
        giver = new TitleGiver(qApp);
        qApp->installEventFilter(giver);
    }
}

} // namespace

void setUpApplicationIdentity(const QString &name, const QString &title)
{
    QCoreApplication::setApplicationName(name);
    // A display name would be appended to every window title on X11
    // ("Information — Menuloom"); an empty one is appended to none.
    QGuiApplication::setApplicationDisplayName(QString(""));
    setApplicationTitle(title);
}

void setApplicationTitle(const QString &newTitle)
{
    title() = newTitle;
    appState().ApplicationTitle = newTitle;
    installTitleGiver();
    // A window not shown yet gets the title when it is (and a page's
    // objects, made before their page takes them, are no windows of it).
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            giveTitle(w);
}

QString applicationTitle()
{
    return title();
}

/*
 * Holds two Flash controls: a panel that stores the movie's name and loop switch as properties,
 * and a widget that plays a movie through a view made by a registered factory. The factory must be
 * set before CreateControl is called, otherwise nothing is played. CreateControl reads the movie,
 * makes the view, connects its callbacks and opens the movie; Play, Stop and resizing then pass
 * through to the view and do nothing while there is none.
 */
#include "objects/MyFlash.h"

#include "objects/Cloning.h"
#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "objects/FlashMovie.h"
#include "storage/PropertyTable.h"

#include <QResizeEvent>

#include <cstdio>

namespace {
// One factory for the whole program. A later registration replaces it for views made from then on;
// existing views stay.
FlashViewFactory g_flashFactory = nullptr;
} // namespace

void setFlashViewFactory(FlashViewFactory factory)
{
    g_flashFactory = factory;
}

FlashViewFactory flashViewFactory()
{
    return g_flashFactory;
}

TMyPFlash::TMyPFlash(QWidget *parent) : TPanel(parent)
{
    resize(192, 192);
    SetBevelOuter(TBevelCut::bvNone);
    SetColor(Colors::clWhite);
    // The name is read once, so renaming the object later does not change CommentName.
    common.CommentName = objectName();
}

const PropertyTable &TMyPFlash::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TPanel::properties());
        t.boolean<&TMyPFlash::Loop, &TMyPFlash::SetLoop>("Loop").withDefault(false);
        t.string<&TMyPFlash::Movie, &TMyPFlash::SetMovie>("Movie");
        objtable::add(t, {"CommentName", "CursorFile", "Hint", "ParentShowHint", "ShowHint"});
        return t;
    }();
    return table;
}

TMyShockwaveFlash::TMyShockwaveFlash(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Windowed)
{
    resize(192, 192);
    // Only the palette is prepared here. The white is not painted until fillWhite switches on the
    // automatic background.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void TMyShockwaveFlash::fillWhite()
{
    // The placeholder's white from the engine's start until the movie's
    // first frame; before it the page shows through.
    setAutoFillBackground(true);
    update();
}

TMyShockwaveFlash::~TMyShockwaveFlash() = default;

bool TMyShockwaveFlash::CreateControl()
{
    // A second call keeps the existing view and reports success, without reading the movie again.
    // After a failure m_view is empty, so the call can be repeated.
    if (m_view)
        return true;
    if (!g_flashFactory)
        return false;
    QString why;
    const QByteArray movie = readFlashMovie(m_movie, &why);
    // Only a null array counts as a failed read, with the reason in why; an array that is empty
    // but not null would go on.
    if (movie.isNull()) {
        std::fprintf(stderr, "The Flash movie \"%s\" is not played: %s\n",
                     (m_storedMovie.isEmpty() ? m_movie : m_storedMovie).toLocal8Bit().constData(),
                     why.toLocal8Bit().constData());
        return false;
    }
    m_view = g_flashFactory(this);
    // A view without a widget cannot be placed or shown, so it is dropped again and m_view being
    // set implies that a widget was there.
    if (!m_view || !m_view->widget()) {
        m_view.reset();
        return false;
    }
    m_view->widget()->setGeometry(rect());
    // All callbacks are set before open(), so that nothing reported while opening is lost. The
    // flag lets firstFrameShown go out only once, even if the view reports a first frame again.
    m_view->firstFrame = [this] {
        if (m_firstFrameShown)
            return;
        m_firstFrameShown = true;
        emit firstFrameShown();
    };
    m_view->failed = [this](const QString &reason) {
        std::fprintf(stderr, "The Flash movie \"%s\" cannot be played: %s\n",
                     m_storedMovie.toLocal8Bit().constData(), reason.toLocal8Bit().constData());
        emit playFailed(reason);
    };
    m_view->ready = [this] { fillWhite(); };
    // Covers an engine that was already running before the ready callback was set. Should both
    // paths run, fillWhite only repeats the same setting and one more repaint request.
    if (m_view->engineReady())
        fillWhite();
    // The loop switch is applied to the movie data here, so changing m_loop afterwards does not
    // affect the movie already opened.
    m_view->open(movieForPlaying(movie, m_loop));
    return true;
}

void TMyShockwaveFlash::Play()
{
    if (m_view)
        m_view->play();
}

void TMyShockwaveFlash::Stop()
{
    if (m_view)
        m_view->stop();
}

void TMyShockwaveFlash::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes can arrive before CreateControl has run; the view then gets its size from rect()
    // when it is created.
    if (m_view && m_view->widget())
        m_view->widget()->setGeometry(rect());
}

const PropertyTable &TMyShockwaveFlash::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"CommentName", "CursorFile", "Hint", "ParentShowHint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyPFlashClass() { return controlClassInfo<TMyPFlash>("TMyPFlash", &TPanelClass()); }
const ClassInfo &TMPFlashClass() { return controlClassInfo<TMPFlash>("TMPFlash", &TMyPFlashClass()); }
const ClassInfo &TMyShockwaveFlashClass()
{
    return controlClassInfo<TMyShockwaveFlash>("TMyShockwaveFlash", nullptr);
}
const ClassInfo &TMFlashClass() { return controlClassInfo<TMFlash>("TMFlash", &TMyShockwaveFlashClass()); }

QWidget *NewMPFlash(const QPoint &snappedPoint, QWidget *page)
{
    auto *flash = new TMPFlash(page);
    flash->move(snappedPoint);
    flash->SetLoop(false);
    flash->SetMovie(QString());
    finishNewObject(flash, false);
    return flash;
}

const CloneRule &MPFlashCloneRule()
{
    // The property names are spelled as in the tables above and must be changed together with
    // them.
    static const CloneRule rule{false, TMPFlashClass, {}, nullptr, {"CommentName", "Movie", "Loop"}};
    return rule;
}


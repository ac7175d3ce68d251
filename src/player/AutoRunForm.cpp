#include "player/AutoRunForm.h"

#include "objects/PageSurface.h"

#include "objects/HintManager.h"
#include "objects/ImageBase.h"
#include "platform/Colors.h"
#include "platform/CursorFile.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "platform/Numbers.h"
#include "platform/WindowAlpha.h"
#include "platform/WindowShape.h"
#include "storage/PageKinds.h"
#include "player/BackgroundPainter.h"
#include "player/Fades.h"
#include "player/PageImage.h"
#include "player/Navigator.h"
#include "player/PageSequence.h"
#include "player/Shadow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMoveEvent>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

QString &programFolder()
{
    static QString folder;
    return folder;
}

template <class Image>
Image *addImage(QWidget *parent, const char *name, const QRect &bounds, bool visible)
{
    auto *image = new Image(parent);
    image->setObjectName(QLatin1String(name));
    image->setGeometry(bounds);
    image->setVisible(visible);
    return image;
}

QTimer *addTimer(QObject *parent, const char *name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    return timer;
}

} // namespace

TAutoRunForm::TAutoRunForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AutoRunForm"));
    setWindowTitle(QStringLiteral("AutoRunForm"));
    resize(628, 418);
    // The face colour of dialog windows; the background picture covers it
    // as soon as the page is painted.
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(Colors::clBtnFace));
    setPalette(p);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    applyWindowAlpha(*this, m_alphaBlend, m_alphaBlendValue);

    const QRect page(0, 0, 628, 418);
    ShapeImageBmp = addImage<TImage>(this, "ShapeImageBmp", page, false);
    ShapeImage = addImage<TImage>(this, "ShapeImage", QRect(0, 0, 105, 105), false);
    ShapeImage->SetAutoSize(true);
    ImageDesign = addImage<PageImage>(this, "ImageDesign", page, true);
    BackImage = addImage<TImage>(this, "BackImage", page, false);
    Auto1 = new QObject(this);
    Auto1->setObjectName(QStringLiteral("Auto1"));
    Auto2 = new QObject(this);
    Auto2->setObjectName(QStringLiteral("Auto2"));
    Timer1 = addTimer(this, "Timer1", 10);
    Timer2 = addTimer(this, "Timer2", 1000);
    Timer3 = addTimer(this, "Timer3", 1000);
    Timer4 = addTimer(this, "Timer4", 100);
    connect(Timer1, &QTimer::timeout, this, &TAutoRunForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TAutoRunForm::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TAutoRunForm::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &TAutoRunForm::Timer4Timer);

    FormCreate();
}

TAutoRunForm::~TAutoRunForm()
{
    FormDestroy();
    delete ShadowForm;
}

void TAutoRunForm::FormCreate()
{
    Terminated = false;
    LastWidth = LastHeight = -1;
    // The shadow is a window of its own rather than a child, so that it
    // can lie below its page.
    ShadowForm = new TShadow;
    ShadowForm->hide();
    SecurityPassed = AgreementAccepted = ExitConfirmed = CloseMainToo = false;
    appState().WindowsPlatform = GetWindowsVer();
    // The page settings arrive after creation, so a new window always
    // starts opaque; the fade is set up when the page is shown.
    if (!PageData().FadeIn) {
        setAlphaBlend(false);
        setAlphaBlendValue(255);
    }
}

void TAutoRunForm::FormDestroy()
{
    // Child controls go from the last to the first, the page objects
    // before the window's own pictures.
    const QObjectList kids = children();
    QList<QPointer<QWidget>> controls;
    for (QObject *o : kids)
        if (o->isWidgetType())
            controls << static_cast<QWidget *>(o);
    for (qsizetype i = controls.size() - 1; i >= 0; --i)
        delete controls[i].data();
    ShapeImageBmp = ShapeImage = BackImage = nullptr;
    ImageDesign = nullptr;
}

void TAutoRunForm::setAlphaBlend(bool on)
{
    m_alphaBlend = on;
    applyWindowAlpha(*this, m_alphaBlend, m_alphaBlendValue);
}

void TAutoRunForm::setAlphaBlendValue(int value)
{
    m_alphaBlendValue = value;
    applyWindowAlpha(*this, m_alphaBlend, m_alphaBlendValue);
}

void TAutoRunForm::alignChildren()
{
    if (ImageDesign)
        ImageDesign->setGeometry(rect());
    if (BackImage && !BackImage->AutoSize())
        BackImage->setGeometry(rect());
}

void TAutoRunForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TAutoRunForm::FormResize()
{
    alignChildren();
    if (width() == LastWidth && height() == LastHeight)
        return;
    LastWidth = width();
    LastHeight = height();
    if (ShadowForm) {
        PlaceShadow();
        if (!PageData().Shadow)
            ShadowForm->hide();
    }
    ApplyPageShape(PageData().PageShape);
    if (ImageDesign) {
        PaintPageBackground(ImageDesign, PageData().BackColor, PageData().GradualColor,
                            GradientStyleCode(PageData().GradualStyle));
        ImageDesign->update();
    }
    applyWindowMask();
}

void TAutoRunForm::ApplyPageShape(const QString &shapeName)
{
    const A_CForm &data = PageData();
    if (shapeName == QLatin1String("Normal")) {
        if (data.Shadow && ShadowForm) {
            ShadowForm->ShapeImageBmp->clearPicture();
            ShadowForm->ApplyShadowShape();
        }
        return;
    }
    if (!ShapeImage)
        return;
    QImage bitmap;
    bool ownSize = false;
    if (!PageShapeBitmap(shapeName, ShapeImage->Picture().image(), size(), &bitmap, &ownSize))
        return;
    if (!ownSize) {
        // The shape picture stretched over the whole window.
        ShapeImageBmp->setGeometry(rect());
    } else {
        // The window takes the shape picture's size; the resize this causes
        // paints nothing again.
        const QSize own = bitmap.size();
        LastWidth = own.width();
        LastHeight = own.height();
        sizeWindow(own);
        ShapeImageBmp->setGeometry(QRect(QPoint(0, 0), own));
    }
    m_shapeRegion = RegionFromBitmap(bitmap);
    m_shaped = true;
    applyWindowMask();
    if (data.Shadow && ShadowForm) {
        ShadowForm->ShapeImageBmp->resize(bitmap.size());
        ShadowForm->ShapeImageBmp->setPicture(bitmap);
        ShadowForm->ApplyShadowShape();
    }
}

void TAutoRunForm::applyWindowMask()
{
    if (!m_shaped && !TransparentColor) {
        clearMask();
        return;
    }
    QRegion region = m_shaped ? m_shapeRegion : QRegion(rect());
    if (TransparentColor) {
        // What the window shows, without the pixels of its transparent
        // colour.
        region &= regionWithoutColour(grab().toImage(), toQColor(TransparentColorValue).rgb());
    }
    // An empty mask would mean no mask at all; a window with nothing left
    // to show gets one that lies outside it.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

void TAutoRunForm::PlaceShadow()
{
    if (!ShadowForm)
        return;
    const A_CForm &data = PageData();
    // The shadow has the size of the page's frame, and knows where the
    // page's own area lies in it: a shape cuts that area, below the title
    // bar that the window manager draws.
    const QRect frame = frameGeometry();
    ShadowForm->setPage(this);
    ShadowForm->setColor(data.ShadowColor);
    ShadowForm->setGeometry(QRect(frame.topLeft() + QPoint(data.ShadowXoff, data.ShadowYoff), frame.size()));
    ShadowForm->setPageArea(QRect(geometry().topLeft() - frame.topLeft(), size()));
}

void TAutoRunForm::ShowShadow()
{
    const A_CForm &data = PageData();
    // The shadow is a translucent window: where translucency does not show
    // it would be a solid block of its colour, so it is left out.
    if (!ShadowForm || !data.Shadow || appState().WindowsPlatform == QLatin1String("98"))
        return;
    PlaceShadow();
    ShadowForm->setAlphaBlendValue(1);
    ShadowForm->show();
    // The screen page lies behind everything, its shadow too.
    if (data.TabName == pagetab::ScreenPage && !designTime())
        ShadowForm->lower();
    else
        ShadowForm->raise();
    Timer4->start();
}

void TAutoRunForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (ShadowForm && ShadowForm->isShown())
        PlaceShadow();
}

void TAutoRunForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = isMinimized();
    if (ShadowForm) {
        if (!minimized && ShadowForm->isShown())
            PlaceShadow();
        ShadowForm->setPageMinimized(minimized);
    }
    // The menu restored from the task bar brings the screen background
    // back with it, behind it, without making it the active window.
    if (minimized || designTime() || PageData().TabName == pagetab::ScreenPage || !appState().isPlayer())
        return;
    const A_CForm *screen = nav::firstPageOfKind(appState().PageList, pagetab::ScreenPage);
    auto *screenPage = screen ? qobject_cast<TAutoRunForm *>(screen->PageForm.data()) : nullptr;
    if (screenPage && screenPage->isVisible()) {
        // Qt may hold the screen background on the screen while the window
        // manager still has it minimised: it is mapped again all the same.
        if (screenPage->isMinimized())
            screenPage->setWindowState((screenPage->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        else
            mapAgain(*screenPage);
        screenPage->lower();
    }
}

bool TAutoRunForm::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (isOwnMapEvent(eventType, message, *this) && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && isVisible())
                setWindowState(windowState() & ~Qt::WindowMinimized);
        });
    return QWidget::nativeEvent(eventType, message, result);
}

void TAutoRunForm::PaintPageBackground(PageImage *target, TColor startColour, TColor endColour,
                                       int code)
{
    if (!target || !BackImage)
        return;
    const QString &style = PageData().BackImageStyle;
    const bool hasPicture = !BackImage->Picture().isEmpty();
    if (hasPicture) {
        if (style == QLatin1String("Normal") || style == QLatin1String("Center")) {
            BackImage->SetAutoSize(true);
            BackImage->SetCenter(false);
            BackImage->SetStretch(false);
        } else if (style == QLatin1String("Stretch")) {
            BackImage->SetAutoSize(false);
            BackImage->resize(ImageDesign->size());
            BackImage->SetCenter(false);
            BackImage->SetStretch(true);
        } else if (style == QLatin1String("Tile")) {
            BackImage->SetAutoSize(true);
            BackImage->SetCenter(false);
            BackImage->SetStretch(true);
        }
    }
    target->setPicture(paintBackground(target->size(), startColour, endColour, code,
                                       hasPicture ? BackImage->Picture().image() : QImage(), style));
}

void TAutoRunForm::CentreOnDesktop()
{
    const QRect desktop = seams::screen().geometry();
    // Before the first showing the frame is not known yet and the window's
    // own size stands for it.
    const QSize outer = frameGeometry().size();
    move(desktop.x() + (desktop.width() - outer.width()) / 2,
         desktop.y() + (desktop.height() - outer.height()) / 2);
}

QString TAutoRunForm::GetWindowsVer()
{
    // A desktop that draws translucent windows opaque is of the family
    // whose pages appear and go at once.
    return windowOpacityShows() ? QStringLiteral("NT") : QStringLiteral("98");
}

QString TAutoRunForm::BaseFolder() const
{
    if (m_designTime)
        return appState().DesignerSettings.DefaultPath;
    if (!programFolder().isEmpty())
        return programFolder();
    return QCoreApplication::applicationDirPath();
}

void TAutoRunForm::setProgramFolder(const QString &folder)
{
    programFolder() = folder;
}

bool TAutoRunForm::LoadCursorFile(const QString &path, QWidget *control, int slot)
{
    if (path.size() <= 4)
        return false;
    const QString ending = path.right(4).toLower();
    if (ending != QLatin1String(".ico") && ending != QLatin1String(".ani") &&
        ending != QLatin1String(".cur"))
        return false;
    QCursor cursor;
    if (!loadCursorFile(path, &cursor))
        return false;
    installCursor(slot, cursor);
    if (control)
        control->setCursor(cursor);
    return true;
}

int TAutoRunForm::WaitWithMessages(unsigned milliseconds)
{
    int steps = 0;
    for (quint64 waited = 0; milliseconds > waited; waited += 100) {
        QThread::msleep(100);
        QCoreApplication::processEvents();
        ++steps;
    }
    return steps;
}

int TAutoRunForm::GradientStyleCode(const QString &name)
{
    return gradientStyleCode(name);
}

void TAutoRunForm::Timer1Timer()
{
    fadeInTick(*this);
}

void TAutoRunForm::Timer2Timer()
{
    fadeOutTick(*this);
}

void TAutoRunForm::Timer3Timer()
{
    // Once: a closed page must not be closed again a stay time later.
    Timer3->stop();
    close();
}

void TAutoRunForm::Timer4Timer()
{
    Timer4->stop();
    // The shadow waits for the page's fade-in.
    if (AlphaBlendValue() < 255) {
        Timer4->start();
        return;
    }
    if (!ShadowForm)
        return;
    const A_CForm &data = PageData();
    if (data.TabName == pagetab::ScreenPage) {
        ShadowForm->hide();
        return;
    }
    // The window manager has framed the page by now: a title bar it put
    // above the page without moving it has not been seen yet.
    PlaceShadow();
    ShadowForm->setAlphaBlendValue(std::clamp(roundHalfEven(data.ShadowAlpha / 100.0 * 255), 0, 255));
}

// ---- The page window as readers and writers see it ----

Qt::WindowFlags pageWindowFlags(TFormBorderStyle style, int icons)
{
    const bool systemMenu = icons & biSystemMenu;
    switch (style) {
    case TFormBorderStyle::bsNone:
        return Qt::Window | Qt::FramelessWindowHint;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               (systemMenu ? Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint : Qt::WindowFlags());
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsSizeable:
    case TFormBorderStyle::bsDialog:
        break;
    }
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // A dialog border shows no minimise or maximise button whatever its
    // icons say.
    if (systemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style != TFormBorderStyle::bsDialog && (icons & biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (style == TFormBorderStyle::bsSizeable && (icons & biMaximize))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

void TAutoRunForm::SetBorderStyle(const QString &word)
{
    const bool wasVisible = isVisible();
    const TFormBorderStyle style = TextToBorderStyle(word);
    setWindowFlags(pageWindowFlags(style, TextToBorderIcons(word)));
    // Only a sizeable border lets the user change the page's size: any
    // other holds the window manager to the one size the page has, which
    // also keeps it from offering to maximise the page.
    m_userSizeable = style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSizeToolWin;
    unlockSize();
    // Changing the flags hides a shown window.
    if (wasVisible)
        show();
}

void TAutoRunForm::AllowAnySize()
{
    m_userSizeable = true;
    unlockSize();
}

void TAutoRunForm::lockSize()
{
    // The size is held only while the window is shown, from before it is
    // mapped, so the window manager frames it as fixed from the start; a
    // hidden window is sized freely.
    if (!m_userSizeable)
        setFixedSize(size());
}

void TAutoRunForm::unlockSize()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TAutoRunForm::sizeWindow(QSize size)
{
    if (!m_userSizeable && isVisible())
        setFixedSize(size);
    else
        resize(size);
}

void TAutoRunForm::SetPageHint(const QString &hint, bool show)
{
    setToolTip(hint);
    setShowHint(this, show);
}

QString TAutoRunForm::pageCaption() const
{
    return windowTitle();
}

void TAutoRunForm::setPageCaption(const QString &caption)
{
    setWindowTitle(caption);
}

// A page drawn smaller than it is stored still gives its stored size
// while it keeps the size it was drawn at.
int TAutoRunForm::pageWidth() const
{
    return m_storedWidth >= 0 && width() == drawnExtent(m_storedWidth) ? m_storedWidth : width();
}

int TAutoRunForm::pageHeight() const
{
    return m_storedHeight >= 0 && height() == drawnExtent(m_storedHeight) ? m_storedHeight : height();
}

void TAutoRunForm::setPageWidth(int w)
{
    const int drawn = drawnExtent(w);
    m_storedWidth = drawn == w ? -1 : w;
    LastWidth = drawn;
    LastHeight = height();
    sizeWindow(QSize(drawn, height()));
}

void TAutoRunForm::setPageHeight(int h)
{
    const int drawn = drawnExtent(h);
    m_storedHeight = drawn == h ? -1 : h;
    LastHeight = drawn;
    LastWidth = width();
    sizeWindow(QSize(width(), drawn));
}

void TAutoRunForm::setPageColor(TColor color)
{
    Color = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(color));
    setPalette(p);
}

TImage *TAutoRunForm::specialPicture(SpecialPicture which) const
{
    switch (which) {
    case SpecialPicture::BackImage:
        return BackImage;
    case SpecialPicture::ShapeImage:
        return ShapeImage;
    case SpecialPicture::ShapeImageBmp:
        return ShapeImageBmp;
    case SpecialPicture::PageIconImage:
        break;
    }
    return nullptr;
}

void TAutoRunForm::takeSpecialPicture(SpecialPicture which, const TImage &stored)
{
    if (which != SpecialPicture::PageIconImage) {
        PageSurface::takeSpecialPicture(which, stored);
        return;
    }
    const QImage icon = stored.Picture().image();
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        return;
    }
    if (objectName() == QLatin1String("AutoRunForm"))
        return;
    if (TAutoRunForm *main = sequence::mainWindow(); main && main != this)
        setWindowIcon(main->windowIcon());
}

A_CForm &TAutoRunForm::PageData()
{
    for (const auto &page : appState().PageList)
        if (page->PageForm == this)
            return *page;
    return m_ownPage;
}

const A_CForm &TAutoRunForm::PageData() const
{
    return const_cast<TAutoRunForm *>(this)->PageData();
}

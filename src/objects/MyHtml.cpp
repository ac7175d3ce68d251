/*
 * Gives a page's browser its two faces: a panel that stores the settings, and a live widget that
 * drives an engine view obtained from an installed factory. The factory has to be set before
 * CreateEngine runs, and CreateEngine has to succeed before SetLocalRoot, Navigate or Stop have
 * any effect. From then on the view reports back through the callbacks set there: a refusal hides
 * the view and shows a notice in its place, and the next page that starts to load takes the notice
 * away again.
 */
#include "objects/MyHtml.h"

#include "objects/Cloning.h"
#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "objects/PlaceNotice.h"
#include "storage/PropertyTable.h"

#include <QResizeEvent>

#include <cstdio>

namespace {
BrowserViewFactory g_factory = nullptr;
} // namespace

void setBrowserViewFactory(BrowserViewFactory factory)
{
    g_factory = factory;
}

BrowserViewFactory browserViewFactory()
{
    return g_factory;
}

// ---------------------------------------------------------------- placeholder

TMyPHtmlG::TMyPHtmlG(QWidget *parent) : TPanel(parent)
{
    resize(300, 150);
    SetColor(Colors::clWhite);
    SetBevelOuter(TBevelCut::bvLowered);
    // Copies the object name as the base constructor left it; this line does not carry over a name
    // given later.
    common.CommentName = objectName();
}

const PropertyTable &TMyPHtmlG::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TPanel::properties());
        t.string<&TMyPHtmlG::Files, &TMyPHtmlG::SetFiles>("Files");
        t.string<&TMyPHtmlG::Style, &TMyPHtmlG::SetStyle>("Style");
        objtable::add(t, {"CommentName"});
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- live browser

TMyHtmlG::TMyHtmlG(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Windowed)
{
    resize(300, 150);
}

TMyHtmlG::~TMyHtmlG() = default;

bool TMyHtmlG::CreateEngine()
{
    // A second call keeps the view it finds, with its page and callbacks as they are.
    if (m_view)
        return true;
    if (!g_factory)
        return false;
    m_view = g_factory(this);
    // A view without a widget counts as a failure and is dropped, so hasEngine() stays false and a
    // later call tries again.
    if (!m_view || !m_view->widget()) {
        m_view.reset();
        return false;
    }
    m_view->widget()->setGeometry(rect());
    // The callbacks are set once the factory has returned, so nothing a view reports while it is
    // being made is heard here. They capture this; the view belongs to m_view and is destroyed
    // ahead of the QWidget base.
    m_view->beforeNavigate = [this](const QUrl &target, const QUrl &origin) {
        return !OnBeforeNavigate2 || OnBeforeNavigate2(this, target, origin);
    };
    m_view->refused = [this](const QUrl &address, const QString &why) { ShowRefusal(address.toString(), why); };
    m_view->loading = [this] { hideRefusal(); };
    m_view->handOn = [this](const QUrl &address) {
        if (OnHandOn)
            OnHandOn(this, address);
        else
            ShowRefusal(address.toString(), QString::fromLatin1(browsertext::NotHandedOn));
    };
    m_view->ready = [this] { emit engineStarted(); };
    return true;
}

void TMyHtmlG::SetLocalRoot(const QString &root)
{
    // Without a view the root is dropped, not remembered; it has to be given again after
    // CreateEngine has succeeded.
    if (m_view)
        m_view->setLocalRoot(root);
}

void TMyHtmlG::Navigate(const QUrl &url)
{
    if (m_view)
        m_view->navigate(url);
}

void TMyHtmlG::ShowRefusal(const QString &address, const QString &why)
{
    // A long address (a page carried in it, a script) is cut in the text.
    const QString shown = address.size() > 200 ? address.left(200) + QStringLiteral("...") : address;
    // One arg call with both values replaces the markers in a single pass. Chained calls could
    // take a percent escape in the address, such as the %2 of %2F, for a marker.
    const QString text = QString::fromLatin1(browsertext::NotShown).arg(shown, why);
    if (!m_refusal)
        m_refusal = new PlaceNotice(this);
    if (m_view && m_view->widget())
        m_view->widget()->hide();
    m_refusal->say(text);
    std::fprintf(stderr, "%s: %s\n", objectName().toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
    emit refusalShown(text);
}

QString TMyHtmlG::RefusalText() const
{
    // isHidden() asks about the notice alone, so the text is reported even while the page around
    // it is not on the screen.
    return m_refusal && !m_refusal->isHidden() ? m_refusal->text() : QString();
}

void TMyHtmlG::hideRefusal()
{
    // Runs whenever a page starts to load, so without a notice on show it leaves at once and does
    // not touch the view.
    if (!m_refusal || m_refusal->isHidden())
        return;
    m_refusal->hide();
    if (m_view && m_view->widget())
        m_view->widget()->show();
}

void TMyHtmlG::Stop()
{
    if (m_view)
        m_view->stop();
}

void TMyHtmlG::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view && m_view->widget())
        m_view->widget()->setGeometry(rect());
}

const PropertyTable &TMyHtmlG::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        t.string<&TMyHtmlG::Files, &TMyHtmlG::SetFiles>("Files");
        t.string<&TMyHtmlG::Style, &TMyHtmlG::SetStyle>("Style");
        t.boolean<&TMyHtmlG::AutoSize, &TMyHtmlG::SetAutoSize>("AutoSize").withDefault(false);
        objtable::add(t, {"CommentName"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyPHtmlGClass() { return controlClassInfo<TMyPHtmlG>("TMyPHtmlG", &TPanelClass()); }
const ClassInfo &TMPHtmlClass() { return controlClassInfo<TMPHtml>("TMPHtml", &TMyPHtmlGClass()); }
// The null ancestor makes the live browser the head of a class chain of its own, apart from the
// panel's.
const ClassInfo &TMyHtmlGClass() { return controlClassInfo<TMyHtmlG>("TMyHtmlG", nullptr); }
const ClassInfo &TMHtmlClass() { return controlClassInfo<TMHtml>("TMHtml", &TMyHtmlGClass()); }

QWidget *NewMPHtml(const QPoint &snappedPoint, QWidget *page)
{
    auto *browser = new TMPHtml(page);
    browser->move(snappedPoint);
    finishNewObject(browser, false);
    return browser;
}

const CloneRule &MPHtmlCloneRule()
{
    static const CloneRule rule{false, TMPHtmlClass, {}, nullptr, {"CommentName", "Style", "Files", "Caption"}};
    return rule;
}


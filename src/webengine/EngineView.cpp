#include "webengine/EngineView.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class AskingPage : public QWebEnginePage {
public:
    AskingPage(BrowserView *owner, QObject *parent) : QWebEnginePage(parent), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(isMainFrame);
        // A typed navigation is one the browser started itself.
        if (type == NavigationTypeTyped || !m_owner->beforeNavigate)
            return true;
        return m_owner->beforeNavigate(url, this->url());
    }

private:
    BrowserView *m_owner;
};

class EngineView : public BrowserView {
public:
    explicit EngineView(QWidget *parent) : m_view(new QWebEngineView(parent))
    {
        m_view->setPage(new AskingPage(this, m_view));
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
    }
    ~EngineView() override { delete m_view.data(); }
    QWidget *widget() override { return m_view; }
    void navigate(const QUrl &url) override
    {
        if (m_view)
            m_view->setUrl(url);
    }
    void stop() override
    {
        if (m_view)
            m_view->stop();
    }
    QUrl currentUrl() const override { return m_view ? m_view->url() : QUrl(); }

private:
    QPointer<QWebEngineView> m_view;
};

} // namespace

std::unique_ptr<BrowserView> makeEngineView(QWidget *parent)
{
    return std::make_unique<EngineView>(parent);
}

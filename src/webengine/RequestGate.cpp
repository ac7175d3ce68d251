#include "webengine/RequestGate.h"

#include "storage/StoredPath.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>

#include <cstdio>

namespace {

GateVerdict refuse(const char *why)
{
    return {false, QString::fromLatin1(why)};
}

// Whoever asks is the disc's own: the browser itself (no initiator), or a
// page or frame whose origin is a local file.
bool localOrOwn(const QUrl &who)
{
    return who.isEmpty() || isScheme(who, "file");
}

QString shortText(const QUrl &url)
{
    QString text = url.toString();
    if (text.size() > 300)
        text = text.left(300) + QStringLiteral("...");
    return text;
}

} // namespace

bool isScheme(const QUrl &url, const char *scheme)
{
    return url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0;
}

RequestGate::RequestGate(QString root, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_root(std::move(root))
{
}

RequestGate *RequestGate::ownSchemeOnly(const QString &scheme, QObject *parent)
{
    auto *gate = new RequestGate(QString(), parent);
    gate->m_ownScheme = scheme;
    return gate;
}

GateVerdict RequestGate::judge(const QUrl &url, const QUrl &page, const QUrl &initiator, bool wholePage) const
{
    if (!m_ownScheme.isEmpty()) {
        if (url.scheme() == m_ownScheme || isScheme(url, "blob") || isScheme(url, "data"))
            return {};
        return refuse(gatetext::OwnSchemeOnly);
    }
    if (isScheme(url, "http") || isScheme(url, "https"))
        return {};
    if (isScheme(url, "file"))
        return judgeFile(url, page, initiator);
    if (isScheme(url, "javascript"))
        return refuse(gatetext::Script);
    if (isScheme(url, "data"))
        return wholePage ? refuse(gatetext::DataPage) : GateVerdict{};
    // The engine's own: its empty page and frames, and what a page makes
    // of its own data.
    if (isScheme(url, "about") || isScheme(url, "blob"))
        return {};
    return refuse(gatetext::Scheme);
}

GateVerdict RequestGate::judgeFile(const QUrl &url, const QUrl &page, const QUrl &initiator) const
{
    if (m_root.isEmpty())
        return refuse(gatetext::NoFiles);
    if (!localOrOwn(page) || !localOrOwn(initiator))
        return refuse(gatetext::FromWeb);
    // A file of another computer, or a path that climbs: never the disc's.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return refuse(gatetext::OutsideDisc);
    const QString path = url.toLocalFile();
    if (path.isEmpty() || path.contains(QChar(0)) || path.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return refuse(gatetext::OutsideDisc);
    // Where the disc's root really is, and where the file really is, every
    // link followed.
    if (QFileInfo(m_root).canonicalFilePath().isEmpty() || !staysInside(m_root, path))
        return refuse(gatetext::OutsideDisc);
    return {};
}

void RequestGate::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const bool wholePage = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const GateVerdict verdict = judge(info.requestUrl(), info.firstPartyUrl(), info.initiator(), wholePage);
    if (verdict.allowed)
        return;
    info.block(true);
    sayRefused(info.requestUrl(), info.firstPartyUrl(), verdict.why);
}

void sayRefused(const QUrl &address, const QUrl &page, const QString &why)
{
    std::fprintf(stderr, "The browser engine refused \"%s\" for the page \"%s\": %s.\n",
                 shortText(address).toUtf8().constData(), shortText(page).toUtf8().constData(),
                 why.toUtf8().constData());
    std::fflush(stderr);
}

QWebEngineProfile *gatedProfile(const QString &root)
{
    static QHash<QString, QPointer<QWebEngineProfile>> profiles;
    QPointer<QWebEngineProfile> &profile = profiles[root];
    if (!profile) {
        // Off the record: nothing of a page is kept on the computer. Kept
        // to the end, as the pages that use it are.
        profile = new QWebEngineProfile;
        profile->setUrlRequestInterceptor(new RequestGate(root, profile));
        QWebEngineSettings *s = profile->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    }
    return profile;
}

#include "player/WebAddress.h"

#include <QRegularExpression>
#include <QUrlQuery>

QUrl typedWebAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // "name:" begins a scheme unless digits follow, which make it a host
    // and its port.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression port(QStringLiteral("^[0-9]+([/?#]|$)"));
    const QRegularExpressionMatch m = scheme.match(text);
    if (m.hasMatch() && !port.match(m.captured(1)).hasMatch())
        return QUrl(text, QUrl::TolerantMode);
    return QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"));
}

QUrl mailAddress(const QString &address)
{
    const QUrl url(QStringLiteral("mailto:") + address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("mailto") || url.path().isEmpty())
        return {};
    for (const auto &item : QUrlQuery(url).queryItems()) {
        const QString key = item.first.toLower();
        if (key == QLatin1String("attach") || key == QLatin1String("attachment"))
            return {};
    }
    return url;
}

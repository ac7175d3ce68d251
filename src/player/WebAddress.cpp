#include "player/WebAddress.h"

#include <QRegularExpression>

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

bool asksForAttachment(const QString &address)
{
    // Mail programs read their parameters loosely: after "?" or after "&"
    // alone, separated by ";" too, and percent-encoded, even twice. So the
    // text is decoded until it stays the same, and every part that names a
    // parameter is looked at.
    QString text = address;
    for (int round = 0; round < 8; ++round) {
        const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
        if (decoded == text)
            break;
        text = decoded;
    }
    static const QRegularExpression separators(QStringLiteral("[?&;\\s]"));
    const QStringList parts = text.split(separators);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf(QLatin1Char('='));
        // The address itself comes first; it names a parameter only with
        // an "=".
        if (i == 0 && eq < 0)
            continue;
        const QString key = eq < 0 ? parts[i] : parts[i].left(eq);
        if (key.contains(QLatin1String("attach"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QUrl mailAddress(const QString &address)
{
    if (asksForAttachment(address))
        return {};
    const QUrl url(QStringLiteral("mailto:") + address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("mailto") || url.path().isEmpty())
        return {};
    return url;
}

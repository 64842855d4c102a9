#include "sniper/itemaddress.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {
int portOf(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}
} // namespace

bool sameSite(const QUrl &armed, const QUrl &now)
{
    if (armed == now)
        return true;
    return armed.isValid() && now.isValid() && !armed.host().isEmpty()
        && armed.scheme().compare(now.scheme(), Qt::CaseInsensitive) == 0
        && armed.host().compare(now.host(), Qt::CaseInsensitive) == 0 && portOf(armed) == portOf(now);
}

bool sameItem(const QUrl &armed, const QUrl &now)
{
    if (armed == now)
        return true;
    if (!sameSite(armed, now) || armed.path(QUrl::FullyDecoded) != now.path(QUrl::FullyDecoded))
        return false;
    const QUrlQuery armedQuery(armed), nowQuery(now);
    const auto items = armedQuery.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        const QString &key = item.first;
        if (nowQuery.allQueryItemValues(key, QUrl::FullyDecoded) != armedQuery.allQueryItemValues(key, QUrl::FullyDecoded))
            return false;
    }
    return true;
}

bool sameDomain(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (!from.isValid() || !to.isValid() || from.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    const QString a = from.host().toLower(), b = to.host().toLower();
    static const QRegularExpression byNumber(QStringLiteral("^[0-9.]+$|:"));
    if (byNumber.match(a).hasMatch())
        return a == b;
    const auto lastTwo = [](const QString &host) { return host.section(QLatin1Char('.'), -2); };
    return lastTwo(a) == lastTwo(b);
}

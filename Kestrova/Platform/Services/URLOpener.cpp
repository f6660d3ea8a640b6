#include "Platform/Services/URLOpener.h"

#include <QString>

#include "Platform/Services/ServiceLog.h"

namespace kestrova {

namespace {
// A few links a session at most; the oldest go first past this many.
constexpr qsizetype maxKept = 64;

QList<QUrl>& opened() {
    static QList<QUrl> urls;
    return urls;
}
}  // namespace

void URLOpener::openURL(const QUrl& url) {
    QList<QUrl>& urls = opened();
    if (urls.size() >= maxKept) urls.removeFirst();
    urls.append(url);
    ServiceLog::record(QStringLiteral("URLOpener.openURL"));
}

QList<QUrl> URLOpener::openedURLs() { return opened(); }

void URLOpener::resetForTesting() { opened().clear(); }

}  // namespace kestrova

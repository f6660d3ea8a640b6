/*
 * Finds a place's height above sea level as whole metres in decimal text. It looks first in a map
 * kept in the user defaults under "elevations", and only then asks the elevation web service. The
 * map is keyed by the coordinate truncated to thousandths of a degree. On a cache miss,
 * fetchElevation sends one request when none is in flight and handles the answer on the main
 * thread. The answer goes through heightText and is then written both to the map and to
 * lastElevation. storedCache and storedHeight turn away stored data that is not in the form
 * written here.
 */
#include "Data/ElevationHelper.h"

#include <QUrl>
#include <cmath>

#include "Data/Logging.h"
#include "Data/ServiceURLs.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/JSON.h"
#include "Platform/Foundation/URLSession.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova {

bool ElevationHelper::isFetching = false;
std::optional<QString> ElevationHelper::lastElevation;

namespace {

const QString elevationsKey = QStringLiteral("elevations");

// Truncates toward zero after scaling. For example, -33.8688 becomes -33868.8 and then -33868, and
// 151.2093 becomes 151209.3 and then 151209. NaN, infinities and values too large for qint64 give
// no result.
std::optional<qint64> truncatedThousandths(double degrees) {
    const double v = std::trunc(degrees * 1000);
    // 2^63 itself is out of range, so the upper bound is exclusive.
    if (!std::isfinite(v) || v < -9223372036854775808.0 || v >= 9223372036854775808.0) return std::nullopt;
    return qint64(v);
}

// The stored cache, only when every value is text.
std::optional<QVariantMap> storedCache() {
    // If any single value is not text, the whole map counts as absent. A later answer then starts
    // a fresh map.
    const std::optional<QVariantMap> stored = UserDefaults::standard().dictionary(elevationsKey);
    if (!stored) return std::nullopt;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it)
        if (it.value().typeId() != QMetaType::QString) return std::nullopt;
    return stored;
}

}  // namespace

// Both halves must convert, or there is no key and nothing is looked up or stored. For example,
// 51.5074 and -0.1278 give "51507,-127".
std::optional<QString> ElevationHelper::cacheKey(const CLLocationCoordinate2D& coordinate) {
    const std::optional<qint64> lat = truncatedThousandths(coordinate.latitude);
    const std::optional<qint64> lon = truncatedThousandths(coordinate.longitude);
    if (!lat || !lon) return std::nullopt;
    return QString::number(*lat) + QLatin1Char(',') + QString::number(*lon);
}

std::optional<QString> ElevationHelper::heightText(double elevation) {
    if (!std::isfinite(elevation) || elevation < lowestHeight || elevation > highestHeight)
        return std::nullopt;
    return QString::number(qint64(std::ceil(elevation)));
}

// A value is accepted only if printing its number gives back the same text. So "-0" is rejected
// (it prints as "0"), and so is "1e3".
std::optional<QString> ElevationHelper::storedHeight(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = stored.toString();
    // Longer than any height written here ("-11000"), so not worth parsing.
    if (text.size() > 8) return std::nullopt;
    bool ok = false;
    const qint64 height = text.toLongLong(&ok);
    // Only the form this helper writes: "0613" or "+613" came from somewhere else.
    if (!ok || height < lowestHeight || height > highestHeight || QString::number(height) != text)
        return std::nullopt;
    return text;
}

// A miss leaves lastElevation as it was. The returned value is always the one just stored there.
std::optional<QString> ElevationHelper::cachedElevation(const CLLocation& location) {
    const std::optional<QString> key = cacheKey(location.coordinate());
    if (!key) return std::nullopt;
    const std::optional<QVariantMap> cache = storedCache();
    if (!cache) return std::nullopt;
    // An entry that is no height (an older run kept whatever the service answered) is a
    // miss: it is not shown, and the next answer replaces it.
    const std::optional<QString> height = storedHeight(cache->value(*key));
    if (!height) return std::nullopt;
    // On a hit, this is set as a side effect, so fetchElevation needs no request to show the
    // height.
    lastElevation = height;
    return lastElevation;
}

void ElevationHelper::fetchElevation(const CLLocation& location) {
    // On a hit, cachedElevation has already set lastElevation.
    if (cachedElevation(location)) {
        qCDebug(lcNetwork).noquote() << "elevation get cahced location";
        return;
    }
    // While a request is in flight, another location that misses the cache is dropped, not queued.
    if (isFetching) {
        qCDebug(lcNetwork).noquote() << "processing elevation";
        return;
    }
    const Bundle& bundle = Bundle::main();
    QString base = bundle.stringForInfoDictionaryKey(QStringLiteral("ElevationBaseURL")).trimmed();
    // A configured base that is empty or only spaces falls back to the default host.
    if (base.isEmpty()) base = QStringLiteral("https://maps.googleapis.com");
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QString key = bundle.stringForInfoDictionaryKey(QStringLiteral("ElevationKey"));
    const CLLocationCoordinate2D c = location.coordinate();
    // The key is encoded so that whatever the configuration holds stays one query value.
    const QString text = base + QStringLiteral("/maps/api/elevation/json?locations=") +
                         ServiceURLs::coordinateText(c.latitude) + QLatin1Char(',') +
                         ServiceURLs::coordinateText(c.longitude) + QStringLiteral("&key=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(key));
    const QUrl url(text, QUrl::StrictMode);
    // Returns before isFetching is set, so a bad configuration never blocks later fetches.
    if (!url.isValid() || url.host().isEmpty()) return;

    isFetching = true;
    qCDebug(lcNetwork).noquote() << "elevation get new location";
    // The key of the coordinate that was asked for, captured now. The answer is filed under that
    // place even if the location changes before it arrives.
    const std::optional<QString> requestedKey = cacheKey(c);
    URLSession::shared().dataTask(
        URLRequest(url, 60).limitedTo(URLRequest::smallAnswerLimit),
        [requestedKey](std::optional<QByteArray> data, std::optional<HTTPURLResponse>,
                       std::optional<URLError> error) {
            dispatchMain([requestedKey, data, error] {
                // Cleared first, so a failed or unusable answer still lets the next fetch go out.
                isFetching = false;
                if (error || !data) return;
                const JSON results = JSON::parse(*data)["results"];
                const std::optional<QList<JSON>> list = results.arrayValue();
                if (!list || list->isEmpty()) return;
                // Only the first result is read. An answer with no numeric "elevation" there
                // stores nothing.
                const std::optional<double> elevation = list->first()["elevation"].doubleValue();
                if (!elevation) return;
                const std::optional<QString> height = heightText(*elevation);
                if (!height) return;
                // With no key (a coordinate that could not make one), the height is only kept in
                // lastElevation.
                if (requestedKey) {
                    // The map is read again here, at answer time, so entries written meanwhile are
                    // kept.
                    QVariantMap cache = storedCache().value_or(QVariantMap());
                    cache.insert(*requestedKey, *height);
                    UserDefaults& defaults = UserDefaults::standard();
                    defaults.setObject(cache, elevationsKey);
                    defaults.synchronize();
                }
                lastElevation = height;
            });
        });
}

// Resets only the class-level state. Cached entries stay in the defaults.
void ElevationHelper::resetForTesting() {
    isFetching = false;
    lastElevation.reset();
}

}  // namespace kestrova

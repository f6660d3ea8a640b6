#include "Data/NetworkHelper.h"

#include <QMetaType>
#include <QUrl>
#include <cmath>

#include "Config/ConfigVars.h"
#include "Data/Logging.h"
#include "Data/ServiceURLs.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/URLSession.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova {

namespace {

QString baseURL(const QString& infoKey, const QString& fallback) {
    const QString configured = Bundle::main().stringForInfoDictionaryKey(infoKey).trimmed();
    return configured.isEmpty() ? fallback : configured;
}

// Runs the block with the settings of the main thread: at once there, else after a hop.
void withSettings(std::function<void(const NetworkSettings&)> block) {
    if (isMainThread()) {
        block(NetworkSettings::current());
        return;
    }
    dispatchMain([block = std::move(block)] { block(NetworkSettings::current()); });
}

}  // namespace

NetworkSettings NetworkSettings::current() {
    NetworkSettings s;
    s.weatherBaseURL = baseURL(QStringLiteral("WeatherBaseURL"), s.weatherBaseURL);
    s.prayerBaseURL = baseURL(QStringLiteral("PrayerBaseURL"), s.prayerBaseURL);
    s.languageCode = ServiceURLs::languageCode(Locale::preferredLanguages());
    s.prayerMethod = storedPrayerMethod();
    return s;
}

qint64 NetworkSettings::storedPrayerMethod() {
    const QVariant stored = UserDefaults::standard().object(QStringLiteral("PrayerMethod"));
    // Only a whole number goes into the query, so a stray stored text cannot add members to it.
    switch (stored.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            return stored.toLongLong();
        case QMetaType::Double: {
            const double v = stored.toDouble();
            if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return qint64(v);
            return 4;
        }
        case QMetaType::QString: {
            bool ok = false;
            const qint64 v = stored.toString().toLongLong(&ok);
            return ok ? v : 4;
        }
        default:
            return 4;
    }
}

NetworkHelper::NetworkHelper(URLSession* session) : sessionOverride(session) {}

URLSession& NetworkHelper::session() const {
    return sessionOverride ? *sessionOverride : URLSession::shared();
}

void NetworkHelper::request(const QString& endpoint, const CLLocation& location, const QString& appID,
                            WeatherCompletion completion) const {
    // A copy of the helper, not `this`: off the main thread the block runs after a hop, when
    // the helper's owner may be gone.
    withSettings([self = *this, endpoint, location, appID, completion = std::move(completion)](
                     const NetworkSettings& s) { self.request(endpoint, location, appID, s, completion); });
}

void NetworkHelper::request(const QString& endpoint, const CLLocation& location, const QString& appID,
                            const NetworkSettings& settings, WeatherCompletion completion) const {
    const CLLocationCoordinate2D c = location.coordinate();
    const QString text = ServiceURLs::requestURLText(settings.weatherBaseURL, endpoint, c.latitude,
                                                     c.longitude, settings.languageCode, appID);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        // Still ends on the session's thread, so the caller's chain goes on as after a failure.
        session().perform([completion] { completion(false, std::nullopt, std::nullopt); });
        return;
    }
    URLRequest req(url, 60, URLRequest::CachePolicy::ReturnCacheDataElseLoad);
    req.maximumCacheAge = weatherCacheMaximumAge;
    // An answer the check below refuses is not kept: a later refresh asks the service again
    // instead of failing from the cache for the next ten minutes.
    req.isCacheableAnswer = [](const QByteArray& body) {
        return ServiceURLs::isUsableWeatherAnswer(200, true, JSON::parse(body));
    };
    session().dataTask(req, [completion](std::optional<QByteArray> data,
                                         std::optional<HTTPURLResponse> response,
                                         std::optional<URLError> error) {
        if (error) {
            completion(false, Error::fromURLError(*error), std::nullopt);
            return;
        }
        const std::optional<int> status = response ? std::optional<int>(response->statusCode) : std::nullopt;
        const JSON json = data ? JSON::parse(*data) : JSON();
        if (!ServiceURLs::isUsableWeatherAnswer(status, data.has_value(), json)) {
            completion(false, std::nullopt, std::nullopt);
            return;
        }
        completion(true, std::nullopt, json);
    });
}

void NetworkHelper::getPrayerTimes(const CLLocation& location, PrayerCompletion completion) const {
    withSettings([self = *this, location, completion = std::move(completion)](const NetworkSettings& s) {
        self.getPrayerTimes(location, s, completion);
    });
}

void NetworkHelper::getPrayerTimes(const CLLocation& location, const NetworkSettings& settings,
                                   PrayerCompletion completion) const {
    const CLLocationCoordinate2D c = location.coordinate();
    const QString text = ServiceURLs::prayerTimesURLText(settings.prayerBaseURL, c.latitude, c.longitude,
                                                         settings.prayerMethod);
    const QUrl url(text, QUrl::StrictMode);
    // The prayer request carries no key, so its URL may be printed.
    qCDebug(lcNetwork).noquote() << "Get Prayer" << url.toString();
    if (!url.isValid() || url.host().isEmpty()) {
        session().perform([completion] { completion(true, std::nullopt, std::nullopt); });
        return;
    }
    const URLRequest req = URLRequest(url, 60).limitedTo(URLRequest::smallAnswerLimit);
    session().dataTask(
        req, [completion](std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                          std::optional<URLError> error) {
            if (error) {
                completion(true, Error::fromURLError(*error), std::nullopt);
                return;
            }
            if (!data || data->isEmpty()) {
                completion(true, std::nullopt, std::nullopt);
                return;
            }
            // An error answer ("data" is then a message text) has no timings: no model, so the
            // forecast leaves the prayer times out rather than showing empty ones.
            const JSON body = JSON::parse(*data);
            const bool okStatus = !response || (response->statusCode >= 200 && response->statusCode <= 299);
            if (!okStatus || !body["data"].isObject()) {
                completion(true, std::nullopt, std::nullopt);
                return;
            }
            completion(true, std::nullopt, PrayerTimesModel(std::optional<JSON>(body["data"])));
        });
}

void NetworkHelper::getPollution(const CLLocation& location, bool useSecondKey,
                                 PollutionCompletion completion) const {
    const QString keyPart =
        ConfigVars::varForKey(useSecondKey ? QStringLiteral("WeatherID2") : QStringLiteral("WeatherID"))
            .toString();
    request(QString::fromLatin1(ServiceURLs::pollutionEndpoint), location, keyPart,
            [completion = std::move(completion)](bool, std::optional<Error> error, std::optional<JSON> json) {
                if (json) {
                    completion(true, error, PollutionModel(*json));
                    return;
                }
                completion(false, error, std::nullopt);
            });
}

}  // namespace kestrova

#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Data/Error.h"
#include "Data/PollutionModel.h"
#include "Data/PrayerTimesModel.h"
#include "Platform/Foundation/JSON.h"
#include "Platform/Location/Location.h"

namespace kestrova {

class URLSession;

// What the requests read from the settings, taken on the main thread (the defaults store
// and the preferred languages live there) so that requests can be built on any thread.
struct NetworkSettings {
    QString weatherBaseURL = QStringLiteral("https://api.openweathermap.org");
    QString prayerBaseURL = QStringLiteral("https://api.aladhan.com");
    QString languageCode = QStringLiteral("en");
    qint64 prayerMethod = 4;

    // Main thread only: base URLs from the info keys "WeatherBaseURL" and "PrayerBaseURL",
    // the language of Locale::preferredLanguages(), the method stored under "PrayerMethod".
    static NetworkSettings current();
    // The stored "PrayerMethod" as the method number; 4 when nothing (or no whole number) is stored.
    static qint64 storedPrayerMethod();
};

// Sends the weather, air-quality and prayer-times requests and checks the weather answers.
// Completions run on the URL session's thread, never on the main thread, exactly once.
class NetworkHelper {
public:
    using WeatherCompletion = std::function<void(bool, std::optional<Error>, std::optional<JSON>)>;
    using PrayerCompletion = std::function<void(bool, std::optional<Error>, std::optional<PrayerTimesModel>)>;
    using PollutionCompletion =
        std::function<void(bool, std::optional<Error>, std::optional<PollutionModel>)>;

    // A stored weather answer is used only while it is at most this old: the service asks
    // for one call per place every 10 minutes, and an older answer would never update.
    static constexpr int weatherCacheMaximumAge = 600;

    explicit NetworkHelper(URLSession* session = nullptr);  // nullptr: URLSession::shared()

    // endpoint: "weather", "forecast", "forecast/daily" or "air_pollution"; appID: the key part.
    void request(const QString& endpoint, const CLLocation& location, const QString& appID,
                 WeatherCompletion completion) const;
    void request(const QString& endpoint, const CLLocation& location, const QString& appID,
                 const NetworkSettings& settings, WeatherCompletion completion) const;

    void getPrayerTimes(const CLLocation& location, PrayerCompletion completion) const;
    void getPrayerTimes(const CLLocation& location, const NetworkSettings& settings,
                        PrayerCompletion completion) const;

    // The key part of "WeatherID" (or "WeatherID2" with useSecondKey); call on the main thread.
    void getPollution(const CLLocation& location, bool useSecondKey, PollutionCompletion completion) const;

private:
    URLSession& session() const;
    URLSession* sessionOverride = nullptr;
};

}  // namespace kestrova

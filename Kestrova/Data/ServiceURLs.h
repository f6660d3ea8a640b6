#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Platform/Foundation/JSON.h"

namespace kestrova {

// The request forms of the weather web service (2.5 API) and of the prayer-times service,
// and the rule for a usable weather answer.
namespace ServiceURLs {

inline constexpr const char* path = "data/2.5/";
inline constexpr const char* weatherEndpoint = "weather";
inline constexpr const char* forecastEndpoint = "forecast";
inline constexpr const char* dailyEndpoint = "forecast/daily";
inline constexpr const char* pollutionEndpoint = "air_pollution";

// A coordinate as the shortest decimal text that reads back as the same double:
// "24.7136", "46.0", "-0.5", "1e-05".
QString coordinateText(double value);

// The two-letter-or-so language code of the query: the first preferred language up to its
// first "-" ("en-US" -> "en", "zh-Hans-CN" -> "zh"); "en" without one.
QString languageCode(const QStringList& preferredLanguages);

// The key part of the retry key: "APPID=" and the id as a percent-encoded query value,
// without a second "lang".
QString retryKeyPart(const QString& applicationID);

// "<base>/data/2.5/<endpoint>?lat=..&lon=..&units=Metric&lang=<code>&<keyPart>". The base
// is e.g. "https://api.openweathermap.org" (a trailing "/" is allowed). The language code
// is percent-encoded so that it cannot add query members; the key part is put as it is
// (it holds its own "&lang=", its values already percent-encoded).
QString requestURLText(const QString& baseURL, const QString& endpoint, double latitude, double longitude,
                       const QString& languageCode, const QString& keyPart);

// "<base>/v1/timings?latitude=..&longitude=..&method=<n>".
QString prayerTimesURLText(const QString& baseURL, double latitude, double longitude, qint64 method);

// A weather answer is usable when its HTTP status, if any, lies in 200 to 299, a body came,
// the body is a JSON object (not an empty body, a page of another kind or a body cut short)
// and its top-level "cod" is neither the number 401 nor the text "401".
bool isUsableWeatherAnswer(std::optional<int> httpStatus, bool hasBody, const JSON& json);

}  // namespace ServiceURLs

}  // namespace kestrova

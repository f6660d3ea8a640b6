#include "Data/ServiceURLs.h"

#include <charconv>
#include <cmath>

#include "Platform/Foundation/URLQueryItem.h"

namespace kestrova::ServiceURLs {

namespace {

QString trimmedBase(const QString& baseURL) {
    QString base = baseURL;
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

}  // namespace

QString coordinateText(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits; written in exponent form only for very small or very large
    // magnitudes, as the platform's own description of a double does.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(e + 1));
    if (exponent < -4 || std::fabs(value) > 0x1.0p54) return QString::fromStdString(scientific);

    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
    std::string out = value < 0 ? "-" : "";
    if (exponent >= 0) {
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    return QString::fromStdString(out);
}

QString languageCode(const QStringList& preferredLanguages) {
    if (preferredLanguages.isEmpty()) return QStringLiteral("en");
    const QStringList pieces = preferredLanguages.first().split(u'-', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QStringLiteral("en") : pieces.first();
}

QString retryKeyPart(const QString& applicationID) {
    // A query value: nothing in the key can add items or a fragment to the request.
    return percentEncodedQuery({{QStringLiteral("APPID"), applicationID}});
}

QString requestURLText(const QString& baseURL, const QString& endpoint, double latitude, double longitude,
                       const QString& languageCode, const QString& keyPart) {
    // The language comes from the device's settings: as a query value it cannot add members.
    const QString query = percentEncodedQuery({{QStringLiteral("lat"), coordinateText(latitude)},
                                               {QStringLiteral("lon"), coordinateText(longitude)},
                                               {QStringLiteral("units"), QStringLiteral("Metric")},
                                               {QStringLiteral("lang"), languageCode}});
    return trimmedBase(baseURL) + u'/' + QLatin1String(path) + endpoint + u'?' + query + u'&' + keyPart;
}

QString prayerTimesURLText(const QString& baseURL, double latitude, double longitude, qint64 method) {
    return trimmedBase(baseURL) + QStringLiteral("/v1/timings?") +
           percentEncodedQuery({{QStringLiteral("latitude"), coordinateText(latitude)},
                                {QStringLiteral("longitude"), coordinateText(longitude)},
                                {QStringLiteral("method"), QString::number(method)}});
}

bool isUsableWeatherAnswer(std::optional<int> httpStatus, bool hasBody, const JSON& json) {
    if (httpStatus && (*httpStatus < 200 || *httpStatus > 299)) return false;
    if (!hasBody) return false;
    // Every answer of the service is one JSON object. Anything else (a captive portal's page,
    // an empty or cut-off body) carries no weather, however it was sent.
    if (!json.isObject()) return false;
    // A refused key comes back as "cod" 401, sometimes a number, sometimes text.
    const JSON cod = json["cod"];
    if (const std::optional<qint64> number = cod.int64Value()) return *number != 401;
    return cod.stringValue() != QStringLiteral("401");
}

}  // namespace kestrova::ServiceURLs

/*
 * Holds the condition record's lookup tables and its list conversions. The record's icon code is
 * translated into an image name through a fixed table. The JSON property-to-path table lists where
 * each field sits in an answer. The variant conversions move record lists through QVariantList for
 * storage and delegate calls.
 */
#include "Legacy/WXCondition.h"

namespace kestrova {

const QHash<QString, QString>& WXCondition::imageMap() {
    // Built once, on first use; later calls return the same table.
    static const QHash<QString, QString> map = {
        {QStringLiteral("01d"), QStringLiteral("weather-clear")},
        {QStringLiteral("01n"), QStringLiteral("weather-moon")},
        {QStringLiteral("02d"), QStringLiteral("weather-few")},
        {QStringLiteral("02n"), QStringLiteral("weather-few-night")},
        {QStringLiteral("03d"), QStringLiteral("weather-few")},
        {QStringLiteral("03n"), QStringLiteral("weather-few-night")},
        {QStringLiteral("04d"), QStringLiteral("weather-broken")},
        {QStringLiteral("04n"), QStringLiteral("weather-broken")},
        {QStringLiteral("09d"), QStringLiteral("weather-shower")},
        {QStringLiteral("09n"), QStringLiteral("weather-shower")},
        {QStringLiteral("10d"), QStringLiteral("weather-rain")},
        {QStringLiteral("10n"), QStringLiteral("weather-rain-night")},
        {QStringLiteral("11d"), QStringLiteral("weather-tstorm")},
        {QStringLiteral("11n"), QStringLiteral("weather-tstorm")},
        {QStringLiteral("13d"), QStringLiteral("weather-snow")},
        {QStringLiteral("13n"), QStringLiteral("weather-snow")},
        {QStringLiteral("50d"), QStringLiteral("weather-mist")},
        {QStringLiteral("50n"), QStringLiteral("weather-mist")},
    };
    return map;
}

std::optional<QString> WXCondition::imageName() const {
    // Both a missing icon and a code not in the table give no image name.
    if (!icon) return std::nullopt;
    const auto it = imageMap().constFind(*icon);
    if (it == imageMap().constEnd()) return std::nullopt;
    return *it;
}

QMap<QString, QString> WXCondition::JSONKeyPathsByPropertyKey() {
    // A fresh map on each call. Dotted values are key paths into nested members, so "main.temp" is
    // the "temp" member of "main".
    return {
        {QStringLiteral("date"), QStringLiteral("dt")},
        {QStringLiteral("locationName"), QStringLiteral("name")},
        {QStringLiteral("humidity"), QStringLiteral("main.humidity")},
        {QStringLiteral("temperature"), QStringLiteral("main.temp")},
        {QStringLiteral("tempHigh"), QStringLiteral("main.temp_max")},
        {QStringLiteral("tempLow"), QStringLiteral("main.temp_min")},
        {QStringLiteral("sunrise"), QStringLiteral("sys.sunrise")},
        {QStringLiteral("sunset"), QStringLiteral("sys.sunset")},
        {QStringLiteral("conditionDescription"), QStringLiteral("weather.description")},
        {QStringLiteral("condition"), QStringLiteral("weather.main")},
        {QStringLiteral("icon"), QStringLiteral("weather.icon")},
        {QStringLiteral("windBearing"), QStringLiteral("wind.deg")},
        {QStringLiteral("windSpeed"), QStringLiteral("wind.speed")},
    };
}

QVariantList WXCondition::toVariantList(const QList<std::shared_ptr<WXCondition>>& list) {
    QVariantList out;
    out.reserve(list.size());
    // Each variant holds a copy of the shared_ptr, so the records are shared, not duplicated.
    for (const auto& record : list) out.append(QVariant::fromValue(record));
    return out;
}

QList<std::shared_ptr<WXCondition>> WXCondition::fromVariantList(const QVariantList& list) {
    QList<std::shared_ptr<WXCondition>> out;
    out.reserve(list.size());
    for (const QVariant& v : list) {
        // Entries that hold no record are skipped, so the result can be shorter than the input.
        // Order is kept.
        if (!v.canConvert<std::shared_ptr<WXCondition>>()) continue;
        // A null pointer stored in a variant is also dropped.
        if (auto record = v.value<std::shared_ptr<WXCondition>>()) out.append(std::move(record));
    }
    return out;
}

}  // namespace kestrova

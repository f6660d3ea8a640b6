#include "Data/WeatherDetails.h"

#include <QJsonArray>
#include <cmath>

namespace kestrova {

WeatherDetails::WeatherDetails(const std::optional<JSON>& json) {
    if (!json) return;
    id = (*json)["id"].int64Value();
    main = (*json)["main"].stringValue();
    description = (*json)["description"].stringValue();
    icon = (*json)["icon"].stringValue();
}

WeatherDetails WeatherDetails::firstOf(const JSON& record) {
    // Only the first condition counts; a missing, empty or non-list member gives a blank one.
    const JSON list = record["weather"];
    if (!list.isArray() || list.raw().toArray().isEmpty()) return WeatherDetails(std::nullopt);
    return WeatherDetails(list[0]);
}

std::optional<qint64> shiftedTime(const JSON& member, qint64 offset) {
    const qint64 seconds = member.int64Value().value_or(0);
    qint64 sum = 0;
    if (__builtin_add_overflow(seconds, offset, &sum)) return std::nullopt;
    return sum;
}

}  // namespace kestrova

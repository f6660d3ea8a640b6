/*
 * Reads the first entry of the pollution answer's list into the model and maps the index to its
 * English word.
 */
#include "Data/PollutionModel.h"

#include <QJsonArray>

namespace kestrova {

PollutionModel::PollutionModel(const JSON& json) {
    const JSON list = json["list"];
    // Past this check every field becomes present, with 0 standing for a missing member, so absent
    // fields mean only a missing or empty list.
    if (!list.isArray() || list.raw().toArray().isEmpty()) return;
    const JSON first = list[0];
    aqi = first["main"]["aqi"].int64Value().value_or(0);
    const JSON components = first["components"];
    co = components["co"].doubleValue().value_or(0);
    no = components["no"].doubleValue().value_or(0);
    no2 = components["no2"].doubleValue().value_or(0);
    o3 = components["o3"].doubleValue().value_or(0);
    so2 = components["so2"].doubleValue().value_or(0);
    pm2_5 = components["pm2_5"].doubleValue().value_or(0);
    pm10 = components["pm10"].doubleValue().value_or(0);
    nh3 = components["nh3"].doubleValue().value_or(0);
}

QString PollutionModel::aqiDescription() const {
    // A present 0 from a missing "aqi" member is not absent; it reaches the default case and gives
    // empty text as well.
    if (!aqi) return QString();
    switch (*aqi) {
        case 1:
            return QStringLiteral("Good");
        case 2:
            return QStringLiteral("Fair");
        case 3:
            return QStringLiteral("Moderate");
        case 4:
            return QStringLiteral("Poor");
        case 5:
            return QStringLiteral("Very Poor");
        default:
            return QString();
    }
}

}  // namespace kestrova

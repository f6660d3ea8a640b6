#pragma once

#include <QString>
#include <optional>

#include "Platform/Foundation/JSON.h"

namespace kestrova {

// Air quality at a position from the "air_pollution" answer; concentrations in µg/m³.
struct PollutionModel {
    std::optional<qint64> aqi;
    std::optional<double> co;
    std::optional<double> no;
    std::optional<double> no2;
    std::optional<double> o3;
    std::optional<double> so2;
    std::optional<double> pm2_5;
    std::optional<double> pm10;
    std::optional<double> nh3;

    PollutionModel() = default;
    // The whole answer. No "list" or an empty one gives every field absent; otherwise the
    // first element fills all nine fields, 0 where a member is missing.
    explicit PollutionModel(const JSON& json);

    // The English word of the index ("Good" ... "Very Poor"), the key of the localized
    // text; empty for an absent index or one outside 1 to 5.
    QString aqiDescription() const;

    friend bool operator==(const PollutionModel&, const PollutionModel&) = default;
};

}  // namespace kestrova

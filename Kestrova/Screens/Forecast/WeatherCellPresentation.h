/*
 * Holds the header row's optional values, any of which may be absent; the defaulted equality
 * compares every field, so headers built from the same data compare equal.
 */
#pragma once

#include <QString>
#include <optional>

#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// The header row: current conditions and the next prayer.
struct WeatherCellPresentation : Presentation {
    std::optional<QString> locationName;
    std::optional<float> temp;
    std::optional<float> tempMax;
    std::optional<float> tempMin;
    std::optional<QString> description;
    std::optional<QString> icon;
    std::optional<QString> date;
    std::optional<float> feelsTemp;
    std::optional<QString> nextPrayer;

    // The empty Presentation base always compares equal, so only these nine fields decide.
    friend bool operator==(const WeatherCellPresentation&, const WeatherCellPresentation&) = default;
};

}  // namespace kestrova

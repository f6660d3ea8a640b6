#pragma once

#include <optional>

#include "Data/WeatherDetails.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova {

// One 3-hour step of the "forecast" answer.
struct HourlyWeather {
    std::optional<qint64> dt;
    std::optional<float> temp;
    std::optional<WeatherDetails> weather;

    HourlyWeather() = default;
    // One "list" element and the place's offset in seconds; an absent value leaves all
    // three fields absent.
    HourlyWeather(const std::optional<JSON>& json, qint64 offset);

    friend bool operator==(const HourlyWeather&, const HourlyWeather&) = default;
};

}  // namespace kestrova

#pragma once

#include <QString>
#include <optional>

#include "Data/WeatherDetails.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova {

// The current conditions of a place, from the answer of the "weather" request. Times are
// seconds since 1970 shifted by the place's offset (format them in GMT).
struct CurrentWeather {
    std::optional<QString> cityName;
    std::optional<qint64> dt;
    std::optional<qint64> sunrise;
    std::optional<qint64> sunset;
    std::optional<float> temp;
    std::optional<float> tempMax;
    std::optional<float> tempMin;
    std::optional<float> feels_like;
    std::optional<float> wind_speed;
    std::optional<qint64> wind_deg;
    std::optional<WeatherDetails> weather;
    // The place's offset from UTC in seconds; 0 when the answer lacks it.
    qint64 timeZoneOffset = 0;

    CurrentWeather() = default;
    // The whole "weather" answer; a body that was not JSON arrives as the null value.
    explicit CurrentWeather(const JSON& json);

    friend bool operator==(const CurrentWeather&, const CurrentWeather&) = default;
};

}  // namespace kestrova

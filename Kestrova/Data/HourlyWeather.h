#pragma once

#include <QList>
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

    // The service's 3-hour forecast has 40 steps; an answer with more is cut to its first 40.
    static constexpr qsizetype maxSteps = 40;
    // The steps of a "forecast" answer's "list" in the service's order, at most maxSteps (no
    // list: none).
    static QList<HourlyWeather> listOf(const JSON& answer, qint64 offset);

    friend bool operator==(const HourlyWeather&, const HourlyWeather&) = default;
};

}  // namespace kestrova

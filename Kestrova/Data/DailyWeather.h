#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Data/WeatherDetails.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova {

// One forecast day. The JSON initializer fills only the fields that the "forecast/daily"
// answer carries; the others stay absent (the on-device source fills a few of them).
struct DailyWeather {
    std::optional<qint64> dt;
    std::optional<float> temp;
    std::optional<float> tempMax;
    std::optional<float> tempMin;
    std::optional<WeatherDetails> weather;
    std::optional<qint64> sunriseTime;
    std::optional<qint64> sunsetTime;
    std::optional<float> precipIntensity;
    std::optional<float> precipIntensityMax;
    // The fraction as the service sends it (0 to 1).
    std::optional<float> precipProbability;
    std::optional<QString> precipType;
    std::optional<float> dewPoint;
    // A fraction: the service's percentage divided by 100.
    std::optional<float> humidity;
    std::optional<float> pressure;
    std::optional<float> windSpeed;
    std::optional<float> windGust;
    std::optional<qint64> windBearing;
    std::optional<float> uvIndex;
    std::optional<float> visibility;
    std::optional<float> ozone;
    std::optional<float> apparentTemperatureMin;
    std::optional<float> apparentTemperatureMax;
    std::optional<float> moonPhase;
    // A fraction: the service's percentage divided by 100.
    std::optional<float> cloudCover;

    // The blank day: every field absent.
    DailyWeather() = default;
    // One "list" element and the place's offset in seconds; an absent value gives the blank day.
    DailyWeather(const std::optional<JSON>& json, qint64 offset);

    // The service forecasts at most 16 days; an answer with more is cut to its first 16, so
    // that no reader of the daily list (ranges card, reminders, day sheet) meets more.
    static constexpr qsizetype maxDays = 16;
    // The days of a "forecast/daily" answer's "list" in the service's order, at most maxDays
    // (no list: none).
    static QList<DailyWeather> listOf(const JSON& answer, qint64 offset);

    friend bool operator==(const DailyWeather&, const DailyWeather&) = default;
};

}  // namespace kestrova

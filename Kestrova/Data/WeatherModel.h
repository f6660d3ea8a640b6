#pragma once

#include <QList>
#include <optional>

#include "Data/CurrentWeather.h"
#include "Data/DailyWeather.h"
#include "Data/HourlyWeather.h"
#include "Data/PollutionModel.h"
#include "Data/PrayerTimesModel.h"

namespace kestrova {

// The whole answer of one refresh. Default-constructed it is the empty model: no current
// weather, empty lists, no prayer times, no pollution.
struct WeatherModel {
    std::optional<CurrentWeather> current;
    QList<HourlyWeather> hourly;
    QList<DailyWeather> daily;
    std::optional<PrayerTimesModel> prayerTimes;
    // A refresh leaves it absent: air quality is requested on its own after the refresh.
    std::optional<PollutionModel> pollution;
    // The place's time zone (PlaceTimeZone::resolve): the prayer times are clock times of
    // it. Absent: the device's zone.
    std::optional<QString> timeZone;

    friend bool operator==(const WeatherModel&, const WeatherModel&) = default;
};

}  // namespace kestrova

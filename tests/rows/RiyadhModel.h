#pragma once

#include <QString>
#include <optional>

#include "Data/WeatherModel.h"

namespace kestrova::rowstest {

// A forecast for Riyadh (UTC+3) with, when asked, the day's prayer times and the zone the model
// carries for them.
inline WeatherModel riyadhModel(bool prayers, std::optional<QString> zone = QStringLiteral("Asia/Riyadh"),
                                const QString& fajr = QStringLiteral("03:34")) {
    WeatherModel m;
    CurrentWeather c;
    c.cityName = "Riyadh";
    c.timeZoneOffset = 10800;
    m.current = c;
    if (!prayers) return m;
    PrayerTimesModel p;
    PrayerTimings t;
    t.Fajr = fajr;
    t.Sunrise = "04:59";
    t.Dhuhr = "11:51";
    t.Asr = "15:14";
    t.Maghrib = "18:43";
    t.Isha = "20:13";
    p.timings = t;
    p.timeZone = QStringLiteral("Asia/Riyadh");
    m.prayerTimes = p;
    m.timeZone = std::move(zone);
    return m;
}

}  // namespace kestrova::rowstest

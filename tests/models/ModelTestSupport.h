/*
 * Provides shared helpers for model tests: reading fixtures from the models fixtures directory,
 * and printing model types for gtest. With these, a failed EXPECT_EQ shows each field by name
 * instead of raw bytes. The PrintTo overloads sit in namespace kestrova, where gtest finds them by
 * argument-dependent lookup. Each prints braces around name=value pairs through printOptional,
 * marking empty fields as absent. condition builds a WeatherDetails with every field set.
 */
#pragma once

#include <QFile>
#include <QString>
#include <optional>
#include <ostream>

#include "Data/WeatherModel.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova {

// The minute is not padded, so 5:07 prints as 5:7.
inline void PrintTo(const ClockTime& t, std::ostream* os) { *os << t.hour << ':' << t.minute; }

// The JSON of a fixture of tests/fixtures/models/.
inline JSON modelFixture(const QString& name) {
    QFile file(QStringLiteral(KESTROVA_FIXTURES_DIR "/models/") + name);
    // A missing or unreadable file gives an empty JSON instead of stopping, so the test fails on
    // its own expectations.
    if (!file.open(QIODevice::ReadOnly)) return JSON();
    return JSON::parse(file.readAll());
}

// Gives empty bytes on failure, so a missing file and an empty file look the same here.
inline QByteArray modelFixtureBytes(const QString& name) {
    QFile file(QStringLiteral(KESTROVA_FIXTURES_DIR "/models/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Prints name=, then the value or "absent", always followed by a space. Any T other than QString
// needs an ostream operator<<.
template <typename T>
void printOptional(std::ostream& os, const char* name, const std::optional<T>& v) {
    os << name << '=';
    if (!v) {
        os << "absent ";
    } else if constexpr (std::is_same_v<T, QString>) {
        os << '"' << v->toStdString() << "\" ";
    } else {
        os << *v << ' ';
    }
}

inline void PrintTo(const WeatherDetails& w, std::ostream* os) {
    *os << "{";
    printOptional(*os, "id", w.id);
    printOptional(*os, "main", w.main);
    printOptional(*os, "description", w.description);
    printOptional(*os, "icon", w.icon);
    *os << "}";
}

// Weather is a struct printed through PrintTo, not <<, so it takes this path instead of
// printOptional.
inline void printWeather(std::ostream& os, const std::optional<WeatherDetails>& w) {
    os << "weather=";
    if (w)
        PrintTo(*w, &os);
    else
        os << "absent";
    os << ' ';
}

// timeZoneOffset is printed bare because, unlike the other fields, it is not an optional.
inline void PrintTo(const CurrentWeather& c, std::ostream* os) {
    *os << "{";
    printOptional(*os, "cityName", c.cityName);
    printOptional(*os, "dt", c.dt);
    printOptional(*os, "sunrise", c.sunrise);
    printOptional(*os, "sunset", c.sunset);
    printOptional(*os, "temp", c.temp);
    printOptional(*os, "tempMax", c.tempMax);
    printOptional(*os, "tempMin", c.tempMin);
    printOptional(*os, "feels_like", c.feels_like);
    printOptional(*os, "wind_speed", c.wind_speed);
    printOptional(*os, "wind_deg", c.wind_deg);
    printWeather(*os, c.weather);
    *os << "timeZoneOffset=" << c.timeZoneOffset << "}";
}

inline void PrintTo(const HourlyWeather& h, std::ostream* os) {
    *os << "{";
    printOptional(*os, "dt", h.dt);
    printOptional(*os, "temp", h.temp);
    printWeather(*os, h.weather);
    *os << "}";
}

// A field left out of this list never appears in a failure message, so new DailyWeather fields
// must be added here to be seen.
inline void PrintTo(const DailyWeather& d, std::ostream* os) {
    *os << "{";
    printOptional(*os, "dt", d.dt);
    printOptional(*os, "temp", d.temp);
    printOptional(*os, "tempMax", d.tempMax);
    printOptional(*os, "tempMin", d.tempMin);
    printWeather(*os, d.weather);
    printOptional(*os, "sunriseTime", d.sunriseTime);
    printOptional(*os, "sunsetTime", d.sunsetTime);
    printOptional(*os, "precipIntensity", d.precipIntensity);
    printOptional(*os, "precipIntensityMax", d.precipIntensityMax);
    printOptional(*os, "precipProbability", d.precipProbability);
    printOptional(*os, "precipType", d.precipType);
    printOptional(*os, "dewPoint", d.dewPoint);
    printOptional(*os, "humidity", d.humidity);
    printOptional(*os, "pressure", d.pressure);
    printOptional(*os, "windSpeed", d.windSpeed);
    printOptional(*os, "windGust", d.windGust);
    printOptional(*os, "windBearing", d.windBearing);
    printOptional(*os, "uvIndex", d.uvIndex);
    printOptional(*os, "visibility", d.visibility);
    printOptional(*os, "ozone", d.ozone);
    printOptional(*os, "apparentTemperatureMin", d.apparentTemperatureMin);
    printOptional(*os, "apparentTemperatureMax", d.apparentTemperatureMax);
    printOptional(*os, "moonPhase", d.moonPhase);
    printOptional(*os, "cloudCover", d.cloudCover);
    *os << "}";
}

inline void PrintTo(const PollutionModel& p, std::ostream* os) {
    *os << "{";
    printOptional(*os, "aqi", p.aqi);
    printOptional(*os, "co", p.co);
    printOptional(*os, "no", p.no);
    printOptional(*os, "no2", p.no2);
    printOptional(*os, "o3", p.o3);
    printOptional(*os, "so2", p.so2);
    printOptional(*os, "pm2_5", p.pm2_5);
    printOptional(*os, "pm10", p.pm10);
    printOptional(*os, "nh3", p.nh3);
    *os << "}";
}

inline void PrintTo(const HijriDate& h, std::ostream* os) {
    *os << "{";
    printOptional(*os, "date", h.date);
    printOptional(*os, "monthDay", h.monthDay);
    printOptional(*os, "day", h.day);
    printOptional(*os, "month", h.month);
    printOptional(*os, "year", h.year);
    *os << "}";
}

inline void PrintTo(const PrayerTimings& t, std::ostream* os) {
    *os << "{";
    printOptional(*os, "Fajr", t.Fajr);
    printOptional(*os, "Dhuhr", t.Dhuhr);
    printOptional(*os, "Asr", t.Asr);
    printOptional(*os, "Maghrib", t.Maghrib);
    printOptional(*os, "Isha", t.Isha);
    printOptional(*os, "Sunrise", t.Sunrise);
    printOptional(*os, "Sunset", t.Sunset);
    *os << "}";
}

// A condition with all four fields set.
inline WeatherDetails condition(qint64 id, const QString& main, const QString& description,
                                const QString& icon) {
    // Starts from a default WeatherDetails and fills every optional field.
    WeatherDetails w;
    w.id = id;
    w.main = main;
    w.description = description;
    w.icon = icon;
    return w;
}

}  // namespace kestrova

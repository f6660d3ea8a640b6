#pragma once

#include <QString>
#include <optional>

#include "Platform/Foundation/JSON.h"

namespace kestrova {

// The day's times as the service sends them: "HH:mm", possibly followed by a space and a
// note such as "(+03)". The field names keep the service's member names.
struct PrayerTimings {
    std::optional<QString> Fajr;
    std::optional<QString> Dhuhr;
    std::optional<QString> Asr;
    std::optional<QString> Maghrib;
    std::optional<QString> Isha;
    std::optional<QString> Sunrise;
    std::optional<QString> Sunset;

    PrayerTimings() = default;
    // Only JSON strings count; an absent value gives every field absent.
    explicit PrayerTimings(const std::optional<JSON>& json);

    friend bool operator==(const PrayerTimings&, const PrayerTimings&) = default;
};

}  // namespace kestrova

#pragma once

#include <QString>
#include <optional>

#include "Platform/Foundation/JSON.h"

namespace kestrova {

// One condition of a "weather" list: code, group, text and icon name.
struct WeatherDetails {
    std::optional<qint64> id;
    std::optional<QString> main;
    std::optional<QString> description;
    // An icon code such as "10d" from the web service, a symbol name from the on-device source.
    std::optional<QString> icon;

    WeatherDetails() = default;
    // An absent value gives all four fields absent.
    explicit WeatherDetails(const std::optional<JSON>& json);

    // The condition of a record: the first element of its "weather" list, or a blank
    // condition when the list is missing, empty or not a list.
    static WeatherDetails firstOf(const JSON& record);

    friend bool operator==(const WeatherDetails&, const WeatherDetails&) = default;
};

// Seconds since 1970 of a member plus the place's offset; a missing or unreadable member
// counts as 0. Absent only when the sum leaves the 64-bit range.
std::optional<qint64> shiftedTime(const JSON& member, qint64 offset);

}  // namespace kestrova

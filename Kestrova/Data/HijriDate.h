#pragma once

#include <QString>
#include <optional>

#include "Platform/Foundation/JSON.h"

namespace kestrova {

// The Hijri date of the prayer-times answer, as the service writes it.
struct HijriDate {
    std::optional<QString> date;      // "date", e.g. "05-12-1445"
    std::optional<QString> monthDay;  // "day"
    std::optional<QString> day;       // "ar" of "weekday"
    std::optional<QString> month;     // "ar" of "month"
    std::optional<QString> year;      // "year"

    HijriDate() = default;
    // Only JSON strings count; an absent value gives every field absent.
    explicit HijriDate(const std::optional<JSON>& json);

    friend bool operator==(const HijriDate&, const HijriDate&) = default;
};

}  // namespace kestrova

/*
 * Wraps the prayer answer's optional Hijri date, with memberwise equality.
 */
#pragma once

#include <optional>

#include "Data/HijriDate.h"

namespace kestrova {

struct PrayerDate {
    std::optional<HijriDate> hijri;

    friend bool operator==(const PrayerDate&, const PrayerDate&) = default;
};

}  // namespace kestrova

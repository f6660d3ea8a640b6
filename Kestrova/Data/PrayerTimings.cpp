/*
 * Copies the seven time texts, notes such as "(+03)" included, from same-named members of the
 * timings object.
 */
#include "Data/PrayerTimings.h"

namespace kestrova {

PrayerTimings::PrayerTimings(const std::optional<JSON>& json) {
    if (!json) return;
    Fajr = (*json)["Fajr"].stringValue();
    Dhuhr = (*json)["Dhuhr"].stringValue();
    Asr = (*json)["Asr"].stringValue();
    Maghrib = (*json)["Maghrib"].stringValue();
    Isha = (*json)["Isha"].stringValue();
    Sunrise = (*json)["Sunrise"].stringValue();
    Sunset = (*json)["Sunset"].stringValue();
}

}  // namespace kestrova

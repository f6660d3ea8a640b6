#pragma once

#include <QString>
#include <optional>

#include "Data/CurrentWeather.h"
#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// One item of a strip (an hour or a prayer), also the record of a daily row. A prayer
// item has no temp.
struct TimeCollectionCellPresentation : Presentation {
    std::optional<qint64> dt;
    std::optional<QString> time;
    std::optional<QString> icon;
    std::optional<float> temp;
    std::optional<float> tempMin;
    std::optional<float> tempMax;
    std::optional<QString> prayTime;
    std::optional<QString> weatherText;
    std::optional<CurrentWeather> currentCity;
    // A prayer item: the place's time zone identifier, whose clock `time` is written in and
    // against which it counts as passed or upcoming. Absent: the device's zone.
    std::optional<QString> timeZone;

    friend bool operator==(const TimeCollectionCellPresentation&,
                           const TimeCollectionCellPresentation&) = default;
};

}  // namespace kestrova

#pragma once

#include <QtGlobal>
#include <optional>

#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// The sun and wind card. Times are place-shifted epochs (format them in GMT).
struct SunRiseSetWindPresentation : Presentation {
    std::optional<float> windSpeed;
    std::optional<qint64> windDirectionDegree;
    std::optional<qint64> sunrise;
    std::optional<qint64> sunset;
    std::optional<qint64> dt;
    std::optional<qint64> seaLevel;

    friend bool operator==(const SunRiseSetWindPresentation&, const SunRiseSetWindPresentation&) = default;
};

}  // namespace kestrova

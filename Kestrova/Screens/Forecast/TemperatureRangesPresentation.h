#pragma once

#include <QList>

#include "Data/DailyWeather.h"
#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// The temperature-ranges card: the model's whole daily list.
struct TemperatureRangesPresentation : Presentation {
    explicit TemperatureRangesPresentation(QList<DailyWeather> days) : days(std::move(days)) {}
    QList<DailyWeather> days;

    friend bool operator==(const TemperatureRangesPresentation&,
                           const TemperatureRangesPresentation&) = default;
};

}  // namespace kestrova

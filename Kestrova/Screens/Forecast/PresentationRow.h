#pragma once

#include <QString>
#include <variant>

#include "Screens/Forecast/CitiesTableViewCellPresentation.h"
#include "Screens/Forecast/CompassPresentation.h"
#include "Screens/Forecast/DailyWeatherSubCellPresenter.h"
#include "Screens/Forecast/DailyWeatherTableViewCellPresentation.h"
#include "Screens/Forecast/QiblaPresentation.h"
#include "Screens/Forecast/SunRiseSetWindPresentation.h"
#include "Screens/Forecast/TemperatureRangesPresentation.h"
#include "Screens/Forecast/TimeCollectionCellPresentation.h"
#include "Screens/Forecast/TimeTableCellPresentation.h"
#include "Screens/Forecast/WeatherCellPresentation.h"

namespace kestrova {

// Any one of the records that adopt Presentation, held by value.
using AnyPresentation =
    std::variant<DailyWeatherSubCellPresenter, DailyWeatherTableViewCellPresentation,
                 TimeTableCellPresentation, TimeCollectionCellPresentation, SunRiseSetWindPresentation,
                 WeatherCellPresentation, TemperatureRangesPresentation, CompassPresentation,
                 QiblaPresentation, CitiesTableViewCellPresentation>;

// One table row: its record and the reuse identifier of the cell that shows it.
struct PresentationRow {
    AnyPresentation presentation;
    QString identifier;

    // The record when it is a T, else nullptr.
    template <class T>
    const T* as() const {
        return std::get_if<T>(&presentation);
    }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(presentation);
    }

    friend bool operator==(const PresentationRow&, const PresentationRow&) = default;
};

}  // namespace kestrova
